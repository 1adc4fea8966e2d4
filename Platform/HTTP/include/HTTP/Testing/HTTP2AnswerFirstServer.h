// HTTP2AnswerFirstServer: a TLS server on 127.0.0.1 (ephemeral port, the test certificate) that
// speaks HTTP/2 alone and answers every request at once with a complete `200 {}` (the answer's stream
// ended), before it reads any of the request's body, as HTTP/2 lets a server do. A client that
// offers only HTTP/1.1 is refused at the handshake (no application protocol), as HTTP/2-only
// servers refuse it; the protocols each client offered are recorded.
//
// Then it reads the body, granting the client window (the stream's and the connection's) for each
// piece it reads, as a collector that answers first and then reads does. Its receive buffer is kept
// small, so a client still writing a body's first window (65,535 bytes) is held up by the connection
// itself when the answer reaches it. It records each body it read whole, counts the bytes of
// bodies it read, and counts the connections that ended. Every connection is served on its own
// thread until the client ends it, the test closes them (`closeConnections`), or the server ends.
// Told so, it refuses instead (`413`, no body) and takes nothing of the body; and, told so, it also
// resets the stream (PROTOCOL_ERROR) once the client ends it, as a strict server does whose client
// ends a body short of its length after an early refusal. Told so, it also speaks HTTP/1.1 to a
// client that offers nothing else, answering a request's head at once (`200 {}`, the connection
// kept) and then reading its body, as servers that speak both do. Told so, it leaves the answer to a
// request without a body open (its head, no end), so the stream goes on as long as the test needs;
// and it counts the streams the client reset.
// Header-only; tests only.
//
//   HTTP::Testing::HTTP2AnswerFirstServer server;
//   …  // a POST to server.url("/batch"), trusting TestServer::certificateAuthorityFile()
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "HTTP/Testing/LoopbackListener.h"
#include "HTTP/Testing/TestCertificate.h"

namespace HTTP::Testing {

class HTTP2AnswerFirstServer {
public:
    // The window every stream starts with: the most of a body a client may send before it is granted more.
    static constexpr std::size_t kFirstWindow = 65'535;

    enum class Answer {
        success,          // 200 "{}", then reads the body
        refusal,          // 413 with an empty body; nothing more on the stream
        refusalAndReset,  // 413 with an empty body; resets the stream once the client ends it
    };

    enum class Protocols {
        http2Alone,
        http2AndHTTP1,  // HTTP/1.1 to a client that offers it alone (successes only)
    };

    explicit HTTP2AnswerFirstServer(Answer answer = Answer::success, Protocols protocols = Protocols::http2Alone)
        : answer_(answer), protocols_(protocols) {
        context_ = serverContextWithTestCertificate("the HTTP/2 server");
        SSL_CTX_set_alpn_select_cb(context_, selectHTTP2, this);
        listener_ = listenWithSmallReceiveBuffer(port_, "the HTTP/2 server");
        acceptor_ = std::thread([this] {
            for (;;) {
                const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0) return;
                std::lock_guard lock(mutex_);
                if (stopping_) {
                    close(connection);
                    return;
                }
                connections_.push_back(connection);
                handlers_.emplace_back([this, connection] { serve(connection); });
            }
        });
    }
    ~HTTP2AnswerFirstServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        closeConnections();
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& handler : handlers_) handler.join();
        for (const int connection : connections_) close(connection);
        close(listener_);
        SSL_CTX_free(context_);
    }
    HTTP2AnswerFirstServer(const HTTP2AnswerFirstServer&) = delete;
    HTTP2AnswerFirstServer& operator=(const HTTP2AnswerFirstServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

    // The bodies it read whole, in the order it finished reading them.
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    // The application protocols each client offered at its handshake, in order, joined by commas
    // ("h2,http/1.1"), one entry per handshake.
    std::vector<std::string> offers() const {
        std::lock_guard lock(mutex_);
        return offers_;
    }
    // The requests it answered (each at once, as its head arrived).
    int answers() const {
        std::lock_guard lock(mutex_);
        return answers_;
    }
    // Waits (at most 20 s) until it has read `count` bodies whole in all; false when it has not.
    bool awaitBodies(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return bodies_.size() >= count; });
    }
    // Waits (at most 20 s) until it has read `count` bytes of bodies in all, whole or not; false when
    // it has not.
    bool awaitBodyBytes(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return bodyBytes_ >= count; });
    }
    std::size_t bodyBytes() const {
        std::lock_guard lock(mutex_);
        return bodyBytes_;
    }
    // Waits (at most 20 s) until `count` connections have ended in all (whoever ended them); false
    // when they have not.
    bool awaitConnectionEnds(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return connectionEnds_ >= count; });
    }
    // Answers a request without a body (a GET) from now on with a head alone, never ending the
    // stream: the request goes on until the client ends it.
    void leaveBodilessAnswersOpen() {
        std::lock_guard lock(mutex_);
        bodilessAnswersOpen_ = true;
    }
    // Waits (at most 20 s) until the client has reset `count` streams in all; false when it has not.
    bool awaitStreamResets(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return streamResets_ >= count; });
    }
    std::size_t connectionEnds() const {
        std::lock_guard lock(mutex_);
        return connectionEnds_;
    }
    // Ends every connection open now (both ways), reading and answering no more on it.
    void closeConnections() {
        std::lock_guard lock(mutex_);
        for (const int connection : connections_) shutdown(connection, SHUT_RDWR);
    }

