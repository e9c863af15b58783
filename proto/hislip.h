// HiSLIP (High-Speed LAN Instrument Protocol) as both ends speak it: the
// 16-byte message header, the message types with the channel each travels
// on, the control codes and error codes, MessageID arithmetic, and a reader
// that splits a byte stream into messages without letting the peer choose
// how much memory it takes.
#ifndef QUENRIX_PROTO_HISLIP_H
#define QUENRIX_PROTO_HISLIP_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hislip {

inline constexpr int kDefaultPort = 4880;  // IANA-assigned
inline constexpr size_t kHeaderSize = 16;
inline constexpr uint8_t kPrologue0 = 'H';
inline constexpr uint8_t kPrologue1 = 'S';

// ---------------------------------------------------------------------------
// Versions: the major and minor number travel in the upper half of the
// Initialize and InitializeResponse parameter.
// ---------------------------------------------------------------------------
struct Version {
  uint8_t major = 1;
  uint8_t minor = 0;
};

inline constexpr Version kVersion10{1, 0};
inline constexpr Version kVersion11{1, 1};
inline constexpr Version kVersion20{2, 0};

constexpr bool operator==(Version a, Version b) { return a.major == b.major && a.minor == b.minor; }
constexpr bool Before(Version a, Version b) { return a.major != b.major ? a.major < b.major : a.minor < b.minor; }
constexpr Version Lower(Version a, Version b) { return Before(a, b) ? a : b; }
constexpr uint32_t VersionParameter(Version v, uint16_t low) {
  return static_cast<uint32_t>(v.major) << 24 | static_cast<uint32_t>(v.minor) << 16 | low;
}
constexpr Version VersionOf(uint32_t parameter) {
  return {static_cast<uint8_t>(parameter >> 24), static_cast<uint8_t>(parameter >> 16)};
}
constexpr uint16_t LowHalf(uint32_t parameter) { return static_cast<uint16_t>(parameter & 0xFFFF); }
// Two ASCII characters as a vendor ID ("QX" -> 0x5158).
constexpr uint16_t VendorId(char a, char b) {
  return static_cast<uint16_t>(static_cast<uint8_t>(a) << 8 | static_cast<uint8_t>(b));
}

// ---------------------------------------------------------------------------
// Message types
// ---------------------------------------------------------------------------
enum class Type : uint8_t {
  Initialize = 0,
  InitializeResponse = 1,
  FatalError = 2,
  Error = 3,
  AsyncLock = 4,
  AsyncLockResponse = 5,
  Data = 6,
  DataEnd = 7,
  DeviceClearComplete = 8,
  DeviceClearAcknowledge = 9,
  AsyncRemoteLocalControl = 10,
  AsyncRemoteLocalResponse = 11,
  Trigger = 12,
  Interrupted = 13,
  AsyncInterrupted = 14,
  AsyncMaximumMessageSize = 15,
  AsyncMaximumMessageSizeResponse = 16,
  AsyncInitialize = 17,
  AsyncInitializeResponse = 18,
  AsyncDeviceClear = 19,
  AsyncServiceRequest = 20,
  AsyncStatusQuery = 21,
  AsyncStatusResponse = 22,
  AsyncDeviceClearAcknowledge = 23,
  AsyncLockInfo = 24,
  AsyncLockInfoResponse = 25,
  GetDescriptors = 26,
  GetDescriptorsResponse = 27,
  StartTLS = 28,
  AsyncStartTLS = 29,
  AsyncStartTLSResponse = 30,
  EndTLS = 31,
  AsyncEndTLS = 32,
  AsyncEndTLSResponse = 33,
  GetSaslMechanismList = 34,
  GetSaslMechanismListResponse = 35,
  AuthenticationStart = 36,
  AuthenticationExchange = 37,
  AuthenticationResult = 38,
};

// Types 39 to 127 are reserved; 128 to 255 belong to vendors.
inline constexpr uint8_t kFirstVendorType = 128;

enum class Channel : uint8_t { Sync, Async, Either };

// Who sends a type.
enum Sender : uint8_t { kClientSends = 1, kServerSends = 2, kBothSend = 3 };

struct TypeRow {
  Type type;
  const char *name;
  Channel channel;
  uint8_t sender;
  Version since;  // the first version that has it
};

