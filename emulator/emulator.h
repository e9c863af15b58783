// Embedding interface of the instrument emulator: an IEEE 488.2 / SCPI device
// with the radio tester's command tree, served over raw TCP, VXI-11 and HiSLIP.
// Tests start one in-process on ephemeral ports, talk to it over loopback,
// read its log and script its faults; quenrix-emulator wraps the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/station.h"

namespace qxemu {

struct TreeArea;  // emulator/tree.h

struct Options {
    std::string bindAddress = "127.0.0.1";  // loopback unless asked otherwise
    int rawPort = 0;              // raw SCPI over TCP: 0 ephemeral, -1 off (program default 5025)
    int portmapperPort = -1;      // own portmapper: -1 off, 0 ephemeral, 111 standard
    int vxiCorePort = 0;          // VXI-11 core channel: 0 ephemeral, -1 off
    int vxiAbortPort = 0;         // VXI-11 abort channel: 0 ephemeral
    int hislipPort = 0;           // HiSLIP: 0 ephemeral, -1 off (program default 4880)
    std::string identity;         // *IDN? answer; empty: "Velmora,ZRM80,<serial>,<firmware>"
    std::string options;          // *OPT? answer; empty: the default option list
    int operationMs = 200;        // duration of timed operations (INIT of a measurement)
    int resetMs = 50;             // duration of *RST and SYST:PRES
    std::string storageDir;       // mass memory folder; empty: in memory only
    size_t maxMessageBytes = 64u << 20;  // longest accepted program message
    size_t maxOutputBytes = 64u << 20;   // most queued response bytes per client
    size_t maxMassMemoryBytes = 256u << 20;  // all files of the in-memory mass memory; beyond: -254 "Media full"
    size_t errorQueueSize = 10;   // entries before -350 "Queue overflow"
    uint32_t noiseSeed = 1;       // seed of the synthesised measurement noise
    int verbosity = 0;            // 0 quiet, 1 connections, 2 every message (stderr)
    // What hostile or vanished clients may hold. Refusals and idle closes are
    // always noted on stderr (and in the I/O trace when it is on).
    size_t maxConnections = 256;  // connections each server (and VXI-11 channel) serves at once
    int64_t idleTimeoutMs = 300000;  // a connection silent this long, nothing running for it, is closed; 0 never
    size_t maxLinksPerConnection = 64;  // VXI-11 links one core connection may create
    size_t maxLinks = 1024;       // VXI-11 links of all connections together
    Station station;              // external power sensor and modelled cables (station.h)
    // Additional command rows (tests), searched before the built-in tree.
    std::vector<const TreeArea *> extraAreas;
};

struct Emulator;

// Starts the device and its servers. Returns nullptr and sets *error on failure.
Emulator *Start(const Options &options, std::string *error);
void Stop(Emulator *emulator);  // closes every connection; nullptr is ignored

int RawPort(const Emulator *emulator);         // -1 when off
int PortmapperPort(const Emulator *emulator);  // -1 when off
int VxiCorePort(const Emulator *emulator);     // -1 when off
int VxiAbortPort(const Emulator *emulator);    // -1 when off
int HislipPort(const Emulator *emulator);      // -1 when off
size_t VxiLinkCount(Emulator *emulator);       // VXI-11 links held now, over all connections

// ---------------------------------------------------------------------------
// Observation: every program message received (exact bytes, as one unit of
// what the parser saw end with a terminator or END) and every response sent;
// the newest 200000 entries and at most 256 MiB are kept.
// ---------------------------------------------------------------------------
enum class LogDirection { Received, Sent };

struct LogEntry {
    LogDirection direction;
    int client;          // connection number; 1 is the in-process client of Feed()
    std::string bytes;   // exact bytes
};

std::vector<LogEntry> Log(const Emulator *emulator);
void ClearLog(Emulator *emulator);
// Received messages only, as text, in order; convenience for transcripts.
std::vector<std::string> ReceivedMessages(const Emulator *emulator);

// ---------------------------------------------------------------------------
// Fault scripting. A fault matches a program message unit by its header or
// by exchange number, and fires `count` times (-1: until removed).
// header: "" matches every unit. Otherwise it is compared, ignoring case,
//   with the unit's expanded key: short forms, suffixes written out,
//   optional nodes dropped, "?" for the query form (e.g. "*IDN?",
//   "SYST:ERR?", "SOUR:MOLV:GEN1:RFS:FREQ"). A header naming a command of the
//   tree in any accepted spelling is normalised to that key when the fault is
//   added ("SYSTem:ERRor:NEXT?" -> "SYST:ERR?"); a trailing "*" matches any
//   rest ("SOUR:MOLV:GEN*").
// exchange: n > 0 fires on the n-th query unit executed after the fault was
//   added (counted over all clients); 0 means any unit.
// StuckStatusBit ignores header and exchange: while it exists the status
// byte (*STB?, device_readstb) shows the bits `amount`.
enum class FaultKind {
    Delay,             // the unit runs delayMs later (and so answers later)
    NeverAnswer,       // the query produces no response
    AnswerThenDrop,    // send the response, then close the connection
    TruncateBlock,     // send only the first `amount` bytes of the answer, no terminator
    LyingBlockLength,  // rewrite the block header to claim `amount` more bytes
    PrependJunk,       // put `text` before the response
    QueueError,        // after the command, queue error `errorCode` with `text`
    StuckStatusBit,    // status byte always shows bits `amount` (e.g. 0x04)
    AnswerText,        // answer `text` instead; the unit is not executed
    // HiSLIP only (the other servers send the answer as usual):
    MalformedHeader,   // the answer's messages go out with a damaged prologue
    WrongMessageId,    // the answer carries another MessageID than the query's
};

struct Fault {
    FaultKind kind = FaultKind::Delay;
    std::string header;  // pattern, "" = any
    int exchange = 0;    // n-th query unit after adding, 0 = any
    int count = -1;      // how often it fires, -1 forever
    int delayMs = 0;
    long amount = 0;
    int errorCode = 0;
    std::string text;
};

int AddFault(Emulator *emulator, const Fault &fault);  // returns a fault id
void RemoveFault(Emulator *emulator, int faultId);
void ClearFaults(Emulator *emulator);

// ---------------------------------------------------------------------------
// Direct access, no sockets: feed bytes to an in-process client of the same
// device state and collect what it would send back.
// ---------------------------------------------------------------------------
// Feeds `bytes`; `end` marks the end of the program message (as LF or VXI-11
// END would). Returns the complete responses produced, each with its LF.
std::vector<std::string> Feed(Emulator *emulator, const std::string &bytes, bool end = true);
uint8_t StatusByte(Emulator *emulator);   // as *STB? / device_readstb would report
void DeviceClear(Emulator *emulator);     // as a device clear of the direct client
// Current value of a setting in the instrument's format ("" if never set and
// without a *RST value), by expanded header, e.g. "SOUR:MOLV:GEN1:RFS:FREQ".
std::string Setting(Emulator *emulator, const std::string &header);
// Files in mass memory (names as the instrument sees them).
std::vector<std::string> MassMemoryNames(Emulator *emulator);

}  // namespace qxemu
