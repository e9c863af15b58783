// The server side of bench_bulk, in a process of its own so that the
// clients' figures (and their peak memory) are theirs alone: the emulator
// (raw SCPI, VXI-11 with its portmapper on the standard port 111 when it can
// have it, so that liblxi finds it) and the raw reference server, both
// answering the same bulk queries with the same bytes.
#ifndef QUENRIX_BENCH_BULK_SERVER_H
#define QUENRIX_BENCH_BULK_SERVER_H

#include <dirent.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/raw_reference_server.h"
#include "emulator/emulator.h"

namespace bulk {

constexpr size_t kMiB = 1u << 20;
constexpr size_t kTextBytes = 15000000;
constexpr int kCsvValues = 1000000;
constexpr const char *kTextQuery = "SYST:VERS?";
constexpr int kCsvInstance = 4;
constexpr size_t kIqSizes[] = {1 * kMiB, 16 * kMiB, 256 * kMiB};  // instances 1, 2, 3

// The IQ block query of an instance ("FETC:MOLV:MEAS<n>:POW:IQD:BIN? 0").
inline std::string IqQuery(int instance) {
  return "FETC:MOLV:MEAS" + std::to_string(instance) + ":POW:IQD:BIN? 0";
}
inline std::string CsvQuery() { return "FETC:MOLV:MEAS" + std::to_string(kCsvInstance) + ":POW:IQD? 0"; }
inline int IqInstance(size_t bytes) {
  for (int i = 0; i < 3; ++i)
    if (kIqSizes[i] == bytes) return i + 1;
  return 0;
}

// The answers, without the line feed the emulator adds.
inline std::string IqAnswer(size_t bytes) {
  const std::string length = std::to_string(bytes);
  std::string text = "0,#" + std::to_string(length.size()) + length;
  const size_t head = text.size();
  text.resize(head + bytes);
  for (size_t i = 0; i < bytes / 4; ++i) {
    const uint32_t v = static_cast<uint32_t>(i * 2654435761u);
    std::memcpy(&text[head + 4 * i], &v, 4);
  }
  return text;
}

inline std::string CsvAnswer() {
  std::string t = "0";
  t.reserve(static_cast<size_t>(kCsvValues) * 14);
  char number[32];
  for (int i = 0; i < kCsvValues; ++i) {
    const int n = std::snprintf(number, sizeof number, ",%.6f", (i % 2 ? -1.0 : 1.0) * i * 0.001237);
    t.append(number, static_cast<size_t>(n));
  }
  return t;
}

inline std::string TextAnswer() {
  std::string t(kTextBytes, 'x');
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char>('A' + i % 26);
  return t;
}

struct Ports {
  int raw = -1;         // the emulator's raw SCPI port
  int portmapper = -1;  // the emulator's portmapper (111 when liblxi can find it)
  int reference = -1;   // the raw reference server
  pid_t server = -1;    // the server process
};

// Latency on a shared (virtual) machine depends much on where the scheduler
// puts the threads that wake each other; pinned to two CPUs, every
// contender meets the same placement. Bulk transfers run unpinned: there
// the scheduler's choice of idle CPUs is worth more.
struct Placement {
  int server = -1;  // -1: not pinned
  int client = -1;
  cpu_set_t all;    // what the threads may use otherwise
};

// The last two CPUs this process may use, or none when there are fewer.
inline Placement ChoosePlacement() {
  Placement p;
  if (sched_getaffinity(0, sizeof p.all, &p.all) != 0 || CPU_COUNT(&p.all) < 2) return p;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && p.client < 0; --cpu) {
    if (!CPU_ISSET(cpu, &p.all)) continue;
    (p.server < 0 ? p.server : p.client) = cpu;
  }
  return p;
}

inline cpu_set_t OneCpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return set;
}

// Every thread of process `pid` (threads it starts later inherit it).
inline void PinProcess(pid_t pid, const cpu_set_t &set) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR *dir = opendir(tasks.c_str());
  if (dir == nullptr) return;
  while (const dirent *entry = readdir(dir))
    if (entry->d_name[0] != '.') sched_setaffinity(std::atoi(entry->d_name), sizeof set, &set);
  closedir(dir);
}

// For a scope: the servers on p.server, this thread on p.client.
class Pinned {
 public:
  Pinned(const Placement &p, pid_t server) : p_(p), server_(server) {
    if (p_.client < 0) return;
    PinProcess(server_, OneCpu(p_.server));
    const cpu_set_t mine = OneCpu(p_.client);
    sched_setaffinity(0, sizeof mine, &mine);
  }
  ~Pinned() {
    if (p_.client < 0) return;
    PinProcess(server_, p_.all);
    sched_setaffinity(0, sizeof p_.all, &p_.all);
  }
  Pinned(const Pinned &) = delete;
  Pinned &operator=(const Pinned &) = delete;

 private:
  Placement p_;
  pid_t server_;
};

// Forks the server process; returns in the parent once both servers listen.
// The server ends when the parent does (its end of the pipe closes).
inline Ports StartServerProcess() {
  int up[2], down[2];
  if (pipe(up) != 0 || pipe(down) != 0) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid > 0) {
    close(up[1]);
    close(down[0]);
    Ports ports;
    if (read(up[0], &ports, sizeof ports) != static_cast<ssize_t>(sizeof ports) || ports.raw < 0) {
      std::fprintf(stderr, "bench_bulk: the server process did not start\n");
      std::exit(1);
    }
    close(up[0]);
    ports.server = pid;
    // down[1] stays open for the parent's life: its close ends the server.
    return ports;
  }
  close(up[0]);
  close(down[1]);
  qxemu::Options options;
  options.maxMessageBytes = 300 * kMiB;
  options.maxOutputBytes = 300 * kMiB;
  options.portmapperPort = 111;
  std::string error;
  qxemu::Emulator *emu = qxemu::Start(options, &error);
  if (emu == nullptr) {
    std::fprintf(stderr, "bench_bulk: port 111 is not ours (%s): liblxi cannot find the emulator\n", error.c_str());
    options.portmapperPort = 0;
    emu = qxemu::Start(options, &error);
  }
  Ports ports;
  RawReferenceServer::Answers answers;
  if (emu != nullptr) {
    auto answer = [&](const std::string &query, std::string text) {
      qxemu::Fault f;
      f.kind = qxemu::FaultKind::AnswerText;
      f.header = query.substr(0, query.find(' '));
      f.text = text;
      qxemu::AddFault(emu, f);
      answers[query] = std::make_shared<const std::string>(std::move(text) + "\n");
    };
    for (int i = 0; i < 3; ++i) answer(IqQuery(i + 1), IqAnswer(kIqSizes[i]));
    answer(CsvQuery(), CsvAnswer());
    answer(kTextQuery, TextAnswer());
    answers["*IDN?"] = std::make_shared<const std::string>(qxemu::Feed(emu, "*IDN?\n").front());
    ports.raw = qxemu::RawPort(emu);
    ports.portmapper = qxemu::PortmapperPort(emu);
  } else {
    std::fprintf(stderr, "bench_bulk: emulator: %s\n", error.c_str());
  }
  RawReferenceServer reference(std::move(answers));
  ports.reference = reference.Start();
  if (write(up[1], &ports, sizeof ports) != static_cast<ssize_t>(sizeof ports)) _exit(1);
  char byte;
  while (read(down[0], &byte, 1) > 0) {
  }
  reference.Stop();
  qxemu::Stop(emu);
  _exit(0);
}

}  // namespace bulk

#endif  // QUENRIX_BENCH_BULK_SERVER_H
