#pragma once
// The service's routes, apart from the HTTP server that carries them: a request as the server read it
// goes in, the reply to send comes out. Bodies are parsed here, after the depth check.

#include <cstddef>
#include <string>

#include "services/accounts/account_service.h"

namespace cf::accounts {

// Deeper JSON is refused before it is parsed: nothing downstream then walks an unbounded nesting.
inline constexpr std::size_t kMaxJsonDepth = 256;

struct Request {
    std::string method;
    std::string path;           // without the query
    std::string authorization;  // the Authorization header; "" when absent
    std::string body;
    std::string remote_address;
};

// The answer of the route that `request` names; 404 with error 1103 when none does.
Reply Answer(AccountService& service, const Request& request);

// True when `text` nests arrays and objects at most `max_depth` levels deep. Brackets inside strings
// do not count; malformed JSON is left for the parser to refuse.
bool WithinJsonDepth(std::string_view text, std::size_t max_depth);

}  // namespace cf::accounts
