#pragma once
// The grown-ups' gate in front of everything that leaves the game (a store
// page, a web page), drawn in the game's own panel, buttons and font. It says
// what will open and asks a product in words ("What is sixty times seven?"),
// answered on its own keypad with three digits and OK: a child who cannot
// read yet does not get through by tapping about, an adult does in a few
// seconds. Cancel or the back key close it with nothing opened. After a wrong
// answer the shell keeps it shut for a pause, which the gate shows with the
// seconds left and then asks a new question (the shell counts the pauses).
#include "engine/base/Rect.h"
#include "engine/core/GLView.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Node;
} // namespace engine

class ParentalGate : public engine::Layer {
public:
    enum class Outcome { Passed, Cancelled, Wrong };
    using Done = std::function<void(Outcome)>;
    // `what` tells the grown-up what will open; Done is called for every
    // answer and for Cancel (the gate stays up after a wrong answer).
    static ParentalGate* create(const std::string& what, Done done);

    // The gate's buttons in design units: the digits '0' to '9', 'C' (Cancel) and 'K' (OK).
    static engine::Rect buttonRect(char button);
    // Cancel where it is now: alone in the middle while shut.
    engine::Rect cancelRect() const;
    // "What is sixty times seven?" for 60 and 7.
    static std::string question(int a, int b);

    // Asks a times b (the typed answer starts empty).
    void ask(int a, int b);
    // Shut for `seconds` more: the keypad is gone, the kind words and the
    // seconds left are shown; Cancel (or back) still closes the gate.
    void showPause(double seconds);
    bool isPaused() const { return paused_; }
    // The words shown while shut, e.g. "You can try again in 10 seconds.".
    const std::string& pauseText() const { return pauseText_; }

    // Every touch goes to the gate while it is up.
    void touch(engine::GLView::TouchPhase phase, engine::Vec2 design);
    // Back cancels, Enter confirms, Backspace takes back a digit (on release).
    void key(engine::EventKeyboard::KeyCode code, bool pressed);

    int answer() const { return a_ * b_; }
    const std::string& typed() const { return typed_; }
    const std::string& what() const { return what_; }

protected:
    friend struct engine::RefFactory;
    ParentalGate() = default;

private:
    bool build(const std::string& what, Done done);
    char buttonAt(engine::Vec2 design) const;
    void press(char button);
    void showTyped();

    std::string what_;
    int a_ = 0, b_ = 0;
    Done done_;
    std::string typed_;
    engine::Node* questionPart_ = nullptr; // the question, the answer box and the keypad
    engine::Node* pausePart_ = nullptr;    // the kind words while shut
    engine::Node* cancelPart_ = nullptr;
    engine::Label* questionLabel_ = nullptr;
    engine::Label* typedLabel_ = nullptr;
    engine::Label* pauseLabel_ = nullptr;
    std::string pauseText_;
    char pressed_ = 0; // the button under the finger when it came down
    bool paused_ = false;
    bool finished_ = false;
};
