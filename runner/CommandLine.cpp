/*
 * Turns a list of argument words into the fields of one CommandLine object, then works out from
 * those fields which content pack and which privacy page apply. The parse call comes first,
 * because both lookups read the fields it fills and let a given flag win over any search. Without
 * a flag they start from where the running program lies on disk and end at the source folder
 * compiled in. The usage and help texts need no object, and the help begins with the usage so that
 * the two share one synopsis.
 */
#include "runner/CommandLine.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Nothing ties this text to the flags that parse accepts, so a new flag has to be added here, in
// the option list of the help and in parse. The spellings --no-ads and -h are accepted by parse
// but listed in neither text.
const char* CommandLine::usage() {
    return "usage: lustrafel [--headless] [--script FILE] [--trace FILE|-] [--seed N] [--data-dir DIR]\n"
           "                 [--assets DIR] [--start SCENE] [--window WxH] [--promo-server URL]\n"
           "                 [--strict-assets] [--ads] [--fullscreen] [--mute] [--quit-after S]\n"
           "                 [--max-frames N] [--record FILE] [--verbose] [--monkey SECONDS]\n"
           "                 [--answer-interstitial] [--privacy-page URL] [--stretch]\n"
           "                 [--renderer auto|opengl|software] [--help] [--version]\n";
}

// The whole help, of which the manual page lustrafel(6) is made at build
// time (packaging/help-to-man.py), so the two say the same. Sections are a
// line ending in ':'; an entry is a term, two blanks or more, and its text.
const char* CommandLine::helpText() {
    // Built once, on the first call, because the usage has to be joined to the literal at run
    // time. Being static, the string outlives the call, so the returned pointer stays valid; a
    // plain local would leave it dangling.
    static const std::string text = std::string(usage()) + R"(
Lustrafel is a game for young children: they clean up a ballroom in five
little tasks (the hall, the cake table, the wall, the dining table and the
garden), then decorate it and take a photo, which is saved in the pictures
folder. The mouse is the finger, Escape or Backspace the back key, F11
switches full screen. Anything that leaves the game (a store page, a web
page) first asks a grown-up a question. Without --headless the game opens
in a window; with it, it plays a script on a virtual clock and writes a
trace of what happened, for tests.

Options:
  --headless              no window and no audio device; the game runs on a
                          virtual clock
  --script FILE           the headless script to play
  --trace FILE            where the trace of observable events goes (- for
                          standard output); in a window too, on the frame clock
  --seed N                seeds the pseudo-random source (headless default 1)
  --data-dir DIR          the writable folder for the settings and the photo;
                          default ~/.local/share/lustrafel
  --assets DIR            the content pack; default the installed one
  --start SCENE           starts at a scene class, e.g. GamePlaySceneHall
  --window WxH            the window's (or the headless view's) size in
                          pixels, default 960x640
  --fullscreen            starts the window in full screen
  --stretch               the game fills the window whatever its shape
                          instead of keeping its 3:2 shape
  --renderer NAME         auto, opengl or software: what draws the window
  --mute                  no audio device for the window
  --ads                   shows stand-ins for the phone's banner and
                          interstitial adverts (off by default)
  --promo-server URL      the promotion server's address; none by default,
                          and then nothing is sent over the network
  --privacy-page URL      what the privacy notice's link opens when no
                          promotion server is set; default the page shipped
                          with the game
  --strict-assets         a missing content file ends the run with status 3
  --record FILE           writes what the window's player did as a headless
                          script that plays the session again
  --verbose               the window game shows every log line on the
                          terminal, not only warnings and errors
  --quit-after S          closes the window after S seconds
  --max-frames N          closes the window after N frames
  --monkey SECONDS        headless random play for this many game seconds
  --answer-interstitial   headless: the interstitial is reported closed at
                          once, as in the window without --ads
  --help                  shows this help
  --version               shows the version

Files:
  ~/.local/share/lustrafel
                          the settings and the last photo taken
                          ($XDG_DATA_HOME/lustrafel)
  ~/.local/state/lustrafel/log/lustrafel.log
                          the window game's log ($XDG_STATE_HOME); renamed
                          .1 at 1 MiB, three older files kept
  ~/Pictures              where saved photos go (the pictures folder of
                          xdg-user-dirs)

Exit status:
  0                       the game or the script ran to its end
  1                       no window could be opened, or a headless
                          await-scene did not see its scene in time
  2                       bad usage, or a script that cannot be read
  3                       a missing content file under --strict-assets
)";
    return text.c_str();
}

