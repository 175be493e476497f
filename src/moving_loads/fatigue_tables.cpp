#include "moving_loads/fatigue_tables.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "model/model.h"
#include "model/output_files.h"
#include "model/work_files.h"
#include "moving_loads/fatigue_rules.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

namespace {

// A page is closed by a form feed once its tables have passed this many lines.
constexpr std::int32_t PAGE_LINES = 35;

// A base length Lb2 at or below this marks a curve that takes both signs.
constexpr double ALTERNATING_LB2 = 0.01;

// The cell of a text row that holds no number.
constexpr std::string_view DASH_CELL = "      -     ";

const std::string& notice_text(bool corrected) {
    static const std::string uncorrected_text =
        to_cp932("衝撃は考慮されているが，活荷重補正係数，構造解析係数は考慮されていない");
    static const std::string corrected_text = to_cp932("活荷重補正係数，衝撃，構造解析係数は考慮されている");
    return corrected ? corrected_text : uncorrected_text;
}

const Format& value_row_format() {
    static const Format f("(A14,2X,2E12.4,1X,2E12.4)");
    return f;
}

const Format& cell_format() {
    static const Format f("(E12.4)");
    return f;
}

// The name row of an element's heading and of a lane: label, name, number
// label, number.
const Format& name_row_format() {
    static const Format f("(A6,14X,A20,5X,A8,I12)");
    return f;
}

// The labels of the force range and extreme rows, over all lanes and per
// lane.
struct ExtremeLabels {
    std::string range = to_cp932("最大断面力範囲");
    std::string maximum = to_cp932("最大変動断面力");
    std::string minimum = to_cp932("最小変動断面力");
};

const ExtremeLabels& extreme_labels() {
    static const ExtremeLabels labels;
    return labels;
}

// A text row: the 14-column label, two blanks, cells 1 and 2, one blank,
// cells 3 and 4 (65 columns).
std::string text_row(std::string_view label, const std::array<std::string, 4>& cell) {
    std::string row(label);
    row += "  ";
    row += cell[0];
    row += cell[1];
    row += ' ';
    row += cell[2];
    row += cell[3];
    return row;
}

// A lane whose curve has no point crosses none of the element's panels.
bool has_points(const FatigueLaneCurve& lane) { return lane.point_count() > 0; }

// The sign each design component is printed with. An element whose section
// has its axes swapped (every member of a 3-D grid) bends about its local z
// axis, turned over against the y axis of a plane grid (Mz = -My), while its
// shear Sy is the plane grid's Sz; its bending is printed turned back, so
// that the columns "左曲げMy" and "右曲げMy" of a 3-D grid read as those of
// its plane twin.
std::array<double, 4> printed_signs(const FatigueElement& el) {
    const double bending = el.section_flag ? -1.0 : 1.0;
    std::array<double, 4> sign{1.0, 1.0, 1.0, 1.0};
    sign[DESIGN_BENDING_I] = bending;
    sign[DESIGN_BENDING_J] = bending;
    return sign;
}

// The maximum and the minimum of a component as printed: a component turned
// over takes minus its minimum as its maximum, and minus its maximum as its
// minimum.
std::array<double, 2> printed_extremes(const FatigueComponent& r, double sign) {
    return sign > 0.0 ? std::array<double, 2>{r.maximum, r.minimum} : std::array<double, 2>{-r.minimum, -r.maximum};
}

}  // namespace

FatigueTableWriter::FatigueTableWriter(const Model& m, WorkFileSet& files)
    : m_(m), files_(files), out_(files.text(WF_SPE)) {
    TextFile& spe = files_.text(WF_SPE);
    if (!spe.rewind()) {
        rewound_ = false;
        rewind_error_ = spe.error();
    }
}

void FatigueTableWriter::write_notice() { out_.line(notice_text(fatigue_correction_applies(m_.FATIGUE_FACTOR_1))); }

void FatigueTableWriter::write_opening() {
    write_notice();
    line_count_ = 0;
}

void FatigueTableWriter::value_row(const std::string& label, const std::array<double, 4>& v) {
    out_.line(format_line(value_row_format(), {label, v[0], v[1], v[2], v[3]}));
}

