/*
 * Draws the multiplication question with its keypad and turns touches and keys into one of three
 * outcomes for the owner. build() makes three groups of nodes (question, pause words, Cancel), and
 * ask() and showPause() switch between them. Touches and keys meet in press(), which reports
 * through the Done callback. A wrong answer leaves the gate up, and the owner then calls
 * showPause() or ask(). Passing or cancelling finishes the gate for good. Hit testing and drawing
 * share buttonRect() and cancelRect(), so a button answers where it is seen.
 */
#include "shell/ParentalGate.h"

#include "engine/content/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/base/DesignArea.h"
#include "shell/ShellLabel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kWidth = DesignArea::kWidth;
constexpr float kHeight = DesignArea::kHeight;
constexpr float kKey = 80;
constexpr float kKeyGap = 14;
// One more than an answer has, so a fourth digit makes any answer wrong
// instead of being dropped.
constexpr size_t kMaxDigits = 4;
constexpr char kCancel = 'C';
constexpr char kOk = 'K';

// The game's own pictures and font.
constexpr char kPanel[] = "coins/popup.png";
constexpr char kOkButton[] = "mainAd/ok.png";
constexpr char kFont[] = "coins/fonts/ARLRDBD_0.TTF";

const engine::Color4B kInk{60, 40, 90, 255};
const engine::Color4B kFaint{110, 96, 140, 255};

const char* const kUnits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
const char* const kTens[] = {"", "ten", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Words exist for 0 to 9 and for whole tens up to 90: 60 gives "sixty". Other numbers come out as
// figures, 12 as "12", so factors outside those sets would make the question readable without
// words.
std::string inWords(int n) {
    if (n >= 0 && n <= 9) return kUnits[n];
    if (n >= 10 && n <= 90 && n % 10 == 0) return kTens[n / 10];
    return std::to_string(n);
}

// A label in the game's font (the desktop's when the pack has none).
engine::Label* gameLabel(const std::string& text, float size) {
    if (engine::FileUtils::instance().isFileExist(kFont)) return engine::Label::createWithTTF(text, kFont, size);
    return makeShellLabel(text, size);
}

// A picture of the pack stretched over a rectangle; null when it is missing.
engine::Sprite* picture(const char* file, const engine::Rect& r) {
    if (!engine::FileUtils::instance().isFileExist(file)) return nullptr;
    engine::Sprite* s = engine::Sprite::create(file);
    if (!s) return nullptr;
    const engine::Size size = s->getContentSize();
    // An empty picture would make the scale below divide by zero. Null makes the callers draw a
    // plain box instead.
    if (size.width <= 0 || size.height <= 0) return nullptr;
    s->setPosition(r.getMidX(), r.getMidY());
    s->setScale(r.size.width / size.width, r.size.height / size.height);
    return s;
}

engine::LayerColor* box(engine::Color4B color, const engine::Rect& r) {
    auto* layer = engine::LayerColor::create(color);
    layer->setContentSize(r.size);
    layer->setPosition(r.origin.x, r.origin.y);
    return layer;
}

// The panel's inner width: a longer line is drawn smaller to stay inside it.
constexpr float kLineWidth = 640;

engine::Label* addText(engine::Node* parent, const std::string& text, float size, engine::Vec2 at,
                       engine::Color4B color, int z = 3) {
    engine::Label* label = gameLabel(text, size);
    if (!label) return nullptr;
    label->setTextColor(color);
    label->setPosition(at.x, at.y);
    const float width = label->getContentSize().width;
    if (width > kLineWidth) label->setScale(kLineWidth / width);
    parent->addChild(label, z);
    return label;
}

// A long address is shortened in the middle so that its start and end stay readable.
std::string shortened(const std::string& text, size_t most = 64) {
    if (text.size() <= most) return text;
    // With the default 64 this keeps the first 30 characters and the last 29, and the five of "
    // ... " bring it back to exactly 64.
    return text.substr(0, most / 2 - 2) + " ... " + text.substr(text.size() - (most / 2 - 3));
}

} // namespace

ParentalGate* ParentalGate::create(const std::string& what, Done done) {
    auto* gate = engine::makeAutoreleased<ParentalGate>();
    gate->build(what, std::move(done));
    return gate;
}

std::string ParentalGate::question(int a, int b) { return "What is " + inWords(a) + " times " + inWords(b) + "?"; }

