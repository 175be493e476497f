#pragma once
// The generated plane grid input of the whole-program benchmarks: 10 girders
// by 200 cross beams (5 m panels, 2.5 m girder spacing, supports at the ends
// and at two inner cross beams: three spans), its grid and section blocks and
// its alignment file (every girder and both deck edges on every cross beam).
#include <sstream>
#include <string>

#include "runtime/cp932.h"

namespace ortelan::bench {

inline constexpr int GRID_GIRDERS = 10;
inline constexpr int GRID_SWAYS = 200;
inline constexpr double GRID_GIRDER_SPACING = 2.5;
inline constexpr double GRID_SWAY_SPACING = 5.0;

// S at the ends, P at the two inner supports, C elsewhere.
inline std::string grid_sway_name(int s) {
    if (s == 1 || s == GRID_SWAYS) return "S" + std::to_string(s);
    if (s == 67 || s == 134) return "P" + std::to_string(s);
    return "C" + std::to_string(s);
}

// [GRID_GRID] and [GRID_SECTION] (section 1 the girders, 2 the cross beams).
inline std::string grid_and_section_blocks() {
    std::ostringstream s;
    s << "[GRID_GRID]\r\nGIRDER_N_NAME " << to_cp932("主桁") << " " << GRID_GIRDERS;
    for (int g = 1; g <= GRID_GIRDERS; ++g) s << (g % 10 == 1 ? "\r\n" : " ") << "G" << g;
    s << "\r\nLINE_N_NAME " << to_cp932("線") << " 2 L1 L2\r\nSWAY_N_NAME " << to_cp932("横桁") << " " << GRID_SWAYS;
    for (int c = 1; c <= GRID_SWAYS; ++c) s << (c % 10 == 1 ? "\r\n" : " ") << grid_sway_name(c);
    s << "\r\n[END_GRID_GRID]\r\n";
    s << "[GRID_SECTION]\r\n+0 0 0 0.05 0.02 0.002 0.0005 1\r\n-0 0 0 0.01 0.001 0.0002 0.0001 1\r\n"
         "[END_GRID_SECTION]\r\n";
    return s.str();
}

// The alignment file.
inline std::string generated_alignment() {
    std::ostringstream s;
    s << "1 " << GRID_GIRDERS + 2 << " " << GRID_SWAYS << "\r\n";
    for (int g = 1; g <= GRID_GIRDERS; ++g) s << "G" << g << "\r\n";
    s << "L1\r\nL2\r\n";
    for (int c = 1; c <= GRID_SWAYS; ++c) s << grid_sway_name(c) << "\r\n";
    for (int c = 1; c <= GRID_SWAYS; ++c) {
        const double x = GRID_SWAY_SPACING * (c - 1);
        s << c << " " << grid_sway_name(c) << "\r\n";
        for (int g = 1; g <= GRID_GIRDERS; ++g)
            s << "G" << g << " " << x << " " << GRID_GIRDER_SPACING * (GRID_GIRDERS - g) << " 0.0\r\n";
        s << "L1 " << x << " " << GRID_GIRDER_SPACING * (GRID_GIRDERS - 1) + 1.0 << " 0.0\r\n";
        s << "L2 " << x << " -1.0 0.0\r\n";
    }
    return s.str();
}

}  // namespace ortelan::bench
