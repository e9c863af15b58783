// Arbitrary bytes as what arrives on our VXI-11 interrupt channel: record
// marks and device_intr_srq calls (or anything else), fed whole and again in
// pieces whose sizes the first byte chooses. Both must count the same calls
// for our handle, unless the stream broke the protocol.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "visa/visa_rpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const size_t step = 1 + data[0] % 17;
  const uint8_t *bytes = data + 1;
  const size_t length = size - 1;
  const std::string handle = "qx1";

  oncrpc::RecordAssembler whole(qxvisa::kMaxInterruptRecord);
  int wholeMatches = 0;
  const bool wholeOk = qxvisa::TakeSrqCalls(whole, bytes, length, handle, &wholeMatches);

  oncrpc::RecordAssembler pieces(qxvisa::kMaxInterruptRecord);
  int pieceMatches = 0;
  bool piecesOk = true;
  for (size_t at = 0; at < length && piecesOk; at += step) {
    int matches = 0;
    piecesOk = qxvisa::TakeSrqCalls(pieces, bytes + at, std::min(step, length - at), handle, &matches);
    pieceMatches += matches;
  }
  if (wholeOk != piecesOk) std::abort();
  if (wholeOk && wholeMatches != pieceMatches) std::abort();
  return 0;
}
