// The first half of the input echo: banner, title, counts, the grid summary
// and the material, section, node and element tables with their paging.
#include "listings/input_echo.h"

#include <array>
#include <vector>

#include "listings/listing_text.h"
#include "model/output_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

using listing::blanks;
using listing::LineWriter;
using listing::padded;
using listing::release_flags_text;
using listing::right_adjusted_name;
using listing::title_line;

namespace {

// A page holds rows until its line count reaches this value.
constexpr int PAGE_LENGTH = 66;

// Coupling terms of a spring matrix at or below this value are not shown.
constexpr double SPRING_TERM_SHOWN_ABOVE = 1.0E-6;

// The fixed texts of the echo, converted to CP932 and mostly padded in advance, so that the table
// writers can pass them straight to the writer. The column headings are laid out by hand to match
// the row formats; a changed format needs its heading changed too.
struct EchoTexts {
    std::string rule = listing::rule_line();
    std::vector<std::string> banner;
    // This label and the six below it for counts, names and lengths are 12 bytes each in CP932 and
    // fill the A12 of the formats that write them.
    std::string node_count = to_cp932("節点数  = : ");
    std::string element_count = to_cp932("要素数  = : ");
    std::string girder_count = to_cp932("主桁数  = : ");
    std::string girder_names = to_cp932("主桁名  = : ");
    std::string sway_count = to_cp932("横桁数  = : ");
    std::string sway_names = to_cp932("横桁名  = : ");
    std::string span_count = to_cp932("支間数  = : ");
    std::string span_lengths = to_cp932("支間長  = : ");
    std::array<std::string, 3> material_heading;
    std::array<std::string, 3> section_heading;
    std::string node_heading_title;
    std::array<std::string, 2> node_columns_grid;
    std::array<std::string, 2> node_columns_general;
    std::array<std::string, 5> element_heading;
    std::string spring_material = to_cp932("バネ");
    std::string spring_heading;
    std::string spring_label_first = to_cp932("            バネ定数  K");
    // Sections under this name are left out of the section table.
    std::string spring_section_name = "SPRING_ELEMENT";

    EchoTexts() {
        const std::string frame_edge = std::string(70, '*') + " ";
        const std::string frame_side = "*" + std::string(68, ' ') + "* ";
        auto framed = [](const std::string& left, const std::string& text, std::size_t right) {
            return "*" + left + text + std::string(right, ' ') + "* ";
        };
        // Given as its two CP932 bytes, so each one counts as two columns in the 19 before the
        // title.
        const std::string ideographic_space = "\x81\x40";
        banner = {
            frame_edge,
            frame_side,
            frame_side,
            framed(std::string(9, ' ') + ideographic_space + ideographic_space + "  " + ideographic_space + "  ",
                   to_cp932("空間３次元はり要素弾性解析"), 23),
            frame_side,
            framed(std::string(18, ' '), "ORTELAN_SOLVERX VERSION 2007", 22),
            frame_side,
            frame_side,
            framed(std::string(25, ' '), "DISTRIBUTED BY", 29),
            frame_side,
            framed(std::string(20, ' '), "Valdor", 42),
            frame_side,
            frame_edge,
        };
        material_heading = {rule, padded(to_cp932(" 材料特性    ( Material input data ):")),
                            padded(to_cp932(" 材料番号       材料名         YOUNG E        Possion_ratio(or G)"))};
        section_heading = {
            rule, padded(to_cp932(" 断面特性    ( Section input data ):")),
            padded(to_cp932(" 断面番号               断面名        面積AREA       剛度Iy       剛度Iz     ねじり J"))};
        node_heading_title =
            padded(to_cp932("  節点入力   ( Nodal input data ):  (0=自由; 1=固定; 2=強制変位; 3=バネ支持; k=第3点)"));
        node_columns_grid = {
            padded("     NODE           NAME        COOR_X        COOR_Y        COOR_Z BOUNDARY CONDITION"),
            padded(to_cp932(" 節点番号         節点名        X 座標        Y 座標        Z 座標  境界条件(6自由度)"))};
        node_columns_general = {
            padded("     NODE       NAME         COOR_X        COOR_Y        COOR_Z    BOUNDARY CONDITION"),
            padded(to_cp932(" 節点番号      節点名        X 座標        Y 座標        Z 座標     境界条件(6自由度)"))};
        // Five lines, the number at which write_element_table restarts its line count. The other
        // headings are tied to their counts in the same way: three lines for materials and
        // sections, four for nodes.
        element_heading = {
            rule, padded(to_cp932(" 要素入力   (ELEMENT input data):")),
            padded("   ELEM  NAME OF ELEMENT   NO_1   NO_2   NO_3   SEC.  MAT. FREE-I FREE-J       LENGTH"),
            padded(to_cp932("   要素       要素名       節点   節点   節点   断面  材料   左端　 右端         要素")),
            padded(to_cp932("   番号                    I 端   J 端    (k)   番号  番号   結合　 結合         長さ"))};
        spring_heading =
            padded(to_cp932("            バネ定数  K11         K22         K33         K44         K55         K66"));
    }
};

// Built at the first call and shared from then on, so references into it, such as the node column
// headings, stay valid for the rest of the run.
const EchoTexts& texts() {
    static const EchoTexts t;
    return t;
}

// Visits the elements of the deck grid: the girder-panel elements girder by
// girder, then the cross-beam elements cross beam by cross beam (deleted
// panels and missing elements, not positive in the maps, are skipped).
template <class Visit>
void for_each_grid_element(const Model& m, Visit visit) {
    // Panel s lies between cross beams s and s + 1, hence one fewer than the cross beams. With 3
    // girders and 5 cross beams there are at most 3 x 4 = 12 panel elements and 5 x 2 = 10
    // cross-beam elements.
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY - 1; ++s)
            if (m.GIRDER_ELEMENT(g, s) > 0) visit(m.GIRDER_ELEMENT(g, s));
    // The loops are nested the other way round here, but the map is still indexed girder first.
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER - 1; ++g)
            if (m.SWAY_ELEMENT(g, s) > 0) visit(m.SWAY_ELEMENT(g, s));
}

