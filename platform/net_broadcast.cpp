// IPv4 broadcast for discovery: the broadcast addresses of the interfaces
// that are up, sockets allowed to send to them, names resolved to IPv4 and
// the IPv4 sender of a datagram.
#include <cstring>
#include <vector>

#include "platform/net.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace qxplat {

bool SetBroadcast(SocketHandle s, bool on) {
  // The option goes in as an int; the const char * cast suits Winsock's signature and converts
  // implicitly to the const void * of POSIX.
  const int value = on ? 1 : 0;
#ifdef _WIN32
  const SOCKET native = static_cast<SOCKET>(s);
#else
  const int native = static_cast<int>(s);
#endif
  return setsockopt(native, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&value), sizeof value) == 0;
}

#ifdef _WIN32
// Winsock's interface list gives address and mask of each interface; its
// broadcast field always reads 255.255.255.255, so the directed broadcast
// address is made from the two.
int IPv4Broadcasts(uint32_t *out, int max) {
  int port = 0;
  SocketHandle s = kNoSocket;
  // The interface query needs a socket to be issued on, so one is bound to an ephemeral port just
  // for it. It is closed before the result is tested, so a failed query does not leak it.
  if (UdpBind("0.0.0.0", &port, &s) != NetResult::Ok) return 0;
  std::vector<INTERFACE_INFO> list(64);
  DWORD bytes = 0;
  const int failed = WSAIoctl(static_cast<SOCKET>(s), SIO_GET_INTERFACE_LIST, nullptr, 0, list.data(),
                              static_cast<DWORD>(list.size() * sizeof(INTERFACE_INFO)), &bytes, nullptr, nullptr);
  CloseSocket(s);
  if (failed != 0) return 0;
  int count = 0;
  // bytes is what the query filled in, so the unused rest of the 64 entries is not read.
  for (size_t i = 0; i < bytes / sizeof(INTERFACE_INFO) && count < max; ++i) {
    const INTERFACE_INFO &info = list[i];
    const bool up = (info.iiFlags & IFF_UP) != 0 && (info.iiFlags & IFF_BROADCAST) != 0;
    if (!up || info.iiAddress.Address.sa_family != AF_INET) continue;
    const uint32_t address = ntohl(info.iiAddress.AddressIn.sin_addr.s_addr);
    const uint32_t mask = ntohl(info.iiNetmask.AddressIn.sin_addr.s_addr);
    out[count++] = address | ~mask;
  }
  return count;
}
#else
int IPv4Broadcasts(uint32_t *out, int max) {
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return 0;
  int count = 0;
  for (const ifaddrs *i = list; i != nullptr && count < max; i = i->ifa_next) {
    const bool up = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_BROADCAST) != 0;
    // The null test must precede the read of the family, and the family test the sockaddr_in cast
    // below.
    if (!up || i->ifa_broadaddr == nullptr || i->ifa_broadaddr->sa_family != AF_INET) continue;
    out[count++] = ntohl(reinterpret_cast<const sockaddr_in *>(i->ifa_broadaddr)->sin_addr.s_addr);
  }
  freeifaddrs(list);
  return count;
}
#endif

bool ResolveIPv4(const char *host, uint32_t *address) {
  DatagramPeer numeric;
  // Numeric IPv4 text is settled here without the resolver; anything else goes on to the lookup.
  if (DatagramPeerOf(host, 0, &numeric) == NetResult::Ok && DatagramPeerIPv4(numeric, address)) return true;
  addrinfo hints{};
  // Asking for AF_INET alone is what makes the sockaddr_in cast of the first result valid.
  hints.ai_family = AF_INET;
  addrinfo *list = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &list) != 0 || list == nullptr) return false;
  *address = ntohl(reinterpret_cast<const sockaddr_in *>(list->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(list);
  return true;
}

bool DatagramPeerIPv4(const DatagramPeer &peer, uint32_t *address) {
  // A peer that was never filled has size 0 and stops here, with *address untouched.
  if (peer.size < sizeof(sockaddr_in)) return false;
  sockaddr_in in;
  std::memcpy(&in, peer.address, sizeof in);
  if (in.sin_family != AF_INET) return false;
  *address = ntohl(in.sin_addr.s_addr);
  return true;
}

}  // namespace qxplat
