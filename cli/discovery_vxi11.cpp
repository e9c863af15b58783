// VXI-11 discovery as instruments expect it: one portmapper GETPORT call
// (RFC 1833, program 100000 version 2) asking for the VXI-11 core channel
// over TCP, sent as a UDP datagram; every instrument that serves VXI-11
// answers with the port, and the answer's sender is its address.
#include <random>
#include <set>

#include "cli/discovery.h"
#include "platform/net.h"
#include "proto/oncrpc.h"
#include "proto/vxi11.h"

namespace qxcli {
namespace {

constexpr size_t kMaxDatagram = 9000;

// Room for the broadcast addresses of every interface a host has.
constexpr int kMaxInterfaces = 64;

qxplat::DatagramPeer PeerOf(uint32_t address, int port) {
  char text[qxplat::kIPv4TextSize];
  qxplat::FormatIPv4(address, text);
  qxplat::DatagramPeer peer;
  qxplat::DatagramPeerOf(text, port, &peer);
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
  std::vector<uint32_t> targets;
  for (const std::string &text : options.addresses) {
    uint32_t address = 0;
    if (!qxplat::ResolveIPv4(text.c_str(), &address)) {
      *error = "cannot resolve " + text;
      return false;
    }
    targets.push_back(address);
  }
  if (options.addresses.empty()) {
    targets.resize(kMaxInterfaces);
    targets.resize(static_cast<size_t>(qxplat::IPv4Broadcasts(targets.data(), kMaxInterfaces)));
  }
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
  qxplat::SetBroadcast(socket, true);
  const uint32_t xid = std::random_device{}();
  const std::string call = GetPortCall(xid);
  bool sent = false;
  for (const uint32_t target : targets)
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
    uint32_t sender = 0;
    if (port == 0 || !qxplat::DatagramPeerIPv4(from, &sender)) continue;
    char text[qxplat::kIPv4TextSize];
    qxplat::FormatIPv4(sender, text);
    if (!seen.insert(text).second) continue;
    found->push_back({"TCPIP::" + std::string(text) + "::INSTR", text, static_cast<int>(port), "vxi11", ""});
  }
  qxplat::CloseSocket(socket);
  return true;
}

}  // namespace qxcli
