// The device's shared state and everything but running messages: connections
// and I/O, the status model, device clear, the error queue, timed operations,
// settings, the log and scripted faults. Running messages is in device_run.cpp.
#include "emulator/device.h"

#include "emulator/scpi_errors.h"
#include "proto/ieee488.h"
#include "emulator/tree_areas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qxemu {
namespace {

// A ZRM80 with a few K and B options; the list exercises the driver's option
// normalisation (a model prefix, a K0, a duplicate, a B option, a licence count).
constexpr const char *kDefaultIdentity = "Velmora,ZRM80,101234/042,4.0.200.12";
constexpr const char *kDefaultOptions = "K22,B1,ZRM80-K10,K0,B12,K22,K102:2,KB36";
constexpr size_t kLogEntries = 200000;
// Both limits hold at once: LogMessage drops the oldest records while either is exceeded. The byte
// limit is 268435456, and the newest record stays even when it alone is larger.
constexpr size_t kLogBytes = 256u << 20;

// Fault headers: exact (case-insensitive) or a prefix ending in '*'.
bool FaultHeaderMatches(const std::string &pattern, const std::string &key) {
    // An empty pattern fits every key. A pattern such as "SOUR:*" compares the first five
    // characters, and a key shorter than that does not match. The comparison itself is
    // case-sensitive, so it relies on AddFault having stored the header in upper case or as the
    // key of the tree.
    if (pattern.empty()) return true;
    if (pattern.back() == '*') return key.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == key;
}

// An error queue entry as SYST:ERR? answers it: <code>,"<description>".
std::string ErrorEntry(int code, std::string_view description) { return FormatInt(code) + "," + QuoteString(description); }

}  // namespace

// Meant to run ahead of each value: the first call just sets the flag and later ones add the
// comma, so three values give "1,2,3". The flag, not the length of the answer, decides, so an
// empty first value still gets its comma.
void CallContext::Separate() {
    if (answered) answer.push_back(',');
    answered = true;
}

// The member initialisers read config_, not the parameter, which has been moved from by then. This
// works because config_ is declared before memory_ and noise_ in the class; keep that order. The
// scheduler thread does not exist until Start.
Device::Device(DeviceConfig config)
    : config_(std::move(config)), memory_(config_.storageDir, config_.maxMassMemoryBytes), noise_(config_.noiseSeed) {
    identity_ = config_.identity.empty() ? kDefaultIdentity : config_.identity;
    optionList_ = config_.options.empty() ? kDefaultOptions : config_.options;
}

Device::~Device() {
    {
        // The flag is set under the lock so that the scheduler cannot test it, miss the
        // notification and then sleep on until its next wake-up time. The lock must be released
        // again before the join, because the scheduler needs it to leave its wait.
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
    }
    changed_.notify_all();
    schedulerWake_.notify_all();
    // Not joinable when Start was never called or returned a problem before it launched the
    // thread.
    if (scheduler_.joinable()) scheduler_.join();
}

// The built-in tree is compiled once per process; a device with extra rows
// (tests) compiles its own.
static std::shared_ptr<const TreeIndex> CompileTree(const std::vector<const TreeArea *> &extra,
                                                    std::vector<std::string> *problems) {
    // The extra areas go in ahead of the built-in ones; this order is what gives them precedence.
    auto build = [](const std::vector<const TreeArea *> &first, std::vector<std::string> *found) {
        std::vector<const TreeArea *> areas = first;
        for (size_t i = 0; i < kTreeAreaCount; ++i) areas.push_back(kTreeAreas[i]);
        auto index = std::make_shared<TreeIndex>();
        *found = index->Build(areas);
        return std::shared_ptr<const TreeIndex>(std::move(index));
    };
    if (!extra.empty()) return build(extra, problems);
    static std::vector<std::string> builtinProblems;
    // Initialising a local static is thread-safe, so devices started at the same time share one
    // build. Its problems are kept in a static too, since the build runs once but every later
    // device has to report them as well.
    static const std::shared_ptr<const TreeIndex> builtin = build({}, &builtinProblems);
    *problems = builtinProblems;
    return builtin;
}

