/*
 * Keeps one username and password encrypted on disk, with the key in a file of its own. Save loads
 * or creates the key, seals the pair as JSON and replaces the sealed file; Load goes the other way
 * and checks owner, size, tag, key id and authentication before it reads the content. Both share
 * the file helpers and the header layout below, so a change to that layout must be made on both
 * sides. A missing sealed file means nothing is saved, while a damaged or foreign one throws
 * through Refuse.
 */
#include "engine/accounts/credential_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace cf {
namespace {

// The two tags differ, so a key file put in the sealed file's place, or the reverse, is refused by
// its first bytes.
constexpr std::array<unsigned char, 8> kKeyMagic = {'C', 'F', 'C', 'K', 'E', 'Y', '0', '1'};
constexpr std::array<unsigned char, 8> kSealedMagic = {'C', 'F', 'C', 'R', 'E', 'D', '0', '1'};
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kKeyFileBytes = kKeyMagic.size() + crypto_secretbox_KEYBYTES;
// Tag, key id and nonce take 8 + 8 + 24 = 40 bytes; the sealed data starts right after them.
constexpr std::size_t kSealedHeaderBytes = kSealedMagic.size() + kKeyIdBytes + crypto_secretbox_NONCEBYTES;
// ReadOwnFile applies this limit to the key file as well.
constexpr std::size_t kMaxSealedBytes = 64 * 1024;

// Wipes itself: the key and the opened plaintext never linger in freed memory.
class SecretBytes {
public:
    // The size is fixed here and the vector never grows, so no reallocation can leave an unwiped
    // copy behind.
    explicit SecretBytes(std::size_t size) : bytes_(size) {}
    // sodium_memzero is used because a compiler may drop a plain memset on memory that is about to
    // be freed.
    ~SecretBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<unsigned char> bytes_;
};

// Owns a descriptor and closes it on every way out, including when Refuse throws. It accepts the
// -1 of a failed open, which the caller tests through get().
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& why) {
    throw CredentialStoreError("credential store: " + file.string() + ": " + why);
}

void InitSodium() {
    // sodium_init returns 1 when the library is already set up, so only a negative result is a
    // failure and further stores can be made.
    if (sodium_init() < 0) throw CredentialStoreError("credential store: libsodium failed to initialise");
}

// Reads a whole regular file that belongs to this user; nothing when it does not exist.
std::optional<std::vector<unsigned char>> ReadOwnFile(const std::filesystem::path& file, bool owner_only) {
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link, which is
    // then refused as "cannot open".
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Refuse(file, std::string("cannot open: ") + std::strerror(errno));
    }
    struct stat info {};
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) Refuse(file, "not a regular file");
    if (info.st_uid != ::geteuid()) Refuse(file, "belongs to another user");
    // Any group or other bit refuses the file: 0640 fails, 0600 passes. Load skips this for the
    // sealed file, which holds only ciphertext.
    if (owner_only && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Refuse(file, "readable by other users; refusing a key that may have leaked");
    }
    // Tested before the buffer is allocated, so a huge file costs no memory.
    if (info.st_size > static_cast<off_t>(kMaxSealedBytes)) Refuse(file, "damaged (too large)");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        // A result of 0 means the file became shorter after fstat; without this the loop would
        // never end.
        if (got <= 0) Refuse(file, "cannot read");
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

// Writes `bytes` to `file` with mode 0600 so that a reader sees the old content or the new, never half.
void WriteOwnerOnly(const std::filesystem::path& file, const unsigned char* bytes, std::size_t size) {
    // The temporary lies in the same folder, which keeps rename within one file system, where it
    // replaces the target in one step.
    const auto temporary = std::filesystem::path(file.string() + ".tmp");
    {
        Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd.get() < 0) Refuse(temporary, std::string("cannot create: ") + std::strerror(errno));
        ::fchmod(fd.get(), 0600);  // O_CREAT's mode does not apply to a leftover temporary
        std::size_t done = 0;
        while (done < size) {
            const auto put = ::write(fd.get(), bytes + done, size - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) Refuse(temporary, "cannot write");
            done += static_cast<std::size_t>(put);
        }
        // Synced before the rename; otherwise a crash could leave the final name pointing at
        // content that never reached the disk.
        if (::fsync(fd.get()) != 0) Refuse(temporary, "cannot sync");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) Refuse(file, std::string("cannot replace: ") + std::strerror(errno));
}

// Hashes a fixed text with the key as hash key and keeps 8 bytes, which name the key without
// showing it. Changing the text changes every id, and files already sealed would be refused as
// foreign.
std::array<unsigned char, kKeyIdBytes> KeyId(const SecretBytes& key) {
    static constexpr unsigned char kContext[] = "circlefall credential key id";
    std::array<unsigned char, kKeyIdBytes> id{};
    crypto_generichash(id.data(), id.size(), kContext, sizeof kContext, key.data(), key.size());
    return id;
}

// The key, or nothing when no key file exists yet.
std::unique_ptr<SecretBytes> LoadKey(const std::filesystem::path& file) {
    auto bytes = ReadOwnFile(file, /*owner_only=*/true);
    if (!bytes) return nullptr;
    auto key = std::make_unique<SecretBytes>(crypto_secretbox_KEYBYTES);
    // The size is compared first, so the tag comparison cannot run past a short file.
    const bool shaped = bytes->size() == kKeyFileBytes && std::equal(kKeyMagic.begin(), kKeyMagic.end(), bytes->begin());
    if (shaped) std::memcpy(key->data(), bytes->data() + kKeyMagic.size(), key->size());
    // The raw copy is wiped before the shape is judged, because Refuse throws and would skip a
    // later wipe.
    sodium_memzero(bytes->data(), bytes->size());
    if (!shaped) Refuse(file, "damaged (not a credential key file)");
    return key;
}

