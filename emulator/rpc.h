// ONC RPC version 2 over TCP (RFC 5531) with XDR encoding (RFC 4506): the
// record marking, call decoding and reply encoding the VXI-11 channels and
// the portmapper use. Decoding is bounds-checked on every field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qxemu::rpc {

// RFC 5531 9: message types, reply and accept status.
inline constexpr uint32_t kCall = 0;
inline constexpr uint32_t kReply = 1;
inline constexpr uint32_t kMsgAccepted = 0;
inline constexpr uint32_t kMsgDenied = 1;
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kProgUnavail = 1;
inline constexpr uint32_t kProgMismatch = 2;
inline constexpr uint32_t kProcUnavail = 3;
inline constexpr uint32_t kGarbageArgs = 4;
inline constexpr uint32_t kRpcMismatch = 0;
inline constexpr uint32_t kAuthNone = 0;
inline constexpr uint32_t kMaxAuthBytes = 400;
// RFC 5531 11: record marking, bit 31 of the fragment header = last fragment.
inline constexpr uint32_t kLastFragment = 0x80000000u;

class XdrReader {
public:
    XdrReader() = default;
    XdrReader(const char *data, size_t size) : data_(data), size_(size) {}
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    bool Bool() { return U32() != 0; }
    // Variable-length opaque / string; fails when longer than `max`.
    std::string_view Opaque(size_t max);
    bool Ok() const { return ok_; }
    size_t Remaining() const { return size_ - pos_; }

private:
    const char *data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

class XdrWriter {
public:
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Opaque(std::string_view bytes);
    std::string &Bytes() { return out_; }

private:
    std::string out_;
};

struct Call {
    uint32_t xid = 0;
    uint32_t rpcVersion = 0;
    uint32_t program = 0;
    uint32_t version = 0;
    uint32_t procedure = 0;
    XdrReader args;
};

// false when the record is not a well-formed call header (the caller then
// answers GARBAGE_ARGS if it has an xid, else drops the record).
bool DecodeCall(std::string_view record, Call *call);

// Reply messages, without the record mark.
std::string Accepted(uint32_t xid, uint32_t acceptStatus, std::string_view results = {});
std::string ProgramMismatch(uint32_t xid, uint32_t low, uint32_t high);
std::string RpcVersionMismatch(uint32_t xid);
// A call message (for the interrupt channel's device_intr_srq).
std::string CallMessage(uint32_t xid, uint32_t program, uint32_t version, uint32_t procedure, std::string_view args);
// Prefixes one last-fragment record mark.
std::string Record(std::string_view message);

// Reassembles records from a TCP byte stream.
class RecordAssembler {
public:
    explicit RecordAssembler(size_t maxRecord) : maxRecord_(maxRecord) {}
    // Calls sink(record) per complete record; false when a record exceeds
    // the limit (the connection is then to be closed).
    template <typename Sink>
    bool Feed(const char *data, size_t size, Sink &&sink) {
        while (size > 0) {
            if (headerHave_ < 4) {
                size_t n = std::min<size_t>(4 - headerHave_, size);
                for (size_t i = 0; i < n; ++i) header_ = (header_ << 8) | static_cast<unsigned char>(data[i]);
                headerHave_ += n;
                data += n;
                size -= n;
                if (headerHave_ < 4) break;
                fragmentLeft_ = header_ & ~kLastFragment;
                last_ = (header_ & kLastFragment) != 0;
                if (record_.size() + fragmentLeft_ > maxRecord_) return false;
                record_.reserve(record_.size() + fragmentLeft_);
            }
            size_t n = std::min<size_t>(fragmentLeft_, size);
            record_.append(data, n);
            data += n;
            size -= n;
            fragmentLeft_ -= static_cast<uint32_t>(n);
            if (fragmentLeft_ == 0) {
                headerHave_ = 0;
                header_ = 0;
                if (last_) {
                    sink(record_);
                    record_.clear();
                }
            }
        }
        return true;
    }

private:
    size_t maxRecord_;
    std::string record_;
    uint32_t header_ = 0;
    size_t headerHave_ = 0;
    uint32_t fragmentLeft_ = 0;
    bool last_ = false;
};

}  // namespace qxemu::rpc
