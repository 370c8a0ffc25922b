/*
 * Runs the program in a forked child whose two output streams share one pipe. The parent reads
 * that pipe to its end and only then collects the exit status.
 */
#include "RunProgram.h"

#include "TestPaths.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

ProgramResult runProgram(const std::vector<std::string>& args) {
    int fds[2];
    ProgramResult r;
    if (::pipe(fds) != 0) return r;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        // These strings must stay alive and unchanged until the exec, since argv points into them.
        std::vector<std::string> all{lustrafelBinary()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::array<char, 4096> buf;
    ssize_t n;
    // Reading comes before waiting, because a child that has filled the pipe blocks until somebody
    // reads it.
    while ((n = ::read(fds[0], buf.data(), buf.size())) > 0)
        r.output.append(buf.data(), size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program that could not be started shows as 127, one ended by a signal as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string writeTempFile(const std::string& name, const std::string& text) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("lustrafel-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
}
