/*
 * Gives TCP and UDP sockets one interface over Winsock and POSIX. The helpers at the top hide the
 * platform differences and turn system error numbers into NetResult values. Sockets are made
 * non-blocking, so an operation is tried, and if it would block, the code polls until an absolute
 * deadline and tries again; the deadline is shared by all retries of a call. Connecting,
 * listening, binding and accepting hand the caller a handle that it owns until CloseSocket. The
 * calls that take no handle start Winsock first where they need it, and the others rely on the
 * socket already existing.
 */
#include "platform/net.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/platform.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace qxplat {

namespace {

#ifdef _WIN32
using NativeSocket = SOCKET;
using PollFd = WSAPOLLFD;
constexpr int kSendFlags = 0;
constexpr int kSocketFlags = 0;
int LastError() { return WSAGetLastError(); }
bool IsInUse(int e) { return e == WSAEADDRINUSE; }
bool IsDenied(int e) { return e == WSAEACCES; }
bool Made(NativeSocket s) { return s != INVALID_SOCKET; }
void AllowQuickRebind(NativeSocket) {}  // SO_REUSEADDR would let others take the port on Windows
// Covers both an operation that has nothing to do yet and a connect still under way, which Winsock
// reports as WSAEWOULDBLOCK.
bool WouldBlock(int e) { return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS; }
bool IsConnectionGone(int e) {
  return e == WSAECONNRESET || e == WSAECONNABORTED || e == WSAENETRESET || e == WSAESHUTDOWN ||
         e == WSAENOTCONN;
}
int PollSockets(PollFd *fds, unsigned long count, int timeoutMs) { return WSAPoll(fds, count, timeoutMs); }
void EnsureStarted() {
  // The flag makes threads that arrive together wait until the first has finished starting
  // Winsock.
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}
// Non-blocking, and kept from the programs this process starts: Winsock
// makes sockets inheritable, and a listener held by a child would keep its
// port taken after we close it.
void SetUpSocket(NativeSocket s) {
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
}
#else
using NativeSocket = int;
using PollFd = pollfd;
// Sending on a connection the peer has closed then fails with EPIPE, which IsConnectionGone()
// knows, instead of raising SIGPIPE, which by default ends the process.
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr int kSocketFlags = SOCK_CLOEXEC;  // no socket leaks into a program we start
int LastError() { return errno; }
bool IsInUse(int e) { return e == EADDRINUSE; }
bool IsDenied(int e) { return e == EACCES || e == EPERM; }
bool Made(NativeSocket s) { return s >= 0; }
// Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
void AllowQuickRebind(NativeSocket s) {
  const int on = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}
// EINPROGRESS is the answer of a non-blocking connect() that has only begun; the other two come
// from reads, writes and accepts.
bool WouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINPROGRESS; }
bool IsConnectionGone(int e) { return e == ECONNRESET || e == EPIPE || e == ENOTCONN || e == ESHUTDOWN; }
int PollSockets(PollFd *fds, unsigned long count, int timeoutMs) { return poll(fds, count, timeoutMs); }
void EnsureStarted() {}
// Non-blocking (SOCK_CLOEXEC already keeps it from programs we start).
void SetUpSocket(NativeSocket s) { fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK); }
#endif

NativeSocket Native(SocketHandle s) { return static_cast<NativeSocket>(s); }

// Milliseconds left until the deadline, as a poll time-out (-1: none).
int PollTimeout(int64_t deadline) {
  if (deadline == kNoDeadline) return -1;
  const int64_t left = deadline - MonotonicMs();
  // Zero makes poll look once without waiting, so a socket that is already ready still counts
  // after the deadline has passed.
  if (left <= 0) return 0;
  // Poll takes an int. With 3,000,000,000 ms left it waits 2,147,483,647 ms, and the caller's loop
  // then waits for the rest.
  return static_cast<int>(std::min<int64_t>(left, INT_MAX));
}

// Waits for `events` on one socket. Ok also when the socket reports an error
// or hang-up: the following call then sees it.
NetResult WaitFor(SocketHandle s, short events, int64_t deadline) {
  for (;;) {
    PollFd fd{};
    fd.fd = Native(s);
    fd.events = events;
    // The time-out is worked out anew each round, so interruptions do not lengthen the total wait.
    const int n = PollSockets(&fd, 1, PollTimeout(deadline));
    if (n > 0) return NetResult::Ok;
    if (n == 0) {
      // The clock decides, not poll's zero: poll may return before the deadline when the time-out
      // was capped.
      if (deadline != kNoDeadline && MonotonicMs() >= deadline) return NetResult::Timeout;
      continue;
    }
#ifndef _WIN32
    if (errno == EINTR) continue;
#endif
    return NetResult::Error;
  }
}

