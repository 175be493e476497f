// The arch ribs: the points of the arch cross beams added between and beyond
// the column positions (parabola, linear, height offset, extensions), their
// names and numbers, the rib elements, the AR_SECTION rows that give them
// sections and materials, the warning for ribs no row covers, and the arch
// nodes that coincide in plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid_input/arch_fixture.h"
#include "grid_input/arch_reading.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

// An ArchReading on a grid of `ng` girders G1.. and cross beams C1.. with the arch table, its order and
// the arch nodes of the column positions set by hand. The arch line runs in
// plan along (0.6, 0.8) from the origin; girder g is offset by 2.5·(g - 1)
// in Y, so the plan distances along it are the same for every girder.
class ArchRibs : public ArchTest {
protected:
    void start(std::int32_t ng, std::int32_t ns = 6, bool girder_first = true) {
        make_arch_grid(ng, ns);
        open_input("TITLE\n");
        model.NUMBER_NODE = 0;
        model.NUMBER_ELEMENT = 0;
        for (std::int32_t s = 1; s <= ns; ++s) model.SWAY_NAME(s) = "C" + std::to_string(s);
        model.NUMBER_MATERIAL = 2;
        model.MATERIAL_NAME(1) = "STEEL";
        model.MATERIAL_NAME(2) = "CONC";
        model.NUMBER_SECTION = 1;
        model.SECTION_NAME(1) = "GIRDER";
        model.SECTION_NUMBER(1) = 1;
        r = std::make_unique<ArchReading>(model, files, grid_numbering(ng, ns, girder_first));
    }

    static ArchPoint on_line(std::int32_t g, double d, double z) { return {0.6 * d, 0.8 * d + 2.5 * (g - 1), z}; }

    // A column position at cross beam s with the arch node of every girder
    // at plan distance d and height z; its arch row.
    std::int32_t column(std::int32_t s, double d, double z) {
        return column_at(s, [&](std::int32_t g) { return on_line(g, d, z); });
    }
    template <class PointOf>
    std::int32_t column_at(std::int32_t s, PointOf point_of) {
        model.ARCH_INT_1(s) = 0;
        const std::int32_t row = ++r->number_arch;
        model.ARCH_NAME(row) = "AR" + std::string(model.SWAY_NAME(s).trimmed());
        model.ARCH_INT_2(row) = s;
        model.ARCH_INT_3(row) = 0;
        for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g)
            r->add_fixed_node(r->arch_node_number(g, s), "A" + std::to_string(g) + "-" + std::to_string(s),
                              point_of(g));
        return row;
    }
    // An AR_SWAY row in the bay beginning at s1, with its virtual number.
    std::int32_t sway(const std::string& name, std::int32_t s1, double ratio, double h, std::int32_t virtual_number) {
        model.ARCH_INT_1(s1) += 1;
        const std::int32_t row = ++r->number_arch;
        model.ARCH_NAME(row) = to_cp932(name);
        model.ARCH_INT_2(row) = virtual_number;
        model.ARCH_INT_3(row) = s1;
        model.ARCH_REAL_1(row) = ratio;
        model.ARCH_REAL_2(row) = h;
        return row;
    }
    void order(const std::vector<std::int32_t>& rows) {
        for (std::size_t k = 0; k < rows.size(); ++k) model.ARCH_INT_4(static_cast<std::int32_t>(k) + 1) = rows[k];
        r->order_complete = true;
        r->rib_first_element = model.NUMBER_ELEMENT;
    }

    // Three column positions at S1, S2, S3 (plan distances 0, 20, 40, heights
    // 0, 10, 0) and one AR_SWAY row "ARM" in the bay of `s1`, ordered along
    // the arch; the ribs made.
    void three_columns_and(std::int32_t ng, std::int32_t s1, double ratio, double h) {
        start(ng);
        const std::int32_t c1 = column(1, 0.0, 0.0);
        const std::int32_t c2 = column(2, 20.0, 10.0);
        const std::int32_t c3 = column(3, 40.0, 0.0);
        const std::int32_t m = sway("ARM", s1, ratio, h, 7);
        if (s1 == 1) order({c1, m, c2, c3});
        if (s1 == 2) order({c1, c2, m, c3});
        generate_arch_ribs(*r);
    }

    void expect_point(std::string_view name, const ArchPoint& p) {
        const std::array<double, 3> got = node_point(name);
        EXPECT_NEAR(got[0], p.x, 1e-12) << name;
        EXPECT_NEAR(got[1], p.y, 1e-12) << name;
        EXPECT_NEAR(got[2], p.z, 1e-12) << name;
    }

    // The section of the named element, its index 0 when none.
    std::int32_t section_of(std::string_view element_name) { return model.ELEMENT_SECTION(element(element_name)); }
    std::vector<double> constants(std::int32_t k) const {
        return {model.SECTION_AREA(k), model.SECTION_IY(k), model.SECTION_IZ(k), model.SECTION_J(k)};
    }
    void section_row(const std::string& utf8) { read_arch_section_row(*r, to_cp932(utf8)); }

    std::unique_ptr<ArchReading> r;
};

