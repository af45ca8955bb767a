/*
 * Turns each account operation into a Call holding a path, a body and a finish step, and posts it
 * to a worker thread that does the HTTP exchange. Run executes the call there and keeps the
 * function that finish returns; Pump later runs that function, and with it the caller's callback,
 * on its own thread. The session token, the account id and the pending count are shared by both
 * threads and guarded by lock_. Log-in and log-out change the session on the worker, so the order
 * in which calls are queued decides which session a later one uses.
 */
#include "engine/accounts/account_client.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace cf {
namespace proto = account_protocol;
using nlohmann::json;

namespace {

// An empty message falls back to the protocol's own description of the code.
AccountError MakeError(proto::ErrorCode code, std::string message = {}) {
    AccountError error;
    error.code = static_cast<int>(code);
    error.message = message.empty() ? std::string(proto::Describe(code).message) : std::move(message);
    return error;
}

// Reads the protocol's error object; nothing when the body is not one.
std::optional<AccountError> ReadError(const json& body) {
    // find gives end() on anything but an object, so a null, an array or the discarded value of a
    // failed parse all leave here with nothing.
    const auto it = body.find(proto::kError);
    if (it == body.end() || !it->is_object()) return std::nullopt;
    const auto code = it->find(proto::kCode);
    // An integer code is the one required field; a missing or mistyped message or details object
    // just leaves that part empty.
    if (code == it->end() || !code->is_number_integer()) return std::nullopt;
    AccountError error;
    error.code = code->get<int>();
    if (const auto message = it->find(proto::kMessage); message != it->end() && message->is_string()) {
        error.message = message->get<std::string>();
    }
    if (const auto details = it->find(proto::kDetails); details != it->end() && details->is_object()) {
        for (const auto& [key, value] : details->items()) {
            // Details are stored as text: a string is taken as it is, other values as their JSON
            // form, so the number 3 becomes "3".
            error.details[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
    }
    return error;
}

// A missing key and a value that is not a string both give an empty string, so an odd answer
// cannot throw on the worker.
std::string TextOr(const json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// With ok set, body is a JSON object and error is unused; otherwise error says why and body stays
// null.
struct AccountClient::Response {
    bool ok = false;
    json body;
    AccountError error;
};

struct AccountClient::Call {
    enum class Method { Get, Post, Put, Delete } method = Method::Get;
    // The path, built on the worker when the call runs, so a call asked for right after a log-in uses
    // the account that log-in signed into. Empty: the call needs a session and there is none.
    std::function<std::string(const std::string& account_id)> path;
    // Tested in Execute when the call runs, not when it is queued, so a log-in queued ahead can
    // still satisfy it.
    bool needs_session = false;
    // Null means no body: Execute then sends an empty string.
    json body;
    std::optional<AccountError> refusal;  // refused before sending: the caller's input is not protocol
    // Runs on the worker with the answer; returns what Pump() then runs on the main thread.
    std::function<std::function<void()>(AccountClient&, const Response&)> finish;
};

// A request on the worker: the call, then what Pump() runs for it.
struct AccountClient::Task {
    std::unique_ptr<Call> call;
    // Empty until Run fills it on the worker; Pump calls it once.
    std::function<void()> deliver;
};

// Holds the HTTP client behind a pointer, which keeps httplib out of the header. The one time-out
// option is applied separately to connecting, reading and writing, so a request may last longer
// than a single time-out.
struct AccountClient::Transport {
    explicit Transport(const Options& options) : http(options.base_url) {
        const auto timeout = options.timeout;
        http.set_connection_timeout(timeout);
        http.set_read_timeout(timeout);
        http.set_write_timeout(timeout);
        // Each request opens a new connection, so none is sent on an idle one that the service has
        // already closed.
        http.set_keep_alive(false);
        http.set_tcp_nodelay(true);
        if (!options.ca_file.empty()) http.set_ca_cert_path(options.ca_file.string());
        http.enable_server_certificate_verification(true);
    }
    httplib::Client http;
};

AccountClient::AccountClient(Options options) : options_(std::move(options)) {
    // The scheme is checked before the transport and the worker exist, so a bad address throws
    // without a thread to stop.
    const std::string_view url(options_.base_url);
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        throw std::invalid_argument("account service address must start with http:// or https://: " +
                                    options_.base_url);
    }
    transport_ = std::make_unique<Transport>(options_);
    // Created after the transport, because the worker's function uses transport_ as soon as a task
    // arrives.
    worker_ = std::make_unique<WorkerQueue<Task>>([this](Task& task) { Run(task); });
}

AccountClient::~AccountClient() {
    // Cuts a request in flight short instead of waiting out its time-out. Repeated, because a request
    // the worker was just about to send opens its socket after the first stop().
    worker_->Stop([this] { transport_->http.stop(); });
}

void AccountClient::Enqueue(std::unique_ptr<Call> call) {
    {
        // Counted before posting: if the task were finished and pumped first, the unsigned count
        // would be lowered from 0 and wrap.
        std::lock_guard guard(lock_);
        ++pending_;
    }
    worker_->Post(Task{std::move(call), {}});
}

// The finish step runs here on the worker, also for failed and refused calls; only the function it
// returns waits for Pump.
void AccountClient::Run(Task& task) { task.deliver = task.call->finish(*this, Execute(*task.call)); }

AccountClient::Response AccountClient::Execute(const Call& call) {
    Response response;
    std::string token, account_id;
    {
        // Token and id are copied together, so they belong to the same session, and the lock is
        // released before the request, so IsSignedIn or pending never waits on the network.
        std::lock_guard guard(lock_);
        token = token_;
        account_id = account_id_;
    }
    // A refused call ends here, before its path is built or anything is sent, and its error takes
    // the normal way back to the caller.
    if (call.refusal) {
        response.error = *call.refusal;
        return response;
    }
    if (call.needs_session && token.empty()) {
        response.error = MakeError(proto::ErrorCode::NotSignedIn);
        return response;
    }
    const std::string path = call.path(account_id);
    httplib::Headers headers;
    // The token goes with every request sent while signed in, including those that do not need a
    // session.
    if (!token.empty()) headers.emplace("Authorization", std::string(proto::kBearerPrefix) + token);
    const std::string body = call.body.is_null() ? std::string() : call.body.dump();

    auto& http = transport_->http;
    const auto started = std::chrono::steady_clock::now();
    httplib::Result result = [&] {
        switch (call.method) {
            case Call::Method::Get: return http.Get(path.c_str(), headers);
            case Call::Method::Post: return http.Post(path.c_str(), headers, body, "application/json");
            case Call::Method::Put: return http.Put(path.c_str(), headers, body, "application/json");
            case Call::Method::Delete: return http.Delete(path.c_str(), headers);
        }
        // Reached only if method holds a value outside the enum.
        return httplib::Result{nullptr, httplib::Error::Unknown};
    }();
    if (!result) {
        const auto error = result.error();
        // httplib reports Read both for an expired wait and for a dropped connection, so the
        // elapsed time tells them apart. With the default 10000 ms, a Read error after 10005 ms is
        // TimedOut and one after 40 ms is ServiceUnavailable.
        const bool out_of_time = error == httplib::Error::ConnectionTimeout ||
                                 (error == httplib::Error::Read &&
                                  std::chrono::steady_clock::now() - started >= options_.timeout);
        response.error = MakeError(out_of_time ? proto::ErrorCode::TimedOut : proto::ErrorCode::ServiceUnavailable,
                                   std::string(proto::Describe(out_of_time ? proto::ErrorCode::TimedOut
                                                                           : proto::ErrorCode::ServiceUnavailable)
                                                   .message) +
                                       " (" + httplib::to_string(error) + ")");
        return response;
    }
    // With exceptions off, invalid JSON yields a discarded value, which is not an object and so
    // falls through to the error branches.
    json parsed = json::parse(result->body, nullptr, /*allow_exceptions=*/false);
    // Success is exactly status 200 with a JSON object. A 200 holding an array, or a 201 holding
    // an object without an error, ends as BadResponse.
    if (result->status == 200 && parsed.is_object()) {
        response.ok = true;
        response.body = std::move(parsed);
        return response;
    }
    if (auto error = ReadError(parsed)) {
        response.error = std::move(*error);
    } else {
        response.error = MakeError(proto::ErrorCode::BadResponse,
                                   "unreadable answer from the account service (HTTP " +
                                       std::to_string(result->status) + ")");
    }
    return response;
}

std::size_t AccountClient::Pump() {
    // Takes what is finished at this moment. A request made by a callback below is queued for the
    // worker and delivered by a later Pump.
    std::vector<Task> ready = worker_->TakeFinished();
    // Outside the lock: callbacks may ask for new requests.
    for (auto& task : ready) {
        task.deliver();
        // Lowered after the callback, so a callback that asks for pending() still finds its own
        // request counted. The lock is taken anew for each task because Enqueue, which a callback
        // may reach, locks it too.
        std::lock_guard guard(lock_);
        --pending_;
    }
    return ready.size();
}

std::size_t AccountClient::pending() const {
    std::lock_guard guard(lock_);
    return pending_;
}

bool AccountClient::IsSignedIn() const {
    std::lock_guard guard(lock_);
    return !token_.empty();
}

std::string AccountClient::account_id() const {
    std::lock_guard guard(lock_);
    return account_id_;
}

namespace {

// A finish step for calls whose success carries a value read from the answer.
template <class T, class Read>
auto Finish(std::function<void(const T&)> done, AccountClient::OnFail fail, Read read) {
    // Works in two stages: this outer function runs on the worker, the one it returns runs in
    // Pump. The response is taken as auto because AccountClient::Response is private and cannot be
    // named here.
    return [done = std::move(done), fail = std::move(fail), read](AccountClient&, const auto& response)
               -> std::function<void()> {
        if (!response.ok) {
            // The error is copied into the returned function, since the Response is gone by the
            // time Pump runs it.
            return [fail, error = response.error] {
                if (fail) fail(error);
            };
        }
        // read is applied now, on the worker, so it must depend on the body alone; the returned
        // function carries just the finished value.
        return [done, value = read(response.body)] {
            if (done) done(value);
        };
    };
}

// Counterpart of Finish for calls where success itself is the whole result; the answer's body is
// ignored.
auto FinishDone(AccountClient::OnDone done, AccountClient::OnFail fail) {
    return [done = std::move(done), fail = std::move(fail)](AccountClient&, const auto& response)
               -> std::function<void()> {
        if (!response.ok) {
            return [fail, error = response.error] {
                if (fail) fail(error);
            };
        }
        return [done] {
            if (done) done();
        };
    };
}

std::function<std::string(const std::string&)> FixedPath(std::string_view path) {
    // Copies the view into a string, because the path is built later on the worker, when the
    // viewed text might be gone.
    return [path = std::string(path)](const std::string&) { return path; };
}

}  // namespace

void AccountClient::Register(std::string username, std::string password, std::string display_name,
                             OnSuccess<std::string> done, OnFail fail) {
    auto call = std::make_unique<Call>();
    call->method = Call::Method::Post;
    call->path = FixedPath(proto::kRegisterPath);
    call->body = {{proto::kUsername, std::move(username)},
                  {proto::kPassword, std::move(password)},
                  {proto::kDisplayName, std::move(display_name)}};
    // The id is only handed to the caller; token_ and account_id_ are not touched here, unlike in
    // LogIn.
    call->finish = Finish<std::string>(std::move(done), std::move(fail),
                                       [](const json& body) { return TextOr(body, proto::kAccountId); });
    Enqueue(std::move(call));
}

void AccountClient::LogIn(std::string username, std::string password, OnSuccess<AccountSignIn> done, OnFail fail) {
    auto call = std::make_unique<Call>();
    call->method = Call::Method::Post;
    call->path = FixedPath(proto::kLogInPath);
    call->body = {{proto::kUsername, std::move(username)}, {proto::kPassword, std::move(password)}};
    auto finish = Finish<AccountSignIn>(std::move(done), std::move(fail), [](const json& body) {
        AccountSignIn sign_in;
        sign_in.account_id = TextOr(body, proto::kAccountId);
        sign_in.username = TextOr(body, proto::kUsername);
        sign_in.display_name = TextOr(body, proto::kDisplayName);
        // expires_at stays 0 when the answer has no integer for it.
        if (const auto it = body.find(proto::kExpiresAt); it != body.end() && it->is_number_integer()) {
            sign_in.expires_at = it->get<std::int64_t>();
        }
        return sign_in;
    });
    // Wraps the ordinary finish step to store the session first. A failed log-in changes nothing,
    // so an earlier session stays in use.
    call->finish = [finish = std::move(finish)](AccountClient& client, const Response& response) {
        if (response.ok) {
            // The session is taken on the worker, so requests already queued behind the log-in use it.
            std::lock_guard guard(client.lock_);
            // Both fields change under one lock, so Execute never pairs a new token with the
            // previous account's id.
            client.token_ = TextOr(response.body, proto::kSessionToken);
            client.account_id_ = TextOr(response.body, proto::kAccountId);
        }
        return finish(client, response);
    };
    Enqueue(std::move(call));
}

// Sends a GET, the default method of Call. A failure is only reported: the local token is kept,
// and IsSignedIn still returns true.
void AccountClient::CheckSignedIn(OnSuccess<AccountProfile> done, OnFail fail) {
    auto call = std::make_unique<Call>();
    call->path = FixedPath(proto::kSessionPath);
    call->needs_session = true;
    call->finish = Finish<AccountProfile>(std::move(done), std::move(fail), [](const json& body) {
        return AccountProfile{TextOr(body, proto::kAccountId), TextOr(body, proto::kUsername),
                              TextOr(body, proto::kDisplayName)};
    });
    Enqueue(std::move(call));
}

void AccountClient::SetDisplayName(std::string display_name, OnDone done, OnFail fail) {
    auto call = std::make_unique<Call>();
    call->method = Call::Method::Put;
    // The id passed in is the copy Execute took together with the token, so path and session name
    // the same account.
    call->path = [](const std::string& id) { return proto::DisplayNamePath(id); };
    call->needs_session = true;
    call->body = {{proto::kDisplayName, std::move(display_name)}};
    call->finish = FinishDone(std::move(done), std::move(fail));
    Enqueue(std::move(call));
}

void AccountClient::WritePlayerData(PlayerDataMap data, OnDone done, OnFail fail) {
    auto call = std::make_unique<Call>();
    call->method = Call::Method::Put;
    call->path = [](const std::string& id) { return proto::DataPath(id); };
    call->needs_session = true;
    // The map becomes a JSON object of strings nested under kData, the shape ReadPlayerData takes
    // apart again.
    call->body = {{proto::kData, std::move(data)}};
    call->finish = FinishDone(std::move(done), std::move(fail));
    Enqueue(std::move(call));
}

void AccountClient::ReadPlayerData(std::string account_id, OnSuccess<PlayerDataMap> done, OnFail fail) {
    auto call = std::make_unique<Call>();
    // Ids travel in the path: refuse anything but the id alphabet here rather than send an odd URL.
    const bool clean = account_id.size() == proto::kAccountIdDigits &&
                       account_id.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    call->path = [id = std::move(account_id)](const std::string&) { return proto::DataPath(id); };
    auto finish = Finish<PlayerDataMap>(std::move(done), std::move(fail), [](const json& body) {
        PlayerDataMap data;
        if (const auto it = body.find(proto::kData); it != body.end() && it->is_object()) {
            for (const auto& [key, value] : it->items()) {
                // Entries whose value is not a string are left out of the result.
                if (value.is_string()) data[key] = value.get<std::string>();
            }
        }
        return data;
    });
    call->finish = std::move(finish);
    if (!clean) {
        // The refused call is still queued, so fail runs inside Pump and in turn like other
        // errors, never from within this method.
        call->refusal = MakeError(proto::ErrorCode::InvalidParameter);
        call->refusal->details[proto::kAccountId] = "not an account id";
    }
    Enqueue(std::move(call));
}

void AccountClient::LogOut(OnDone done, OnFail fail) {
    auto call = std::make_unique<Call>();
    call->method = Call::Method::Delete;
    call->path = FixedPath(proto::kSessionPath);
    call->needs_session = true;
    auto finish = FinishDone(std::move(done), std::move(fail));
    call->finish = [finish = std::move(finish)](AccountClient& client, const Response& response) {
        {
            // Cleared without looking at the response, so even a log-out that timed out ends the
            // local session. Calls queued behind it that need a session then fail with
            // NotSignedIn.
            std::lock_guard guard(client.lock_);
            client.token_.clear();
            client.account_id_.clear();
        }
        return finish(client, response);
    };
    Enqueue(std::move(call));
}

}  // namespace cf