// Lines of up to `per_line` items: the first after `first`, the others after
// `continuation` (both written as they are), each item through `item_format`.
template <class Item>
void write_item_rows(LineWriter& w, const std::string& first, const std::string& continuation,
                     const std::vector<Item>& items, std::size_t per_line, const char* item_format) {
    // An empty list still writes its first line, so a label is shown even with nothing behind it.
    // Ten names at 8 per line give 8 after `first` and 2 after `continuation`.
    std::size_t k = 0;
    bool first_line = true;
    do {
        std::string line = first_line ? first : continuation;
        for (std::size_t n = 0; n < per_line && k < items.size(); ++n, ++k)
            line += format_line(item_format, {items[k]});
        w.line(line);
        first_line = false;
    } while (k < items.size());
}

void write_grid_summary(const Model& m, LineWriter& w) {
    const EchoTexts& t = texts();
    auto names_block = [&](const std::string& count_label, std::int32_t count, const std::string& names_label,
                           const Vec<Name20>& names) {
        w.line(format_line("(1X,A12,I10)", {count_label, count}));
        std::vector<std::string> six;
        // The full name is passed on; the A6 format shows its first 6 bytes.
        for (std::int32_t k = 1; k <= count; ++k) six.push_back(names(k).padded());
        // The 8 blanks before the names belong to a line that has names.
        std::string first = format_line("(1X,A12)", {names_label});
        if (!six.empty()) first += std::string(8, ' ');
        // The 21 blanks are the 1 + 12 + 8 columns in front of the first name, so names on further
        // lines stand below those of the first.
        write_item_rows(w, first, std::string(21, ' '), six, 8, "(A6)");
    };
    names_block(t.girder_count, m.NUMBER_GIRDER, t.girder_names, m.GIRDER_NAME);
    names_block(t.sway_count, m.NUMBER_SWAY, t.sway_names, m.SWAY_NAME);

    w.line(format_line("(1X,A12,I10)", {t.span_count, m.NUMBER_SPAN}));
    std::vector<double> lengths;
    for (std::int32_t s = 1; s <= m.NUMBER_SPAN; ++s) lengths.push_back(m.IMPACT_SPAN_LENGTH(1, s));
    // 13 blanks match the label alone (1 + 12). No extra gap is needed as with the names, because
    // F14.3 brings leading blanks of its own.
    write_item_rows(w, format_line("(1X,A12)", {t.span_lengths}), std::string(13, ' '), lengths, 4, "(F14.3)");
}

