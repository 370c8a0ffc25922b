#include "engine/store/UserDefault.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/content/FileUtils.h"

#include <jansson.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

namespace {

// The shortest text that reads back as the same float. A C++ library without
// the float form of to_chars (the browser's) gets there by asking printf for
// one digit more at a time.
std::string floatText(float value) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf, end);
#else
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
#endif
}

bool fitsInt(json_int_t v) { return v >= INT_MIN && v <= INT_MAX; }

// Null for a value that one of the getters can return, else words for the log. Integers must fit
// an int, so 3000000000 counts as a problem although JSON can hold it.
const char* typeProblem(json_t* v) {
    if (json_is_boolean(v) || json_is_real(v) || json_is_string(v)) return nullptr;
    if (json_is_integer(v)) return fitsInt(json_integer_value(v)) ? nullptr : "an integer out of range";
    if (json_is_null(v)) return "null";
    if (json_is_array(v)) return "an array";
    return "an object";
}

} // namespace

void UserDefault::JsonRelease::operator()(json_t* j) const { json_decref(j); }

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

UserDefault::UserDefault() : values_(json_object()) {}

UserDefault::~UserDefault() = default;

void UserDefault::open(const std::string& dir, const std::string& fileName) {
    close();
    const std::string folder = dir.empty() ? FileUtils::instance().getWritablePath() : dir;
    std::error_code ec;
    fs::create_directories(folder, ec);
    path_ = (fs::path(folder) / fileName).string();
    FileUtils::removeStaleTemporaries(path_);
    load();
}

void UserDefault::close() {
    values_.reset(json_object());
    path_.clear();
    writable_ = false;
    synced_ = false;
    warnedMemoryOnly_ = false;
}

void UserDefault::load() {
    std::string text;
    switch (FileUtils::readSmallFile(path_, kMaxFileBytes, text)) {
    case FileUtils::SmallFile::Read:
        break;
    case FileUtils::SmallFile::Missing:
        writable_ = true;
        save();
        return;
    case FileUtils::SmallFile::Unreadable:
        // Replacing a file we could not read would lose whatever it holds.
        logError("UserDefault: cannot read %s; values are kept in memory only", path_.c_str());
        writable_ = false;
        return;
    case FileUtils::SmallFile::NotAFile:
        // A link, a pipe, a folder or a device in the file's place: never read.
        setAside("not a regular file");
        return;
    case FileUtils::SmallFile::TooLarge:
        setAside("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        return;
    }
    json_error_t error;
    JsonPtr doc(json_loadb(text.data(), text.size(), JSON_ALLOW_NUL, &error));
    if (!doc) {
        setAside(std::string("not JSON (line ") + std::to_string(error.line) + ": " + error.text + ")");
        return;
    }
    if (!json_is_object(doc.get())) {
        setAside("not a JSON object");
        return;
    }
    // Members of other types stay in the file untouched; reads of them answer the default.
    const char* key;
    size_t keyLength;
    json_t* value;
    json_object_keylen_foreach(doc.get(), key, keyLength, value) {
        if (const char* problem = typeProblem(value))
            log("UserDefault: ignoring \"%.*s\" in %s: %s is not a setting", int(keyLength), key, path_.c_str(),
                problem);
    }
    values_ = std::move(doc);
    writable_ = true;
    synced_ = true;
}

void UserDefault::setAside(const std::string& reason) {
    std::string aside;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        // A link under that name counts as taken (renaming onto it would replace it).
        if (!fs::exists(fs::symlink_status(candidate, ec))) {
            aside = std::move(candidate);
            break;
        }
    }
    if (aside.empty() || std::rename(path_.c_str(), aside.c_str()) != 0) {
        logError("UserDefault: %s is %s and cannot be set aside; values are kept in memory only", path_.c_str(),
                 reason.c_str());
        writable_ = false;
        return;
    }
    logWarning("UserDefault: %s is %s; set aside as %s, starting empty", path_.c_str(), reason.c_str(), aside.c_str());
    writable_ = true;
    save();
}

void UserDefault::noteMemoryOnly() const {
    if (warnedMemoryOnly_) return;
    warnedMemoryOnly_ = true;
    if (path_.empty())
        log("UserDefault: no store file is open; values are kept in memory only");
    else
        logError("UserDefault: %s is not written; values are kept in memory only", path_.c_str());
}

void UserDefault::save() {
    synced_ = false;
    if (path_.empty() || !writable_) {
        noteMemoryOnly();
        return;
    }
    char* text = json_dumps(values_.get(), JSON_INDENT(2));
    if (!text) {
        log("UserDefault: cannot encode the settings for %s", path_.c_str());
        return;
    }
    std::string data(text);
    std::free(text);
    data += '\n';
    synced_ = FileUtils::writeFileAtomically(path_, data);
    if (!synced_) logError("UserDefault: cannot save %s", path_.c_str());
}

json_t* UserDefault::lookup(const std::string& key) const {
    return json_object_getn(values_.get(), key.data(), key.size());
}

bool UserDefault::store(const std::string& key, JsonPtr value) {
    // Jansson does not decode object keys with a NUL, even with JSON_ALLOW_NUL, so one such key
    // would make the whole file unreadable at the next open.
    if (key.find('\0') != std::string::npos) {
        log("UserDefault: a key with a NUL character is refused");
        return false;
    }
    // The same value again: the file already holds it (many writes repeat a flag).
    if (synced_ && json_equal(lookup(key), value.get())) return true;
    // The call takes over the reference even when it fails, hence release rather than get.
    if (json_object_setn_new(values_.get(), key.data(), key.size(), value.release()) != 0) {
        log("UserDefault: key \"%s\" is not UTF-8 text; not stored", key.c_str());
        return false;
    }
    save();
    return true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    json_t* v = lookup(key);
    // lookup gives null for a missing key, and the json_is_ macros answer false for null, so the
    // default covers both a missing key and another type.
    return json_is_boolean(v) ? json_is_true(v) : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    json_t* v = lookup(key);
    if (!json_is_integer(v) || !fitsInt(json_integer_value(v))) return defaultValue;
    return int(json_integer_value(v));
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    json_t* v = lookup(key);
    // Integers are not converted: a file with 2 gives the default, one with 2.0 gives 2.
    return json_is_real(v) ? float(json_real_value(v)) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    json_t* v = lookup(key);
    if (!json_is_string(v)) return defaultValue;
    return std::string(json_string_value(v), json_string_length(v));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    if (store(key, JsonPtr(json_boolean(value)))) Trace::event("set", key + (value ? " true" : " false"));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    if (store(key, JsonPtr(json_integer(value)))) Trace::event("set", key + " " + std::to_string(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        log("UserDefault: \"%s\" cannot hold %s; not stored", key.c_str(), floatText(value).c_str());
        return;
    }
    if (store(key, JsonPtr(json_real(double(value))))) Trace::event("set", key + " " + floatText(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    JsonPtr text(json_stringn(value.data(), value.size()));
    if (!text) {
        log("UserDefault: the value for \"%s\" is not UTF-8 text; not stored", key.c_str());
        return;
    }
    if (store(key, std::move(text))) Trace::event("set", key + " " + Trace::quote(value));
}

bool UserDefault::hasKey(const std::string& key) const {
    json_t* v = lookup(key);
    return v && !typeProblem(v);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Deleting fails for a key that is not there, so the file is written only after a real
    // removal.
    if (json_object_deln(values_.get(), key.data(), key.size()) == 0) save();
}

void UserDefault::flush() {}

std::string UserDefault::filePath() const { return path_; }

} // namespace engine
