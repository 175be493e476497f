// The AR_Gi_COLUMN rows of the [ARCH] block and their column lines: the
// columns that stand every girder on the arch at one cross beam, with the
// cross ties and the sway bracing between neighbouring columns.
//
// A row names the cross beam, the sections and materials of the cross ties
// (横桁_支柱) and of the sway bracing (対傾構_支柱) and a six-character end
// code; one column line per girder follows with the girder, the column section
// and material, the total height H, the count n of segments and n - 1 segment
// heights (listed from the arch upward for n >= 0, from the deck downward for
// n < 0; the remaining segment takes the rest of H).
//
// Each column line makes its girder's nodes at once: the arch node H below the
// girder point, its third point 10.0 above it and the intermediate column
// nodes. After the last line the row's members follow: the columns (girder by
// girder, level by level), then per girder pair and level the cross tie, the
// centre node of the sway bracing and its four diagonals.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid_input/arch_reading.h"
#include "runtime/cp932.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

// A column has at most this many segments (levels 0..19).
inline constexpr std::int64_t MAX_COLUMN_SEGMENTS = 19;
// Bytes of the end code.
inline constexpr std::size_t END_CODE_WIDTH = 6;

struct Texts {
    std::string row_unreadable = to_cp932("225.[ARCH]:  AR_Gi_COLUMN 入力エラー(1行目) ");
    std::string cross_beam_unknown = to_cp932("225.[ARCH]:  支柱AR_Gi_COLUMN 横桁名入力エラー (1行目) ");
    std::string line_unreadable = to_cp932("225.[ARCH]:  AR_Gi_COLUMN 入力エラー(2行目から");
    std::string girder_unknown = to_cp932("225.[ARCH]:  AR_Gi_COLUMN 主桁名入力エラー ");

    std::string tie_section = to_cp932("225.[ARCH] 支柱AR_Gi_COLUMN 横桁_支柱: Section of ");
    std::string tie_material = to_cp932(" 225.[ARCH] 支柱AR_Gi_COLUMN 横桁_支柱: Material of ");
    std::string sway_section = to_cp932(" 225.[ARCH] 支柱AR_Gi_COLUMN 対傾構_支柱: Section of ");
    std::string sway_material = to_cp932(" 225.[ARCH] 支柱AR_Gi_COLUMN 対傾構_支柱: Material of ");
    std::string column_section = to_cp932(" 225.[ARCH] 支柱AR_Gi_COLUMN 支柱: Section of ");
    std::string column_material = to_cp932(" 225.[ARCH] 支柱AR_Gi_COLUMN 支柱: Material of ");

    std::string single_girder =
        to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 主桁が1本の格子では支柱と支柱の横つなぎを生成できない");
    std::string cross_beam_twice = to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 同じ横桁の支柱行が2回ある: ");
    std::string too_many_segments = to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 支柱の分割数が19を超える: n = ");
    std::string other_count = to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 支柱の分割数が1本目の支柱と異なる: n = ");
    std::string first_count = to_cp932("   1本目の支柱の分割数: n = ");
    std::string girder_twice = to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 主桁名が2回ある: ");
    std::string girder_missing = to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 支柱行のない主桁: ");
    std::string no_own_node = to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 支柱上端の格子点に主桁の節点がない: ");
    std::string lines_cut_short = to_cp932(" 225.[ARCH]: AR_Gi_COLUMN 支柱行が主桁の数より少ない");

    std::string column = to_cp932("支柱");
    std::string intermediate = to_cp932("柱");
    std::string cross_tie = to_cp932("柱横");
    std::string sway_centre = to_cp932("柱対");
    std::array<std::string, 4> diagonal{to_cp932("左B"), to_cp932("右B"), to_cp932("左T"), to_cp932("右T")};
};

const Texts& texts() {
    static const Texts t;
    return t;
}

struct Level {
    std::int32_t number = 0;
    std::string name;
    ArchPoint p;
};

using ReleaseFlags = std::array<std::int32_t, 6>;

struct ColumnOfGirder {
    bool named = false;
    std::int32_t section = 0;
    std::int32_t material = 0;
    // Levels 0..m: the arch node, the intermediate nodes, the grid node.
    std::vector<Level> levels;
    // The releases of the foot of segment 1 and the top of segment m, kept
    // for the sway bracing (none when the girder has no column members).
    ReleaseFlags foot{};
    ReleaseFlags top{};
};

}  // namespace

