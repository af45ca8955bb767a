#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "engine/presentation/presentation.h"
#include "engine/web/files.h"
#include "engine/text/string_hash.h"
#include "engine/web/web.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace cf::test {
namespace {

std::string Png(int w, int h, const Color& c) {
    Texture2D t(w, h);
    t.Fill(c);
    t.SetPixel(0, 0, {0, 0, 1, 1});
    const auto bytes = t.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// A loopback server with scripted answers.
class PictureServer {
public:
    PictureServer() {
        server_.Get("/red.png", [](const auto&, auto& res) { res.set_content(Png(4, 2, {1, 0, 0, 1}), "image/png"); });
        server_.Get("/green.png", [](const auto&, auto& res) { res.set_content(Png(3, 3, {0, 1, 0, 1}), "image/png"); });
        server_.Get("/big.png", [](const auto&, auto& res) { res.set_content(Png(4, 2, {1, 0, 0, 1}) + std::string(20000, 'x'), "image/png"); });
        server_.Get("/endless.png", [](const auto&, auto& res) {
            res.set_chunked_content_provider("image/png", [](std::size_t, httplib::DataSink& sink) {
                const std::string chunk(1024, 'x');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/slow.png", [this](const auto&, auto& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
            res.set_content(Png(1, 1, {1, 1, 1, 1}), "image/png");
        });
        server_.Get("/page", [](const auto&, auto& res) { res.set_content("<html>not a picture</html>", "text/html"); });
        server_.Get("/broken.png", [](const auto&, auto& res) {
            res.set_content(std::string("\x89PNG\r\n\x1a\n", 8) + "garbage", "image/png");
        });
        server_.Get("/moved.png", [](const auto&, auto& res) { res.set_redirect("/red.png"); });
        server_.Get("/away.png", [](const auto&, auto& res) { res.set_redirect("ftp://127.0.0.1/red.png"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~PictureServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

class Web : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPresentationTypes(w.world());
        WebLimits l;
        l.timeout = std::chrono::milliseconds(300);
        l.maxBytes = 8192;
        web().SetLimits(l);
    }
    WebService& web() { return w->Service<WebService>(); }
    // Frames until the request is answered, for at most about five seconds of real time.
    bool Await(const std::shared_ptr<PictureRequest>& r) {
        for (int i = 0; i < 2500 && !r->done(); ++i) {
            w.RunFrames(1);
            if (!r->done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r->done();
    }
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(cache.path(), ec)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    PictureServer server;
    TempDir cache;
    TestWorld w;
};

TEST_F(Web, FailedDownloadsAreReportedAndLeaveNothingInTheCache) {
    const struct {
        std::string url;
        const char* error;
    } cases[] = {
        {server.Url("/missing.png"), "HTTP status 404"},
        {server.Url("/page"), "not a PNG picture"},
        {server.Url("/broken.png"), "does not decode"},
        {server.Url("/big.png"), "larger than 8192 bytes"},
        {server.Url("/endless.png"), "larger than 8192 bytes"},
        {server.Url("/slow.png"), "timed out"},
        {server.Url("/away.png"), "only http and https"},
        {"ftp://127.0.0.1/red.png", "only http and https"},
        {"file:///etc/hostname", "only http and https"},
        {"http://user:secret@127.0.0.1/red.png", "credentials"},
        {"http://127.0.0.1:1/red.png", "download failed"},
    };
    for (const auto& c : cases) {
        int callbacks = 0;
        auto r = web().DownloadToCache(c.url, cache.path(), [&](const PictureResult& res) {
            ++callbacks;
            EXPECT_FALSE(res.ok);
        });
        EXPECT_FALSE(r->done()) << "answered in the asking frame: " << c.url;
        ASSERT_TRUE(Await(r)) << c.url;
        EXPECT_FALSE(r->result().ok) << c.url;
        EXPECT_NE(r->result().error.find(c.error), std::string::npos) << c.url << ": " << r->result().error;
        EXPECT_EQ(callbacks, 1) << c.url;
        EXPECT_EQ(CacheFiles(), std::vector<std::string>{}) << c.url;
    }
}

class Asker : public Component {
public:
    std::shared_ptr<PictureRequest> request;
    std::string url, folder;
    bool answeredInItsFrame = true;
    void OnFrame() {
        if (request) return;
        request = world().Service<WebService>().DownloadToCache(url, folder);
    }
    void OnAfterFrame() {
        if (!request || !answeredInItsFrame) return;
        // Give the worker ample time: the answer must still wait for the next frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        answeredInItsFrame = request->done();
    }
};

TEST_F(Web, CachedPictureIsNamedByTheAddressHashAndLoadsBackFromTheFile) {
    w.Register<Asker>();
    w.Load(R"({"objects": [{"name": "Promo", "components": [{"type": "Asker"}]}]})");
    auto& asker = w.Get<Asker>("Promo");
    asker.url = server.Url("/moved.png");  // redirected to the red picture
    asker.folder = cache.path().string();
    w.RunFrames(1);
    ASSERT_TRUE(asker.request);
    EXPECT_FALSE(asker.answeredInItsFrame);
    ASSERT_TRUE(Await(asker.request));
    const PictureResult& got = asker.request->result();
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.texture->width(), 4);
    EXPECT_EQ(got.texture->height(), 2);
    const std::string name = WebService::CacheFileName(asker.url);
    EXPECT_EQ(name, StableHashText(asker.url));
    EXPECT_EQ(got.cacheFile, cache.path() / name);
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{name});

    auto local = web().LoadPicture("file:///" + got.cacheFile.string());  // as the widget builds it
    ASSERT_TRUE(Await(local));
    ASSERT_TRUE(local->result().ok) << local->result().error;
    EXPECT_EQ(local->result().texture->pixels(), got.texture->pixels());
    EXPECT_EQ(local->result().texture->GetPixel(0, 0).b, 1) << "row 0 stays the bottom row through the file";

    auto green = web().DownloadToCache(server.Url("/green.png"), cache.path());
    ASSERT_TRUE(Await(green));
    EXPECT_EQ(CacheFiles().size(), 2u);
    auto missing = web().LoadPicture("file://" + (cache.path() / "nothing").string());
    ASSERT_TRUE(Await(missing));
    EXPECT_FALSE(missing->result().ok);
}

TEST_F(Web, OnlyWebAddressesAreOpened) {
    auto browser = std::make_unique<RecordingBrowser>();
    auto* opened = browser.get();
    web().SetBrowser(std::move(browser));
    EXPECT_TRUE(web().OpenUrl("https://example.invalid/app?id=3"));
    EXPECT_TRUE(web().OpenUrl("HTTP://example.invalid"));
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "https://", "https://a b/", "https://h:99999/"})
        EXPECT_FALSE(web().OpenUrl(bad)) << bad;
    EXPECT_EQ(opened->opened, (std::vector<std::string>{"https://example.invalid/app?id=3", "HTTP://example.invalid"}));
    const auto u = ParseWebUrl("https://Example.invalid:8443/a/b?c=d#frag");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->scheme, "https");
    EXPECT_EQ(u->port, 8443);
    EXPECT_EQ(u->target, "/a/b?c=d");
}

TEST(Files, WritesReplaceWholeFilesAndReadsRespectTheirCap) {
    TempDir dir;
    const auto f = dir / "ImageCache" / "x";
    EXPECT_FALSE(files::DirectoryExists(dir / "ImageCache"));
    ASSERT_TRUE(files::CreateDirectories(dir / "ImageCache"));
    const std::vector<std::uint8_t> a(100, 1), b(10, 2);
    ASSERT_TRUE(files::WriteAllBytes(f, a));
    ASSERT_TRUE(files::WriteAllBytes(f, b));
    EXPECT_EQ(files::ReadAllBytes(f, 1000), b);
    EXPECT_FALSE(files::ReadAllBytes(f, 5));
    std::string error;
    EXPECT_FALSE(files::WriteAllBytes(dir / "no" / "such" / "folder", a, &error));
    EXPECT_FALSE(error.empty());
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "ImageCache")) ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

}  // namespace
}  // namespace cf::test