void FatigueTableWriter::extreme_rows(const std::array<double, 4>& range, const std::array<double, 4>& maximum,
                                      const std::array<double, 4>& minimum) {
    const ExtremeLabels& labels = extreme_labels();
    value_row(labels.range, range);
    value_row(labels.maximum, maximum);
    value_row(labels.minimum, minimum);
}

void FatigueTableWriter::write_heading(std::int32_t e) {
    static const std::string element_name = to_cp932("要素名");
    static const std::string element_number = to_cp932("要素番号");
    static const std::string node_names = to_cp932("左右節点名");
    static const std::string node_numbers = to_cp932("左右節点番号");
    static const std::string lane_total = to_cp932("車線総数");
    static const Format node_name_format("(A10,10X,A20,5X,A20)");
    static const Format node_number_format("(A12,8X,I20,5X,I20)");
    static const Format lane_total_format("(A8,I32,A24)");
    const std::int32_t ni = m_.ELEMENT_NODES(e, 1);
    const std::int32_t nj = m_.ELEMENT_NODES(e, 2);
    out_.line(std::string(65, '-'));
    out_.line(format_line(name_row_format(), {element_name, listing::right_adjusted_name(m_.ELEMENT_NAME(e), 20),
                                              element_number, m_.ELEMENT_NUMBER(e)}));
    out_.line(format_line(node_name_format, {node_names, listing::right_adjusted_name(m_.NODE_NAME(ni), 20),
                                             listing::right_adjusted_name(m_.NODE_NAME(nj), 20)}));
    out_.line(format_line(node_number_format, {node_numbers, m_.NODE_NUMBER(ni), m_.NODE_NUMBER(nj)}));
    out_.line(format_line(lane_total_format, {lane_total, m_.NUMBER_FATIGUE_LANE, std::string(24, ' ')}));
    line_count_ += 4;
}

// The extremes over all lanes. A lane without points has no extremes of its
// own and is left out; with no lane holding points every value is zero.
void FatigueTableWriter::write_all_lanes(const FatigueElement& el) {
    static const std::string title = to_cp932("断面力(全車線)      左曲げMy  左せん断Sz     右曲げMy  右せん断Sz");
    const std::array<double, 4> sign = printed_signs(el);
    std::array<double, 4> emax{}, emin{}, range{};
    bool any = false;
    for (std::int32_t L = 1; L <= m_.NUMBER_FATIGUE_LANE; ++L) {
        const FatigueLaneCurve& lane = el.lane[static_cast<std::size_t>(L - 1)];
        if (!has_points(lane)) continue;
        for (std::size_t d = 0; d < 4; ++d) {
            const auto [maximum, minimum] = printed_extremes(lane.result[d], sign[d]);
            emax[d] = any ? std::max(emax[d], maximum) : maximum;
            emin[d] = any ? std::min(emin[d], minimum) : minimum;
        }
        any = true;
    }
    if (any)
        for (std::size_t d = 0; d < 4; ++d) range[d] = emax[d] - emin[d];
    out_.line(title);
    extreme_rows(range, emax, emin);
    line_count_ += 3;
}

void FatigueTableWriter::write_lane(const FatigueElement& el, std::int32_t L) {
    static const std::string lane_name = to_cp932("車線名");
    static const std::string lane_number = to_cp932("車線番号");
    static const std::string title = to_cp932("断面力(車線ごと)    左曲げMy  左せん断Sz     右曲げMy  右せん断Sz");
    static const std::string lb1_label = to_cp932("補正係数用 Lb1");
    static const std::string lb2_label = to_cp932("同時載荷用 Lb2");
    static const std::string alternating = to_cp932("   正負交番 ");
    const FatigueLaneCurve& lane = el.lane[static_cast<std::size_t>(L - 1)];
    const std::array<double, 4> sign = printed_signs(el);

    out_.line(blank_line());
    out_.line(format_line(name_row_format(),
                          {lane_name, listing::right_adjusted_name(m_.FATIGUE_LANE_NAME(L), 20), lane_number, L}));
    out_.line(title);

    // A lane without points has no results: its rows print zeros and its Lb2
    // cells the dash, never the mark of an alternating curve.
    const bool points = has_points(lane);
    std::array<double, 4> range{}, maximum{}, minimum{}, lb1{};
    std::array<std::string, 4> lb2;
    for (std::size_t d = 0; d < 4; ++d) {
        const FatigueComponent& r = lane.result[d];
        if (points) {
            range[d] = r.maximum - r.minimum;
            const std::array<double, 2> extremes = printed_extremes(r, sign[d]);
            maximum[d] = extremes[0];
            minimum[d] = extremes[1];
            lb1[d] = r.lb1;
            lb2[d] = r.lb2 <= ALTERNATING_LB2 ? alternating : format_line(cell_format(), {r.lb2});
        } else {
            lb2[d] = std::string(DASH_CELL);
        }
    }
    extreme_rows(range, maximum, minimum);
    value_row(lb1_label, lb1);
    out_.line(text_row(lb2_label, lb2));
    out_.line(blank_line());
    line_count_ += 8;

    if (points) write_cycle_rows(lane);
    if (!is_true(m_.FATIGUE_OMIT_CURVES)) write_curve(lane, sign);
}

