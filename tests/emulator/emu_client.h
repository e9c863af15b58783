// Minimal peers for the emulator's tests: a raw SCPI socket client and a
// VXI-11 client speaking ONC RPC records, both over loopback TCP.
#pragma once

#include "proto/oncrpc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace emutest {

inline int ConnectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

inline bool SendAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads until `want` bytes arrived, the peer closed, or timeoutMs passed.
inline std::string ReadBytes(int fd, size_t want, int timeoutMs) {
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[65536];
    while (out.size() < want) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) break;
        ssize_t n = ::recv(fd, buf, std::min(sizeof buf, want - out.size()), 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// Reads one line-feed terminated response (byte by byte: simple, not fast).
inline std::string ReadLine(int fd, int timeoutMs = 3000) {
    std::string out;
    for (;;) {
        std::string c = ReadBytes(fd, 1, timeoutMs);
        if (c.empty()) return out;
        out += c;
        if (c[0] == '\n') return out;
    }
}

// True when the peer has closed the connection within timeoutMs.
inline bool PeerClosed(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_PEEK) == 0;
}

class RawClient {
public:
    explicit RawClient(int port) : fd_(ConnectLoopback(port)) {}
    ~RawClient() { if (fd_ >= 0) ::close(fd_); }
    bool Ok() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    bool Send(std::string_view text) { return SendAll(fd_, text); }
    std::string Query(std::string_view text, int timeoutMs = 3000) {
        Send(text);
        return ReadLine(fd_, timeoutMs);
    }

private:
    int fd_;
};

// One RPC client connection: call -> reply results (after the accept status).
class RpcClient {
public:
    explicit RpcClient(int port) : fd_(ConnectLoopback(port)) {}
    ~RpcClient() { if (fd_ >= 0) ::close(fd_); }
    bool Ok() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Sends a call; returns the reply message (without record mark) or "".
    std::string CallRaw(uint32_t program, uint32_t version, uint32_t procedure, std::string_view args,
                        int timeoutMs = 5000) {
        uint32_t xid = ++xid_;
        SendAll(fd_, oncrpc::Record(oncrpc::CallMessage(xid, program, version, procedure, args)));
        return ReadRecord(timeoutMs);
    }

    std::string ReadRecord(int timeoutMs) {
        std::string record;
        for (;;) {
            std::string mark = ReadBytes(fd_, 4, timeoutMs);
            if (mark.size() < 4) return {};
            oncrpc::XdrReader r(mark.data(), 4);
            uint32_t header = r.U32();
            record += ReadBytes(fd_, header & 0x7fffffffu, timeoutMs);
            if (header & 0x80000000u) return record;
        }
    }

    // Accept status and the results reader of a reply.
    struct Reply {
        uint32_t acceptStatus = 99;
        std::string message;
        oncrpc::XdrReader results;
    };
    Reply Call(uint32_t program, uint32_t version, uint32_t procedure, std::string_view args) {
        Reply reply;
        reply.message = CallRaw(program, version, procedure, args);
        oncrpc::XdrReader r(reply.message.data(), reply.message.size());
        r.U32();              // xid
        r.U32();              // REPLY
        if (r.U32() != 0) return reply;  // denied
        r.U32();
        r.Opaque(400);        // verifier
        reply.acceptStatus = r.U32();
        size_t used = reply.message.size() - r.Remaining();
        reply.results = oncrpc::XdrReader(reply.message.data() + used, r.Remaining());
        return reply;
    }

private:
    int fd_;
    uint32_t xid_ = 0;
};

}  // namespace emutest
