#pragma once
// The promotion feed: a process-wide service that fetches the two rules texts
// from the promotion server, keeps them in the settings store, downloads the
// three images they name into the writable folder and records in stored flags
// which images are ready. Web answers and download results arrive on the main
// thread; the service is used only there.
#include "engine/net/HttpClient.h"
#include "game/promo/ExitRules.h"
#include "game/promo/PromotionRules.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Downloader;
class Node;
struct DownloadUnit;
} // namespace engine

class Promotion {
public:
    static constexpr const char* kExitRulesPath = "/zentrova_extra/universal/back_exit.xml";
    static constexpr const char* kPromotionRulesPath = "/zentrova_extra/universal/start_universal_landscape.txt";
    static constexpr const char* kPrivacyPath = "/privacy/";
    static constexpr const char* kRequestTag = "Get Response";

    // The three downloaded images.
    enum class Image { Exit, Ad, Thumb };
    struct ImageRow {
        Image image;
        const char* fileName; // in the writable folder
        const char* batch;    // the name its completion is reported under
        const char* pathKey;  // stored path of the local file
        const char* readyKey; // stored flag: the picture is on disk and decodes
        const char* rulesKey; // the rules text set back to "NULL" when it fails (null: none)
        int width, height;    // the size its place shows
    };
    // A picture is used up to a quarter larger on a side than its place; a
    // larger one is refused from its header, before it is decoded.
    static int maxWidth(const ImageRow& r) { return r.width + r.width / 4; }
    static int maxHeight(const ImageRow& r) { return r.height + r.height / 4; }
    static const ImageRow& row(Image image);
    static const ImageRow* rowOfBatch(const std::string& batch);

    // Time-outs and size limits of the feed's requests. The defaults suit the
    // real server; tests shorten them.
    struct Limits {
        long connectTimeoutSeconds = 4;
        long textTimeoutSeconds = 15;
        size_t maxTextBytes = 64 * 1024;
        long imageTimeoutSeconds = 60;
        size_t maxImageBytes = 4u << 20;
    };
    static void setLimits(const Limits& limits);
    static const Limits& limits();

    // Where the privacy link leads: the promotion server's page when a server
    // is set, else the page shipped with the game, whose address the host
    // gives (a file:// address on the desktop, the site's page in a browser);
    // "" when there is neither.
    static void setShippedPrivacyPage(std::string address);
    static std::string privacyPage();

    static Promotion* instance();
    static bool exists();
    // Forgets the service (between runs in one process): its answers and
    // downloads in flight report to nobody.
    static void destroyInstance();

    // Starts the text requests that are still useful.
    void callForLinks();
    // The exit rules' and the promotion rules' answers.
    void onHttpRequestCompleted(const engine::HttpResponse& response);
    void onHttpRequestCompleted2(const engine::HttpResponse& response);

    // Each starts its image's download at most once per process.
    void downLoadImageExit();
    void downLoadImagePro();
    void downLoadImageThumb();
    void downloadImageFromUrl(const std::vector<std::string>& urls, const std::vector<std::string>& fileNames,
                              const std::string& batchName);

    void successCallback(const std::string& url, const std::string& path, const std::string& batchName);
    void errorCallback(const std::string& batchName, const std::string& error);
    void progressCallback(uint64_t received, uint64_t total);

    // A web GET of one of the two rules texts on the promotion server, tagged
    // and limited as the feed's own; the answer is dropped when `owner` has died.
    static void requestText(const char* path, engine::HttpClient::Callback callback, engine::Node* owner);

    // The stored texts parsed; nullopt when nothing usable is stored.
    static std::optional<PromotionRules> storedPromotionRules();
    static std::optional<ExitRules> storedExitRules();
    // The stored path of a ready image, when the picture is there and decodes.
    static std::optional<std::string> readyImage(Image image);

    int getCallbackCount() const { return callbackCount; }

    ~Promotion();
    Promotion(const Promotion&) = delete;
    Promotion& operator=(const Promotion&) = delete;

private:
    Promotion();
    void downLoadImage(Image image, const std::string& url, bool& requested);

    std::shared_ptr<engine::Downloader> downloader;
    int callbackCount = 0;
    bool exitRequested = false;
    bool adRequested = false;
    bool thumbRequested = false;
    std::optional<ExitRules> exitRules;
    std::optional<PromotionRules> rules;
    std::shared_ptr<int> alive_; // weakly held by the web answers in flight
};
