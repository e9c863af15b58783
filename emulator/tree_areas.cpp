// The areas that make up the emulator's command tree, searched in this order.
#include "emulator/tree_areas.h"

#include "emulator/meas_answer.h"
#include "emulator/signal_model.h"

namespace qxemu {

const TreeArea *const kTreeAreas[] = {
    &kTreeSystem,
    &kTreeGenerator,
    &kTreeIqvsSlot,
    &kTreeIqRecorder,
    &kTreePower,
    &kTreeList,
    &kTreeArb,
    &kTreeSequencer,
    &kTreeSequencerList,
    &kTreeSpectrum,
    &kTreeSensor,
    &kTreeFft,
    &kTreePathloss,
    &kTreeSignalModel,
    &kTreeTraceAnswer,
};

const size_t kTreeAreaCount = std::size(kTreeAreas);

}  // namespace qxemu
