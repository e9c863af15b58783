// `quenrix list`: the VXI-11 and DNS-SD discoveries at once, for the same
// wait, their results merged (each resource once), one per line or as JSON.
#include <cstdio>
#include <set>
#include <thread>

#include "cli/cli.h"
#include "cli/discovery.h"

namespace qxcli {

int RunList(const DiscoveryOptions &options, bool json) {
  std::vector<Found> vxi11, mdns;
  std::string vxiError, mdnsWhy;
  bool vxiOk = true, mdnsOk = false;
  std::thread browser;
  // Runs beside the VXI-11 search, so the command takes about one wait instead of two. The thread
  // writes mdns, mdnsWhy and mdnsOk, which are not read until after the join, so no lock is
  // needed.
  if (options.mdns) browser = std::thread([&] { mdnsOk = DiscoverMdns(options.waitMs, &mdns, &mdnsWhy); });
  vxiOk = DiscoverVxi11(options, &vxi11, &vxiError);
  if (browser.joinable()) browser.join();
  if (!vxiOk) std::fprintf(stderr, "quenrix list: VXI-11 discovery: %s\n", vxiError.c_str());
  if (options.mdns && !mdnsOk)
    std::fprintf(stderr, "quenrix list: no mDNS/DNS-SD browsing: %s; VXI-11 results only\n", mdnsWhy.c_str());

  std::set<std::string> seen;
  std::string out = json ? "[" : "";
  for (const std::vector<Found> *list : {&vxi11, &mdns}) {
    for (const Found &f : *list) {
      // The VXI-11 list comes first, so a resource found both ways keeps its "vxi11" entry.
      if (!seen.insert(f.resource).second) continue;
      if (!json) {
        out += f.resource + "\n";
        continue;
      }
      // The opening "[" makes the size 1, so the comma starts with the second record.
      if (out.size() > 1) out += ", ";
      out += "{\"resource\": " + JsonString(f.resource) + ", \"address\": " + JsonString(f.address) +
             ", \"port\": " + std::to_string(f.port) + ", \"via\": " + JsonString(f.via) +
             ", \"name\": " + JsonString(f.name) + "}";
    }
  }
  if (json) out += "]\n";
  std::fputs(out.c_str(), stdout);
  // One working search is enough, even if it found nothing. With DNS-SD left out, mdnsOk stays
  // false and VXI-11 alone decides.
  return vxiOk || mdnsOk ? kExitOk : kExitFailed;
}

}  // namespace qxcli