struct ArchColumnRows::State {
    // Column lines are expected for the row begun.
    bool active = false;
    std::string row;
    std::int32_t s = 0;
    std::int32_t tie_section = 0;
    std::int32_t tie_material = 0;
    std::int32_t sway_section = 0;
    std::int32_t sway_material = 0;
    std::string end_code;
    std::int32_t lines_taken = 0;
    // The count n of the first column line of the row, and of the last.
    std::int32_t first_n = 0;
    std::int64_t last_m = 0;
    // A column line failed one of the checks: the row makes no members.
    bool refused = false;
    std::vector<ColumnOfGirder> girders;  // by girder, 1-based

    // The row's members, after its last column line.
    void make_members(ArchReading& r);
};

ArchColumnRows::ArchColumnRows(ArchReading& r) : r_(r), state_(std::make_unique<State>()) {}
ArchColumnRows::~ArchColumnRows() = default;

void ArchColumnRows::start_row(const std::string& row) {
    const Texts& t = texts();
    Model& m = r_.m;
    State& st = *state_;
    st = State{};

    std::string keyword, cross_beam, tie_section, tie_material, sway_section, sway_material, end_code;
    FreeReader words(row);
    words.next_text(keyword, ARCH_WORD_WIDTH)
        .next_text(cross_beam, ARCH_WORD_WIDTH)
        .next_text(tie_section, ARCH_WORD_WIDTH)
        .next_text(tie_material, ARCH_WORD_WIDTH)
        .next_text(sway_section, ARCH_WORD_WIDTH)
        .next_text(sway_material, ARCH_WORD_WIDTH)
        .next_text(end_code, END_CODE_WIDTH);
    if (!words.ok()) {
        r_.row_error(t.row_unreadable, row);
        return;
    }
    const std::int32_t s = r_.find_name(cross_beam, m.NUMBER_SWAY, m.SWAY_NAME, t.cross_beam_unknown);
    if (s == 0) return;
    // A column's third point is the neighbouring girder's node: one girder
    // has none.
    if (m.NUMBER_GIRDER < 2) {
        r_.report_error({t.single_girder}, row);
        return;
    }
    // A second row at the same cross beam would make every node of the first
    // again under the same numbers.
    if (m.ARCH_INT_1(s) >= 0) {
        r_.report_error({t.cross_beam_twice + std::string(trim_right(cross_beam))}, row);
        return;
    }

    st.tie_section = r_.find_section(tie_section, t.tie_section, row);
    st.tie_material = r_.find_material(tie_material, t.tie_material, row, st.tie_section);
    st.sway_section = r_.find_section(sway_section, t.sway_section, row);
    st.sway_material = r_.find_material(sway_material, t.sway_material, row, st.sway_section);
    if (!r_.arch_table_has_room(row)) return;

    m.ARCH_INT_1(s) = 0;
    const std::int32_t n = ++r_.number_arch;
    m.ARCH_NAME(n) = join_generated_name({"AR", m.SWAY_NAME(s).padded()});
    m.ARCH_INT_2(n) = s;
    m.ARCH_INT_3(n) = 0;
    m.ARCH_REAL_1(n) = 0.0;
    m.ARCH_REAL_2(n) = 0.0;

    st.active = true;
    st.row = row;
    st.s = s;
    st.end_code = end_code;
    st.girders.resize(static_cast<std::size_t>(m.NUMBER_GIRDER) + 1);
}

bool ArchColumnRows::expecting_line() const { return state_->active; }

