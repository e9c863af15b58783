// Operations of the routing area that other generator areas share.
#ifndef QUENRIX_DRIVER_AREA_ROUTING_H
#define QUENRIX_DRIVER_AREA_ROUTING_H

#include "driver/shapes.h"

// The reliability query of the generator and the sequencer: `row` formats the
// query and checks the instance and the three outputs (passed in this order as
// QxPointer values: reliability, message, additional info). The response's
// first field is the reliability indicator; the second and third, without
// their enclosing quotes, are the message and the additional information, each
// cut to messageBufferSize - 1 characters. Takes the session lock itself.
ViStatus QxQueryReliability(ViSession vi, ViInt32 instance, const QxCommandRow &row, ViInt32 messageBufferSize,
                            ViInt32 *reliability, ViChar *reliabilityMessage, ViChar *additionalInfo) noexcept;

#endif  // QUENRIX_DRIVER_AREA_ROUTING_H
