/*
 * Reads the exit rules from one text in two independent passes: the ids from pieces cut at commas,
 * the image address from the whole text. The first thing missing ends the parse with a reason and
 * no result.
 */
#include "game/promo/ExitRules.h"

#include "game/promo/StoreLink.h"

#include <vector>

namespace {

constexpr std::string_view kIdsOpen = "<ids>";
constexpr std::string_view kIdsClose = "</ids>";
constexpr std::string_view kImgOpen = "<img>";
constexpr std::string_view kImgClose = "</img>";
constexpr size_t kMaxPieces = 9;

std::optional<ExitRules> fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

} // namespace

std::optional<ExitRules> ExitRules::parse(std::string_view text, std::string* why) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // Makes at most eight cuts; whatever remains, commas included, becomes the last piece.
    // "<ids>A,B,C,D</ids><img>x,y</img>" gives five pieces, the fourth being "D</ids><img>x".
    while (pieces.size() + 1 < kMaxPieces) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) break;
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    pieces.push_back(text.substr(start));

    if (pieces.size() < 4) return fail(why, "fewer than four ids");
    const size_t open = pieces[0].rfind(kIdsOpen);
    if (open == std::string_view::npos) return fail(why, "no <ids> before the first id");
    // With more than four ids the fourth piece holds only the fourth id
    // ("</ids>" comes later): a fourth piece without it is taken whole.
    const size_t close = pieces[3].find(kIdsClose);

    ExitRules r;
    r.ids[0] = StoreLink::trimmed(pieces[0].substr(open + kIdsOpen.size()));
    r.ids[1] = StoreLink::trimmed(pieces[1]);
    r.ids[2] = StoreLink::trimmed(pieces[2]);
    r.ids[3] = StoreLink::trimmed(pieces[3].substr(0, close));
    for (const std::string& id : r.ids)
        if (id.empty()) return fail(why, "an empty id");

    // Searched in the whole text, not in the pieces, so a comma inside the address does not cut it
    // short: the example above yields "x,y".
    const size_t imgOpen = text.find(kImgOpen);
    if (imgOpen == std::string_view::npos) return fail(why, "no <img>");
    const size_t urlFrom = imgOpen + kImgOpen.size();
    const size_t imgClose = text.find(kImgClose, urlFrom);
    if (imgClose == std::string_view::npos) return fail(why, "no </img>");
    r.imageUrl = StoreLink::trimmed(text.substr(urlFrom, imgClose - urlFrom));
    return r;
}
