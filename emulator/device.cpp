#include "emulator/device.h"

#include "emulator/scpi_errors.h"
#include "proto/ieee488.h"
#include "emulator/tree_areas.h"

#include <algorithm>
#include <cstdio>

namespace qxemu {
namespace {

// A ZRM80 with a few K and B options; the list exercises the driver's option
// normalisation (a model prefix, a K0, a duplicate, a B option, a licence count).
constexpr const char *kDefaultIdentity = "Velmora,ZRM80,101234/042,4.0.200.12";
constexpr const char *kDefaultOptions = "K22,B1,ZRM80-K10,K0,B12,K22,K102:2,KB36";
constexpr size_t kLogEntries = 200000;
constexpr size_t kLogBytes = 256u << 20;

constexpr int kUnitDone = 0;
constexpr int kUnitWait = 1;
constexpr int kUnitAbortMessage = 2;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCopy(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = Upper(c);
    return out;
}

// Fault headers: exact (case-insensitive) or a prefix ending in '*'.
bool FaultHeaderMatches(const std::string &pattern, const std::string &key) {
    if (pattern.empty()) return true;
    if (pattern.back() == '*') return key.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == key;
}

// Rewrites a definite block header so that it claims `extra` more bytes.
void LieAboutBlockLength(std::string &piece, long extra) {
    if (piece.size() < 2 || piece[0] != '#') return;
    size_t digits = 0;
    size_t dataStart = 0;
    unsigned long long length = 0;
    if (piece[1] == '(') {
        size_t close = piece.find(')');
        if (close == std::string::npos) return;
        length = std::strtoull(piece.c_str() + 2, nullptr, 10);
        dataStart = close + 1;
    } else {
        digits = static_cast<size_t>(piece[1] - '0');
        if (digits == 0 || digits > 9 || piece.size() < 2 + digits) return;
        length = std::strtoull(piece.substr(2, digits).c_str(), nullptr, 10);
        dataStart = 2 + digits;
    }
    long long claimed = static_cast<long long>(length) + extra;
    if (claimed < 0) claimed = 0;
    std::string header;
    AppendBlockHeader(header, static_cast<size_t>(claimed));
    piece.replace(0, dataStart, header);
}

// The answer of a query on a row that was never set and has no *RST value.
std::string EmptyAnswer(const CompiledRow &row) {
    if (row.paramCount == 0) return {};
    const TreeParam &p = row.row->params[0];
    switch (p.kind) {
    case TreeKind::Real:
    case TreeKind::Int: return "0";
    case TreeKind::Bool: return row.row->boolStyle == TreeBool::OnOff ? "OFF" : "0";
    case TreeKind::Mnemonic: return row.choices[0].empty() ? std::string() : row.choices[0][0].shortForm;
    case TreeKind::String: return "\"\"";
    case TreeKind::Block: return "#10";
    default: return {};
    }
}

}  // namespace

void CallContext::Separate() {
    if (answered) answer.push_back(',');
    answered = true;
}

Device::Device(DeviceConfig config)
    : config_(std::move(config)), memory_(config_.storageDir), noise_(config_.noiseSeed) {
    identity_ = config_.identity.empty() ? kDefaultIdentity : config_.identity;
    optionList_ = config_.options.empty() ? kDefaultOptions : config_.options;
}

Device::~Device() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
    }
    changed_.notify_all();
    schedulerWake_.notify_all();
    if (scheduler_.joinable()) scheduler_.join();
}

