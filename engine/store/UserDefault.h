#pragma once
// The persistent settings store: typed keys (bool, int, float, string) kept as
// one JSON object in a file. Every write replaces the file through a temporary
// file and an atomic rename, so the file on disk always holds a complete set of
// values (the old or the new one). Main thread only.
#include <cstddef>
#include <memory>
#include <string>

struct json_t;

namespace engine {

class UserDefault {
public:
    static UserDefault& instance();
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;

    // Opens (or creates) the store file in `dir` ("UserDefault.json" unless named). Reopening loads it.
    // An empty `dir` means the writable folder. A file that is not a JSON object,
    // and anything in its place that is not a regular file of at most
    // kMaxFileBytes (a link, a pipe, a folder, a huge file), is renamed aside
    // ("<file>.corrupt-<n>", never read) and the store starts empty; a file that
    // exists but cannot be read is left alone and the store keeps values in memory.
    // Temporary files left by writes that a crash cut off are removed first.
    void open(const std::string& dir, const std::string& fileName = "UserDefault.json");
    void close(); // forgets the in-memory values (file stays)

    // A key never written, or written with another type, answers the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    // Each write is saved at once and traced as "set KEY VALUE" (writing the
    // value a key already holds leaves the file as it is). A value that
    // cannot be stored (text that is not UTF-8, a float that is not finite) is
    // refused with a log line and the stored value stays as it was.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const; // holds a value of one of the four types
    void deleteValueForKey(const std::string& key);
    void flush();                 // no-op: every write already reached the disk
    std::string filePath() const; // "" when no file is open

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    UserDefault();
    ~UserDefault();

    struct JsonRelease {
        void operator()(json_t* j) const;
    };
    using JsonPtr = std::unique_ptr<json_t, JsonRelease>;

    json_t* lookup(const std::string& key) const;
    // Puts `value` (owned) under `key` and saves; false (logged) when refused.
    bool store(const std::string& key, JsonPtr value);
    void save();
    void load();
    void setAside(const std::string& reason);
    void noteMemoryOnly() const;

    JsonPtr values_;
    std::string path_;
    bool writable_ = false; // the file may be replaced
    bool synced_ = false;   // the file holds exactly values_
    mutable bool warnedMemoryOnly_ = false;
};

} // namespace engine
