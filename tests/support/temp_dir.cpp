/*
 * Claims a randomly named folder for the life of the object and deletes it in the destructor.
 */
#include "tests/support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace cf::test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() /
                         ("circlefall-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // An existing name also yields false, so a folder made by someone else is not adopted.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing from the destructor.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace cf::test
