// The emulated instrument without any sockets: bytes in, responses out.
// One Device holds the shared state (settings, status registers, error
// queue, mass memory, timed operations, log, faults); every connection is a
// Client with its own splitter, pending input, path and output queue. One
// mutex guards it all; a scheduler thread finishes timed operations and
// resumes clients that wait for them (*OPC?, *WAI, READ, scripted delays).
#pragma once

#include "emulator/emulator.h"
#include "emulator/mass_memory.h"
#include "emulator/scpi_lexer.h"
#include "emulator/tree_index.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qxemu {

using Clock = std::chrono::steady_clock;

struct DeviceConfig {
    std::string identity;
    std::string options;
    int operationMs = 200;
    int resetMs = 50;
    size_t errorQueueSize = 10;
    size_t maxMessageBytes = 64u << 20;
    size_t maxOutputBytes = 64u << 20;
    uint32_t noiseSeed = 1;
    int verbosity = 0;
    std::string storageDir;
    size_t maxMassMemoryBytes = 256u << 20;  // in-memory mass memory, all files together
    std::vector<const TreeArea *> extraAreas;  // searched before the built-in tree
    Station station;
};

// How a transport that frames messages itself (HiSLIP) is to damage a
// response (scripted faults).
enum class WireFault : uint8_t { None, MalformedHeader, WrongMessageId };

// A response on its way out. Its bytes are shared with the log and with
// the transport sending them, so that neither copies them.
using SharedBytes = std::shared_ptr<const std::string>;

struct ResponseMessage {
    SharedBytes bytes;
    size_t sent = 0;          // bytes already taken by the transport
    bool end = true;          // the last byte carries END
    bool dropAfter = false;   // close the connection once it is sent
    uint32_t tag = 0;         // the transport's tag of the input message that produced it
    WireFault wireFault = WireFault::None;
};

// What a transport that frames messages itself does next.
enum class TransportStep : uint8_t {
    Idle,         // nothing to send
    Interrupted,  // a new message made the device discard unread output: `tag` is its tag
    Piece,        // send the piece
    Drop,         // close the connection
};

// Bytes of a response taken for sending: they stay valid as long as the
// slice holds `owner`, whatever happens to the output queue meanwhile.
struct OutputSlice {
    SharedBytes owner;
    const char *data = nullptr;
    size_t size = 0;
    bool end = false;    // the slice completes the response (its last byte carries END)
    bool drop = false;   // the connection is to be closed once it is sent
    bool more = false;   // output is ready beyond the slice
};

// What a transport that frames messages itself does next, with the piece of
// output to send when the step is Piece.
struct OutputChunk {
    TransportStep step = TransportStep::Idle;
    OutputSlice piece;
    uint32_t tag = 0;
    WireFault wireFault = WireFault::None;
};

struct PendingMessage {
    std::string bytes;
    bool overrun = false;
    size_t position = 0;      // next unit to read
    bool started = false;
    std::string response;     // query responses so far, joined by ';'
    SharedBytes shared;       // or, while it is the only one, a scripted answer with its terminator
    bool hasResponse = false;
    bool truncated = false;   // a fault cut the response: no terminator
    bool dropAfter = false;
    uint32_t tag = 0;         // of the Input call that completed the message
    WireFault wireFault = WireFault::None;
};

enum class WaitKind : uint8_t { None, AllOperations, Operation, Until };

// Faults are shared, not copied, with the units they fire on: a scripted
// answer may be hundreds of megabytes.
using SharedFault = std::shared_ptr<const Fault>;

struct UnitFaults {
    bool evaluated = false;
    std::vector<SharedFault> actions;
    SharedBytes answer;  // the scripted answer (AnswerText) as a response, terminator included
};

struct Client {
    int id = 0;
    std::string transport;
    bool interruptsQueries = false;   // -410 when a new message meets unread output
    MessageSplitter splitter;
    std::deque<PendingMessage> input;
    size_t inputBytes = 0;
    std::deque<ResponseMessage> output;
    size_t outputBytes = 0;
    std::string path;                 // current header path, e.g. "SOUR:MOLV:GEN1:RFS:"
    WaitKind wait = WaitKind::None;
    std::string waitOperation;
    Clock::time_point wakeAt{};
    bool resumed = false;
    UnitFaults unitFaults;
    bool srqEnabled = false;
    bool rqsLatched = false;
    bool lastSummary = false;
    bool srqPending = false;          // an SRQ edge the transport has not delivered yet
    bool dropRequested = false;
    bool closed = false;
    bool interruptPending = false;    // a new message discarded unread output (-410)...
    uint32_t interruptTag = 0;        // ...and this is its tag
    bool awaitingRead = false;        // the transport took a whole response; not yet said to be read
    bool callerSends = false;         // inside an Input whose caller takes the output itself
    // The transport's reader is running this client's input and sends what
    // it produces itself: nobody else need be woken for that output.
    bool feeding = false;
    std::condition_variable outputChanged;  // output queued, a drop requested, Wake()