engine::Rect ParentalGate::buttonRect(char button) {
    // Two rows of five digits, Cancel and OK below them.
    const float rowWidth = 5 * kKey + 4 * kKeyGap;
    // A row is 5 * 80 + 4 * 14 = 456 units wide and centred on the screen.
    const float left = (kWidth - rowWidth) / 2;
    if (button >= '0' && button <= '9') {
        // The keys run 1 to 5 above and 6 to 9, then 0, below. '0' takes index 9, so it lands in
        // column 9 % 5 = 4, the last one.
        const int i = button == '0' ? 9 : button - '1';
        const float y = i < 5 ? 242 : 154;
        return {left + float(i % 5) * (kKey + kKeyGap), y, kKey, kKey - 12};
    }
    // Cancel and OK share the row's width, (456 - 14) / 2 = 221 units each, so their outer edges
    // line up with the digits.
    const float wide = (rowWidth - kKeyGap) / 2;
    if (button == kCancel) return {left, 70, wide, 64};
    if (button == kOk) return {left + wide + kKeyGap, 70, wide, 64};
    // An unknown button gets an empty rectangle.
    return {};
}

bool ParentalGate::build(const std::string& what, Done done) {
    if (!Layer::init()) return false;
    setName("shellGate");
    setContentSize({kWidth, kHeight});
    what_ = what;
    done_ = std::move(done);

    // The game dimmed behind the game's own panel.
    addChild(box({12, 14, 28, 190}, {0, 0, kWidth, kHeight}), 0);
    const engine::Rect panel{100, 30, 760, 590};
    if (engine::Sprite* p = picture(kPanel, panel))
        addChild(p, 1);
    else
        addChild(box({253, 248, 236, 255}, panel), 1);
    addText(this, "For grown-ups", 40, {480, 572}, kInk);
    // What opens on one line, its address (the last word) on the next.
    const size_t space = what.rfind(' ');
    const std::string kind = space == std::string::npos ? what : what.substr(0, space);
    const std::string address = space == std::string::npos ? std::string() : what.substr(space + 1);
    addText(this, "This opens " + kind + (address.empty() || kind.back() == ':' ? "" : ":"), 22, {480, 528}, kFaint);
    if (!address.empty()) addText(this, shortened(address), 18, {480, 502}, kFaint);

    // Each group hangs under one node, so a single setVisible or setPosition acts on all of it.
    // The members are plain pointers: the nodes are kept alive by being children of the gate.
    questionPart_ = engine::Node::create();
    addChild(questionPart_, 2);
    questionLabel_ = addText(questionPart_, " ", 32, {480, 454}, kInk);
    // The larger box shows 3 units on each side of the white one and so forms its border. Both
    // have the same order number, so the white one is added second.
    questionPart_->addChild(box({200, 180, 150, 255}, {378, 334, 204, 70}), 2);
    questionPart_->addChild(box({255, 255, 255, 255}, {381, 337, 198, 64}), 2);
    typedLabel_ = addText(questionPart_, " ", 42, {480, 368}, kInk);
    for (char c = '0'; c <= '9'; ++c) {
        const engine::Rect r = buttonRect(c);
        if (engine::Sprite* key = picture(kPanel, r))
            questionPart_->addChild(key, 2);
        else
            questionPart_->addChild(box({250, 214, 92, 255}, r), 2);
        addText(questionPart_, std::string(1, c), 38, {r.getMidX(), r.getMidY() - 2}, kInk);
    }
    const engine::Rect ok = buttonRect(kOk);
    if (engine::Sprite* p = picture(kOkButton, ok))
        questionPart_->addChild(p, 2);
    else {
        questionPart_->addChild(box({70, 170, 100, 255}, ok), 2);
        addText(questionPart_, "OK", 30, {ok.getMidX(), ok.getMidY()}, {255, 255, 255, 255});
    }

    pausePart_ = engine::Node::create();
    pausePart_->setVisible(false);
    addChild(pausePart_, 2);
    addText(pausePart_, "Not quite! Let's take a little break.", 30, {480, 420}, kInk);
    pauseLabel_ = addText(pausePart_, " ", 26, {480, 350}, kFaint);
    addText(pausePart_, "The gate keeps little fingers from leaving the game.", 20, {480, 290}, kFaint);

    // Cancel, drawn in a node of its own that moves to the middle while shut.
    const engine::Rect cancel = buttonRect(kCancel);
    cancelPart_ = engine::Node::create();
    addChild(cancelPart_, 2);
    if (engine::Sprite* p = picture(kPanel, cancel))
        cancelPart_->addChild(p, 2);
    else
        cancelPart_->addChild(box({230, 226, 236, 255}, cancel), 2);
    addText(cancelPart_, "Cancel", 30, {cancel.getMidX(), cancel.getMidY() - 2}, kInk);
    return true;
}

