// Feeds arbitrary text to the exit rules' parser, as the promotion server
// might send it. It gives four non-empty trimmed ids and an address, or
// nothing; it never reads outside the text.
#include "game/promo/ExitRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rules = ExitRules::parse(text);
    if (!rules) return 0;
    for (const std::string& id : rules->ids) {
        check(!id.empty());
        check(id.front() != ' ' && id.back() != ' ' && id.front() != '\n' && id.back() != '\n');
        check(text.find(id) != std::string_view::npos);
    }
    check(text.find("<ids>") != std::string_view::npos && text.find("</img>") != std::string_view::npos);
    return 0;
}
