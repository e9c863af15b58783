// Arbitrary byte streams through a scripted in-memory VISA session into the
// block reader, the unknown-length reader and the readers built on them.
// Input: byte 0 picks the session kind and the operation, byte 1 the I/O
// segment size and the binary formats; the rest is the instrument's answer,
// cut into receive chunks at every 0xFF byte (an 0xFE byte marks END on the
// chunk before it, an 0xFD byte makes that receive fail with a lost connection).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "visa/visa.h"
#include "support/script_peer.h"

namespace {

// Turns one input into a scripted instrument answer, registers it, opens it by name through VISA,
// lays a core session over it and runs one operation against it. Here the pieces own the bytes and
// the chunks hold bare pointers into them, so the pieces must not change once the chunks exist,
// and both must outlive the registered script.
struct Script {
  std::vector<std::string> pieces;
  std::vector<qxvisa_ScriptChunk> chunks;
};

// Works in two passes: first the pieces with their END flags and statuses, then the chunks. The
// bytes 'A' 0xFF 'B' 0xFE 'C' give "A" without END, "B" with END and "C" with END.
void Cut(const uint8_t *data, size_t size, Script *script) {
  std::string current;
  std::vector<ViBoolean> ends;
  std::vector<ViStatus> statuses;
  auto flush = [&](ViBoolean end, ViStatus status) {
    script->pieces.push_back(current);
    ends.push_back(end);
    statuses.push_back(status);
    current.clear();
  };
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) flush(VI_FALSE, VI_SUCCESS);
    else if (data[i] == 0xFE) flush(VI_TRUE, VI_SUCCESS);
    else if (data[i] == 0xFD) flush(VI_FALSE, VI_ERROR_CONN_LOST);
    else current.push_back(static_cast<char>(data[i]));
  }
  // Runs even when nothing is left over, so there is at least one chunk and the last one carries
  // END.
  flush(VI_TRUE, VI_SUCCESS);
  // Pointers are taken only now, because a growing vector moves its strings, and a short string
  // keeps its bytes inside itself.
  for (size_t i = 0; i < script->pieces.size(); ++i)
    script->chunks.push_back({script->pieces[i].data(), script->pieces[i].size(), ends[i], statuses[i]});
}

std::vector<const VkCoreAttribute *> Attributes() {
  std::vector<const VkCoreAttribute *> list;
  for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) list.push_back(VkCore_InherentAttributes[i]);
  return list;
}

// Writes straight into the attribute's value storage and stores the record's pointer in the given
// session field. A missing attribute or one without storage aborts.
void SetBoolean(ViSession vi, ViUInt32 id, ViBoolean value, VkCoreAttribute *VkCoreSession::*field) {
  VkCoreAttribute *a = nullptr;
  VkCoreSession *s = nullptr;
  if (VkCore_FindAttribute(vi, id, &a) != VI_SUCCESS || !a->value || VkCore_GetSession(vi, &s) != VI_SUCCESS)
    std::abort();
  *static_cast<ViBoolean *>(a->value) = value;
  s->*field = a;
}

// Settings 0x4A, for example, gives segment size 3 (low bits 2), real format 1, integer format 0
// and responses ending with a line feed.
void Configure(ViSession vi, bool instr, uint8_t settings) {
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  std::strcpy(s->driverPrefix, "quenrix");
  s->hardwareMessageEnd = instr ? VI_TRUE : VI_FALSE;
  s->assureWriteWithLf = instr ? VI_FALSE : VI_TRUE;
  s->assureResponseEndWithLf = (settings & 0x40) ? VI_TRUE : VI_FALSE;
  static const ViInt32 kSegments[] = {100000, 1, 3, 16, 4096, 0};
  // Indexes 6 and 7 wrap round to 100000 and 1; index 5 gives a segment size of 0.
  s->ioSegmentSize = kSegments[(settings & 0x07) % 6];
  s->binaryRealFormat = (settings >> 3) & 0x03;
  s->binaryIntegerFormat = (settings >> 5) & 0x01;
  SetBoolean(vi, VK_ATTR_SIMULATE, VI_FALSE, &VkCoreSession::simulateAttr);
  SetBoolean(vi, VK_ATTR_QUERY_INSTRUMENT_STATUS, VI_TRUE, &VkCoreSession::queryInstrStatusAttr);
  // A zero timeout keeps a read from waiting once the script has run dry.
  viSetAttribute(vi, VI_ATTR_TMO_VALUE, 0);
  viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, instr ? VI_FALSE : VI_TRUE);
}