// One row per defined type, in number order (checked below).
inline constexpr TypeRow kTypes[] = {
    {Type::Initialize, "Initialize", Channel::Sync, kClientSends, kVersion10},
    {Type::InitializeResponse, "InitializeResponse", Channel::Sync, kServerSends, kVersion10},
    {Type::FatalError, "FatalError", Channel::Either, kBothSend, kVersion10},
    {Type::Error, "Error", Channel::Either, kBothSend, kVersion10},
    {Type::AsyncLock, "AsyncLock", Channel::Async, kClientSends, kVersion10},
    {Type::AsyncLockResponse, "AsyncLockResponse", Channel::Async, kServerSends, kVersion10},
    {Type::Data, "Data", Channel::Sync, kBothSend, kVersion10},
    {Type::DataEnd, "DataEnd", Channel::Sync, kBothSend, kVersion10},
    {Type::DeviceClearComplete, "DeviceClearComplete", Channel::Sync, kClientSends, kVersion10},
    // Travels on the synchronous channel, as the device clear transaction has it.
    {Type::DeviceClearAcknowledge, "DeviceClearAcknowledge", Channel::Sync, kServerSends, kVersion10},
    {Type::AsyncRemoteLocalControl, "AsyncRemoteLocalControl", Channel::Async, kClientSends, kVersion10},
    {Type::AsyncRemoteLocalResponse, "AsyncRemoteLocalResponse", Channel::Async, kServerSends, kVersion10},
    {Type::Trigger, "Trigger", Channel::Sync, kClientSends, kVersion10},
    {Type::Interrupted, "Interrupted", Channel::Sync, kServerSends, kVersion10},
    {Type::AsyncInterrupted, "AsyncInterrupted", Channel::Async, kServerSends, kVersion10},
    {Type::AsyncMaximumMessageSize, "AsyncMaximumMessageSize", Channel::Async, kClientSends, kVersion10},
    {Type::AsyncMaximumMessageSizeResponse, "AsyncMaximumMessageSizeResponse", Channel::Async, kServerSends,
     kVersion10},
    {Type::AsyncInitialize, "AsyncInitialize", Channel::Async, kClientSends, kVersion10},
    {Type::AsyncInitializeResponse, "AsyncInitializeResponse", Channel::Async, kServerSends, kVersion10},
    {Type::AsyncDeviceClear, "AsyncDeviceClear", Channel::Async, kClientSends, kVersion10},
    {Type::AsyncServiceRequest, "AsyncServiceRequest", Channel::Async, kServerSends, kVersion10},
    {Type::AsyncStatusQuery, "AsyncStatusQuery", Channel::Async, kClientSends, kVersion10},
    {Type::AsyncStatusResponse, "AsyncStatusResponse", Channel::Async, kServerSends, kVersion10},
    {Type::AsyncDeviceClearAcknowledge, "AsyncDeviceClearAcknowledge", Channel::Async, kServerSends, kVersion10},
    {Type::AsyncLockInfo, "AsyncLockInfo", Channel::Async, kClientSends, kVersion10},
    {Type::AsyncLockInfoResponse, "AsyncLockInfoResponse", Channel::Async, kServerSends, kVersion10},
    {Type::GetDescriptors, "GetDescriptors", Channel::Either, kClientSends, kVersion20},
    {Type::GetDescriptorsResponse, "GetDescriptorsResponse", Channel::Either, kServerSends, kVersion20},
    {Type::StartTLS, "StartTLS", Channel::Sync, kClientSends, kVersion20},
    {Type::AsyncStartTLS, "AsyncStartTLS", Channel::Async, kClientSends, kVersion20},
    {Type::AsyncStartTLSResponse, "AsyncStartTLSResponse", Channel::Async, kServerSends, kVersion20},
    {Type::EndTLS, "EndTLS", Channel::Sync, kClientSends, kVersion20},
    {Type::AsyncEndTLS, "AsyncEndTLS", Channel::Async, kClientSends, kVersion20},
    {Type::AsyncEndTLSResponse, "AsyncEndTLSResponse", Channel::Async, kServerSends, kVersion20},
    {Type::GetSaslMechanismList, "GetSaslMechanismList", Channel::Sync, kClientSends, kVersion20},
    {Type::GetSaslMechanismListResponse, "GetSaslMechanismListResponse", Channel::Sync, kServerSends, kVersion20},
    {Type::AuthenticationStart, "AuthenticationStart", Channel::Sync, kClientSends, kVersion20},
    {Type::AuthenticationExchange, "AuthenticationExchange", Channel::Sync, kBothSend, kVersion20},
    {Type::AuthenticationResult, "AuthenticationResult", Channel::Sync, kServerSends, kVersion20},
};

inline constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

