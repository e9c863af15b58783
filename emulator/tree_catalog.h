// Handlers for a setting that names one entry of a fixed catalog (a string
// parameter, e.g. a list's increment mode), and for the catalog's query.
#pragma once

#include "emulator/scpi_errors.h"
#include "emulator/tree.h"

namespace qxemu {

// A set must name an entry of `Names`; the engine stores and answers it.
template <const auto &Names>
int CatalogName(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    for (const char *name : Names)
        if (call.Param(0) == name) return kTreeDefault;
    return kScpiIllegalParameterValue;
}

template <const auto &Names>
int AnswerCatalog(TreeCall &call) {
    for (const char *name : Names) call.AnswerString(name);
    return 0;
}

}  // namespace qxemu
