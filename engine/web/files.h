#pragma once
// Plain file operations the game uses on its own folders (the persistent data folder and
// the picture cache). Writes replace a file through a temporary one and a rename, so a
// reader never sees half a file and a failed write leaves nothing behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cf::files {

bool DirectoryExists(const std::filesystem::path& p);
bool CreateDirectories(const std::filesystem::path& p);
bool FileExists(const std::filesystem::path& p);
bool WriteAllBytes(const std::filesystem::path& p, std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Refuses files larger than maxBytes.
std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& p, std::size_t maxBytes,
                                                      std::string* error = nullptr);

}  // namespace cf::files