namespace {

// Accepts plain decimal digits only, so a sign, a blank or an empty string is refused before
// strtoull, which would let a sign or leading blanks through. Leading zeros are fine: "007" gives
// 7. When the number is above max, the result is false but out has already been written, so
// callers use it only after true.
bool parseUnsigned(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // Twenty digits can still exceed 64 bits, and strtoull then returns the largest value it can
    // hold. The limits passed in this file are far lower, so such a number fails the comparison
    // instead of wrapping round to a small one.
    out = std::strtoull(s.c_str(), nullptr, 10);
    return out <= max;
}

// The installed pack, in the share folder beside the program's folder
// (LUSTRAFEL_PACK_FROM_PROGRAM is the relative path the install rules set).
std::string installedPack() {
    std::error_code ec;
    // The link in /proc names the running executable itself, so the result does not depend on the
    // working directory or on how the program was started. With the error code a failure gives an
    // empty string instead of an exception.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return {};
    // The path is tidied as text, without touching the disk: with a relative part of ../share/x, a
    // program in /usr/bin gives /usr/share/x.
    const fs::path pack = (program.parent_path() / LUSTRAFEL_PACK_FROM_PROGRAM).lexically_normal();
    // An empty result means that no installed pack was found, and both callers then go on to their
    // next choice.
    return fs::is_directory(pack, ec) ? pack.string() : std::string();
}

// A file's address, every byte but the plain ones percent-encoded (so a
// folder with a blank in its name still gives one whole address).
std::string fileUrl(const fs::path& file) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out = "file://";
    // The bytes are read as unsigned because a negative char would be an invalid argument for
    // isalnum and, after the shift, a negative index into the digit table.
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High half first, then low half: a blank is 0x20 and becomes %20. A letter stored as
            // several bytes gives one such group for each byte.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

// A given page is returned word for word, neither checked nor encoded, so it may be a web address.
// Only the pages searched for below become file addresses.
std::string CommandLine::privacyPageAddress() const {
    if (!privacyPage.empty()) return privacyPage;
    std::error_code ec;
    std::vector<fs::path> candidates;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !program.empty()) candidates.push_back(program.parent_path() / "privacy.html"); // a build tree
    const std::string installed = installedPack();
    if (!installed.empty()) candidates.push_back(fs::path(installed) / "privacy.html");
    // With an empty macro this candidate is left out; otherwise it would be a relative path that
    // depends on the working directory.
    if (*LUSTRAFEL_SOURCE_DIR) candidates.push_back(fs::path(LUSTRAFEL_SOURCE_DIR) / "packaging" / "privacy.html");
    // The order of the list is the order of preference, and the first regular file wins. The path
    // is made absolute before encoding, since a file address needs to start from the root.
    for (const fs::path& page : candidates)
        if (fs::is_regular_file(page, ec)) return fileUrl(fs::absolute(page, ec).lexically_normal());
    return {};
}

// Only the installed pack is checked for existence. A folder given by flag and the source tree
// fallback are returned as they are, so the caller may get a path that does not exist.
std::string CommandLine::packDir() const {
    if (!assetsDir.empty()) return assetsDir;
    const std::string installed = installedPack();
    if (!installed.empty()) return installed;
    return std::string(LUSTRAFEL_SOURCE_DIR) + "/assets";
}

