/*
 * Runs an AccountClient against a loopback TestServer, a listener that stays mute and a port
 * nobody listens on. Calls on the client only queue work, and the callbacks run when the test
 * thread calls Pump, so a test queues requests, loops in PumpUntil or world frames, then reads
 * what the callbacks captured. Requests of one client are handled in the order queued, so a test
 * may wait for the last one and then check the earlier ones. The callbacks hold pointers or
 * references to locals, which must stay alive while Pump may still deliver.
 */
#include "engine/accounts/account_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "tests/services/accounts/account_server_fixture.h"
#include "tests/support/test_world.h"

namespace cf {
namespace {

using namespace std::chrono_literals;
using accounts::test::TestServer;

// Pumps like the frame loop would, until `done` or a bound of frames.
template <class Done>
bool PumpUntil(AccountClient& client, Done done) {
    // 2000 rounds of 5 ms put the bound at 10 s or slightly more, so a lost answer fails a test
    // instead of hanging it. The condition is checked before each Pump: if it already holds,
    // nothing is pumped.
    for (int frame = 0; frame < 2000 && !done(); ++frame) {
        client.Pump();
        std::this_thread::sleep_for(5ms);
    }
    // Asked once more because the last permitted Pump may have been the one that delivered.
    return done();
}

// What a callback saw: the value or the error, and the thread it ran on.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::optional<AccountError> error;
    std::thread::id thread;
    // True after either callback, so a wait also ends on failure; the test then has to check which
    // of the two was set.
    bool done() const { return value || error; }
    auto on_success() {
        // Captures this, not a copy, so the Outcome must neither move nor go out of scope before
        // the answer is delivered.
        return [this](const T& v) {
            value = v;
            thread = std::this_thread::get_id();
        };
    }
    auto on_fail() {
        return [this](const AccountError& e) {
            error = e;
            thread = std::this_thread::get_id();
        };
    }
};

// Counterpart of Outcome for calls whose success carries no value; it does not record the thread.
struct Done {
    bool value = false;
    std::optional<AccountError> error;
    bool done() const { return value || error; }
    auto on_success() {
        return [this] { value = true; };
    }
    auto on_fail() {
        return [this](const AccountError& e) { error = e; };
    }
};

AccountClient::Options At(const std::string& url, std::chrono::milliseconds timeout = 10s) {
    AccountClient::Options options;
    options.base_url = url;
    options.timeout = timeout;
    return options;
}

TEST(AccountClient, ResultsArriveOnlyInPumpOnTheCallingThread) {
    TestServer server;
    AccountClient client(At(server.url()));
    Outcome<std::string> registered;
    client.Register("alice", "secret1", "PlayerAlice", registered.on_success(), registered.on_fail());
    // The request counts as pending from the call itself, before any Pump.
    EXPECT_EQ(client.pending(), 1u);
    // Wait until the service has the account: the answer is back or on its way, yet undelivered.
    for (int i = 0; i < 1000 && !server.server().store().FindByUsername("alice"); ++i) std::this_thread::sleep_for(2ms);
    // An account in the store does not prove that the response has reached the client. The extra
    // 50 ms let it arrive, so a client that delivered from a thread of its own would be caught by
    // the next check.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(registered.done());

    ASSERT_TRUE(PumpUntil(client, [&] { return registered.done(); }));
    // The message is read only when the assertion fails; done() held, so without a value there is
    // an error to dereference.
    ASSERT_TRUE(registered.value) << registered.error->message;
    EXPECT_EQ(registered.thread, std::this_thread::get_id());
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_EQ(client.Pump(), 0u);
}

TEST(AccountClient, GuestFlowRegistersSignsInWritesAndReadsBack) {
    TestServer server;
    AccountClient client(At(server.url()));
    EXPECT_FALSE(client.IsSignedIn());

    Outcome<std::string> registered;
    client.Register("g7Hk2p", "Qz81xv", "Playerg7Hk2p", registered.on_success(), registered.on_fail());
    // A log-in queued right behind the registration runs after it, in order.
    Outcome<AccountSignIn> signed_in;
    client.LogIn("g7Hk2p", "Qz81xv", signed_in.on_success(), signed_in.on_fail());
    // Waits for the log-in alone. On a fresh server it can succeed only if the registration ahead
    // of it did, which is why registered.value is dereferenced below without a check of its own.
    ASSERT_TRUE(PumpUntil(client, [&] { return signed_in.done(); }));
    ASSERT_TRUE(signed_in.value) << signed_in.error->code;
    EXPECT_EQ(signed_in.value->account_id, *registered.value);
    EXPECT_EQ(signed_in.value->display_name, "Playerg7Hk2p");
    EXPECT_TRUE(client.IsSignedIn());
    EXPECT_EQ(client.account_id(), *registered.value);

    const PlayerDataMap six = {{"ParachuteID", "0:3:12"}, {"CharacterID", "0"}, {"PlayerMoney", "200"},
                               {"Diamond", "0"},          {"Consumption", "0"}, {"UnlockHelmet", ""}};
    Done written;
    client.WritePlayerData(six, written.on_success(), written.on_fail());
    Outcome<PlayerDataMap> read;
    // Queued before the write has been answered; it finds the six entries only because the client
    // takes its requests in turn.
    client.ReadPlayerData(client.account_id(), read.on_success(), read.on_fail());
    ASSERT_TRUE(PumpUntil(client, [&] { return read.done(); }));
    EXPECT_TRUE(written.value);
    ASSERT_TRUE(read.value);
    // Compares whole maps, so a key lost, added or altered on the way fails the test.
    EXPECT_EQ(*read.value, six);

    Done renamed;
    client.SetDisplayName("Ace", renamed.on_success(), renamed.on_fail());
    Outcome<AccountProfile> profile;
    client.CheckSignedIn(profile.on_success(), profile.on_fail());
    ASSERT_TRUE(PumpUntil(client, [&] { return profile.done(); }));
    EXPECT_TRUE(renamed.value);
    ASSERT_TRUE(profile.value);
    EXPECT_EQ(profile.value->display_name, "Ace");

    Done logged_out;
    client.LogOut(logged_out.on_success(), logged_out.on_fail());
    Done refused;
    // Queued behind the log-out without waiting for it. The write must still be refused, here with
    // code 1100, so a caller cannot slip a request past a log-out it has already asked for.
    client.WritePlayerData({{"PlayerMoney", "9"}}, refused.on_success(), refused.on_fail());
    ASSERT_TRUE(PumpUntil(client, [&] { return refused.done(); }));
    EXPECT_TRUE(logged_out.value);
    EXPECT_FALSE(client.IsSignedIn());
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, 1100);
}

