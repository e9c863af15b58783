// quenrix: the command line of the quenrix driver. Identifies instruments,
// sends SCPI (or opens a shell), reads and sets attributes, copies files to
// and from the instrument, reads its error queue and finds instruments on the
// local network. Exit status: 0 success, 1 instrument or driver error, 2 usage.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>

#include "cli/cli.h"
#include "cli/discovery.h"

namespace {

using qxcli::SessionOptions;

// The options of every command that talks to an instrument, with its RESOURCE.
void AddSessionOptions(CLI::App *command, SessionOptions &options, bool json) {
  // CLI11 keeps references to these fields, so the options object must outlive the parse. All
  // commands bind the same object, which works because one subcommand is accepted per run.
  command->add_option("resource", options.resource, "VISA resource, e.g. TCPIP::192.0.2.7::INSTR")->required();
  command->add_flag("--trace", options.trace, "show the I/O trace on stderr");
  command->add_flag("--simulate", options.simulate, "simulation mode: Simulate=1 in the option string");
  // The range applies to a value that is given; without the option timeoutMs stays 0, the driver's
  // default.
  command->add_option("--timeout", options.timeoutMs, "I/O time-out in ms")->check(CLI::Range(1, 3600000));
  command->add_option("--options", options.options, "more option-string tokens, e.g. \"QueryInstrStatus=0\"");
  if (json) command->add_flag("--json", options.json, "print the result as JSON");
}

// Turns exceptions into exit codes. DriverError and UsageError must be caught before
// std::exception, their base, or the report and exit code 2 would be lost. A Session inside the
// command is already closed when a handler prints, since unwinding comes first.
int Run(const std::function<int()> &command) {
  try {
    return command();
  } catch (const qxcli::DriverError &e) {
    qxcli::PrintFailure(e);
    return qxcli::kExitFailed;
  } catch (const qxcli::UsageError &e) {
    std::fprintf(stderr, "quenrix: %s\n", e.what());
    return qxcli::kExitUsage;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "quenrix: %s\n", e.what());
    return qxcli::kExitFailed;
  }
}

}  // namespace

