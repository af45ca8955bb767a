/*
 * Opens a TCP connection from a given source address, sends bytes exactly as handed over, and
 * parses the answer into an HttpAnswer or watches for the server's close. A connection object owns
 * one descriptor, and -1 marks it as closed, which the sending and reading methods check first.
 * The free functions at the end build a request and run one whole exchange on a connection of its
 * own. Both waiting methods work against a fixed deadline, so a server that trickles bytes cannot
 * stretch the wait.
 */
#pragma once
// Raw HTTP/1.1 from a chosen loopback source address (127.0.0.0/8 holds millions of them), for what a
// client library hides: requests sent a few bytes at a time, and clients at many addresses.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/services/accounts/account_server_fixture.h"

namespace cf::accounts::test {

class LoopbackConnection {
public:
    // Connects from `source` to 127.0.0.1:`port`; open() is false when that fails.
    LoopbackConnection(const std::string& source, std::uint16_t port) {
        // SOCK_CLOEXEC keeps a child process started meanwhile from inheriting the descriptor,
        // which would hold the connection open after Close.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{}, remote{};
        local.sin_family = remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        // bind must come before connect, as it sets the source address the server sees. The local
        // port stays 0, so the system picks one.
        if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
                         ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)) {
            Close();
        }
    }
    ~LoopbackConnection() { Close(); }
    // The source is set to -1, or both destructors would close the same descriptor.
    LoopbackConnection(LoopbackConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    LoopbackConnection& operator=(LoopbackConnection&& other) noexcept {
        // The descriptor held before goes to other and is closed when other is destroyed.
        std::swap(fd_, other.fd_);
        return *this;
    }

    bool open() const { return fd_ >= 0; }

    bool Send(std::string_view bytes) {
        while (open() && !bytes.empty()) {
            // send may take only part of the bytes, so the loop goes on with the rest.
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE would end the test process.
            const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return open();
    }

    // True once the server has closed the connection, waiting up to `wait` for it. What the server
    // sends meanwhile is read and dropped.
    bool ClosedWithin(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (!open()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd ready{fd_, POLLIN, 0};
            // The clamp to 0 matters because poll takes a negative timeout as waiting without end.
            if (::poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) return false;
            char buffer[4096];
            // recv returns 0 once the server has closed and the buffered bytes are used up. The
            // descriptor itself stays with this object, so open() remains true.
            if (::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return true;
        }
    }

    // Reads one answer (its headers, then Content-Length bytes of body, or up to the close), waiting
    // up to `wait` in all. Status 0 when none came.
    HttpAnswer ReadAnswer(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        std::string bytes;
        std::size_t head_end = std::string::npos, body_length = std::string::npos;
        // Until the headers are complete, or when they give no length, body_length is npos and
        // reading goes on to the close or the deadline. With 100 bytes of headers and a length of
        // 20, it stops at 120.
        while (open() && (body_length == std::string::npos || bytes.size() < head_end + body_length)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd ready{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[4096];
            const auto got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            // The search covers everything received so far, so a blank line split across two reads
            // is still found.
            if (head_end == std::string::npos && (head_end = bytes.find("\r\n\r\n")) != std::string::npos) {
                head_end += 4;
                body_length = LengthIn(bytes.substr(0, head_end));
            }
        }
        HttpAnswer answer;
        // 12 is the length of "HTTP/1.1 200", whose status digits start at offset 9.
        if (head_end == std::string::npos || bytes.size() < 12) return answer;
        answer.status = std::stoi(bytes.substr(9, 3));
        answer.retry_after = Header(bytes.substr(0, head_end), "retry-after");
        // With exceptions turned off, a body that is not JSON gives a discarded value and the
        // status stays usable.
        answer.body = nlohmann::json::parse(bytes.substr(head_end), nullptr, false);
        return answer;
    }

private:
    // Lowercases the whole head, so name must be passed in lower case and the value comes back
    // lowercased. The leading line break stops a match inside another header's name or value. The
    // 3 skips that break and the colon. Empty when the header is absent.
    static std::string Header(std::string head, const std::string& name) {
        for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto at = head.find("\r\n" + name + ":");
        if (at == std::string::npos) return "";
        const auto start = head.find_first_not_of(' ', at + name.size() + 3);
        return head.substr(start, head.find("\r\n", start) - start);
    }
    static std::size_t LengthIn(const std::string& head) {
        const auto length = Header(head, "content-length");
        return length.empty() ? std::string::npos : std::stoul(length);
    }
    // Resetting to -1 makes a second call harmless.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

// With close set, the server is asked to end the connection after its answer, which also ends an
// answer without a length.
inline std::string HttpRequest(const std::string& method, const std::string& path, const std::string& body = "",
                               bool close = true) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + (close ? "Connection: close\r\n" : "") +
           "\r\n" + body;
}

// One request from `source`, answered within 10 s or not at all.
inline HttpAnswer ExchangeFrom(const std::string& source, std::uint16_t port, const std::string& method,
                               const std::string& path, const nlohmann::json& body = nullptr) {
    LoopbackConnection connection(source, port);
    // A failed connect or send is not checked here: ReadAnswer then finds no complete headers and
    // returns status 0.
    connection.Send(HttpRequest(method, path, body.is_null() ? std::string() : body.dump()));
    return connection.ReadAnswer(std::chrono::seconds(10));
}

inline HttpAnswer LogInFrom(const std::string& source, std::uint16_t port, const std::string& user,
                            const std::string& password) {
    return ExchangeFrom(source, port, "POST", "/v1/login", nlohmann::json{{"Username", user}, {"Password", password}});
}

}  // namespace cf::accounts::test