// With problems "a" and "b" the result is "command tree: a; b;" and no scheduler runs. The tree
// has to be in place before the thread starts, because settings and faults look their headers up
// through tree_.
std::string Device::Start() {
    std::vector<std::string> problems;
    tree_ = CompileTree(config_.extraAreas, &problems);
    if (!problems.empty()) {
        std::string all = "command tree:";
        for (const std::string &p : problems) all += " " + p + ";";
        return all;
    }
    scheduler_ = std::thread(&Device::SchedulerLoop, this);
    return {};
}

// ---------------------------------------------------------------------------
// Connections and I/O
// ---------------------------------------------------------------------------
// Connections of peers are told with -v; the in-process client that every
// emulator has from its start (Feed, "direct") is no peer.
bool Device::Announced(const Client &client) const {
    return config_.verbosity >= 1 && client.transport != "direct";
}

// The device keeps ownership; the pointer is valid until Disconnect. Clients are held by
// unique_ptr, so their addresses stay the same when the vector grows.
Client *Device::Connect(const std::string &transport, bool hasEnd, bool interruptsQueries) {
    std::lock_guard<std::mutex> lock(mu_);
    auto client = std::make_unique<Client>(config_.maxMessageBytes, hasEnd);
    client->id = nextClientId_++;
    client->transport = transport;
    client->interruptsQueries = interruptsQueries;
    Client *raw = client.get();
    clients_.push_back(std::move(client));
    if (Announced(*raw)) std::fprintf(stderr, "quenrix-emulator: client %d connected (%s)\n", raw->id, transport.c_str());
    return raw;
}

// Destroys the client together with its condition variable, so no other thread may still use the
// pointer or wait on it when this is called.
void Device::Disconnect(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    if (Announced(*client)) std::fprintf(stderr, "quenrix-emulator: client %d disconnected\n", client->id);
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                  [client](const std::unique_ptr<Client> &c) { return c.get() == client; }),
                   clients_.end());
    changed_.notify_all();
}

bool Device::Input(Client *client, const char *data, size_t size, bool end, uint32_t tag, bool callerSends) {
    std::lock_guard<std::mutex> lock(mu_);
    client->callerSends = callerSends;
    client->splitter.Feed(data, size, end, [&](std::string &message, bool overrun) {
        // The log gets its own copy here, before the message is moved into the pending entry
        // below.
        LogMessage(LogDirection::Received, client->id, std::make_shared<const std::string>(message));
        PendingMessage pending;
        pending.bytes = std::move(message);
        pending.overrun = overrun;
        pending.tag = tag;
        client->inputBytes += pending.bytes.size();
        client->input.push_back(std::move(pending));
    });
    // While this is set, NotifyOutput stays quiet: the thread that called Input is the one that
    // will collect the output. Both flags are reset before the lock is released.
    client->feeding = true;
    RunClient(client);
    client->callerSends = false;
    client->feeding = false;
    AfterChange();
    // The limit does not refuse anything: the messages are already queued when it is checked.
    // False tells the caller to hold back further input until WaitInputRoom returns true.
    return client->inputBytes <= config_.maxMessageBytes;
}

void Device::WakeTransport(const Client *client) {
    if (!client->callerSends) transportStep_.notify_all();
}

bool Device::WaitInputRoom(Client *client, Clock::time_point deadline, const std::function<bool()> &stop) {
    std::unique_lock<std::mutex> lock(mu_);
    while (client->inputBytes > config_.maxMessageBytes) {
        // stop() is called with the device lock held, here and in the other waits, so it must not
        // call a Device method that takes the lock. Nothing signals a change of its result, hence
        // the wait of at most 100 ms before it is asked again.
        if (stop() || Clock::now() >= deadline) return false;
        changed_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    }
    return true;
}

// Output waiters have a condition of their own: the changes of the whole
// device (every response of every client) would wake them for nothing.
bool Device::WaitOutput(Client *client, Clock::time_point deadline, const std::function<bool()> &stop) {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        // Output is tested before the stop function, the drop request and the deadline, so a
        // response that is ready is reported even when time has run out.
        if (!client->output.empty()) return true;
        if (stop() || client->dropRequested || Clock::now() >= deadline) return false;
        client->outputChanged.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    }
}

void Device::NotifyOutput(Client *client) {
    if (!client->feeding) client->outputChanged.notify_all();
}