// Tells a connection that ended, which callers may expect, from a real socket failure.
NetResult ResultOfError(int e) { return IsConnectionGone(e) ? NetResult::Closed : NetResult::Error; }

// getaddrinfo for host:port (the port as its service text): its result
// code, and in *list what it gave, for the caller to free.
int Resolve(const char *host, int port, int socktype, int protocol, int flags, addrinfo **list) {
  addrinfo hints{};
  // Accepts IPv4 and IPv6 alike, so the list may hold both families.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = socktype;
  hints.ai_protocol = protocol;
  hints.ai_flags = flags;
  char service[16];
  snprintf(service, sizeof service, "%d", port);
  *list = nullptr;
  return getaddrinfo(host, service, &hints, list);
}

// The system's text of an error number, for notes.
void ErrorText(int e, char *text, size_t size) {
#ifdef _WIN32
  // The reasons a connect fails for, in the words POSIX systems use, so that
  // a trace reads the same on every host.
  struct Reason {
    int error;
    const char *text;
  };
  static constexpr Reason kReasons[] = {
      {WSAECONNREFUSED, "Connection refused"},     {WSAETIMEDOUT, "Connection timed out"},
      {WSAEHOSTUNREACH, "No route to host"},       {WSAENETUNREACH, "Network is unreachable"},
      {WSAECONNRESET, "Connection reset by peer"}, {WSAEADDRNOTAVAIL, "Cannot assign requested address"},
      {WSAEACCES, "Permission denied"},
  };
  for (const Reason &r : kReasons) {
    if (r.error == e) {
      snprintf(text, size, "%s", r.text);
      return;
    }
  }
  snprintf(text, size, "socket error %d", e);
#else
  snprintf(text, size, "%s", std::strerror(e));
#endif
}

// Appends "address:port reason; " to a note while it fits.
void NoteAttempt(ConnectNote *note, const addrinfo *ai, int port, const char *reason) {
  if (note == nullptr) return;
  char address[64] = "?";
  getnameinfo(ai->ai_addr, static_cast<socklen_t>(ai->ai_addrlen), address, sizeof address, nullptr, 0,
              NI_NUMERICHOST);
  // The text must be terminated before the first attempt, as each call appends at its end. Once
  // the note is full, one byte is left and snprintf writes just the terminator there.
  const size_t used = std::strlen(note->text);
  const char *format = ai->ai_family == AF_INET6 ? "%s[%s]:%d %s" : "%s%s:%d %s";
  snprintf(note->text + used, sizeof note->text - used, format, used > 0 ? "; " : "", address, port, reason);
}

// One connect attempt to one resolved address; *error is the system's error
// number of a refusal (0 for a time-out).
NetResult ConnectOne(const addrinfo *ai, int64_t deadline, SocketHandle *out, int *error) {
  *error = 0;
  NativeSocket s = socket(ai->ai_family, ai->ai_socktype | kSocketFlags, ai->ai_protocol);
  if (!Made(s)) {
    *error = LastError();
    return NetResult::Error;
  }
  // Has to come before connect(), which would otherwise block for as long as the system likes,
  // whatever the deadline.
  SetUpSocket(s);
  SocketHandle handle = static_cast<SocketHandle>(s);
  NetResult result = NetResult::Ok;
  // An immediate success, as can happen on the local host, skips the waiting and leaves the result
  // Ok.
  if (connect(s, ai->ai_addr, static_cast<int>(ai->ai_addrlen)) != 0) {
    const int e = LastError();
    if (!WouldBlock(e)) {
      *error = e;
      result = NetResult::Refused;
    } else {
#ifdef _WIN32
      // WSAPoll does not report failed connects reliably; select does.
      fd_set writable, failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      const int ms = PollTimeout(deadline);
      // Splits milliseconds into seconds and microseconds: 2500 becomes 2 and 500000. Without a
      // deadline ms is -1 and a null pointer is passed instead, so select waits without limit.
      timeval tv{ms / 1000, (ms % 1000) * 1000};
      const int n = select(0, nullptr, &writable, &failed, ms < 0 ? nullptr : &tv);
      if (n == 0) result = NetResult::Timeout;
      else if (n < 0) result = NetResult::Refused;
      const bool failedConnect = n > 0 && FD_ISSET(s, &failed);  // its reason is in SO_ERROR, as below
#else
      result = WaitFor(handle, POLLOUT, deadline);
      const bool failedConnect = false;
#endif
      if (result == NetResult::Ok) {
        int soError = 0;
        socklen_t len = sizeof soError;
        // Being writable only tells that the attempt has ended; SO_ERROR tells how, with 0 for a
        // connection made.
        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&soError), &len);
        if (soError != 0 || failedConnect) {
          *error = soError;
          result = NetResult::Refused;
        }
      }
    }
  }
  // The handle passes to the caller only on success; every other outcome closes it here, so there
  // is nothing for the caller to release.
  if (result != NetResult::Ok) {
    CloseSocket(handle);
    return result;
  }
  *out = handle;
  return NetResult::Ok;
}

}  // namespace

