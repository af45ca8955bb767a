/*
 * Runs the account service behind libmicrohttpd, over HTTP or HTTPS. The constructor loads the
 * keys and builds the store and the service; Start opens the listening socket and the worker pool;
 * Stop drains and closes them. For each request the library calls Access several times, first with
 * the headers, then with pieces of the body, then once more to get the answer, and finally calls
 * Completed. An Exchange carries the request between those calls, and RequestDeadlines cuts off
 * connections that take too long.
 */
#include "services/accounts/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "services/accounts/request_deadline.h"
#include "services/accounts/routes.h"

namespace cf::accounts {
namespace proto = cf::account_protocol;

namespace {

std::string ReadPem(const std::filesystem::path& file, const char* what) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file sets the fail bit, so an empty PEM file is refused here like an
    // unreadable one.
    if (!in || !(text << in.rdbuf())) throw ServerError("cannot read the " + std::string(what) + " " + file.string());
    return text.str();
}

std::string AddressText(const sockaddr* address) {
    // Starts empty, so a null address or another address family gives "". The port is left out of
    // the text.
    char text[INET6_ADDRSTRLEN] = "";
    if (address && address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address && address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    }
    return text;
}

// One request while it is read and answered: created with its headers, freed when it completes.
struct Exchange {
    Request request;
    // The body went over the cap while arriving; the refusal is sent once the upload has ended.
    bool too_large = false;
    // Set by Send, so that later calls for the same request neither keep data nor queue a second
    // reply.
    bool answered = false;
};

// Every open connection is a descriptor; the cap is useless if the process runs out of them first.
void AllowDescriptors(rlim_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
    // Raises the soft limit only, and no further than the hard one: with 1256 wanted and a hard
    // limit of 1024, the result is 1024.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

// The functions the C library calls back. They are static because it takes plain function
// pointers; the Server comes in through `cls`, and nesting them here gives access to its private
// members.
struct Server::Callbacks {
    static MHD_Result Send(MHD_Connection* connection, Exchange& exchange, const Reply& reply) {
        exchange.answered = true;
        // The text is local to this call, hence MUST_COPY below: the library may still be sending
        // after Send has returned.
        const std::string body = reply.body.dump();
        MHD_Response* response =
            MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
        // MHD_NO makes the library close the connection without a reply.
        if (!response) return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
        if (reply.retry_after_seconds) {
            MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER,
                                    std::to_string(*reply.retry_after_seconds).c_str());
        }
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        // Gives up this function's reference only; a queued response stays alive until it has been
        // sent.
        MHD_destroy_response(response);
        // Paths and statuses only: bodies and headers carry passwords and tokens.
        spdlog::debug("{} {} {} from {}", exchange.request.method, exchange.request.path, reply.status,
                      exchange.request.remote_address);
        return queued;
    }

    static MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                             const char* /*version*/, const char* upload_data, size_t* upload_data_size,
                             void** request_context) {
        auto& server = *static_cast<Server*>(cls);
        auto* exchange = static_cast<Exchange*>(*request_context);
        // A null context marks the first call for a request, when the headers are in but no body
        // has been handed over.
        if (!exchange) {
            // Owned by the request from here on: the context pointer brings it back in later
            // calls, and Completed deletes it.
            exchange = new Exchange;
            *request_context = exchange;
            // Paired with the decrement in Completed; Stop waits for this count to reach zero.
            ++server.requests_in_hand_;
            exchange->request.method = method;
            exchange->request.path = url;
            if (const char* auth = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Authorization")) {
                exchange->request.authorization = auth;
            }
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            exchange->request.remote_address = AddressText(info ? info->client_addr : nullptr);
            // A declared length over the cap is refused before a byte of the body is read.
            if (const char* length =
                    MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
                unsigned long long bytes = 0;
                const auto end = length + std::strlen(length);
                // Only a length that is digits to the end is judged here. One that does not parse,
                // or is too large for the type, falls through to the running count of the body, as
                // does a chunked upload that declares none.
                if (std::from_chars(length, end, bytes).ptr == end && bytes > server.config_.max_body_bytes) {
                    return Send(connection, *exchange, ErrorReply(proto::ErrorCode::BodyTooLarge));
                }
            }
            return MHD_YES;
        }
        // Setting the size to 0 in each branch tells the library that the bytes were consumed;
        // otherwise it would offer them again.
        if (*upload_data_size > 0) {
            if (exchange->answered) {  // refused on its headers: the rest is not kept
                *upload_data_size = 0;
                return MHD_YES;
            }
            std::string& body = exchange->request.body;
            // Tested before appending, so the stored body never grows past the cap. A body of
            // exactly the cap is accepted.
            if (!exchange->too_large && body.size() + *upload_data_size > server.config_.max_body_bytes) {
                exchange->too_large = true;
                // Swapping with an empty string gives the buffer back at once, where clear() would
                // usually keep its capacity.
                std::string().swap(body);
            }
            if (!exchange->too_large) body.append(upload_data, *upload_data_size);
            *upload_data_size = 0;
            return MHD_YES;
        }
        // The upload has ended. A request refused on its headers has its reply already, and
        // queueing another would be an error.
        if (exchange->answered) return MHD_YES;
        if (exchange->too_large) return Send(connection, *exchange, ErrorReply(proto::ErrorCode::BodyTooLarge));
        Reply reply;
        // An exception must not unwind into the C library that called this function, so a failure
        // in a route becomes an Internal reply and the worker carries on.
        try {
            reply = Answer(*server.service_, exchange->request);
        } catch (const std::exception& e) {
            spdlog::error("{} {} failed: {}", exchange->request.method, exchange->request.path, e.what());
            reply = ErrorReply(proto::ErrorCode::Internal);
        }
        return Send(connection, *exchange, reply);
    }

