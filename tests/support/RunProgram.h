#pragma once
// Runs the lustrafel program as a child process and collects what it printed.
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;    // exit status, or -1 when it did not exit normally
    std::string output; // standard output and standard error together
};

ProgramResult runProgram(const std::vector<std::string>& args);
// Writes `text` into a fresh temporary file and answers its path.
std::string writeTempFile(const std::string& name, const std::string& text);