// The built-in tree is compiled once per process; a device with extra rows
// (tests) compiles its own.
static std::shared_ptr<const TreeIndex> CompileTree(const std::vector<const TreeArea *> &extra,
                                                    std::vector<std::string> *problems) {
    auto build = [](const std::vector<const TreeArea *> &first, std::vector<std::string> *found) {
        std::vector<const TreeArea *> areas = first;
        for (size_t i = 0; i < kTreeAreaCount; ++i) areas.push_back(kTreeAreas[i]);
        auto index = std::make_shared<TreeIndex>();
        *found = index->Build(areas);
        return std::shared_ptr<const TreeIndex>(std::move(index));
    };
    if (!extra.empty()) return build(extra, problems);
    static std::vector<std::string> builtinProblems;
    static const std::shared_ptr<const TreeIndex> builtin = build({}, &builtinProblems);
    *problems = builtinProblems;
    return builtin;
}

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
Client *Device::Connect(const std::string &transport, bool hasEnd, bool interruptsQueries) {
    std::lock_guard<std::mutex> lock(mu_);
    auto client = std::make_unique<Client>(config_.maxMessageBytes, hasEnd);
    client->id = nextClientId_++;
    client->transport = transport;
    client->interruptsQueries = interruptsQueries;
    Client *raw = client.get();
    clients_.push_back(std::move(client));
    if (config_.verbosity >= 1) std::fprintf(stderr, "quenrix-emulator: client %d connected (%s)\n", raw->id, transport.c_str());
    return raw;
}

void Device::Disconnect(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    if (config_.verbosity >= 1) std::fprintf(stderr, "quenrix-emulator: client %d disconnected\n", client->id);
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                  [client](const std::unique_ptr<Client> &c) { return c.get() == client; }),
                   clients_.end());
    changed_.notify_all();
}

void Device::Input(Client *client, const char *data, size_t size, bool end) {
    std::lock_guard<std::mutex> lock(mu_);
    client->splitter.Feed(data, size, end, [&](std::string &message, bool overrun) {
        LogMessage(LogDirection::Received, client->id, message);
        PendingMessage pending;
        pending.bytes = std::move(message);
        pending.overrun = overrun;
        client->inputBytes += pending.bytes.size();
        client->input.push_back(std::move(pending));
    });
    RunClient(client);
    AfterChange();
}

bool Device::WaitInputRoom(Client *client, Clock::time_point deadline, const std::function<bool()> &stop) {
    std::unique_lock<std::mutex> lock(mu_);
    while (client->inputBytes > config_.maxMessageBytes) {
        if (stop() || Clock::now() >= deadline) return false;
        changed_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    }
    return true;
}

bool Device::WaitOutput(Client *client, Clock::time_point deadline, const std::function<bool()> &stop) {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        if (!client->output.empty()) return true;
        if (stop() || client->dropRequested || Clock::now() >= deadline) return false;
        changed_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
    }
}

void Device::Wake() {
    std::lock_guard<std::mutex> lock(mu_);
    changed_.notify_all();
}

void Device::WaitForChange(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait_until(lock, deadline);
}

size_t Device::TakeOutput(Client *client, size_t max, std::string *out, bool *end, bool *drop, int stopAfter) {
    std::lock_guard<std::mutex> lock(mu_);
    *end = false;
    *drop = false;
    out->clear();
    if (client->output.empty()) return 0;
    ResponseMessage &front = client->output.front();
    size_t n = std::min(max, front.bytes.size() - front.sent);
    if (stopAfter >= 0) {
        size_t hit = front.bytes.find(static_cast<char>(stopAfter), front.sent);
        if (hit != std::string::npos && hit - front.sent < n) n = hit - front.sent + 1;
    }
    out->assign(front.bytes, front.sent, n);
    front.sent += n;
    if (front.sent == front.bytes.size()) {
        *end = front.end;
        *drop = front.dropAfter;
        client->outputBytes -= front.bytes.size();
        client->output.pop_front();
        if (*drop) client->dropRequested = true;
        AfterChange();
    }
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
    if (client->input.empty() && client->output.empty()) {
        PushError(-420);
        AfterChange();
    }
}

// ---------------------------------------------------------------------------
// Status
// ---------------------------------------------------------------------------
uint8_t Device::StuckBits() const {
    uint8_t bits = 0;
    for (const ActiveFault &f : faults_)
        if (f.fault.kind == FaultKind::StuckStatusBit) bits |= static_cast<uint8_t>(f.fault.amount);
    return bits;
}

