#pragma once
// The point-load, snow, live-load and end-slab rows of the deck-load block,
// and the end-slab point loads computed from them.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/work_files.h"

namespace ortelan {

// The end-slab rows of one reading of the deck-load block: per girder panel g
// (the deck between girders g and g + 1) and end e (1 the first cross beam, 2
// the last) the load's name and twelve values: V1 the length of the
// thickening along the girders (-1.0 when not given), V2..V11 the row's ten
// numbers X1..X10, V12 1.0 when that end of the panel was given. The table is
// created by the first row stored; panels 1..NUMBER_GIRDER are held, of
// which 1..NUMBER_GIRDER - 1 carry load.
struct EndSlabRows {
    static constexpr int VALUE_COUNT = 12;
    using Values = std::array<double, VALUE_COUNT>;

    std::int32_t PANEL_COUNT = 0;  // 0 while no row has been stored
    std::vector<Name20> NAME;      // [PANEL_COUNT x 2]
    std::vector<Values> VALUE;     // [PANEL_COUNT x 2]

    bool empty() const { return PANEL_COUNT == 0; }
    // Creates the table for `panels` panels, every value 0.0, when it is not held.
    void create(std::int32_t panels);
    Name20& name(std::int32_t g, std::int32_t e) { return NAME[slot(g, e)]; }
    const Name20& name(std::int32_t g, std::int32_t e) const { return NAME[slot(g, e)]; }
    // Value k = 1..12 of panel g, end e.
    double& value(std::int32_t g, std::int32_t e, std::int32_t k) { return VALUE[slot(g, e)][index(k)]; }
    double value(std::int32_t g, std::int32_t e, std::int32_t k) const { return VALUE[slot(g, e)][index(k)]; }
    bool given(std::int32_t g, std::int32_t e) const { return value(g, e, 12) >= 0.5; }

private:
    static std::size_t slot(std::int32_t g, std::int32_t e) { return static_cast<std::size_t>(2 * (g - 1) + (e - 1)); }
    static std::size_t index(std::int32_t k) { return static_cast<std::size_t>(k - 1); }
};

// Unit weight (kN/m3) of the concrete of the end-slab thickening.
inline constexpr double END_SLAB_UNIT_WEIGHT = 24.5;

// Each reads one left-adjusted row of its kind into the deck-load tables.
// False when the row does not read: the caller reports it as an unknown row.
// A name that is not found is reported here and counted in error_count, as is
// a point load beyond MAX_POINT_LOAD. An end-slab row naming a cross beam other
// than the first or the last writes its own two lines and gives false.
bool read_point_load_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);
bool read_snow_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);
bool read_live_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count);
bool read_end_slab_row(Model& m, WorkFileSet& files, std::string_view row, std::int32_t& error_count,
                       EndSlabRows& end_slab);

// After the block and its variation rows: the point loads of the end-slab rows at
// the first and the last cross beam. A panel whose load cannot be computed
// (a vanishing width or divisor, a load that is no finite number) and a load
// beyond MAX_POINT_LOAD are reported and counted in error_count.
void add_end_slab_loads(Model& m, WorkFileSet& files, const EndSlabRows& end_slab, std::int32_t& error_count);

}  // namespace ortelan
