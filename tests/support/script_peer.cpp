// The scripted in-memory peer (see script_peer.h): a link of the VISA
// layer, the message-level instrument transport that runs over it, and the
// "QXMEM" interface that opens them, registered when the program starts.
#include "support/script_peer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "visa/visa_internal.h"

namespace scripttest {

using qxvisa::Conn;
using qxvisa::Session;

// A script and the progress made through it, shared by the raw link and the message-level
// instrument. Receives move `next` and `offset` through the chunks, status reads move `stbNext`,
// and writes append to `written`. The registry and each attached connection hold the same object
// through a shared_ptr, so two sessions on one number draw from one supply of chunks. `lock`
// guards the state that changes once the script is registered.
struct ScriptPeer {
  struct Chunk {
    std::vector<uint8_t> bytes;
    bool end = false;
    ViStatus status = VI_SUCCESS;
  };
  int kind = QXVISA_SCRIPT_MESSAGE;
  std::mutex lock;
  std::vector<Chunk> chunks;
  size_t next = 0;    // chunk being delivered
  size_t offset = 0;  // into it
  std::vector<ViUInt16> stb;
  size_t stbNext = 0;
  ViStatus writeStatus = VI_SUCCESS;
  // Compared with the total in `written`, so it counts across all writes on the script, not per
  // call.
  size_t writeFailAfter = 0;
  std::vector<uint8_t> written;
  int clears = 0;
};

namespace {

// Guards the map and the counter. It is never held together with a peer's own lock, so the two
// need no locking order.
std::mutex registryLock;
std::map<int, std::shared_ptr<ScriptPeer>> registry;
int nextScript = 1;

// Returns a share of the ownership, so the peer stays alive for the caller even if another thread
// unregisters the number meanwhile.
std::shared_ptr<ScriptPeer> FindScript(int number) {
  std::scoped_lock guard(registryLock);
  auto it = registry.find(number);
  return it == registry.end() ? nullptr : it->second;
}

// Delivers from one chunk at most per call. For a 5-byte chunk with END and a size of 3, the first
// call gives 3 bytes without END and the second gives the remaining 2 with it.
ViStatus ScriptRecv(ScriptPeer &peer, void *buffer, size_t size, size_t *got, bool *end) {
  std::scoped_lock guard(peer.lock);
  *got = 0;
  *end = false;
  while (peer.next < peer.chunks.size()) {
    ScriptPeer::Chunk &chunk = peer.chunks[peer.next];
    // A failing chunk delivers none of its bytes. `offset` is already 0 here, because it is reset
    // whenever a delivered chunk is finished.
    if (chunk.status != VI_SUCCESS) {
      ++peer.next;
      return chunk.status;
    }
    const size_t left = chunk.bytes.size() - peer.offset;
    // An empty chunk that carries END is not skipped: it falls through and succeeds with 0 bytes
    // and END set.
    if (left == 0 && !chunk.end) {  // empty chunk: nothing to deliver
      ++peer.next;
      peer.offset = 0;
      continue;
    }
    const size_t take = std::min(left, size);
    if (take > 0) std::memcpy(buffer, chunk.bytes.data() + peer.offset, take);
    peer.offset += take;
    *got = take;
    if (peer.offset == chunk.bytes.size()) {
      *end = chunk.end;
      ++peer.next;
      peer.offset = 0;
    }
    return VI_SUCCESS;
  }
  // Also the result for a script without chunks; the call returns at once whatever time-out the
  // session has.
  return VI_ERROR_TMO;
}

ViStatus ScriptSend(ScriptPeer &peer, const qxplat::ConstSpan *parts, int count, size_t *sent) {
  std::scoped_lock guard(peer.lock);
  *sent = 0;
  for (int i = 0; i < count; ++i) {
    const auto *bytes = static_cast<const uint8_t *>(parts[i].data);
    for (size_t k = 0; k < parts[i].size; ++k) {
      // Checked before each byte, so a write can be accepted in part: with `writeFailAfter` 3, a
      // first write of 5 bytes records 3, reports 3 sent and fails. Every later non-empty write
      // then fails with 0 sent.
      if (peer.writeStatus != VI_SUCCESS && peer.written.size() >= peer.writeFailAfter) return peer.writeStatus;
      peer.written.push_back(bytes[k]);
      ++*sent;
    }
  }
  return VI_SUCCESS;
}

ViStatus ScriptReadStb(ScriptPeer &peer, ViUInt16 *stb) {
  std::scoped_lock guard(peer.lock);
  // For values {1, 2} the calls return 1, 2, 2 and so on: `stbNext` stops at the size and the
  // index is clamped to the last element.
  if (peer.stb.empty()) return VI_ERROR_NSUP_OPER;
  *stb = peer.stb[std::min(peer.stbNext, peer.stb.size() - 1)];
  if (peer.stbNext < peer.stb.size()) ++peer.stbNext;
  return VI_SUCCESS;
}

void ScriptCountClear(ScriptPeer &peer) {
  std::scoped_lock guard(peer.lock);
  ++peer.clears;
}

// Valid only for a connection that Attach filled in, since the cast relies on `peer` holding a
// ScriptPeer.
ScriptPeer &PeerOf(const Conn &c) { return *static_cast<ScriptPeer *>(c.peer.get()); }

// ---------------------------------------------------------------------------
// The link: what the real transports run over.
// ---------------------------------------------------------------------------
ViStatus LinkRecv(Conn &c, uint8_t *dst, size_t size, int64_t, bool, size_t *got) {
  // END has no place in a byte stream, so it is dropped here; the deadline goes unused because a
  // scripted receive never waits.
  bool end = false;
  return ScriptRecv(PeerOf(c), dst, size, got, &end);
}

ViStatus LinkSend(Conn &c, const qxplat::ConstSpan *parts, int count, int64_t, size_t *sent) {
  return ScriptSend(PeerOf(c), parts, count, sent);
}

void Nothing(Conn &) {}
void NoDiscard(Conn &, size_t) {}
void NoOptions(Conn &, bool, bool) {}
// No abort or interrupt channel: the script is all the peer says.
ViStatus NoSibling(const Conn &, int, int64_t, Conn *) { return VI_ERROR_NSUP_OPER; }
bool NoAddress(const Conn &, uint32_t *) { return false; }

const qxvisa::LinkOps kScriptLink = {
    .name = "script",
    .recv = LinkRecv,
    .send = LinkSend,
    .discardWaiting = NoDiscard,
    .interrupt = Nothing,
    .close = Nothing,
    .setOptions = NoOptions,
    .connectSibling = NoSibling,
    .localIPv4 = NoAddress,
};

// ---------------------------------------------------------------------------
// Message-level scripted instrument (QXMEM::<n>::INSTR with a MESSAGE script).
// ---------------------------------------------------------------------------
ViStatus OpenScriptInstr(Session &, ViAccessMode, ViUInt32, int64_t) { return VI_SUCCESS; }

void CloseScriptInstr(Session &s) { qxvisa::ConnClose(s.conn); }

// Pieces stay whole for END; what the caller's count cut off stays in the
// script for the next read.
ViStatus ReadScriptInstr(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got) {
  // Joins chunks until END, the termination character, the count or a failure stops it. With a
  // count of 10, "AB" without END followed by "CDE" with END gives 5 bytes and VI_SUCCESS.
  const bool termEn = qxvisa::Value(s, qxvisa::kAttrTermCharEn) != 0;
  const auto term = static_cast<uint8_t>(qxvisa::Value(s, qxvisa::kAttrTermChar));
  ViUInt32 n = 0;
  while (n < count) {
    size_t k = 0;
    bool end = false;
    // One byte at a time when a termination character may end the read, so
    // that nothing after it is taken from the script.
    const size_t want = termEn ? 1 : count - n;
    const ViStatus status = ScriptRecv(PeerOf(s.conn), buf + n, want, &k, &end);
    n += static_cast<ViUInt32>(k);
    *got = n;
    // Bytes from earlier chunks are already counted in `*got`, so a failure in mid-message still
    // reports them.
    if (status != VI_SUCCESS) return status;
    // Tested before the other endings, so END on the byte that fills the count, or on a
    // termination character, yields plain VI_SUCCESS.
    if (end && qxvisa::Value(s, qxvisa::kAttrSuppressEndEn) == 0) return VI_SUCCESS;
    // `k == 1` matters when END is suppressed: an empty END chunk adds no byte, and `buf[n - 1]`
    // would then be an old byte or lie before the buffer.
    if (termEn && k == 1 && buf[n - 1] == term) return VI_SUCCESS_TERM_CHAR;
  }
  return VI_SUCCESS_MAX_CNT;
}

ViStatus WriteScriptInstr(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done) {
  size_t sent = 0;
  const qxplat::ConstSpan part{buf, count};
  // The accepted count is passed on even when the write fails part way.
  const ViStatus status = ScriptSend(PeerOf(s.conn), &part, 1, &sent);
  *done = static_cast<ViUInt32>(sent);
  return status;
}

ViStatus ReadStbScriptInstr(Session &s, ViUInt16 *stb) { return ScriptReadStb(PeerOf(s.conn), stb); }

// Only counts the call; the position in the chunks and the recorded writes stay as they are.
ViStatus ClearScriptInstr(Session &s) {
  ScriptCountClear(PeerOf(s.conn));
  return VI_SUCCESS;
}

void NoInterrupt(Session &) {}

const qxvisa::TransportOps kScriptInstrOps = {
    .name = "scripted instrument",
    .connect = nullptr,  // opened by the interface's attach
    .open = OpenScriptInstr,
    .close = CloseScriptInstr,
    .read = ReadScriptInstr,
    .write = WriteScriptInstr,
    .readStb = ReadStbScriptInstr,
    .clear = ClearScriptInstr,
    .enableSrq = nullptr,
    .collectSrq = nullptr,
    .interrupt = NoInterrupt,
};

// ---------------------------------------------------------------------------
// The "QXMEM" interface: the address is the script number.
// ---------------------------------------------------------------------------
bool ScriptNumber(const std::string &text, int *number) {
  // Ten digits hold the largest int, 2147483647, and cannot overflow the long long below; the
  // range check after the loop rejects the rest.
  if (text.empty() || text.size() > 10) return false;
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > 0x7FFFFFFF) return false;
  *number = static_cast<int>(n);
  return true;
}

ViStatus Attach(Session &s, int64_t) {
  int number = 0;
  if (!ScriptNumber(s.rsrc.host, &number)) return VI_ERROR_INV_RSRC_NAME;
  std::shared_ptr<ScriptPeer> peer = FindScript(number);
  if (peer == nullptr) return VI_ERROR_RSRC_NFOUND;
  // Only a MESSAGE script opened as INSTR gets the scripted operations. Otherwise `s.ops` is left
  // as it was, and that transport runs over the script link. This must come before the move below,
  // which empties `peer`.
  if (s.rsrc.rsrcClass == qxvisa::RsrcClass::Instr && peer->kind == QXVISA_SCRIPT_MESSAGE) s.ops = &kScriptInstrOps;
  s.conn.peer = std::move(peer);
  s.conn.ops = &kScriptLink;
  return VI_SUCCESS;
}

const qxvisa::ExtraInterface kQxmem = {.keyword = "QXMEM", .attach = Attach};
// Exists for its initializer, which registers the keyword during static initialization; the value
// itself is never read.
[[maybe_unused]] const bool registered = qxvisa::RegisterInterface(&kQxmem);

}  // namespace
}  // namespace scripttest

