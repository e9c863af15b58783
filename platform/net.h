// TCP and UDP sockets for the VISA layer and the emulator's servers, the
// same on Linux and Windows. Sockets are non-blocking underneath; every wait
// is bounded by an absolute deadline on the monotonic clock of platform.h
// (kNoDeadline: wait as long as it takes).
#ifndef QUENRIX_PLATFORM_NET_H
#define QUENRIX_PLATFORM_NET_H

#include <cstddef>
#include <cstdint>

namespace qxplat {

using SocketHandle = intptr_t;
constexpr SocketHandle kNoSocket = -1;
constexpr int64_t kNoDeadline = INT64_MAX;

enum class NetResult {
  Ok,
  Timeout,   // the deadline passed first
  Closed,    // the peer closed or reset the connection
  Refused,   // nobody listens there, or the host cannot be reached
  NotFound,  // the host name does not resolve (or a bind address is no number)
  InUse,     // the local address and port are taken
  Denied,    // not permitted (e.g. a port below 1024 without privileges)
  Error,     // anything else the system reports
};

// A short English text of a result, for messages.
const char *NetResultText(NetResult r);

// Deadline `ms` milliseconds from now; a negative value means no deadline.
int64_t DeadlineAfter(int64_t ms);

// What a connect did, for the trace: the addresses tried with the system's
// reason for each failure ("127.0.0.1:5025 Connection refused"), the
// resolver's text when the name did not resolve, or the address reached.
struct ConnectNote {
  char text[256] = "";
};

// Connects to host:port (name, IPv4 or IPv6 literal without brackets), trying
// each address the name resolves to until the deadline. Name resolution is
// the system resolver's and is not bounded by the deadline.
NetResult TcpConnect(const char *host, int port, int64_t deadline, SocketHandle *out, ConnectNote *note = nullptr);

// Listens on bindAddress (numeric) at *port (0: an ephemeral one, read back).
// The address may be taken again at once after the listener closes.
NetResult TcpListen(const char *bindAddress, int *port, SocketHandle *out);
// Accepts one pending connection of a listener (call when it is readable).
NetResult TcpAccept(SocketHandle listener, SocketHandle *out);

struct ConstSpan {
  const void *data;
  size_t size;
};

// Sends every byte of the parts in order (one gathered write where the system
// allows); *sent counts what went out, also on failure.
NetResult SendAll(SocketHandle s, const ConstSpan *parts, int partCount, int64_t deadline, size_t *sent);
// Receives at least one and at most `size` bytes. With waitFirst the socket
// is polled before the first receive: cheaper when the answer is not there yet.
NetResult RecvSome(SocketHandle s, void *buffer, size_t size, int64_t deadline, size_t *got, bool waitFirst = false);
// Receives what is available now without waiting (*got 0 when nothing).
NetResult RecvNow(SocketHandle s, void *buffer, size_t size, size_t *got);
// Waits until one of the sockets is readable (or closed); *which is its index.
NetResult WaitReadable(const SocketHandle *sockets, int count, int64_t deadline, int *which);

// UDP: a socket bound to bindAddress (numeric) at *port (0: ephemeral, read
// back), and datagrams with the address of their sender.
NetResult UdpBind(const char *bindAddress, int *port, SocketHandle *out);
struct DatagramPeer {
  alignas(8) unsigned char address[128];  // a sockaddr of the system's
  uint32_t size = 0;
};
// Receives one datagram waiting now (*got 0 when none); *from is its sender.
NetResult UdpRecvNow(SocketHandle s, void *buffer, size_t size, size_t *got, DatagramPeer *from);
NetResult UdpSendTo(SocketHandle s, const void *data, size_t size, const DatagramPeer &to);
// The address of numericHost:port as a datagram peer (NotFound: no numeric address).
NetResult DatagramPeerOf(const char *numericHost, int port, DatagramPeer *out);
// The sender of a datagram as an IPv4 address in host order (false for another family).
bool DatagramPeerIPv4(const DatagramPeer &peer, uint32_t *address);

// Broadcast, for discovery: lets `s` send to broadcast addresses.
bool SetBroadcast(SocketHandle s, bool on);
// The IPv4 broadcast addresses (host order) of the interfaces that are up and
// can broadcast, at most `max` of them; gives how many there are.
int IPv4Broadcasts(uint32_t *out, int max);
// The first IPv4 address (host order) of dotted text or a host name (the
// system resolver's, not bounded in time).
bool ResolveIPv4(const char *host, uint32_t *address);

void SetNoDelay(SocketHandle s, bool on);
void SetKeepAlive(SocketHandle s, bool on);
// The local IPv4 address of a connected or bound socket in host order (false for IPv6).
bool LocalIPv4(SocketHandle s, uint32_t *address);
// The IPv4 address of a connected socket's peer in host order (false for IPv6).
bool PeerIPv4(SocketHandle s, uint32_t *address);
// Dotted text of an IPv4 address in host order, e.g. "127.0.0.1".
constexpr size_t kIPv4TextSize = 16;
void FormatIPv4(uint32_t address, char (&text)[kIPv4TextSize]);
// Numeric text of the peer's address, e.g. "127.0.0.1" or "::1".
bool PeerAddressText(SocketHandle s, char *text, size_t size);
// Wakes every thread blocked on the socket; the socket stays allocated.
void ShutdownSocket(SocketHandle s);
void CloseSocket(SocketHandle s);

}  // namespace qxplat

#endif  // QUENRIX_PLATFORM_NET_H
