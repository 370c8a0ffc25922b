/*
 * Draws a multiplication question with a keypad and reports once, through a callback, whether it
 * was answered correctly. build() stores the factors and the callback and lays out the panel;
 * buttonRect() serves both the drawing and the hit test, so the two cannot drift apart. touch()
 * and key() turn input into press(), which edits typed_ or ends in finish(). The gate does not
 * remove itself from the scene: that is left to its owner.
 */
#include "shell/ParentalGate.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "game/app/GameApp.h"
#include "shell/ShellLabel.h"

namespace {

constexpr float kWidth = GameApp::kDesignWidth;
constexpr float kHeight = GameApp::kDesignHeight;
constexpr float kKey = 80;
constexpr float kKeyGap = 14;
// Room for any product of two one-digit factors (at most 9 x 9 = 81). A product below 0 or above
// 999 could not be entered.
constexpr size_t kMaxDigits = 3;
constexpr char kCancel = 'C';
constexpr char kOk = 'K';

const char* const kNumberWords[] = {"zero", "one", "two",   "three", "four", "five",
                                    "six",  "seven", "eight", "nine"};

engine::LayerColor* box(engine::Color4B color, const engine::Rect& r) {
    auto* layer = engine::LayerColor::create(color);
    layer->setContentSize(r.size);
    layer->setPosition(r.origin.x, r.origin.y);
    return layer;
}

// The panel's inner width: a longer line is drawn smaller to stay inside it.
constexpr float kLineWidth = 700;

void addText(engine::Node* parent, const std::string& text, float size, engine::Vec2 at, engine::Color4B color,
             int z = 3) {
    if (engine::Label* label = makeShellLabel(text, size)) {
        label->setTextColor(color);
        label->setPosition(at.x, at.y);
        const float width = label->getContentSize().width;
        if (width > kLineWidth) label->setScale(kLineWidth / width);
        parent->addChild(label, z);
    }
}

// A long address is shortened in the middle so that its start and end stay readable.
std::string shortened(const std::string& text, size_t most = 64) {
    if (text.size() <= most) return text;
    // With the default of 64 this keeps the first 30 bytes, 5 for the dots and their spaces, and
    // the last 29: 64 in all.
    return text.substr(0, most / 2 - 2) + " ... " + text.substr(text.size() - (most / 2 - 3));
}

} // namespace

ParentalGate* ParentalGate::create(const std::string& what, int a, int b, Done done) {
    auto* gate = engine::makeAutoreleased<ParentalGate>();
    gate->build(what, a, b, std::move(done));
    return gate;
}

std::string ParentalGate::question(int a, int b) {
    // Only 0 to 9 have words. Other numbers appear as digits, so 7 and 12 give "What is seven
    // times 12?".
    auto word = [](int n) { return n >= 0 && n <= 9 ? std::string(kNumberWords[n]) : std::to_string(n); };
    return "What is " + word(a) + " times " + word(b) + "?";
}

engine::Rect ParentalGate::buttonRect(char button) {
    // Two rows of five digits, Cancel and OK below them.
    const float rowWidth = 5 * kKey + 4 * kKeyGap;
    const float left = (kWidth - rowWidth) / 2;
    if (button >= '0' && button <= '9') {
        // '1' to '9' take places 0 to 8 and '0' takes 9, the end of the lower row. '7' has place
        // 6: lower row, column 1, so its x is left + 94.
        const int i = button == '0' ? 9 : button - '1';
        const float y = i < 5 ? 242 : 154;
        return {left + float(i % 5) * (kKey + kKeyGap), y, kKey, kKey - 12};
    }
    // Cancel and OK with one gap between them span the digit row: (456 - 14) / 2 = 221 each.
    const float wide = (rowWidth - kKeyGap) / 2;
    if (button == kCancel) return {left, 70, wide, 64};
    if (button == kOk) return {left + wide + kKeyGap, 70, wide, 64};
    return {};
}