using scripttest::ScriptPeer;

// Checks and copies the whole script before touching the registry, so a rejected script uses up no
// number and leaves nothing behind.
extern "C" int qxvisa_RegisterScript(const qxvisa_Script *script) {
  if (script == nullptr) return -1;
  if (script->kind != QXVISA_SCRIPT_MESSAGE && script->kind != QXVISA_SCRIPT_WIRE) return -1;
  if (script->chunks == nullptr && script->chunkCount != 0) return -1;
  if (script->stb == nullptr && script->stbCount != 0) return -1;
  auto peer = std::make_shared<ScriptPeer>();
  peer->kind = script->kind;
  for (size_t i = 0; i < script->chunkCount; ++i) {
    const qxvisa_ScriptChunk &c = script->chunks[i];
    if (c.data == nullptr && c.length != 0) return -1;
    ScriptPeer::Chunk chunk;
    const auto *bytes = static_cast<const uint8_t *>(c.data);
    // The bytes are copied, so the caller may release its buffers once this returns.
    if (c.length > 0) chunk.bytes.assign(bytes, bytes + c.length);
    chunk.end = c.end != VI_FALSE;
    chunk.status = c.status;
    peer->chunks.push_back(std::move(chunk));
  }
  if (script->stbCount > 0) peer->stb.assign(script->stb, script->stb + script->stbCount);
  peer->writeStatus = script->writeStatus;
  peer->writeFailAfter = script->writeFailAfter;
  std::scoped_lock guard(scripttest::registryLock);
  // Numbers only go up and are not reused after unregistering, so an old number cannot reach a
  // newer script.
  const int number = scripttest::nextScript++;
  scripttest::registry[number] = peer;
  return number;
}

// Returns the total, not the amount copied: with 20 bytes written and a size of 8, it copies the
// first 8 and returns 20. Reading consumes nothing, so a call with size 0 can be used to learn the
// length first.
extern "C" long long qxvisa_ScriptWritten(int script, void *buffer, size_t size) {
  auto peer = scripttest::FindScript(script);
  if (peer == nullptr) return -1;
  std::scoped_lock guard(peer->lock);
  const size_t copy = std::min(size, peer->written.size());
  if (copy > 0) std::memcpy(buffer, peer->written.data(), copy);
  return static_cast<long long>(peer->written.size());
}

extern "C" int qxvisa_ScriptClears(int script) {
  auto peer = scripttest::FindScript(script);
  if (peer == nullptr) return -1;
  std::scoped_lock guard(peer->lock);
  return peer->clears;
}

// An unknown number is ignored. The script's memory goes when the last connection holding it lets
// go.
extern "C" void qxvisa_UnregisterScript(int script) {
  std::scoped_lock guard(scripttest::registryLock);
  scripttest::registry.erase(script);
}