// One row per cycle index up to the largest cycle count of the four
// components; a component with fewer cycles shows the dash.
void FatigueTableWriter::write_cycle_rows(const FatigueLaneCurve& lane) {
    static const std::string label = to_cp932("断面力範囲");
    static const Format label_format("(A10,I4)");
    std::int32_t rows = 0;
    for (const FatigueComponent& r : lane.result) rows = std::max(rows, r.cycle_count());
    for (std::int32_t k = 1; k <= rows; ++k) {
        std::array<std::string, 4> cell;
        for (std::size_t d = 0; d < 4; ++d) {
            const FatigueComponent& r = lane.result[d];
            if (r.cycle_count() < k) {
                cell[d] = std::string(DASH_CELL);
            } else {
                const auto i = static_cast<std::size_t>(k - 1);
                cell[d] = format_line(cell_format(), {r.upper[i] - r.lower[i]});
            }
        }
        out_.line(text_row(format_line(label_format, {label, k}), cell));
        line_count_ += 2;
    }
}

// The kept points of the curve as stored: impact included, no correction,
// end-J values negated; each design component with its printed sign.
void FatigueTableWriter::write_curve(const FatigueLaneCurve& lane, const std::array<double, 4>& sign) {
    static const std::string note =
        to_cp932("変動応力曲線には衝撃が考慮されているが，活荷重補正係数，構造解析係数が考慮されていない");
    static const std::string title =
        to_cp932("変動応力曲線距離    左曲げMy  左せん断Sz     右曲げMy  右せん断Sz(補正していない)");
    static const Format point_format("(E11.4,5X,2E12.4,1X,2E12.4)");
    out_.line(blank_line());
    out_.line(note);
    out_.line(title);
    line_count_ += 2;
    for (std::size_t k = 0; k < lane.position.size(); ++k) {
        out_.line(format_line(point_format, {lane.position[k], sign[0] * lane.value[0][k], sign[1] * lane.value[1][k],
                                             sign[2] * lane.value[2][k], sign[3] * lane.value[3][k]}));
        ++line_count_;
    }
}

void FatigueTableWriter::write_element(const FatigueCurveTable& t, std::int32_t e) {
    const FatigueElement& el = t.at(e);
    write_heading(e);
    if (m_.NUMBER_FATIGUE_LANE >= 2) write_all_lanes(el);
    for (std::int32_t L = 1; L <= m_.NUMBER_FATIGUE_LANE; ++L) write_lane(el, L);

    // The element end: a blank line while the page has room; else a new page
    // led by the notice, unless this was the last element.
    if (line_count_ <= PAGE_LINES) {
        out_.line(blank_line());
    } else if (e != m_.NUMBER_ELEMENT) {
        out_.line(form_feed_line());
        write_notice();
        line_count_ = 0;
    }
}

void FatigueTableWriter::finish() {
    const bool flushed = out_.flush();
    if (!rewound_) end_on_output_failure(files_, files_.WORK_FILE_NAME_TEXT[WF_SPE], rewind_error_);
    if (!flushed) end_on_output_failure(files_, files_.WORK_FILE_NAME_TEXT[WF_SPE], out_.error());
}

}  // namespace ortelan
