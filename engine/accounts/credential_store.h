#pragma once
// The remembered sign-in, encrypted at rest. The user name and password are sealed with libsodium's
// secretbox under a random key that lives in its own file, readable by the user alone, in the app's
// data folder. A file that is damaged, was sealed under another key, or a key file that others could
// read is refused with a CredentialStoreError that names the file and the fault; nothing is guessed.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace cf {

class CredentialStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SavedSignIn {
    std::string username;
    std::string password;
};

class CredentialStore {
public:
    static constexpr const char* kKeyFileName = "credentials.key";
    static constexpr const char* kSealedFileName = "credentials.sealed";

    // The folder is created (owner-only) when missing; the key only on the first Save().
    explicit CredentialStore(std::filesystem::path data_folder);

    void Save(const SavedSignIn& sign_in);
    // Nothing when no sign-in was saved. Throws CredentialStoreError on a refused file.
    std::optional<SavedSignIn> Load() const;
    // Forgets the saved sign-in; keeps the key.
    void Clear();

    std::filesystem::path key_file() const { return folder_ / kKeyFileName; }
    std::filesystem::path sealed_file() const { return folder_ / kSealedFileName; }

private:
    std::filesystem::path folder_;
};

}  // namespace cf