consteval bool TypesInNumberOrder() {
  for (size_t i = 0; i < kTypeCount; ++i)
    if (static_cast<size_t>(kTypes[i].type) != i) return false;
  return true;
}
static_assert(TypesInNumberOrder(), "message type rows must be in number order without gaps");

// The row of a defined type, nullptr for a reserved or vendor number.
constexpr const TypeRow *FindType(uint8_t number) { return number < kTypeCount ? &kTypes[number] : nullptr; }
// A name for messages and traces: the type's name, "reserved" or "vendor-specific".
const char *TypeName(uint8_t number);

// ---------------------------------------------------------------------------
// The header
// ---------------------------------------------------------------------------
struct Header {
  uint8_t type = 0;
  uint8_t control = 0;
  uint32_t parameter = 0;
  uint64_t length = 0;  // payload bytes that follow; chosen by the peer
};

constexpr Header MakeHeader(Type type, uint8_t control, uint32_t parameter, uint64_t length) {
  return {static_cast<uint8_t>(type), control, parameter, length};
}
constexpr bool Is(const Header &h, Type type) { return h.type == static_cast<uint8_t>(type); }

void EncodeHeader(const Header &h, uint8_t out[kHeaderSize]);
// False when the prologue is not "HS" (a poorly formed header).
bool DecodeHeader(const uint8_t in[kHeaderSize], Header *out);

// The 8-byte payload of AsyncMaximumMessageSize and its response.
inline constexpr size_t kMaximumMessageSizePayload = 8;
void EncodeU64(uint64_t value, uint8_t out[8]);
uint64_t DecodeU64(const uint8_t in[8]);

// Maximum message sizes count the header; what a limit leaves for a payload
// (never nothing, so that every transfer makes progress).
constexpr uint64_t PayloadWithin(uint64_t messageLimit) {
  return messageLimit > kHeaderSize + 1 ? messageLimit - kHeaderSize : 1;
}
// What both ends assume until AsyncMaximumMessageSize has been exchanged.
inline constexpr uint64_t kAssumedMaximumMessageSize = 1u << 20;

// Longest sub-address (Initialize) and lock string (AsyncLock).
inline constexpr size_t kMaxSubAddress = 256;
inline constexpr size_t kMaxLockString = 256;

// ---------------------------------------------------------------------------
// MessageIDs: every Data, DataEnd and Trigger the client sends takes the next
// even step; the first after Initialize and after each device clear is
// kFirstMessageId. Queries for status, lock release and remote/local carry
// the ID of the most recent such message (kNoMessageYet before the first).
// ---------------------------------------------------------------------------
inline constexpr uint32_t kFirstMessageId = 0xFFFFFF00u;
inline constexpr uint32_t kMessageIdStep = 2;
inline constexpr uint32_t kNoMessageYet = kFirstMessageId - kMessageIdStep;  // 0xFFFFFEFE
// A server Data that belongs to no particular client message.
inline constexpr uint32_t kUncorrelatedId = 0xFFFFFFFFu;