uint8_t Device::BaseStatus(const Client *client) const {
    uint8_t stb = 0;
    if (!errors_.empty()) stb |= ieee488::kStbErrorQueue;
    bool pendingAnswer = !client->input.empty() && client->input.front().hasResponse;
    if (!client->output.empty() || pendingAnswer) stb |= ieee488::kStbMessageAvailable;
    if (esr & ese) stb |= ieee488::kStbEventSummary;
    return static_cast<uint8_t>(stb | (StuckBits() & ~ieee488::kStbRequestService));
}

uint8_t Device::StatusByte(Client *client) {
    uint8_t stb = BaseStatus(client);
    if (ieee488::MasterSummary(stb, sre)) stb |= ieee488::kStbRequestService;
    return static_cast<uint8_t>(stb | (StuckBits() & ieee488::kStbRequestService));
}

uint8_t Device::SerialPoll(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    UpdateOperations(Clock::now());
    UpdateServiceRequests();
    uint8_t stb = BaseStatus(client);
    if (client->rqsLatched) stb |= ieee488::kStbRequestService;
    client->rqsLatched = false;
    return static_cast<uint8_t>(stb | (StuckBits() & ieee488::kStbRequestService));
}

void Device::UpdateServiceRequests() {
    for (const std::unique_ptr<Client> &c : clients_) {
        bool summary = ieee488::MasterSummary(BaseStatus(c.get()), sre);
        if (summary && !c->lastSummary) {
            c->rqsLatched = true;
            if (c->srqEnabled) c->srqPending = true;
        }
        c->lastSummary = summary;
    }
}

void Device::AfterChange() {
    UpdateServiceRequests();
    changed_.notify_all();
}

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
    client->srqPending = false;
}

bool Device::TakeSrq(Client *client) {
    std::lock_guard<std::mutex> lock(mu_);
    bool pending = client->srqPending;
    client->srqPending = false;
    return pending;
}

void Device::PushError(int code, std::string_view info) {
    std::string text = FormatInt(code) + ",\"" + ScpiErrorText(code);
    if (!info.empty()) {
        text.push_back(';');
        for (char c : info) {
            if (c == '"') text.push_back('"');
            text.push_back(c);
        }
    }
    text.push_back('"');
    if (config_.verbosity >= 2) std::fprintf(stderr, "quenrix-emulator: error %s\n", text.c_str());
    esr |= ieee488::EsrBitForError(code);
    if (config_.errorQueueSize == 0) return;
    if (errors_.size() >= config_.errorQueueSize) {
        // SCPI 1999 21.8.1: the newest error is lost, the last slot says so.
        errors_.back() = {-350, "-350,\"Queue overflow\""};
        esr |= ieee488::EsrBitForError(-350);
        return;
    }
    errors_.emplace_back(code, std::move(text));
}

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

void Device::ClearStatus() {
    esr = 0;
    errors_.clear();
    opcArmed_ = false;
}

void Device::Reset() {
    settings_.clear();
    running_.clear();
    schedulerWake_.notify_one();
    displayUpdate = true;
    StartOperation("*RST", config_.resetMs);
}

void Device::ArmOpc() {
    if (running_.empty()) esr |= ieee488::kEsrOperationComplete;
    else opcArmed_ = true;
}

// ---------------------------------------------------------------------------
// Timed operations
// ---------------------------------------------------------------------------
void Device::StartOperation(std::string_view name, int durationMs) {
    if (durationMs < 0) durationMs = config_.operationMs;
    running_.insert_or_assign(std::string(name), Clock::now() + std::chrono::milliseconds(durationMs));
    schedulerWake_.notify_one();  // the scheduler learns the new end time
}

void Device::StopOperation(std::string_view name) {
    auto it = running_.find(name);
    if (it == running_.end()) return;
    finished_.insert(it->first);
    running_.erase(it);
    UpdateOperations(Clock::now());
    schedulerWake_.notify_one();  // clients waiting for it may go on
}

bool Device::OperationRunning(std::string_view name) const { return running_.find(name) != running_.end(); }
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
    case WaitKind::Operation: return running_.find(client->waitOperation) == running_.end();
    case WaitKind::Until: return now >= client->wakeAt;
    }
    return true;
}