// The words must come without the program name, since the first one is already read as a flag.
// Fields are set as the words are read: a repeated flag keeps its last value, and after a failure
// the earlier flags remain set. Asking for help or the version does not end the reading, so a bad
// flag beside it still fails.
bool CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool hasInlineValue = false;
        if (flag.rfind("--", 0) == 0) {
            // Only the first equals sign splits the word, so --script=a=b.txt gives the flag
            // --script and the value a=b.txt.
            const size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                value = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
                hasInlineValue = true;
            }
        }
        auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            // Moving the loop's own index keeps the value from being read again as a flag. The
            // word is taken whatever it looks like, so in "--trace --mute" the trace file is named
            // --mute.
            value = args[++i];
            return true;
        };
        // Stops a switch written with a value, such as --mute=0, from being silently turned on.
        auto noValue = [&]() -> bool {
            if (hasInlineValue) {
                error = flag + " takes no value";
                return false;
            }
            return true;
        };

        if (flag == "--headless") {
            if (!noValue()) return false;
            headless = true;
        } else if (flag == "--strict-assets") {
            if (!noValue()) return false;
            strictAssets = true;
        } else if (flag == "--ads") {
            if (!noValue()) return false;
            ads = true;
        } else if (flag == "--answer-interstitial") {
            if (!noValue()) return false;
            answerInterstitial = true;
        }
        // Adverts are off by default; the old flag stays accepted (the menu entry uses it).
        else if (flag == "--no-ads") {
            if (!noValue()) return false;
            // Also undoes an earlier --ads; of the two, the last one given counts.
            ads = false;
        } else if (flag == "--fullscreen") {
            if (!noValue()) return false;
            fullscreen = true;
        } else if (flag == "--stretch") {
            if (!noValue()) return false;
            stretch = true;
        } else if (flag == "--mute") {
            if (!noValue()) return false;
            mute = true;
        } else if (flag == "--verbose") {
            if (!noValue()) return false;
            verbose = true;
        } else if (flag == "--help" || flag == "-h") {
            if (!noValue()) return false;
            help = true;
        } else if (flag == "--version") {
            if (!noValue()) return false;
            version = true;
        } else if (flag == "--script") {
            if (!takeValue()) return false;
            script = value;
        } else if (flag == "--trace") {
            if (!takeValue()) return false;
            trace = value;
        } else if (flag == "--record") {
            if (!takeValue()) return false;
            record = value;
        } else if (flag == "--data-dir") {
            if (!takeValue()) return false;
            dataDir = value;
        } else if (flag == "--assets") {
            if (!takeValue()) return false;
            assetsDir = value;
        } else if (flag == "--start") {
            if (!takeValue()) return false;
            startScene = value;
        } else if (flag == "--promo-server") {
            if (!takeValue()) return false;
            promoServer = value;
        } else if (flag == "--privacy-page") {
            if (!takeValue()) return false;
            privacyPage = value;
        } else if (flag == "--renderer") {
            if (!takeValue()) return false;
            if (value != "auto" && value != "opengl" && value != "software") {
                error = "--renderer needs auto, opengl or software";
                return false;
            }
            renderer = value;
        } else if (flag == "--seed") {
            if (!takeValue()) return false;
            unsigned long long n = 0;
            // The limit is the largest 32-bit value, so the cast below loses nothing: 4294967295
            // passes and 4294967296 is refused.
            if (!parseUnsigned(value, 0xffffffffULL, n)) {
                error = "--seed needs a whole number from 0 to 4294967295";
                return false;
            }
            seed = uint32_t(n);
            // Tells an explicit --seed 1 from the default, which is also 1.
            seedGiven = true;
        } else if (flag == "--window") {
            if (!takeValue()) return false;
            const size_t x = value.find('x');
            unsigned long long w = 0, h = 0;
            // The missing x is tested first, because the positions below are computed from it. A
            // second x, as in 1x2x3, lands in the height and fails the digit test. Zero is refused
            // for either side, and the cap keeps both within int.
            if (x == std::string::npos || !parseUnsigned(value.substr(0, x), 16384, w) ||
                !parseUnsigned(value.substr(x + 1), 16384, h) || w == 0 || h == 0) {
                error = "--window needs WxH, e.g. 1280x720";
                return false;
            }
            windowWidth = int(w);
            windowHeight = int(h);
        } else if (flag == "--max-frames") {
            if (!takeValue()) return false;
            unsigned long long n = 0;
            if (!parseUnsigned(value, 0xffffffffULL, n)) {
                error = "--max-frames needs a whole number";
                return false;
            }
            maxFrames = unsigned(n);
        } else if (flag == "--monkey") {
            if (!takeValue()) return false;
            char* end = nullptr;
            monkey = std::strtod(value.c_str(), &end);
            // The whole value must be a number, so 10s is refused while 1.5 and 1e2 pass. strtod
            // also reads inf and nan, hence the finite test. Zero is refused because the field
            // uses it for no random play.
            if (!end || *end || !std::isfinite(monkey) || monkey <= 0) {
                error = "--monkey needs a number of seconds";
                return false;
            }
        } else if (flag == "--quit-after") {
            if (!takeValue()) return false;
            char* end = nullptr;
            quitAfter = std::strtod(value.c_str(), &end);
            // Unlike the random play time, zero is accepted here and leaves the limit off.
            if (!end || *end || !std::isfinite(quitAfter) || quitAfter < 0) {
                error = "--quit-after needs a number of seconds";
                return false;
            }
        } else {
            // Quotes the word as typed, with any =value part that was split off above.
            error = "unknown flag " + args[i];
            return false;
        }
    }
    // Combinations are checked only after all words are read, so the order of flags does not
    // matter: --script a --headless is as good as the reverse.
    if (!record.empty() && headless) {
        error = "--record is for windowed runs (a headless run plays a script)";
        return false;
    }
    if (answerInterstitial && !headless) {
        error = "--answer-interstitial is for headless runs (the window answers so without --ads)";
        return false;
    }
    if (!script.empty() && !headless) {
        error = "--script needs --headless";
        return false;
    }
    // A positive value means the flag was given, since parsing refused anything else.
    if (monkey > 0 && (!headless || !script.empty())) {
        error = "--monkey needs --headless and no --script";
        return false;
    }
    return true;
}
