#include "grid_input/read_grid_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>

#include "grid_convert/generated_model_text.h"
#include "grid_input/grid_block_frame.h"
#include "grid_input/grid_reading_stops.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

inline constexpr BlockHeader GRID_SECTION_HEADER = grid_block_header("[GRID_SECT");

// A cross beam whose vertical stiffness is below this is taken as given no
// stiffness at all.
constexpr double LEAST_CROSS_BEAM_STIFFNESS = 1.9E-6;

struct Texts {
    std::string target_error = to_cp932("121.断面定数[GRID_SECTION]: 主桁名横桁名入力エラー ");
    std::string sway_bound_error = to_cp932("121.断面定数[GRID_SECTION]: 横桁名入力エラー ");
    std::string girder_bound_error = to_cp932("121.断面定数[GRID_SECTION]: 主桁名入力エラー ");
    std::string material_missing = to_cp932(" 121.断面定数[GRID_SECTION] 材料名存在しない");
    std::string your_input = "   Your input is: ";
    std::string row_not_read = to_cp932(" Warning: 121.断面定数[GRID_SECTION] row not read, skipped: ");
    std::string block_line = to_cp932("121.断面定数 [GRID_SECTION]");
    std::string block_title = to_cp932("121.断面定数[GRID_SECTION] ");
    std::string all_girders = to_cp932("全主");
    std::string all_sways = to_cp932("全横");
    std::string first_or_last = to_cp932("最");
    std::string bend_title = to_cp932("  横桁剛度は入力していない．（121.断面定数）");
    std::string bend_sway = to_cp932("      横桁：");
    std::string bend_range = to_cp932("   区間：");
    std::string bend_to = to_cp932("～");
    std::string bend_advice = to_cp932(
        "曲線桁・折桁の場合，通常横桁剛度の入力が必要です．剛度<1.0E-6の場合は計算誤差が大きくなる場合があります");
    std::string bend_caption =
        to_cp932("Warning in 121.断面定数 [GRID_SECTION], 詳細は*.CHKファイルを参考してください．");
    std::string bend_box = to_cp932(
        "曲線桁・折桁の場合，通常横桁剛度の入力が必要です．剛度<1.0E-6の場合は計算誤差が大きくなる場合があります．"
        "\n\n<はい>：終了(お勧め）；　    <いいえ>：継続（誤差が大きい可能性有り）");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

// One row as read: the target, the two bounds, the four constants, and the
// material as a number (form 1) or as a name (form 2).
struct SectionRow {
    std::string target;
    std::string bound_1;
    std::string bound_2;
    double area = 0.0;
    double first_stiffness = 0.0;
    double second_stiffness = 0.0;
    double torsion = 0.0;
    bool by_number = false;
    int material_number = 0;
    std::string material_name;
};

FreeReader& read_common_items(FreeReader& r, SectionRow& row) {
    return r.next_text(row.target, GRID_SECTION_FIELD_WIDTH)
        .next_text(row.bound_1, GRID_SECTION_FIELD_WIDTH)
        .next_text(row.bound_2, GRID_SECTION_FIELD_WIDTH)
        .next(row.area)
        .next(row.first_stiffness)
        .next(row.second_stiffness)
        .next(row.torsion);
}

// Tries the row with a material number, then with a material name. A
// constant that is no finite number fails both; `non_finite` tells it.
bool read_section_row(const std::string& text, SectionRow& row, bool& non_finite) {
    {
        FreeReader r(text);
        if (read_common_items(r, row).next(row.material_number).ok()) {
            row.by_number = true;
            return true;
        }
    }
    FreeReader r(text);
    row.by_number = false;
    const bool read = read_common_items(r, row).next_text(row.material_name, GRID_SECTION_FIELD_WIDTH).ok();
    non_finite = !r.non_finite_word().empty();
    return read;
}

// The material index of a row, or 0 after listing the row as naming a
// material that does not exist (a number outside 1..NUMBER_MATERIAL too).
std::int32_t row_material(const Model& m, const SectionRow& row, const std::string& text, TextFile& chk) {
    std::string given;
    if (row.by_number) {
        if (row.material_number >= 1 && row.material_number <= m.NUMBER_MATERIAL) return row.material_number;
        given = std::to_string(row.material_number);
    } else {
        if (const std::int32_t i = find_line_index_silently(row.material_name, m.NUMBER_MATERIAL, m.MATERIAL_NAME);
            i > 0)
            return i;
        given = std::string(trim(row.material_name));
    }
    const Texts& t = texts();
    chk.write_line(t.material_missing);
    chk.write_line(free_line({t.your_input, given}));
    chk.write_line("    ");
    chk.write_line(std::string(trim(text)));
    return 0;
}

enum class RowKind { Girder, Sway };

// What a row covers: girders first..last with cross-beam bounds, or cross
// beams first..last with girder bounds.
struct RowTarget {
    RowKind kind = RowKind::Girder;
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The target of a row; false (a cross-beam name not found is listed and
// counted) when the field names nothing.
bool row_target(const Model& m, const std::string& field, TextFile& chk, std::int32_t& errors, RowTarget& target) {
    const Texts& t = texts();
    if (starts_with(field, "+") || starts_with(field, t.all_girders)) {
        target = {RowKind::Girder, 1, m.NUMBER_GIRDER};
        return true;
    }
    if (starts_with(field, "-") || starts_with(field, t.all_sways)) {
        target = {RowKind::Sway, 1, m.NUMBER_SWAY};
        return true;
    }
    if (const std::int32_t g = find_line_index_silently(field, m.NUMBER_GIRDER, m.GIRDER_NAME); g > 0) {
        target = {RowKind::Girder, g, g};
        return true;
    }
    const std::int32_t s = find_line_index(field, errors, &chk, m.NUMBER_SWAY, m.SWAY_NAME, t.target_error);
    if (s == 0) return false;
    target = {RowKind::Sway, s, s};
    return true;
}

// A bound of a row: "0..." or "最..." stands for `zero_means`, anything else
// is a name among names 1..count (0, listed and counted, when missing).
std::int32_t row_bound(const std::string& field, std::int32_t zero_means, std::int32_t count, const Vec<Name20>& names,
                       std::string_view prefix, TextFile& chk, std::int32_t& errors) {
    if (starts_with(field, "0") || starts_with(field, texts().first_or_last)) return zero_means;
    return find_line_index(field, errors, &chk, count, names, prefix);
}

void set_element_section(Model& m, std::int32_t e, std::int32_t material, const SectionRow& row) {
    if (e <= 0) return;
    m.ELEMENT_MATERIAL(e) = material;
    const std::int32_t k = m.ELEMENT_SECTION(e);
    if (k < 1 || k > m.NUMBER_SECTION) return;
    m.SECTION_AREA(k) = row.area;
    if (m.MODEL_3D) {
        m.SECTION_IZ(k) = row.first_stiffness;
        m.SECTION_IY(k) = row.second_stiffness;
    } else {
        m.SECTION_IY(k) = row.first_stiffness;
        m.SECTION_IZ(k) = row.second_stiffness;
    }
    m.SECTION_J(k) = row.torsion;
}

// Applies one row of the block; errors are listed and counted.
void apply_section_row(Model& m, const std::string& text, TextFile& chk, std::int32_t& errors) {
    const Texts& t = texts();
    SectionRow row;
    bool non_finite = false;
    if (!read_section_row(text, row, non_finite)) {
        // A constant that is no finite number is an error; a row that is
        // otherwise unreadable is passed over.
        if (non_finite) {
            write_unknown_input_in(chk, t.block_title, text);
            ++errors;
            return;
        }
        chk.write_line(t.row_not_read + std::string(trim(text)));
        return;
    }
    const std::int32_t material = row_material(m, row, text, chk);
    if (material == 0) {
        ++errors;
        return;
    }
    RowTarget target;
    if (!row_target(m, row.target, chk, errors, target)) return;

    const bool girders = target.kind == RowKind::Girder;
    const std::int32_t count = girders ? m.NUMBER_SWAY : m.NUMBER_GIRDER;
    const Vec<Name20>& names = girders ? m.SWAY_NAME : m.GIRDER_NAME;
    const std::string& prefix = girders ? t.sway_bound_error : t.girder_bound_error;
    std::int32_t a = row_bound(row.bound_1, 1, count, names, prefix, chk, errors);
    std::int32_t b = row_bound(row.bound_2, count, count, names, prefix, chk, errors);
    if (a == 0 || b == 0) return;
    if (a > b) std::swap(a, b);
    if (a == b) b = a + 1;
    if (a >= count) return;

    for (std::int32_t i = target.first; i <= target.last; ++i)
        for (std::int32_t j = a; j <= b - 1; ++j) {
            const std::int32_t e = girders ? m.GIRDER_ELEMENT(i, j) : m.SWAY_ELEMENT(j, i);
            set_element_section(m, e, material, row);
        }
}

// The stop after a block with errors: the count lines, the box, the editor,
// the end (exit status 1).
[[noreturn]] void stop_on_section_errors(WorkFileSet& files, std::int32_t errors) {
    stop_grid_block(files, texts().block_line, errors, "Error in Your Data,",
                    " See *.chk & Correct *.ABD, Then try again ! ");
}

// The vertical-bending stiffness of section k: Iz where the section keeps it
// there (3-D), else Iy.
double vertical_stiffness(const Model& m, std::int32_t k) {
    return is_true(m.SECTION_FLAG(k)) ? m.SECTION_IZ(k) : m.SECTION_IY(k);
}

// Lists every inner cross-beam panel without stiffness that joins a bent
// girder, after the lines the check listing holds, and asks whether to end.
void check_cross_beams_at_bends(Model& m, WorkFileSet& files) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    std::int32_t warnings = 0;
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g)
        for (std::int32_t s = 2; s <= m.NUMBER_SWAY - 1; ++s) {
            const std::int32_t e = m.SWAY_ELEMENT(g, s);
            if (e <= 0) continue;
            const std::int32_t k = m.ELEMENT_SECTION(e);
            if (k < 1 || k > m.NUMBER_SECTION) continue;
            if (!(vertical_stiffness(m, k) < LEAST_CROSS_BEAM_STIFFNESS)) continue;
            if (check_girder_bend(m, g, s) != 1 && check_girder_bend(m, g + 1, s) != 1) continue;
            ++warnings;
            chk.write_line(blank_line());
            chk.write_line(free_line({t.bend_title}));
            chk.write_line(t.bend_sway + std::string(m.SWAY_NAME(s).trimmed()) + t.bend_range +
                           std::string(m.GIRDER_NAME(g).trimmed()) + t.bend_to +
                           std::string(m.GIRDER_NAME(g + 1).trimmed()));
        }
    if (warnings == 0) return;