TEST(AccountClient, PassesServiceErrorsThroughWithTheirDetails) {
    TestServer server;
    // Made through the fixture rather than the client, so the client's own queue holds nothing but
    // the failing calls.
    server.Register("alice", "secret1", "PlayerAlice");
    AccountClient client(At(server.url()));
    Outcome<std::string> short_name;
    client.Register("ab", "secret1", "Playerab", short_name.on_success(), short_name.on_fail());
    Outcome<AccountSignIn> bad_password, unknown;
    client.LogIn("alice", "123", bad_password.on_success(), bad_password.on_fail());
    client.LogIn("nobody", "secret1", unknown.on_success(), unknown.on_fail());
    Outcome<PlayerDataMap> bad_id;
    client.ReadPlayerData("../../etc", bad_id.on_success(), bad_id.on_fail());
    // Four requests fail in a row, and a failure does not drop those queued behind it, so waiting
    // for the last one is enough.
    ASSERT_TRUE(PumpUntil(client, [&] { return bad_id.done(); }));

    ASSERT_TRUE(short_name.error);
    EXPECT_EQ(short_name.error->code, 1007);
    EXPECT_EQ(short_name.error->details.count("Username"), 1u);
    ASSERT_TRUE(bad_password.error);
    EXPECT_EQ(bad_password.error->code, 1000);
    // Code 1000 answers both the password "123" and the id "../../etc", so the code alone does not
    // say which input was refused; details, keyed by field name, does. An unknown user gets 1001
    // instead.
    EXPECT_EQ(bad_password.error->details.count("Password"), 1u);
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->code, 1001);
    ASSERT_TRUE(bad_id.error);
    EXPECT_EQ(bad_id.error->code, 1000);
    EXPECT_FALSE(client.IsSignedIn());
}

