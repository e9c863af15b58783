// Helpers of the I/O tests: a core session over a VISA session the test opens
// itself (to the in-process emulator or to a scripted in-memory peer), set up
// the way the session start sets it up for a SOCKET or an INSTR resource
// (VXI-11, or HiSLIP against the emulator).
#ifndef QUENRIX_TESTS_IO_IO_SUPPORT_H
#define QUENRIX_TESTS_IO_IO_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "emulator/emulator.h"
#include "support/script_peer.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"

namespace iotest {

enum class Kind { Socket, Instr, Hislip };

inline const char *KindName(Kind k) {
  if (k == Kind::Socket) return "Socket";
  return k == Kind::Instr ? "Instr" : "Hislip";
}
// How GoogleTest shows the parameter ("GetParam() = Socket").
inline void PrintTo(Kind k, std::ostream *os) { *os << KindName(k); }

inline std::vector<const VkCoreAttribute *> InherentAttributes() {
  std::vector<const VkCoreAttribute *> list;
  for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list.push_back(VkCore_InherentAttributes[i]);
  return list;
}

inline VkCoreSession *SessionOf(ViSession vi) {
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  return s;
}

template <typename T>
void SetValue(ViSession vi, ViUInt32 id, T value, VkCoreAttribute *VkCoreSession::*field = nullptr) {
  VkCoreAttribute *a = nullptr;
  ASSERT_EQ(VkCore_FindAttribute(vi, id, &a), VI_SUCCESS) << id;
  ASSERT_NE(a->value, nullptr);
  *static_cast<T *>(a->value) = value;
  if (field) SessionOf(vi)->*field = a;
}

struct ErrorInfo {
  ViStatus primary = 0;
  ViStatus secondary = 0;
  std::string text;
};

inline ErrorInfo TakeError(ViSession vi) {
  ErrorInfo e;
  std::vector<ViChar> text(VK_ELAB_SIZE, '\0');
  VkCore_GetErrorInfo(vi, &e.primary, &e.secondary, text.data());
  e.text = text.data();
  return e;
}

// A core session over an external VISA session. Owns both.
class CoreSession {
 public:
  CoreSession() = default;
  ~CoreSession() { Close(); }
  CoreSession(const CoreSession &) = delete;
  CoreSession &operator=(const CoreSession &) = delete;

  // Opens `resource`; `hardwareEnd` as the session start decides it for the
  // interface (VXI-11 INSTR: on, SOCKET: off).
  ViStatus Open(const std::string &resource, bool hardwareEnd) {
    ViStatus status = viOpenDefaultRM(&rm_);
    if (status >= VI_SUCCESS) status = viOpen(rm_, resource.c_str(), 0, 0, &visa_);
    if (status < VI_SUCCESS) return status;
    vi_ = visa_;
    attrs_ = InherentAttributes();
    status = VkCore_CreateSession(resource.c_str(), attrs_.data(), static_cast<ViInt32>(attrs_.size()), VI_FALSE,
                                  VI_FALSE, VI_TRUE, &vi_);
    if (status < VI_SUCCESS) return status;
    Configure(hardwareEnd);
    return VI_SUCCESS;
  }

  void Configure(bool hardwareEnd) {
    VkCoreSession *s = SessionOf(vi_);
    std::snprintf(s->driverPrefix, sizeof s->driverPrefix, "quenrix");
    s->interfaceKind = hardwareEnd ? VK_INTF_LAN_INSTR : VK_INTF_LAN_SOCKET;
    s->hardwareMessageEnd = hardwareEnd ? VI_TRUE : VI_FALSE;
    s->assureWriteWithLf = hardwareEnd ? VI_FALSE : VI_TRUE;
    s->addTermCharToWriteBinBlock = hardwareEnd ? VI_FALSE : VI_TRUE;
    s->opcWaitMode = VK_OPC_STB_POLLING;
    SetValue<ViBoolean>(vi_, VK_ATTR_SIMULATE, VI_FALSE, &VkCoreSession::simulateAttr);
    SetValue<ViBoolean>(vi_, VK_ATTR_QUERY_INSTRUMENT_STATUS, VI_TRUE, &VkCoreSession::queryInstrStatusAttr);
    SetValue<ViBoolean>(vi_, VK_ATTR_RANGE_CHECK, VI_TRUE, &VkCoreSession::rangeCheckAttr);
    SetValue<ViInt32>(vi_, VK_ATTR_OPC_TIMEOUT, 5000);
    viSetAttribute(visa_, VI_ATTR_TMO_VALUE, 2000);
    if (!hardwareEnd) viSetAttribute(visa_, VI_ATTR_TERMCHAR, 10);
    viSetAttribute(visa_, VI_ATTR_TERMCHAR_EN, hardwareEnd ? VI_FALSE : VI_TRUE);
  }