int main(int argc, char **argv) {
  CLI::App app{"quenrix: talk to ZRM-family radio testers through the quenrix driver."};
  // Exactly one subcommand is required, and a missing one is a parse error. So action is set
  // whenever parse returns normally.
  app.require_subcommand(1);
  // The same options on every host: on Windows, CLI11 would otherwise read
  // "/x" as an option, and a path such as /data/file.bin could not be given.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", "quenrix " QUENRIX_CLI_VERSION);
  app.footer("Exit status: 0 success, 1 instrument or driver error, 2 usage error.\n");

  SessionOptions session;
  // The subcommand callbacks only store the work here; it runs after parsing, so that its
  // exceptions reach Run and not the parse handler. The stored lambdas capture main's locals by
  // reference, which holds because Run is called before main returns.
  std::function<int()> action;

  auto *idn = app.add_subcommand("idn", "print the instrument's identification (*IDN?)");
  AddSessionOptions(idn, session, true);
  idn->callback([&] { action = [&] { return qxcli::RunIdn(session); }; });

  std::vector<std::string> commands;
  auto *scpi = app.add_subcommand("scpi", "send SCPI commands and print the answers of queries; "
                                          "without a command, an interactive shell");
  AddSessionOptions(scpi, session, false);
  // Takes all the arguments after the resource, each as one command, so a command with spaces must
  // be quoted in the shell: "FREQ 1e9" is one entry, without quotes it would be two.
  scpi->add_option("command", commands, "commands or queries (a query has a '?'); a command is followed by a "
                                        "look at the error queue");
  scpi->callback([&] {
    action = [&] { return commands.empty() ? qxcli::RunShell(session) : qxcli::RunScpi(session, commands); };
  });

  // Shared by get and set, of which at most one runs.
  std::string attribute, value, repcap;
  auto *get = app.add_subcommand("get", "read an attribute by name (\"Generator Frequency\") or identifier");
  AddSessionOptions(get, session, true);
  get->add_option("attribute", attribute, "attribute name or identifier ('quenrix attributes' lists them)")
      ->required();
  get->add_option("--repcap", repcap, "repeated capability, e.g. i1 or i1,s2");
  get->callback([&] { action = [&] { return qxcli::RunGet(session, attribute, repcap); }; });

  auto *set = app.add_subcommand("set", "set an attribute by name or identifier (an event fires without VALUE)");
  AddSessionOptions(set, session, false);
  set->add_option("attribute", attribute, "attribute name or identifier")->required();
  auto *valueOption = set->add_option("value", value, "the value: a number, 1/0/on/off or a text");
  set->add_option("--repcap", repcap, "repeated capability, e.g. i1 or i1,s2");
  set->callback([&] {
    // The count tells an omitted VALUE from a given one; the string alone could not, as it is
    // empty in the first case and might be in the second.
    action = [&] { return qxcli::RunSet(session, attribute, value, valueOption->count() > 0, repcap); };
  });

  bool jsonList = false;
  auto *attributes = app.add_subcommand("attributes", "list the attributes: name, identifier, type, access");
  attributes->add_flag("--json", jsonList, "print the list as JSON");
  attributes->callback([&] { action = [&] { return qxcli::RunAttributes(jsonList); }; });

  // Both copy commands take LOCAL first and REMOTE second, so for download the destination comes
  // before the source.
  std::string local, remote;
  auto *upload = app.add_subcommand("upload", "copy the file LOCAL into the instrument's mass memory as REMOTE");
  AddSessionOptions(upload, session, false);
  upload->add_option("local", local, "file on this computer")->required();
  upload->add_option("remote", remote, "file name in the instrument's mass memory")->required();
  upload->callback([&] { action = [&] { return qxcli::RunUpload(session, local, remote); }; });

  auto *download = app.add_subcommand("download", "copy the instrument's file REMOTE to the file LOCAL");
  AddSessionOptions(download, session, false);
  download->add_option("local", local, "file on this computer (overwritten)")->required();
  download->add_option("remote", remote, "file name in the instrument's mass memory")->required();
  download->callback([&] { action = [&] { return qxcli::RunDownload(session, local, remote); }; });

  auto *errors = app.add_subcommand("errors", "read and empty the instrument's error queue (SYST:ERR:ALL?)");
  AddSessionOptions(errors, session, true);
  errors->callback([&] { action = [&] { return qxcli::RunErrors(session); }; });

  qxcli::DiscoveryOptions discovery;
  bool jsonFound = false, noMdns = false;
  auto *list = app.add_subcommand("list", "find instruments on the local network (VXI-11 broadcast, DNS-SD)");
  // Stays empty when the option is not given, which DiscoverVxi11 takes as the order to use the
  // broadcast addresses.
  list->add_option("--address", discovery.addresses,
                   "send the VXI-11 GETPORT to this address only instead of every interface's broadcast "
                   "address (repeatable)");
  list->add_option("--wait", discovery.waitMs, "how long answers are collected, ms")
      ->check(CLI::Range(1, 60000))->capture_default_str();
  list->add_option("--portmapper-port", discovery.portmapperPort, "the portmapper's port")
      ->check(CLI::Range(1, 65535))->capture_default_str();
  list->add_flag("--no-mdns", noMdns, "leave out the DNS-SD browsing");
  list->add_flag("--json", jsonFound, "print the instruments as JSON records");
  list->callback([&] {
    // The option is negative and the field positive, so it is turned round here, once the flag has
    // been parsed.
    discovery.mdns = !noMdns;
    action = [&] { return qxcli::RunList(discovery, jsonFound); };
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &e) {
    // Help and version requests also arrive as ParseError; exit prints their text or the error
    // message and returns 0 for those two. CLI11's various nonzero codes all become 2, to keep the
    // promised exit statuses.
    const int code = app.exit(e);
    return code == 0 ? qxcli::kExitOk : qxcli::kExitUsage;
  }
  return Run(action);
}
