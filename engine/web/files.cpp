/*
 * Wraps std::filesystem and file streams so that file system failures come back as return values:
 * the calls take an error_code, and a failed read or write can put a message naming the path in
 * `error`. WriteAllBytes builds the new contents beside the target and swaps them in with a
 * rename, while ReadAllBytes checks the size before it allocates.
 */
#include "engine/web/files.h"

#include <atomic>
#include <fstream>
#include <random>

namespace cf::files {

bool DirectoryExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

bool CreateDirectories(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    // Asks for the outcome instead of using the call's own result, which is false for a folder
    // that already existed.
    return DirectoryExists(p);
}

bool FileExists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

bool WriteAllBytes(const std::filesystem::path& p, std::span<const std::uint8_t> bytes, std::string* error) {
    static std::atomic<std::uint64_t> serial{0};
    // The temporary file sits in the target's folder so the rename stays on one file system. The
    // counter separates writes within this process, the random number those of other processes.
    const auto tmp = p.parent_path() / (".tmp-" + p.filename().string() + "-" + std::to_string(++serial) + "-" +
                                        std::to_string(std::random_device{}()));
    auto fail = [&](const std::string& why) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        if (error) *error = p.string() + ": " + why;
        return false;
    };
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot be written");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so a write error shows in the stream state while the old
        // file is still in place.
        out.flush();
        if (!out) return fail("write failed");
    }
    std::error_code ec;
    std::filesystem::rename(tmp, p, ec);
    if (ec) return fail("cannot be replaced: " + ec.message());
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& p, std::size_t maxBytes, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    if (ec) {
        if (error) *error = p.string() + ": cannot be read";
        return std::nullopt;
    }
    // A file of exactly maxBytes is accepted.
    if (size > maxBytes) {
        if (error) *error = p.string() + ": larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        if (error) *error = p.string() + ": cannot be read";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Catches a file that shrank after its size was taken. An empty file passes and gives an empty
    // vector, not nullopt.
    if (static_cast<std::size_t>(in.gcount()) != out.size()) {
        if (error) *error = p.string() + ": read failed";
        return std::nullopt;
    }
    return out;
}

}  // namespace cf::files
