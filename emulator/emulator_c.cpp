// The C façade of the embedding interface (emulator_c.h): every function
// catches what the C++ side throws and reports it as a null or -1.
#include "emulator/emulator_c.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/station.h"

// Wraps the C++ emulator in opaque handles and plain structs that a C program can use. Starting
// turns a qxemu_options into C++ options and returns a handle that the later calls take, until
// qxemu_stop deletes it. Faults are converted field by field, with the kind looked up in a table.
// The log is read from a copy the caller takes and frees, which does not depend on the handle and
// stays readable after the emulator has stopped.
struct qxemu_instance {
    qxemu::Emulator *emulator;
};

// Owns its entries, so messages logged later do not change it, and pointers handed out from it
// last until it is freed.
struct qxemu_log {
    std::vector<qxemu::LogEntry> entries;
};

namespace {

// The C fault kinds in their order, as the C++ ones.
constexpr qxemu::FaultKind kFaultKinds[] = {
    qxemu::FaultKind::Delay,          qxemu::FaultKind::NeverAnswer,      qxemu::FaultKind::AnswerThenDrop,
    qxemu::FaultKind::TruncateBlock,  qxemu::FaultKind::LyingBlockLength, qxemu::FaultKind::PrependJunk,
    qxemu::FaultKind::QueueError,     qxemu::FaultKind::StuckStatusBit,   qxemu::FaultKind::AnswerText,
    qxemu::FaultKind::MalformedHeader, qxemu::FaultKind::WrongMessageId,
};
// Checks only the count, 10 + 1 = 11. The order matters as well, because qxemu_add_fault uses the
// C value as the index: 5 must find PrependJunk.
static_assert(std::size(kFaultKinds) == QXEMU_FAULT_WRONG_MESSAGE_ID + 1, "one C++ kind per C kind");

// Treats null and "" alike. The fallback must not be null, since a string is built from it.
std::string TextOr(const char *text, const char *fallback) { return text != nullptr && *text ? text : fallback; }

// Cuts the text to fit and always terminates it: 20 characters into a buffer of 8 leave 7 and the
// zero. Returning early on size 0 keeps size - 1 from wrapping round to a huge count.
void CopyText(const std::string &message, char *error, size_t size) {
    if (error == nullptr || size == 0) return;
    const size_t n = std::min(message.size(), size - 1);
    std::memcpy(error, message.data(), n);
    error[n] = '\0';
}

// The one bounds check behind the log accessors; a null log and an index past the end both give
// null.
const qxemu::LogEntry *EntryAt(const qxemu_log *log, size_t index) {
    return log != nullptr && index < log->entries.size() ? &log->entries[index] : nullptr;
}

}  // namespace

// Fields not set below stay zero from the assignment above: hislipPort 0 means any free port,
// verbosity 0 is quiet, and the null strings select their defaults.
extern "C" void qxemu_options_init(qxemu_options *options) {
    if (options == nullptr) return;
    *options = qxemu_options{};
    options->bindAddress = "127.0.0.1";
    options->rawPort = 0;
    options->portmapperPort = -1;
    options->operationMs = 200;
    options->resetMs = 50;
    options->errorQueueSize = 10;
    options->seed = 1;
}

extern "C" qxemu_instance *qxemu_start_with(const qxemu_options *given, char *error, size_t errorSize) {
    try {
        qxemu_options c;
        qxemu_options_init(&c);
        // The caller's struct replaces the defaults as a whole, with no merging. A merely zeroed
        // struct would therefore give operationMs 0 and a portmapper on a free port instead of
        // none, so callers begin with qxemu_options_init.
        if (given != nullptr) c = *given;
        qxemu::Options options;
        options.bindAddress = TextOr(c.bindAddress, "127.0.0.1");
        options.rawPort = c.rawPort;
        options.portmapperPort = c.portmapperPort;
        // The C struct has no VXI-11 core or abort port, so both keep the C++ default of 0, any
        // free port.
        options.hislipPort = c.hislipPort;
        options.identity = TextOr(c.identity, "");
        options.options = TextOr(c.options, "");
        options.operationMs = c.operationMs;
        options.resetMs = c.resetMs;
        // Zero or a negative size falls back to 10; cast directly, -1 would become an enormous
        // size_t.
        options.errorQueueSize = c.errorQueueSize > 0 ? static_cast<size_t>(c.errorQueueSize) : 10;
        options.noiseSeed = c.seed;
        options.verbosity = c.verbosity;
        options.storageDir = TextOr(c.storageDir, "");
        std::string why;
        // Both station options are parsed before anything starts, so a malformed one returns with
        // nothing to shut down. An empty sensor never reaches its parser, while an empty cable
        // list does.
        if (c.sensor != nullptr && *c.sensor != '\0' && !qxemu::ParseSensorOption(c.sensor, &options.station, &why)) {
            CopyText(why, error, errorSize);
            return nullptr;
        }
        if (c.cables != nullptr && !qxemu::ParseCableList(c.cables, &options.station, &why)) {
            CopyText(why, error, errorSize);
            return nullptr;
        }
        qxemu::Emulator *e = qxemu::Start(options, &why);
        if (e == nullptr) {
            CopyText(why, error, errorSize);
            return nullptr;
        }
        return new qxemu_instance{e};
    } catch (const std::bad_alloc &) {
        CopyText("out of memory", error, errorSize);
    } catch (...) {
        CopyText("the emulator failed to start", error, errorSize);
    }
    return nullptr;
}

// Passes no error buffer, so a caller who needs the reason for a failure has to use
// qxemu_start_with.
extern "C" qxemu_instance *qxemu_start(int rawPort, int portmapperPort) {
    qxemu_options options;
    qxemu_options_init(&options);
    options.rawPort = rawPort;
    options.portmapperPort = portmapperPort;
    return qxemu_start_with(&options, nullptr, 0);
}

