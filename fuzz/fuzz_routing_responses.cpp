// Arbitrary instrument answers to the driver's routing, analyzer-scenario and
// reliability queries, over a scripted in-memory SOCKET session: the bytes
// after the first are cut into answers at every 0xFF byte, taken in turn by
// quenrix_QueryGeneratorSignalRouting, quenrix_QueryAnalyzerScenario and
// quenrix_QueryGeneratorReliability (and the status checks when byte 0 asks
// for them). Output buffers are exactly their stated size, so a write past
// one shows under AddressSanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "driver/driver.h"
#include "driver/shape_rows.h"
#include "quenrix.h"
#include "support/script_peer.h"
#include "visa/visa.h"

namespace {

void SetBoolean(ViSession vi, ViUInt32 id, ViBoolean value, VkCoreAttribute *VkCoreSession::*field) {
  VkCoreAttribute *a = nullptr;
  VkCoreSession *s = nullptr;
  if (VkCore_FindAttribute(vi, id, &a) != VI_SUCCESS || !a->value || VkCore_GetSession(vi, &s) != VI_SUCCESS)
    std::abort();
  *static_cast<ViBoolean *>(a->value) = value;
  s->*field = a;
}

void Queries(ViSession vi, ViInt32 messageSize) {
  ViInt32 scenario = 0, connector = 0, converter = 0, reliability = 0;
  auto name = std::make_unique<ViChar[]>(QX_COMMAND_SIZE);
  quenrix_QueryGeneratorSignalRouting(vi, 1, &scenario, name.get(), &connector, &converter);
  quenrix_QueryAnalyzerScenario(vi, 1, &scenario, name.get(), &connector, &converter);
  auto message = std::make_unique<ViChar[]>(static_cast<size_t>(messageSize));
  auto info = std::make_unique<ViChar[]>(static_cast<size_t>(messageSize));
  quenrix_QueryGeneratorReliability(vi, 1, messageSize, &reliability, message.get(), info.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  std::vector<std::string> answers(1);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF) answers.emplace_back();
    else answers.back().push_back(static_cast<char>(data[i]));
  }
  std::vector<qxvisa_ScriptChunk> chunks;
  for (const std::string &a : answers) chunks.push_back({a.data(), a.size(), VI_TRUE, VI_SUCCESS});
  qxvisa_Script peer{};
  peer.kind = QXVISA_SCRIPT_MESSAGE;
  peer.chunks = chunks.data();
  peer.chunkCount = chunks.size();
  const int number = qxvisa_RegisterScript(&peer);
  const std::string resource = "QXMEM::" + std::to_string(number) + "::SOCKET";
  ViSession rm = 0, visa = 0;
  if (viOpenDefaultRM(&rm) == VI_SUCCESS && viOpen(rm, resource.c_str(), 0, 0, &visa) == VI_SUCCESS) {
    ViInt32 count = 0;
    const VkCoreAttribute *const *attrs = QxAttributeList(&count);
    ViSession vi = visa;
    if (VkCore_CreateSession(resource.c_str(), attrs, count, VI_FALSE, VI_FALSE, VI_TRUE, &vi) == VI_SUCCESS &&
        VkCore_BuildRepCapTable(vi, QxRepCaps, QxRepCapCount) == VI_SUCCESS) {
      VkCoreSession *s = nullptr;
      VkCore_GetSession(vi, &s);
      std::strcpy(s->driverPrefix, "quenrix");
      s->assureWriteWithLf = VI_TRUE;
      SetBoolean(vi, VK_ATTR_SIMULATE, VI_FALSE, &VkCoreSession::simulateAttr);
      SetBoolean(vi, VK_ATTR_QUERY_INSTRUMENT_STATUS, (data[0] & 0x80) ? VI_TRUE : VI_FALSE,
                 &VkCoreSession::queryInstrStatusAttr);
      viSetAttribute(vi, VI_ATTR_TMO_VALUE, 0);
      viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
      Queries(vi, 1 + (data[0] & 0x7F));
    }
    VkCore_FreeSession(vi);
    viClose(visa);
  }
  if (rm) viClose(rm);
  qxvisa_UnregisterScript(number);
  return 0;
}
