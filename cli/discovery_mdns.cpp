// DNS-SD discovery through the Avahi daemon: browses the service types of
// LXI devices, HiSLIP servers and raw SCPI sockets (IPv4), resolves each
// instance and turns it into the VISA resource string of its protocol.
#include "cli/discovery.h"

#if defined(QUENRIX_HAVE_AVAHI)
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>

#include <chrono>
#include <memory>
#endif

namespace qxcli {

#if defined(QUENRIX_HAVE_AVAHI)
namespace {

// IVI-6.1 (HiSLIP): the port of an instrument's HiSLIP server unless it says otherwise.
constexpr int kHislipDefaultPort = 4880;

// Pairs a DNS-SD service type with the function that turns an instance's address and port into its
// resource string. The three builders share one signature, so LxiResource takes a port it does not
// use.
struct Service {
  const char *type;
  std::string (*resource)(const std::string &address, int port);
};

// Leaves the announced port out, so the string equals the one VXI-11 discovery builds for the same
// address, and `list` can merge the two.
std::string LxiResource(const std::string &address, int) { return "TCPIP::" + address + "::INSTR"; }
std::string HislipResource(const std::string &address, int port) {
  const std::string device = port == kHislipDefaultPort ? "hislip0" : "hislip0," + std::to_string(port);
  return "TCPIP::" + address + "::" + device + "::INSTR";
}
std::string SocketResource(const std::string &address, int port) {
  return "TCPIP::" + address + "::" + std::to_string(port) + "::SOCKET";
}

constexpr Service kServices[] = {
    {"_lxi._tcp", LxiResource},
    {"_hislip._tcp", HislipResource},
    {"_scpi-raw._tcp", SocketResource},
};

// Reaches the callbacks through Avahi's void pointer. It stays on DiscoverMdns's stack and must
// outlive the client whose callbacks use it; being declared before the client there, it is
// destroyed after it.
struct Browse {
  AvahiClient *client = nullptr;
  std::vector<Found> *found = nullptr;
};

const Service *ServiceOf(const char *type) {
  for (const Service &s : kServices)
    if (std::string_view(type) == s.type) return &s;
  return nullptr;
}

// Ends one resolver started by OnBrowsed: a found instance is appended, any other event adds
// nothing, and the resolver is freed either way. An instance seen on two interfaces is appended
// twice; RunList drops the repeat.
void OnResolved(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                const char *name, const char *type, const char *, const char *, const AvahiAddress *address,
                uint16_t port, AvahiStringList *, AvahiLookupResultFlags, void *user) {
  auto &browse = *static_cast<Browse *>(user);
  const Service *service = ServiceOf(type);
  if (event == AVAHI_RESOLVER_FOUND && service != nullptr && address != nullptr) {
    char text[AVAHI_ADDRESS_STR_MAX] = "";
    avahi_address_snprint(text, sizeof text, address);
    browse.found->push_back({service->resource(text, port), text, port, type, name != nullptr ? name : ""});
  }
  avahi_service_resolver_free(resolver);
}

// Reacts to new instances alone; removals and end-of-list events are ignored. The resolver's
// pointer is not kept: OnResolved frees it, or the client does if the wait ends first.
void OnBrowsed(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
               const char *name, const char *type, const char *domain, AvahiLookupResultFlags, void *user) {
  auto &browse = *static_cast<Browse *>(user);
  if (event != AVAHI_BROWSER_NEW) return;
  avahi_service_resolver_new(browse.client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                             static_cast<AvahiLookupFlags>(0), OnResolved, user);
}

void OnClient(AvahiClient *, AvahiClientState, void *) {}

struct PollDeleter {
  void operator()(AvahiSimplePoll *p) const { avahi_simple_poll_free(p); }
};
struct ClientDeleter {
  void operator()(AvahiClient *c) const { avahi_client_free(c); }  // frees its browsers and resolvers too
};

}  // namespace

bool DiscoverMdns(int waitMs, std::vector<Found> *found, std::string *why) {
  // Declared before the client, so that it is destroyed after it: the client still uses the poll
  // while it is being freed.
  std::unique_ptr<AvahiSimplePoll, PollDeleter> poll(avahi_simple_poll_new());
  if (!poll) {
    *why = "no memory for the Avahi client";
    return false;
  }
  Browse browse{nullptr, found};
  int error = 0;
  std::unique_ptr<AvahiClient, ClientDeleter> client(
      avahi_client_new(avahi_simple_poll_get(poll.get()), static_cast<AvahiClientFlags>(0), OnClient, &browse, &error));
  if (!client) {
    *why = std::string("the Avahi daemon does not answer (") + avahi_strerror(error) + ")";
    return false;
  }
  // Set before any browser exists, since OnBrowsed needs it to start resolvers.
  browse.client = client.get();
  for (const Service &s : kServices)
    avahi_service_browser_new(client.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, s.type, nullptr,
                              static_cast<AvahiLookupFlags>(0), OnBrowsed, &browse);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // Worked out anew on each pass because an iteration returns after any event. The cast drops
    // fractions, so the last part of a millisecond counts as 0 and ends the loop.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Nonzero means the poll failed or was told to quit; what was found so far is kept and the
    // result is still true.
    if (avahi_simple_poll_iterate(poll.get(), static_cast<int>(left.count())) != 0) break;
  }
  return true;
}

#else

bool DiscoverMdns(int, std::vector<Found> *, std::string *why) {
  *why = "this build has no Avahi support (libavahi-client-dev was not found)";
  return false;
}

#endif

}  // namespace qxcli
