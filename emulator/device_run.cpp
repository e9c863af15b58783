// Running a client's program messages, unit by unit: the header is resolved
// against the current path, the unit's scripted faults are applied, the row's
// form and parameters are checked, the row is executed (its handler, or the
// engine's own store and answer), and the unit's answer joins the message's
// response. Every error goes through Device::PushError.
#include "emulator/device.h"

#include "emulator/scpi_errors.h"
#include "proto/ieee488.h"

#include <algorithm>

namespace qxemu {

// What running one unit produced.
struct Device::UnitRun {
    std::string piece;         // this unit's part of the response
    SharedBytes shared;        // or a scripted answer, terminator included, not copied
    bool respond = false;      // the piece goes into the response message
    int error = 0;             // SCPI error to queue, 0 for none
    bool endsMessage = false;  // the error discards the rest of the message

    void Fail(int code, bool ends) {
        error = code;
        endsMessage = ends;
        respond = false;
    }
};

namespace {

// Command errors (-1xx) end the program message; other errors let it go on.
bool IsCommandError(int code) { return ieee488::EsrBitForError(code) == ieee488::kEsrCommandError; }

// A query of a row without a query form, or a set of a query-only row, names
// no command of the tree.
int CheckForm(const CompiledRow &row, bool query) {
    const TreeForm form = row.row->form;
    const bool settable = form == TreeForm::SetQuery || form == TreeForm::Set || form == TreeForm::Event;
    const bool queryable = form == TreeForm::SetQuery || form == TreeForm::Query;
    return (query ? queryable : settable) ? 0 : kScpiUndefinedHeader;
}

// "FREQ? MAX": character data asking a numeric row for a limit.
bool IsLimitQuery(const CompiledRow &row, const Token &param) {
    if (row.paramCount == 0 || param.kind != TokenKind::CharData) return false;
    const TreeKind kind = row.row->params[0].kind;
    return kind == TreeKind::Real || kind == TreeKind::Int;
}

// How many parameters each form takes (see tree.h). *limitQuery is set for
// the query of a set+query row without handler that asks for MIN / MAX / DEF.
int CheckParameterCount(const CompiledRow &row, const ProgramUnit &unit, bool *limitQuery) {
    const TreeForm form = row.row->form;
    const size_t given = unit.params.size();
    const size_t declared = row.paramCount;
    const bool repeatLast = row.row->repeatLast;
    if (unit.query && form == TreeForm::SetQuery && row.row->handler == nullptr) {
        *limitQuery = given == 1;
        if (given > 1 || (given == 1 && !IsLimitQuery(row, unit.params[0]))) return kScpiParameterNotAllowed;
        return 0;
    }
    if (unit.query && form == TreeForm::SetQuery) return given > declared && !repeatLast ? kScpiParameterNotAllowed : 0;
    if (form == TreeForm::Event) return given > 0 ? kScpiParameterNotAllowed : 0;
    const size_t least = repeatLast && declared > 0 ? declared - 1 : declared;
    if (given < least) return kScpiMissingParameter;
    if (given > declared && !repeatLast) return kScpiParameterNotAllowed;
    return 0;
}

// Checks every parameter against its declaration (the last one repeats).
int ConvertParameters(const TreeIndex &tree, const CompiledRow &row, const ProgramUnit &unit,
                      std::vector<ParamValue> *values) {
    const size_t declared = row.paramCount;
    values->reserve(unit.params.size());
    for (size_t i = 0; i < unit.params.size(); ++i) {
        ParamValue value;
        const size_t index = declared == 0 ? i : std::min(i, declared - 1);
        if (const int error = tree.Convert(row, index, unit.params[i], &value)) return error;
        values->push_back(std::move(value));
    }
    return 0;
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

// The values of a set as they are stored and later answered: in answer
// format, blocks as definite blocks, joined by ",".
std::string JoinedValues(const CompiledRow &row, const std::vector<ParamValue> &values) {
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) joined.push_back(',');
        const size_t index = std::min(i, row.paramCount - 1);
        if (row.row->params[index].kind == TreeKind::Block) joined += FormatBlock(values[i].plain);
        else joined += values[i].answer;
    }
    return joined;
}

// The handler waits for one operation, or for all of them (*OPC?, *WAI); the
// unit runs again, from its start, once they end.
void WaitForHandler(Client *client, const CallContext &context) {
    client->resumed = true;
    if (context.waitAll || context.waitFor.empty()) {
        client->wait = WaitKind::AllOperations;
    } else {
        client->wait = WaitKind::Operation;
        client->waitOperation = context.waitFor;
    }
}

// The next unit of the message is relative to the header just run, without
// its last node.
void FollowPath(Client *client, const std::string &resolved) {
    const size_t colon = resolved.rfind(':');
    client->path = colon == std::string::npos ? std::string() : resolved.substr(0, colon + 1);
}

const Fault *AnswerTextFault(const UnitFaults &faults) {
    const Fault *answer = nullptr;
    for (const SharedFault &f : faults.actions)
        if (f->kind == FaultKind::AnswerText) answer = f.get();  // the last one wins
    return answer;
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

// A shared scripted answer as text of its own (without its terminator), for
// something that changes it or joins it to another.
void Unshare(SharedBytes &shared, std::string *text) {
    if (!shared) return;
    text->assign(*shared, 0, shared->size() - 1);
    shared.reset();
}

// The answers of the queries of one message form one response, joined by
// ';'. The first answer becomes the response itself, so that a large one is
// not copied; a scripted answer alone is sent as it is kept.
void AppendResponse(PendingMessage &message, std::string &piece, SharedBytes &shared) {
    if (!message.hasResponse && shared) {
        message.shared = std::move(shared);
        message.hasResponse = true;
        return;
    }
    Unshare(message.shared, &message.response);
    Unshare(shared, &piece);
    if (!message.hasResponse) message.response = std::move(piece);
    else message.response.append(1, ';').append(piece);
    message.hasResponse = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
void Device::RunClient(Client *client) {
    UpdateOperations(Clock::now());
    while (!client->input.empty()) {
        if (client->wait != WaitKind::None) {
            if (!WaitSatisfied(client, Clock::now())) return;
            client->wait = WaitKind::None;
        }
        PendingMessage &message = client->input.front();
        if (!message.started) StartMessage(client, message);
        if (!message.overrun && RunUnits(client, message) == UnitEnd::Wait) return;
        FinishMessage(client, message);
        client->inputBytes -= message.bytes.size();
        client->input.pop_front();
        client->path.clear();  // a new program message starts at the root
    }
}

void Device::StartMessage(Client *client, PendingMessage &message) {
    message.started = true;
    // IEEE 488.2 6.3.2.3: a new message while a response is unread.
    if (client->interruptsQueries && !client->output.empty()) {
        client->output.clear();
        client->outputBytes = 0;
        client->interruptPending = true;
        client->interruptTag = message.tag;
        WakeTransport(client);
        PushError(kScpiQueryInterrupted);
    }
    if (message.overrun) PushError(kScpiInputBufferOverrun);
}

// Runs the message's units from where it stopped. A unit that waits leaves
// the message at its start, to run again when the scheduler resumes the client.
Device::UnitEnd Device::RunUnits(Client *client, PendingMessage &message) {
    UnitReader reader(message.bytes);
    reader.Seek(message.position);
    ProgramUnit unit;
    for (;;) {
        const size_t unitStart = reader.Position();
        const int read = reader.Next(unit);
        if (read == 0) return UnitEnd::Done;
        if (read < 0) {
            PushError(read);
            return UnitEnd::AbortMessage;  // the rest of the message is discarded
        }
        const UnitEnd end = RunUnit(client, message, unit);
        if (end == UnitEnd::Wait) {
            message.position = unitStart;
            schedulerWake_.notify_one();  // it resumes the client
            return end;
        }
        client->resumed = false;
        client->unitFaults = {};
        if (end == UnitEnd::AbortMessage) return end;
    }
}

void Device::FinishMessage(Client *client, PendingMessage &message) {
    if (!message.hasResponse) {
        if (message.dropAfter) {
            client->dropRequested = true;
            transportStep_.notify_all();
            NotifyOutput(client);
        }
        return;
    }
    ResponseMessage response;
    if (message.shared && !message.truncated) {
        response.bytes = std::move(message.shared);  // a scripted answer with its terminator
    } else {
        Unshare(message.shared, &message.response);
        if (message.truncated) response.end = false;  // a cut answer has no terminator
        else message.response.push_back('\n');        // IEEE 488.2 8.5: NL with END
        response.bytes = std::make_shared<const std::string>(std::move(message.response));
    }
    response.dropAfter = message.dropAfter;
    response.tag = message.tag;
    response.wireFault = message.wireFault;
    QueueResponse(client, std::move(response));
}

void Device::QueueResponse(Client *client, ResponseMessage response) {
    const size_t size = response.bytes->size();
    if (size > config_.maxOutputBytes) {
        PushError(kScpiTooMuchData, "response larger than the output limit");
        return;
    }
    if (client->outputBytes + size > config_.maxOutputBytes) {
        // IEEE 488.2 6.3.1.7: output full and input waiting: deadlock, clear the queue.
        client->output.clear();
        client->outputBytes = 0;
        PushError(kScpiQueryDeadlocked);
        return;
    }
    LogMessage(LogDirection::Sent, client->id, response.bytes);
    client->outputBytes += size;
    client->output.push_back(std::move(response));
    WakeTransport(client);
    NotifyOutput(client);
}

// ---------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------
Device::UnitEnd Device::RunUnit(Client *client, PendingMessage &message, const ProgramUnit &unit) {
    HeaderMatch match;
    std::string resolved;
    const int found = ResolveHeader(*client, unit, &match, &resolved);
    if (DelayedByFault(client, unit, found, match)) return UnitEnd::Wait;
    UnitRun run;
    run.respond = unit.query;
    if (AnswerTextFault(client->unitFaults) != nullptr) {
        run.shared = client->unitFaults.answer;  // the unit is not executed
        run.respond = true;
    } else if (found != 0) {
        run.Fail(found, true);
    } else {
        if (ExecuteRow(client, unit, match, &run)) return UnitEnd::Wait;
        if (!run.error && !unit.common) FollowPath(client, resolved);
    }
    if (run.error) PushError(run.error);
    ApplyAnswerFaults(client->unitFaults, message, &run);
    if (run.respond) AppendResponse(message, run.piece, run.shared);
    return run.endsMessage ? UnitEnd::AbortMessage : UnitEnd::Done;
}

// A common command is found as it is; any other header relative to the
// current path first, then from the root. `resolved` is the header as found.
int Device::ResolveHeader(const Client &client, const ProgramUnit &unit, HeaderMatch *match,
                          std::string *resolved) const {
    *resolved = std::string(unit.header);
    if (unit.common) return tree_->Find(unit.header, true, match);
    if (unit.rooted || client.path.empty()) return tree_->Find(unit.header, false, match);
    std::string relative = client.path + std::string(unit.header);
    const int found = tree_->Find(relative, false, match);
    if (found == 0) {
        *resolved = std::move(relative);
        return 0;
    }
    return tree_->Find(unit.header, false, match) == 0 ? 0 : found;
}

// The unit's scripted faults are looked up once (a delayed unit runs again
// later); a delay makes it wait before anything else happens.
bool Device::DelayedByFault(Client *client, const ProgramUnit &unit, int found, const HeaderMatch &match) {
    UnitFaults &faults = client->unitFaults;
    if (faults.evaluated) return false;
    std::string key = found == 0 ? match.key : UpperCopy(unit.header);
    if (unit.query) key.push_back('?');
    EvaluateFaults(key, unit.query, &faults);
    for (const SharedFault &shared : faults.actions) {
        const Fault &f = *shared;
        if (f.kind == FaultKind::Delay && f.delayMs > 0) {
            client->wait = WaitKind::Until;
            client->wakeAt = Clock::now() + std::chrono::milliseconds(f.delayMs);
            return true;
        }
    }
    return false;
}

// Runs a unit whose header names a row; true when it waits. A wrong form or
// count of parameters is a command error; a refused value ends the message
// only when it is one too.
bool Device::ExecuteRow(Client *client, const ProgramUnit &unit, const HeaderMatch &match, UnitRun *run) {
    const CompiledRow &row = *match.row;
    bool limitQuery = false;
    int error = CheckForm(row, unit.query);
    if (!error) error = CheckParameterCount(row, unit, &limitQuery);
    if (error) {
        run->Fail(error, true);
        return false;
    }
    std::vector<ParamValue> values;
    error = ConvertParameters(*tree_, row, unit, &values);
    if (error) {
        run->Fail(error, IsCommandError(error));
        return false;
    }
    if (limitQuery) {
        run->piece = values[0].answer;
        return false;
    }
    return CallRow(client, unit, match, values, run);
}

// The row's handler, if any, then what the engine does by default: a query
// answers the stored value, a set (other than an event) stores its values.
bool Device::CallRow(Client *client, const ProgramUnit &unit, const HeaderMatch &match,
                     std::vector<ParamValue> &values, UnitRun *run) {
    const CompiledRow &row = *match.row;
    CallContext context(*this, *client, match, unit.query, values, run->piece);
    context.resumed = client->resumed;
    int outcome = kTreeDefault;
    if (row.row->handler) {
        TreeCall call(context);
        outcome = row.row->handler(call);
    }
    if (outcome == kTreeWait) {
        WaitForHandler(client, context);
        return true;
    }
    if (outcome < 0) {
        run->Fail(outcome, false);
    } else if (outcome == kTreeDefault && unit.query) {
        run->piece = StoredAnswer(match);
    } else if (outcome == kTreeDefault && row.row->form != TreeForm::Event) {
        settings_.insert_or_assign(match.key, JoinedValues(row, values));
    }
    return false;
}

// The stored value, else the row's *RST value, else its kind's empty value.
std::string Device::StoredAnswer(const HeaderMatch &match) const {
    auto it = settings_.find(match.key);
    if (it != settings_.end()) return it->second;
    return match.row->rst.empty() ? EmptyAnswer(*match.row) : match.row->rst;
}

// Scripted faults on the answer and after the command.
void Device::ApplyAnswerFaults(const UnitFaults &faults, PendingMessage &message, UnitRun *run) {
    for (const SharedFault &shared : faults.actions) {
        const Fault &f = *shared;
        switch (f.kind) {
        case FaultKind::NeverAnswer: run->respond = false; break;
        case FaultKind::AnswerThenDrop: message.dropAfter = true; break;
        case FaultKind::TruncateBlock:
            Unshare(run->shared, &run->piece);
            if (f.amount >= 0 && static_cast<size_t>(f.amount) < run->piece.size())
                run->piece.resize(static_cast<size_t>(f.amount));
            message.truncated = true;
            break;
        case FaultKind::LyingBlockLength:
            Unshare(run->shared, &run->piece);
            LieAboutBlockLength(run->piece, f.amount);
            break;
        case FaultKind::PrependJunk:
            Unshare(run->shared, &run->piece);
            run->piece.insert(0, f.text);
            break;
        case FaultKind::MalformedHeader: message.wireFault = WireFault::MalformedHeader; break;
        case FaultKind::WrongMessageId: message.wireFault = WireFault::WrongMessageId; break;
        case FaultKind::QueueError:
            if (f.text.empty()) PushError(f.errorCode);
            else PushErrorText(f.errorCode, f.text);  // a scripted error keeps its own text
            break;
        default: break;
        }
    }
}

}  // namespace qxemu
