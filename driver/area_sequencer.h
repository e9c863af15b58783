// What the sequencer's export files share: the instance checked against the
// `instance` capability.
#ifndef QUENRIX_DRIVER_AREA_SEQUENCER_H
#define QUENRIX_DRIVER_AREA_SEQUENCER_H

#include "driver/shapes.h"

// Checks `instance` against the number of names of the `instance` capability
// (1..count, parameter 2, "Instance") and writes its name for attribute `id`
// ("i1".."i32") into `selector`. Every refusal is reported at position 2.
// The caller holds the session lock.
ViStatus QxSequencerInstanceSelector(ViSession vi, ViInt32 instance, ViUInt32 id,
                                     ViChar (&selector)[QX_SELECTOR_SIZE]);

#endif  // QUENRIX_DRIVER_AREA_SEQUENCER_H
