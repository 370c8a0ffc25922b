// The version string of the program.
const char* lustrafelVersion() { return LUSTRAFEL_VERSION; }
