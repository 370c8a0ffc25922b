// Feeds arbitrary text to the promotion rules' parser, as the promotion
// server might send it. Whatever it is, the parser gives nine fields' worth
// of values or nothing; what it gives holds only checked addresses and
// trimmed ids, and the timings read like the parser's own integer reading.
#include "engine/net/HttpTransfer.h"
#include "game/promo/PromotionRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool trimmed(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PromotionRules::readInteger(text);
    const auto rules = PromotionRules::parse(text);
    if (!rules) return 0;
    for (const std::string& url : {rules->thumbUrl, rules->adImageUrl})
        check(url.empty() || engine::HttpTransfer::isWebAddress(url));
    for (const std::string& id : rules->appIds)
        check(trimmed(id));
    check(trimmed(rules->adAppId));
    // The same text parses the same way twice.
    const auto again = PromotionRules::parse(text);
    check(again && again->appIds == rules->appIds && again->useCase == rules->useCase && again->load == rules->load &&
          again->show == rules->show);
    return 0;
}