    chk.write_line(blank_line());
    chk.write_line(free_line({t.block_line}));
    write_count_line(chk, "Number of Warnings = ", warnings);
    chk.write_line(blank_line());
    chk.write_line(free_line({t.bend_advice}));
    chk.write_line(blank_line());

    const bool yes = ask_grid_question(t.bend_box, t.bend_caption, 2);
    show_check_listing(files);
    if (yes) end_at_user_request(files, "the user ended the run at the cross beams without stiffness");
}

}  // namespace

void read_grid_section(Model& m, WorkFileSet& files) {
    BlockInput block(files);
    if (block.find(GRID_SECTION_HEADER)) {
        TextFile& chk = files.chk();
        std::int32_t errors = 0;
        for_each_grid_row(block, 0, [&](const std::string& row) { apply_section_row(m, row, chk, errors); });
        if (errors > 0) stop_on_section_errors(files, errors);
    }
    check_cross_beams_at_bends(m, files);
}

std::int32_t check_girder_bend(const Model& m, std::int32_t g, std::int32_t s) {
    const double x0 = girder_point_at_sway(m, g, s - 1, 1);
    const double y0 = girder_point_at_sway(m, g, s - 1, 2);
    const double x1 = girder_point_at_sway(m, g, s, 1);
    const double y1 = girder_point_at_sway(m, g, s, 2);
    const double x2 = girder_point_at_sway(m, g, s + 1, 1);
    const double y2 = girder_point_at_sway(m, g, s + 1, 2);
    const double c = (x1 - x2) * (y0 - y1) - (x1 - x0) * (y2 - y1);
    if (!(std::fabs(c) > 1.0E-4)) return 0;
    return std::fabs(compute_vertex_angle(x0, y0, x1, y1, x2, y2)) > 1.0E-3 ? 1 : 0;
}

double compute_vertex_angle(double x0, double y0, double x1, double y1, double x2, double y2) {
    const double d01 = std::hypot(x1 - x0, y1 - y0);
    const double d02 = std::hypot(x2 - x0, y2 - y0);
    const double d12 = std::hypot(x2 - x1, y2 - y1);
    constexpr double SHORTEST = static_cast<double>(1.0E-6F);
    if (d01 <= SHORTEST || d02 <= SHORTEST) return std::numbers::pi / 2.0;
    const double c = ((d02 * d02 + d01 * d01 - d12 * d12) * 0.5 / d01) / d02;
    return std::acos(std::clamp(c, -1.0, 1.0));
}

}  // namespace ortelan