void write_material_table(const Model& m, LineWriter& w, int& line_count) {
    const EchoTexts& t = texts();
    for (const auto& h : t.material_heading) w.line(h);
    for (std::int32_t k = 1; k <= m.NUMBER_MATERIAL; ++k) {
        // The negated test also passes over a material whose E is NaN. A material left out here
        // does not count as a line either.
        if (!(m.MATERIAL_E(k) > 0.0)) continue;
        w.line(padded(format_line(
            "(I9,1X,A12,6X,2E15.6)",
            {m.MATERIAL_NUMBER(k), right_adjusted_name(m.MATERIAL_NAME(k), 12), m.MATERIAL_E(k), m.MATERIAL_NU(k)})));
        ++line_count;
    }
    // Adds the three heading lines. The count goes on into the section table, which uses the same
    // page.
    line_count += 3;
    w.line(blanks());
    w.line(blanks());
}

void write_section_table(const Model& m, LineWriter& w, const InputEchoRun& run, int& line_count) {
    if (m.NUMBER_SECTION <= 0) return;
    const EchoTexts& t = texts();
    for (const auto& h : t.section_heading) w.line(h);
    for (std::int32_t k = 1; k <= m.NUMBER_SECTION; ++k) {
        // The first entry never breaks the page, as its headings have just been written. Later
        // entries move to a new page once the count stands at 66.
        if (k > 1 && line_count == PAGE_LENGTH) {
            w.line(form_feed_line());
            w.line(title_line(run.TITLE));
            for (const auto& h : t.section_heading) w.line(h);
            // The three heading lines count, the form feed and the title do not, which leaves room
            // for 63 rows on the new page.
            line_count = 3;
        }
        if (m.SECTION_NAME(k) == t.spring_section_name) continue;
        // A section whose local axes are exchanged shows its Iz under "Iy".
        const bool swapped = is_true(m.SECTION_FLAG(k));
        const double iy = swapped ? m.SECTION_IZ(k) : m.SECTION_IY(k);
        const double iz = swapped ? m.SECTION_IY(k) : m.SECTION_IZ(k);
        // The name column A20 is made up of 4 blanks and the name set right in 16 bytes.
        w.line(format_line("(I9,1X,A20,3X,4E13.6)",
                           {m.SECTION_NUMBER(k), "    " + right_adjusted_name(m.SECTION_NAME(k), 16), m.SECTION_AREA(k),
                            iy, iz, m.SECTION_J(k)}));
        ++line_count;
    }
}

void write_node_table(const Model& m, LineWriter& w, const InputEchoRun& run) {
    if (m.NUMBER_NODE <= 0) return;
    const EchoTexts& t = texts();
    const auto& columns = run.IS_GRID_MODEL ? t.node_columns_grid : t.node_columns_general;
    // Starting with a full page makes the first row bring its own form feed, title and headings.
    // Since the test comes before a row, a table that ends exactly at the page end leaves no empty
    // page behind it.
    int line_count = PAGE_LENGTH;
    for (std::int32_t k = 1; k <= m.NUMBER_NODE; ++k) {
        if (line_count == PAGE_LENGTH) {
            w.line(form_feed_line());
            w.line(title_line(run.TITLE));
            w.line(t.rule);
            w.line(t.node_heading_title);
            w.line(columns[0]);
            w.line(columns[1]);
            // Four heading lines are counted, so a page holds 62 nodes.
            line_count = 4;
        }
        // k is the place in the listing and n the node's index in the tables; the number shown is
        // NODE_NUMBER(n), which may differ from both.
        const std::int32_t n = m.NODE_SORTED_ORDER(k);
        std::string row =
            format_line("(I9,1X,A14,3E14.6)", {m.NODE_NUMBER(n), right_adjusted_name(m.NODE_NAME(n), 14),
                                               m.NODE_COORD(n, 1), m.NODE_COORD(n, 2), m.NODE_COORD(n, 3)});
        // Such a node shows the letter that the heading explains as a third point, in place of its
        // six boundary codes. "  k" is three columns wide, like the I3 of the codes.
        if (is_true(m.NODE_UNUSED(n))) {
            for (int d = 1; d <= 6; ++d) row += "  k";
        } else {
            // The codes lie in one row, six to a node: node 3 has base 12 and uses entries 13 to
            // 18.
            const std::int32_t base = 6 * (n - 1);
            row +=
                format_line("(6I3)", {m.BOUNDARY_CODE(base + 1), m.BOUNDARY_CODE(base + 2), m.BOUNDARY_CODE(base + 3),
                                      m.BOUNDARY_CODE(base + 4), m.BOUNDARY_CODE(base + 5), m.BOUNDARY_CODE(base + 6)});
        }
        w.line(padded(row));
        ++line_count;
    }
}

