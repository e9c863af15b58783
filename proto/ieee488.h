// The IEEE 488.2 status model as data: the status byte and the standard
// event status register with their bits named once, and the event bit each
// class of SCPI error sets. The emulator builds its registers from these and
// the driver's core reads the device's status byte with the same names, so
// the two cannot disagree.
#ifndef QUENRIX_PROTO_IEEE488_H
#define QUENRIX_PROTO_IEEE488_H

#include <cstdint>

namespace ieee488 {

// Status byte (IEEE 488.2 11.2; bits 2, 3 and 7 as SCPI 1999 9.1 uses them).
inline constexpr uint8_t kStbErrorQueue = 0x04;        // EAV: error/event queue not empty
inline constexpr uint8_t kStbQuestionable = 0x08;      // QUES summary
inline constexpr uint8_t kStbMessageAvailable = 0x10;  // MAV: output queue not empty (11.2.1.2)
inline constexpr uint8_t kStbEventSummary = 0x20;      // ESB: (ESR & ESE) != 0 (11.2.1.3)
inline constexpr uint8_t kStbRequestService = 0x40;    // RQS in a serial poll, MSS in *STB? (11.2.2)
inline constexpr uint8_t kStbOperation = 0x80;         // OPER summary

// Standard event status register (IEEE 488.2 11.5.1.1).
inline constexpr uint8_t kEsrOperationComplete = 0x01;  // OPC
inline constexpr uint8_t kEsrRequestControl = 0x02;     // RQC
inline constexpr uint8_t kEsrQueryError = 0x04;         // QYE
inline constexpr uint8_t kEsrDeviceError = 0x08;        // DDE
inline constexpr uint8_t kEsrExecutionError = 0x10;     // EXE
inline constexpr uint8_t kEsrCommandError = 0x20;       // CME
inline constexpr uint8_t kEsrUserRequest = 0x40;        // URQ
inline constexpr uint8_t kEsrPowerOn = 0x80;            // PON

// Error number ranges and the event bit they set (SCPI 1999 21.8).
struct ErrorClass {
  int lowest;
  int highest;
  uint8_t esrBit;
};

inline constexpr ErrorClass kErrorClasses[] = {
    {-199, -100, kEsrCommandError},
    {-299, -200, kEsrExecutionError},
    {-399, -300, kEsrDeviceError},
    {-499, -400, kEsrQueryError},
    {-599, -500, kEsrPowerOn},
    {-699, -600, kEsrUserRequest},
    {-799, -700, kEsrRequestControl},
    {-899, -800, kEsrOperationComplete},
    {1, 32767, kEsrDeviceError},
};

constexpr uint8_t EsrBitForError(int code) {
  for (const ErrorClass &c : kErrorClasses)
    if (code >= c.lowest && code <= c.highest) return c.esrBit;
  return 0;
}

// Master summary (IEEE 488.2 11.2.2.2): any status byte bit other than
// RQS/MSS that the service request enable register enables.
constexpr bool MasterSummary(uint8_t stb, uint8_t sre) {
  return (stb & sre & static_cast<uint8_t>(~kStbRequestService)) != 0;
}

}  // namespace ieee488

#endif  // QUENRIX_PROTO_IEEE488_H
