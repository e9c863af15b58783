// The embedding interface: a device plus its servers, and the C façade.
#include "emulator/emulator.h"

#include "emulator/device.h"
#include "emulator/emulator_c.h"
#include "emulator/server_raw.h"
#include "emulator/server_vxi11.h"

#include <memory>
#include <new>

namespace qxemu {

struct Emulator {
    Options options;
    std::unique_ptr<Device> device;
    Client *direct = nullptr;
    std::unique_ptr<RawServer> raw;
    std::unique_ptr<Vxi11Server> vxi;
};

namespace {

constexpr auto kDirectTimeout = std::chrono::seconds(120);

DeviceConfig ConfigFrom(const Options &o) {
    DeviceConfig c;
    c.identity = o.identity;
    c.options = o.options;
    c.operationMs = o.operationMs;
    c.resetMs = o.resetMs;
    c.errorQueueSize = o.errorQueueSize;
    c.maxMessageBytes = o.maxMessageBytes;
    c.maxOutputBytes = o.maxOutputBytes;
    c.noiseSeed = o.noiseSeed;
    c.verbosity = o.verbosity;
    c.storageDir = o.storageDir;
    c.extraAreas = o.extraAreas;
    return c;
}

}  // namespace

Emulator *Start(const Options &options, std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    auto emulator = std::make_unique<Emulator>();
    emulator->options = options;
    emulator->device = std::make_unique<Device>(ConfigFrom(options));
    why = emulator->device->Start();
    if (!why.empty()) return nullptr;
    emulator->direct = emulator->device->Connect("direct", true, false);
    if (options.rawPort >= 0) {
        emulator->raw = std::make_unique<RawServer>(*emulator->device);
        why = emulator->raw->Start(options.bindAddress, options.rawPort);
        if (!why.empty()) {
            why = "raw SCPI server: " + why;
            Stop(emulator.release());
            return nullptr;
        }
    }
    if (options.vxiCorePort >= 0) {
        emulator->vxi = std::make_unique<Vxi11Server>(*emulator->device);
        why = emulator->vxi->Start(options.bindAddress, options.portmapperPort, options.vxiCorePort,
                                   options.vxiAbortPort, std::min<size_t>(options.maxMessageBytes, 1u << 20));
        if (!why.empty()) {
            why = "VXI-11 server: " + why;
            Stop(emulator.release());
            return nullptr;
        }
    }
    return emulator.release();
}

void Stop(Emulator *emulator) {
    if (emulator == nullptr) return;
    if (emulator->raw) emulator->raw->Stop();
    if (emulator->vxi) emulator->vxi->Stop();
    emulator->raw.reset();
    emulator->vxi.reset();
    delete emulator;
}

int RawPort(const Emulator *e) { return e && e->raw ? e->raw->Port() : -1; }
int PortmapperPort(const Emulator *e) { return e && e->vxi ? e->vxi->PortmapperPort() : -1; }
int VxiCorePort(const Emulator *e) { return e && e->vxi ? e->vxi->CorePort() : -1; }
int VxiAbortPort(const Emulator *e) { return e && e->vxi ? e->vxi->AbortPort() : -1; }

std::vector<LogEntry> Log(const Emulator *e) { return e->device->Log(); }
void ClearLog(Emulator *e) { e->device->ClearLog(); }

std::vector<std::string> ReceivedMessages(const Emulator *e) {
    std::vector<std::string> out;
    for (const LogEntry &entry : e->device->Log())
        if (entry.direction == LogDirection::Received) out.push_back(entry.bytes);
    return out;
}

int AddFault(Emulator *e, const Fault &fault) { return e->device->AddFault(fault); }
void RemoveFault(Emulator *e, int id) { e->device->RemoveFault(id); }
void ClearFaults(Emulator *e) { e->device->ClearFaults(); }

std::vector<std::string> Feed(Emulator *e, const std::string &bytes, bool end) {
    Device &d = *e->device;
    d.Input(e->direct, bytes.data(), bytes.size(), end);
    d.WaitIdle(e->direct, Clock::now() + kDirectTimeout);
    std::vector<std::string> responses;
    OutputSlice slice;
    while (d.TakeOutput(e->direct, SIZE_MAX, &slice) > 0) responses.emplace_back(slice.data, slice.size);
    return responses;
}

uint8_t StatusByte(Emulator *e) {
    std::lock_guard<std::mutex> lock(e->device->Mutex());
    return e->device->StatusByte(e->direct);
}

void DeviceClear(Emulator *e) { e->device->Clear(e->direct); }
std::string Setting(Emulator *e, const std::string &header) { return e->device->SettingValue(header); }
std::vector<std::string> MassMemoryNames(Emulator *e) { return e->device->MassMemoryNames(); }

}  // namespace qxemu

// ---------------------------------------------------------------------------
// C façade: no exception crosses it.
// ---------------------------------------------------------------------------
struct qxemu_instance {
    qxemu::Emulator *emulator;
};

extern "C" qxemu_instance *qxemu_start(int rawPort, int portmapperPort) {
    try {
        qxemu::Options options;
        options.rawPort = rawPort;
        options.portmapperPort = portmapperPort;
        qxemu::Emulator *e = qxemu::Start(options, nullptr);
        if (e == nullptr) return nullptr;
        return new qxemu_instance{e};
    } catch (...) {
        return nullptr;
    }
}

extern "C" int qxemu_raw_port(const qxemu_instance *instance) {
    return instance ? qxemu::RawPort(instance->emulator) : -1;
}

extern "C" int qxemu_portmapper_port(const qxemu_instance *instance) {
    return instance ? qxemu::PortmapperPort(instance->emulator) : -1;
}

extern "C" int qxemu_vxi_core_port(const qxemu_instance *instance) {
    return instance ? qxemu::VxiCorePort(instance->emulator) : -1;
}

extern "C" void qxemu_stop(qxemu_instance *instance) {
    if (instance == nullptr) return;
    try {
        qxemu::Stop(instance->emulator);
    } catch (...) {
    }
    delete instance;
}