// The frame-loop hook the engine will own: pumps the client at the start of each frame. The short
// sleep gives the loopback service time to answer between frames, which run instantly here.
struct AccountPump : WorldService {
    explicit AccountPump(World&) {}
    void OnFrameBegin() override {
        // The pointer stays null until a test assigns it, so a frame that runs earlier has nothing
        // to pump.
        if (client) client->Pump();
        std::this_thread::sleep_for(2ms);
    }
    AccountClient* client = nullptr;
};

TEST(AccountClient, DeliversInsideTheFramesOfATestWorld) {
    TestServer server;
    cf::test::TestWorld world;
    AccountClient client(At(server.url()));
    // From here on delivery depends on the world's frames; the test never calls Pump itself.
    world->Service<AccountPump>().client = &client;

    World* delivered_in = nullptr;
    std::optional<PlayerDataMap> read;
    std::optional<AccountError> failure;
    // Shared by the four steps below: whichever fails first stores its error, and that ends
    // RunUntil early.
    const auto fail = [&](const AccountError& e) { failure = e; };
    // Each step starts in the success callback of the one before, so the client has to accept new
    // requests while it is delivering an answer.
    client.Register("panel1", "secret1", "Playerpanel1", [&](const std::string&) {
        client.LogIn("panel1", "secret1", [&](const AccountSignIn& s) {
            // The id is copied because s refers to the callback's argument, which need not exist
            // any more when the write is answered. The other captures are locals of the test body
            // and outlast the frames run below.
            client.WritePlayerData({{"PlayerMoney", "1500"}, {"Diamond", "20"}}, [&, id = s.account_id] {
                client.ReadPlayerData(id, [&](const PlayerDataMap& data) {
                    read = data;
                    delivered_in = World::Current();
                }, fail);
            }, fail);
        }, fail);
    }, fail);
    ASSERT_TRUE(world->RunUntil([&] { return read || failure; }, 2000, 1.0f / 30.0f));
    ASSERT_FALSE(failure) << failure->code;
    // World::Current() was read inside the callback, so a match shows the answer came while this
    // world was running its frame.
    EXPECT_EQ(delivered_in, &world.world());
    EXPECT_EQ(read->at("PlayerMoney"), "1500");
}

