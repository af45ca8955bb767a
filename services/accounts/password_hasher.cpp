/*
 * Hashes and checks passwords with libsodium's Argon2id, letting only a limited number of
 * computations run at once, since each holds the configured amount of memory. Hash and Verify wait
 * for a slot; NeedsRehash takes none.
 */
#include "services/accounts/password_hasher.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace cf::accounts {
namespace {

class SlotGuard {
public:
    // Blocks until a slot is free; the destructor returns it even when an exception passes.
    explicit SlotGuard(std::counting_semaphore<1024>& slots) : slots_(slots) { slots_.acquire(); }
    ~SlotGuard() { slots_.release(); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::counting_semaphore<1024>& slots_;
};

}  // namespace

PasswordCost PasswordCost::CheapForTests() {
    return PasswordCost{crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(PasswordCost cost, unsigned max_parallel)
    : cost_(cost), slots_(static_cast<std::ptrdiff_t>(std::clamp(max_parallel, 1u, 1024u))) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    if (cost.iterations < crypto_pwhash_argon2id_OPSLIMIT_MIN || cost.memory_bytes < crypto_pwhash_argon2id_MEMLIMIT_MIN) {
        throw std::invalid_argument("argon2id cost below what the library accepts");
    }
}

std::string PasswordHasher::Hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    int rc = 0;
    {
        SlotGuard guard(slots_);
        rc = crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.iterations, cost_.memory_bytes,
                                   crypto_pwhash_ALG_ARGON2ID13);
    }
    if (rc != 0) throw std::runtime_error("password hashing ran out of memory");
    // The text carries its own salt and cost, so hashing one password twice gives different
    // strings.
    return std::string(out);
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) {
    SlotGuard guard(slots_);
    // Uses the cost stored in the hash, so older hashes still verify after a change of settings.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::NeedsRehash(const std::string& hash) const {
    return crypto_pwhash_str_needs_rehash(hash.c_str(), cost_.iterations, cost_.memory_bytes) != 0;
}

}  // namespace cf::accounts
