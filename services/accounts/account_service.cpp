/*
 * Answers the account requests: registration, log-in, session checks, player data and display
 * names. A method checks its input, asks the store and returns a Reply, with errors built by
 * ErrorReply. The two methods that take a password check the text first, then call Throttle, and
 * only then pay for a hash. LogIn hands out a random token and stores its hash; later calls bring
 * the token back in a header, and BearerTokenHash turns it into the same hash to find the session.
 * Throttle and Forgive share the limiters and the known addresses under limiter_lock_.
 */
#include "services/accounts/account_service.h"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace cf::accounts {
namespace proto = cf::account_protocol;
using nlohmann::json;
using proto::ErrorCode;

namespace {

// Reads the text fields `names` of a request body; a missing or non-text one lands in `details`.
std::vector<std::string> TextFields(const json& body, std::initializer_list<const char*> names, json& details) {
    std::vector<std::string> values;
    // A bad field still adds an empty string, so values[i] belongs to names[i] in all cases, and
    // one reply can name all the bad fields together. Callers must look at `details` before they
    // use the values.
    for (const char* name : names) {
        const auto it = body.find(name);
        if (it == body.end()) {
            details[name] = "missing";
            values.emplace_back();
        } else if (!it->is_string()) {
            details[name] = "must be text";
            values.emplace_back();
        } else {
            values.push_back(it->get<std::string>());
        }
    }
    return values;
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// No key and no salt: the same token must give the same bytes each time, because the hash is what
// sessions are looked up by.
std::vector<unsigned char> TokenHash(const unsigned char* token, std::size_t size) {
    std::vector<unsigned char> hash(crypto_generichash_BYTES);
    crypto_generichash(hash.data(), hash.size(), token, size, nullptr, 0);
    return hash;
}

// The hash of the token in "Bearer <hex>"; nothing when the header is not one.
std::optional<std::vector<unsigned char>> BearerTokenHash(const std::string& authorization) {
    const std::string_view header(authorization);
    if (!header.starts_with(proto::kBearerPrefix)) return std::nullopt;
    const auto hex = header.substr(proto::kBearerPrefix.size());
    // The exact length is settled before decoding, so the result fits the buffer: two hex digits
    // for each token byte.
    if (hex.size() != proto::kSessionTokenBytes * 2) return std::nullopt;
    unsigned char token[proto::kSessionTokenBytes];
    std::size_t length = 0;
    if (sodium_hex2bin(token, sizeof token, hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
        length != sizeof token) {
        return std::nullopt;
    }
    auto hash = TokenHash(token, sizeof token);
    sodium_memzero(token, sizeof token);
    return hash;
}

// A user name never holds a line break, so the pair's key cannot be forged from another pair.
std::string PairKey(const std::string& name_key, const std::string& address) { return name_key + '\n' + address; }

}  // namespace

// Status and message come from proto::Describe, so a code reads the same wherever it is used, and
// `details` adds what is particular to the request. The body is one kError object holding all
// three of code, message and details.
Reply ErrorReply(ErrorCode code, json details) {
    const auto& info = proto::Describe(code);
    Reply reply;
    reply.status = info.http_status;
    reply.body = {{proto::kError,
                   {{proto::kCode, static_cast<int>(code)},
                    {proto::kMessage, std::string(info.message)},
                    {proto::kDetails, std::move(details)}}}};
    return reply;
}

// `settings` has been moved from after the first initialiser, so the rest read settings_. Members
// are initialised in the order the class declares them, so settings_ has to stay declared ahead of
// the hasher and the limiters.
AccountService::AccountService(ServiceSettings settings, AccountStore& store)
    : settings_(std::move(settings)),
      store_(store),
      hasher_(settings_.password_cost, settings_.max_parallel_hashes),
      name_and_address_limiter_(settings_.per_name_and_address, settings_.rate_limit_keys),
      name_limiter_(settings_.per_name, settings_.rate_limit_keys),
      address_limiter_(settings_.per_address, settings_.rate_limit_keys),
      known_addresses_(static_cast<double>(settings_.known_address_lifetime.count()), settings_.rate_limit_keys) {}

std::int64_t AccountService::NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(settings_.clock().time_since_epoch()).count();
}

// Keeps the fraction of a second that NowSeconds cuts off: 10.7 here is 10 there. The limiters
// work on this one, the store on whole seconds.
double AccountService::NowSecondsExact() const {
    return std::chrono::duration<double>(settings_.clock().time_since_epoch()).count();
}

// Asks the limiters first and takes from them only when none requires a wait, so a refused attempt
// uses nothing up. One lock covers both steps; otherwise two requests at once could both pass on
// the last free attempt. An empty name_key, as Register passes, leaves only the address limiter in
// play. Returns the finished refusal, or nothing when the attempt may go on.
std::optional<Reply> AccountService::Throttle(const std::string& name_key, const std::string& address) {
    const double now = NowSecondsExact();
    std::lock_guard lock(limiter_lock_);
    double wait = address_limiter_.WaitFor(address, now);
    const std::string pair = name_key.empty() ? std::string() : PairKey(name_key, address);
    if (!name_key.empty()) {
        wait = std::max(wait, name_and_address_limiter_.WaitFor(pair, now));
        // The limit on a name alone counts attempts from all addresses, so others could use it up
        // and keep the owner out. A pair that signed in before and is still remembered skips this
        // wait, but not the other two.
        if (!known_addresses_.Contains(pair, now)) wait = std::max(wait, name_limiter_.WaitFor(name_key, now));
    }
    if (wait > 0) {
        // Rounded up: a client told 2 s for a wait of 2.3 s would come back too early and be
        // refused again, so it is told 3.
        const long seconds = std::max(1L, static_cast<long>(std::ceil(wait)));
        spdlog::warn("password attempts throttled for {} (retry in {} s)", address, seconds);
        Reply reply = ErrorReply(ErrorCode::RateLimited, {{proto::kRetryAfter, std::to_string(seconds)}});
        reply.retry_after_seconds = seconds;
        return reply;
    }
    address_limiter_.Take(address, now);
    if (!name_key.empty()) {
        name_and_address_limiter_.Take(pair, now);
        name_limiter_.Take(name_key, now);
    }
    return std::nullopt;
}

// Call this only once the password has matched: it marks the pair as known, which lifts the wait
// on the name limiter in Throttle. The address limiter gets nothing back, so successful log-ins
// still count against the address.
void AccountService::Forgive(const std::string& name_key, const std::string& address) {
    const double now = NowSecondsExact();
    const std::string pair = PairKey(name_key, address);
    std::lock_guard lock(limiter_lock_);
    name_and_address_limiter_.Give(pair, now);
    name_limiter_.Give(name_key, now);
    known_addresses_.Add(pair, now);
}

Reply AccountService::Register(const json& body, const std::string& address) {
    json details = json::object();
    auto fields = TextFields(body, {proto::kUsername, proto::kPassword, proto::kDisplayName}, details);
    if (!details.empty()) return ErrorReply(ErrorCode::InvalidParameter, std::move(details));
    const std::string& username = fields[0];
    std::string& password = fields[1];
    const std::string& display_name = fields[2];
    if (auto why = CheckUsername(username)) return ErrorReply(ErrorCode::InvalidUsername, {{proto::kUsername, *why}});
    if (auto why = CheckPassword(password)) return ErrorReply(ErrorCode::InvalidPassword, {{proto::kPassword, *why}});
    if (auto why = CheckDisplayName(display_name)) {
        return ErrorReply(ErrorCode::InvalidParameter, {{proto::kDisplayName, *why}});
    }
    // A registration costs a hash like a log-in does, so it draws on the address's attempts.
    if (auto refused = Throttle("", address)) return *refused;

    const std::string hash = hasher_.Hash(password);
    sodium_memzero(password.data(), password.size());
    std::string id;
    // No look-up for a taken name comes before this; the outcome of the one call decides. `id` is
    // an output of the store and is used only after Created.
    switch (store_.CreateAccount(username, display_name, hash, NowSeconds(), id)) {
        case AccountStore::CreateOutcome::UsernameTaken:
            return ErrorReply(ErrorCode::UsernameTaken, {{proto::kUsername, "taken"}});
        case AccountStore::CreateOutcome::DisplayNameTaken:
            return ErrorReply(ErrorCode::DisplayNameTaken, {{proto::kDisplayName, "taken"}});
        case AccountStore::CreateOutcome::Created:
            break;
    }
    spdlog::info("account {} registered from {}", id, address);
    Reply reply;
    reply.body = {{proto::kAccountId, id}};
    return reply;
}

Reply AccountService::LogIn(const json& body, const std::string& address) {
    json details = json::object();
    auto fields = TextFields(body, {proto::kUsername, proto::kPassword}, details);
    if (!details.empty()) return ErrorReply(ErrorCode::InvalidParameter, std::move(details));
    const std::string& username = fields[0];
    std::string& password = fields[1];
    if (auto why = CheckUsername(username)) return ErrorReply(ErrorCode::InvalidParameter, {{proto::kUsername, *why}});
    if (auto why = CheckPassword(password)) return ErrorReply(ErrorCode::InvalidParameter, {{proto::kPassword, *why}});
    // Names compare without case, so the buckets must too, or case variants would multiply the attempts.
    const std::string name_key = Lowercase(username);
    if (auto refused = Throttle(name_key, address)) return *refused;

    auto account = store_.FindByUsername(username);
    if (!account) return ErrorReply(ErrorCode::UserNotFound, {{proto::kUsername, "no such user"}});
    const bool match = hasher_.Verify(account->password_hash, password);
    // The stored hash can only be renewed while the plain password is at hand, so this has to come
    // before the wipe. Accounts thus move to new hash settings as their owners sign in.
    if (match && hasher_.NeedsRehash(account->password_hash)) {
        store_.UpdatePasswordHash(account->id, hasher_.Hash(password));
    }
    sodium_memzero(password.data(), password.size());
    if (!match) {
        spdlog::info("log-in of account {} from {}: wrong password", account->id, address);
        return ErrorReply(ErrorCode::WrongPassword, {{proto::kPassword, "wrong password"}});
    }
    Forgive(name_key, address);
    // Checked after the password, so only the owner learns that the account is disabled.
    if (account->disabled) return ErrorReply(ErrorCode::UserDisabled, {{proto::kUsername, "disabled"}});

    unsigned char token[proto::kSessionTokenBytes];
    randombytes_buf(token, sizeof token);
    char hex[proto::kSessionTokenBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, token, sizeof token);
    const auto now = NowSeconds();
    const auto expires_at = now + settings_.session_lifetime.count();
    // The store gets the hash, while the token itself leaves only in the reply, so a stored
    // session does not reveal the token that opens it.
    store_.CreateSession(TokenHash(token, sizeof token), account->id, expires_at, now);
    sodium_memzero(token, sizeof token);

    spdlog::info("account {} signed in from {}", account->id, address);
    Reply reply;
    reply.body = {{proto::kAccountId, account->id},
                  {proto::kSessionToken, std::string(hex)},
                  {proto::kExpiresAt, expires_at},
                  {proto::kUsername, account->username},
                  {proto::kDisplayName, account->display_name}};
    sodium_memzero(hex, sizeof hex);
    return reply;
}

// Returns the session, or sets `error` and returns nothing; on success `error` is left untouched.
// A malformed header and a token the store does not accept get the same NotSignedIn.
std::optional<AccountService::Session> AccountService::Authenticate(const std::string& authorization, Reply& error) {
    const auto hash = BearerTokenHash(authorization);
    std::optional<std::string> account_id;
    if (hash) account_id = store_.SessionAccount(*hash, NowSeconds());
    if (!account_id) {
        error = ErrorReply(ErrorCode::NotSignedIn);
        return std::nullopt;
    }
    return Session{std::move(*account_id)};
}

Reply AccountService::CheckSession(const std::string& authorization) {
    Reply error;
    const auto session = Authenticate(authorization, error);
    if (!session) return error;
    const auto account = store_.FindById(session->account_id);
    if (!account) return ErrorReply(ErrorCode::NotSignedIn);
    Reply reply;
    reply.body = {{proto::kAccountId, account->id},
                  {proto::kUsername, account->username},
                  {proto::kDisplayName, account->display_name}};
    return reply;
}

// Does not go through Authenticate: the hash is handed straight to DeleteSession, and its false
// gets the same answer as a bad header. Only the session of this token is named, not others of the
// account.
Reply AccountService::LogOut(const std::string& authorization) {
    const auto hash = BearerTokenHash(authorization);
    if (!hash || !store_.DeleteSession(*hash)) return ErrorReply(ErrorCode::NotSignedIn);
    return Reply{};
}

Reply AccountService::WriteData(const std::string& account_id, const std::string& authorization, const json& body) {
    Reply error;
    const auto session = Authenticate(authorization, error);
    if (!session) return error;
    if (session->account_id != account_id) return ErrorReply(ErrorCode::NotOwner);

    const auto& limits = settings_.data_limits;
    const auto data_it = body.find(proto::kData);
    if (data_it == body.end() || !data_it->is_object()) {
        return ErrorReply(ErrorCode::InvalidParameter, {{proto::kData, "must be an object of text values"}});
    }
    if (data_it->size() > limits.max_keys) {
        return ErrorReply(ErrorCode::InvalidParameter,
                          {{proto::kData, "at most " + std::to_string(limits.max_keys) + " keys"}});
    }
    PlayerData data;
    // All entries are checked before the store is called, so one bad entry refuses the request
    // with nothing written. The tests run in this order because get_ref throws on a value that is
    // not text.
    for (const auto& [key, value] : data_it->items()) {
        auto why = CheckDataKey(key, limits);
        if (!why && !value.is_string()) why = "values must be text";
        if (!why) why = CheckDataValue(value.get_ref<const std::string&>(), limits);
        if (why) return ErrorReply(ErrorCode::InvalidParameter, {{proto::kData, *why}});
        data.emplace(key, value.get<std::string>());
    }
    // The limit is passed on because the earlier test saw only this request. With a limit of 100
    // and 95 keys held, 10 new ones pass above, and it is left to the store to answer TooManyKeys.
    switch (store_.WriteData(account_id, data, limits.max_keys)) {
        case AccountStore::WriteOutcome::TooManyKeys:
            return ErrorReply(ErrorCode::InvalidParameter,
                              {{proto::kData, "an account holds at most " + std::to_string(limits.max_keys) + " keys"}});
        case AccountStore::WriteOutcome::NoSuchAccount:
            return ErrorReply(ErrorCode::UserNotFound);
        case AccountStore::WriteOutcome::Written:
            break;
    }
    return Reply{};
}

Reply AccountService::ReadData(const std::string& account_id) {
    auto data = store_.ReadData(account_id);
    if (!data) return ErrorReply(ErrorCode::UserNotFound, {{proto::kAccountId, "no such account"}});
    Reply reply;
    reply.body = {{proto::kData, *data}};
    return reply;
}

Reply AccountService::SetDisplayName(const std::string& account_id, const std::string& authorization,
                                     const json& body) {
    Reply error;
    const auto session = Authenticate(authorization, error);
    if (!session) return error;
    if (session->account_id != account_id) return ErrorReply(ErrorCode::NotOwner);
    json details = json::object();
    const auto fields = TextFields(body, {proto::kDisplayName}, details);
    if (!details.empty()) return ErrorReply(ErrorCode::InvalidParameter, std::move(details));
    if (auto why = CheckDisplayName(fields[0])) {
        return ErrorReply(ErrorCode::InvalidParameter, {{proto::kDisplayName, *why}});
    }
    // Whether another account has the name is for the store to say, so its outcome is only
    // translated here. Success falls out of the switch and echoes the accepted name.
    switch (store_.SetDisplayName(account_id, fields[0])) {
        case AccountStore::RenameOutcome::Taken:
            return ErrorReply(ErrorCode::DisplayNameTaken, {{proto::kDisplayName, "taken"}});
        case AccountStore::RenameOutcome::NoSuchAccount:
            return ErrorReply(ErrorCode::UserNotFound);
        case AccountStore::RenameOutcome::Renamed:
            break;
    }
    Reply reply;
    reply.body = {{proto::kDisplayName, fields[0]}};
    return reply;
}

}  // namespace cf::accounts