void Device::Wake() {
    // Taking the lock closes the gap between a waiter's test and its sleep, in which a
    // notification would be lost. The woken threads test their conditions again and go back to
    // sleep if nothing holds.
    std::lock_guard<std::mutex> lock(mu_);
    changed_.notify_all();
    transportStep_.notify_all();
    srqRaised_.notify_all();
    for (const std::unique_ptr<Client> &c : clients_) c->outputChanged.notify_all();
}

void Device::WaitTransportStep(Client *client, Clock::time_point deadline, const std::function<bool()> &stop) {
    std::unique_lock<std::mutex> lock(mu_);
    // These three conditions mirror the steps other than Idle that TakeOutput can return. A new
    // kind of step needs a condition here too, or its transport sleeps until the deadline.
    while (!client->interruptPending && client->output.empty() && !client->dropRequested) {
        if (stop() || Clock::now() >= deadline) return;
        transportStep_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    }
}

void Device::WaitSrq(Client *client, Clock::time_point deadline, const std::function<bool()> &stop) {
    std::unique_lock<std::mutex> lock(mu_);
    while (!client->srqPending) {
        if (stop() || Clock::now() >= deadline) return;
        srqRaised_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    }
}

// There is no condition to test: the wait may end without a change, and a change made before the
// call is not noticed. Callers have to look at the state themselves.
void Device::WaitForChange(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait_until(lock, deadline);
}

void Device::TakeOutput(Client *client, size_t max, OutputChunk *chunk) {
    std::lock_guard<std::mutex> lock(mu_);
    chunk->wireFault = WireFault::None;
    chunk->piece = OutputSlice{};
    // An interruption goes out before any output, and clearing the flag makes it reported once. A
    // requested drop comes last, when the output queue is empty, so responses already queued are
    // still sent.
    if (client->interruptPending) {
        client->interruptPending = false;
        chunk->step = TransportStep::Interrupted;
        chunk->tag = client->interruptTag;
        return;
    }
    if (client->output.empty()) {
        chunk->step = client->dropRequested ? TransportStep::Drop : TransportStep::Idle;
        return;
    }
    chunk->step = TransportStep::Piece;
    // Tag and wire fault are read before the take, which removes the response from the queue when
    // its last byte goes.
    chunk->tag = client->output.front().tag;
    chunk->wireFault = client->output.front().wireFault;
    TakeOutputLocked(client, max, &chunk->piece, -1);
    // Keeps the message-available bit set in BaseStatus although the queue may now be empty, until
    // AcknowledgeResponse clears it.
    if (chunk->piece.end) client->awaitingRead = true;
}

void Device::AcknowledgeResponse(Client *client, bool read) {
    std::lock_guard<std::mutex> lock(mu_);
    // Without a response waiting to be acknowledged nothing happens, so a repeated "not read"
    // queues no second error.
    if (!client->awaitingRead) return;
    if (!read) PushError(kScpiQueryInterrupted);
    client->awaitingRead = false;
    AfterChange();
}

size_t Device::TakeOutput(Client *client, size_t max, OutputSlice *out, int stopAfter) {
    std::lock_guard<std::mutex> lock(mu_);
    return TakeOutputLocked(client, max, out, stopAfter);
}

size_t Device::TakeOutputLocked(Client *client, size_t max, OutputSlice *out, int stopAfter) {
    *out = OutputSlice{};
    out->drop = client->dropRequested;
    if (client->output.empty()) return 0;
    ResponseMessage &front = client->output.front();
    const std::string &bytes = *front.bytes;
    size_t n = std::min(max, bytes.size() - front.sent);
    if (stopAfter >= 0) {
        // The search stays within the `n` bytes that may be taken, and the byte found is included.
        // For "AB\nCD" with stopAfter 10 and room for all, the hit is at offset 2, n becomes 3,
        // and the next take starts at "CD".
        const void *hit = std::memchr(bytes.data() + front.sent, stopAfter, n);
        if (hit != nullptr) n = static_cast<size_t>(static_cast<const char *>(hit) - (bytes.data() + front.sent)) + 1;
    }
    // Sharing ownership keeps the bytes alive after pop_front below destroys the queue entry.
    out->owner = front.bytes;
    out->data = bytes.data() + front.sent;
    out->size = n;
    front.sent += n;
    // Also true at once for an empty response, which is removed with a return value of 0.
    // outputBytes falls by the whole size here, so a partly sent response counts in full until
    // then. `front` must not be used after pop_front.
    if (front.sent == bytes.size()) {
        out->end = front.end;
        if (front.dropAfter) client->dropRequested = true;
        client->outputBytes -= bytes.size();
        client->output.pop_front();
        if (client->dropRequested) transportStep_.notify_all();
        AfterChange();
    }
    // Read again because dropAfter of the response just completed may have set it.
    out->drop = client->dropRequested;
    out->more = !client->output.empty();
    return n;
}

