/*
 * Fetches the promotion's rules texts and pictures and leaves the results in the store, where
 * other code picks them up. callForLinks requests the texts; a usable text is stored and starts
 * its picture downloads; successCallback or errorCallback then sets the picture's ready flag. The
 * storedRules readers and readyImage work from the store and the disk alone, so they need no
 * download to have run in this object. The image table ties together a picture's file name, batch
 * name, store keys and size.
 */
#include "game/promo/Promotion.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PngDecoder.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpTransfer.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/StoredSettings.h"

#include <array>
#include <cstdio>
#include <string>

using namespace engine;

namespace {

const char* const kNull = "NULL";

// row() indexes this table with the enum's number, so the rows must stay in the order of
// Promotion::Image. The batch name leads a finished download back to its row. The thumb has no
// rules key: its failure must not void the rules it shares with the ad image.
constexpr std::array<Promotion::ImageRow, 3> kImages{{
    {Promotion::Image::Exit, "exitImage.png", "exitLoader", StoredKey::exitImagePath,
     StoredKey::downloadExitImageComplete, StoredKey::rulesExitMetaResponce, 400, 400},
    // The promotion panel of the main menu's layer.
    {Promotion::Image::Ad, "adImage.png", "promotionLoader", StoredKey::adImagePath, StoredKey::downloadAdImageComplete,
     StoredKey::rulesMetaResponce, 480, 320},
    // Four cells of 150 x 150.
    {Promotion::Image::Thumb, "newImage.png", "thumbLoader", StoredKey::newImagePath,
     StoredKey::downloadThumbImageComplete, nullptr, 300, 300},
}};

std::unique_ptr<Promotion>& slot() {
    static std::unique_ptr<Promotion> s_instance;
    return s_instance;
}

Promotion::Limits& currentLimits() {
    static Promotion::Limits limits;
    return limits;
}

std::string& shippedPrivacyPage() {
    static std::string address;
    return address;
}

// Why a file is no picture for its place ("" when it is one): no PNG, a
// header beyond the place's limit (never decoded), or pixels that do not decode.
std::string unusablePng(const Promotion::ImageRow& r, const std::string& path, bool decode) {
    PngDecoder::Header header;
    if (!PngDecoder::readHeader(path, header)) return "is not a PNG picture";
    if (header.width > Promotion::maxWidth(r) || header.height > Promotion::maxHeight(r))
        return "is " + std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels, more than " +
               std::to_string(Promotion::maxWidth(r)) + " x " + std::to_string(Promotion::maxHeight(r));
    // Loaded here only to prove that the pixels decode. readyImage passes false for decode because
    // it loads the picture itself right afterwards, through the texture cache.
    if (decode &&
        !RefPtr<Texture2D>(Texture2D::createWithImageFile(path, Promotion::maxWidth(r), Promotion::maxHeight(r))))
        return "is not a PNG picture";
    return "";
}

// errorCallback writes "NULL" over rules whose picture failed, so that word counts as no text,
// just like an empty one.
bool isNullText(const std::string& text) { return text.empty() || text == kNull; }

// Stores a rules text and reads it back; false when the store did not keep it
// (a text the store refuses leaves the stored one as it was).
bool storeText(const char* key, const std::string& text) {
    UserDefault::instance().setStringForKey(key, text);
    return StoredSettings::readString(key) == text;
}

} // namespace

const Promotion::ImageRow& Promotion::row(Image image) { return kImages[size_t(image)]; }

const Promotion::ImageRow* Promotion::rowOfBatch(const std::string& batch) {
    for (const ImageRow& r : kImages)
        if (batch == r.batch) return &r;
    return nullptr;
}

void Promotion::setLimits(const Limits& limits) { currentLimits() = limits; }
const Promotion::Limits& Promotion::limits() { return currentLimits(); }

void Promotion::setShippedPrivacyPage(std::string address) { shippedPrivacyPage() = std::move(address); }

std::string Promotion::privacyPage() {
    // An address under the configured server wins; the shipped one serves only when the client
    // returns an empty address.
    const std::string server = HttpClient::instance().serverUrl(kPrivacyPath);
    return server.empty() ? shippedPrivacyPage() : server;
}

// Creates the object on first use, and again after destroyInstance; exists() asks without creating
// it.
Promotion* Promotion::instance() {
    if (!slot()) slot().reset(new Promotion());
    return slot().get();
}

bool Promotion::exists() { return slot() != nullptr; }

void Promotion::destroyInstance() { slot().reset(); }

// alive_ holds no data of interest. Text requests keep a weak pointer to it, which expires with
// this object and tells a late answer that there is nobody left to call.
Promotion::Promotion() : downloader(std::make_shared<Downloader>()), alive_(std::make_shared<int>(0)) {
    downloader->onSuccess = [this](const std::string& url, const std::string& path, const std::string& batch) {
        successCallback(url, path, batch);
    };
    downloader->onError = [this](const std::string& batch, const DownloadUnit&, const std::string& error) {
        errorCallback(batch, error);
    };
    downloader->onProgress = [this](const DownloadUnit&, uint64_t received, uint64_t total) {
        progressCallback(received, total);
    };
}

