/*
 * Turns script text into a list of commands and plays them on a HeadlessSession. parse() strips
 * comments and checks each line against a table of argument shapes, so a malformed script is
 * refused before anything runs and runOne() can index the numbers without checking again. run()
 * carries out each command as often as its repeat count says and stops early with a result that
 * tells the cause: 0 when the script is done or the game ended itself, 1 for a failed command, 3
 * for a missing content file.
 */
#include "runner/Script.h"

#include "runner/HeadlessSession.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

struct Shape {
    size_t numbers;    // how many numbers follow the command
    bool text;         // whether a text argument follows (after the numbers)
    bool optionalLast; // the last number may be left out (await-scene's seconds)
};

// A new command needs a row here and a branch in runOne(); with the row alone it would parse, do
// nothing and count as a success.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> table = {
        {"wait", {1, false, false}},       {"frames", {1, false, false}},    {"down", {2, false, false}},
        {"move", {2, false, false}},       {"up", {2, false, false}},        {"cancel", {2, false, false}},
        {"tap", {2, false, false}},        {"drag", {5, false, false}},      {"key", {0, true, false}},
        {"tilt", {3, false, false}},       {"platform", {0, true, false}},   {"background", {0, false, false}},
        {"foreground", {0, false, false}}, {"await-scene", {1, true, true}}, {"shot", {0, true, false}},
        {"dump", {0, false, false}},
    };
    return table;
}