bool Device::Idle(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    return client->input.empty();
}

bool Device::WaitIdle(Client *client, Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mu_);
    while (!client->input.empty()) {
        if (Clock::now() >= deadline) return false;
        changed_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    }
    return true;
}

bool Device::HasOutput(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    return !client->output.empty();
}

bool Device::DropRequested(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    return client->dropRequested;
}

void Device::NoteUnterminatedRead(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    // Pending input may still produce an answer and queued output is one, so the read counts as
    // unterminated when both are empty.
    if (client->input.empty() && client->output.empty()) {
        PushError(kScpiQueryUnterminated);
        AfterChange();
    }
}

// ---------------------------------------------------------------------------
// Status
// ---------------------------------------------------------------------------
uint8_t Device::StuckBits() const {
    // Several stuck-bit faults add up, as their amounts are combined with OR.
    uint8_t bits = 0;
    for (const ActiveFault &f : faults_)
        if (f.fault->kind == FaultKind::StuckStatusBit) bits |= static_cast<uint8_t>(f.fault->amount);
    return bits;
}

uint8_t Device::BaseStatus(const Client *client) const {
    uint8_t stb = 0;
    if (!errors_.empty()) stb |= ieee488::kStbErrorQueue;
    // A message still being processed may already hold part of its answer before a response is
    // queued; that counts as message available. This bit belongs to the client, while error queue
    // and event registers are shared, so two clients can see different status bytes.
    bool pendingAnswer = !client->input.empty() && client->input.front().hasResponse;
    if (!client->output.empty() || pendingAnswer || client->awaitingRead) stb |= ieee488::kStbMessageAvailable;
    if (esr & ese) stb |= ieee488::kStbEventSummary;
    // The request-service bit is masked out here because it is derived from the other bits.
    // StatusByte and SerialPoll add it, along with a stuck one. The other stuck bits do take part
    // in the summary.
    return static_cast<uint8_t>(stb | (StuckBits() & ~ieee488::kStbRequestService));
}

uint8_t Device::StatusByte(Client *client) {
    uint8_t stb = BaseStatus(client);
    // Computed from the current state and not latched: reading it changes nothing, unlike
    // SerialPoll.
    if (ieee488::MasterSummary(stb, sre)) stb |= ieee488::kStbRequestService;
    return static_cast<uint8_t>(stb | (StuckBits() & ieee488::kStbRequestService));
}

uint8_t Device::SerialPoll(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    // Brings the state up to date first, so an operation whose time has passed counts even if the
    // scheduler has not run yet, and a summary that rises because of it is latched before the
    // latch is read.
    UpdateOperations(Clock::now());
    UpdateServiceRequests();
    uint8_t stb = BaseStatus(client);
    if (client->rqsLatched) stb |= ieee488::kStbRequestService;
    // lastSummary stays as it is, so the next poll shows no request until the summary has fallen
    // and risen again.
    client->rqsLatched = false;
    return static_cast<uint8_t>(stb | (StuckBits() & ieee488::kStbRequestService));
}

void Device::UpdateServiceRequests() {
    for (const std::unique_ptr<Client> &c : clients_) {
        bool summary = ieee488::MasterSummary(BaseStatus(c.get()), sre);
        // Only a rising summary makes a request. With the error queue enabled in sre, the first
        // error latches one and a second error adds none; once the queue is empty and the summary
        // was seen to be false, the next error makes a new one.
        if (summary && !c->lastSummary) {
            c->rqsLatched = true;
            if (c->srqEnabled) c->srqPending = true;
            if (c->srqEnabled) srqRaised_.notify_all();
        }
        c->lastSummary = summary;
    }
}

