// What the list-mode area tells the signal model (tree_list.cpp): whether a
// generator runs its list, which entry plays, and that entry's values.
#pragma once

#include "emulator/tree.h"

namespace qxemu {

struct ListEntry {
    double frequencyHz = 0;
    double levelDbm = 0;
    double gainDb = 0;
    double dwellS = 0;
    bool modulation = true;
};

bool ListModeOn(const TreeCall &call, int generator);
// The entry that plays now: the list advances by the entries' dwell times
// (times their repetitions) on the device clock from the moment it was
// started; a single pass stops on the last entry of the range.
int ActiveListIndex(const TreeCall &call, int generator);
// The entry of the range's `step`-th step (0 the start index), for a
// measurement that steps with the list.
int ListIndexAtStep(const TreeCall &call, int generator, int step);
ListEntry ListEntryAt(const TreeCall &call, int generator, int index);

}  // namespace qxemu
