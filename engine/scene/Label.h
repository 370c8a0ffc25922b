#pragma once
// A line (or lines, split at "\n") of text in a TrueType font, rendered into
// a texture and drawn like a sprite. A missing font or an empty text shows
// nothing (the font is logged once, when the label is made).
#include "engine/base/Color.h"
#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

struct _TTF_Font;

namespace engine {

class Label : public Sprite {
public:
    // `fontFile` is a content name (or a path); `size` is in points.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return textColor_; }

protected:
    friend struct RefFactory;
    Label() = default;

private:
    void openFont();
    // Renders the text into a new texture (or none) and takes its size.
    void renderText();

    struct FontCloser {
        void operator()(_TTF_Font* font) const;
    };
    std::unique_ptr<_TTF_Font, FontCloser> font_;
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    Color4B textColor_{255, 255, 255, 255};
};

} // namespace engine
