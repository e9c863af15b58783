// VXI-11 discovery as instruments expect it: one portmapper GETPORT call
// (RFC 1833, program 100000 version 2) asking for the VXI-11 core channel
// over TCP, sent as a UDP datagram; every instrument that serves VXI-11
// answers with the port, and the answer's sender is its address.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <random>
#include <set>

#include "cli/discovery.h"
#include "platform/net.h"
#include "proto/oncrpc.h"
#include "proto/vxi11.h"

namespace qxcli {
namespace {

constexpr size_t kMaxDatagram = 9000;

// The IPv4 broadcast address of every interface that is up and can broadcast.
std::vector<in_addr> InterfaceBroadcasts() {
  std::vector<in_addr> out;
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs *i = list; i != nullptr; i = i->ifa_next) {
    const bool up = (i->ifa_flags & IFF_UP) != 0 && (i->ifa_flags & IFF_BROADCAST) != 0;
    if (!up || i->ifa_broadaddr == nullptr || i->ifa_broadaddr->sa_family != AF_INET) continue;
    out.push_back(reinterpret_cast<const sockaddr_in *>(i->ifa_broadaddr)->sin_addr);
  }
  freeifaddrs(list);
  return out;
}

bool Resolve(const std::string &text, in_addr *address) {
  if (inet_pton(AF_INET, text.c_str(), address) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo *list = nullptr;
  if (getaddrinfo(text.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
  *address = reinterpret_cast<const sockaddr_in *>(list->ai_addr)->sin_addr;
  freeaddrinfo(list);
  return true;
}

qxplat::DatagramPeer PeerOf(in_addr address, int port) {
  qxplat::DatagramPeer peer;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr = address;
  std::memcpy(peer.address, &to, sizeof to);
  peer.size = sizeof to;
  return peer;
}

std::string GetPortCall(uint32_t xid) {
  oncrpc::XdrWriter args;
  args.U32(vxi11::kDeviceCore);
  args.U32(vxi11::kVersion);
  args.U32(portmap::kIpProtoTcp);
  args.U32(0);
  return oncrpc::CallMessage(xid, portmap::kProgram, portmap::kVersion, portmap::kGetPort, args.Bytes());
}

// The core channel's port in a GETPORT reply to `xid`; 0 for anything else.
uint32_t PortOfReply(const char *data, size_t size, uint32_t xid) {
  oncrpc::XdrReader reader(data, size);
  oncrpc::ReplyHeader header;
  if (!oncrpc::DecodeReplyHeader(reader, &header) || header.xid != xid || !header.accepted ||
      header.stat != oncrpc::kSuccess)
    return 0;
  const uint32_t port = reader.U32();
  return reader.Ok() && port <= 65535 ? port : 0;
}

}  // namespace

bool DiscoverVxi11(const DiscoveryOptions &options, std::vector<Found> *found, std::string *error) {
  std::vector<in_addr> targets;
  for (const std::string &text : options.addresses) {
    in_addr address{};
    if (!Resolve(text, &address)) {
      *error = "cannot resolve " + text;
      return false;
    }
    targets.push_back(address);
  }
  if (options.addresses.empty()) targets = InterfaceBroadcasts();
  if (targets.empty()) {
    *error = "no interface that is up can broadcast (give --address)";
    return false;
  }
  qxplat::SocketHandle socket = qxplat::kNoSocket;
  int localPort = 0;
  if (qxplat::UdpBind("0.0.0.0", &localPort, &socket) != qxplat::NetResult::Ok) {
    *error = "no UDP socket could be opened";
    return false;
  }
  const int on = 1;
  setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  const uint32_t xid = std::random_device{}();
  const std::string call = GetPortCall(xid);
  bool sent = false;
  for (const in_addr &target : targets)
    sent |= qxplat::UdpSendTo(socket, call.data(), call.size(), PeerOf(target, options.portmapperPort)) ==
            qxplat::NetResult::Ok;
  if (!sent) {
    qxplat::CloseSocket(socket);
    *error = "the GETPORT call could not be sent";
    return false;
  }
  std::set<std::string> seen;
  const int64_t deadline = qxplat::DeadlineAfter(options.waitMs);
  std::vector<char> buffer(kMaxDatagram);
  int which = 0;
  while (qxplat::WaitReadable(&socket, 1, deadline, &which) == qxplat::NetResult::Ok) {
    qxplat::DatagramPeer from;
    size_t got = 0;
    if (qxplat::UdpRecvNow(socket, buffer.data(), buffer.size(), &got, &from) != qxplat::NetResult::Ok || got == 0)
      continue;
    const uint32_t port = PortOfReply(buffer.data(), got, xid);
    if (port == 0 || from.size < sizeof(sockaddr_in)) continue;
    sockaddr_in sender;
    std::memcpy(&sender, from.address, sizeof sender);
    if (sender.sin_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &sender.sin_addr, text, sizeof text);
    if (!seen.insert(text).second) continue;
    found->push_back({"TCPIP::" + std::string(text) + "::INSTR", text, static_cast<int>(port), "vxi11", ""});
  }
  qxplat::CloseSocket(socket);
  return true;
}

}  // namespace qxcli