struct PointCase {
    const char* what;
    std::int32_t s1;
    double ratio, h;
    double distance, z;  // P on the arch line
};

TEST_F(ArchRibs, AddedArchCrossBeamsLieOnTheParabolaTheLineOrTheGivenHeight) {
    // Heights 0, 10, 0 at plan distances 0, 20, 40: the parabola through them
    // is z = 10 - (d - 20)^2 / 40.
    const PointCase cases[] = {
        {"first bay, parabola through the position after", 1, 0.5, 0.0, 10.0, 7.5},
        {"first bay, height offset", 1, 0.5, 2.0, 10.0, 2.0},
        {"a tiny offset is no offset", 1, 0.5, 1.0E-7, 10.0, 7.5},
        {"last bay, parabola through the position before", 2, 0.25, 0.0, 25.0, 9.375},
        {"last bay, height offset from A", 2, 0.25, -2.0, 25.0, 8.0},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        three_columns_and(2, c.s1, c.ratio, c.h);
        EXPECT_EQ(r->errors, 0) << chk_text();
        for (std::int32_t g = 1; g <= 2; ++g) {
            const std::string name = "G" + std::to_string(g) + "-ARM";
            expect_point(name, on_line(g, c.distance, c.z));
            ArchPoint k = on_line(g, c.distance, c.z);
            k.z += 10.0;
            expect_point("k_" + name, k);
        }
        files.close_all();
    }
}

TEST_F(ArchRibs, TwoColumnPositionsGiveLinearHeights) {
    start(1);
    const std::int32_t c1 = column(1, 0.0, 0.0);
    const std::int32_t c2 = column(3, 20.0, 10.0);
    const std::int32_t a = sway("ARA", 1, 0.5, 0.0, 7);
    const std::int32_t b = sway("ARB", 1, 0.75, 0.0, 8);
    order({c1, a, b, c2});
    generate_arch_ribs(*r);
    expect_point("G1-ARA", on_line(1, 10.0, 5.0));
    expect_point("G1-ARB", on_line(1, 15.0, 7.5));
}

TEST_F(ArchRibs, ExtensionsLieTheirPlanDistanceBeyondTheEndPositionsAndTheirDepthBelow) {
    start(2);
    const std::int32_t c1 = column(1, 0.0, 3.0);
    const std::int32_t c2 = column(2, 20.0, 10.0);
    const std::int32_t c3 = column(3, 40.0, 6.0);
    const std::int32_t before = sway("ARPRE", 1, -0.2, 1.5, 7);
    const std::int32_t after = sway("ARPOST", 2, 1.3, 0.5, 8);
    r->before_first = {1.5, 4.0};
    r->after_last = {0.5, 2.0};
    order({before, c1, c2, c3, after});
    generate_arch_ribs(*r);
    EXPECT_EQ(r->errors, 0) << chk_text();
    for (std::int32_t g = 1; g <= 2; ++g) {
        const std::string gn = "G" + std::to_string(g);
        // 4.0 in plan before A on the line BA, 1.5 below A; 2.0 beyond the
        // last position on the line from the one before, 0.5 below it.
        expect_point(gn + "-ARPRE", on_line(g, -4.0, 1.5));
        expect_point(gn + "-ARPOST", on_line(g, 42.0, 5.5));
    }
}

