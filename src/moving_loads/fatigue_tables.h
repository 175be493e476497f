#pragma once
// The fatigue tables of the special listing (.SPE): per element its heading,
// with two lanes or more the extremes over all lanes, and per lane the force
// ranges, extremes, base lengths and cycle ranges of the four design
// components (bending and shear at both ends), optionally the thinned
// curves; pages of about 35 lines, each led by the notice of the factors
// applied.
#include <array>
#include <cstdint>
#include <string>

#include "listings/listing_text.h"
#include "moving_loads/fatigue_curve_table.h"

namespace ortelan {

struct Model;
struct WorkFileSet;

class FatigueTableWriter {
public:
    // Writes on the .SPE member of `files`, rewound first.
    FatigueTableWriter(const Model& m, WorkFileSet& files);
    // The notice of the factors applied, before the first element.
    void write_opening();
    // Element e's tables (its results corrected) and the element end; after
    // the last element (e == NUMBER_ELEMENT) nothing more.
    void write_element(const FatigueCurveTable& t, std::int32_t e);
    // Flushes the listing; a write that failed ends the program with
    // status 4, naming the file.
    void finish();

private:
    void write_notice();
    void write_heading(std::int32_t e);
    void write_all_lanes(const FatigueElement& el);
    void write_lane(const FatigueElement& el, std::int32_t L);
    void write_cycle_rows(const FatigueLaneCurve& lane);
    // `sign`: each design component's printed sign.
    void write_curve(const FatigueLaneCurve& lane, const std::array<double, 4>& sign);
    void value_row(const std::string& label, const std::array<double, 4>& v);
    // The force range, maximum and minimum rows.
    void extreme_rows(const std::array<double, 4>& range, const std::array<double, 4>& maximum,
                      const std::array<double, 4>& minimum);

    const Model& m_;
    WorkFileSet& files_;
    listing::LineWriter out_;
    std::int32_t line_count_ = 0;  // lines of the page so far, as the tables count them
    bool rewound_ = true;
    std::string rewind_error_;
};

}  // namespace ortelan
