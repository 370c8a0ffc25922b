#pragma once
// The grown-ups' gate in front of everything that leaves the game (a store
// page, a web page). It says what will open and asks a sum in words whose
// answer is typed on its own keypad and confirmed with OK: a child who cannot
// read yet does not get through by tapping about, an adult does in a few
// seconds. A wrong answer, Cancel or the back key close it with nothing opened.
#include "engine/base/Rect.h"
#include "engine/input/EventListener.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {
class Label;
}

class ParentalGate : public engine::Layer {
public:
    using Done = std::function<void(bool passed)>;
    // `what` tells the grown-up what will open; the question is `a` times `b`.
    static ParentalGate* create(const std::string& what, int a, int b, Done done);

    // The gate's buttons in design units: the digits '0' to '9', 'C' (Cancel) and 'K' (OK).
    static engine::Rect buttonRect(char button);
    static std::string question(int a, int b);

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
    bool build(const std::string& what, int a, int b, Done done);
    char buttonAt(engine::Vec2 design) const;
    void press(char button);
    void finish(bool passed);
    void showTyped();

    std::string what_;
    int a_ = 0, b_ = 0;
    Done done_;
    std::string typed_;
    engine::Label* typedLabel_ = nullptr;
    char pressed_ = 0; // the button under the finger when it came down
    bool finished_ = false;
};