void write_spring_constants(const Model& m, LineWriter& w, std::int32_t e) {
    const EchoTexts& t = texts();
    // A spring element carries the negated index of its matrix as its material: -2 stands for
    // matrix 2. The caller must make sure the value is negative.
    const std::int32_t s = -m.ELEMENT_MATERIAL(e);
    auto k = [&](int i, int j) { return m.SPRING_ELEMENT_K(s, i, j); };
    w.line(t.spring_heading);
    w.line(padded(format_line("(13X,6E12.4)", {k(1, 1), k(2, 2), k(3, 3), k(4, 4), k(5, 5), k(6, 6)})));

    std::string labels, values;
    int terms = 0;
    // Labels and values grow side by side and are written together. Resetting `terms` makes the
    // next term start a new pair of lines with the long label.
    auto write_pair = [&] {
        w.line(padded(labels));
        w.line(padded(values));
        labels.clear();
        values.clear();
        terms = 0;
    };
    // Goes through the 15 terms above the diagonal row by row, K12, K13 and so on to K56. At six
    // to a line they need at most three pairs of lines.
    for (int i = 1; i <= 5; ++i) {
        for (int j = i + 1; j <= 6; ++j) {
            if (!(k(i, j) > SPRING_TERM_SHOWN_ABOVE)) continue;
            const std::string digits = format_line("(2I1)", {i, j});
            if (terms == 0) {
                // The long label with its two digits is 25 columns wide, the 13 blanks of the
                // value line plus one E12.4. Each further label takes 12 columns, so every label
                // ends above the end of its value.
                labels = t.spring_label_first + digits;
                values = std::string(13, ' ');
            } else {
                labels += "         K" + digits;
            }
            values += format_line("(E12.4)", {k(i, j)});
            if (++terms == 6) write_pair();
        }
    }
    // Writes the terms left over when their number is not a multiple of six; with no term above
    // the limit nothing is written.
    if (terms > 0) write_pair();
}

void write_element_table(const Model& m, LineWriter& w, const InputEchoRun& run) {
    const EchoTexts& t = texts();
    int line_count = PAGE_LENGTH;
    auto write_row = [&](std::int32_t e) {
        if (line_count == PAGE_LENGTH) {
            w.line(form_feed_line());
            w.line(title_line(run.TITLE));
            for (const auto& h : t.element_heading) w.line(h);
            // The five heading lines count, which leaves 61 rows to a page.
            line_count = 5;
        }
        // An end without a node, such as a missing third point, is shown as 0.
        auto node_number = [&](int end) {
            const std::int32_t n = m.ELEMENT_NODES(e, end);
            return n > 0 ? m.NODE_NUMBER(n) : 0;
        };
        const std::int32_t sec = m.ELEMENT_SECTION(e);
        const std::int32_t mat = m.ELEMENT_MATERIAL(e);
        const std::int32_t section_number = sec > 0 ? m.SECTION_NUMBER(sec) : 0;
        const std::string name = right_adjusted_name(m.ELEMENT_NAME(e), 17);
        const std::string free_i = release_flags_text(m, e, 1);
        const std::string free_j = release_flags_text(m, e, 7);
        // A spring has no material number and shows its own word instead. 2X,A4 takes the same six
        // columns as the I6 of the other branch, so the columns after it stay in line.
        if (mat < 0) {
            w.line(format_line("(I7,A17,3I7,I7,2X,A4,1X,A6,1X,A6,E13.6)",
                               {m.ELEMENT_NUMBER(e), name, node_number(1), node_number(2), node_number(3),
                                section_number, t.spring_material, free_i, free_j, m.ELEMENT_LENGTH(e)}));
        } else {
            const std::int32_t material_number = mat > 0 ? m.MATERIAL_NUMBER(mat) : 0;
            w.line(format_line("(I7,A17,3I7,I7,I6,1X,A6,1X,A6,E13.6)",
                               {m.ELEMENT_NUMBER(e), name, node_number(1), node_number(2), node_number(3),
                                section_number, material_number, free_i, free_j, m.ELEMENT_LENGTH(e)}));
        }
        ++line_count;
        // The spring constants follow their row in a general model; they
        // are not counted on the page.
        if (mat < 0 && !run.IS_GRID_MODEL) write_spring_constants(m, w, e);
    };

    if (run.IS_GRID_MODEL) {
        // Girders, then cross beams, then the other members.
        for_each_grid_element(m, write_row);
        for (std::int32_t k = 1; k <= m.NUMBER_ELEMENT; ++k) {
            const std::int32_t e = m.ELEMENT_SORTED_ORDER(k);
            // Kind 0 means that set_grid_entity_marks did not find the element in the grid maps.
            // The marks must be set before this table is written, or elements already listed above
            // could appear a second time.
            if (m.ELEMENT_GRID_KIND(e) == 0) write_row(e);
        }
    } else {
        for (std::int32_t k = 1; k <= m.NUMBER_ELEMENT; ++k) write_row(m.ELEMENT_SORTED_ORDER(k));
    }
}

}  // namespace

