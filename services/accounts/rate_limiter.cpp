/*
 * Limits attempts per key with token buckets and remembers recently added keys for a set lifetime.
 * No timer refills a bucket: its level is worked out from the last update when it is read, and
 * Take and Give store the result with the new time. Times are seconds passed in by the caller, so
 * one object must be given one clock.
 */
#include "services/accounts/rate_limiter.h"

#include <algorithm>

namespace cf::accounts {

RateLimiter::RateLimiter(RateLimit limit, std::size_t max_keys) : limit_(limit), max_keys_(max_keys) {}

double RateLimiter::TokensAt(const Bucket& bucket, double now) const {
    // With the default limit, 2 tokens stored 24 s ago count as 2 + 24/12 = 4. A `now` earlier
    // than the last update adds nothing.
    return std::min(limit_.burst, bucket.tokens + std::max(0.0, now - bucket.updated) * limit_.per_second);
}

double RateLimiter::WaitFor(const std::string& key, double now) const {
    const auto it = buckets_.find(key);
    if (it == buckets_.end()) return limit_.burst >= 1 ? 0 : 1 / limit_.per_second;
    const double tokens = TokensAt(it->second, now);
    return tokens >= 1 ? 0 : (1 - tokens) / limit_.per_second;
}

void RateLimiter::Take(const std::string& key, double now) {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        // A full bucket carries no information, so dropping them bounds memory without forgiving anyone.
        if (buckets_.size() >= max_keys_) DropFullBuckets(now);
        it = buckets_.emplace(key, Bucket{limit_.burst, now}).first;
    }
    // The level may go below zero, which lengthens the next wait: 0.5 becomes -0.5, and WaitFor
    // then gives 1.5 * 12 = 18 s at the default rate.
    it->second.tokens = TokensAt(it->second, now) - 1;
    it->second.updated = now;
}

void RateLimiter::Give(const std::string& key, double now) {
    const auto it = buckets_.find(key);
    // Only full buckets are dropped, so a missing key has no token to get back.
    if (it == buckets_.end()) return;
    it->second.tokens = std::min(limit_.burst, TokensAt(it->second, now) + 1);
    it->second.updated = now;
}

void RateLimiter::DropFullBuckets(double now) {
    std::erase_if(buckets_, [&](const auto& entry) { return TokensAt(entry.second, now) >= limit_.burst; });
}

RecentKeys::RecentKeys(double lifetime, std::size_t max_keys) : lifetime_(lifetime), max_keys_(max_keys) {}

bool RecentKeys::Contains(const std::string& key, double now) const {
    const auto it = added_.find(key);
    return it != added_.end() && now - it->second < lifetime_;
}

void RecentKeys::Add(const std::string& key, double now) {
    if (added_.size() >= max_keys_ && !added_.contains(key)) {
        // Expired keys go first, by the same boundary as Contains; a live key is evicted only when
        // that frees no room.
        std::erase_if(added_, [&](const auto& entry) { return now - entry.second >= lifetime_; });
        if (added_.size() >= max_keys_) {
            added_.erase(std::min_element(added_.begin(), added_.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            }));
        }
    }
    added_[key] = now;
}

}  // namespace cf::accounts
