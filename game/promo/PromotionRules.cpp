/*
 * Cuts the promotion server's rules text into positional fields, checks and converts each value,
 * and writes the timings among them to the settings store. Parsing works on views into the
 * caller's text; the results are copied out as strings and numbers. Storing is a separate step
 * that the caller takes after a successful parse, and it reads the settings back for timings the
 * text left out.
 */
#include "game/promo/PromotionRules.h"

#include "engine/base/Log.h"
#include "engine/net/HttpTransfer.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/StoredSettings.h"
#include "game/promo/StoreLink.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Neighbouring separators give empty parts, so later positions do not shift: "a||b" gives "a", "",
// "b", and an empty text gives one empty part. The parts point into `text` and must not outlive
// it.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// "k=1=2" gives "2"; a field without "=" is its own value.
std::string_view valueOf(std::string_view field) {
    const size_t eq = field.rfind('=');
    return eq == std::string_view::npos ? field : field.substr(eq + 1);
}

// An image address is used only when it is an http or https address.
std::string imageAddress(std::string_view value, const char* what) {
    std::string url = StoreLink::trimmed(value);
    if (url.empty() || engine::HttpTransfer::isWebAddress(url)) return url;
    engine::log("promotion rules: %s \"%s\" is not an http or https address; not downloaded", what, url.c_str());
    return {};
}

} // namespace

// " -12s" gives -12 and "+7" gives 7, while "- 5" and "s5" give nullopt, as a digit must follow
// the sign directly.
std::optional<int> PromotionRules::readInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication far inside long long. The cap is
        // one above INT_MAX so that "-2147483648" comes out exactly; without a sign the clamp
        // below lowers it to INT_MAX.
        if (value > 1LL + INT_MAX) value = 1LL + INT_MAX; // saturate; the sign comes after
    }
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::optional<PromotionRules> PromotionRules::parse(std::string_view text, std::string* why) {
    // The file usually ends with a line end; it belongs to no value.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    const std::vector<std::string_view> fields = split(text, '|');
    // The positions read below rely on this check; surplus fields are accepted and ignored.
    if (fields.size() < size_t(kFieldCount)) {
        if (why) *why = std::to_string(fields.size()) + " fields instead of " + std::to_string(kFieldCount);
        return std::nullopt;
    }
    PromotionRules r;
    auto value = [&](int position) { return valueOf(fields[size_t(position - 1)]); };
    r.switchA = StoreLink::trimmed(value(1)) == "on";
    r.switchB = StoreLink::trimmed(value(2)) == "on";
    r.useCase = readInteger(value(3));
    r.load = readInteger(value(4));
    r.show = readInteger(value(5));
    // "a,b" fills two cells and leaves the other two empty; ids after the fourth are dropped.
    const std::vector<std::string_view> ids = split(value(6), ',');
    for (size_t i = 0; i < r.appIds.size() && i < ids.size(); ++i)
        r.appIds[i] = StoreLink::trimmed(ids[i]);
    r.thumbUrl = imageAddress(value(7), "the new-apps thumbnail");
    r.adAppId = StoreLink::trimmed(value(8));
    r.adImageUrl = imageAddress(value(9), "the promotion image");
    return r;
}

void PromotionRules::storeTimings() const {
    engine::UserDefault& store = engine::UserDefault::instance();
    if (useCase) store.setIntegerForKey(StoredKey::useCase, *useCase);
    const int storedLoad = StoredSettings::readInt(StoredKey::load);
    // The stored value is clamped as well, so one out of range is corrected even when the text
    // gives no number.
    const int effectiveLoad = std::clamp(load.value_or(storedLoad), 0, kMaxSeconds);
    if (load || effectiveLoad != storedLoad) store.setIntegerForKey(StoredKey::load, effectiveLoad);
    // The interstitial is asked for "show" + 1 s after the overlay, which is no
    // later than the bar's end at 1 + "load" s.
    const int storedShow = StoredSettings::readInt(StoredKey::show);
    // Needs the final "load": with a stored "show" of 5 and a new "load" of 3, "show" is rewritten
    // as 3.
    const int effectiveShow = std::clamp(show.value_or(storedShow), 0, effectiveLoad);
    if (show || effectiveShow != storedShow) store.setIntegerForKey(StoredKey::show, effectiveShow);
}
