// The portmapper (RFC 1833) of the emulator: version 2 GETPORT/DUMP and the
// rpcbind versions 3 and 4 GETADDR, answering for the one program served,
// the VXI-11 core channel. Registrations are fixed: SET and UNSET refuse.
#include "emulator/server_vxi11.h"

#include "proto/vxi11.h"

namespace qxemu {
namespace {

// A version 2 procedure's results into `out`; false: no such procedure.
bool PortmapV2(uint32_t procedure, oncrpc::XdrReader &a, int corePort, oncrpc::XdrWriter &out) {
    const auto port = static_cast<uint32_t>(corePort);
    switch (procedure) {
    case portmap::kSet:
    case portmap::kUnset:
        a.U32(), a.U32(), a.U32(), a.U32();
        out.Bool(false);
        return true;
    case portmap::kGetPort: {
        uint32_t prog = a.U32(), vers = a.U32(), prot = a.U32();
        a.U32();
        const bool core = prog == vxi11::kDeviceCore && vers == vxi11::kVersion && prot == portmap::kIpProtoTcp;
        out.U32(core ? port : 0);
        return true;
    }
    case portmap::kDump:
        out.Bool(true);
        for (uint32_t v : {vxi11::kDeviceCore, vxi11::kVersion, portmap::kIpProtoTcp, port}) out.U32(v);
        out.Bool(false);
        return true;
    default: return false;
    }
}

// GETADDR: a universal address "h1.h2.h3.h4.p1.p2" for the core channel.
void RpcbindGetAddr(oncrpc::XdrReader &a, int corePort, uint32_t localAddress, oncrpc::XdrWriter &out) {
    uint32_t prog = a.U32(), vers = a.U32();
    std::string_view netid = a.Opaque(64);
    a.Opaque(256), a.Opaque(256);  // address and owner
    std::string address;
    if (prog == vxi11::kDeviceCore && vers == vxi11::kVersion && netid == "tcp") {
        char host[qxplat::kIPv4TextSize];
        qxplat::FormatIPv4(localAddress, host);
        address = std::string(host) + "." + std::to_string(corePort >> 8) + "." + std::to_string(corePort & 0xff);
    }
    out.Opaque(address);
}

}  // namespace

bool PortmapperReply(std::string_view record, int corePort, uint32_t localAddress, oncrpc::XdrWriter &reply) {
    oncrpc::Call call;
    switch (oncrpc::AdmitCall(record, {portmap::kProgram, portmap::kVersion, portmap::kRpcbindVersion4}, &call,
                              reply)) {
    case oncrpc::Admission::Drop: return false;
    case oncrpc::Admission::Answered: return true;
    case oncrpc::Admission::Serve: break;
    }
    const size_t header = reply.Size();
    oncrpc::EncodeAcceptedReply(reply, call.xid, oncrpc::kSuccess);
    bool known = true;
    if (call.version == portmap::kVersion) {
        known = PortmapV2(call.procedure, call.args, corePort, reply);
    } else if (call.procedure == portmap::kGetAddr) {
        RpcbindGetAddr(call.args, corePort, localAddress, reply);
    } else {
        known = false;
    }
    if (!known || !call.args.Ok()) {
        reply.Truncate(header);
        oncrpc::EncodeAcceptedReply(reply, call.xid, known ? oncrpc::kGarbageArgs : oncrpc::kProcUnavail);
    }
    return true;
}

}  // namespace qxemu
