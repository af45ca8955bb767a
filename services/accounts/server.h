#pragma once
// The account service as an HTTP server: opens the database, binds, and answers until stopped. An
// event-driven server: a connection holds a worker only while its complete request is being answered,
// so clients that send slowly cost a socket each, and the request deadline bounds even that.
// Tests run it in-process on port 0; the executable wraps it with flags and signals.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "services/accounts/account_service.h"

struct MHD_Daemon;

namespace cf::accounts {

class RequestDeadlines;

struct ServerConfig {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8470;  // 0: any free port, see Server::port()
    std::filesystem::path database = "circlefall-accounts.db";
    // Both set: HTTPS with this PEM certificate chain and private key; both empty: plain HTTP.
    std::filesystem::path certificate;
    std::filesystem::path private_key;
    // Threads that read, answer and write; each serves many connections.
    unsigned worker_threads = 16;
    // From a connection's opening (or its previous answer) until its request is read and answered.
    std::chrono::milliseconds request_deadline{10'000};
    unsigned max_connections = 4000;
    unsigned max_connections_per_address = 16;
    std::size_t max_body_bytes = 512 * 1024;
    ServiceSettings service;
};

class ServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Server {
public:
    // Opens (or creates) the database and reads the certificate; throws StoreError or ServerError.
    explicit Server(ServerConfig config);
    ~Server();  // stops
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts answering on background threads; returns the bound port. Throws ServerError.
    std::uint16_t Start();
    // Stops accepting, lets the requests in hand finish (up to the request deadline) and joins the
    // threads. Idempotent.
    void Stop();
    std::uint16_t port() const { return port_; }
    bool https() const;

    AccountStore& store() { return *store_; }

private:
    struct Callbacks;
    int Listen();

    ServerConfig config_;
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<AccountService> service_;
    std::string certificate_pem_, private_key_pem_;
    std::unique_ptr<RequestDeadlines> deadlines_;
    MHD_Daemon* daemon_ = nullptr;
    std::atomic<int> requests_in_hand_{0};
    std::uint16_t port_ = 0;
};

}  // namespace cf::accounts