void ArchColumnRows::take_line(const std::string& line) {
    const Texts& t = texts();
    Model& m = r_.m;
    State& st = *state_;
    if (!st.active) return;
    ++st.lines_taken;
    const bool first_line = st.lines_taken == 1;

    std::string girder, section, material;
    double height = 0.0;
    std::int32_t n = 0;
    FreeReader head(line);
    head.next_text(girder, ARCH_WORD_WIDTH)
        .next_text(section, ARCH_WORD_WIDTH)
        .next_text(material, ARCH_WORD_WIDTH)
        .next(height)
        .next(n);
    // An unreadable line ends the row: its remaining lines pass as ordinary
    // lines of the block.
    auto unreadable = [&] {
        r_.row_error(t.line_unreadable, line);
        st.active = false;
    };
    // A height that is no finite number places no node.
    if (!head.ok() || !std::isfinite(height)) return unreadable();

    const std::int64_t segments = n < 0 ? -static_cast<std::int64_t>(n) : n;
    const bool too_many = segments > MAX_COLUMN_SEGMENTS;
    // h_2 .. h_m as given, after n.
    std::vector<double> given(too_many || segments < 2 ? 0 : static_cast<std::size_t>(segments - 1), 0.0);
    for (double& h : given) head.next(h);
    if (!head.ok() || !std::all_of(given.begin(), given.end(), [](double h) { return std::isfinite(h); }))
        return unreadable();

    const std::int32_t g = r_.find_name(girder, m.NUMBER_GIRDER, m.GIRDER_NAME, t.girder_unknown);
    if (g == 0) {
        r_.reading_ended = true;
        st.active = false;
        return;
    }
    const std::int32_t column_section = r_.find_section(section, t.column_section, line);
    const std::int32_t column_material = r_.find_material(material, t.column_material, line, column_section);

    if (too_many) {
        r_.report_error({t.too_many_segments + std::to_string(n)}, line);
        st.refused = true;
    }
    ColumnOfGirder& col = st.girders[static_cast<std::size_t>(g)];
    const bool named_before = col.named;
    if (named_before) {
        r_.report_error({t.girder_twice + std::string(m.GIRDER_NAME(g).trimmed())}, line);
        st.refused = true;
    }
    if (first_line) {
        st.first_n = n;
    } else if (n != st.first_n) {
        r_.report_error({t.other_count + std::to_string(n), t.first_count + std::to_string(st.first_n)}, line);
        st.refused = true;
    }
    const std::int32_t s = st.s;
    // Only a column with segments reaches the grid point with its top member.
    if (segments >= 1 && !r_.grid_point_has_node(g, s)) {
        r_.report_error(
            {t.no_own_node + join_generated_name({m.GIRDER_NAME(g).padded(), "-", m.SWAY_NAME(s).padded()})}, line);
        st.refused = true;
    }
    st.last_m = segments;

    // The girder's nodes, unless it has them from an earlier line already.
    if (!named_before) {
        col.named = true;
        col.section = column_section;
        col.material = column_material;
        const std::int32_t levels = too_many ? 0 : static_cast<std::int32_t>(segments);

        // Segment heights R(2..m) of the segments above the bottom one.
        std::vector<double> rise(static_cast<std::size_t>(levels) + 1, 0.0);
        if (n >= 0) {
            for (std::int32_t k = 2; k <= levels; ++k) rise[k] = given[k - 2];
        } else if (levels >= 2) {
            double sum = 0.0;
            for (double h : given) sum += h;
            rise[2] = height - sum;
            for (std::int32_t k = 3; k <= levels; ++k) rise[k] = given[levels - k + 1];
        }

        const ArchPoint top = r_.girder_point(g, s);
        const std::string_view a = m.GIRDER_NAME(g).padded();
        const std::string_view b = m.SWAY_NAME(s).padded();

        Level foot;
        foot.number = r_.arch_node_number(g, s);
        foot.name = join_generated_name({a, "-AR", b});
        foot.p = {top.x, top.y, top.z - height};
        r_.add_fixed_node(foot.number, foot.name, foot.p);
        r_.add_fixed_node(r_.third_point_number(g, s), join_generated_name({"k_", foot.name}),
                          {foot.p.x, foot.p.y, foot.p.z + 10.0});
        col.levels.push_back(foot);

        for (std::int32_t j = 1; j <= levels - 1; ++j) {
            Level level;
            level.name = join_generated_name({std::to_string(j), t.intermediate, a, "-", b});
            level.p = {top.x, top.y, col.levels.back().p.z + rise[j + 1]};
            const std::int32_t wanted =
                levels <= 4 ? (j + 1) * 100000 + r_.grid_code(g, s) : r_.next_long_column_number();
            const std::int32_t index = r_.add_free_node(wanted, level.name, level.p);
            level.number = m.NODE_NUMBER(index);
            col.levels.push_back(level);
        }
        if (levels >= 1) col.levels.push_back(Level{r_.grid_node_number(g, s), {}, top});
    }

    if (st.lines_taken == m.NUMBER_GIRDER) {
        st.active = false;
        st.make_members(r_);
    }
}

void ArchColumnRows::block_ended() {
    State& st = *state_;
    if (!st.active) return;
    r_.report_error({texts().lines_cut_short}, st.row);
    st.active = false;
}

