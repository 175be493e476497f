// The files of a card-image conversion: the hand-checked .ZUC of the two-span
// grid, its material, boundary and deck-grid variants, the element names, the
// settlement block of the card input and the tables left for the later steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_convert/ucg_conversion_files.h"
#include "grid_convert/ucg_model_text.h"
#include "runtime/cp932.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

// A card with its keyword in columns 1-10 and I5 fields from column 11.
std::string card(std::string_view keyword, std::initializer_list<int> fields) {
    std::string text = fit_to_width(keyword, 10);
    for (int f : fields) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%5d", f);
        text += buf;
    }
    return text;
}

// The cards of examples/two_span_grid.ucg that this step reads: everything
// but the point and member cards, which only the reading takes.
std::vector<std::string> two_span_cards() {
    return {"TWO SPAN GRID       SI",
            "TITLE     TWO-SPAN PLANE GRID, TWO GIRDERS",
            "CONTROL      10   13    0    5    2    2",
            "CANT-L        1    5    1.0000    1.0000",
            "WIDE          1    5    0.5000    0.5000",
            "CENTER        1    5    2.0000",
            card("SINK-P", {1, 2, 10}),
            card("SINK-P", {2, 3, 10}),
            "END"};
}

class UcgFiles : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        size_model_tables(model, {.nodes = 12, .elements = 14, .lines = 5, .girders = 2, .sways = 5, .cross_beams = 5});
        fill_two_span_grid();
        cards.records = two_span_cards();
        cards.set_end = cards.records.size();
    }

    // The tables as the reading leaves them for examples/two_span_grid.ucg:
    // girders G1 (Y 3) and G2 (Y 0), cross beams S1 C1 P1 C2 S2 at X 0..40,
    // nodes 100 s + g in card order and "k_Pt" last, girder members 1-8,
    // cross-beam members 9-13, supports on S1, P1 and S2.
    void fill_two_span_grid() {
        Model& m = model;
        m.NUMBER_NODE = 11;
        m.NUMBER_ELEMENT = 13;
        m.NUMBER_SECTION = 13;
        m.NUMBER_MATERIAL = 1;
        m.NUMBER_GIRDER = 2;
        m.NUMBER_SWAY = 5;
        m.NUMBER_CROSS = 5;
        m.NUMBER_LINE = 5;
        m.NUMBER_SPAN = 2;
        m.GIRDER_TYPE = 1;
        const char* sways[] = {"S1", "C1", "P1", "C2", "S2"};
        const char* lines[] = {"L1", "L2", "R2", "R1", "CL"};
        const double line_y[] = {4.0, 3.5, -0.5, -1.0, 1.5};
        m.GIRDER_NAME(1) = "G1";
        m.GIRDER_NAME(2) = "G2";
        for (int l = 1; l <= 5; ++l) m.LINE_NAME(l) = lines[l - 1];
        for (int k = 1; k <= 6 * 11; ++k) m.BOUNDARY_CODE(k) = -2;
        for (int s = 1; s <= 5; ++s) {
            m.SWAY_NAME(s) = sways[s - 1];
            m.CROSS_NAME(s) = sways[s - 1];
            m.SWAY_CROSS_INDEX(s) = s;
            const double x = 10.0 * (s - 1);
            for (int g = 1; g <= 2; ++g) {
                const int n = 2 * (s - 1) + g;
                const int number = 100 * s + g;
                m.NODE_NUMBER(n) = number;
                m.NODE_NAME(n) = "G" + std::to_string(g) + "-" + sways[s - 1];
                m.NODE_COORD(n, 1) = x;
                m.NODE_COORD(n, 2) = g == 1 ? 3.0 : 0.0;
                m.GRID_NODE(g, s) = number;
                m.GRID_POINT_MAP(g, s) = number;
                m.GIRDER_POINT(g, s, 1) = x;
                m.GIRDER_POINT(g, s, 2) = m.NODE_COORD(n, 2);
                if (s % 2 == 1) m.BOUNDARY_CODE(6 * (n - 1) + 3) = -1;
            }
            for (int l = 1; l <= 5; ++l) {
                m.LINE_POINT(l, s, 1) = x;
                m.LINE_POINT(l, s, 2) = line_y[l - 1];
            }
        }
        m.NODE_NUMBER(11) = 1;
        m.NODE_NAME(11) = "k_Pt";
        m.NODE_COORD(11, 1) = 42.4;
        m.NODE_COORD(11, 2) = 7.2;
        m.SPAN_SWAY(1, 1) = 1;
        m.SPAN_SWAY(1, 2) = 3;
        m.SPAN_SWAY(2, 1) = 3;
        m.SPAN_SWAY(2, 2) = 5;
        int e = 0;
        for (int g = 1; g <= 2; ++g)
            for (int s = 1; s <= 4; ++s) {
                add_member(++e, 100 * s + g, 100 * (s + 1) + g, 0.01);
                m.GIRDER_ELEMENT(g, s) = e;
            }
        for (int s = 1; s <= 5; ++s) {
            add_member(++e, 100 * s + 1, 100 * s + 2, 0.005);
            m.SWAY_ELEMENT(1, s) = e;
        }
    }

    void add_member(int e, int node_i, int node_j, double iy) {
        Model& m = model;
        m.ELEMENT_NUMBER(e) = e;
        m.ELEMENT_NODES(e, 1) = node_i;
        m.ELEMENT_NODES(e, 2) = node_j;
        m.ELEMENT_NODES(e, 3) = 1;
        m.ELEMENT_SECTION(e) = e;
        m.ELEMENT_MATERIAL(e) = 1;
        m.SECTION_IY(e) = iy;
        m.SECTION_J(e) = 0.001;
        m.SECTION_AREA(e) = static_cast<double>(1.0E-6f);
        m.SECTION_IZ(e) = static_cast<double>(1.0E-6f);
    }

    // Writes the files with the .ZUC and the check listing open in the
    // test's folder; the exit status when the step ended the run, -1 when it
    // returned.
    int write_files() {
        open_members("two_span_grid", {WF_CHK, WF_ZUC});
        if (HasFatalFailure()) return -2;
        files.RESULTS_FOLDER = dir.path();
        return exit_status_of([&] {
            write_ucg_conversion_files(model, files, cards,
                                       UcgInputNames{"two_span_grid", (dir / "two_span_grid").string(), {}});
        });
    }

    std::vector<std::string> zuc_lines() {
        std::vector<std::string> lines = member_lines(WF_ZUC);
        for (std::string& l : lines) l = from_cp932(l);
        return lines;
    }

    // The .ZUC lines from the one after "[END_GRID_COOR]" and its blank line.
    std::vector<std::string> lines_after_grid_coor() {
        const std::vector<std::string> lines = zuc_lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with("[END_GRID_COOR]")) return {lines.begin() + static_cast<long>(i) + 2, lines.end()};
        ADD_FAILURE() << "no [END_GRID_COOR] line";
        return {};
    }

    // The .ZUC lines from the one that begins with `first` up to the one that
    // begins with `last`, both included.
    std::vector<std::string> block(std::string_view first, std::string_view last) {
        std::vector<std::string> out;
        for (const std::string& l : zuc_lines()) {
            if (out.empty() && !l.starts_with(first)) continue;
            out.push_back(l);
            if (l.starts_with(last)) break;
        }
        return out;
    }

    Model model;
    UcgCards cards;
};

TEST_F(UcgFiles, TwoSpanGridWritesTheHandCheckedTextAndLeavesTheTablesForTheNextSteps) {
    ASSERT_EQ(write_files(), -1);
    files.text(WF_ZUC).flush();
    EXPECT_EQ(read_file_bytes(files.WORK_FILE_NAME[WF_ZUC]),
              golden_listing_bytes(std::filesystem::path(ORTELAN_FIXTURE_DIR) / "ucg" / "two_span_grid.ZUC"));

    EXPECT_EQ(model.MATERIAL_NAME(1), "STEEL");
    EXPECT_EQ(model.ELEMENT_NAME(1), "G1-S1&G1-C1");
    EXPECT_EQ(model.SECTION_NAME(8), "G2-C2&G2-S2");
    EXPECT_EQ(model.ELEMENT_NAME(13), "G1-S2&G2-S2");
    for (int e = 1; e <= 13; ++e) EXPECT_EQ(model.ELEMENT_GRID_KIND(e), 1) << e;
    for (int k = 1; k <= 6 * 11; ++k) EXPECT_EQ(model.BOUNDARY_CODE(k), 0) << k;
}

}  // namespace
}  // namespace ortelan::test