// "-.5" and "3." pass, "1e3" and "0x10" do not. The scan comes first because strtod alone would
// accept those forms.
bool toNumber(const std::string& word, double& out) {
    // Decimal only: digits with an optional sign and point (no hex, exponents, inf or nan).
    size_t i = (!word.empty() && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
    bool digit = false, point = false;
    for (; i < word.size(); ++i) {
        if (word[i] >= '0' && word[i] <= '9')
            digit = true;
        else if (word[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    // Refuses a lone sign or point, which the loop lets through.
    if (!digit) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // A very long row of digits overflows to infinity, which isfinite() turns down.
    return end && *end == '\0' && std::isfinite(out);
}

// Dropping '\r' lets scripts with Windows line ends parse alike.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

// Numbers are appended to `out`, so it has to come in fresh; parse() makes a new one for each
// line.
bool Script::parseCommand(const std::string& body, int line, ScriptCommand& out, std::string& error) {
    std::istringstream in(body);
    std::string name;
    in >> name;
    out.line = line;
    out.name = name;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line) + ": " + why + ": " + body;
        return false;
    };
    if (name == "repeat") {
        std::string count;
        in >> count;
        double n = 0;
        // Zero is allowed: the command is still checked but never run. The upper bound, applied
        // again to the product, keeps the conversion to int in range.
        if (!toNumber(count, n) || n < 0 || n != std::floor(n) || n > 1e7) return fail("repeat needs a whole count");
        std::string rest;
        std::getline(in, rest);
        rest = trim(rest);
        if (rest.empty()) return fail("repeat needs one command");
        // The rest of the line is parsed into the same `out`, which replaces the name "repeat" by
        // the inner command's. The inner count is applied first: "repeat 3 repeat 4 tap 10 20"
        // multiplies by 4, then by 3, for twelve taps.
        if (!parseCommand(rest, line, out, error)) return false;
        // A repeat of a repeat multiplies the counts.
        const double total = double(out.repeat) * n;
        if (total > 1e7) return fail("repeat count too large");
        out.repeat = int(total);
        return true;
    }
    auto shape = shapes().find(name);
    if (shape == shapes().end()) return fail("unknown command");
    // Takes the rest of the line whole, since splitting at spaces would break up a JSON message.
    if (name == "platform") {
        std::string rest;
        std::getline(in, rest);
        out.text = trim(rest);
        if (out.text.empty()) return fail("platform needs a message");
        return true;
    }
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    size_t wantNumbers = shape->second.numbers;
    // Text first for await-scene and key/shot; numbers otherwise.
    if (shape->second.text) {
        if (words.empty()) return fail("missing argument");
        out.text = words.front();
        words.erase(words.begin());
        // "await-scene Menu 5" gives the text "Menu" and the number 5; "await-scene Menu" ends
        // here with no numbers, and runOne() fills in the limit.
        if (shape->second.optionalLast && words.empty()) return true;
    }
    // The count must match exactly, so surplus words are errors too; a file name for shot
    // therefore cannot contain spaces.
    if (words.size() != wantNumbers) return fail("expected " + std::to_string(wantNumbers) + " number(s)");
    for (const std::string& w : words) {
        double v = 0;
        if (!toNumber(w, v)) return fail("not a number '" + w + "'");
        out.numbers.push_back(v);
    }
    if ((name == "wait" || name == "frames") && out.numbers[0] < 0) return fail("negative time");
    // runOne() converts to int, which would quietly cut 2.5 frames to 2.
    if (name == "frames" && out.numbers[0] != std::floor(out.numbers[0])) return fail("frames needs a whole count");
    if (name == "drag" && (out.numbers[4] < 1 || out.numbers[4] != std::floor(out.numbers[4])))
        return fail("drag needs a whole step count of at least 1");
    return true;
}

bool Script::parse(const std::string& source, std::string& error) {
    commands_.clear();
    std::istringstream in(source);
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines count too, so the number in an error is the line in the file.
        ++lineNo;
        std::string body = raw;
        // A comment starts with '#', except inside a platform message (JSON may hold '#').
        std::string t = trim(body);
        // rfind() with position 0 can match only at the start, so this is a prefix test.
        if (t.rfind("platform", 0) != 0) {
            const size_t hash = body.find('#');
            if (hash != std::string::npos) body = body.substr(0, hash);
        }
        body = trim(body);
        if (body.empty() || body.front() == '#') continue;
        ScriptCommand c;
        if (!parseCommand(body, lineNo, c, error)) return false;
        commands_.push_back(std::move(c));
    }
    return true;
}

bool Script::load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read script " + file;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

// Relies on the number counts checked by parseCommand(). Only await-scene can fail here; a failed
// shot does not stop the script. The touch commands and key pass no time, so a script needs frames
// or wait after them for the game to move on.
bool Script::runOne(HeadlessSession& s, const ScriptCommand& c, std::string& error) {
    const auto& n = c.numbers;
    using P = HeadlessSession::Phase;
    if (c.name == "wait")
        s.wait(n[0]);
    else if (c.name == "frames")
        s.frames(int(n[0]));
    else if (c.name == "down")
        s.touch(P::Down, {float(n[0]), float(n[1])});
    else if (c.name == "move")
        s.touch(P::Move, {float(n[0]), float(n[1])});
    else if (c.name == "up")
        s.touch(P::Up, {float(n[0]), float(n[1])});
    else if (c.name == "cancel")
        s.touch(P::Cancel, {float(n[0]), float(n[1])});
    else if (c.name == "tap")
        s.tap({float(n[0]), float(n[1])});
    else if (c.name == "drag")
        s.drag({float(n[0]), float(n[1])}, {float(n[2]), float(n[3])}, int(n[4]));
    else if (c.name == "key")
        s.key(c.text);
    else if (c.name == "tilt")
        s.tilt(n[0], n[1], n[2]);
    else if (c.name == "platform")
        s.platformMessage(c.text);
    else if (c.name == "background")
        s.background();
    else if (c.name == "foreground")
        s.foreground();
    else if (c.name == "shot")
        s.shot(c.text);
    else if (c.name == "dump")
        s.dump();
    else if (c.name == "await-scene") {
        const double limit = n.empty() ? 30 : n[0];
        if (!s.awaitScene(c.text, limit)) {
            // Not a time-out: answering true lets run() see the missing file and report it with 3
            // instead of 1.
            if (s.missingAsset()) return true;
            error = "line " + std::to_string(c.line) + ": scene " + c.text + " did not start within " +
                    std::to_string(limit) + " s (running: " + s.runningSceneName() + ")";
            return false;
        }
    }
    return true;
}

int Script::run(HeadlessSession& session, std::string& error) const {
    for (const ScriptCommand& c : commands_) {
        for (int i = 0; i < c.repeat; ++i) {
            if (!runOne(session, c, error)) return 1;
            // Checked before the missing file, so a game that ended itself counts as a success
            // even if both happened in one command. Both checks follow each repetition, not just
            // each command.
            if (session.ended()) return 0; // the game ended itself
            if (session.missingAsset()) {
                error = "line " + std::to_string(c.line) + ": missing content file " + session.missingAssetName();
                return 3;
            }
        }
    }
    return 0;
}
