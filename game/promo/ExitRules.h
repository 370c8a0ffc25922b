#pragma once
// The exit-menu promotion rules: "<ids>A,B,C,D</ids><img>ADDRESS</img>", the
// four store ids of the exit image's tiles (top row A and B, bottom row C and
// D) and the exit image's address.
#include <array>
#include <optional>
#include <string>
#include <string_view>

struct ExitRules {
    std::array<std::string, 4> ids; // as given; checked when a page is opened
    std::string imageUrl;           // may be anything; checked before it is downloaded

    // Split at "," into at most nine pieces: id 0 is the first piece after its
    // last "<ids>", ids 1 and 2 the next pieces, id 3 the fourth piece before
    // its first "</ids>" (or the whole fourth piece: more than four ids); the
    // address lies between "<img>" and "</img>". Nullopt (with `why`) when
    // "<ids>" or an image tag is missing, or fewer than four ids are given.
    static std::optional<ExitRules> parse(std::string_view text, std::string* why = nullptr);
};