void Device::SchedulerLoop() {
    std::unique_lock<std::mutex> lock(mu_);
    while (!stopping_) {
        Clock::time_point now = Clock::now();
        UpdateOperations(now);
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client *c = clients_[i].get();
            if (c->wait != WaitKind::None && !c->input.empty() && WaitSatisfied(c, now)) RunClient(c);
        }
        AfterChange();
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
void Device::LogMessage(LogDirection direction, int client, std::string_view bytes) {
    if (config_.verbosity >= 2) {
        std::string shown;
        for (char c : bytes.substr(0, 200)) shown.push_back((static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '.' : c);
        std::fprintf(stderr, "quenrix-emulator: %d %s %s%s\n", client, direction == LogDirection::Received ? "<<" : ">>",
                     shown.c_str(), bytes.size() > 200 ? "..." : "");
    }
    log_.push_back({direction, client, std::string(bytes)});
    logBytes_ += bytes.size();
    while (log_.size() > kLogEntries || (logBytes_ > kLogBytes && log_.size() > 1)) {  // the oldest go first
        logBytes_ -= log_.front().bytes.size();
        log_.pop_front();
    }
}

std::vector<LogEntry> Device::Log() const {
    std::lock_guard<std::mutex> lock(mu_);
    return {log_.begin(), log_.end()};
}

void Device::ClearLog() {
    std::lock_guard<std::mutex> lock(mu_);
    log_.clear();
    logBytes_ = 0;
}

int Device::AddFault(const Fault &fault) {
    std::lock_guard<std::mutex> lock(mu_);
    ActiveFault active{nextFaultId_++, fault, exchanges_, fault.count};
    // Normalise the header to the expanded key when it names a command of the tree.
    std::string header = fault.header;
    bool query = !header.empty() && header.back() == '?';
    if (query) header.pop_back();
    HeaderMatch match;
    if (!header.empty() && header.back() != '*' && tree_->Find(header, header[0] == '*', &match) == 0)
        header = match.key;
    else
        header = UpperCopy(header);
    if (query) header.push_back('?');
    active.fault.header = header;
    faults_.push_back(std::move(active));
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
    if (query) ++exchanges_;
    for (auto it = faults_.begin(); it != faults_.end();) {
        const Fault &f = it->fault;
        bool fires = f.kind != FaultKind::StuckStatusBit && FaultHeaderMatches(f.header, key) &&
                     (f.exchange <= 0 || (query && exchanges_ - it->exchangeBase == static_cast<uint64_t>(f.exchange)));
        if (fires) {
            faults->actions.push_back(f);
            if (it->remaining > 0 && --it->remaining == 0) {
                it = faults_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// ---------------------------------------------------------------------------
// Execution
// ---------------------------------------------------------------------------
void Device::RunClient(Client *client) {
    UpdateOperations(Clock::now());
    while (!client->input.empty()) {
        if (client->wait != WaitKind::None) {
            if (!WaitSatisfied(client, Clock::now())) return;
            client->wait = WaitKind::None;
        }
        PendingMessage &message = client->input.front();
        if (!message.started) {
            message.started = true;
            // IEEE 488.2 6.3.2.3: a new message while a response is unread.
            if (client->interruptsQueries && !client->output.empty()) {
                client->output.clear();
                client->outputBytes = 0;
                PushError(-410);
            }
            if (message.overrun) PushError(-363);
        }
        if (!message.overrun) {
            UnitReader reader(message.bytes);
            reader.Seek(message.position);
            ProgramUnit unit;
            for (;;) {
                size_t unitStart = reader.Position();
                int rc = reader.Next(unit);
                if (rc == 0) break;
                if (rc < 0) {
                    PushError(rc);
                    break;  // the rest of the message is discarded
                }
                int outcome = RunUnit(client, message, unit);
                if (outcome == kUnitWait) {
                    message.position = unitStart;
                    schedulerWake_.notify_one();  // it resumes the client
                    return;
                }
                client->resumed = false;
                client->unitFaults = {};
                if (outcome == kUnitAbortMessage) break;
            }
        }
        FinishMessage(client, message);
        client->inputBytes -= message.bytes.size();
        client->input.pop_front();
        client->path.clear();  // a new program message starts at the root
    }
}

int Device::RunUnit(Client *client, PendingMessage &message, ProgramUnit &unit) {
    // Resolve the header: relative to the current path, else from the root.
    HeaderMatch match;
    std::string resolved(unit.header);
    int rc;
    if (unit.common) {
        rc = tree_->Find(unit.header, true, &match);
    } else if (!unit.rooted && !client->path.empty()) {
        std::string relative = client->path + std::string(unit.header);
        rc = tree_->Find(relative, false, &match);
        if (rc == 0) {
            resolved = std::move(relative);
        } else if (tree_->Find(unit.header, false, &match) == 0) {
            rc = 0;
        }
    } else {
        rc = tree_->Find(unit.header, false, &match);
    }

    UnitFaults &faults = client->unitFaults;
    if (!faults.evaluated) {
        std::string key = rc == 0 ? match.key : UpperCopy(unit.header);
        if (unit.query) key.push_back('?');
        EvaluateFaults(key, unit.query, &faults);
        for (const Fault &f : faults.actions) {
            if (f.kind == FaultKind::Delay && f.delayMs > 0) {
                client->wait = WaitKind::Until;
                client->wakeAt = Clock::now() + std::chrono::milliseconds(f.delayMs);
                return kUnitWait;
            }
        }
    }
    const Fault *answerText = nullptr;
    for (const Fault &f : faults.actions)
        if (f.kind == FaultKind::AnswerText) answerText = &f;

    std::string piece;
    bool respond = unit.query;
    int unitError = 0;
    bool abortMessage = false;
    if (answerText) {
        piece = answerText->text;
        respond = true;
    } else if (rc != 0) {
        unitError = rc;
        abortMessage = true;
        respond = false;
    } else {
        const CompiledRow &row = *match.row;
        const TreeForm form = row.row->form;
        const bool settable = form == TreeForm::SetQuery || form == TreeForm::Set || form == TreeForm::Event;
        const bool queryable = form == TreeForm::SetQuery || form == TreeForm::Query;
        if ((unit.query && !queryable) || (!unit.query && !settable)) {
            unitError = -113;
            abortMessage = true;
            respond = false;
        }
        std::vector<ParamValue> values;
        const size_t given = unit.params.size();
        const size_t declared = row.paramCount;
        bool minMaxQuery = false;
        if (!unitError) {
            if (unit.query && form == TreeForm::SetQuery && row.row->handler == nullptr) {
                // FREQ? MIN / MAX / DEF
                if (given > 1 || (given == 1 && (declared == 0 || unit.params[0].kind != TokenKind::CharData ||
                                                 (row.row->params[0].kind != TreeKind::Real &&
                                                  row.row->params[0].kind != TreeKind::Int))))
                    unitError = -108;
                minMaxQuery = given == 1;
            } else if (unit.query && form == TreeForm::SetQuery) {
                if (given > declared && !row.row->repeatLast) unitError = -108;
            } else if (form == TreeForm::Event) {
                if (given > 0) unitError = -108;
            } else {
                const size_t least = row.row->repeatLast && declared > 0 ? declared - 1 : declared;
                if (given < least) unitError = -109;
                else if (given > declared && !row.row->repeatLast) unitError = -108;
            }
            if (unitError) {
                abortMessage = true;
                respond = false;
            }
        }
        for (size_t i = 0; i < given && !unitError; ++i) {
            ParamValue v;
            size_t index = declared == 0 ? i : std::min(i, declared - 1);
            int err = tree_->Convert(row, index, unit.params[i], &v);
            if (err) {
                unitError = err;
                abortMessage = err > -200;
                respond = false;
            } else {
                values.push_back(std::move(v));
            }
        }
        if (!unitError && minMaxQuery) {
            piece = values[0].answer;
        } else if (!unitError) {
            CallContext context(*this, *client, match, unit.query, values, piece);
            context.resumed = client->resumed;
            int outcome = kTreeDefault;
            if (row.row->handler) {
                TreeCall call(context);
                outcome = row.row->handler(call);
            }
            if (outcome == kTreeWait) {
                client->resumed = true;
                if (context.waitAll || context.waitFor.empty()) {
                    client->wait = WaitKind::AllOperations;
                } else {
                    client->wait = WaitKind::Operation;
                    client->waitOperation = context.waitFor;
                }
                return kUnitWait;
            }
            if (outcome < 0) {
                unitError = outcome;
                respond = false;
            } else if (outcome == kTreeDefault && unit.query) {
                auto it = settings_.find(match.key);
                piece = it != settings_.end() ? it->second : (row.rst.empty() ? EmptyAnswer(row) : row.rst);
            } else if (outcome == kTreeDefault && form != TreeForm::Event) {
                std::string joined;
                for (size_t i = 0; i < values.size(); ++i) {
                    if (i) joined.push_back(',');
                    size_t index = std::min(i, declared - 1);
                    if (row.row->params[index].kind == TreeKind::Block) joined += FormatBlock(values[i].plain);
                    else joined += values[i].answer;
                }
                settings_.insert_or_assign(match.key, std::move(joined));
            }
        }
        if (!unitError && !unit.common) {
            size_t colon = resolved.rfind(':');
            client->path = colon == std::string::npos ? std::string() : resolved.substr(0, colon + 1);
        }
    }
    if (unitError) PushError(unitError);

    // Scripted faults on the answer and after the command.
    for (const Fault &f : faults.actions) {
        switch (f.kind) {
        case FaultKind::NeverAnswer: respond = false; break;
        case FaultKind::AnswerThenDrop: message.dropAfter = true; break;
        case FaultKind::TruncateBlock:
            if (f.amount >= 0 && static_cast<size_t>(f.amount) < piece.size()) piece.resize(static_cast<size_t>(f.amount));
            message.truncated = true;
            break;
        case FaultKind::LyingBlockLength: LieAboutBlockLength(piece, f.amount); break;
        case FaultKind::PrependJunk: piece.insert(0, f.text); break;
        case FaultKind::QueueError:
            if (f.text.empty()) PushError(f.errorCode);
            else {
                // A scripted error keeps its own text.
                std::string text = FormatInt(f.errorCode) + ",\"" + f.text + "\"";
                esr |= ieee488::EsrBitForError(f.errorCode);
                if (errors_.size() >= config_.errorQueueSize && config_.errorQueueSize > 0)
                    errors_.back() = {-350, "-350,\"Queue overflow\""};
                else if (config_.errorQueueSize > 0)
                    errors_.emplace_back(f.errorCode, std::move(text));
            }
            break;
        default: break;
        }
    }
    if (respond) {
        if (message.hasResponse) message.response.push_back(';');
        message.response += piece;
        message.hasResponse = true;
    }
    return abortMessage ? kUnitAbortMessage : kUnitDone;
}

void Device::FinishMessage(Client *client, PendingMessage &message) {
    if (!message.hasResponse) {
        if (message.dropAfter) client->dropRequested = true;
        return;
    }
    ResponseMessage response;
    response.bytes = std::move(message.response);
    if (message.truncated) response.end = false;  // a cut answer has no terminator
    else response.bytes.push_back('\n');          // IEEE 488.2 8.5: NL with END
    response.dropAfter = message.dropAfter;
    QueueResponse(client, std::move(response));
}

void Device::QueueResponse(Client *client, ResponseMessage response) {
    if (response.bytes.size() > config_.maxOutputBytes) {
        PushError(-223, "response larger than the output limit");
        return;
    }
    if (client->outputBytes + response.bytes.size() > config_.maxOutputBytes) {
        // IEEE 488.2 6.3.1.7: output full and input waiting: deadlock, clear the queue.
        client->output.clear();
        client->outputBytes = 0;
        PushError(-430);
        return;
    }
    LogMessage(LogDirection::Sent, client->id, response.bytes);
    client->outputBytes += response.bytes.size();
    client->output.push_back(std::move(response));
}

}  // namespace qxemu
