// The VXI-11 server's sockets: RPC records over TCP for the core, abort and
// portmapper channels, and portmapper datagrams over UDP. Each reply is
// written into one writer per connection, record mark first, and sent as is.
#include "emulator/server_vxi11.h"

#include <vector>

namespace qxemu {
namespace {

// The longest one receive or datagram wait lasts, and so about how long a quiet loop takes to
// notice that it has to stop or that its idle time is up.
constexpr int64_t kPollMs = 200;
// The whole record limit of the abort and portmapper channels. The core channel adds it to
// maxRecvSize, as room for the RPC header and the arguments around a write's data.
constexpr size_t kSmallRecord = 4096;

// Reads records from a TCP connection and answers each with
// answer(record, reply, &close, &tail) -> whether a reply is due; `tail`
// (empty unless set) is sent after the reply's bytes as the end of its
// record, from where it lies.
template <typename Answer>
void ServeRecords(qxplat::SocketHandle socket, const std::atomic<bool> &stopping, size_t maxRecord, int64_t idleMs,
                  const char *channel, Answer &&answer) {
    // XDR fills opaque data up to a multiple of four bytes, so at most three of these go out.
    static const char zeros[4] = {};
    oncrpc::RecordAssembler assembler(maxRecord);
    oncrpc::XdrWriter reply;
    std::vector<char> buffer(65536);
    IdleClock idle(idleMs);
    bool open = true;
    while (open && !stopping) {
        size_t n = 0;
        const qxplat::NetResult r =
            qxplat::RecvSome(socket, buffer.data(), buffer.size(), qxplat::DeadlineAfter(kPollMs), &n, true);
        if (r == qxplat::NetResult::Timeout) {
            // Calls run inside answer(): silence here is between calls.
            if (!idle.Expired()) continue;
            ServerNote(std::string("VXI-11 server: closed a ") + channel + " connection idle for " +
                       std::to_string(idleMs) + " ms");
            break;
        }
        if (r != qxplat::NetResult::Ok) break;
        idle.Touch();
        // One receive may complete no record, one or several; the callback runs for each. Once a
        // send has failed or a close was asked for, the records left in the same bytes are skipped
        // unanswered.
        bool fits = assembler.Feed(buffer.data(), n, [&](const std::string &record) {
            if (!open) return;
            bool close = false;
            qxplat::ConstSpan tail{nullptr, 0};
            reply.Clear();
            oncrpc::BeginRecord(reply);
            if (answer(record, reply, &close, &tail)) {
                const size_t padding = oncrpc::XdrPadding(tail.size);
                // With a tail of 5 bytes the padding is 3, and EndRecord is told of 8 bytes beyond
                // the writer's own, so that the record mark covers all three parts. The first span
                // is taken before EndRecord fills in the mark: that step has to change bytes in
                // place, because a writer that grew there would leave the span pointing at old
                // storage.
                const qxplat::ConstSpan parts[] = {{reply.Data(), reply.Size()}, tail, {zeros, padding}};
                size_t sent = 0;
                if (oncrpc::EndRecord(reply, tail.size + padding) &&
                    qxplat::SendAll(socket, parts, 3, idle.SendDeadline(), &sent) != qxplat::NetResult::Ok)
                    open = false;
            }
            // Touched again after the answer, so that a call which ran for minutes does not count
            // as silence.
            idle.Touch();
            // Acted on after the send: the peer still gets the reply that goes with the close.
            if (close) open = false;
        });
        if (!fits) break;  // a record beyond any sane size: drop the peer
    }
}

}  // namespace

// The order matters: a core connection hands out abort_.Port() and the portmapper answers with
// core_.Port(), so each server starts after the one whose port it reports. A negative
// portmapperPort leaves out the portmapper, TCP and UDP alike. An empty string means success; on
// an error whatever had started is stopped again.
std::string Vxi11Server::Start(const std::string &address, int portmapperPort, int corePort, int abortPort,
                               Vxi11Limits limits) {
    limits_ = limits;
    // A configured 100 becomes 1024. CreateLink tells clients this value and Write holds them to
    // it.
    limits_.maxRecvSize = std::max<size_t>(1024, limits.maxRecvSize);
    using Socket = qxplat::SocketHandle;
    const size_t cap = limits_.maxConnections;
    std::string error = abort_.Start(
        address, abortPort < 0 ? 0 : abortPort,
        [this](Socket s, const std::atomic<bool> &stop) { ServeAbort(s, stop); }, {"VXI-11 abort channel", cap});
    if (error.empty())
        error = core_.Start(
            address, corePort, [this](Socket s, const std::atomic<bool> &stop) { ServeCore(s, stop); },
            {"VXI-11 core channel", cap});
    if (error.empty() && portmapperPort >= 0) {
        error = portmapper_.Start(
            address, portmapperPort, [this](Socket s, const std::atomic<bool> &stop) { ServePortmapper(s, stop); },
            {"VXI-11 portmapper", cap});
        if (error.empty()) {
            portmapperPort_ = portmapper_.Port();
            int udpPort = portmapperPort_;
            // UDP takes the port number TCP ended up with. A failed bind is not an error: the
            // portmapper then answers over TCP alone.
            if (qxplat::UdpBind(address.c_str(), &udpPort, &udpSocket_) == qxplat::NetResult::Ok) {
                uint32_t bound = 0;
                if (qxplat::LocalIPv4(udpSocket_, &bound) && bound != 0) udpAddress_ = bound;
                udpThread_ = std::thread(&Vxi11Server::ServePortmapperUdp, this);
            }
        }
    }
    if (!error.empty()) Stop();
    return error;
}

// Start calls this too after a failure, so the thread may not exist. It is joined before the
// socket closes, since it waits on that handle.
void Vxi11Server::Stop() {
    stopping_ = true;
    if (udpThread_.joinable()) udpThread_.join();
    qxplat::CloseSocket(udpSocket_);
    udpSocket_ = qxplat::kNoSocket;
    portmapper_.Stop();
    core_.Stop();
    abort_.Stop();
}

void Vxi11Server::ServeCore(qxplat::SocketHandle socket, const std::atomic<bool> &stopping) {
    // Stays 0 when the peer's address cannot be had; CreateIntrChan then refuses to call back.
    uint32_t peer = 0;
    qxplat::PeerIPv4(socket, &peer);
    Vxi11Connection connection(device_, shared_, abort_.Port(), limits_, &stopping, peer);
    ServeRecords(socket, stopping, limits_.maxRecvSize + kSmallRecord, limits_.idleTimeoutMs, "core channel",
                 [&](const std::string &record, oncrpc::XdrWriter &reply, bool *close, qxplat::ConstSpan *tail) {
                     // The tail points at the slice the connection holds for a read. It goes out
                     // before the next record is handled, which is when Handle resets that slice.
                     const bool due = connection.Handle(record, reply);
                     *tail = {connection.ReplyData().data, connection.ReplyData().size};
                     *close = connection.CloseRequested();
                     return due;
                 });
}

void Vxi11Server::ServeAbort(qxplat::SocketHandle socket, const std::atomic<bool> &stopping) {
    // An abort arrives on a connection of its own while the core connection's thread is blocked in
    // the call to be ended; shared_ is where the two meet.
    ServeRecords(socket, stopping, kSmallRecord, limits_.idleTimeoutMs, "abort channel",
                 [&](const std::string &record, oncrpc::XdrWriter &reply, bool *, qxplat::ConstSpan *) {
        return AbortReply(record, shared_, device_, reply);
    });
}

void Vxi11Server::ServePortmapper(qxplat::SocketHandle socket, const std::atomic<bool> &stopping) {
    uint32_t local = 0x7f000001;
    qxplat::LocalIPv4(socket, &local);
    ServeRecords(socket, stopping, kSmallRecord, limits_.idleTimeoutMs, "portmapper",
                 [&](const std::string &record, oncrpc::XdrWriter &reply, bool *, qxplat::ConstSpan *) {
        return PortmapperReply(record, core_.Port(), local, reply);
    });
}

// One message per datagram, no record marks.
void Vxi11Server::ServePortmapperUdp() {
    std::vector<char> buffer(9000);
    oncrpc::XdrWriter reply;
    while (!stopping_) {
        int which = 0;
        if (qxplat::WaitReadable(&udpSocket_, 1, qxplat::DeadlineAfter(kPollMs), &which) != qxplat::NetResult::Ok)
            continue;
        qxplat::DatagramPeer peer;
        size_t n = 0;
        if (qxplat::UdpRecvNow(udpSocket_, buffer.data(), buffer.size(), &n, &peer) != qxplat::NetResult::Ok || n == 0)
            continue;
        reply.Clear();
        if (PortmapperReply(std::string_view(buffer.data(), n), core_.Port(), udpAddress_, reply) && reply.Ok())
            qxplat::UdpSendTo(udpSocket_, reply.Data(), reply.Size(), peer);
    }
}

}  // namespace qxemu
