#pragma once
// Pictures from the web and from files, the picture cache, and opening web addresses.
//
// Only http and https addresses are downloaded or opened. A download has a time-out and a
// size cap; one that fails, times out, is too large or is not a PNG picture is reported to
// the caller as a failure, and leaves no file in the cache. Work runs on a worker thread;
// results reach the caller on the main thread, at the start of a later frame than the one
// that asked. Cache files are named by a hash of the address, never by its path.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/worker/worker_queue.h"

namespace cf {

struct WebUrl {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
    std::string target;  // path and query, "/" at least
    std::string origin() const { return scheme + "://" + host + ":" + std::to_string(port); }
};

// An http or https address with a host, no credentials and no control characters.
std::optional<WebUrl> ParseWebUrl(std::string_view address, std::string* error = nullptr);

struct PictureResult {
    bool ok = false;
    std::string error;
    int status = 0;  // the HTTP status, 0 for none
    std::shared_ptr<Texture2D> texture;
    std::filesystem::path cacheFile;  // written by a cached download
};

class PictureRequest {
public:
    const std::string& address() const { return address_; }
    // Set on the main thread when the result is handed over.
    bool done() const { return done_; }
    const PictureResult& result() const { return result_; }

private:
    friend class WebService;
    std::string address_;
    bool done_ = false;
    PictureResult result_;
};

using PictureCallback = std::function<void(const PictureResult&)>;

class Browser {
public:
    virtual ~Browser() = default;
    virtual void Open(const std::string& url) = 0;
};

class RecordingBrowser : public Browser {
public:
    void Open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

struct WebLimits {
    std::chrono::milliseconds timeout{10000};  // connecting, and the whole transfer
    std::size_t maxBytes = 8u << 20;
    int maxRedirects = 3;
};

class WebService : public WorldService {
public:
    explicit WebService(World& world);
    ~WebService() override;

    void SetLimits(const WebLimits& l) { limits_ = l; }
    const WebLimits& limits() const { return limits_; }

    std::shared_ptr<PictureRequest> DownloadPicture(std::string url, PictureCallback done = {});
    // As DownloadPicture, and on success stores the picture, encoded as PNG, as
    // cacheFolder / CacheFileName(url), replacing an earlier one.
    std::shared_ptr<PictureRequest> DownloadToCache(std::string url, std::filesystem::path cacheFolder, PictureCallback done = {});
    // A local PNG by "file:///" address (or a plain absolute path).
    std::shared_ptr<PictureRequest> LoadPicture(std::string address, PictureCallback done = {});

    // Opens an http or https address in the system's browser (headless: logged); false,
    // and nothing opened, for any other address.
    bool OpenUrl(std::string_view url);
    void SetBrowser(std::unique_ptr<Browser> b) { browser_ = std::move(b); }

    // The cache file name of an address: the signed decimal of its 32-bit stable hash.
    static std::string CacheFileName(std::string_view url);

    std::size_t pending() const;

    void OnFrameBegin() override;
    FrameSection profileSection() const override { return FrameSection::Network; }

private:
    struct Job {
        std::shared_ptr<PictureRequest> request;
        PictureCallback done;
        std::uint64_t frame = 0;
        enum class Kind { Download, File } kind = Kind::Download;
        std::optional<WebUrl> url;
        std::filesystem::path cacheFolder;
        std::filesystem::path file;
        WebLimits limits;
        PictureResult result;
    };
    std::shared_ptr<PictureRequest> Submit(Job job);
    void Run(Job& job);

    World& world_;
    WebLimits limits_;
    std::unique_ptr<Browser> browser_;
    WorkerQueue<Job> jobs_{[this](Job& job) { Run(job); }};
};

}  // namespace cf
