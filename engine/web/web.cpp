/*
 * Validates web addresses, turns requests into jobs for a worker queue, and delivers decoded PNG
 * textures to their callers. The request methods fill a Job, and Submit adds the frame number and
 * a copy of the limits before queueing it. Run then works on the worker thread and leaves its
 * outcome in the job's own result. OnFrameBegin moves that outcome into the shared PictureRequest
 * on the main thread, so callers can read the request without a lock. An address refused at the
 * start takes the same way back, skipping Run.
 */
#include "engine/web/web.h"

#include <algorithm>
#include <cctype>

#include <httplib.h>

#include "engine/text/string_hash.h"
#include "engine/web/files.h"

namespace cf {

namespace {

// The browser a WebService starts with until SetBrowser replaces it; it writes the address to the
// log and launches nothing.
class LoggingBrowser : public Browser {
public:
    explicit LoggingBrowser(World& w) : world_(w) {}
    void Open(const std::string& url) override { world_.Log("web").info("open in the browser: {}", url); }

private:
    World& world_;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::size_t kMaxAddress = 2048;

}  // namespace

// Splits the address by hand into views of `a`, refusing at the first broken rule with a reason in
// `error`. The scheme is lowered, the host keeps its case, and the fragment is dropped.
std::optional<WebUrl> ParseWebUrl(std::string_view a, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<WebUrl> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (a.size() > kMaxAddress) return fail("the address is too long");
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // here as control characters.
    for (char c : a)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return fail("the address holds spaces or control characters");
    const auto colon = a.find("://");
    if (colon == std::string_view::npos) return fail("not an http or https address");
    WebUrl u;
    u.scheme = Lower(a.substr(0, colon));
    if (u.scheme != "http" && u.scheme != "https") return fail("only http and https addresses are used");
    std::string_view rest = a.substr(colon + 3);
    const auto end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // The test for npos is needed because substr throws when its start lies past the end.
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (authority.find('@') != std::string_view::npos) return fail("addresses with credentials are not used");
    std::string_view host = authority, port;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return fail("a bracketed host is not closed");
        // The brackets stay part of the host, so origin() can append ":port" without the colons
        // inside becoming ambiguous.
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return fail("junk after the host");
            port = authority.substr(close + 2);
        }
    } else if (const auto pc = authority.rfind(':'); pc != std::string_view::npos) {
        // Splits at the last colon. With two colons, as in "a:b:80", the host becomes "a:b" and
        // the character check below refuses it.
        host = authority.substr(0, pc);
        port = authority.substr(pc + 1);
    }
    if (host.empty()) return fail("the address names no host");
    if (host.front() != '[')
        for (char c : host)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return fail("the host name holds odd characters");
    u.host = std::string(host);
    u.port = u.scheme == "https" ? 443 : 80;
    // An empty port, as in "host:", keeps the scheme's default.
    if (!port.empty()) {
        // At most five digits reach stoi, so it cannot throw; 99999 gets through here and fails
        // the range check.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return fail("the port is not a number");
        u.port = std::stoi(std::string(port));
        if (u.port < 1 || u.port > 65535) return fail("the port is out of range");
    }
    const auto hash = tail.find('#');
    u.target = std::string(tail.substr(0, hash));
    // A tail of "?x=1#top" becomes "/?x=1", and an empty one or a bare fragment becomes "/".
    if (u.target.empty() || u.target.front() != '/') u.target = "/" + u.target;
    return u;
}

WebService::WebService(World& world) : world_(world), browser_(std::make_unique<LoggingBrowser>(world)) {}

// Raises the stop flag that the transfer in Run polls, then joins the worker. Jobs not delivered
// by then never reach their callbacks, and their requests stay not done.
WebService::~WebService() { jobs_.Stop(); }

std::string WebService::CacheFileName(std::string_view url) { return StableHashText(url); }

std::size_t WebService::pending() const { return jobs_.pending(); }

// Runs on the caller's thread, before the worker can see the job. Copying the limits means a later
// SetLimits affects new requests only, and the worker never reads limits_.
std::shared_ptr<PictureRequest> WebService::Submit(Job job) {
    job.frame = world_.time().frameCount;
    job.limits = limits_;
    // Taken before the job is moved away below.
    auto request = job.request;
    // Refused before any work: still answered in a later frame, like every result.
    if (!job.result.error.empty()) jobs_.PostFinished(std::move(job));
    else jobs_.Post(std::move(job));
    return request;
}

