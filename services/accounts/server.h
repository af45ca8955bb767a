#pragma once
// The account service as an HTTP server: opens the database, binds, and answers on a pool of threads
// until stopped. Tests run it in-process on port 0; the executable wraps it with flags and signals.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "services/accounts/account_service.h"

namespace httplib {
class Server;
}

namespace cf::accounts {

struct ServerConfig {
    std::string address = "127.0.0.1";
    std::uint16_t port = 8470;  // 0: any free port, see Server::port()
    std::filesystem::path database = "circlefall-accounts.db";
    // Both set: HTTPS with this PEM certificate chain and private key; both empty: plain HTTP.
    std::filesystem::path certificate;
    std::filesystem::path private_key;
    // Connections are held by a thread for their keep-alive time, so this bounds concurrent clients.
    unsigned worker_threads = 32;
    std::size_t max_body_bytes = 512 * 1024;
    ServiceSettings service;
};

class ServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Server {
public:
    // Opens (or creates) the database; throws StoreError or ServerError.
    explicit Server(ServerConfig config);
    ~Server();  // stops
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts answering on a background thread; returns the bound port. Throws ServerError.
    std::uint16_t Start();
    // Stops accepting, finishes the requests in hand and joins the threads. Idempotent.
    void Stop();
    std::uint16_t port() const { return port_; }
    bool https() const;

    AccountStore& store() { return *store_; }

private:
    void Route();

    ServerConfig config_;
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<AccountService> service_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    std::uint16_t port_ = 0;
};

}  // namespace cf::accounts
