#pragma once
// The program's flags.
#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    std::string script;
    std::string trace;
    uint32_t seed = 1;
    bool seedGiven = false;
    std::string dataDir;
    std::string assetsDir;
    std::string startScene;
    int windowWidth = 960;
    int windowHeight = 640;
    std::string promoServer;
    std::string privacyPage; // --privacy-page: what the privacy link opens with no promotion server
    bool strictAssets = false;
    bool ads = false;                // windowed runs: the shell shows its advert placeholders (--ads)
    bool answerInterstitial = false; // headless runs: the interstitial is reported closed at once
    std::string record;              // windowed runs: the player's input is written here as a headless script
    double monkey = 0;               // headless random play for this many game seconds (0: none)
    double quitAfter = 0;            // windowed runs: close after this many seconds (0: never)
    unsigned maxFrames = 0;          // windowed runs: close after this many frames (0: never)
    bool fullscreen = false;
    bool stretch = false;          // windowed runs: the game fills the window whatever its shape
    std::string renderer = "auto"; // windowed runs: auto, opengl or software
    bool mute = false;             // windowed runs without an audio device
    bool verbose = false;          // windowed runs: every log line on standard error, not only warnings and errors
    bool help = false;
    bool version = false;

    // The content pack: --assets when given, else the share folder of the
    // installation the program runs from (PREFIX/bin/lustrafel finds
    // PREFIX/share/lustrafel), else the source tree's pack (a build-tree run).
    std::string packDir() const;
    // The page the privacy link opens when no promotion server is set:
    // --privacy-page when given, else the file:// address of the page shipped
    // with the game (beside the program in a build tree, in the installed
    // pack's folder, else the source tree's); "" when none is found.
    std::string privacyPageAddress() const;

    // False with a message in `error` for an unknown flag or a bad value.
    bool parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
    // The usage, what the program is, every option, its files and exit statuses.
    static const char* helpText();
};