// A TCP listener that accepts and then stays silent, counting connections.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed port asks the kernel for any free one; getsockname below reads back which it
        // chose, so tests running side by side do not compete for a fixed number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 16);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket is listening and port_ is set, because the thread uses the
        // descriptor at once.
        thread_ = std::thread([this] {
            std::vector<int> accepted;
            while (!stop_) {
                // The 20 ms limit lets the loop look at stop_ regularly. A plain accept would
                // block for good once clients stop coming, and the destructor's join with it.
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    const int c = ::accept(fd_, nullptr, nullptr);
                    // The socket is kept open and unread, so the client faces a live connection
                    // without an answer; closing it here would look like a dropped connection
                    // instead of silence.
                    if (c >= 0) accepted.push_back(c), ++connections_;
                }
            }
            for (int c : accepted) ::close(c);
        });
    }
    ~SilentListener() {
        // The order matters: the thread must have ended before fd_ is closed, or it could poll a
        // descriptor that is closed or already reused.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

TEST(AccountClient, ASilentServiceTimesOutOnceWithoutRetry) {
    SilentListener listener;
    AccountClient client(At(listener.url(), 300ms));
    Outcome<AccountSignIn> login;
    client.LogIn("alice", "secret1", login.on_success(), login.on_fail());
    ASSERT_TRUE(PumpUntil(client, [&] { return login.done(); }));
    ASSERT_TRUE(login.error);
    // A time-out is reported as 2001, distinct from the 2000 of a service that cannot be reached.
    EXPECT_EQ(login.error->code, 2001) << login.error->message;
    std::this_thread::sleep_for(400ms);  // room for a retry, were there one
    // A single connection shows that the timed-out log-in was not sent again on a new one.
    EXPECT_EQ(listener.connections(), 1);
}

TEST(AccountClient, NoServiceIsAnErrorNotAHang) {
    std::uint16_t closed_port;
    {
        // The server takes a port and gives it up at the end of the block, which leaves a number
        // where nothing listens.
        TestServer gone;
        closed_port = gone.port();
    }
    AccountClient client(At("http://127.0.0.1:" + std::to_string(closed_port), 2s));
    Outcome<std::string> registered;
    client.Register("alice", "secret1", "PlayerAlice", registered.on_success(), registered.on_fail());
    ASSERT_TRUE(PumpUntil(client, [&] { return registered.done(); }));
    ASSERT_TRUE(registered.error);
    EXPECT_EQ(registered.error->code, 2000) << registered.error->message;
}

TEST(AccountClient, DestroyingCutsARequestInFlightShort) {
    SilentListener listener;
    const auto started = std::chrono::steady_clock::now();
    bool called = false;
    {
        // The 60 s time-out lies well above the 30 s limit checked at the end, so a destructor
        // that sat out the request could not pass.
        AccountClient client(At(listener.url(), 60s));
        client.LogIn("alice", "secret1", [&](const AccountSignIn&) { called = true; },
                     [&](const AccountError&) { called = true; });
        // Waits up to a second for the connection, so the request is under way when the client is
        // destroyed at the closing brace, not still queued.
        for (int i = 0; i < 500 && listener.connections() == 0; ++i) std::this_thread::sleep_for(2ms);
    }
    // Destruction drops the request without calling either callback, so owners of captured state
    // hear nothing from a client that is gone.
    EXPECT_FALSE(called);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << "the destructor waited out the time-out";
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteSelfSignedCertificate(const std::filesystem::path& cert_file, const std::filesystem::path& key_file) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means version 3, the version that may carry extensions such
    // as the one added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago, so a check in the very second of creation does not find it not yet
    // valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which lets this one file also serve as the CA that a
    // client trusts.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    // When a client connects to an IP address, OpenSSL compares it with the IP entries of this
    // extension and not with the common name, so the CN above would not be enough.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
    // X509_add_ext stores a copy, so the extension is still owned here and is freed next.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes after every field is set, as the signature covers the contents at this moment.
    X509_sign(cert, key, EVP_sha256());
    FILE* out = std::fopen(cert_file.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(key_file.c_str(), "w");
    // No cipher is given, so the key is written unencrypted and can be loaded without a
    // passphrase.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(AccountClient, SpeaksHttpsToAServiceWithACertificate) {
    cf::test::TempDir certs;
    WriteSelfSignedCertificate(certs / "cert.pem", certs / "key.pem");
    TestServer server([&](accounts::ServerConfig& c) {
        c.certificate = certs / "cert.pem";
        c.private_key = certs / "key.pem";
    });
    ASSERT_TRUE(server.server().https());
    // Status 0 stands for no response. As this attempt creates nothing, the account found by the
    // log-in below is the one the client registers over HTTPS.
    EXPECT_EQ(server.Register("alice", "secret1", "PlayerAlice").status, 0) << "plain HTTP gets no answer";

    AccountClient::Options trusted = At("https://127.0.0.1:" + std::to_string(server.port()));
    trusted.ca_file = certs / "cert.pem";
    AccountClient client(trusted);
    Outcome<std::string> registered;
    client.Register("alice", "secret1", "PlayerAlice", registered.on_success(), registered.on_fail());
    Outcome<AccountSignIn> login;
    client.LogIn("alice", "secret1", login.on_success(), login.on_fail());
    ASSERT_TRUE(PumpUntil(client, [&] { return login.done(); }));
    ASSERT_TRUE(login.value) << login.error->message;

    // Without the certificate in its trust, the client refuses the service rather than talk to it.
    AccountClient untrusting(At("https://127.0.0.1:" + std::to_string(server.port())));
    Outcome<AccountSignIn> refused;
    untrusting.LogIn("alice", "secret1", refused.on_success(), refused.on_fail());
    ASSERT_TRUE(PumpUntil(untrusting, [&] { return refused.done(); }));
    ASSERT_TRUE(refused.error);
    // Same code as for an unreachable service: to the caller a failed handshake is also a failed
    // connection.
    EXPECT_EQ(refused.error->code, 2000);
}

}  // namespace
}  // namespace cf