  void Close() {
    if (vi_) VkCore_FreeSession(vi_);
    if (visa_) viClose(visa_);
    if (rm_) viClose(rm_);
    vi_ = visa_ = rm_ = 0;
  }

  ViSession vi() const { return vi_; }
  VkCoreSession *s() const { return SessionOf(vi_); }

 private:
  ViSession rm_ = 0;
  ViSession visa_ = 0;
  ViSession vi_ = 0;
  std::vector<const VkCoreAttribute *> attrs_;
};

// A scripted in-memory peer: chunks of bytes the "instrument" sends.
struct Chunk {
  std::string bytes;
  bool end = false;
  ViStatus status = VI_SUCCESS;
};

class ScriptedSession {
 public:
  ScriptedSession(Kind kind, const std::vector<Chunk> &chunks, const std::vector<ViUInt16> &stb = {}) {
    for (const Chunk &c : chunks) raw_.push_back({c.bytes.data(), c.bytes.size(), c.end ? VI_TRUE : VI_FALSE, c.status});
    qxvisa_Script script{};
    script.kind = QXVISA_SCRIPT_MESSAGE;
    script.chunks = raw_.data();
    script.chunkCount = raw_.size();
    // An INSTR peer answers viReadSTB with 0 unless the test says otherwise.
    stb_ = stb.empty() && kind == Kind::Instr ? std::vector<ViUInt16>{0} : stb;
    script.stb = stb_.empty() ? nullptr : stb_.data();
    script.stbCount = stb_.size();
    script.writeStatus = VI_SUCCESS;
    number_ = qxvisa_RegisterScript(&script);
    const std::string resource =
        "QXMEM::" + std::to_string(number_) + (kind == Kind::Socket ? "::SOCKET" : "::INSTR");
    status_ = session_.Open(resource, kind == Kind::Instr);
  }
  ~ScriptedSession() {
    session_.Close();
    qxvisa_UnregisterScript(number_);
  }
  ViStatus status() const { return status_; }
  ViSession vi() const { return session_.vi(); }
  VkCoreSession *s() const { return session_.s(); }
  std::string Written() const {
    std::string out(static_cast<size_t>(qxvisa_ScriptWritten(number_, nullptr, 0)), '\0');
    qxvisa_ScriptWritten(number_, out.data(), out.size());
    return out;
  }

 private:
  std::vector<qxvisa_ScriptChunk> raw_;
  std::vector<ViUInt16> stb_;
  int number_ = -1;
  ViStatus status_ = VI_SUCCESS;
  CoreSession session_;
};

// The in-process emulator with its raw socket, its VXI-11 server (own
// portmapper on an ephemeral port) and its HiSLIP server, and a core session to it.
class EmulatorSession {
 public:
  explicit EmulatorSession(Kind kind, qxemu::Options options = {}) {
    options.portmapperPort = 0;
    std::string error;
    emu_ = qxemu::Start(options, &error);
    if (!emu_) {
      error_ = error;
      return;
    }
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(emu_));
    std::string resource = "TCPIP::127.0.0.1::INSTR";
    if (kind == Kind::Socket) resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu_)) + "::SOCKET";
    if (kind == Kind::Hislip) resource = "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(emu_)) + "::INSTR";
    status_ = session_.Open(resource, kind != Kind::Socket);
  }
  ~EmulatorSession() {
    session_.Close();
    qxvisa_SetPortmapperPort(0);
    qxemu::Stop(emu_);
  }
  bool ok() const { return emu_ && status_ >= VI_SUCCESS; }
  std::string error() const { return error_ + " status " + std::to_string(status_); }
  ViSession vi() const { return session_.vi(); }
  VkCoreSession *s() const { return session_.s(); }
  qxemu::Emulator *emu() const { return emu_; }
  std::vector<std::string> Received() const { return qxemu::ReceivedMessages(emu_); }
  void ClearLog() { qxemu::ClearLog(emu_); }

 private:
  qxemu::Emulator *emu_ = nullptr;
  std::string error_;
  ViStatus status_ = VI_SUCCESS;
  CoreSession session_;
};

}  // namespace iotest

#endif  // QUENRIX_TESTS_IO_IO_SUPPORT_H
