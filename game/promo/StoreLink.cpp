/*
 * Builds market addresses from app ids and opens them; openDetails gets its page from detailsPage,
 * which tests the id with isPackageId, so an empty page means a refused id.
 */
#include "game/promo/StoreLink.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"

namespace {
const char* const kDetailsPrefix = "market://details?id=";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
} // namespace

bool StoreLink::isPackageId(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    for (const char c : id) {
        // Characters such as "&", "/" and ":" fail here, so an id cannot add a parameter to the
        // address.
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string StoreLink::detailsPage(std::string_view id) {
    return isPackageId(id) ? kDetailsPrefix + std::string(id) : std::string();
}

bool StoreLink::openDetails(std::string_view id, const char* what) {
    const std::string page = detailsPage(id);
    if (page.empty()) {
        // The length is passed along because a string_view need not end in a null character.
        engine::log("%s: \"%.*s\" is not a store package id; nothing opened", what, int(id.size()), id.data());
        return false;
    }
    engine::Application* app = engine::Application::getInstance();
    // False also when there is no application object.
    return app ? app->openURL(page) : false;
}

std::string StoreLink::trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}