Promotion::~Promotion() = default;

void Promotion::requestText(const char* path, HttpClient::Callback callback, Node* owner) {
    const Limits& l = limits();
    HttpRequest request;
    request.tag = kRequestTag;
    request.connectTimeoutSeconds = l.connectTimeoutSeconds;
    request.timeoutSeconds = l.textTimeoutSeconds;
    request.maxBodyBytes = l.maxTextBytes;
    HttpClient::instance().sendToServer(path, std::move(request), std::move(callback), owner);
}

// Asks only for what is still needed. The promotion rules are skipped only if the ad image is
// complete and "laodingImages" is true. Rules that could not be used, the exit rules included, set
// that flag to false, so the promotion rules are then requested even with the ad image complete.
void Promotion::callForLinks() {
    std::weak_ptr<int> alive = alive_;
    if (!StoredSettings::readBool(StoredKey::downloadExitImageComplete)) {
        requestText(
            kExitRulesPath,
            [this, alive](const HttpResponse& r) {
                if (!alive.expired()) onHttpRequestCompleted(r);
            },
            nullptr);
    }
    if (!(StoredSettings::readBool(StoredKey::downloadAdImageComplete) &&
          StoredSettings::readBool(StoredKey::laodingImages))) {
        requestText(
            kPromotionRulesPath,
            [this, alive](const HttpResponse& r) {
                if (!alive.expired()) onHttpRequestCompleted2(r);
            },
            nullptr);
    }
}

namespace {

// The rules of a good answer, parsed and kept in the store under `key`; none
// (and "laodingImages" false) for a failed answer, rules that cannot be used
// or a text the store refuses. The stored text then stays as it was.
template <class Rules>
std::optional<Rules> acceptRules(const HttpResponse& response, const char* key, const char* what) {
    std::optional<Rules> parsed;
    if (response.succeeded && response.status == 200) {
        std::string why;
        parsed = Rules::parse(response.body, &why);
        // Stored only after parsing, so an unusable text does not replace an earlier good one. A
        // refusal by the store fills why, and the block below then drops the parsed rules too,
        // keeping memory and store in step.
        if (parsed && !storeText(key, response.body)) why = "the store refused the text";
        if (!why.empty() || !parsed) {
            log("Promotion: %s not used: %s", what, why.c_str());
            parsed.reset();
        }
    }
    if (!parsed) UserDefault::instance().setBoolForKey(StoredKey::laodingImages, false);
    return parsed;
}

} // namespace

void Promotion::onHttpRequestCompleted(const HttpResponse& response) {
    // A failed answer clears exitRules, whereas onHttpRequestCompleted2 returns early and keeps
    // the rules it had.
    exitRules = acceptRules<ExitRules>(response, StoredKey::rulesExitMetaResponce, "exit rules");
    if (exitRules) downLoadImageExit();
}

void Promotion::onHttpRequestCompleted2(const HttpResponse& response) {
    std::optional<PromotionRules> parsed =
        acceptRules<PromotionRules>(response, StoredKey::rulesMetaResponce, "promotion rules");
    if (!parsed) return;
    // The rules have to be in the member before the download calls, which read their addresses
    // from it. An empty address means there is no such picture to fetch.
    rules = std::move(parsed);
    rules->storeTimings();
    if (!rules->thumbUrl.empty()) downLoadImageThumb();
    if (!rules->adImageUrl.empty()) downLoadImagePro();
}

void Promotion::downLoadImageExit() {
    downLoadImage(Image::Exit, exitRules ? exitRules->imageUrl : std::string(), exitRequested);
}

void Promotion::downLoadImagePro() { downLoadImage(Image::Ad, rules ? rules->adImageUrl : std::string(), adRequested); }

void Promotion::downLoadImageThumb() {
    downLoadImage(Image::Thumb, rules ? rules->thumbUrl : std::string(), thumbRequested);
}

// requested is the image's own flag and allows one download per object. It is set only after the
// address has passed the check, so a bad address does not use up the attempt; errorCallback leaves
// it set, so a failed download is not repeated by a later call.
void Promotion::downLoadImage(Image image, const std::string& url, bool& requested) {
    if (requested) return;
    const ImageRow& r = row(image);
    if (!HttpTransfer::isWebAddress(url)) {
        log("Promotion: %s has no http or https address (\"%s\"); not downloaded", r.fileName, url.c_str());
        return;
    }
    requested = true;
    UserDefault& store = UserDefault::instance();
    // Cleared before the transfer starts, so readyImage does not offer an old file while a new one
    // is on its way. The path stored next is the same folder and file name that
    // downloadImageFromUrl builds.
    store.setBoolForKey(r.readyKey, false);
    store.setStringForKey(r.pathKey, FileUtils::instance().getWritablePath() + r.fileName);
    downloadImageFromUrl({url}, {r.fileName}, r.batch);
}