// Also ends a pause. It does not clear finished_, so a gate that was passed or cancelled cannot be
// used again by asking anew.
void ParentalGate::ask(int a, int b) {
    a_ = a;
    b_ = b;
    typed_.clear();
    paused_ = false;
    pauseText_.clear();
    if (questionLabel_) {
        questionLabel_->setString(question(a, b));
        const float width = questionLabel_->getContentSize().width;
        // The new text may be wider or narrower than the last, so the scale is worked out afresh
        // and goes back to 1 when the line fits.
        questionLabel_->setScale(width > kLineWidth ? kLineWidth / width : 1.0f);
    }
    if (questionPart_) questionPart_->setVisible(true);
    if (pausePart_) pausePart_->setVisible(false);
    if (cancelPart_) cancelPart_->setPosition(0, 0);
    showTyped();
}

void ParentalGate::showPause(double seconds) {
    // Rounds up, so 9.2 seconds left reads 10, and never shows less than 1. The tiny amount taken
    // off keeps a rounding error just above 10 from reading 11.
    const int left = std::max(1, int(std::ceil(seconds - 1e-6)));
    std::string text = "You can try again in " + std::to_string(left) + (left == 1 ? " second." : " seconds.");
    // Called every frame while shut: the words change once a second.
    if (paused_ && text == pauseText_) return;
    paused_ = true;
    typed_.clear();
    pauseText_ = std::move(text);
    if (pauseLabel_) pauseLabel_->setString(pauseText_);
    if (questionPart_) questionPart_->setVisible(false);
    if (pausePart_) pausePart_->setVisible(true);
    // The node moves by the difference between Cancel's two places, (456 - 221) / 2 = 117.5 units.
    // paused_ has to be set before this, because cancelRect() depends on it.
    if (cancelPart_) cancelPart_->setPosition(cancelRect().origin.x - buttonRect(kCancel).origin.x, 0);
}

engine::Rect ParentalGate::cancelRect() const {
    engine::Rect r = buttonRect(kCancel);
    if (paused_) r.origin.x = (kWidth - r.size.width) / 2;
    return r;
}

// Cancel is tested first because, while shut, it lies over part of OK's usual place. Hidden keys
// can still be found here during a pause, but press() ignores them.
char ParentalGate::buttonAt(engine::Vec2 design) const {
    if (cancelRect().containsPoint(design)) return kCancel;
    for (char c : std::string("0123456789") + kOk)
        if (buttonRect(c).containsPoint(design)) return c;
    return 0;
}

void ParentalGate::touch(engine::GLView::TouchPhase phase, engine::Vec2 design) {
    using Phase = engine::GLView::TouchPhase;
    // A press outside the buttons stores 0, so sliding onto a button afterwards does nothing.
    if (phase == Phase::Began) pressed_ = buttonAt(design);
    if (phase == Phase::Cancelled) pressed_ = 0;
    if (phase != Phase::Ended) return;
    // A button answers when the finger is lifted over the button it came down on.
    const char button = pressed_;
    pressed_ = 0;
    if (button && buttonAt(design) == button) press(button);
}

void ParentalGate::key(engine::EventKeyboard::KeyCode code, bool pressed) {
    using Code = engine::EventKeyboard::KeyCode;
    // Keys act when let go, as the game's own do: the release of the key that
    // closed the gate then reaches nothing behind it.
    if (pressed) return;
    if (code == Code::KEY_BACK || code == Code::KEY_ESCAPE)
        press(kCancel);
    else if (code == Code::KEY_ENTER)
        press(kOk);
    else if (code == Code::KEY_BACKSPACE && !paused_ && !typed_.empty()) {
        // Takes off one digit, and is ignored during a pause or when nothing is typed.
        typed_.pop_back();
        showTyped();
    }
}

void ParentalGate::press(char button) {
    if (finished_) return;
    if (button == kCancel) {
        // Marked finished before the call, so nothing the callback sets off can answer twice. The
        // callback is moved into a local variable and no member is touched after it, so it may let
        // go of the gate while it runs.
        finished_ = true;
        if (Done done = std::move(done_)) done(Outcome::Cancelled);
        return;
    }
    // While shut only Cancel answers.
    if (paused_) return;
    if (button == kOk) {
        // The answer is compared as text: for 60 times 7 "420" passes, while "0420" and an empty
        // answer count as wrong.
        const bool right = !typed_.empty() && typed_ == std::to_string(answer());
        if (right) finished_ = true;
        // A wrong answer copies the callback, since the gate needs it for the next try. The typed
        // digits stay until ask() or showPause() clears them.
        Done done = right ? std::move(done_) : done_;
        if (done) done(right ? Outcome::Passed : Outcome::Wrong);
        return;
    }
    // Cancel and OK have returned by now, so this is a digit. Once four are typed, further ones
    // are dropped.
    if (typed_.size() < kMaxDigits) typed_ += button;
    showTyped();
}

void ParentalGate::showTyped() {
    // An empty answer is shown as a single space, the same text the label is created with.
    if (typedLabel_) typedLabel_->setString(typed_.empty() ? " " : typed_);
}
