/*
 * Renders UTF-8 text with SDL_ttf into a texture that the sprite base shows. The font is opened
 * once, at creation, and each change of text or colour renders again from that handle. When there
 * is no font or no text, or rendering fails, the texture is cleared.
 */
#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Texture2D.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

void Label::FontCloser::operator()(_TTF_Font* font) const { TTF_CloseFont(font); }

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
    Label* label = makeAutoreleased<Label>();
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = size;
    // The font has to be opened first: renderText() without one only clears the texture.
    label->openFont();
    label->renderText();
    return label;
}

void Label::openFont() {
    // The font library stays up for the rest of the process once a label needs it.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError("cannot start the font library: %s", TTF_GetError());
        return;
    }
    const std::string path = FileUtils::instance().fullPathForFilename(fontFile_);
    if (path.empty()) return;
    // SDL_ttf takes whole points here, so the size is rounded and kept at 1 or more: 17.5 opens at
    // 18, 0.2 at 1.
    const int points = std::max(1, int(std::lround(fontSize_)));
    font_.reset(TTF_OpenFont(path.c_str(), points));
    if (!font_) logError("cannot open font %s: %s", path.c_str(), TTF_GetError());
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    renderText();
}

void Label::setTextColor(Color4B color) {
    if (color == textColor_) return;
    textColor_ = color;
    renderText();
}

void Label::renderText() {
    if (!font_ || text_.empty()) {
        setTexture(static_cast<Texture2D*>(nullptr));
        return;
    }
    const SDL_Color fg{textColor_.r, textColor_.g, textColor_.b, textColor_.a};
    // Wrapping width 0: lines break only at "\n".
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font_.get(), text_.c_str(), fg, 0);
    if (!rendered) {
        log("cannot render the text \"%s\": %s", text_.c_str(), TTF_GetError());
        setTexture(static_cast<Texture2D*>(nullptr));
        return;
    }
    Texture2D* texture = Texture2D::createWithSurface(rendered, "the text \"" + text_ + "\"");
    // SDL_ttf leaves the surface to its caller, so it is freed once the texture has been made.
    SDL_FreeSurface(rendered);
    setTexture(texture);
}

} // namespace engine