    Client(size_t maxMessageBytes, bool hasEnd) : splitter(maxMessageBytes, hasEnd) {}
};

struct ActiveFault {
    int id;
    SharedFault fault;
    SharedBytes answer;  // AnswerText: the text and its terminator, made once
    uint64_t exchangeBase;
    int remaining;
};

class Device {
public:
    explicit Device(DeviceConfig config);
    ~Device();
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // Builds the tree and starts the scheduler; "" or what is wrong.
    std::string Start();

    // Connections. `hasEnd`: the transport marks message ends (VXI-11).
    Client *Connect(const std::string &transport, bool hasEnd, bool interruptsQueries);
    void Disconnect(Client *client);

    // Input: queues complete messages and runs what can run now. `tag`
    // travels with the messages the bytes complete to their responses.
    // `callerSends`: the caller takes what this produces at once itself, so
    // WaitTransportStep is not woken for it. False when the queued input is
    // beyond the limit (see WaitInputRoom).
    bool Input(Client *client, const char *data, size_t size, bool end, uint32_t tag = 0, bool callerSends = false);
    // Waits until the client's queued input fits the limit again; false on timeout.
    bool WaitInputRoom(Client *client, Clock::time_point deadline, const std::function<bool()> &stop);
    // Waits until output is ready, the client is idle without output (when
    // `untilIdle`), or `stop` says so; true when output is ready.
    bool WaitOutput(Client *client, Clock::time_point deadline, const std::function<bool()> &stop);
    // Takes up to `max` bytes of the first ready response, without copying
    // them; the slice says whether they complete it, whether more is ready
    // and whether the connection is to be closed afterwards (also when there
    // is nothing to take). With `stopAfter` >= 0 the take ends after the
    // first byte of that value. Returns the slice's size.
    size_t TakeOutput(Client *client, size_t max, OutputSlice *out, int stopAfter = -1);
    // For transports that frame messages and say when their client has read
    // a response (HiSLIP), in one step: an interruption to report first, else
    // up to `max` bytes of the first response (a whole response taken counts
    // as available, MAV, until AcknowledgeResponse), else whether to close.
    void TakeOutput(Client *client, size_t max, OutputChunk *chunk);
    // The client says whether it read the last whole response taken; when it
    // did not, that response was lost (-410).
    void AcknowledgeResponse(Client *client, bool read);
    // Waits until TakeOutput has a step other than Idle for the client (or
    // `stop`, or the deadline); woken only by what makes such a step, so
    // that a busy device does not wake every transport thread.
    void WaitTransportStep(Client *client, Clock::time_point deadline, const std::function<bool()> &stop);
    // Waits until the client has a service request to deliver (TakeSrq).
    void WaitSrq(Client *client, Clock::time_point deadline, const std::function<bool()> &stop);
    void WaitForChange(Clock::time_point deadline);  // one wait for any change of state
    void Wake();                                     // wakes every waiter, output waiters too
    bool Idle(Client *client);        // no input waiting and none running
    bool WaitIdle(Client *client, Clock::time_point deadline);
    bool HasOutput(Client *client);
    bool DropRequested(Client *client);
    void NoteUnterminatedRead(Client *client);  // -420 for a read with nothing to answer

    uint8_t SerialPoll(Client *client);   // status byte with RQS, clears RQS
    uint8_t StatusByte(Client *client);   // as *STB? would report (MSS)
    void Clear(Client *client);           // device clear
    void Trigger(Client *client);
    void EnableSrq(Client *client, bool enable);
    bool TakeSrq(Client *client);          // an SRQ edge to deliver

    // Observation and faults.
    std::vector<LogEntry> Log() const;
    void ClearLog();
    int AddFault(const Fault &fault);
    void RemoveFault(int id);
    void ClearFaults();
    std::string SettingValue(const std::string &key);
    std::vector<std::string> MassMemoryNames();

    std::mutex &Mutex() { return mu_; }
    const DeviceConfig &Config() const { return config_; }

