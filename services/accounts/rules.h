#pragma once
// What the service accepts as user names, passwords, display names and per-player data. Each check
// returns the reason for a refusal, or nothing when the value passes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cf::accounts {

inline constexpr std::size_t kUsernameMin = 3, kUsernameMax = 100;
inline constexpr std::size_t kPasswordMin = 6, kPasswordMax = 100;
inline constexpr std::size_t kDisplayNameMin = 1, kDisplayNameMax = 100;  // characters (code points)

struct DataLimits {
    std::size_t max_keys = 64;         // per account, after the write is merged
    std::size_t max_key_bytes = 64;
    std::size_t max_value_bytes = 4096;
};

// Printable ASCII without the space, 3-100 characters.
std::optional<std::string> CheckUsername(std::string_view name);
// Printable ASCII including the space, 6-100 characters.
std::optional<std::string> CheckPassword(std::string_view password);
// Valid UTF-8 without control characters, 1-100 characters.
std::optional<std::string> CheckDisplayName(std::string_view name);
// Letters, digits, '_', '-' and '.', 1 to max_key_bytes bytes.
std::optional<std::string> CheckDataKey(std::string_view key, const DataLimits& limits);
// Any text (the JSON layer already guarantees UTF-8) up to max_value_bytes bytes.
std::optional<std::string> CheckDataValue(std::string_view value, const DataLimits& limits);

}  // namespace cf::accounts
