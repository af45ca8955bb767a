#pragma once
// The account client of a world: results and errors reach their callbacks on the main
// thread, at the start of a frame. The service outlives scene changes, so a write asked
// for just before a load still finishes.

#include <memory>

#include "engine/accounts/account_client.h"
#include "engine/core/world.h"

namespace cf {

class Accounts : public WorldService {
public:
    explicit Accounts(World& world) : world_(world) {}

    // Points the client at a service; a new address drops the old client and its requests.
    void Configure(AccountClient::Options options) { client_ = std::make_unique<AccountClient>(std::move(options)); }
    AccountClient& client() {
        if (!client_) Configure({});
        return *client_;
    }

    FrameSection profileSection() const override { return FrameSection::Network; }
    void OnFrameBegin() override {
        if (client_) client_->Pump();
    }

private:
    World& world_;
    std::unique_ptr<AccountClient> client_;
};

}  // namespace cf