std::shared_ptr<PictureRequest> WebService::DownloadPicture(std::string url, PictureCallback done) {
    Job job;
    job.request = std::make_shared<PictureRequest>();
    job.request->address_ = url;
    job.done = std::move(done);
    job.kind = Job::Kind::Download;
    std::string error;
    job.url = ParseWebUrl(url, &error);
    // A set error is what makes Submit bypass the worker, so Run can rely on job.url holding a
    // value.
    if (!job.url) job.result.error = error;
    return Submit(std::move(job));
}

std::shared_ptr<PictureRequest> WebService::DownloadToCache(std::string url, std::filesystem::path cacheFolder,
                                                             PictureCallback done) {
    Job job;
    job.request = std::make_shared<PictureRequest>();
    job.request->address_ = url;
    job.done = std::move(done);
    job.kind = Job::Kind::Download;
    job.cacheFolder = std::move(cacheFolder);
    std::string error;
    job.url = ParseWebUrl(url, &error);
    if (!job.url) job.result.error = error;
    return Submit(std::move(job));
}

std::shared_ptr<PictureRequest> WebService::LoadPicture(std::string address, PictureCallback done) {
    Job job;
    job.request = std::make_shared<PictureRequest>();
    job.request->address_ = address;
    job.done = std::move(done);
    job.kind = Job::Kind::File;
    std::string_view a = address;
    if (a.rfind("file://", 0) == 0) a.remove_prefix(7);
    // "file:///" followed by an absolute path has one slash too many; one leading slash is the root.
    while (a.size() > 1 && a[0] == '/' && a[1] == '/') a.remove_prefix(1);
    job.file = std::filesystem::path(std::string(a));
    if (!job.file.is_absolute()) job.result.error = "a local picture is named by a file:/// address";
    return Submit(std::move(job));
}

bool WebService::OpenUrl(std::string_view url) {
    std::string error;
    if (!ParseWebUrl(url, &error)) {
        world_.Log("web").warn("not opened: {} ({})", url, error);
        return false;
    }
    // Passes the caller's text rather than the parsed parts, so a fragment is kept.
    browser_->Open(std::string(url));
    return true;
}

