#include "services/accounts/server.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <chrono>

namespace cf::accounts {
namespace proto = cf::account_protocol;
using nlohmann::json;

namespace {

void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    if (reply.retry_after_seconds) res.set_header("Retry-After", std::to_string(*reply.retry_after_seconds));
    res.set_content(reply.body.dump(), "application/json");
}

// The request body as a JSON object, or the error reply to send instead.
std::optional<json> ParseBody(const httplib::Request& req, httplib::Response& res) {
    json body = json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object()) {
        Send(res, ErrorReply(proto::ErrorCode::InvalidParameter, {{"Body", "must be a JSON object"}}));
        return std::nullopt;
    }
    return body;
}

std::string AccountPattern(std::string_view suffix) {
    return std::string(proto::kAccountsPrefix) + "([0-9A-F]{" + std::to_string(proto::kAccountIdDigits) + "})" +
           std::string(suffix);
}

}  // namespace

Server::Server(ServerConfig config) : config_(std::move(config)) {
    if (config_.certificate.empty() != config_.private_key.empty()) {
        throw ServerError("HTTPS needs both a certificate and a private key");
    }
    store_ = std::make_unique<AccountStore>(config_.database, config_.worker_threads);
    service_ = std::make_unique<AccountService>(config_.service, *store_);
    if (config_.certificate.empty()) {
        http_ = std::make_unique<httplib::Server>();
    } else {
        http_ = std::make_unique<httplib::SSLServer>(config_.certificate.c_str(), config_.private_key.c_str());
        if (!http_->is_valid()) {
            throw ServerError("cannot load the certificate " + config_.certificate.string() + " and key " +
                              config_.private_key.string());
        }
    }
    const unsigned threads = std::max(1u, config_.worker_threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(config_.max_body_bytes);
    // An idle keep-alive connection holds a worker and delays Stop() by up to this long.
    http_->set_keep_alive_timeout(2);
    http_->set_keep_alive_max_count(100);
    // Small JSON answers: without this, Nagle's algorithm and delayed acknowledgements add ~40 ms each.
    http_->set_tcp_nodelay(true);
    http_->set_read_timeout(5);
    http_->set_write_timeout(5);
    Route();
}

Server::~Server() { Stop(); }

bool Server::https() const { return !config_.certificate.empty(); }

void Server::Route() {
    auto& http = *http_;
    AccountService& service = *service_;
    const auto auth = [](const httplib::Request& req) { return req.get_header_value("Authorization"); };

    http.Post(std::string(proto::kRegisterPath), [&service](const httplib::Request& req, httplib::Response& res) {
        if (auto body = ParseBody(req, res)) Send(res, service.Register(*body, req.remote_addr));
    });
    http.Post(std::string(proto::kLogInPath), [&service](const httplib::Request& req, httplib::Response& res) {
        if (auto body = ParseBody(req, res)) Send(res, service.LogIn(*body, req.remote_addr));
    });
    http.Get(std::string(proto::kSessionPath), [&service, auth](const httplib::Request& req, httplib::Response& res) {
        Send(res, service.CheckSession(auth(req)));
    });
    http.Delete(std::string(proto::kSessionPath),
                [&service, auth](const httplib::Request& req, httplib::Response& res) {
                    Send(res, service.LogOut(auth(req)));
                });
    http.Put(AccountPattern(proto::kDataSuffix), [&service, auth](const httplib::Request& req, httplib::Response& res) {
        if (auto body = ParseBody(req, res)) Send(res, service.WriteData(req.matches[1], auth(req), *body));
    });
    http.Get(AccountPattern(proto::kDataSuffix), [&service](const httplib::Request& req, httplib::Response& res) {
        Send(res, service.ReadData(req.matches[1]));
    });
    http.Put(AccountPattern(proto::kDisplayNameSuffix),
             [&service, auth](const httplib::Request& req, httplib::Response& res) {
                 if (auto body = ParseBody(req, res)) Send(res, service.SetDisplayName(req.matches[1], auth(req), *body));
             });

    // What httplib refuses by itself (no route, a body over the cap, a malformed request) still gets
    // the protocol's error shape, under httplib's own status.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;  // an error reply of ours
        const int status = res.status;
        Reply reply = status == 404   ? ErrorReply(proto::ErrorCode::NoSuchRoute)
                      : status == 413 ? ErrorReply(proto::ErrorCode::BodyTooLarge)
                                      : ErrorReply(proto::ErrorCode::InvalidParameter, {{"Body", "malformed request"}});
        Send(res, reply);
        res.status = status;
    });
    http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            spdlog::error("{} {} failed: {}", req.method, req.path, e.what());
        } catch (...) {
            spdlog::error("{} {} failed", req.method, req.path);
        }
        Send(res, ErrorReply(proto::ErrorCode::Internal));
    });
    // Paths and statuses only: bodies and headers carry passwords and tokens.
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        spdlog::debug("{} {} {} from {}", req.method, req.path, res.status, req.remote_addr);
    });
}

std::uint16_t Server::Start() {
    if (listener_.joinable()) return port_;
    int port = config_.port;
    if (port == 0) {
        port = http_->bind_to_any_port(config_.address);
        if (port <= 0) throw ServerError("cannot bind " + config_.address);
    } else if (!http_->bind_to_port(config_.address, port)) {
        throw ServerError("cannot bind " + config_.address + ":" + std::to_string(port));
    }
    port_ = static_cast<std::uint16_t>(port);
    listener_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() is lost on a server that is not yet running, so Start returns only once it runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) throw ServerError("the listener did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    spdlog::info("serving {}://{}:{}", https() ? "https" : "http", config_.address, port_);
    return port_;
}

void Server::Stop() {
    if (!listener_.joinable()) return;
    http_->stop();
    listener_.join();
    spdlog::info("stopped");
}

}  // namespace cf::accounts
