#pragma once
// Writes what the player of a window session did as a headless script: the
// touches (in design units), the keys, the trips to the background, and the
// platform side's answers, each after a "frames N" line that brings the
// replay to the frame the event came in. Played headless with the same seed
// and window size, the recording gives the session's trace again. Input the
// desktop shell's own overlays took (the parental gate, an advert) is left
// out: the game never saw it.
#include "engine/platform/sdl/SdlWindowPlatform.h"

#include <fstream>
#include <string>

class InputRecorder {
public:
    // `header` is written first, as comment lines. False when the file cannot be written.
    bool open(const std::string& file, const std::string& header);
    bool isOpen() const { return out_.is_open(); }

    void frameStarts();
    // `takenByShell`: an overlay of the shell has the input at this moment.
    void input(const engine::WindowInput& input, bool takenByShell);
    // A message the platform side hands to the game.
    void platformAnswer(const std::string& jsonText);
    // Writes the frames run since the last event; true when all was written.
    bool finish();

    static std::string touchLine(int phase, engine::Vec2 design);

private:
    void write(const std::string& line);

    std::ofstream out_;
    unsigned frames_ = 0;  // frames begun so far
    unsigned written_ = 0; // frames the script has advanced to
    bool skipTouch_ = false;
};
