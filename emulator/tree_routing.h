// What the generator area's scenario commands tell the other areas: the
// connector each generator sends on and each analyzer receives on
// (tree_generator.cpp). The measurements follow the generators through them.
#pragma once

#include <string>

#include "emulator/tree.h"

namespace qxemu {

// The connector of the last scenario command for the instance, or the one
// after *RST ("RF1C") when none has been sent since.
std::string GeneratorScenarioConnector(const TreeCall &call, int generator);
std::string AnalyzerScenarioConnector(const TreeCall &call, int analyzer);

}  // namespace qxemu