    // --- used by CallContext and the system area (device lock held) ---
    // Queues an error with its standard text, followed by ";info" when given.
    void PushError(int code, std::string_view info = {});
    // Queues an error with a text of its own (scripted errors).
    void PushErrorText(int code, std::string_view text);
    std::string PopError();
    std::string AllErrors();
    size_t ErrorCount() const { return errors_.size(); }
    uint8_t BaseStatus(const Client *client) const;
    void Reset();                          // *RST / SYST:PRES
    void ClearStatus();                    // *CLS
    void ArmOpc();                         // *OPC
    bool OperationsRunning() const { return !running_.empty(); }
    void StartOperation(std::string_view name, int durationMs);
    void StopOperation(std::string_view name);
    bool OperationRunning(std::string_view name) const;
    bool OperationEverRun(std::string_view name) const;
    std::string Setting(std::string_view key) const;
    void SetSetting(std::string_view key, std::string value);
    double Noise();
    // Milliseconds since the device started, on the monotonic clock.
    double ElapsedMs() const;
    const std::string &Identity() const { return identity_; }
    const std::string &OptionList() const { return optionList_; }
    MassMemory &Memory() { return memory_; }
    const TreeIndex &Tree() const { return *tree_; }

    uint8_t esr = 0;
    uint8_t ese = 0;
    uint8_t sre = 0;
    bool displayUpdate = true;
    long long triggers = 0;

private:
    bool Announced(const Client &client) const;
    friend struct CallContext;
    // Execution of messages and units (device_run.cpp).
    enum class UnitEnd : uint8_t { Done, Wait, AbortMessage };
    struct UnitRun;
    void RunClient(Client *client);
    void StartMessage(Client *client, PendingMessage &message);
    UnitEnd RunUnits(Client *client, PendingMessage &message);
    UnitEnd RunUnit(Client *client, PendingMessage &message, const ProgramUnit &unit);
    int ResolveHeader(const Client &client, const ProgramUnit &unit, HeaderMatch *match, std::string *resolved) const;
    bool DelayedByFault(Client *client, const ProgramUnit &unit, int found, const HeaderMatch &match);
    bool ExecuteRow(Client *client, const ProgramUnit &unit, const HeaderMatch &match, UnitRun *run);
    bool CallRow(Client *client, const ProgramUnit &unit, const HeaderMatch &match, std::vector<ParamValue> &values,
                 UnitRun *run);
    std::string StoredAnswer(const HeaderMatch &match) const;
    void ApplyAnswerFaults(const UnitFaults &faults, PendingMessage &message, UnitRun *run);
    void FinishMessage(Client *client, PendingMessage &message);
    void QueueResponse(Client *client, ResponseMessage response);
    void QueueError(int code, std::string_view description);
    void UpdateOperations(Clock::time_point now);
    void UpdateServiceRequests();
    bool WaitSatisfied(Client *client, Clock::time_point now) const;
    void SchedulerLoop();
    void LogMessage(LogDirection direction, int client, SharedBytes bytes);
    void NotifyOutput(Client *client);
    void EvaluateFaults(const std::string &key, bool query, UnitFaults *faults);
    uint8_t StuckBits() const;
    void AfterChange();
    void WakeTransport(const Client *client);
    size_t TakeOutputLocked(Client *client, size_t max, OutputSlice *out, int stopAfter);

    DeviceConfig config_;
    std::string identity_;
    std::string optionList_;
    std::shared_ptr<const TreeIndex> tree_;  // shared by every device of the built-in tree
    MassMemory memory_;

    mutable std::mutex mu_;
    std::condition_variable changed_;        // output, status, input room
    std::condition_variable transportStep_;  // output queued, interruption, drop, clear
    std::condition_variable srqRaised_;      // a client got a service request to deliver
    std::condition_variable schedulerWake_;  // a new end time or timed wait
    std::thread scheduler_;
    bool stopping_ = false;

    std::vector<std::unique_ptr<Client>> clients_;
    int nextClientId_ = 1;

    std::map<std::string, std::string, std::less<>> settings_;
    std::deque<std::pair<int, std::string>> errors_;
    std::map<std::string, Clock::time_point, std::less<>> running_;
    std::set<std::string, std::less<>> finished_;
    bool opcArmed_ = false;
    std::mt19937 noise_;
    Clock::time_point started_ = Clock::now();

    struct LogRecord {
        LogDirection direction;
        int client;
        SharedBytes bytes;
    };
    std::deque<LogRecord> log_;
    size_t logBytes_ = 0;
    std::vector<ActiveFault> faults_;
    int nextFaultId_ = 1;
    uint64_t exchanges_ = 0;
};

// The engine's side of a handler call (TreeCall forwards to it).
struct CallContext {
    CallContext(Device &d, Client &c, const HeaderMatch &m, bool q, std::vector<ParamValue> &p, std::string &a)
        : device(d), client(c), match(m), query(q), params(p), answer(a) {}

    Device &device;
    Client &client;
    const HeaderMatch &match;
    bool query;
    std::vector<ParamValue> &params;
    std::string &answer;      // this unit's response so far
    bool answered = false;    // at least one value written
    bool resumed = false;
    std::string waitFor;      // set by WaitForOperation
    bool waitAll = false;     // set by the system area (*OPC?, *WAI)

    void Separate();
};

}  // namespace qxemu
