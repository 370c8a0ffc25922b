#pragma once
// Text for the desktop shell's placeholders, in a system font. Null when no
// font is installed: the placeholders then show their shapes only.
#include <string>

namespace engine {
class Label;
}

engine::Label* makeShellLabel(const std::string& text, float size);
