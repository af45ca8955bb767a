#pragma once
// The account service's wire protocol, shared by the service and the engine's client: routes, JSON
// field names and the one table of error codes. Field names double as the keys of an invalid-parameter
// error's details, so a caller reads "Username" or "Password" there exactly as it sent them.

#include <string>
#include <string_view>

namespace cf::account_protocol {

// Routes. Account routes are kAccountsPrefix + account id + a suffix.
inline constexpr std::string_view kRegisterPath = "/v1/register";    // POST {Username, Password, DisplayName}
inline constexpr std::string_view kLogInPath = "/v1/login";          // POST {Username, Password}
inline constexpr std::string_view kSessionPath = "/v1/session";      // GET: signed-in test, DELETE: log out
inline constexpr std::string_view kAccountsPrefix = "/v1/accounts/";
inline constexpr std::string_view kDataSuffix = "/data";                 // PUT {Data}: owner only; GET: open
inline constexpr std::string_view kDisplayNameSuffix = "/display-name";  // PUT {DisplayName}: owner only

inline std::string DataPath(std::string_view account_id) {
    return std::string(kAccountsPrefix).append(account_id).append(kDataSuffix);
}
inline std::string DisplayNamePath(std::string_view account_id) {
    return std::string(kAccountsPrefix).append(account_id).append(kDisplayNameSuffix);
}

// Session tokens travel as "Authorization: Bearer <hex>".
inline constexpr std::string_view kBearerPrefix = "Bearer ";
inline constexpr std::size_t kSessionTokenBytes = 32;
// Account ids are this many upper-case hexadecimal digits.
inline constexpr std::size_t kAccountIdDigits = 16;

// JSON field names, requests and responses alike.
inline constexpr const char* kUsername = "Username";
inline constexpr const char* kPassword = "Password";
inline constexpr const char* kDisplayName = "DisplayName";
inline constexpr const char* kData = "Data";
inline constexpr const char* kAccountId = "AccountId";
inline constexpr const char* kSessionToken = "SessionToken";
inline constexpr const char* kExpiresAt = "ExpiresAt";  // unix seconds
inline constexpr const char* kError = "Error";          // {Code, Message, Details}
inline constexpr const char* kCode = "Code";
inline constexpr const char* kMessage = "Message";
inline constexpr const char* kDetails = "Details";      // parameter name -> reason
inline constexpr const char* kRetryAfter = "RetryAfter";  // details key of a rate-limit error, seconds

// Condition -> code. The first block is the set the game's panels read; the numbers are fixed.
// The rest is this service's own and the client's (transport), which the game treats as unknown.
enum class ErrorCode : int {
    InvalidParameter = 1000,  // a parameter missing, of the wrong type or outside its rules; Details name it
    UserNotFound = 1001,      // no account with that user name (log in) or id (read)
    UserDisabled = 1002,      // the account exists but an operator disabled it
    WrongPassword = 1003,
    InvalidUsername = 1007,   // register: the user name breaks the user-name rules
    InvalidPassword = 1008,   // register: the password breaks the password rules
    UsernameTaken = 1009,
    DisplayNameTaken = 1058,
    NotSignedIn = 1100,       // no session token, or an unknown, expired or logged-out one
    NotOwner = 1101,          // a valid session writing another account
    RateLimited = 1102,       // too many password attempts; Details carry RetryAfter
    NoSuchRoute = 1103,
    BodyTooLarge = 1104,
    Internal = 1500,
    // Produced by the client itself, never sent by the service.
    ServiceUnavailable = 2000,  // nothing answered at the address
    TimedOut = 2001,
    BadResponse = 2002,         // an answer that is not the protocol
};

struct ErrorInfo {
    ErrorCode code;
    int http_status;  // 0: client-side only
    std::string_view message;
};

inline constexpr ErrorInfo kErrorTable[] = {
    {ErrorCode::InvalidParameter, 400, "invalid parameter"},
    {ErrorCode::UserNotFound, 404, "no such user"},
    {ErrorCode::UserDisabled, 403, "user disabled"},
    {ErrorCode::WrongPassword, 401, "wrong password"},
    {ErrorCode::InvalidUsername, 400, "invalid user name"},
    {ErrorCode::InvalidPassword, 400, "invalid password"},
    {ErrorCode::UsernameTaken, 409, "user name taken"},
    {ErrorCode::DisplayNameTaken, 409, "display name taken"},
    {ErrorCode::NotSignedIn, 401, "not signed in"},
    {ErrorCode::NotOwner, 403, "not the owner of this account"},
    {ErrorCode::RateLimited, 429, "too many attempts"},
    {ErrorCode::NoSuchRoute, 404, "no such operation"},
    {ErrorCode::BodyTooLarge, 413, "request body too large"},
    {ErrorCode::Internal, 500, "internal error"},
    {ErrorCode::ServiceUnavailable, 0, "account service unavailable"},
    {ErrorCode::TimedOut, 0, "account service timed out"},
    {ErrorCode::BadResponse, 0, "unreadable answer from the account service"},
};

constexpr const ErrorInfo& Describe(ErrorCode code) {
    for (const auto& info : kErrorTable) {
        if (info.code == code) return info;
    }
    return Describe(ErrorCode::Internal);  // not reached: every code has a row
}
static_assert(Describe(ErrorCode::Internal).code == ErrorCode::Internal);

}  // namespace cf::account_protocol
