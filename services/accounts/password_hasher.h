#pragma once
// argon2id password hashes. Each hash holds `memory_bytes` for its duration, so the number of hashes
// computed at once is capped: a burst of log-ins then queues instead of exhausting memory.

#include <cstddef>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>

namespace cf::accounts {

struct PasswordCost {
    // The OWASP minimum for argon2id. Lower values exist only for tests that ask for them by name.
    unsigned long long iterations = 2;
    std::size_t memory_bytes = 19u * 1024u * 1024u;

    static PasswordCost Minimum() { return PasswordCost{}; }
    // The cheapest cost the library accepts: for tests and nothing else.
    static PasswordCost CheapForTests();
};

class PasswordHasher {
public:
    PasswordHasher(PasswordCost cost, unsigned max_parallel);

    // Self-describing hash text ("$argon2id$..."), salted with fresh random bytes.
    std::string Hash(std::string_view password);
    bool Verify(const std::string& hash, std::string_view password);
    // True when `hash` was made with another cost than the current one.
    bool NeedsRehash(const std::string& hash) const;

private:
    PasswordCost cost_;
    std::counting_semaphore<1024> slots_;
};

}  // namespace cf::accounts
