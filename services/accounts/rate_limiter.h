#pragma once
// Token buckets keyed by text (a user name or an address). A key starts with a full bucket of `burst`
// tokens, each attempt takes one, and tokens come back at `per_second`. Not thread-safe: the caller
// holds one lock over the buckets it checks together.

#include <cstddef>
#include <string>
#include <unordered_map>

namespace cf::accounts {

struct RateLimit {
    double burst = 5;
    double per_second = 1.0 / 12.0;
};

class RateLimiter {
public:
    RateLimiter(RateLimit limit, std::size_t max_keys);

    // Seconds until `key` has a token; 0 when it has one now.
    double WaitFor(const std::string& key, double now) const;
    void Take(const std::string& key, double now);
    // Returns a token taken for an attempt that turned out not to count (a correct password).
    void Give(const std::string& key, double now);

private:
    struct Bucket {
        double tokens;
        double updated;
    };
    double TokensAt(const Bucket& bucket, double now) const;
    void DropFullBuckets(double now);

    RateLimit limit_;
    std::size_t max_keys_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// Keys seen recently (the (user name, address) pairs that signed in), each forgotten `lifetime`
// seconds after it was last added. At most `max_keys`: past that the oldest is forgotten first.
class RecentKeys {
public:
    RecentKeys(double lifetime, std::size_t max_keys);

    bool Contains(const std::string& key, double now) const;
    void Add(const std::string& key, double now);

private:
    double lifetime_;
    std::size_t max_keys_;
    std::unordered_map<std::string, double> added_;
};

}  // namespace cf::accounts
