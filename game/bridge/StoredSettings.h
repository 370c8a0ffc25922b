#pragma once
// The vocabulary of the settings store: every key the game reads or writes,
// its type, the value written at every launch (or by the splash), and the
// default its readers name.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace StoredKey {
inline constexpr char scaleY[] = "scaleY"; // a banner is shown and its height known
inline constexpr char adData[] = "adData"; // banner height in device pixels
inline constexpr char totalCoins[] = "totalCoins";
inline constexpr char currentLevel[] = "currentLevel"; // level counter shown with the coins
inline constexpr char soundState[] = "soundState";     // background music on
inline constexpr char effectState[] = "effectState";   // sound effects on
inline constexpr char touchState[] = "touchState";     // scene touch gate
inline constexpr char bannerAllowed[] = "bannerAllowed";
inline constexpr char hand[] = "hand";       // selection hint already shown this launch
inline constexpr char useCase[] = "useCase"; // interstitial mode of the loading overlay
inline constexpr char load[] = "load";       // seconds the overlay's bar takes to fill
inline constexpr char show[] = "show";       // interstitial asked "show" + 1 s after the overlay
inline constexpr char isOnLoading[] = "isOnLoading";
inline constexpr char isOnMain[] = "isOnMain";
inline constexpr char isAdShowing[] = "isAdShowing";
inline constexpr char rulesMetaResponce[] = "rulesMetaResponce";
inline constexpr char rulesExitMetaResponce[] = "rulesExitMetaResponce";
inline constexpr char exitImagePath[] = "exitImagePath";
inline constexpr char adImagePath[] = "adImagePath";
inline constexpr char newImagePath[] = "newImagePath";
inline constexpr char laodingImages[] = "laodingImages";
inline constexpr char downloadAdImageComplete[] = "downloadAdImageComplete";
inline constexpr char downloadExitImageComplete[] = "downloadExitImageComplete";
inline constexpr char downloadThumbImageComplete[] = "downloadThumbImageComplete";
} // namespace StoredKey

class StoredSettings {
public:
    enum class Type { Bool, Int, String };
    // Who writes the start value: the first scene at every launch, the splash
    // scene, or nobody (the key keeps what an earlier run stored).
    enum class ResetBy { FirstScene, Splash, Nobody };

    // A typed value without allocation, so that the table is a constant.
    struct Setting {
        bool boolValue = false;
        int intValue = 0;
        const char* stringValue = "";
    };

    struct Entry {
        const char* key;
        Type type;
        ResetBy resetBy;
        Setting start;       // meaningful unless resetBy is Nobody
        Setting readDefault; // what readers name as the default
    };

    // Every key. The first-scene keys come first, in the order they are written.
    static std::span<const Entry> table();
    static const Entry* find(std::string_view key);

    // Writes the twelve first-scene start values in order, unconditionally.
    static void writeStartValues();
    // Writes the start values of the promotion keys the splash resets.
    static void writeSplashStartValues();

    // Reads with the table's default (a key not in the table reads as false/0/"").
    static bool readBool(std::string_view key);
    static int readInt(std::string_view key);
    static std::string readString(std::string_view key);
    // Writes one value.
    static void writeBool(std::string_view key, bool value);
    static void writeInt(std::string_view key, int value);
    static void writeString(std::string_view key, std::string_view value);
};
