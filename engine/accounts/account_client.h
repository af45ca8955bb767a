#pragma once
// Client of the account service. Every request runs on the client's own worker thread, one at a time
// in the order asked, bounded by the time-out; its result or error is queued and handed to the
// caller's callback only inside Pump(), which the frame loop calls on the main thread. Nothing is
// retried: a service that does not answer yields one ServiceUnavailable or TimedOut error.
//
// The object must outlive the requests whose results matter (keep it above scene changes); on
// destruction pending requests are abandoned and their callbacks never run.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/worker/worker_queue.h"
#include "protocol/accounts/protocol.h"

namespace cf {

struct AccountError {
    int code = 0;  // an account_protocol::ErrorCode, passed through from the service unchanged
    std::string message;
    std::map<std::string, std::string> details;  // e.g. {"Username": "must be 3 to 100 characters"}
};

struct AccountSignIn {
    std::string account_id;
    std::string username;
    std::string display_name;
    std::int64_t expires_at = 0;  // unix seconds
};

struct AccountProfile {
    std::string account_id;
    std::string username;
    std::string display_name;
};

using PlayerDataMap = std::map<std::string, std::string>;

class AccountClient {
public:
    struct Options {
        std::string base_url = "http://127.0.0.1:8470";  // http:// or https://
        std::chrono::milliseconds timeout{10000};     // for connecting, and again for the answer
        std::filesystem::path ca_file;                   // https: trust this PEM file instead of the system's
    };
    using OnFail = std::function<void(const AccountError&)>;
    template <class T>
    using OnSuccess = std::function<void(const T&)>;
    using OnDone = std::function<void()>;

    // Throws std::invalid_argument when base_url is not an http:// or https:// address.
    explicit AccountClient(Options options);
    ~AccountClient();
    AccountClient(const AccountClient&) = delete;
    AccountClient& operator=(const AccountClient&) = delete;

    // Success carries the new account's id. Does not sign in.
    void Register(std::string username, std::string password, std::string display_name, OnSuccess<std::string> done,
                  OnFail fail);
    // On success the client is signed in: later requests carry the session.
    void LogIn(std::string username, std::string password, OnSuccess<AccountSignIn> done, OnFail fail);
    // Asks the service whether the session is still valid.
    void CheckSignedIn(OnSuccess<AccountProfile> done, OnFail fail);
    void SetDisplayName(std::string display_name, OnDone done, OnFail fail);
    // Merges `data` into the signed-in account's public per-player data.
    void WritePlayerData(PlayerDataMap data, OnDone done, OnFail fail);
    // Reads all per-player data of any account.
    void ReadPlayerData(std::string account_id, OnSuccess<PlayerDataMap> done, OnFail fail);
    // Ends the session; the client is signed out whatever the service answers.
    void LogOut(OnDone done, OnFail fail);

    // Runs the callbacks of every finished request on the calling thread; returns how many ran.
    std::size_t Pump();
    // Requests asked for whose callbacks have not run yet.
    std::size_t pending() const;

    // Local state, as of the last finished log-in or log-out (which may not be pumped yet).
    bool IsSignedIn() const;
    std::string account_id() const;

private:
    struct Call;
    struct Response;
    struct Task;
    void Enqueue(std::unique_ptr<Call> call);
    void Run(Task& task);
    Response Execute(const Call& call);

    Options options_;
    mutable std::mutex lock_;
    std::size_t pending_ = 0;
    std::string token_;
    std::string account_id_;
    struct Transport;
    std::unique_ptr<Transport> transport_;
    // Last, so it stops before the transport its requests use goes.
    std::unique_ptr<WorkerQueue<Task>> worker_;
};

}  // namespace cf