    // Runs when a request ends, whether it was answered or broken off; the reason is not looked
    // at.
    static void Completed(void* cls, MHD_Connection* connection, void** request_context,
                          MHD_RequestTerminationCode /*why*/) {
        auto& server = *static_cast<Server*>(cls);
        // The context is null if no Exchange was made, and then there is nothing to free or to
        // count down.
        if (auto* exchange = static_cast<Exchange*>(*request_context)) {
            delete exchange;
            *request_context = nullptr;
            --server.requests_in_hand_;
        }
        // Re-arms the deadline for the next request on a kept-alive connection. If the connection
        // is ending instead, Closed removes the entry.
        server.deadlines_->Answered(connection);
    }

    static void Connection(void* cls, MHD_Connection* connection, void** /*socket_context*/,
                           MHD_ConnectionNotificationCode code) {
        auto& server = *static_cast<Server*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            // The connection pointer is the key shared by Opened, Answered and Closed.
            if (info) server.deadlines_->Opened(connection, info->connect_fd);
        } else {
            server.deadlines_->Closed(connection);
        }
    }

    static void Log(void* /*cls*/, const char* format, va_list arguments) {
        char line[512];
        // Cuts a message longer than 511 characters and still terminates it.
        std::vsnprintf(line, sizeof line, format, arguments);
        std::string_view text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
        // Passed as an argument and not as the format, so braces in the library's message are
        // printed as they are.
        spdlog::debug("http: {}", text);
    }
};

Server::Server(ServerConfig config) : config_(std::move(config)) {
    // Either both paths are set or neither is; one alone is refused instead of quietly serving
    // plain HTTP.
    if (config_.certificate.empty() != config_.private_key.empty()) {
        throw ServerError("HTTPS needs both a certificate and a private key");
    }
    if (https()) {
        if (MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
            throw ServerError("this HTTP server library was built without TLS");
        }
        // Held in members because the options built in Start point into these strings.
        certificate_pem_ = ReadPem(config_.certificate, "certificate");
        private_key_pem_ = ReadPem(config_.private_key, "private key");
    }
    // The store comes first, since the service is built on a reference to it.
    store_ = std::make_unique<AccountStore>(config_.database, config_.worker_threads);
    service_ = std::make_unique<AccountService>(config_.service, *store_);
}

Server::~Server() { Stop(); }