constexpr uint32_t NextMessageId(uint32_t id) { return id + kMessageIdStep; }
constexpr uint32_t PreviousMessageId(uint32_t id) { return id - kMessageIdStep; }
// IDs wrap around: a is later than b when it lies less than half the range ahead.
constexpr bool IsLater(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// ---------------------------------------------------------------------------
// Control codes
// ---------------------------------------------------------------------------
// Data, DataEnd, Trigger, AsyncStatusQuery (client): the first such message
// after the client delivered a complete response (RMT) to its application.
inline constexpr uint8_t kRmtDelivered = 0x01;
// InitializeResponse.
inline constexpr uint8_t kPreferOverlap = 0x01;
inline constexpr uint8_t kEncryptionMandatory = 0x02;
inline constexpr uint8_t kInitialEncryption = 0x04;
// Device clear feature bitmap (AsyncDeviceClearAcknowledge, DeviceClearComplete,
// DeviceClearAcknowledge).
inline constexpr uint8_t kFeatureOverlap = 0x01;
// AsyncInitializeResponse.
inline constexpr uint8_t kSecureConnectionSupported = 0x01;

// AsyncLock control codes.
inline constexpr uint8_t kLockRelease = 0;
inline constexpr uint8_t kLockRequest = 1;
// AsyncLockResponse control codes.
inline constexpr uint8_t kLockFailure = 0;         // request: not granted in time
inline constexpr uint8_t kLockSuccess = 1;         // request granted, or exclusive lock released
inline constexpr uint8_t kSharedLockReleased = 2;  // release of a shared lock
inline constexpr uint8_t kLockError = 3;           // request or release makes no sense
// AsyncLockInfoResponse control code.
inline constexpr uint8_t kExclusiveLockGranted = 1;

// AsyncRemoteLocalControl requests (the same numbers as the GPIB REN modes).
inline constexpr uint8_t kRemoteDisable = 0;
inline constexpr uint8_t kRemoteEnable = 1;
inline constexpr uint8_t kRemoteDisableGoToLocal = 2;
inline constexpr uint8_t kRemoteEnableGoToRemote = 3;
inline constexpr uint8_t kRemoteEnableLockOut = 4;
inline constexpr uint8_t kRemoteEnableGoToRemoteLockOut = 5;
inline constexpr uint8_t kGoToLocal = 6;
inline constexpr uint8_t kLastRemoteLocalRequest = kGoToLocal;

// ---------------------------------------------------------------------------
// Errors: FatalError (the sender then closes both channels) and Error (both
// ends go on). The payload is a human-readable text.
// ---------------------------------------------------------------------------
inline constexpr uint8_t kFatalUnidentified = 0;
inline constexpr uint8_t kFatalBadHeader = 1;
inline constexpr uint8_t kFatalChannelsNotEstablished = 2;
inline constexpr uint8_t kFatalInvalidInitialization = 3;
inline constexpr uint8_t kFatalTooManyClients = 4;
inline constexpr uint8_t kFatalSecureConnectionFailed = 5;

inline constexpr uint8_t kErrorUnidentified = 0;
inline constexpr uint8_t kErrorUnrecognizedType = 1;
inline constexpr uint8_t kErrorUnrecognizedControl = 2;
inline constexpr uint8_t kErrorUnrecognizedVendorType = 3;
inline constexpr uint8_t kErrorMessageTooLarge = 4;
inline constexpr uint8_t kErrorAuthenticationFailed = 5;

struct CodeText {
  uint8_t code;
  const char *text;
};

inline constexpr CodeText kFatalErrorTexts[] = {
    {kFatalUnidentified, "Unidentified error"},
    {kFatalBadHeader, "Poorly formed message header"},
    {kFatalChannelsNotEstablished, "Attempt to use connection without both channels established"},
    {kFatalInvalidInitialization, "Invalid initialization sequence"},
    {kFatalTooManyClients, "Server refused connection due to maximum number of clients exceeded"},
    {kFatalSecureConnectionFailed, "Secure connection failed"},
};

inline constexpr CodeText kErrorTexts[] = {
    {kErrorUnidentified, "Unidentified error"},
    {kErrorUnrecognizedType, "Unrecognized message type"},
    {kErrorUnrecognizedControl, "Unrecognized control code"},
    {kErrorUnrecognizedVendorType, "Unrecognized vendor defined message"},
    {kErrorMessageTooLarge, "Message too large"},
    {kErrorAuthenticationFailed, "Authentication failed"},
};

// The text of a code; codes without one are "reserved" or "device defined".
const char *FatalErrorText(uint8_t code);
const char *ErrorText(uint8_t code);

// ---------------------------------------------------------------------------
// A byte stream in, messages out. Payloads up to maxPayload are collected (the
// buffer grows with the bytes that actually arrive, never with the length a
// header claims); a longer payload is skipped as it arrives and its message
// reported as oversized, with an empty payload.
// ---------------------------------------------------------------------------
class MessageReader {
 public:
  enum class Event { NeedMore, Message, BadHeader };

  explicit MessageReader(uint64_t maxPayload) : maxPayload_(maxPayload) {}

  // Uses bytes from the front of data and returns how many; *event says what
  // the bytes completed. After Message, header(), payload() and oversized()
  // describe it until the next Feed. After BadHeader the stream cannot be
  // followed any further: Feed uses nothing and repeats BadHeader.
  size_t Feed(const uint8_t *data, size_t size, Event *event);

  const Header &header() const { return header_; }
  std::string_view payload() const { return payload_; }
  bool oversized() const { return oversized_; }
  // Bytes of a message received so far (none between messages).
  bool InsideMessage() const { return headerFill_ > 0 || inPayload_; }

 private:
  uint64_t maxPayload_;
  uint8_t headerBytes_[kHeaderSize] = {};
  size_t headerFill_ = 0;
  bool inPayload_ = false;
  bool broken_ = false;
  uint64_t payloadLeft_ = 0;
  Header header_;
  std::string payload_;
  bool oversized_ = false;
  bool delivered_ = false;  // payload_ holds a message already reported
};

}  // namespace hislip

#endif  // QUENRIX_PROTO_HISLIP_H
