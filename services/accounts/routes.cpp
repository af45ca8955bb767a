/*
 * Turns a method and path into one call on the account service and hands back its reply. Paths are
 * matched exactly or, for a single account, by prefix, id and suffix. Routes that take a body pass
 * it through ParseBody first, so the service receives nothing but JSON objects of bounded depth.
 * The code keeps no state of its own between requests.
 */
#include "services/accounts/routes.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace cf::accounts {
namespace proto = cf::account_protocol;
using nlohmann::json;

// Scans once without recursion, so the check itself uses constant memory however deep the text
// goes. "[[1]]" reaches depth 2: it passes with a maximum of 2 and fails with 1. The kinds of
// bracket are not matched against each other.
bool WithinJsonDepth(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            // An escaped character cannot end the string, so in "a\"[" the bracket still counts as
            // text.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // Stops at the first bracket too many, without reading the rest.
            if (++depth > max_depth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

namespace {

// The request body as a JSON object, or the error reply to send instead.
std::optional<json> ParseBody(const Request& request, Reply& error) {
    if (!WithinJsonDepth(request.body, kMaxJsonDepth)) {
        error = ErrorReply(proto::ErrorCode::InvalidParameter,
                           {{"Body", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"}});
        return std::nullopt;
    }
    // With exceptions off, malformed text yields a discarded value, which is not an object. Bad
    // syntax, an empty body, arrays and plain values therefore share one reply.
    json body = json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (!body.is_object()) {
        error = ErrorReply(proto::ErrorCode::InvalidParameter, {{"Body", "must be a JSON object"}});
        return std::nullopt;
    }
    return body;
}

// The account id of "/v1/accounts/<id><suffix>", or nothing when `path` is not of that shape.
std::optional<std::string> AccountIdIn(std::string_view path, std::string_view suffix) {
    if (!path.starts_with(proto::kAccountsPrefix)) return std::nullopt;
    path.remove_prefix(proto::kAccountsPrefix.size());
    // The exact length leaves room for the id and the suffix alone, so the substr below takes the
    // whole id and an extra path segment is refused.
    if (path.size() != proto::kAccountIdDigits + suffix.size() || !path.ends_with(suffix)) return std::nullopt;
    const auto id = path.substr(0, proto::kAccountIdDigits);
    for (const char c : id) {
        // Hex letters count in upper case only; an id written with 'a' to 'f' does not match.
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return std::nullopt;
    }
    return std::string(id);
}

}  // namespace

Reply Answer(AccountService& service, const Request& request) {
    const std::string_view method = request.method, path = request.path;
    Reply error;
    if (method == "POST" && path == proto::kRegisterPath) {
        const auto body = ParseBody(request, error);
        // `error` is filled in exactly when ParseBody returns nothing, so one of the two is there
        // to send.
        return body ? service.Register(*body, request.remote_address) : error;
    }
    if (method == "POST" && path == proto::kLogInPath) {
        const auto body = ParseBody(request, error);
        return body ? service.LogIn(*body, request.remote_address) : error;
    }
    if (path == proto::kSessionPath) {
        if (method == "GET") return service.CheckSession(request.authorization);
        if (method == "DELETE") return service.LogOut(request.authorization);
    }
    if (const auto id = AccountIdIn(path, proto::kDataSuffix)) {
        if (method == "GET") return service.ReadData(*id);
        if (method == "PUT") {
            const auto body = ParseBody(request, error);
            return body ? service.WriteData(*id, request.authorization, *body) : error;
        }
    }
    if (const auto id = AccountIdIn(path, proto::kDisplayNameSuffix); id && method == "PUT") {
        const auto body = ParseBody(request, error);
        return body ? service.SetDisplayName(*id, request.authorization, *body) : error;
    }
    // A known path with a method it does not handle also ends here, such as PUT on the session
    // path.
    return ErrorReply(proto::ErrorCode::NoSuchRoute);
}

}  // namespace cf::accounts
