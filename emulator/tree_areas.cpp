// The areas that make up the emulator's command tree. An area whose file is
// not in the tree yet is left out, so each area can land on its own.
#include "emulator/tree_areas.h"

namespace qxemu {

const TreeArea *const kTreeAreas[] = {
    &kTreeSystem,
#if __has_include("tree_generator.cpp")
    &kTreeGenerator,
#endif
#if __has_include("tree_power.cpp")
    &kTreePower,
#endif
};

const size_t kTreeAreaCount = std::size(kTreeAreas);

}  // namespace qxemu
