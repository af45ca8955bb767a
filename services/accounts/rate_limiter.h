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

}  // namespace cf::accounts
