// The embedding interface: a device plus its servers (the C façade is emulator_c.cpp).
#include "emulator/emulator.h"

#include "emulator/device.h"
#include "emulator/server_hislip.h"
#include "emulator/server_raw.h"
#include "emulator/server_vxi11.h"

#include <memory>
#include <new>

namespace qxemu {

// Ties one device to the servers that expose it and to an in-process client that needs no socket.
// Start builds the device, connects that client, then brings up the servers whose ports are
// switched on; Stop takes them down in the opposite dependency order. The servers hold a reference
// to the device, so it has to outlive them. A server pointer that stays null means that server is
// off, and the port getters and Stop rely on that. The remaining functions pass their call on to
// the device.
struct Emulator {
    Options options;
    std::unique_ptr<Device> device;
    Client *direct = nullptr;
    std::unique_ptr<RawServer> raw;
    std::unique_ptr<Vxi11Server> vxi;
    std::unique_ptr<HislipServer> hislip;
};

namespace {

// Upper bound on how long Feed waits for the device to finish what it was fed.
constexpr auto kDirectTimeout = std::chrono::seconds(120);

// Carries over only what the device itself uses; ports, connection limits and the idle timeout go
// straight to the servers in Start. A new device option has no effect until it is copied here.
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
    c.maxMassMemoryBytes = o.maxMassMemoryBytes;
    c.extraAreas = o.extraAreas;
    c.station = o.station;
    return c;
}

}  // namespace

// An empty string from a Start call means success, so `why` ends up empty when everything came up.
// It refers to the caller's string or a local one, never to the emulator, and so stays valid after
// Stop has deleted a half-started instance.
Emulator *Start(const Options &options, std::string *error) {
    std::string ignored;
    std::string &why = error ? *error : ignored;
    auto emulator = std::make_unique<Emulator>();
    emulator->options = options;
    emulator->device = std::make_unique<Device>(ConfigFrom(options));
    why = emulator->device->Start();
    if (!why.empty()) return nullptr;
    // Connected before any server exists, so no network client can take the first connection.
    emulator->direct = emulator->device->Connect("direct", true, false);
    if (options.rawPort >= 0) {
        emulator->raw = std::make_unique<RawServer>(*emulator->device, options.idleTimeoutMs);
        why = emulator->raw->Start(options.bindAddress, options.rawPort, options.maxConnections);
        if (!why.empty()) {
            why = "raw SCPI server: " + why;
            // Stop deletes the emulator itself, so ownership is released first; otherwise the
            // unique_ptr would delete it a second time.
            Stop(emulator.release());
            return nullptr;
        }
    }
    // The portmapper belongs to this server: with the core port at -1 it does not run either,
    // whatever portmapperPort says.
    if (options.vxiCorePort >= 0) {
        emulator->vxi = std::make_unique<Vxi11Server>(*emulator->device);
        Vxi11Limits limits;
        // Caps one receive at 1 MiB: the default 64 MiB message limit gives 1048576 here, while a
        // limit of 4096 stays 4096.
        limits.maxRecvSize = std::min<size_t>(options.maxMessageBytes, 1u << 20);
        limits.maxLinksPerConnection = options.maxLinksPerConnection;
        limits.maxLinks = options.maxLinks;
        limits.maxConnections = options.maxConnections;
        limits.idleTimeoutMs = options.idleTimeoutMs;
        why = emulator->vxi->Start(options.bindAddress, options.portmapperPort, options.vxiCorePort,
                                   options.vxiAbortPort, limits);
        if (!why.empty()) {
            why = "VXI-11 server: " + why;
            Stop(emulator.release());
            return nullptr;
        }
    }
    if (options.hislipPort >= 0) {
        HislipLimits limits;
        // The same 1 MiB cap on the payload, with room for the header that counts towards a HiSLIP
        // message.
        limits.maxMessageSize = std::min<size_t>(options.maxMessageBytes, 1u << 20) + hislip::kHeaderSize;
        limits.maxConnections = options.maxConnections;
        limits.idleTimeoutMs = options.idleTimeoutMs;
        emulator->hislip = std::make_unique<HislipServer>(*emulator->device, limits);
        why = emulator->hislip->Start(options.bindAddress, options.hislipPort);
        if (!why.empty()) {
            why = "HiSLIP server: " + why;
            Stop(emulator.release());
            return nullptr;
        }
    }
    return emulator.release();
}

// Stops all servers before destroying any, and the device goes last with the emulator. Null
// servers are skipped, which lets Start use this to clean up after a partial start.
void Stop(Emulator *emulator) {
    if (emulator == nullptr) return;
    if (emulator->raw) emulator->raw->Stop();
    if (emulator->vxi) emulator->vxi->Stop();
    if (emulator->hislip) emulator->hislip->Stop();
    emulator->raw.reset();
    emulator->vxi.reset();
    emulator->hislip.reset();
    delete emulator;
}

// These getters accept a null emulator and answer as if the server were off; the functions from
// Log onwards need a valid one.
int RawPort(const Emulator *e) { return e && e->raw ? e->raw->Port() : -1; }
int PortmapperPort(const Emulator *e) { return e && e->vxi ? e->vxi->PortmapperPort() : -1; }
int VxiCorePort(const Emulator *e) { return e && e->vxi ? e->vxi->CorePort() : -1; }
int VxiAbortPort(const Emulator *e) { return e && e->vxi ? e->vxi->AbortPort() : -1; }
int HislipPort(const Emulator *e) { return e && e->hislip ? e->hislip->Port() : -1; }
size_t VxiLinkCount(Emulator *e) { return e && e->vxi ? e->vxi->LinkCount() : 0; }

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

// Runs the bytes through the direct client, waits until the device is idle for it, then drains its
// output. If the wait runs out, nothing reports it and the result holds only what was queued by
// then.
std::vector<std::string> Feed(Emulator *e, const std::string &bytes, bool end) {
    Device &d = *e->device;
    d.Input(e->direct, bytes.data(), bytes.size(), end);
    d.WaitIdle(e->direct, Clock::now() + kDirectTimeout);
    std::vector<std::string> responses;
    // Reused for each response, so the bytes are copied into the result before the next one is
    // taken. SIZE_MAX asks for a response without a size limit.
    OutputSlice slice;
    while (d.TakeOutput(e->direct, SIZE_MAX, &slice) > 0) responses.emplace_back(slice.data, slice.size);
    return responses;
}

// Holds the device's mutex while reading; the other wrappers here call the device without taking
// it.
uint8_t StatusByte(Emulator *e) {
    std::lock_guard<std::mutex> lock(e->device->Mutex());
    return e->device->StatusByte(e->direct);
}

void DeviceClear(Emulator *e) { e->device->Clear(e->direct); }
std::string Setting(Emulator *e, const std::string &header) { return e->device->SettingValue(header); }
std::vector<std::string> MassMemoryNames(Emulator *e) { return e->device->MassMemoryNames(); }

}  // namespace qxemu
