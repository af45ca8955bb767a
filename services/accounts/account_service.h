#pragma once
// The service's operations, apart from HTTP: each takes the parsed request and answers with an HTTP
// status and a JSON body in the shared protocol. Thread-safe; password hashing runs outside every lock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "protocol/accounts/protocol.h"
#include "services/accounts/account_store.h"
#include "services/accounts/password_hasher.h"
#include "services/accounts/rate_limiter.h"
#include "services/accounts/rules.h"

namespace cf::accounts {

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct ServiceSettings {
    PasswordCost password_cost;  // default: the OWASP minimum
    unsigned max_parallel_hashes = 4;
    // Password attempts. Failed log-ins count per (user name, address), so failures from one address
    // never refuse the player at another; a correct password gives its tokens back.
    RateLimit per_name_and_address{5, 1.0 / 12.0};
    // Failed log-ins of a user name from every address together: a ceiling far above a person's rate
    // that bounds guessing spread over many addresses. An address that signed in to the name within
    // `known_address_lifetime` is not held by it.
    RateLimit per_name{100, 100.0 / 3600.0};
    std::chrono::seconds known_address_lifetime = std::chrono::hours(24 * 30);
    // Every log-in and registration of an address, successful or not: each costs a hash.
    RateLimit per_address{30, 1.0};
    std::size_t rate_limit_keys = 100000;
    std::chrono::seconds session_lifetime = std::chrono::hours(24 * 7);
    DataLimits data_limits;
    Clock clock = [] { return std::chrono::system_clock::now(); };
};

struct Reply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
    std::optional<long> retry_after_seconds;  // sent as the Retry-After header
};

// Builds the error reply of `code`; `details` maps parameter names to reasons.
Reply ErrorReply(account_protocol::ErrorCode code, nlohmann::json details = nlohmann::json::object());

class AccountService {
public:
    AccountService(ServiceSettings settings, AccountStore& store);

    Reply Register(const nlohmann::json& body, const std::string& address);
    Reply LogIn(const nlohmann::json& body, const std::string& address);
    // `authorization` is the raw Authorization header ("" when absent).
    Reply CheckSession(const std::string& authorization);
    Reply LogOut(const std::string& authorization);
    Reply WriteData(const std::string& account_id, const std::string& authorization, const nlohmann::json& body);
    Reply ReadData(const std::string& account_id);
    Reply SetDisplayName(const std::string& account_id, const std::string& authorization,
                         const nlohmann::json& body);

private:
    struct Session {
        std::string account_id;
    };
    // The session behind an Authorization header, or the error reply to send.
    std::optional<Session> Authenticate(const std::string& authorization, Reply& error);
    // Refuses when a bucket the attempt belongs to is empty; takes a token from each otherwise.
    // `name_key` is "" for registrations, which count against the address alone.
    std::optional<Reply> Throttle(const std::string& name_key, const std::string& address);
    // A correct password: the name's tokens come back and the address is known to the name.
    void Forgive(const std::string& name_key, const std::string& address);
    double NowSecondsExact() const;
    std::int64_t NowSeconds() const;

    ServiceSettings settings_;
    AccountStore& store_;
    PasswordHasher hasher_;
    std::mutex limiter_lock_;
    RateLimiter name_and_address_limiter_;
    RateLimiter name_limiter_;
    RateLimiter address_limiter_;
    RecentKeys known_addresses_;  // (user name, address) pairs that signed in
};

}  // namespace cf::accounts
