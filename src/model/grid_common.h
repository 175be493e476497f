#pragma once
// The run values of a grid input: the common data of block [GRID_COMMON] with
// the run title, and the options of block [GRID_OPTION]. Both are part of the
// Model; the analysis driver restores the option defaults at the start of
// every analysis, and the [GRID_COMMON] reader sets every common default when
// it starts, so nothing leaks from one analysis into the next.
//
// GIRDER_TYPE, which the common data also set, lives in ModelCounts beside
// the capacities that depend on it.
#include <cstdint>
#include <string>

#include "runtime/cp932.h"

namespace ortelan {

// The options of [GRID_OPTION] that outlive the grid reading.
struct GridOptions {
    double FZ_INFL = 1.0;              // vertical component of the influence unit load
    double FX_INFL = 0.0;              // X component
    double FY_INFL = 0.0;              // Y component
    std::int32_t QUIL_COMPONENTS = 3;  // section-force components handed over: 3, 4 or 6
    std::int32_t REACTION_F = 1;
    std::int32_t FORCE_ = 0;
    std::int32_t DISP = 0;
    std::int32_t REACTION_C = 0;
    std::int32_t NO_STATIC_C = 0;      // creep, shrinkage and temperature stages switched off
    std::int32_t BEFORE_PLUS_AFT = 0;  // after-composite results include the before-composite ones
};

// Grid-point codes (GRID_POINT_MAP) at or above 0 name another girder's point:
// the girder h itself, h + MAX_GIRDER or h + 2·MAX_GIRDER (the range marks of
// the branch girders). reduce_point_code gives h.
constexpr std::int32_t reduce_point_code(std::int32_t code, std::int32_t max_girder) {
    if (code > max_girder) code -= max_girder;
    if (code > max_girder) code -= max_girder;
    return code;
}

// The girder whose point a code of girder g at or above 0 names: the reduced
// code, where the code MAX_GIRDER itself stands for girder g.
constexpr std::int32_t point_code_girder(std::int32_t code, std::int32_t g, std::int32_t max_girder) {
    return code == max_girder ? g : reduce_point_code(code, max_girder);
}

// "自動" (CP932): a top, bottom or centre line chosen by the program.
const std::string& automatic_line_name();

// Byte widths of the common texts.
inline constexpr std::size_t GRID_TITLE_WIDTH = 256;
inline constexpr std::size_t FILENAME_BEFORE_WIDTH = 2048;
inline constexpr std::size_t LINE_FILE_EXT_NAME_WIDTH = 256;

// The steel modulus at or below which an input is in the older tf-based unit
// system (its loads a tenth of their kN values); above it, kN and m.
inline constexpr double OLDER_UNITS_MODULUS = 99'000'000.0;
inline bool uses_older_units(double metal_e) { return metal_e <= OLDER_UNITS_MODULUS; }

// The common data of a grid run. Texts are CP932 without blank padding;
// names are 20 bytes.
struct GridCommon {
    std::string TITLE;             // the input's first line ("NO TITLE" when a general model starts with a block)
    bool ANALYSIS_TYPE_3D = true;  // false for a plane grid
    bool MODEL_3D = true;          // the model is analysed in three dimensions
    std::int32_t BOX_GIRDER = 0;   // 1 or 2 from the box-girder row, else 0
    bool TRUSS_PIN = false;        // every generated element pinned at both ends
    // The before-composite (initial-result) input: the name as the input
    // gives it (without extension), and the path it resolves to beside the
    // input (folder and base name, without extension).
    std::string FILENAME_BEFORE = "NONE";
    std::string FILENAME_BEFORE_GIVEN;
    Name20 MATERIAL_TYPE = Name20("METAL");
    double METAL_E = 2.0E8;  // at most OLDER_UNITS_MODULUS: the older tf-based unit system
    double METAL_V = static_cast<double>(0.3f);
    double CONCRETE_E = 2.5E7;
    double CONCRETE_V = static_cast<double>(0.1667f);
    Name20 UPPER_LINE_NAME = Name20(automatic_line_name());
    Name20 LOWER_LINE_NAME = Name20(automatic_line_name());
    Name20 CENTER_LINE_NAME = Name20(automatic_line_name());
    double DZ = 0.0;                          // added to every elevation of the grid
    std::string LINE_FILE_EXT_NAME = "NONE";  // beginning with N or n: no alignment file
    std::int32_t CENTER_LINE_INDEX = 0;       // the centre line in LINE_NAME, 0 when automatic
    // The top-most and bottom-most deck lines as the topology check finds
    // them (0 while it has not run).
    std::int32_t UPPER_LINE_INDEX = 0;
    std::int32_t LOWER_LINE_INDEX = 0;
    std::int32_t K_POINT_NODE_NUMBER = 0;     // number of the first third-point node of the generation
};

}  // namespace ortelan