int64_t DeadlineAfter(int64_t ms) {
  // A negative time means no limit, while 0 gives a deadline that is reached at once: operations
  // are still tried but not waited for.
  if (ms < 0) return kNoDeadline;
  return MonotonicMs() + ms;
}

NetResult TcpConnect(const char *host, int port, int64_t deadline, SocketHandle *out, ConnectNote *note) {
  EnsureStarted();
  *out = kNoSocket;
  addrinfo *list = nullptr;
  const int resolved = Resolve(host, port, SOCK_STREAM, IPPROTO_TCP, 0, &list);
  // Nothing was tried yet, so the note gets the resolver's reason in place of a list of attempts.
  if (resolved != 0 || list == nullptr) {
    if (note != nullptr) snprintf(note->text, sizeof note->text, "cannot resolve \"%s\": %s", host, gai_strerror(resolved));
    if (list != nullptr) freeaddrinfo(list);
    return NetResult::NotFound;
  }
  NetResult result = NetResult::Refused;
  // Addresses are tried one after another in the resolver's order. When all fail, the result is
  // that of the last one, while the note keeps the reason of each as far as it fits.
  for (const addrinfo *ai = list; ai != nullptr; ai = ai->ai_next) {
    int error = 0;
    result = ConnectOne(ai, deadline, out, &error);
    char reason[128] = "connected";
    if (result == NetResult::Timeout) snprintf(reason, sizeof reason, "timed out");
    else if (result != NetResult::Ok) ErrorText(error, reason, sizeof reason);
    NoteAttempt(note, ai, port, reason);
    // The deadline covers all addresses together, so after a time-out no time is left for the next
    // one.
    if (result == NetResult::Ok || result == NetResult::Timeout) break;
  }
  freeaddrinfo(list);
  return result;
}

namespace {

NetResult ResultOfBindError(int e) {
  if (IsInUse(e)) return NetResult::InUse;
  if (IsDenied(e)) return NetResult::Denied;
  return NetResult::Error;
}

// A socket of `type` bound to bindAddress:*port (listening when a stream),
// non-blocking, with the port it got read back.
NetResult BindSocket(const char *bindAddress, int type, int *port, SocketHandle *out) {
  EnsureStarted();
  *out = kNoSocket;
  addrinfo *list = nullptr;
  // AI_NUMERICHOST accepts address literals only, so binding never waits for a name lookup.
  // AI_PASSIVE matters for a null address, which then stands for every local interface.
  if (Resolve(bindAddress, *port, type, 0, AI_NUMERICHOST | AI_PASSIVE, &list) != 0 || list == nullptr)
    return NetResult::NotFound;
  constexpr int kBacklog = 64;
  NetResult result = NetResult::Error;
  NativeSocket s = socket(list->ai_family, list->ai_socktype | kSocketFlags, list->ai_protocol);
  if (Made(s)) {
    SetUpSocket(s);
    // Must precede bind(), since the option is consulted when the address is taken.
    AllowQuickRebind(s);
    if (bind(s, list->ai_addr, static_cast<int>(list->ai_addrlen)) == 0 &&
        (type != SOCK_STREAM || listen(s, kBacklog) == 0)) {
      // With *port 0 the system picks a free port, so the real number has to be read back. It
      // comes in network byte order, and its place depends on the address family.
      sockaddr_storage local{};
      socklen_t len = sizeof local;
      getsockname(s, reinterpret_cast<sockaddr *>(&local), &len);
      *port = local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&local)->sin6_port)
                                          : ntohs(reinterpret_cast<sockaddr_in *>(&local)->sin_port);
      *out = static_cast<SocketHandle>(s);
      result = NetResult::Ok;
    } else {
      // The error is read before CloseSocket(), which could overwrite it.
      result = ResultOfBindError(LastError());
      CloseSocket(static_cast<SocketHandle>(s));
    }
  }
  freeaddrinfo(list);
  return result;
}

}  // namespace

