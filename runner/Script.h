#pragma once
// A headless script: one command a line, '#' starts a comment, numbers are
// decimal, coordinates in design units. Parsing checks every line first, so a
// bad line stops the run before anything is played.
#include <string>
#include <vector>

class HeadlessSession;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<double> numbers;
    std::string text; // key name, scene name, file name or platform text
    int repeat = 1;   // "repeat N COMMAND"
};

class Script {
public:
    // False with `error` naming the line ("line N: ...") on a bad line.
    bool parse(const std::string& source, std::string& error);
    bool load(const std::string& file, std::string& error);
    const std::vector<ScriptCommand>& commands() const { return commands_; }

    // Plays the commands; answers the exit status (0 ran to the end, 1 a failed
    // await, 3 a missing content file under strict mode) and writes failures to `error`.
    int run(HeadlessSession& session, std::string& error) const;

private:
    static bool parseCommand(const std::string& body, int line, ScriptCommand& out, std::string& error);
    static bool runOne(HeadlessSession& session, const ScriptCommand& c, std::string& error);
    std::vector<ScriptCommand> commands_;
};