// Call with the lock held, after the state has been changed: service requests are derived from it
// before the waiters wake.
void Device::AfterChange() {
    UpdateServiceRequests();
    changed_.notify_all();
}

// Drops this client's input, output and waiting state. Settings, the error queue, the event
// register and running operations stay.
void Device::Clear(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    client->splitter.Reset();
    client->input.clear();
    client->inputBytes = 0;
    client->output.clear();
    client->outputBytes = 0;
    client->path.clear();
    client->wait = WaitKind::None;
    client->resumed = false;
    client->unitFaults = {};
    client->interruptPending = false;
    client->awaitingRead = false;
    opcArmed_ = false;  // an overlapped command ends without operation complete
    AfterChange();
}

void Device::Trigger(Client *) {
    std::lock_guard<std::mutex> lock(mu_);
    ++triggers;
}

void Device::EnableSrq(Client *client, bool enable) {
    std::lock_guard<std::mutex> lock(mu_);
    client->srqEnabled = enable;
    // An edge not yet delivered is dropped either way. lastSummary is untouched, so enabling while
    // the summary is already set delivers nothing until it rises anew.
    client->srqPending = false;
}

bool Device::TakeSrq(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    bool pending = client->srqPending;
    client->srqPending = false;
    return pending;
}

// Every error of the device is queued here: it sets the event bit of its
// class, a full queue keeps the newest error out and says so, and the text is
// quoted as SYST:ERR? answers it (double quotes doubled).
void Device::QueueError(int code, std::string_view description) {
    std::string entry = ErrorEntry(code, description);
    if (config_.verbosity >= 2) std::fprintf(stderr, "quenrix-emulator: error %s\n", entry.c_str());
    // The event bit is set before the queue is considered, so it appears even with a queue size of
    // 0.
    esr |= ieee488::EsrBitForError(code);
    if (config_.errorQueueSize == 0) return;
    if (errors_.size() >= config_.errorQueueSize) {
        // SCPI 1999 21.8.1: the newest error is lost, the last slot says so.
        errors_.back() = {kScpiQueueOverflow, ErrorEntry(kScpiQueueOverflow, ScpiErrorText(kScpiQueueOverflow))};
        esr |= ieee488::EsrBitForError(kScpiQueueOverflow);
        return;
    }
    errors_.emplace_back(code, std::move(entry));
}

void Device::PushError(int code, std::string_view info) {
    std::string description = ScpiErrorText(code);
    if (!info.empty()) {
        description.push_back(';');
        description.append(info);
    }
    QueueError(code, description);
}

void Device::PushErrorText(int code, std::string_view text) { QueueError(code, text); }

// Reading errors, here or with AllErrors, leaves their bits in esr; ClearStatus resets those.
std::string Device::PopError() {
    if (errors_.empty()) return "0,\"No error\"";
    std::string text = std::move(errors_.front().second);
    errors_.pop_front();
    return text;
}

std::string Device::AllErrors() {
    if (errors_.empty()) return "0,\"No error\"";
    std::string all;
    for (const auto &e : errors_) {
        if (!all.empty()) all.push_back(',');
        all += e.second;
    }
    errors_.clear();
    return all;
}

// The enable masks ese and sre are kept. Running operations go on, but their end no longer sets
// operation complete.
void Device::ClearStatus() {
    esr = 0;
    errors_.clear();
    opcArmed_ = false;
}

void Device::Reset() {
    // With no stored values left, Setting falls back to the reset value of each row. The
    // operations dropped next are not entered in finished_, so OperationEverRun does not count
    // them. An armed operation complete survives and is set when the "*RST" operation ends.
    settings_.clear();
    running_.clear();
    schedulerWake_.notify_one();
    displayUpdate = true;
    StartOperation("*RST", config_.resetMs);
}

void Device::ArmOpc() {
    // With nothing running the bit is set at once; otherwise UpdateOperations sets it when the
    // last operation has ended.
    if (running_.empty()) esr |= ieee488::kEsrOperationComplete;
    else opcArmed_ = true;
}