const char *NetResultText(NetResult r) {
  switch (r) {
    case NetResult::Ok: return "ok";
    case NetResult::Timeout: return "timed out";
    case NetResult::Closed: return "connection closed";
    case NetResult::Refused: return "connection refused";
    case NetResult::NotFound: return "address not found";
    case NetResult::InUse: return "address in use";
    case NetResult::Denied: return "permission denied";
    // Shares the text after the switch with values outside the enumeration. Leaving out a default
    // lets compilers warn when a new result has no case.
    case NetResult::Error: break;
  }
  return "socket error";
}

NetResult TcpListen(const char *bindAddress, int *port, SocketHandle *out) {
  return BindSocket(bindAddress, SOCK_STREAM, port, out);
}

NetResult UdpBind(const char *bindAddress, int *port, SocketHandle *out) {
  return BindSocket(bindAddress, SOCK_DGRAM, port, out);
}

// UdpRecvNow lets the system write a peer address of either family straight into this array.
static_assert(sizeof(sockaddr_storage) <= sizeof(DatagramPeer::address), "a peer address must fit");

// Never waits. Ok alone does not mean that a datagram came: *got stays 0 when nothing was taken,
// and from->size is set only when one was.
NetResult UdpRecvNow(SocketHandle s, void *buffer, size_t size, size_t *got, DatagramPeer *from) {
  *got = 0;
  for (;;) {
    socklen_t len = sizeof from->address;
    const int want = static_cast<int>(std::min<size_t>(size, INT_MAX));
    const auto n = recvfrom(Native(s), static_cast<char *>(buffer), want, 0,
                            reinterpret_cast<sockaddr *>(from->address), &len);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      from->size = static_cast<uint32_t>(len);
      return NetResult::Ok;
    }
#ifndef _WIN32
    if (LastError() == EINTR) continue;
#endif
    // Nothing waiting, a datagram larger than the buffer or the ICMP error
    // of an earlier send: nothing to take now.
    return NetResult::Ok;
  }
}

NetResult UdpSendTo(SocketHandle s, const void *data, size_t size, const DatagramPeer &to) {
  const int length = static_cast<int>(std::min<size_t>(size, INT_MAX));
  const auto n = sendto(Native(s), static_cast<const char *>(data), length, kSendFlags,
                        reinterpret_cast<const sockaddr *>(to.address), static_cast<socklen_t>(to.size));
  // There is no waiting here: a full send buffer gives Error like other failures, and the caller
  // decides whether to send again.
  return n == length ? NetResult::Ok : NetResult::Error;
}

NetResult DatagramPeerOf(const char *numericHost, int port, DatagramPeer *out) {
  EnsureStarted();
  addrinfo *list = nullptr;
  if (Resolve(numericHost, port, SOCK_DGRAM, 0, AI_NUMERICHOST, &list) != 0 || list == nullptr)
    return NetResult::NotFound;
  // Checked before the copy, and kept in a variable so that the list is freed on both outcomes.
  const bool fits = list->ai_addrlen <= sizeof out->address;
  if (fits) {
    std::memcpy(out->address, list->ai_addr, list->ai_addrlen);
    out->size = static_cast<uint32_t>(list->ai_addrlen);
  }
  freeaddrinfo(list);
  return fits ? NetResult::Ok : NetResult::Error;
}

NetResult TcpAccept(SocketHandle listener, SocketHandle *out) {
#ifdef _WIN32
  NativeSocket s = accept(Native(listener), nullptr, nullptr);
#else
  NativeSocket s = accept4(Native(listener), nullptr, nullptr, SOCK_CLOEXEC);
#endif
  // Timeout here means that no connection is waiting right now. WaitReadable on the listener tells
  // when to try again.
  if (!Made(s)) return WouldBlock(LastError()) ? NetResult::Timeout : NetResult::Error;
  // An accepted socket does not reliably take over the listener's non-blocking mode, so it is set
  // up like a new one.
  SetUpSocket(s);
  *out = static_cast<SocketHandle>(s);
  return NetResult::Ok;
}