bool Server::https() const { return !config_.certificate.empty(); }

// Binds the first address the name resolves to, IPv4 or IPv6, and returns the listening
// descriptor, which the caller then owns. Throws ServerError when resolving or binding fails.
int Server::Listen() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string where = config_.address + ":" + std::to_string(config_.port);
    if (getaddrinfo(config_.address.c_str(), std::to_string(config_.port).c_str(), &hints, &found) != 0 || !found) {
        throw ServerError("cannot resolve " + config_.address);
    }
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    // The && chain stops at the first call that fails, so errno still belongs to that call.
    const bool bound = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                       ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 1024) == 0;
    // Saved now because freeaddrinfo and close may overwrite errno before the message is built.
    const int error = errno;
    freeaddrinfo(found);
    if (!bound) {
        if (fd >= 0) ::close(fd);
        throw ServerError("cannot bind " + where + ": " + std::strerror(error));
    }
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    // Asks for the port really bound: with port 0 in the configuration the system picks a free
    // one, and Start returns that.
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    return fd;
}

std::uint16_t Server::Start() {
    // A second Start while serving changes nothing and returns the same port.
    if (daemon_) return port_;
    // The extra 256 leave room for descriptors that are not client connections, such as the
    // listener.
    AllowDescriptors(config_.max_connections + 256);
    const int listener = Listen();
    // Must exist before the daemon starts, as the connection callbacks use it without a null
    // check.
    deadlines_ = std::make_unique<RequestDeadlines>(config_.request_deadline);

    // The option array carries its values as integers, so the callbacks' addresses are cast to
    // fit.
    const auto pointer = [](auto function) { return reinterpret_cast<intptr_t>(function); };
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_LISTEN_SOCKET, listener, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, std::max(1u, config_.worker_threads), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, config_.max_connections, nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, config_.max_connections_per_address, nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, pointer(&Callbacks::Completed), this},
        {MHD_OPTION_NOTIFY_CONNECTION, pointer(&Callbacks::Connection), this},
        {MHD_OPTION_EXTERNAL_LOGGER, pointer(&Callbacks::Log), this},
    };
    if (https()) {
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, certificate_pem_.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, private_key_pem_.data()});
    }
    // The library reads the array up to this entry, so it has to stay last, after the optional TLS
    // entries.
    options.push_back({MHD_OPTION_END, 0, nullptr});

    // poll() rather than epoll: the library's epoll workers, reaching the connection cap
    // together, can fail to take the listening socket out of their set and abort the process.
    unsigned flags = MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    if (https()) flags |= MHD_USE_TLS;
    // The port argument is 0 because the socket passed in the options is already bound.
    daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &Callbacks::Access, this, MHD_OPTION_ARRAY, options.data(),
                               MHD_OPTION_END);
    if (!daemon_) {
        ::close(listener);
        // Joins the watcher thread and leaves the object as it was before Start.
        deadlines_.reset();
        throw ServerError(https() ? "cannot serve HTTPS with the certificate " + config_.certificate.string() +
                                        " and key " + config_.private_key.string()
                                  : "cannot start the HTTP server on " + config_.address);
    }
    spdlog::info("serving {}://{}:{}", https() ? "https" : "http", config_.address, port_);
    return port_;
}

void Server::Stop() {
    // Makes a repeated Stop harmless, including the one from the destructor after an explicit
    // call.
    if (!daemon_) return;
    // Stops accepting but keeps serving open connections, and hands the listening socket back for
    // this function to close.
    const int listener = MHD_quiesce_daemon(daemon_);
    const auto give_up = std::chrono::steady_clock::now() + config_.request_deadline;
    // Requests in hand get up to one request deadline to finish. Idle kept-alive connections are
    // not counted, so they do not hold up the stop.
    while (requests_in_hand_ > 0 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    if (listener >= 0) ::close(listener);
    // Only after the daemon has stopped: closing the remaining connections still calls Completed
    // and Closed, which use the deadlines.
    deadlines_.reset();
    spdlog::info("stopped");
}

}  // namespace cf::accounts