TEST_F(ArchRibs, NodesAndElementsAreNamedAndNumberedAlongTheArch) {
    for (const bool girder_first : {true, false}) {
        SCOPED_TRACE(girder_first ? "girder first" : "cross beam first");
        start(2, 6, girder_first);
        const std::int32_t c1 = column(1, 0.0, 0.0);
        const std::int32_t c3 = column(3, 40.0, 0.0);
        const std::int32_t m = sway("ARM", 1, 0.5, 1.0, 7);
        const std::int32_t nodes_before = model.NUMBER_NODE;
        order({c1, m, c3});
        generate_arch_ribs(*r);
        auto code = [&](std::int32_t g, std::int32_t s) { return girder_first ? 1000 * g + s : 100 * s + g; };
        // Per girder the node P and its third point.
        EXPECT_EQ(node_names(nodes_before), (Lines{"G1-ARM", "k_G1-ARM", "G2-ARM", "k_G2-ARM"}));
        EXPECT_EQ(element_names(), (Lines{"G1-ARC1～ARM", "G1-ARM～ARC3", "G2-ARC1～ARM", "G2-ARM～ARC3"}));
        for (std::int32_t g = 1; g <= 2; ++g) {
            const std::string gn = "G" + std::to_string(g);
            EXPECT_EQ(node_number(gn + "-ARM"), 100000 + code(g, 7));
            EXPECT_EQ(node_number("k_" + gn + "-ARM"), 950000 + code(g, 7));
            EXPECT_EQ(element_row(gn + "-ARC1～ARM"),
                      (std::array<std::int32_t, 4>{100000 + 1000 * g + 1, 100000 + code(g, 1), 100000 + code(g, 7),
                                                   950000 + code(g, 1)}));
            EXPECT_EQ(element_row(gn + "-ARM～ARC3"),
                      (std::array<std::int32_t, 4>{100000 + 1000 * g + 2, 100000 + code(g, 7), 100000 + code(g, 3),
                                                   950000 + code(g, 7)}));
        }
        for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) {
            EXPECT_EQ(model.ELEMENT_SECTION(e), 1);
            EXPECT_EQ(model.ELEMENT_MATERIAL(e), 1);
        }
        EXPECT_EQ(r->rib_section, (std::vector<std::int32_t>{0, 0, 0, 0}));
        files.close_all();
    }
}

// Column positions without AR_SWAY rows: the ribs run from column position
// to column position and no node is added.
TEST_F(ArchRibs, ColumnPositionsOnlyGiveRibsBetweenThemAndNoNode) {
    start(2);
    const std::int32_t c1 = column(1, 0.0, 0.0);
    const std::int32_t c3 = column(3, 20.0, 5.0);
    const std::int32_t c5 = column(5, 40.0, 0.0);
    order({c1, c3, c5});
    const std::int32_t nodes = model.NUMBER_NODE;
    generate_arch_ribs(*r);
    EXPECT_EQ(r->errors, 0) << chk_text();
    EXPECT_EQ(model.NUMBER_NODE, nodes);
    EXPECT_EQ(element_names(), (Lines{"G1-ARC1～ARC3", "G1-ARC3～ARC5", "G2-ARC1～ARC3", "G2-ARC3～ARC5"}));
    for (std::int32_t g = 1; g <= 2; ++g) {
        const std::string gn = "G" + std::to_string(g);
        const std::int32_t arch = 100000 + 1000 * g, third = 950000 + 1000 * g;
        EXPECT_EQ(element_row(gn + "-ARC1～ARC3"),
                  (std::array<std::int32_t, 4>{arch + 1, arch + 1, arch + 3, third + 1}));
        EXPECT_EQ(element_row(gn + "-ARC3～ARC5"),
                  (std::array<std::int32_t, 4>{arch + 2, arch + 3, arch + 5, third + 3}));
    }
}

TEST_F(ArchRibs, LongNamesAreCutToTwentyBytes) {
    start(1);
    model.GIRDER_NAME(1) = to_cp932("主桁ＡＢＣ");  // 10 bytes
    const std::int32_t c1 = column(1, 0.0, 0.0);
    const std::int32_t c2 = column(2, 20.0, 0.0);
    const std::int32_t m = sway("AR中間横桁ＸＹ", 1, 0.5, 0.0, 7);
    order({c1, m, c2});
    generate_arch_ribs(*r);
    // "主桁ＡＢＣ-AR" is 13 bytes: 7 bytes are left, three characters and no
    // half of the fourth.
    EXPECT_EQ(node_names(2), (Lines{"主桁ＡＢＣ-AR中間横", "k_主桁ＡＢＣ-AR中間"}));
    EXPECT_EQ(element_names(), (Lines{"主桁ＡＢＣ-ARC1～AR", "主桁ＡＢＣ-AR中間横"}));
}