std::unique_ptr<SecretBytes> LoadOrCreateKey(const std::filesystem::path& file) {
    // Only a missing file leads to a new key. A damaged one throws in LoadKey, since replacing it
    // would make the existing sealed file impossible to open.
    if (auto key = LoadKey(file)) return key;
    auto key = std::make_unique<SecretBytes>(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(key->data());
    SecretBytes contents(kKeyFileBytes);
    std::memcpy(contents.data(), kKeyMagic.data(), kKeyMagic.size());
    std::memcpy(contents.data() + kKeyMagic.size(), key->data(), key->size());
    // The key is on disk before it is returned, so Save never writes a file sealed under a key
    // that was not stored.
    WriteOwnerOnly(file, contents.data(), contents.size());
    return key;
}

}  // namespace

CredentialStore::CredentialStore(std::filesystem::path data_folder) : folder_(std::move(data_folder)) {
    InitSodium();
    std::error_code error;
    // Only a folder created here is limited to its owner; an existing one keeps its permissions.
    if (!std::filesystem::exists(folder_, error)) {
        std::filesystem::create_directories(folder_, error);
        if (error) Refuse(folder_, "cannot create the folder: " + error.message());
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, error);
    }
}

void CredentialStore::Save(const SavedSignIn& sign_in) {
    const auto key = LoadOrCreateKey(key_file());
    std::string text = nlohmann::json{{"Username", sign_in.username}, {"Password", sign_in.password}}.dump();
    SecretBytes plain(text.size());
    std::memcpy(plain.data(), text.data(), text.size());
    sodium_memzero(text.data(), text.size());

    // Holds header, authentication tag and ciphertext: a JSON text of 50 bytes gives 40 + 16 + 50
    // = 106 bytes.
    std::vector<unsigned char> sealed(kSealedHeaderBytes + crypto_secretbox_MACBYTES + plain.size());
    auto* out = sealed.data();
    std::memcpy(out, kSealedMagic.data(), kSealedMagic.size());
    const auto id = KeyId(*key);
    std::memcpy(out + kSealedMagic.size(), id.data(), id.size());
    unsigned char* nonce = out + kSealedMagic.size() + kKeyIdBytes;
    // The key is reused by every Save, so each needs a new nonce; two texts sealed under the same
    // key and nonce would reveal how they differ.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + kSealedHeaderBytes, plain.data(), plain.size(), nonce, key->data());
    WriteOwnerOnly(sealed_file(), sealed.data(), sealed.size());
}

std::optional<SavedSignIn> CredentialStore::Load() const {
    const auto sealed = ReadOwnFile(sealed_file(), /*owner_only=*/false);
    if (!sealed) return std::nullopt;
    // The minimum is 40 + 16 = 56 bytes. It also keeps the two subtractions below from wrapping
    // around.
    if (sealed->size() < kSealedHeaderBytes + crypto_secretbox_MACBYTES ||
        !std::equal(kSealedMagic.begin(), kSealedMagic.end(), sealed->begin())) {
        Refuse(sealed_file(), "damaged (not a credential file)");
    }
    // Loads without creating, since a new key could not open this file anyway.
    const auto key = LoadKey(key_file());
    if (!key) Refuse(sealed_file(), "foreign: sealed under a key this data folder does not have");
    const auto id = KeyId(*key);
    // Compared before opening, so a file from another key is reported as foreign instead of as
    // damaged.
    if (!std::equal(id.begin(), id.end(), sealed->begin() + kSealedMagic.size())) {
        Refuse(sealed_file(), "foreign: sealed under another key");
    }
    const unsigned char* nonce = sealed->data() + kSealedMagic.size() + kKeyIdBytes;
    const std::size_t cipher_size = sealed->size() - kSealedHeaderBytes;
    SecretBytes plain(cipher_size - crypto_secretbox_MACBYTES);
    // Checks the authentication tag before decrypting, so a changed nonce or ciphertext byte ends
    // here and no altered text reaches the parser.
    if (crypto_secretbox_open_easy(plain.data(), sealed->data() + kSealedHeaderBytes, cipher_size, nonce,
                                   key->data()) != 0) {
        Refuse(sealed_file(), "damaged (authentication failed)");
    }
    const auto parsed = nlohmann::json::parse(plain.data(), plain.data() + plain.size(), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("Username") || !parsed["Username"].is_string() ||
        !parsed.contains("Password") || !parsed["Password"].is_string()) {
        Refuse(sealed_file(), "damaged (unexpected content)");
    }
    return SavedSignIn{parsed["Username"].get<std::string>(), parsed["Password"].get<std::string>()};
}

void CredentialStore::Clear() {
    std::error_code error;
    // Removing a file that does not exist is no error, so Clear can be repeated. The key file
    // stays and the next Save uses it again.
    std::filesystem::remove(sealed_file(), error);
    if (error) Refuse(sealed_file(), "cannot remove: " + error.message());
}

}  // namespace cf
