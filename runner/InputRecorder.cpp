#include "runner/InputRecorder.h"

#include "engine/core/GLView.h"

#include <cstdio>
#include <sstream>

bool InputRecorder::open(const std::string& file, const std::string& header) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) return false;
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);)
        out_ << "# " << line << '\n';
    return bool(out_);
}

void InputRecorder::frameStarts() { ++frames_; }

std::string InputRecorder::touchLine(int phase, engine::Vec2 design) {
    using Phase = engine::GLView::TouchPhase;
    const char* name = "down";
    switch (Phase(phase)) {
    case Phase::Began:
        name = "down";
        break;
    case Phase::Moved:
        name = "move";
        break;
    case Phase::Ended:
        name = "up";
        break;
    case Phase::Cancelled:
        name = "cancel";
        break;
    }
    // Four decimals keep a point within a ten-thousandth of a design unit,
    // far finer than a pixel on any screen.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.4f %.4f", name, double(design.x), double(design.y));
    return buf;
}

void InputRecorder::input(const engine::WindowInput& input, bool takenByShell) {
    if (!isOpen()) return;
    using Kind = engine::WindowInput::Kind;
    using Phase = engine::GLView::TouchPhase;
    switch (input.kind) {
    case Kind::Touch: {
        // A touch belongs to whoever had it when it came down.
        if (Phase(input.phase) == Phase::Began) skipTouch_ = takenByShell;
        const bool last = Phase(input.phase) == Phase::Ended || Phase(input.phase) == Phase::Cancelled;
        if (!skipTouch_) write(touchLine(input.phase, input.design));
        if (last) skipTouch_ = false;
        break;
    }
    case Kind::Key:
        // The game's listeners act when a key is let go; the replay's key
        // command presses and lets go at that moment.
        if (!input.pressed && !takenByShell) write("key " + input.key);
        break;
    case Kind::Background:
        write("background");
        break;
    case Kind::Foreground:
        write("foreground");
        break;
    }
}

void InputRecorder::platformAnswer(const std::string& jsonText) {
    if (isOpen()) write("platform " + jsonText);
}

void InputRecorder::write(const std::string& line) {
    if (frames_ > written_) out_ << "frames " << (frames_ - written_) << '\n';
    written_ = frames_;
    out_ << line << '\n';
}

bool InputRecorder::finish() {
    if (!isOpen()) return true;
    if (frames_ > written_) out_ << "frames " << (frames_ - written_) << '\n';
    written_ = frames_;
    out_.flush();
    const bool ok = bool(out_);
    out_.close();
    return ok;
}
