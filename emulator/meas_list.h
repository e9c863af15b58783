// A measurement's own list of steps (power, IQ recorder, IQ versus slot), kept
// in the settings: step k's value of a leaf under
// "CONF:MOLV:MEAS<n>:<kind>:LIST:<leaf>#k", the list's length under
// "CONF:MOLV:MEAS<n>:<kind>:LIST#COUNT".
#pragma once

#include <cmath>
#include <string>

#include "emulator/tree.h"

namespace qxemu {

struct MeasListLeaf {
    const char *kind;  // "POW", "IQR", "IQVS"
    const char *leaf;  // "FREQ", "ENP", "RETR"
    double fallback;   // the value of a step never set
};

inline std::string MeasListKey(const TreeCall &call, const char *kind, const char *leaf, long step) {
    return "CONF:MOLV:MEAS" + std::to_string(call.Suffix(0)) + ":" + kind + ":LIST:" + leaf + "#" +
           std::to_string(step);
}

inline std::string MeasListCountKey(const TreeCall &call, const char *kind) {
    return "CONF:MOLV:MEAS" + std::to_string(call.Suffix(0)) + ":" + kind + ":LIST#COUNT";
}

inline double MeasListValue(const TreeCall &call, const MeasListLeaf &leaf, long step) {
    return call.SettingNumber(MeasListKey(call, leaf.kind, leaf.leaf, step), leaf.fallback);
}

// "<leaf>? <step>" answers the step's value, "<leaf> <step>,<value>" stores
// it; returns the step.
inline long MeasListStep(TreeCall &call, const MeasListLeaf &leaf) {
    const long step = std::lround(call.Number(0));
    if (call.IsQuery()) call.AnswerReal(MeasListValue(call, leaf, step));
    else call.SetSetting(MeasListKey(call, leaf.kind, leaf.leaf, step), call.Param(1));
    return step;
}

// The whole list, one value per step: its length is the number of values sent.
inline void MeasListSetAll(TreeCall &call, const MeasListLeaf &leaf) {
    for (size_t i = 0; i < call.ParamCount(); ++i)
        call.SetSetting(MeasListKey(call, leaf.kind, leaf.leaf, static_cast<long>(i)), call.Param(i));
    call.SetSetting(MeasListCountKey(call, leaf.kind), std::to_string(call.ParamCount()));
}

inline void AnswerMeasListLength(TreeCall &call, const char *kind) {
    call.AnswerInt(static_cast<long long>(call.SettingNumber(MeasListCountKey(call, kind), 0)));
}

}  // namespace qxemu
