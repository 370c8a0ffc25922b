#pragma once
// Store pages of apps named by the promotion server. An id that does not look
// like a store package id opens nothing, so that no text from the server can
// change what kind of address is opened.
#include <string>
#include <string_view>

class StoreLink {
public:
    // Letters, digits, dots and underscores, at least one, at most 255.
    static bool isPackageId(std::string_view id);
    // "market://details?id=" followed by the id; "" for an id that is not a package id.
    static std::string detailsPage(std::string_view id);
    // Opens the store page of `id` through the application; a bad id is logged
    // and opens nothing. `what` names the button in the log line.
    static bool openDetails(std::string_view id, const char* what);
    // The text without the blanks and line ends around it.
    static std::string trimmed(std::string_view text);
};