// Fetches or reads the bytes, then decodes and optionally caches them, on the worker thread. A
// failure sets r.error and returns early, leaving r.ok false.
void WebService::Run(Job& job) {
    PictureResult& r = job.result;
    std::vector<std::uint8_t> bytes;
    if (job.kind == Job::Kind::File) {
        auto read = files::ReadAllBytes(job.file, job.limits.maxBytes, &r.error);
        if (!read) return;
        bytes = std::move(*read);
    } else {
        WebUrl url = *job.url;
        const auto started = std::chrono::steady_clock::now();
        // Set once before the loop, so redirects share one deadline instead of starting a new one
        // at each hop.
        const auto deadline = started + job.limits.timeout;
        for (int hop = 0;; ++hop) {
            httplib::Client client(url.origin());
            const auto t = job.limits.timeout;
            const auto sec = std::chrono::duration_cast<std::chrono::seconds>(t);
            // Splits the time-out for the client's calls: 2500 ms gives 2 s and 500000 µs.
            const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(t - sec);
            client.set_connection_timeout(static_cast<time_t>(sec.count()), static_cast<time_t>(usec.count()));
            client.set_read_timeout(static_cast<time_t>(sec.count()), static_cast<time_t>(usec.count()));
            client.set_write_timeout(static_cast<time_t>(sec.count()), static_cast<time_t>(usec.count()));
            // Redirects are followed by this loop instead, so the new address passes ParseWebUrl
            // and counts against maxRedirects.
            client.set_follow_location(false);
            if (url.scheme == "https") client.enable_server_certificate_verification(true);
            std::string body;
            bool tooLarge = false, late = false;
            const auto limit = job.limits.maxBytes;
            auto res = client.Get(
                url.target, httplib::Headers{},
                [&](const httplib::Response& head) {
                    if (head.has_header("Content-Length")) {
                        const auto& v = head.get_header_value("Content-Length");
                        // Refuses by the declared length before any body arrives. Eighteen digits
                        // fit in 64 bits, so stoull cannot overflow, and the leading "0" keeps it
                        // from throwing on an empty or non-numeric value.
                        if (v.size() > 18 || std::stoull("0" + v) > limit) {
                            tooLarge = true;
                            return false;
                        }
                    }
                    return true;
                },
                [&](const char* data, std::size_t len) {
                    // Returning false cancels the transfer, which lets the destructor's join
                    // finish without waiting for the whole body.
                    if (jobs_.stopping()) return false;
                    if (std::chrono::steady_clock::now() > deadline) {
                        late = true;
                        return false;
                    }
                    // Still needed after the header check, since a response may come without a
                    // Content-Length.
                    if (body.size() + len > limit) {
                        tooLarge = true;
                        return false;
                    }
                    body.append(data, len);
                    return true;
                });
            // Tested before `res`, because cancelling for size also makes the request fail and
            // would be reported as a failed download.
            if (tooLarge) {
                r.error = "the picture is larger than " + std::to_string(limit) + " bytes";
                return;
            }
            if (!res) {
                // A time-out inside the client does not set `late`, so the elapsed time is
                // compared as well.
                const bool timedOut = late || std::chrono::steady_clock::now() - started >= t;
                r.error = timedOut ? "timed out after " + std::to_string(t.count()) + " ms"
                                   : "download failed: " + httplib::to_string(res.error());
                return;
            }
            r.status = res->status;
            if (r.status >= 300 && r.status < 400 && res->has_header("Location")) {
                // With maxRedirects at 3, hops 0 to 2 may redirect and a redirect at hop 3 fails,
                // so at most four requests are sent.
                if (hop >= job.limits.maxRedirects) {
                    r.error = "too many redirects";
                    return;
                }
                std::string location = res->get_header_value("Location");
                // A path such as "/b.png" is completed with the current origin. A location with
                // neither a leading slash nor a scheme is refused by ParseWebUrl.
                if (!location.empty() && location.front() == '/') location = url.origin() + location;
                std::string why;
                auto next = ParseWebUrl(location, &why);
                if (!next) {
                    r.error = "redirected to an address that is not used: " + why;
                    return;
                }
                url = *next;
                continue;
            }
            if (r.status != 200) {
                r.error = "HTTP status " + std::to_string(r.status);
                return;
            }
            bytes.assign(body.begin(), body.end());
            break;
        }
    }
    // Checks the content itself, whatever type the server declared, before the decoder sees it.
    if (!HasPngSignature(bytes)) {
        r.error = "not a PNG picture";
        return;
    }
    std::string why;
    r.texture = Texture2D::FromPNG(bytes, &why);
    if (!r.texture) {
        r.error = why;
        return;
    }
    r.texture->name = job.request->address();
    if (!job.cacheFolder.empty()) {
        if (!files::CreateDirectories(job.cacheFolder)) {
            r.error = job.cacheFolder.string() + ": the cache folder cannot be made";
            r.texture.reset();
            return;
        }
        // Named by the address that was asked for, not the one a redirect led to, so CacheFileName
        // of the same address finds the file.
        const auto file = job.cacheFolder / CacheFileName(job.request->address());
        const auto png = r.texture->EncodeToPNG();
        if (!files::WriteAllBytes(file, png, &r.error)) {
            // Drops the decoded texture so that a failed result carries none, even though only the
            // caching went wrong.
            r.texture.reset();
            return;
        }
        r.cacheFile = file;
    }
    r.ok = true;
}

void WebService::OnFrameBegin() {
    const auto frame = world_.time().frameCount;
    // The strict comparison holds back jobs submitted in this same frame. Accepted jobs leave the
    // queue before the callbacks run, so a callback may submit new requests without meeting the
    // queue's lock.
    std::vector<Job> ready = jobs_.TakeFinished([frame](const Job& job) { return job.frame < frame; });
    for (auto& job : ready) {
        // The request is completed before its callback is called, so code reached from there
        // already sees done() as true.
        job.request->result_ = std::move(job.result);
        job.request->done_ = true;
        if (!job.request->result_.ok)
            world_.Log("web").warn("picture {}: {}", job.request->address(), job.request->result_.error);
        if (job.done) world_.Guard(nullptr, "picture result", [&] { job.done(job.request->result_); });
    }
}

}  // namespace cf
