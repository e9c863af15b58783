// The HiSLIP header codec, the code texts and the stream reader.
#include "proto/hislip.h"

#include <algorithm>
#include <iterator>

namespace hislip {
namespace {

// Codes missing from the table fall to the two fallback texts, split at 128: with the fatal error
// table, 6 gives "reserved" and 200 gives "device defined".
const char *TextOf(const CodeText *table, size_t count, uint8_t code, const char *reserved, const char *device) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].code == code) return table[i].text;
  return code >= 128 ? device : reserved;
}

// Fills from the last byte backwards, so the result is big-endian whatever the host order: 0x5158
// becomes 00 00 51 58.
void PutU32(uint32_t value, uint8_t *out) {
  for (int i = 3; i >= 0; --i) {
    out[i] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

uint32_t GetU32(const uint8_t *in) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | in[i];
  return value;
}

}  // namespace

const char *TypeName(uint8_t number) {
  if (const TypeRow *row = FindType(number)) return row->name;
  return number >= kFirstVendorType ? "vendor-specific" : "reserved";
}

const char *FatalErrorText(uint8_t code) {
  return TextOf(kFatalErrorTexts, std::size(kFatalErrorTexts), code, "reserved", "device defined");
}

const char *ErrorText(uint8_t code) {
  return TextOf(kErrorTexts, std::size(kErrorTexts), code, "reserved", "device defined");
}

void EncodeU64(uint64_t value, uint8_t out[8]) {
  PutU32(static_cast<uint32_t>(value >> 32), out);
  PutU32(static_cast<uint32_t>(value), out + 4);
}

uint64_t DecodeU64(const uint8_t in[8]) { return static_cast<uint64_t>(GetU32(in)) << 32 | GetU32(in + 4); }

void EncodeHeader(const Header &h, uint8_t out[kHeaderSize]) {
  out[0] = kPrologue0;
  out[1] = kPrologue1;
  out[2] = h.type;
  out[3] = h.control;
  PutU32(h.parameter, out + 4);
  EncodeU64(h.length, out + 8);
}

// Leaves *out untouched on a wrong prologue. Type and control are copied unchecked, so reserved
// numbers pass too.
bool DecodeHeader(const uint8_t in[kHeaderSize], Header *out) {
  if (in[0] != kPrologue0 || in[1] != kPrologue1) return false;
  out->type = in[2];
  out->control = in[3];
  out->parameter = GetU32(in + 4);
  out->length = DecodeU64(in + 8);
  return true;
}

// Reports at most one message per call and may leave bytes unused, so the caller feeds the rest
// again from data plus the returned count.
size_t MessageReader::Feed(const uint8_t *data, size_t size, Event *event) {
  *event = broken_ ? Event::BadHeader : Event::NeedMore;
  if (broken_) return 0;
  // The last message is dropped only now, which keeps payload() valid between the two calls.
  if (delivered_) {
    payload_.clear();
    oversized_ = false;
    delivered_ = false;
  }
  size_t used = 0;
  if (!inPayload_) {
    // A header may arrive in pieces: after 10 bytes, headerFill_ makes the next call take at most
    // 6.
    const size_t take = std::min(size, kHeaderSize - headerFill_);
    std::copy(data, data + take, headerBytes_ + headerFill_);
    headerFill_ += take;
    used = take;
    if (headerFill_ < kHeaderSize) return used;
    headerFill_ = 0;
    if (!DecodeHeader(headerBytes_, &header_)) {
      broken_ = true;
      *event = Event::BadHeader;
      return used;
    }
    inPayload_ = true;
    payloadLeft_ = header_.length;
    oversized_ = header_.length > maxPayload_;
  }
  // The minimum is taken in 64 bits, so a huge claimed length is not cut before comparing. With
  // length 0 it is 0, and the message completes along with its header.
  const size_t take = static_cast<size_t>(std::min<uint64_t>(size - used, payloadLeft_));
  // Skipped bytes still count down payloadLeft_, which keeps the stream in step for the next
  // header.
  if (!oversized_) payload_.append(reinterpret_cast<const char *>(data + used), take);
  used += take;
  payloadLeft_ -= take;
  if (payloadLeft_ == 0) {
    inPayload_ = false;
    delivered_ = true;
    *event = Event::Message;
  }
  return used;
}

}  // namespace hislip
