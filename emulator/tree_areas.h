// The list of the command tree's areas (tree_areas.cpp).
#pragma once

#include "emulator/tree.h"

namespace qxemu {

extern const TreeArea *const kTreeAreas[];
extern const size_t kTreeAreaCount;

}  // namespace qxemu
