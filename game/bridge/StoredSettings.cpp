/*
 * Describes the game's stored settings in one constant table and routes reads and writes through
 * UserDefault. Each row gives a key, its type, who resets it, the value written at a reset and the
 * value read when nothing is stored. The two start functions write the rows of their own group,
 * while the typed readers look up a key only to find its fallback. No value is cached here, so
 * each read asks the store.
 */
#include "game/bridge/StoredSettings.h"

#include "engine/store/UserDefault.h"

#include <array>
#include <string>

namespace {

using Type = StoredSettings::Type;
using ResetBy = StoredSettings::ResetBy;
using Setting = StoredSettings::Setting;

// These three build a Setting with one meaningful field and leave the others at false, 0 or "".
// Reading a key as another type therefore falls back to those neutral values.
constexpr Setting b(bool v) { return Setting{v, 0, ""}; }
constexpr Setting i(int v) { return Setting{false, v, ""}; }
constexpr Setting s(const char* v) { return Setting{false, 0, v}; }

// The first twelve rows are written by the first scene at every launch, in
// this order; the splash resets the promotion keys; the "isOn..." flags keep
// whatever an earlier run stored.
constexpr std::array<StoredSettings::Entry, 24> kTable{{
    {StoredKey::scaleY, Type::Bool, ResetBy::FirstScene, b(false), b(false)},
    {StoredKey::adData, Type::Int, ResetBy::FirstScene, i(0), i(0)},
    {StoredKey::totalCoins, Type::Int, ResetBy::FirstScene, i(20), i(20)},
    {StoredKey::currentLevel, Type::Int, ResetBy::FirstScene, i(0), i(0)},
    {StoredKey::soundState, Type::Bool, ResetBy::FirstScene, b(true), b(false)},
    {StoredKey::effectState, Type::Bool, ResetBy::FirstScene, b(true), b(false)},
    {StoredKey::touchState, Type::Bool, ResetBy::FirstScene, b(true), b(true)},
    {StoredKey::bannerAllowed, Type::Bool, ResetBy::FirstScene, b(false), b(false)},
    {StoredKey::hand, Type::Int, ResetBy::FirstScene, i(0), i(0)},
    {StoredKey::useCase, Type::Int, ResetBy::FirstScene, i(2), i(2)},
    {StoredKey::load, Type::Int, ResetBy::FirstScene, i(5), i(5)},
    {StoredKey::show, Type::Int, ResetBy::FirstScene, i(1), i(1)},
    {StoredKey::isOnLoading, Type::Bool, ResetBy::Nobody, b(false), b(false)},
    {StoredKey::isOnMain, Type::Bool, ResetBy::Nobody, b(false), b(false)},
    {StoredKey::isAdShowing, Type::Bool, ResetBy::Nobody, b(false), b(false)},
    {StoredKey::rulesMetaResponce, Type::String, ResetBy::Splash, s("NULL"), s("")},
    {StoredKey::rulesExitMetaResponce, Type::String, ResetBy::Splash, s("NULL"), s("")},
    {StoredKey::exitImagePath, Type::String, ResetBy::Splash, s("NULL"), s("")},
    {StoredKey::adImagePath, Type::String, ResetBy::Splash, s("NULL"), s("")},
    {StoredKey::newImagePath, Type::String, ResetBy::Splash, s("NULL"), s("")},
    {StoredKey::laodingImages, Type::Bool, ResetBy::Splash, b(true), b(false)},
    {StoredKey::downloadAdImageComplete, Type::Bool, ResetBy::Splash, b(false), b(false)},
    {StoredKey::downloadExitImageComplete, Type::Bool, ResetBy::Splash, b(false), b(false)},
    {StoredKey::downloadThumbImageComplete, Type::Bool, ResetBy::Splash, b(false), b(false)},
}};

// Stores the row's start value, not its read default. The two can differ: soundState is reset to
// true but reads as false while nothing is stored.
void write(const StoredSettings::Entry& e) {
    engine::UserDefault& store = engine::UserDefault::instance();
    switch (e.type) {
    case Type::Bool:
        store.setBoolForKey(e.key, e.start.boolValue);
        break;
    case Type::Int:
        store.setIntegerForKey(e.key, e.start.intValue);
        break;
    case Type::String:
        store.setStringForKey(e.key, e.start.stringValue);
        break;
    }
}

// Goes through the table from top to bottom, so the row order is also the order of the writes.
void writeAll(ResetBy who) {
    for (const StoredSettings::Entry& e : kTable)
        if (e.resetBy == who) write(e);
}

} // namespace

std::span<const StoredSettings::Entry> StoredSettings::table() { return kTable; }

// A linear search by key text. The result points into the constant table, so it stays valid for
// the whole run; null means the key has no row.
const StoredSettings::Entry* StoredSettings::find(std::string_view key) {
    for (const Entry& e : kTable)
        if (key == e.key) return &e;
    return nullptr;
}

// Overwrites whatever is stored for these rows: totalCoins is 20 again after each call. Calling it
// later in a run would discard progress.
void StoredSettings::writeStartValues() { writeAll(ResetBy::FirstScene); }

void StoredSettings::writeSplashStartValues() { writeAll(ResetBy::Splash); }

bool StoredSettings::readBool(std::string_view key) {
    const Entry* e = find(key);
    // A key without a row is still read from the store, with false as its fallback.
    const bool fallback = e ? e->readDefault.boolValue : false;
    return engine::UserDefault::instance().getBoolForKey(std::string(key), fallback);
}

int StoredSettings::readInt(std::string_view key) {
    const Entry* e = find(key);
    // With nothing stored, totalCoins reads as 20 and useCase as 2, the same as their start
    // values.
    const int fallback = e ? e->readDefault.intValue : 0;
    return engine::UserDefault::instance().getIntegerForKey(std::string(key), fallback);
}

std::string StoredSettings::readString(std::string_view key) {
    const Entry* e = find(key);
    // For the keys the splash resets, "NULL" is the text written by the reset, while "" means that
    // nothing was ever stored; a caller testing for "no value" has to expect both.
    const char* fallback = e ? e->readDefault.stringValue : "";
    return engine::UserDefault::instance().getStringForKey(std::string(key), fallback);
}

// The writers do not consult the table: neither the key nor its type is checked, so a misspelt key
// is stored under its own name and the table's row stays unchanged.
void StoredSettings::writeBool(std::string_view key, bool value) {
    engine::UserDefault::instance().setBoolForKey(std::string(key), value);
}

void StoredSettings::writeInt(std::string_view key, int value) {
    engine::UserDefault::instance().setIntegerForKey(std::string(key), value);
}

void StoredSettings::writeString(std::string_view key, std::string_view value) {
    // A string_view need not end in a NUL, so key and value are copied into strings before they go
    // to the store.
    engine::UserDefault::instance().setStringForKey(std::string(key), std::string(value));
}