// Sends the parts in order as one stream of bytes, several per system call. *sent is kept up to
// date as it goes, so after a failure it tells how much the system had already accepted.
NetResult SendAll(SocketHandle s, const ConstSpan *parts, int partCount, int64_t deadline, size_t *sent) {
  *sent = 0;
  int first = 0;
  size_t offset = 0;  // into parts[first]
  while (first < partCount) {
    // Steps over empty parts too. If only empty parts were left, a send would move 0 bytes and the
    // loop would never advance.
    if (offset == parts[first].size) {
      ++first;
      offset = 0;
      continue;
    }
    constexpr int kMaxParts = 8;
    long n;
#ifdef _WIN32
    WSABUF bufs[kMaxParts];
    DWORD count = 0;
    for (int i = first; i < partCount && count < kMaxParts; ++i, ++count) {
      const size_t skip = i == first ? offset : 0;
      bufs[count].buf = const_cast<char *>(static_cast<const char *>(parts[i].data) + skip);
      bufs[count].len = static_cast<ULONG>(std::min<size_t>(parts[i].size - skip, 1u << 30));
    }
    DWORD done = 0;
    n = WSASend(Native(s), bufs, count, &done, 0, nullptr, nullptr) == 0 ? static_cast<long>(done) : -1;
#else
    iovec vec[kMaxParts];
    int count = 0;
    // Takes at most kMaxParts parts per call and leaves the rest to later rounds. Only the first
    // can be partly sent, so only it is entered at an offset.
    for (int i = first; i < partCount && count < kMaxParts; ++i, ++count) {
      const size_t skip = i == first ? offset : 0;
      vec[count].iov_base = const_cast<char *>(static_cast<const char *>(parts[i].data) + skip);
      vec[count].iov_len = parts[i].size - skip;
    }
    msghdr msg{};
    msg.msg_iov = vec;
    msg.msg_iovlen = count;
    n = sendmsg(Native(s), &msg, kSendFlags);
#endif
    if (n < 0) {
      const int e = LastError();
#ifndef _WIN32
      if (e == EINTR) continue;
#endif
      if (!WouldBlock(e)) return ResultOfError(e);
      // The deadline is looked at only when the send buffer is full; a send that goes through at
      // once succeeds even after it.
      const NetResult waited = WaitFor(s, POLLOUT, deadline);
      if (waited != NetResult::Ok) return waited;
      continue;
    }
    *sent += static_cast<size_t>(n);
    size_t left = static_cast<size_t>(n);
    // Moves the position past what was accepted. With parts of 10 and 5 bytes and 12 accepted, the
    // first pass takes 10 and goes to the next part, the second takes 2, and the next send starts
    // at offset 2 of that part.
    while (left > 0 && first < partCount) {
      const size_t room = parts[first].size - offset;
      const size_t take = std::min(room, left);
      offset += take;
      left -= take;
      if (offset == parts[first].size) {
        ++first;
        offset = 0;
      }
    }
  }
  return NetResult::Ok;
}

// Never waits: Ok with *got 0 means nothing has arrived yet, while the end of the stream is
// Closed.
NetResult RecvNow(SocketHandle s, void *buffer, size_t size, size_t *got) {
  *got = 0;
  for (;;) {
    const int want = static_cast<int>(std::min<size_t>(size, INT_MAX));
    const auto n = recv(Native(s), static_cast<char *>(buffer), want, 0);
    if (n > 0) {
      *got = static_cast<size_t>(n);
      return NetResult::Ok;
    }
    // Zero bytes mean that the peer finished sending, except when zero were asked for.
    if (n == 0) return size == 0 ? NetResult::Ok : NetResult::Closed;
    const int e = LastError();
#ifndef _WIN32
    if (e == EINTR) continue;
#endif
    return WouldBlock(e) ? NetResult::Ok : ResultOfError(e);
  }
}

NetResult RecvSome(SocketHandle s, void *buffer, size_t size, int64_t deadline, size_t *got, bool waitFirst) {
  *got = 0;
  // Polling first spares a recv() that would probably find nothing, as when an answer is still on
  // its way. A size of 0 skips it, or the call would wait for data nobody wants.
  if (waitFirst && size > 0) {
    const NetResult waited = WaitFor(s, POLLIN, deadline);
    if (waited != NetResult::Ok) return waited;
  }
  // Readiness is no promise of bytes, so an empty read goes back to waiting for the same deadline.
  for (;;) {
    const NetResult r = RecvNow(s, buffer, size, got);
    if (r != NetResult::Ok || *got > 0 || size == 0) return r;
    const NetResult waited = WaitFor(s, POLLIN, deadline);
    if (waited != NetResult::Ok) return waited;
  }
}

