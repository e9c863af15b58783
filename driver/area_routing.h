// Operations of the routing area that other generator areas share.
#ifndef QUENRIX_DRIVER_AREA_ROUTING_H
#define QUENRIX_DRIVER_AREA_ROUTING_H

#include "driver/shapes.h"

// The reliability query of the generator and the sequencer. The response's
// first field is the reliability indicator; the second and third, without
// their enclosing quotes, are the message and the additional information, each
// cut to messageBufferSize - 1 characters. Its rows check the instance and the
// three outputs, in this order: reliability, message, additional info.
struct QxReliabilityOutputs {
  ViInt32 messageBufferSize;
  ViInt32 *reliability;
  ViChar *message;
  ViChar *additionalInfo;
};
ViStatus QxParseReliability(ViSession vi, const char *function, const char *response, void *outputs);

template <const QxParseRow &Row>
ViStatus QxQueryReliability(ViSession vi, ViInt32 instance, ViInt32 messageBufferSize, ViInt32 *reliability,
                            ViChar *reliabilityMessage, ViChar *additionalInfo) noexcept {
  static_assert(Row.parse == QxParseReliability, "a reliability row parses with QxParseReliability");
  QxReliabilityOutputs outputs = {messageBufferSize, reliability, reliabilityMessage, additionalInfo};
  return QxParse<Row>(vi, instance, &outputs, reliability, reliabilityMessage, additionalInfo);
}

#endif  // QUENRIX_DRIVER_AREA_ROUTING_H