bool ParentalGate::build(const std::string& what, int a, int b, Done done) {
    if (!Layer::init()) return false;
    setName("shellGate");
    setContentSize({kWidth, kHeight});
    what_ = what;
    a_ = a;
    b_ = b;
    done_ = std::move(done);

    const engine::Color4B ink{40, 36, 70, 255};
    addChild(box({12, 14, 28, 210}, {0, 0, kWidth, kHeight}), 0);
    addChild(box({250, 246, 236, 255}, {110, 40, 740, 560}), 1);
    addText(this, "For grown-ups", 40, {480, 556}, ink);
    // What opens on one line, its address (the last word) on the next.
    const size_t space = what.rfind(' ');
    // Without a space the whole text is the kind, and the address line is left out.
    const std::string kind = space == std::string::npos ? what : what.substr(0, space);
    const std::string address = space == std::string::npos ? std::string() : what.substr(space + 1);
    const engine::Color4B faint{90, 84, 120, 255};
    // The colon is added only when an address follows and the kind does not already end in one.
    addText(this, "This opens " + kind + (address.empty() || kind.back() == ':' ? "" : ":"), 22, {480, 512}, faint);
    if (!address.empty()) addText(this, shortened(address), 20, {480, 484}, faint);
    addText(this, question(a, b), 30, {480, 442}, ink);
    addChild(box({255, 255, 255, 255}, {380, 330, 200, 66}), 2);
    addChild(box({200, 196, 214, 255}, {380, 328, 200, 2}), 3);
    // May stay null without a font. The digits live in typed_, so the keypad still works then.
    typedLabel_ = makeShellLabel(" ", 40);
    if (typedLabel_) {
        typedLabel_->setTextColor(ink);
        typedLabel_->setPosition(480, 363);
        addChild(typedLabel_, 3);
    }
    for (char c = '0'; c <= '9'; ++c) {
        const engine::Rect r = buttonRect(c);
        addChild(box({86, 150, 230, 255}, r), 2);
        addText(this, std::string(1, c), 34, {r.getMidX(), r.getMidY()}, {255, 255, 255, 255});
    }
    const engine::Rect cancel = buttonRect(kCancel), ok = buttonRect(kOk);
    addChild(box({150, 146, 160, 255}, cancel), 2);
    addText(this, "Cancel", 28, {cancel.getMidX(), cancel.getMidY()}, {255, 255, 255, 255});
    addChild(box({70, 170, 100, 255}, ok), 2);
    addText(this, "OK", 28, {ok.getMidX(), ok.getMidY()}, {255, 255, 255, 255});
    return true;
}

// Gives 0 in the gaps between keys and outside them, the same value pressed_ has when nothing is
// held.
char ParentalGate::buttonAt(engine::Vec2 design) const {
    for (char c : std::string("0123456789") + kCancel + kOk)
        if (buttonRect(c).containsPoint(design)) return c;
    return 0;
}

void ParentalGate::touch(engine::GLView::TouchPhase phase, engine::Vec2 design) {
    using Phase = engine::GLView::TouchPhase;
    // Coming down outside the buttons stores 0, so sliding onto a key afterwards does not press
    // it.
    if (phase == Phase::Began) pressed_ = buttonAt(design);
    if (phase == Phase::Cancelled) pressed_ = 0;
    if (phase != Phase::Ended) return;
    // A button answers when the finger is lifted over the button it came down on.
    const char button = pressed_;
    // Cleared before press(), which may run the callback and so end the gate's life.
    pressed_ = 0;
    if (button && buttonAt(design) == button) press(button);
}

void ParentalGate::key(engine::EventKeyboard::KeyCode code, bool pressed) {
    using Code = engine::EventKeyboard::KeyCode;
    // Keys act when let go, as the game's own do: the release of the key that
    // closed the gate then reaches nothing behind it.
    if (pressed) return;
    if (code == Code::KEY_BACK || code == Code::KEY_ESCAPE) press(kCancel);
    else if (code == Code::KEY_ENTER) press(kOk);
    else if (code == Code::KEY_BACKSPACE && !typed_.empty()) {
        typed_.pop_back();
        showTyped();
    }
}

void ParentalGate::press(char button) {
    // Once the gate is decided, further presses are ignored, which keeps the callback to a single
    // call.
    if (finished_) return;
    if (button == kCancel) return finish(false);
    // The answer is compared as text: when it is 54, typing "054" fails, and so does OK with
    // nothing typed.
    if (button == kOk) {
        // One try: a wrong answer closes the gate, so guessing gets nowhere.
        return finish(!typed_.empty() && typed_ == std::to_string(answer()));
    }
    // A fourth digit is dropped, leaving the first three as they were.
    if (typed_.size() < kMaxDigits) typed_ += button;
    showTyped();
}

void ParentalGate::showTyped() {
    if (typedLabel_) typedLabel_->setString(typed_.empty() ? " " : typed_);
}

void ParentalGate::finish(bool passed) {
    finished_ = true;
    // The callback may release the gate, so it runs from a local copy and no member is touched
    // after the call. finished_ is set first so that a press made from inside the callback does
    // nothing.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(passed);
}
