#pragma once
// The main-menu promotion rules: nine fields separated by "|", each a key, "="
// and a value; keys are ignored, fields are taken by position and the value
// is what follows the field's last "=".
//   1, 2  switches A and B ("on" or anything else)
//   3-5   the interstitial timings "useCase", "load", "show"
//   6     four store ids separated by ",", the cells of the new-apps tile
//   7     the new-apps thumbnail address (may be empty)
//   8     the store id of the promotion panel
//   9     the promotion panel's image address (may be empty)
#include <array>
#include <optional>
#include <string>
#include <string_view>

struct PromotionRules {
    static constexpr int kFieldCount = 9;
    static constexpr int kMaxSeconds = 10; // "load" and "show" stay within this

    bool switchA = false;
    bool switchB = false;
    // A timing whose field holds no number keeps the stored value (nullopt).
    std::optional<int> useCase, load, show;
    std::array<std::string, 4> appIds; // as given; checked when a page is opened
    std::string thumbUrl;              // "" unless an http or https address
    std::string adAppId;
    std::string adImageUrl; // "" unless an http or https address

    // Nullopt (with `why` filled in) for a text with fewer than nine fields.
    // A trailing line end of the text is not part of the last value.
    static std::optional<PromotionRules> parse(std::string_view text, std::string* why = nullptr);

    // Decimal with optional leading blanks and sign; reading stops at the first
    // other character. Nullopt when no digit comes first; saturates at the int range.
    static std::optional<int> readInteger(std::string_view text);

    // Writes the timings to the settings store, keeping "load" and "show"
    // within 0 to 10 s and "show" no later than the end of the loading bar
    // (show + 1 <= 1 + load). A timing without a number keeps its stored value.
    void storeTimings() const;
};
