// What the generator area's scenario commands tell the other areas: the
// connector each generator sends on and each analyzer receives on
// (tree_generator.cpp). The measurements follow the generators through them.
#pragma once

#include <string>

#include "emulator/tree.h"

namespace qxemu {

// The connectors an analyzer may receive on: those of the scenario commands,
// of the power list's steps and of the path loss measurement.
inline constexpr const char *kRxConnectors =
    "RF1C|RF2C|RF3C|RF4C|RFAC|RFBC|R11|R12|R13|R14|R15|R16|R17|R18|R21|R22|R23|R24|R25|R26|R27"
    "|R28|R31|R32|R33|R34|R35|R36|R37|R38|RA1|RA2|RA3|RA4|RA5|RA6|RA7|RA8|RB1|RB2|RB3|RB4|RB5"
    "|RB6|RB7|RB8|RC1|RC2|RC3|RC4|RC5|RC6|RC7|RC8|RD1|RD2|RD3|RD4|RD5|RD6|RD7|RD8|R41|R42|R43"
    "|R44|R45|R46|R47|R48";

// The connector of the last scenario command for the instance, or the one
// after *RST ("RF1C") when none has been sent since.
std::string GeneratorScenarioConnector(const TreeCall &call, int generator);
std::string AnalyzerScenarioConnector(const TreeCall &call, int analyzer);

}  // namespace qxemu