// Arch nodes that coincide in plan where an extension or a parabola divides
// by their plan distance: an input error of the AR_SWAY row, listed and
// counted once with the first girder where it happens; no node gets a
// coordinate that is not a number.
TEST_F(ArchRibs, CoincidentArchNodesInPlanAreAnInputErrorOfTheRow) {
    struct Case {
        const char* what;
        double d2, d3;  // plan distances of the second and third column positions
        std::int32_t s1;
        double ratio;
        std::vector<std::int32_t> order;  // column rows 1, 2, 3, the AR_SWAY row 4
        std::int32_t first_girder;        // the first girder whose positions coincide
    };
    const Case cases[] = {
        {"extension before A onto B", 0.0, 40.0, 1, -0.5, {4, 1, 2, 3}, 1},
        {"extension after B from A", 20.0, 20.0, 2, 1.5, {1, 2, 3, 4}, 1},
        {"parabola with C over B", 20.0, 20.0, 1, 0.5, {1, 4, 2, 3}, 1},
        {"parabola with B over A", 0.0, 40.0, 1, 0.5, {1, 4, 2, 3}, 1},
        {"parabola from C over A", 0.0, 40.0, 2, 0.5, {1, 2, 4, 3}, 1},
        {"parabola from C, A as far as B", 20.0, 20.0, 2, 0.5, {1, 2, 4, 3}, 1},
        {"only the second girder's B over A", 0.0, 40.0, 1, 0.5, {1, 4, 2, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(3);
        // Girders before the first one that fails stand on distances 0, 20, 40.
        auto at = [&](double d, double usual) {
            return [&c, d, usual](std::int32_t g) { return on_line(g, g < c.first_girder ? usual : d, 5.0 * g); };
        };
        column(1, 0.0, 0.0);
        column_at(2, at(c.d2, 20.0));
        column_at(3, at(c.d3, 40.0));
        sway("ARM", c.s1, c.ratio, 0.0, 7);
        r->before_first = {1.0, 2.0};
        r->after_last = {1.0, 2.0};
        order(c.order);
        const std::size_t chk_before = utf8_chk_lines().size();
        generate_arch_ribs(*r);
        EXPECT_EQ(r->errors, 1);
        const std::string g = "G" + std::to_string(c.first_girder);
        const Lines listed{" 225.[ARCH]: アーチ横桁 AR_SWAY の節点位置を求められない (平面距離が0のアーチ節点)",
                           "    主桁名, アーチ横桁名: " + g + ", ARM", "    ", "AR_SWAY ARM"};
        const Lines chk = utf8_chk_lines();
        ASSERT_GE(chk.size(), chk_before);
        EXPECT_EQ(Lines(chk.begin() + static_cast<std::ptrdiff_t>(chk_before), chk.end()), listed);
        for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n)
            for (std::int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(std::isfinite(model.NODE_COORD(n, i)));
        for (std::int32_t k = 1; k <= 3; ++k)
            EXPECT_EQ(node("k_G" + std::to_string(k) + "-ARM") != 0, k < c.first_girder) << k;
        files.close_all();
        // A reopened member is written over from its start: the next case
        // begins with a check listing of its own.
        std::filesystem::remove(files.WORK_FILE_NAME[WF_CHK]);
    }
}

// Coincident points that nothing divides by are no error: a height offset
// needs no parabola.
TEST_F(ArchRibs, HeightOffsetNeedsNoPlanDistance) {
    start(1);
    const std::int32_t c1 = column(1, 0.0, 0.0);
    const std::int32_t c2 = column(2, 0.0, 10.0);
    const std::int32_t c3 = column(3, 40.0, 5.0);
    const std::int32_t m = sway("ARM", 1, 0.5, 3.0, 7);
    order({c1, m, c2, c3});
    generate_arch_ribs(*r);
    EXPECT_EQ(r->errors, 0) << chk_text();
    expect_point("G1-ARM", on_line(1, 0.0, 3.0));
}

// ------------------------------------------------------------- AR_SECTION

// Two girders, column positions S1, S2, S3 and ARM in the first bay: the rib
// elements of girder g are G-ARC1～ARM, G-ARM～ARC2, G-ARC2～ARC3.
class ArchSectionRows : public ArchRibs {
protected:
    void SetUp() override {
        ArchRibs::SetUp();
        three_columns_and(2, 1, 0.5, 0.0);
        first_section = model.NUMBER_SECTION + 1;
    }
    std::int32_t first_section = 0;
};

TEST_F(ArchSectionRows, RowGivesEachCoveredElementASectionOfItsOwn) {
    section_row("AR_SECTION G2 ARC1 ARC2 0.05 0.004 0.002 0.003 STEEL");
    EXPECT_EQ(r->errors, 0) << chk_text();
    ASSERT_EQ(model.NUMBER_SECTION, first_section + 1);
    const char* covered[] = {"G2-ARC1～ARM", "G2-ARM～ARC2"};
    for (std::int32_t i = 0; i < 2; ++i) {
        const std::int32_t k = first_section + i;
        const std::int32_t e = element(covered[i]);
        EXPECT_EQ(model.ELEMENT_SECTION(e), k);
        EXPECT_EQ(model.ELEMENT_MATERIAL(e), 1);
        EXPECT_EQ(model.SECTION_NAME(k), to_cp932(covered[i]));
        EXPECT_EQ(model.SECTION_NUMBER(k), 102001 + i);
        // A, I2 and I1: the second value bends about z, the third about y.
        EXPECT_EQ(constants(k), (std::vector<double>{0.05, 0.002, 0.004, 0.003}));
        EXPECT_EQ(model.SECTION_FLAG(k), LOGICAL_TRUE);
    }
    for (const char* other : {"G2-ARC2～ARC3", "G1-ARC1～ARM", "G1-ARM～ARC2", "G1-ARC2～ARC3"}) {
        EXPECT_EQ(section_of(other), 1) << other;
        EXPECT_EQ(model.ELEMENT_MATERIAL(element(other)), 1) << other;
    }
}

TEST_F(ArchSectionRows, MaterialIsAnIndexOrAName) {
    section_row("AR_SECTION G1 ARM ARC2 1 2 3 4 2");
    section_row("ar_sect,G1,ARC2,ARC3,1,2,3,4,CONC");
    section_row("AR_SECTION G2 ARM ARC2 1 2 3 4 7");  // an index is taken unchecked
    EXPECT_EQ(r->errors, 0) << chk_text();
    EXPECT_EQ(model.ELEMENT_MATERIAL(element("G1-ARM～ARC2")), 2);
    EXPECT_EQ(model.ELEMENT_MATERIAL(element("G1-ARC2～ARC3")), 2);
    EXPECT_EQ(model.ELEMENT_MATERIAL(element("G2-ARM～ARC2")), 7);
}

TEST_F(ArchSectionRows, LaterRowOverwritesTheSectionItGaveBefore) {
    section_row("AR_SECTION G1 ARC1 ARC2 1 2 3 4 STEEL");
    section_row("AR_SECTION G1 ARM ARC3 5 6 7 8 CONC");
    EXPECT_EQ(r->errors, 0) << chk_text();
    // Three elements covered, three sections: the one covered twice keeps its
    // section with the later constants and material.
    ASSERT_EQ(model.NUMBER_SECTION, first_section + 2);
    EXPECT_EQ(constants(section_of("G1-ARC1～ARM")), (std::vector<double>{1, 3, 2, 4}));
    const std::int32_t twice = section_of("G1-ARM～ARC2");
    EXPECT_EQ(twice, first_section + 1);
    EXPECT_EQ(constants(twice), (std::vector<double>{5, 7, 6, 8}));
    EXPECT_EQ(model.SECTION_NUMBER(twice), 101002);
    EXPECT_EQ(model.ELEMENT_MATERIAL(element("G1-ARM～ARC2")), 2);
    EXPECT_EQ(model.ELEMENT_MATERIAL(element("G1-ARC1～ARM")), 1);
    EXPECT_EQ(constants(section_of("G1-ARC2～ARC3")), (std::vector<double>{5, 7, 6, 8}));
}

TEST_F(ArchSectionRows, RangeEndingAtOrBeforeItsStartCoversOneElementAndTheLastPositionNone) {
    section_row("AR_SECTION G1 ARC2 ARC2 1 2 3 4 1");  // the one starting at ARC2
    section_row("AR_SECTION G2 ARC2 ARC1 1 2 3 4 1");  // p2 <= p1: the same
    section_row("AR_SECTION G1 ARC3 ARC1 1 2 3 4 1");  // from the last position: nothing
    EXPECT_EQ(r->errors, 0) << chk_text();
    ASSERT_EQ(model.NUMBER_SECTION, first_section + 1);
    EXPECT_EQ(section_of("G1-ARC2～ARC3"), first_section);
    EXPECT_EQ(section_of("G2-ARC2～ARC3"), first_section + 1);
    EXPECT_EQ(section_of("G1-ARM～ARC2"), 1);
}

TEST_F(ArchSectionRows, FaultyRowsAreListedAndCountedAndChangeNothing) {
    struct Case {
        const char* row;
        Lines listed;
    };
    const Case cases[] = {
        {"AR_SECTION G1 ARC1 ARC2 1 2 3 4 IRON",
         {" [AR_SECT] 材料名存在しない", "    Your input is: IRON", "    ", "AR_SECTION G1 ARC1 ARC2 1 2 3 4 IRON"}},
        {"AR_SECTION G1 ARC1 ARC2 1 2 X 4 STEEL",
         {" ", " ", " 225.[ARCH]:  アーチ断面 AR_SECTION 入力エラー", "AR_SECTION G1 ARC1 ARC2 1 2 X 4 STEEL", " "}},
        {"AR_SECTION G1 ARC1 ARC2 1 2 3 4", {" ", " ", " 225.[ARCH]:  アーチ断面 AR_SECTION 入力エラー"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::int32_t before = r->errors;
        const std::size_t chk_before = utf8_chk_lines().size();
        section_row(c.row);
        EXPECT_EQ(r->errors, before + 1);
        const Lines chk = utf8_chk_lines();
        ASSERT_GE(chk.size(), chk_before + c.listed.size());
        EXPECT_EQ(Lines(chk.begin() + static_cast<std::ptrdiff_t>(chk_before),
                        chk.begin() + static_cast<std::ptrdiff_t>(chk_before + c.listed.size())),
                  c.listed);
    }
    // Unknown names: each lookup lists its miss.
    const std::int32_t before = r->errors;
    section_row("AR_SECTION G9 ARX ARC2 1 2 3 4 STEEL");
    EXPECT_EQ(r->errors, before + 2);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("225.[ARCH]:  アーチ断面 AR_SECTION 主桁名入力エラー"), std::string::npos) << chk;
    EXPECT_NE(chk.find("225.[ARCH]:  アーチ断面 AR_SECTION 横桁名入力エラー"), std::string::npos) << chk;
    EXPECT_EQ(model.NUMBER_SECTION, first_section - 1);
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) {
        EXPECT_EQ(model.ELEMENT_SECTION(e), 1);
        EXPECT_EQ(model.ELEMENT_MATERIAL(e), 1);
    }
}

TEST_F(ArchSectionRows, NothingIsCoveredWithoutTheWholeArchOrder) {
    r->order_complete = false;
    section_row("AR_SECTION G1 ARC1 ARC3 1 2 3 4 STEEL");
    EXPECT_EQ(model.NUMBER_SECTION, first_section - 1);
    EXPECT_EQ(section_of("G1-ARC1～ARM"), 1);
}

TEST_F(ArchSectionRows, GirderWhoseRibsNoRowCoveredIsWarnedOf) {
    section_row("AR_SECTION G2 ARC1 ARC3 1 2 3 4 STEEL");
    section_row("AR_SECTION G1 ARM ARC2 1 2 3 4 STEEL");
    const std::int32_t errors = r->errors;
    const std::size_t chk_before = utf8_chk_lines().size();
    warn_uncovered_ribs(*r);
    EXPECT_EQ(r->errors, errors);  // a warning, not an error
    const Lines chk = utf8_chk_lines();
    // G1 with the two elements no row covered, nothing for G2.
    ASSERT_EQ(chk.size(), chk_before + 1);
    EXPECT_EQ(chk.back(),
              " 225.[ARCH]: 警告: AR_SECTION の無いアーチリブ要素 (断面1, 材料1のまま) 主桁名: G1  要素数: 2 "
              "G1-ARC1～ARM G1-ARC2～ARC3");
}

TEST_F(ArchRibs, NoWarningWithoutRibs) {
    start(2);
    column(1, 0.0, 0.0);
    order({1});
    generate_arch_ribs(*r);
    EXPECT_EQ(model.NUMBER_ELEMENT, 0);
    const std::size_t lines = utf8_chk_lines().size();
    warn_uncovered_ribs(*r);
    EXPECT_EQ(utf8_chk_lines().size(), lines);
}

// ------------------------------------------------------- through the block

// Two girders on cross beams S1..S6 (X 0, 12.5, .., 62.5; Z 1.25; room for
// six arch cross beams) with
// columns at S1, S3 and S5 whose heights put the arch nodes at Z -10, 0 and
// -10 (plan distances 0, 25 and 50 along the girder).
const std::string COLUMN_SECTION = "[SECTION]\nCOL 0.02 1.0E-4 2.0E-4 3.0E-4\n[END_SECTION]\n";

std::string arch_columns() {
    std::string rows;
    for (const char* s : {"S1", "S3", "S5"}) {
        const char* h = std::string(s) == "S3" ? "1.25" : "11.25";
        rows += std::string("AR_Gi_COLUMN ") + s + " NONE NONE NONE NONE 000000\n";
        for (const char* g : {"G1", "G2"}) rows += std::string(g) + " COL STEEL " + h + " 1\n";
    }
    return rows;
}

class ArchRibBlock : public ArchTest {
protected:
    int run(const std::string& rows) {
        make_arch_grid(2, 6);
        return generate_arch(arch_columns() + rows, true, COLUMN_SECTION);
    }
    std::vector<double> constants_of(const Model& m, std::string_view element_name) const {
        const std::string wanted = to_cp932(element_name);
        for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e)
            if (m.ELEMENT_NAME(e) == wanted) {
                const std::int32_t k = m.ELEMENT_SECTION(e);
                return {m.SECTION_AREA(k), m.SECTION_IY(k), m.SECTION_IZ(k), m.SECTION_J(k)};
            }
        return {};
    }
};

TEST_F(ArchRibBlock, RibsRunThroughTheColumnFeetAndTheAddedArchCrossBeams) {
    ASSERT_EQ(run("AR_SWAY ARN ARS3 ARS5 0.25 2.0\n"
                  "AR_SWAY ARM ARS3 ARS1 0.5\n"  // reversed: stored from S1 with r 0.5
                  "AR_SWAY ARE ARS1 ARS3 -0.1 1.5 4.0\n"
                  "AR_SECTION G1 ARS1 ARS3 0.05 0.004 0.002 0.003 STEEL\n"
                  "AR_SECTION G1 ARM ARN 0.06 0.005 0.003 0.004 1\n"),
              -1)
        << chk_text();
    // Along the arch: ARE (virtual 7), S1, ARM (8), S3, ARN (9), S5.
    for (std::int32_t g = 1; g <= 2; ++g) {
        const std::string gn = "G" + std::to_string(g);
        const double y = 2.5 * (g - 1);
        const std::array<double, 3> points[] = {
            {-4.0, y, -11.5},  // 4.0 before S1 on the line from S3, 1.5 below
            {12.5, y, -2.5},   // on the parabola through S1, S3, S5 (linear: -5.0)
            {31.25, y, 2.0},   // S3 + 2.0
        };
        const char* names[] = {"-ARE", "-ARM", "-ARN"};
        for (std::int32_t i = 0; i < 3; ++i) {
            const std::string name = gn + names[i];
            EXPECT_EQ(node_number(name), 100000 + 1000 * g + 7 + i);
            EXPECT_EQ(node_number("k_" + name), 950000 + 1000 * g + 7 + i);
            const std::array<double, 3> p = node_point(name);
            for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(p[c], points[i][c], 1e-12) << name;
            EXPECT_NEAR(node_point("k_" + name)[2], points[i][2] + 10.0, 1e-12);
        }
        const std::string ribs[] = {"-ARE～ARS1", "-ARS1～ARM", "-ARM～ARS3", "-ARS3～ARN", "-ARN～ARS5"};
        const std::int32_t codes[] = {7, 1, 8, 3, 9, 5};
        for (std::int32_t j = 0; j < 5; ++j)
            EXPECT_EQ(element_row(gn + ribs[j]),
                      (std::array<std::int32_t, 4>{100000 + 1000 * g + j + 1, 100000 + 1000 * g + codes[j],
                                                   100000 + 1000 * g + codes[j + 1], 950000 + 1000 * g + codes[j]}));
    }
    // G1's uncovered ribs and all of G2's are listed; the rib covered twice
    // has one section, with the later constants, which the analysis reads.
    const Lines chk = utf8_chk_lines();
    const std::string warning = " 225.[ARCH]: 警告: AR_SECTION の無いアーチリブ要素 (断面1, 材料1のまま) 主桁名: ";
    EXPECT_EQ(std::count(chk.begin(), chk.end(), warning + "G1  要素数: 2 G1-ARE～ARS1 G1-ARN～ARS5"), 1);
    EXPECT_EQ(std::count(chk.begin(), chk.end(),
                         warning + "G2  要素数: 5 G2-ARE～ARS1 G2-ARS1～ARM G2-ARM～ARS3 G2-ARS3～ARN G2-ARN～ARS5"),
              1);
    std::int32_t sections_of_rib = 0;
    for (std::int32_t k = 1; k <= model.NUMBER_SECTION; ++k)
        sections_of_rib += model.SECTION_NUMBER(k) == 101003 ? 1 : 0;
    EXPECT_EQ(sections_of_rib, 1);
    Model back;
    ASSERT_EQ(read_back(back), -1) << chk_text();
    EXPECT_EQ(constants_of(back, "G1-ARS1～ARM"), (std::vector<double>{0.05, 0.002, 0.004, 0.003}));
    EXPECT_EQ(constants_of(back, "G1-ARM～ARS3"), (std::vector<double>{0.06, 0.003, 0.005, 0.004}));
    EXPECT_EQ(constants_of(back, "G1-ARS3～ARN"), (std::vector<double>{0.06, 0.003, 0.005, 0.004}));
}

TEST_F(ArchRibBlock, TwoColumnPositionsOnlyGiveLinearHeightsAndNoFurtherNode) {
    make_arch_grid(2, 5);
    std::string rows;
    for (const char* s : {"S1", "S5"}) {
        rows += std::string("AR_Gi_COLUMN ") + s + " NONE NONE NONE NONE 000000\n";
        for (const char* g : {"G1", "G2"})
            rows += std::string(g) + " COL STEEL " + (s[1] == '1' ? "11.25" : "1.25") + " 1\n";
    }
    ASSERT_EQ(generate_arch(rows + "AR_SWAY ARM ARS1 ARS5 0.75\n", true, COLUMN_SECTION), -1) << chk_text();
    const std::array<double, 3> p = node_point("G1-ARM");
    EXPECT_NEAR(p[0], 37.5, 1e-12);
    EXPECT_NEAR(p[2], -2.5, 1e-12);
    EXPECT_EQ(element_names(model.NUMBER_ELEMENT - 4),
              (Lines{"G1-ARS1～ARM", "G1-ARM～ARS5", "G2-ARS1～ARM", "G2-ARM～ARS5"}));
}

TEST_F(ArchRibBlock, ColumnPositionsWithoutSwayRowsGiveRibsFromFootToFoot) {
    make_arch_grid(2, 6);
    ASSERT_EQ(generate_arch(arch_columns(), true, COLUMN_SECTION), -1) << chk_text();
    EXPECT_EQ(element_names(model.NUMBER_ELEMENT - 4),
              (Lines{"G1-ARS1～ARS3", "G1-ARS3～ARS5", "G2-ARS1～ARS3", "G2-ARS3～ARS5"}));
    for (std::int32_t g = 1; g <= 2; ++g) {
        const std::string gn = "G" + std::to_string(g);
        const std::int32_t arch = 100000 + 1000 * g, third = 950000 + 1000 * g;
        EXPECT_EQ(element_row(gn + "-ARS1～ARS3"),
                  (std::array<std::int32_t, 4>{arch + 1, arch + 1, arch + 3, third + 1}));
        EXPECT_EQ(element_row(gn + "-ARS3～ARS5"),
                  (std::array<std::int32_t, 4>{arch + 2, arch + 3, arch + 5, third + 3}));
    }
    Model back;
    EXPECT_EQ(read_back(back), -1) << chk_text();
}

TEST_F(ArchRibBlock, ArchNodesOnOnePlanPointStopTheRunWhereAnExtensionDividesByTheirDistance) {
    make_arch_grid(2, 5);
    // S3 on the plan point of S1.
    for (std::int32_t g = 1; g <= 2; ++g) model.GIRDER_POINT(g, 3, 1) = 0.0;
    EXPECT_EQ(generate_arch(arch_columns() + "AR_SWAY ARE ARS1 ARS3 -0.1 1.5 4.0\n", true, COLUMN_SECTION), 1);
    const std::string chk = chk_text();
    // One error for the row, named with the first girder.
    EXPECT_NE(chk.find("G1, ARE"), std::string::npos) << chk;
    EXPECT_EQ(chk.find("G2, ARE"), std::string::npos) << chk;
    EXPECT_NE(chk.find("Number of Errors =  1"), std::string::npos) << chk;
}

}  // namespace
}  // namespace ortelan::test
