/*
 * Configures and starts an account server, sends it HTTP requests and turns each reply into a
 * status, a JSON body and a Retry-After text. The request helpers all end in one raw call, which
 * opens its own client on the current port. Folder, clock and tweak belong to the fixture and not
 * to the server object, so a restart keeps accounts and time while the server itself is built
 * anew. Tests reach the store through the server object when HTTP offers no way.
 */
#pragma once
// A real account server in this process on an ephemeral loopback port, with a database in a fresh
// folder and a clock the test moves by hand. The password hash uses the cheapest argon2id cost: every
// test that includes this fixture asks for that explicitly here, and none of them measures hashing.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "protocol/accounts/protocol.h"
#include "services/accounts/server.h"
#include "tests/support/temp_dir.h"

namespace cf::accounts::test {

class TestClock {
public:
    Clock AsClock() {
        // The returned function keeps a pointer to this object, so the clock must outlive whatever
        // server was given it.
        return [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(now_ms_.load())); };
    }
    void Advance(std::chrono::milliseconds by) { now_ms_ += by.count(); }

private:
    // Starts at a fixed instant, so results do not depend on the day of the run. It is atomic
    // because server threads read it while the test thread moves it.
    std::atomic<long long> now_ms_{1'800'000'000'000LL};
};

struct HttpAnswer {
    int status = 0;  // 0: no answer
    nlohmann::json body;
    std::string retry_after;
    // contains() gives false for anything but a JSON object, so a missing answer and a body that
    // is not JSON yield 0 just like a success. A test that expects a certain error code still
    // fails on them.
    int code() const { return body.contains("Error") ? body["Error"]["Code"].get<int>() : 0; }
    nlohmann::json details() const { return body.contains("Error") ? body["Error"]["Details"] : nlohmann::json(); }
};

class TestServer {
public:
    using Tweak = std::function<void(ServerConfig&)>;

    explicit TestServer(Tweak tweak = {}) : tweak_(std::move(tweak)) { Start(); }

    ServerConfig Config() {
        ServerConfig config;
        // Port 0 lets the system choose a free port, so several test processes can run side by
        // side.
        config.port = 0;
        config.database = dir_ / "accounts.db";
        config.worker_threads = 8;
        config.service.password_cost = PasswordCost::CheapForTests();
        config.service.clock = clock_.AsClock();
        // Runs last, so a test can override any of the values set above.
        if (tweak_) tweak_(config);
        return config;
    }
    void Start() {
        server_ = std::make_unique<Server>(Config());
        port_ = server_->Start();
    }
    void Restart(Tweak tweak = {}) {
        // The old server has to be gone before the new one opens the same database. An empty tweak
        // keeps the earlier one in force; a new one replaces it whole and is not added to it.
        server_.reset();
        if (tweak) tweak_ = std::move(tweak);
        Start();
    }

    // The port may differ after a restart, so ask again instead of keeping the text.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::uint16_t port() const { return port_; }
    Server& server() { return *server_; }
    TestClock& clock() { return clock_; }
    const cf::test::TempDir& dir() const { return dir_; }

    // One raw HTTP exchange, for what the protocol itself must refuse.
    HttpAnswer CallRaw(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& token = "") {
        httplib::Client http("127.0.0.1", port_);
        http.set_read_timeout(std::chrono::seconds(10));
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        // Any method other than GET, POST and PUT is sent as DELETE. GET and DELETE drop the body
        // they were given.
        httplib::Result result = method == "GET"    ? http.Get(path.c_str(), headers)
                                 : method == "POST" ? http.Post(path.c_str(), headers, body, "application/json")
                                 : method == "PUT"  ? http.Put(path.c_str(), headers, body, "application/json")
                                                    : http.Delete(path.c_str(), headers);
        HttpAnswer answer;
        if (!result) return answer;
        answer.status = result->status;
        // The last argument turns exceptions off: text that is not JSON gives a discarded value,
        // and the test still sees the status.
        answer.body = nlohmann::json::parse(result->body, nullptr, false);
        answer.retry_after = result->get_header_value("Retry-After");
        return answer;
    }
    HttpAnswer Call(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
                    const std::string& token = "") {
        // A null body sends no bytes at all, while an empty object sends the two characters of {}.
        // The difference matters to tests of a missing field.
        return CallRaw(method, path, body.is_null() ? std::string() : body.dump(), token);
    }

    HttpAnswer Register(const std::string& user, const std::string& password, const std::string& display) {
        return Call("POST", "/v1/register", nlohmann::json{{"Username", user}, {"Password", password}, {"DisplayName", display}});
    }
    HttpAnswer LogIn(const std::string& user, const std::string& password) {
        return Call("POST", "/v1/login", nlohmann::json{{"Username", user}, {"Password", password}});
    }
    // Registers and signs in; returns {account id, session token}.
    std::pair<std::string, std::string> SignedInAccount(const std::string& user, const std::string& password = "secret1") {
        Register(user, password, "Player" + user);
        const auto login = LogIn(user, password);
        // A refused log-in does not stop here; it gives empty strings for both parts.
        return {login.body.value("AccountId", ""), login.body.value("SessionToken", "")};
    }

private:
    // Members are destroyed from the last to the first, so the server ends before the clock it
    // reads and the folder its database lies in. Keep server_ below them.
    cf::test::TempDir dir_;
    TestClock clock_;
    Tweak tweak_;
    std::unique_ptr<Server> server_;
    std::uint16_t port_ = 0;
};

}  // namespace cf::accounts::test