void set_grid_entity_marks(Model& m) {
    // Marks are cleared first so that none is left from an earlier call; the loops below set them
    // just for what the maps hold now.
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) m.ELEMENT_GRID_KIND(e) = 0;
    for_each_grid_element(m, [&](std::int32_t e) { m.ELEMENT_GRID_KIND(e) = 1; });

    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) m.NODE_SWAY_INDEX(n) = 0;
    // A node at several grid points keeps the cross beam of the last one visited, that of the
    // highest girder. Nodes outside the map stay at 0.
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            if (m.GRID_POINT_MAP(g, s) > 0) m.NODE_SWAY_INDEX(m.GRID_POINT_MAP(g, s)) = s;
}

bool write_model_echo(Model& m, TextFile& listing, const InputEchoRun& run) {
    const EchoTexts& t = texts();
    LineWriter w(listing);

    for (const auto& b : t.banner) w.line(free_line({b}));
    w.line(blanks());
    w.line(blanks());
    w.line(title_line(run.TITLE));
    w.line(blanks());

    w.line(format_line("(1X,A12,I10)", {t.node_count, m.NUMBER_NODE}));
    w.line(format_line("(1X,A12,I10)", {t.element_count, m.NUMBER_ELEMENT}));
    // These stay 0 for a general model and enter the start of the line count below as such.
    std::int32_t girders = 0, sways = 0, spans = 0;
    if (run.IS_GRID_MODEL) {
        set_grid_entity_marks(m);
        write_grid_summary(m, w);
        girders = m.NUMBER_GIRDER;
        sways = m.NUMBER_SWAY;
        spans = m.NUMBER_SPAN;
    }
    w.line(blanks(23));

    // The material and section tables share one line count; the grid
    // summary's continuation lines are allowed for in its start.
    int line_count = 35 + (girders - 8) / 8 + (sways - 8) / 8 + (spans - 4) / 4;
    // The count is passed by reference and must run through the material table first. It starts at
    // 35 + 0 + 1 + 0 = 36 for 10 girders, 17 cross beams and 5 spans, because the divisions cut
    // toward zero. A general model starts at 35 - 1 - 1 - 1 = 32.
    write_material_table(m, w, line_count);
    write_section_table(m, w, run, line_count);
    // The node and element tables keep line counts of their own and begin on a new page, so they
    // do not depend on the count above.
    write_node_table(m, w, run);
    write_element_table(m, w, run);
    w.line(blanks());
    // Write errors are not looked at between the tables; the caller learns of them from this one
    // result.
    return w.ok();
}

void write_input_echo_and_geo(Model& model, WorkFileSet& files, const InputEchoRun& run) {
    TextFile& out = files.out();
    bool ok = write_model_echo(model, out, run);
    // Each step runs only if the one before succeeded. The load echo has to follow the model echo
    // because both go into the same listing.
    ok = ok && write_load_echo(model, out, run);
    ok = ok && out.flush();
    if (!ok) end_on_output_failure(files, files.WORK_FILE_NAME_TEXT[WF_OUT], out.error());
    write_geo_model_export(model, files, run);
}

}  // namespace ortelan