// The low three bits pick the operation and bit 7 a variant of it.
void Run(ViSession vi, uint8_t operation) {
  char *text = nullptr;
  ViInt64 length = 0;
  ViInt32 kind = 0;
  ViInt32 count = 0;
  char small[64];
  switch (operation % 8) {
    case 0:
      ReadBinaryDataBlock(vi, VI_FALSE, &kind, &text, &length);
      break;
    case 1:
      ReadBinaryDataBlock(vi, VI_TRUE, &kind, &text, &length);
      break;
    case 2:
      VkCore_ReadViStringUnknownLength(vi, operation & 0x80 ? VI_TRUE : VI_FALSE, &text, &length);
      break;
    case 3: {
      ViReal64 *reals = nullptr;
      if (operation & 0x40) {
        // The same response read straight into two short arrays.
        ViReal64 first[3], second[3];
        VkRealSplit split = {.arrays = {first, second}, .ways = 2, .capacity = 3, .received = 0};
        VkCore_QueryFloatArrayInto(vi, "A?", operation & 0x80 ? 16 : 0, ',', small, &split);
      } else {
        QueryFloatArray(vi, "A?", operation & 0x80 ? 16 : 0, ',', small, &reals, &count);
      }
      std::free(reals);
      break;
    }
    case 4: {
      ViInt32 *ints = nullptr;
      QueryIntegerArray(vi, "B?", 0, ',', small, &ints, &count);
      std::free(ints);
      break;
    }
    case 5: {
      ViReal64 r = 0;
      ViInt32 i = 0;
      VkCore_QueryViReal64(vi, "C?", &r);
      VkCore_QueryViInt32(vi, "D?", &i);
      break;
    }
    case 6:
      VkCoreInt_CheckStatus(vi, operation & 0x80 ? VI_ERROR_TMO : VI_SUCCESS);
      break;
    default:
      FlushJunkData(vi, operation & 0x80 ? VI_TRUE : VI_FALSE);
      VkCore_Query(vi, "E?", VI_TRUE, sizeof small, small, &count);
      break;
  }
  // Still null for operations that never fill it, which free accepts.
  std::free(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  Script script;
  Cut(data + 2, size - 2, &script);
  const bool instr = (data[0] & 0x08) != 0;
  // Byte 1 serves twice: as the first status byte here and as the settings in Configure.
  const ViUInt16 stb[] = {static_cast<ViUInt16>(data[1]), 0};
  qxvisa_Script peer{};
  peer.kind = QXVISA_SCRIPT_MESSAGE;
  peer.chunks = script.chunks.data();
  peer.chunkCount = script.chunks.size();
  peer.stb = stb;
  peer.stbCount = 2;
  const int number = qxvisa_RegisterScript(&peer);
  // Script number 3 with bit 3 of byte 0 set gives "QXMEM::3::INSTR".
  const std::string resource = "QXMEM::" + std::to_string(number) + (instr ? "::INSTR" : "::SOCKET");
  ViSession rm = 0;
  ViSession visa = 0;
  if (viOpenDefaultRM(&rm) == VI_SUCCESS && viOpen(rm, resource.c_str(), 0, 0, &visa) == VI_SUCCESS) {
    // Built on first use and shared by later inputs.
    static const std::vector<const VkCoreAttribute *> attrs = Attributes();
    ViSession vi = visa;
    if (VkCore_CreateSession(resource.c_str(), attrs.data(), static_cast<ViInt32>(attrs.size()), VI_FALSE, VI_FALSE,
                             VI_TRUE, &vi) == VI_SUCCESS) {
      Configure(vi, instr, data[1]);
      Run(vi, static_cast<uint8_t>((data[0] & 0x07) | (data[0] & 0x80)));
    }
    // Reached after a failed creation too; vi was set to the VISA handle beforehand, so it is
    // never uninitialised.
    VkCore_FreeSession(vi);
    viClose(visa);
  }
  // Also covers a resource manager that opened when viOpen then failed.
  if (rm) viClose(rm);
  // Comes last, after the sessions using the script are closed and while its chunks and status
  // bytes are still in scope.
  qxvisa_UnregisterScript(number);
  return 0;
}