// Addresses and file names are paired by index, and surplus entries of the longer list are
// ignored: three addresses with two names give two downloads. The limits are set on the downloader
// before the batch starts.
void Promotion::downloadImageFromUrl(const std::vector<std::string>& urls, const std::vector<std::string>& fileNames,
                                     const std::string& batchName) {
    if (!downloader) return;
    UserDefault::instance().setBoolForKey(StoredKey::laodingImages, true);
    const std::string folder = FileUtils::instance().getWritablePath();
    std::vector<DownloadUnit> units;
    for (size_t i = 0; i < urls.size() && i < fileNames.size(); ++i)
        units.push_back(DownloadUnit{urls[i], folder + fileNames[i], urls[i]});
    const Limits& l = limits();
    downloader->setConnectTimeout(l.connectTimeoutSeconds);
    downloader->setTimeout(l.imageTimeoutSeconds);
    downloader->setMaxFileBytes(l.maxImageBytes);
    downloader->startBatch(units, batchName);
}

void Promotion::successCallback(const std::string& url, const std::string& path, const std::string& batchName) {
    const ImageRow* r = rowOfBatch(batchName);
    // An unknown batch has no size to test against, so it gets an empty reason and passes on to
    // the log below.
    if (const std::string why = r ? unusablePng(*r, path, true) : std::string(); !why.empty()) {
        // A whole file that is no picture is as good as none.
        std::remove(path.c_str());
        log("Promotion: %s from %s %s", r->fileName, url.c_str(), why.c_str());
        // errorCallback raises callbackCount itself; returning here keeps a bad picture from being
        // counted twice.
        errorCallback(batchName, "not a PNG picture");
        return;
    }
    ++callbackCount;
    if (!r) {
        log("Promotion: a download of an unknown batch %s", batchName.c_str());
        return;
    }
    UserDefault::instance().setBoolForKey(r->readyKey, true);
}

void Promotion::errorCallback(const std::string& batchName, const std::string& error) {
    ++callbackCount;
    const ImageRow* r = rowOfBatch(batchName);
    if (!r) {
        log("Promotion: a download of an unknown batch %s failed: %s", batchName.c_str(), error.c_str());
        return;
    }
    UserDefault& store = UserDefault::instance();
    // Takes the rules out of use together with their picture. If the ad image fails,
    // storedPromotionRules returns nothing, even when the thumb has arrived.
    if (r->rulesKey) store.setStringForKey(r->rulesKey, kNull);
    store.setBoolForKey(r->readyKey, false);
}

// Progress changes nothing; a picture counts as ready only through its flag.
void Promotion::progressCallback(uint64_t, uint64_t) {}

namespace {

// Parses the stored text anew on each call, so the answer follows the store and not the rules held
// in memory.
template <class Rules> std::optional<Rules> storedRules(const char* key, const char* what) {
    const std::string text = StoredSettings::readString(key);
    if (isNullText(text)) return std::nullopt;
    std::string why;
    std::optional<Rules> parsed = Rules::parse(text, &why);
    if (!parsed) log("Promotion: stored %s not used: %s", what, why.c_str());
    return parsed;
}

} // namespace

std::optional<PromotionRules> Promotion::storedPromotionRules() {
    return storedRules<PromotionRules>(StoredKey::rulesMetaResponce, "promotion rules");
}

std::optional<ExitRules> Promotion::storedExitRules() {
    return storedRules<ExitRules>(StoredKey::rulesExitMetaResponce, "exit rules");
}

// Checks from cheap to costly: the ready flag, the path and file, the PNG header, and only then
// the full load. The flag alone is not enough, as the file may have been removed or changed since
// it was set.
std::optional<std::string> Promotion::readyImage(Image image) {
    const ImageRow& r = row(image);
    if (!StoredSettings::readBool(r.readyKey)) return std::nullopt;
    const std::string path = StoredSettings::readString(r.pathKey);
    if (isNullText(path) || FileUtils::instance().findFile(path).empty()) return std::nullopt;
    // A picture larger than its place (changed on disk since it came) or that
    // does not decode leaves the plain panel.
    if (const std::string why = unusablePng(r, FileUtils::instance().findFile(path), false); !why.empty()) {
        log("Promotion: %s %s", path.c_str(), why.c_str());
        return std::nullopt;
    }
    // Leaves the picture in the texture cache under this path, so a caller given the path can show
    // it without decoding it again while it stays cached.
    if (!Director::getInstance()->getTextureCache()->addImage(path)) return std::nullopt;
    return path;
}
