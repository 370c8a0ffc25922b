#pragma once
// Where the tests find the program, the content pack and their own files.
#include <string>

inline std::string lustrafelBinary() { return LUSTRAFEL_BINARY; }
inline std::string assetsDir() { return LUSTRAFEL_ASSETS_DIR; }
inline std::string testsDir() { return LUSTRAFEL_TESTS_DIR; }