// ---------------------------------------------------------------------------
// Timed operations
// ---------------------------------------------------------------------------
void Device::StartOperation(std::string_view name, int durationMs) {
    if (durationMs < 0) durationMs = config_.operationMs;
    // Starting an operation that is already running replaces its end time. A duration of 0 still
    // leaves it in running_ until the next UpdateOperations.
    running_.insert_or_assign(std::string(name), Clock::now() + std::chrono::milliseconds(durationMs));
    schedulerWake_.notify_one();  // the scheduler learns the new end time
}

void Device::StopOperation(std::string_view name) {
    auto it = running_.find(name);
    if (it == running_.end()) return;
    // The name is copied before the erase, which destroys it->first. UpdateOperations then sets
    // operation complete if this was the last one running.
    finished_.insert(it->first);
    running_.erase(it);
    UpdateOperations(Clock::now());
    schedulerWake_.notify_one();  // clients waiting for it may go on
}

bool Device::OperationRunning(std::string_view name) const { return running_.find(name) != running_.end(); }
// True once a run has ended, by time or by StopOperation; during the first run it is still false.
bool Device::OperationEverRun(std::string_view name) const { return finished_.find(name) != finished_.end(); }

void Device::UpdateOperations(Clock::time_point now) {
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->second <= now) {
            finished_.insert(it->first);
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
    if (running_.empty() && opcArmed_) {
        esr |= ieee488::kEsrOperationComplete;
        opcArmed_ = false;
    }
}

bool Device::WaitSatisfied(Client *client, Clock::time_point now) const {
    switch (client->wait) {
    case WaitKind::None: return true;
    case WaitKind::AllOperations: return running_.empty();
    // Also satisfied when the named operation was never started.
    case WaitKind::Operation: return running_.find(client->waitOperation) == running_.end();
    case WaitKind::Until: return now >= client->wakeAt;
    }
    return true;
}

void Device::SchedulerLoop() {
    std::unique_lock<std::mutex> lock(mu_);
    while (!stopping_) {
        Clock::time_point now = Clock::now();
        // Operations are finished before the clients are tested, so a client waiting for one
        // resumes in the same pass.
        UpdateOperations(now);
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client *c = clients_[i].get();
            if (c->wait != WaitKind::None && !c->input.empty() && WaitSatisfied(c, now)) RunClient(c);
        }
        AfterChange();
        // Sleeps until the earliest end time or timed wait, at most one second. Waking early does
        // no harm, since each pass works everything out again; a time already past makes the wait
        // return at once. The wait releases the lock for the other threads.
        Clock::time_point next = now + std::chrono::seconds(1);
        for (const auto &op : running_) next = std::min(next, op.second);
        for (const std::unique_ptr<Client> &c : clients_)
            if (c->wait == WaitKind::Until) next = std::min(next, c->wakeAt);
        schedulerWake_.wait_until(lock, next);
    }
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------
std::string Device::Setting(std::string_view key) const {
    HeaderMatch match;
    bool common = !key.empty() && key[0] == '*';
    std::string normal(key);
    const CompiledRow *row = nullptr;
    // Find returns 0 when the header is known; its key then replaces the spelling given.
    // SetSetting must normalise in the same way, or stored values would not be found. A stored
    // value comes first, then the row's reset value, then an empty string.
    if (tree_->Find(key, common, &match) == 0) {
        normal = match.key;
        row = match.row;
    }
    auto it = settings_.find(normal);
    if (it != settings_.end()) return it->second;
    return row ? row->rst : std::string();
}

void Device::SetSetting(std::string_view key, std::string value) {
    HeaderMatch match;
    bool common = !key.empty() && key[0] == '*';
    std::string normal = tree_->Find(key, common, &match) == 0 ? match.key : std::string(key);
    settings_.insert_or_assign(std::move(normal), std::move(value));
}

std::string Device::SettingValue(const std::string &key) {
    std::lock_guard<std::mutex> lock(mu_);
    return Setting(key);
}

double Device::ElapsedMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
}

double Device::Noise() {
    // mt19937's output is fully specified, so the noise repeats on every platform.
    return static_cast<double>(noise_()) / 4294967295.0 * 2.0 - 1.0;
}

std::vector<std::string> Device::MassMemoryNames() {
    std::lock_guard<std::mutex> lock(mu_);
    return memory_.Names();
}