void ArchColumnRows::State::make_members(ArchReading& r) {
    const Texts& t = texts();
    Model& m = r.m;
    const std::int32_t ng = m.NUMBER_GIRDER;

    std::string missing;
    for (std::int32_t g = 1; g <= ng; ++g)
        if (!girders[static_cast<std::size_t>(g)].named) {
            if (!missing.empty()) missing += " ";
            missing += std::string(m.GIRDER_NAME(g).trimmed());
        }
    if (!missing.empty()) {
        r.report_error({t.girder_missing + missing}, row);
        refused = true;
    }
    if (refused) return;

    const auto mm = static_cast<std::int32_t>(last_m);
    auto column_of = [&](std::int32_t g) -> ColumnOfGirder& { return girders[static_cast<std::size_t>(g)]; };
    auto level = [&](std::int32_t g, std::int32_t j) -> const Level& {
        return column_of(g).levels[static_cast<std::size_t>(j)];
    };

    // The end code's "1" characters release the foot of the bottom segment
    // and the top of the top segment.
    ReleaseFlags code{};
    for (std::size_t k = 0; k < 6; ++k) code[k] = k < end_code.size() && end_code[k] == '1' ? 1 : 0;

    for (std::int32_t g = 1; g <= ng; ++g) {
        ColumnOfGirder& col = column_of(g);
        if (col.section == 0) continue;
        const std::int32_t gk = g < ng ? g + 1 : g - 1;
        for (std::int32_t j = 1; j <= mm; ++j) {
            const std::int32_t e = r.add_element(
                r.next_element_number(ArchCounter::Column), join_generated_name({t.column, level(g, j - 1).name}),
                level(g, j - 1).number, level(g, j).number, level(gk, j - 1).number, col.section, col.material);
            for (std::int32_t k = 1; k <= 6; ++k) {
                if (j == 1) m.ELEMENT_RELEASE(e, k) = code[k - 1];
                if (j == mm) m.ELEMENT_RELEASE(e, 6 + k) = code[k - 1];
            }
        }
        col.foot = code;
        col.top = code;
    }

    for (std::int32_t g = 1; g <= ng - 1; ++g)
        for (std::int32_t j = 1; j <= mm; ++j) {
            if (j < mm && tie_section != 0)
                r.add_element(r.next_element_number(ArchCounter::ColumnCrossTie),
                              join_generated_name({t.cross_tie, level(g, j).name}), level(g, j).number,
                              level(g + 1, j).number, level(g, j + 1).number, tie_section, tie_material);
            if (sway_section == 0) continue;

            const Level& lb = level(g, j - 1);
            const Level& rb = level(g + 1, j - 1);
            const Level& lt = level(g, j);
            const Level& rt = level(g + 1, j);
            const std::string centre_name = join_generated_name({t.sway_centre, lb.name});
            const std::int32_t centre =
                m.NODE_NUMBER(r.add_free_node(lb.number + 20000, centre_name, mean_of_four(lb.p, rb.p, lt.p, rt.p)));

            struct Diagonal {
                std::int32_t i, j, k;
                const ReleaseFlags* foot;  // I end at the bottom panel
                const ReleaseFlags* top;   // J end at the top panel
            };
            const std::array<Diagonal, 4> diagonals{{
                {lb.number, centre, lt.number, &column_of(g).foot, nullptr},
                {rb.number, centre, rt.number, &column_of(g + 1).foot, nullptr},
                {centre, lt.number, rt.number, nullptr, &column_of(g).top},
                {centre, rt.number, lt.number, nullptr, &column_of(g + 1).top},
            }};
            for (std::size_t d = 0; d < diagonals.size(); ++d) {
                const Diagonal& dg = diagonals[d];
                const std::int32_t e = r.add_element(r.next_element_number(ArchCounter::ColumnSwayBracing),
                                                     join_generated_name({t.diagonal[d], centre_name}), dg.i, dg.j,
                                                     dg.k, sway_section, sway_material);
                for (std::int32_t k = 1; k <= 6; ++k) {
                    if (j == 1 && dg.foot) m.ELEMENT_RELEASE(e, k) = (*dg.foot)[k - 1];
                    if (j == mm && dg.top) m.ELEMENT_RELEASE(e, 6 + k) = (*dg.top)[k - 1];
                }
            }
        }
}

}  // namespace ortelan
