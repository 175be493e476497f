#pragma once
// A deck grid for the member-force tables, filled in code: NG girders G1..
// and NS cross beams C1.., the grid node of girder g on cross beam s numbered
// 100 g + s and named "Gg-Cs", one girder element per panel and one cross-beam
// element per gap, and the member-force results written per element.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "listings/detail_fixture.h"

namespace ortelan::test {

inline constexpr std::int32_t PLAIN_SECTION = 1, SWAPPED_SECTION = 2;

// The grid; girder elements come first (girder by girder, panel by panel),
// then the cross-beam elements (cross beam by cross beam, gap by gap), all on
// the plain section. Element user numbers: 1000 g + s for girders, 2000 + 10 s
// + g for cross beams.
inline std::unique_ptr<Model> member_grid_model(std::int32_t girders, std::int32_t sways) {
    const std::int32_t elements = girders * std::max(sways - 1, 0) + std::max(girders - 1, 0) * sways;
    auto mp = make_model(
        {.nodes = girders * sways, .elements = std::max(elements + 2, 1), .girders = girders, .sways = sways});
    Model& m = *mp;
    m.NUMBER_GIRDER = girders;
    m.NUMBER_SWAY = sways;
    add_section(m, 1, "PLAIN", 1.0, 1.0, 1.0, 1.0);
    add_section(m, 2, "SWAPPED", 1.0, 1.0, 1.0, 1.0);
    m.SECTION_FLAG(SWAPPED_SECTION) = LOGICAL_TRUE;
    for (std::int32_t g = 1; g <= girders; ++g) {
        m.GIRDER_NAME(g) = "G" + std::to_string(g);
        for (std::int32_t s = 1; s <= sways; ++s) {
            if (g == 1) m.SWAY_NAME(s) = "C" + std::to_string(s);
            const std::int32_t n = add_node(m, 100 * g + s, "G" + std::to_string(g) + "-C" + std::to_string(s),
                                            10.0 * (s - 1), 3.0 * (g - 1), 0.0);
            m.GRID_POINT_MAP(g, s) = n;
            m.GRID_NODE(g, s) = n;
        }
    }
    auto node = [&](std::int32_t g, std::int32_t s) { return m.GRID_POINT_MAP(g, s); };
    for (std::int32_t g = 1; g <= girders; ++g)
        for (std::int32_t s = 1; s < sways; ++s)
            m.GIRDER_ELEMENT(g, s) = add_element(m, 1000 * g + s, "G" + std::to_string(g) + "-P" + std::to_string(s),
                                                 node(g, s), node(g, s + 1), 0, PLAIN_SECTION, 1);
    for (std::int32_t s = 1; s <= sways; ++s)
        for (std::int32_t g = 1; g < girders; ++g)
            m.SWAY_ELEMENT(g, s) = add_element(m, 2000 + 10 * s + g, "C" + std::to_string(s) + "-" + std::to_string(g),
                                               node(g, s), node(g + 1, s), 0, PLAIN_SECTION, 1);
    build_orders_and_unused(m);
    return mp;
}

// A casting state of `steps` steps whose subtotal cases stand at the case
// positions `flags` (one per step); every end is cast in step `step`.
inline void set_casting_state(Model& m, std::int32_t steps, const std::vector<std::int32_t>& flags,
                              std::int32_t step = 1) {
    m.CASTING_STATE_PRESENT = true;
    m.NUMBER_CASTING_STEP = steps;
    m.CAST_STEP_FLAG.resize(std::max(steps, 1));
    for (std::size_t i = 0; i < flags.size(); ++i) m.CAST_STEP_FLAG(static_cast<std::int32_t>(i) + 1) = flags[i];
    m.CAST_ELEMENT_STEP.resize(std::max(m.NUMBER_ELEMENT, 1), 2);
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) m.CAST_ELEMENT_STEP(e, 1) = m.CAST_ELEMENT_STEP(e, 2) = step;
}

// The records from each page heading `heading` (a record four after a form
// feed) up to the page's closing heading, as UTF-8.
inline std::vector<std::vector<std::string>> listing_pages(const std::vector<std::string>& lines,
                                                           const std::string& heading) {
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != heading || i < 4 || lines[i - 4] != "\f") continue;
        std::vector<std::string> page;
        std::size_t j = i;
        do page.push_back(lines[j]);
        while (++j < lines.size() && lines[j] != heading);
        if (j < lines.size()) page.push_back(lines[j]);
        out.push_back(page);
    }
    return out;
}

// The table headings of the listing's pages in their order (every record
// four after a form feed that starts with the tables' lead).
inline std::vector<std::string> page_headings(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 4; i < lines.size(); ++i)
        if (lines[i - 4] == "\f" && lines[i].rfind("*** 明細表 ***  ", 0) == 0) out.push_back(lines[i]);
    return out;
}

// A label row (UTF-8): the lead in 8 columns, 11 blanks, then each label
// right-adjusted in 11 columns (widths in CP932 bytes).
inline std::string label_row(const std::string& lead, const std::vector<std::string>& labels) {
    std::string r = lead + std::string(11, ' ');
    for (const auto& l : labels) r += std::string(11 - sj(l).size(), ' ') + l;
    return r;
}

// A case row (UTF-8): one blank, the label in 18 columns (CP932 bytes), then
// every value in F11.3.
inline std::string value_row(const std::string& label, const std::vector<double>& values) {
    std::string r = " " + label + std::string(18 - sj(label).size(), ' ');
    for (double v : values) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%11.3f", v);
        r += cell;
    }
    return r;
}

}  // namespace ortelan::test