extern "C" qxemu_instance *qxemu_start_station(int rawPort, int portmapperPort, const char *sensor,
                                               const char *cables) {
    qxemu_options options;
    qxemu_options_init(&options);
    options.rawPort = rawPort;
    options.portmapperPort = portmapperPort;
    options.sensor = sensor;
    options.cables = cables;
    return qxemu_start_with(&options, nullptr, 0);
}

// The handle is deleted even if stopping throws, so it must not be used again either way.
extern "C" void qxemu_stop(qxemu_instance *instance) {
    if (instance == nullptr) return;
    try {
        qxemu::Stop(instance->emulator);
    } catch (...) {
    }
    delete instance;
}

// A null handle gives the same -1 as a server that is off, here and in the other port getters.
extern "C" int qxemu_raw_port(const qxemu_instance *instance) {
    return instance ? qxemu::RawPort(instance->emulator) : -1;
}

extern "C" int qxemu_portmapper_port(const qxemu_instance *instance) {
    return instance ? qxemu::PortmapperPort(instance->emulator) : -1;
}

extern "C" int qxemu_vxi_core_port(const qxemu_instance *instance) {
    return instance ? qxemu::VxiCorePort(instance->emulator) : -1;
}

extern "C" int qxemu_hislip_port(const qxemu_instance *instance) {
    return instance ? qxemu::HislipPort(instance->emulator) : -1;
}

extern "C" int qxemu_add_fault(qxemu_instance *instance, const qxemu_fault *fault) {
    if (instance == nullptr || fault == nullptr) return -1;
    // A C caller may store any int in the enum: read it as one.
    int kind = 0;
    static_assert(sizeof kind == sizeof fault->kind, "the C enum is an int");
    std::memcpy(&kind, &fault->kind, sizeof kind);
    // Must come before the table lookup, which has no bounds check of its own: 11 is rejected here
    // instead of reading past the last entry.
    if (kind < QXEMU_FAULT_DELAY || kind > QXEMU_FAULT_WRONG_MESSAGE_ID) return -1;
    try {
        qxemu::Fault f;
        f.kind = kFaultKinds[kind];
        f.header = TextOr(fault->header, "");
        f.exchange = fault->exchange;
        // Taken as it stands: a fault struct zeroed by the caller carries count 0, not the -1 that
        // the C++ struct defaults to.
        f.count = fault->count;
        f.delayMs = fault->delayMs;
        f.amount = fault->amount;
        f.errorCode = fault->errorCode;
        f.text = TextOr(fault->text, "");
        return qxemu::AddFault(instance->emulator, f);
    } catch (...) {
        return -1;
    }
}

// Returns nothing, so a failure inside goes unnoticed by the caller; the same holds for clearing
// the faults or the log.
extern "C" void qxemu_remove_fault(qxemu_instance *instance, int faultId) {
    if (instance == nullptr) return;
    try {
        qxemu::RemoveFault(instance->emulator, faultId);
    } catch (...) {
    }
}

extern "C" void qxemu_clear_faults(qxemu_instance *instance) {
    if (instance == nullptr) return;
    try {
        qxemu::ClearFaults(instance->emulator);
    } catch (...) {
    }
}

extern "C" qxemu_log *qxemu_log_take(const qxemu_instance *instance) {
    if (instance == nullptr) return nullptr;
    try {
        return new qxemu_log{qxemu::Log(instance->emulator)};
    } catch (...) {
        return nullptr;
    }
}

// A null log counts as empty, so a loop up to this size is skipped when qxemu_log_take failed.
extern "C" size_t qxemu_log_size(const qxemu_log *log) { return log != nullptr ? log->entries.size() : 0; }

extern "C" int qxemu_log_direction(const qxemu_log *log, size_t index) {
    const qxemu::LogEntry *e = EntryAt(log, index);
    if (e == nullptr) return -1;
    // Mapped by name, so the C constants do not depend on the numeric values of the C++ enum.
    return e->direction == qxemu::LogDirection::Received ? QXEMU_RECEIVED : QXEMU_SENT;
}

extern "C" int qxemu_log_client(const qxemu_log *log, size_t index) {
    const qxemu::LogEntry *e = EntryAt(log, index);
    return e != nullptr ? e->client : -1;
}

// The length is set to 0 when there is no entry. Use it rather than strlen, as logged messages are
// exact bytes and may contain zeros.
extern "C" const char *qxemu_log_bytes(const qxemu_log *log, size_t index, size_t *length) {
    const qxemu::LogEntry *e = EntryAt(log, index);
    if (length != nullptr) *length = e != nullptr ? e->bytes.size() : 0;
    return e != nullptr ? e->bytes.c_str() : nullptr;
}

extern "C" void qxemu_log_free(qxemu_log *log) { delete log; }

extern "C" void qxemu_clear_log(qxemu_instance *instance) {
    if (instance == nullptr) return;
    try {
        qxemu::ClearLog(instance->emulator);
    } catch (...) {
    }
}

// Returns the full length even when the copy was cut: a value of 12 characters with size 8 stores
// 7 and returns 12, so a result of size or more means truncation. With size 0 nothing is written,
// but value must still not be null.
extern "C" long qxemu_setting(qxemu_instance *instance, const char *header, char *value, size_t size) {
    if (instance == nullptr || header == nullptr || value == nullptr) return -1;
    try {
        const std::string text = qxemu::Setting(instance->emulator, header);
        CopyText(text, value, size);
        return static_cast<long>(text.size());
    } catch (...) {
        return -1;
    }
}
