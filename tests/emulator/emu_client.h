// Minimal peers for the emulator's tests: a raw SCPI socket client and a
// VXI-11 client speaking ONC RPC records, both over loopback TCP.
#pragma once

#include "platform/net.h"
#include "proto/oncrpc.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace emutest {

using Socket = qxplat::SocketHandle;

// A connection to the emulator on 127.0.0.1 (qxplat::kNoSocket when refused).
inline Socket ConnectLoopback(int port) {
    Socket s = qxplat::kNoSocket;
    if (qxplat::TcpConnect("127.0.0.1", port, qxplat::DeadlineAfter(5000), &s) != qxplat::NetResult::Ok)
        return qxplat::kNoSocket;
    qxplat::SetNoDelay(s, true);
    return s;
}

inline bool SendAll(Socket s, std::string_view data) {
    const qxplat::ConstSpan part{data.data(), data.size()};
    size_t sent = 0;
    return qxplat::SendAll(s, &part, 1, qxplat::DeadlineAfter(10000), &sent) == qxplat::NetResult::Ok;
}

// Reads until `want` bytes arrived, the peer closed, or timeoutMs passed.
inline std::string ReadBytes(Socket s, size_t want, int timeoutMs) {
    std::string out;
    const int64_t deadline = qxplat::DeadlineAfter(timeoutMs);
    char buf[65536];
    while (out.size() < want) {
        size_t got = 0;
        if (qxplat::RecvSome(s, buf, std::min(sizeof buf, want - out.size()), deadline, &got, true) !=
            qxplat::NetResult::Ok)
            break;
        out.append(buf, got);
    }
    return out;
}

// Reads one line-feed terminated response (byte by byte: simple, not fast).
inline std::string ReadLine(Socket s, int timeoutMs = 3000) {
    std::string out;
    for (;;) {
        std::string c = ReadBytes(s, 1, timeoutMs);
        if (c.empty()) return out;
        out += c;
        if (c[0] == '\n') return out;
    }
}

// True when the peer has closed the connection within timeoutMs; a byte that
// arrives instead is taken and makes it false.
inline bool PeerClosed(Socket s, int timeoutMs) {
    char c;
    size_t got = 0;
    return qxplat::RecvSome(s, &c, 1, qxplat::DeadlineAfter(timeoutMs), &got, true) == qxplat::NetResult::Closed;
}

// Closes a socket when it goes out of scope.
class SocketGuard {
public:
    explicit SocketGuard(Socket s = qxplat::kNoSocket) : s_(s) {}
    ~SocketGuard() { qxplat::CloseSocket(s_); }
    SocketGuard(const SocketGuard &) = delete;
    SocketGuard &operator=(const SocketGuard &) = delete;
    Socket Get() const { return s_; }

private:
    Socket s_;
};

class RawClient {
public:
    explicit RawClient(int port) : fd_(ConnectLoopback(port)) {}
    ~RawClient() { qxplat::CloseSocket(fd_); }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;
    bool Ok() const { return fd_ != qxplat::kNoSocket; }
    Socket Fd() const { return fd_; }
    bool Send(std::string_view text) { return SendAll(fd_, text); }
    std::string Query(std::string_view text, int timeoutMs = 3000) {
        Send(text);
        return ReadLine(fd_, timeoutMs);
    }

private:
    Socket fd_;
};

// One RPC client connection: call -> reply results (after the accept status).
class RpcClient {
public:
    explicit RpcClient(int port) : fd_(ConnectLoopback(port)) {}
    ~RpcClient() { qxplat::CloseSocket(fd_); }
    RpcClient(const RpcClient &) = delete;
    RpcClient &operator=(const RpcClient &) = delete;
    bool Ok() const { return fd_ != qxplat::kNoSocket; }
    Socket Fd() const { return fd_; }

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
    Socket fd_;
    uint32_t xid_ = 0;
};

}  // namespace emutest