// ---------------------------------------------------------------------------
// Log and faults
// ---------------------------------------------------------------------------
void Device::LogMessage(LogDirection direction, int client, SharedBytes bytes) {
    if (config_.verbosity >= 2) {
        std::string shown;
        for (char c : std::string_view(*bytes).substr(0, 200))
            shown.push_back((static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '.' : c);
        std::fprintf(stderr, "quenrix-emulator: %d %s %s%s\n", client, direction == LogDirection::Received ? "<<" : ">>",
                     shown.c_str(), bytes->size() > 200 ? "..." : "");
    }
    // Counts shared bytes too, although the log may not be their only owner.
    logBytes_ += bytes->size();
    log_.push_back({direction, client, std::move(bytes)});
    while (log_.size() > kLogEntries || (logBytes_ > kLogBytes && log_.size() > 1)) {  // the oldest go first
        logBytes_ -= log_.front().bytes->size();
        log_.pop_front();
    }
}

std::vector<LogEntry> Device::Log() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<LogEntry> entries;
    entries.reserve(log_.size());
    // Copies the bytes, so the caller's list is independent of later logging and of ClearLog.
    for (const LogRecord &r : log_) entries.push_back({r.direction, r.client, *r.bytes});
    return entries;
}

void Device::ClearLog() {
    std::lock_guard<std::mutex> lock(mu_);
    log_.clear();
    logBytes_ = 0;
}

int Device::AddFault(const Fault &fault) {
    std::lock_guard<std::mutex> lock(mu_);
    auto normalised = std::make_shared<Fault>(fault);
    // Normalise the header to the expanded key when it names a command of the tree.
    std::string header = fault.header;
    // The question mark is taken off for the lookup and put back below, so an exact pattern for a
    // query matches only a key that ends in one as well. Patterns ending in '*' and unknown
    // headers are merely upper-cased, so a prefix has to be written the way the keys are.
    bool query = !header.empty() && header.back() == '?';
    if (query) header.pop_back();
    HeaderMatch match;
    if (!header.empty() && header.back() != '*' && tree_->Find(header, header[0] == '*', &match) == 0)
        header = match.key;
    else
        header = UpperCopy(header);
    if (query) header.push_back('?');
    normalised->header = header;
    SharedBytes answer;
    if (fault.kind == FaultKind::AnswerText) answer = std::make_shared<const std::string>(fault.text + "\n");
    // The current query count is the base from which the fault's own exchange number is counted.
    faults_.push_back({nextFaultId_++, std::move(normalised), std::move(answer), exchanges_, fault.count});
    // A stuck status bit can raise the summary at once, so service requests are checked here.
    AfterChange();
    return faults_.back().id;
}

void Device::RemoveFault(int id) {
    std::lock_guard<std::mutex> lock(mu_);
    faults_.erase(std::remove_if(faults_.begin(), faults_.end(), [id](const ActiveFault &f) { return f.id == id; }),
                  faults_.end());
    AfterChange();
}

void Device::ClearFaults() {
    std::lock_guard<std::mutex> lock(mu_);
    faults_.clear();
    AfterChange();
}

void Device::EvaluateFaults(const std::string &key, bool query, UnitFaults *faults) {
    faults->evaluated = true;
    faults->actions.clear();
    faults->answer.reset();
    // Counts every query evaluated, whichever header it has and whether or not a fault fires.
    if (query) ++exchanges_;
    for (auto it = faults_.begin(); it != faults_.end();) {
        const Fault &f = *it->fault;
        // Stuck bits never fire on a unit; StuckBits applies them for as long as the fault is
        // listed. With an exchange number, a fault added at count 5 with exchange 2 fires when the
        // count is 7, and only if that second query matches its header.
        bool fires = f.kind != FaultKind::StuckStatusBit && FaultHeaderMatches(f.header, key) &&
                     (f.exchange <= 0 || (query && exchanges_ - it->exchangeBase == static_cast<uint64_t>(f.exchange)));
        if (fires) {
            faults->actions.push_back(it->fault);
            if (it->answer) faults->answer = it->answer;  // the last one wins, as for the fault itself
            // A count of 3 fires three times and is then removed; a count starting at 0 or below
            // never runs out. The fault in `actions` outlives the erase because it is shared.
            if (it->remaining > 0 && --it->remaining == 0) {
                it = faults_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

}  // namespace qxemu
