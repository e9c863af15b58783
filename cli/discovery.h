// Finding instruments on the local network for `quenrix list`: the VXI-11
// way (a portmapper GETPORT for the VXI-11 core channel, sent by UDP to the
// broadcast address of each interface or to the addresses given) and the
// DNS-SD way (the LXI, HiSLIP and raw SCPI service types, through Avahi).
#pragma once

#include <string>
#include <vector>

namespace qxcli {

struct Found {
  std::string resource;  // the VISA resource string, e.g. "TCPIP::192.0.2.7::INSTR"
  std::string address;   // numeric IPv4 address
  int port = 0;          // the VXI-11 core channel or the service's port
  std::string via;       // "vxi11" or the DNS-SD service type ("_lxi._tcp", ...)
  std::string name;      // the DNS-SD instance name; "" for VXI-11
};

struct DiscoveryOptions {
  // Where the GETPORT goes; empty: the broadcast address of every interface that is up.
  std::vector<std::string> addresses;
  int portmapperPort = 111;
  int waitMs = 1000;  // how long replies are collected
  bool mdns = true;
};

// Instruments that answered the VXI-11 GETPORT, each address once. False
// (with the reason) when nothing could be sent.
bool DiscoverVxi11(const DiscoveryOptions &options, std::vector<Found> *found, std::string *error);

// Instruments announcing the LXI, HiSLIP or raw SCPI services. False (with
// the reason) when no Avahi daemon answers, or this build has no Avahi.
bool DiscoverMdns(int waitMs, std::vector<Found> *found, std::string *why);

// The `list` command.
int RunList(const DiscoveryOptions &options, bool json);

}  // namespace qxcli