NetResult WaitReadable(const SocketHandle *sockets, int count, int64_t deadline, int *which) {
  constexpr int kMax = 8;
  PollFd fds[kMax];
  // At most the first kMax sockets are watched, so callers must keep within that number.
  count = std::min(count, kMax);
  for (;;) {
    for (int i = 0; i < count; ++i) {
      fds[i] = PollFd{};
      fds[i].fd = Native(sockets[i]);
      fds[i].events = POLLIN;
    }
    const int n = PollSockets(fds, static_cast<unsigned long>(count), PollTimeout(deadline));
    if (n > 0) {
      for (int i = 0; i < count; ++i) {
        // Errors and hang-ups count as readable, so the next accept or receive reports them. When
        // several sockets are ready the lowest index wins, which makes the order of the array a
        // priority.
        if (fds[i].revents != 0) {
          *which = i;
          return NetResult::Ok;
        }
      }
    }
    if (n == 0) {
      // As in WaitFor, an early zero from poll just starts another round.
      if (deadline != kNoDeadline && MonotonicMs() >= deadline) return NetResult::Timeout;
      continue;
    }
#ifndef _WIN32
    if (n < 0 && errno == EINTR) continue;
#endif
    if (n < 0) return NetResult::Error;
  }
}

// Switched on, small writes go out at once instead of being held back to be merged with later
// ones.
void SetNoDelay(SocketHandle s, bool on) {
  int value = on ? 1 : 0;
  setsockopt(Native(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&value), sizeof value);
}

// Lets the system probe an idle connection, so a peer that vanished without closing is noticed
// eventually.
void SetKeepAlive(SocketHandle s, bool on) {
  int value = on ? 1 : 0;
  setsockopt(Native(s), SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char *>(&value), sizeof value);
}

bool LocalIPv4(SocketHandle s, uint32_t *address) {
  sockaddr_storage local{};
  socklen_t len = sizeof local;
  if (getsockname(Native(s), reinterpret_cast<sockaddr *>(&local), &len) != 0) return false;
  // An IPv6 socket fails here even when it carries an IPv4-mapped address, as its family is
  // AF_INET6.
  if (local.ss_family != AF_INET) return false;
  *address = ntohl(reinterpret_cast<sockaddr_in *>(&local)->sin_addr.s_addr);
  return true;
}

// Same form and failure rules as LocalIPv4, for the other end; it also fails when the socket is
// not connected.
bool PeerIPv4(SocketHandle s, uint32_t *address) {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  if (getpeername(Native(s), reinterpret_cast<sockaddr *>(&peer), &len) != 0) return false;
  if (peer.ss_family != AF_INET) return false;
  *address = ntohl(reinterpret_cast<sockaddr_in *>(&peer)->sin_addr.s_addr);
  return true;
}

void FormatIPv4(uint32_t address, char (&text)[kIPv4TextSize]) {
  snprintf(text, kIPv4TextSize, "%u.%u.%u.%u", static_cast<unsigned>(address >> 24),
           static_cast<unsigned>((address >> 16) & 0xFF), static_cast<unsigned>((address >> 8) & 0xFF),
           static_cast<unsigned>(address & 0xFF));
}

// Unlike PeerIPv4 this serves both families. NI_NUMERICHOST avoids a reverse name lookup, which
// could block.
bool PeerAddressText(SocketHandle s, char *text, size_t size) {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  if (getpeername(Native(s), reinterpret_cast<sockaddr *>(&peer), &len) != 0) return false;
  return getnameinfo(reinterpret_cast<sockaddr *>(&peer), len, text, static_cast<socklen_t>(size), nullptr, 0,
                     NI_NUMERICHOST) == 0;
}

// Ends traffic both ways but keeps the handle valid, so a thread still using the socket does not
// meet a reused number. CloseSocket is still needed afterwards.
void ShutdownSocket(SocketHandle s) {
  if (s == kNoSocket) return;
#ifdef _WIN32
  shutdown(Native(s), SD_BOTH);
#else
  shutdown(Native(s), SHUT_RDWR);
#endif
}

// Accepts kNoSocket, so a handle left unset by a failed connect or bind can be passed here. A
// closed handle must not be used again, since the system may give its number to a new socket.
void CloseSocket(SocketHandle s) {
  if (s == kNoSocket) return;
#ifdef _WIN32
  closesocket(Native(s));
#else
  close(Native(s));
#endif
}

}  // namespace qxplat