private:
    static int selectHTTP2(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in,
                           unsigned inLength, void* self) {
        auto& server = *static_cast<HTTP2AnswerFirstServer*>(self);
        std::string offered;
        bool http2 = false, http1 = false;
        for (unsigned at = 0; at < inLength && at + 1u + in[at] <= inLength; at += 1u + in[at]) {
            const std::string_view protocol(reinterpret_cast<const char*>(in + at + 1), in[at]);
            offered += (offered.empty() ? "" : ",") + std::string(protocol);
            if (protocol == "h2") {
                *out = in + at + 1;
                *outLength = 2;
                http2 = true;
            } else if (protocol == "http/1.1" && !http2 && server.protocols_ == Protocols::http2AndHTTP1) {
                *out = in + at + 1;
                *outLength = in[at];
                http1 = true;
            }
        }
        {
            std::lock_guard lock(server.mutex_);
            server.offers_.push_back(offered);
        }
        return http2 || http1 ? SSL_TLSEXT_ERR_OK : SSL_TLSEXT_ERR_ALERT_FATAL;
    }

    static void putFrameHead(std::string& out, std::size_t length, unsigned char type, unsigned char flags,
                             std::uint32_t stream) {
        const unsigned char head[9] = {static_cast<unsigned char>(length >> 16),
                                       static_cast<unsigned char>(length >> 8),
                                       static_cast<unsigned char>(length),
                                       type,
                                       flags,
                                       static_cast<unsigned char>(stream >> 24),
                                       static_cast<unsigned char>(stream >> 16),
                                       static_cast<unsigned char>(stream >> 8),
                                       static_cast<unsigned char>(stream)};
        out.append(reinterpret_cast<const char*>(head), sizeof head);
    }
    static void putWindowUpdate(std::string& out, std::uint32_t stream, std::size_t increment) {
        putFrameHead(out, 4, 8, 0, stream);
        for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<char>(increment >> shift));
    }
    // The complete answer on `stream`: HEADERS with ":status: 200" (entry 8 of the static table) and
    // "content-length: 2" (a literal with the name of entry 28), then DATA "{}" ending the stream; or
    // HEADERS with ":status: 413" (a literal with the name of entry 8) and "content-length: 0"
    // ending the stream.
    void putAnswer(std::string& out, std::uint32_t stream) const {
        if (answer_ != Answer::success) {
            static constexpr char fields[] = {'\x08', '\x03', '4', '1', '3', '\x0f', '\x0d', '\x01', '0'};
            putFrameHead(out, sizeof fields, 1, 0x4 | 0x1, stream);
            out.append(fields, sizeof fields);
            return;
        }
        static constexpr char fields[] = {'\x88', '\x0f', '\x0d', '\x01', '2'};
        putFrameHead(out, sizeof fields, 1, 0x4, stream);
        out.append(fields, sizeof fields);
        putFrameHead(out, 2, 0, 0x1, stream);
        out += "{}";
    }

    static bool writeAll(SSL* ssl, const std::string& bytes) {
        return bytes.empty() || SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
    }

    void serve(int connection) {
        // A write to a connection that has ended fails instead of ending the process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        SSL* ssl = SSL_new(context_);
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) == 1) {
            const unsigned char* protocol = nullptr;
            unsigned length = 0;
            SSL_get0_alpn_selected(ssl, &protocol, &length);
            if (std::string_view(reinterpret_cast<const char*>(protocol), length) == "h2") {
                converse(ssl);
            } else {
                converseHTTP1(ssl);
            }
        }
        SSL_free(ssl);
        shutdown(connection, SHUT_RDWR);
        std::lock_guard lock(mutex_);
        ++connectionEnds_;
        changed_.notify_all();
    }

    // Answers each request over HTTP/1.1 as its head arrives, then reads its body, until the
    // connection ends.
    void converseHTTP1(SSL* ssl) {
        static constexpr std::string_view answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        std::string bytes;
        char buffer[16384];
        const auto readMore = [&] {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) return false;
            bytes.append(buffer, static_cast<std::size_t>(n));
            return true;
        };
        for (;;) {
            std::size_t headEnd;
            while ((headEnd = bytes.find("\r\n\r\n")) == std::string::npos) {
                if (!readMore()) return;
            }
            const std::size_t length = requestContentLength(std::string_view(bytes).substr(0, headEnd));
            bytes.erase(0, headEnd + 4);
            if (!writeAll(ssl, std::string(answer))) return;
            {
                std::lock_guard lock(mutex_);
                ++answers_;
            }
            while (bytes.size() < length) {
                if (!readMore()) return;
            }
            std::lock_guard lock(mutex_);
            bodyBytes_ += length;
            bodies_.push_back(bytes.substr(0, length));
            bytes.erase(0, length);
            changed_.notify_all();
        }
    }

    // Reads the client's preface and frames, answering as it goes, until the connection ends.
    void converse(SSL* ssl) {
        static constexpr std::string_view preface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
        std::string bytes, out;
        putFrameHead(out, 0, 4, 0, 0);  // its own settings: none
        if (!writeAll(ssl, out)) return;
        std::map<std::uint32_t, std::string> bodies;  // of the streams still sending one
        bool prefaceRead = false;
        char buffer[16384];
        for (;;) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) return;
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (!prefaceRead) {
                if (bytes.size() < preface.size()) continue;
                if (std::string_view(bytes).substr(0, preface.size()) != preface) return;
                bytes.erase(0, preface.size());
                prefaceRead = true;
            }
            out.clear();
            std::size_t at = 0;
            bool left = false;
            while (bytes.size() >= at + 9) {
                const auto* frame = reinterpret_cast<const unsigned char*>(bytes.data() + at);
                const std::size_t length = (std::size_t{frame[0]} << 16) | (std::size_t{frame[1]} << 8) | frame[2];
                if (bytes.size() < at + 9 + length) break;
                const unsigned char type = frame[3], flags = frame[4];
                const std::uint32_t stream = ((std::uint32_t{frame[5]} & 0x7f) << 24) |
                                             (std::uint32_t{frame[6]} << 16) | (std::uint32_t{frame[7]} << 8) |
                                             frame[8];
                const std::string_view payload(bytes.data() + at + 9, length);
                at += 9 + length;
                if (type == 4 && !(flags & 0x1)) {
                    putFrameHead(out, 0, 4, 0x1, 0);  // its settings taken
                } else if (type == 6 && !(flags & 0x1)) {
                    putFrameHead(out, length, 6, 0x1, 0);  // a ping answered
                    out.append(payload);
                } else if (type == 7) {
                    left = true;  // the client leaves
                } else if (type == 3) {
                    bodies.erase(stream);
                    std::lock_guard lock(mutex_);
                    ++streamResets_;
                    changed_.notify_all();
                } else if (type == 1) {
                    std::lock_guard lock(mutex_);
                    if ((flags & 0x1) && bodilessAnswersOpen_) {
                        static constexpr char fields[] = {'\x88'};  // ":status: 200", and no end
                        putFrameHead(out, sizeof fields, 1, 0x4, stream);
                        out.append(fields, sizeof fields);
                    } else {
                        putAnswer(out, stream);
                    }
                    ++answers_;
                    if (!(flags & 0x1) && answer_ == Answer::success) bodies[stream];  // a body follows
                } else if (type == 0 && !bodies.contains(stream)) {
                    // Of a stream it refused: the connection's window back, and, at its end, a reset.
                    if (length > 0) putWindowUpdate(out, 0, length);
                    if ((flags & 0x1) && answer_ == Answer::refusalAndReset) {
                        putFrameHead(out, 4, 3, 0, stream);
                        out.append("\0\0\0\x01", 4);  // PROTOCOL_ERROR
                    }
                } else if (type == 0) {
                    std::string_view data = payload;
                    if ((flags & 0x8) && !data.empty()) {  // padded: the pad's length, the data, the pad
                        const std::size_t pad = static_cast<unsigned char>(data.front());
                        data = data.substr(1, data.size() - 1 - std::min(pad, data.size() - 1));
                    }
                    auto& body = bodies[stream];
                    body.append(data);
                    if (length > 0) putWindowUpdate(out, 0, length);
                    if (length > 0 && !(flags & 0x1)) putWindowUpdate(out, stream, length);
                    std::lock_guard lock(mutex_);
                    bodyBytes_ += data.size();
                    if (flags & 0x1) {
                        bodies_.push_back(std::move(body));
                        bodies.erase(stream);
                    }
                    changed_.notify_all();
                }
            }
            bytes.erase(0, at);
            if (!writeAll(ssl, out) || left) return;
        }
    }

    Answer answer_;
    Protocols protocols_;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> connections_;
    std::vector<std::thread> handlers_;  // joined as it ends: the acceptor has stopped adding by then
    std::vector<std::string> bodies_;
    std::vector<std::string> offers_;
    int answers_ = 0;
    std::size_t bodyBytes_ = 0;
    std::size_t connectionEnds_ = 0;
    std::size_t streamResets_ = 0;
    bool bodilessAnswersOpen_ = false;
    bool stopping_ = false;
};

}  // namespace HTTP::Testing
