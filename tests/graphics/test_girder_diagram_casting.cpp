// The dead load of slab-casting steps in the section-force diagram (its
// classes, the before- and after-composite parts, split panels, the casting
// curves of the composite selection) and the displacement diagram.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "girder_diagram_fixture.h"

namespace ortelan {
namespace {

using test::Call;
using test::PlacedText;

// Only the lines of a call list.
std::vector<Call> lines_only(const std::vector<Call>& calls) {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.name == "move_to" || c.name == "line_to") out.push_back(c);
    return out;
}

TEST(GirderCasting, ClassOfASlotByItsCaseName) {
    auto m = test::make_girder_model(1, 8);
    const char* names[8] = {"前_[死荷重+雪荷重]", "[死荷重合計]",      "(死+BL荷重)-最大", "(死+AL荷重)-最小",
                            "-(死+BL荷重)-最大",  "-(死+AL荷重)-最小", "桁自重",           "前_桁自重"};
    for (int q = 1; q <= 8; ++q) m->CASE_NAME(q) = to_cp932(names[q - 1]);
    const int expected[8] = {1, 2, 2, 2, 2, 2, 0, 0};
    for (int q = 1; q <= 8; ++q) EXPECT_EQ(classify_case_name(*m, 1, q), expected[q - 1]) << names[q - 1];
    EXPECT_EQ(classify_case_name(*m, 3, 0), 1);
    EXPECT_EQ(classify_case_name(*m, 4, 0), 2);
    EXPECT_EQ(classify_case_name(*m, 4, -3), 2);
}

// Three casting steps whose running totals are cases 1, 2, 3: My at the
// start of panel 1 reaches 10, 30, 60 and at its end 1, 3, 6.
std::unique_ptr<Model> three_casting_steps() {
    auto m = test::make_girder_model(2, 3);
    m->NUMBER_CASTING_STEP = 3;
    m->CASTING_STATE_PRESENT = true;
    m->CAST_STEP_FLAG.resize(3);
    const double start[3] = {10, 30, 60}, end[3] = {1, 3, 6};
    for (int j = 1; j <= 3; ++j) {
        m->CAST_STEP_FLAG(j) = j;
        test::set_panel(*m, 1, j, 5, start[j - 1], end[j - 1]);
    }
    return m;
}

TEST(GirderCasting, BeforeAndAfterCompositePartsByCastingStep) {
    auto m = three_casting_steps();
    struct Case {
        const char* name;
        int casting_class, step_1, step_2, end;
        double y, y_other;  // from 5 at scale 2
    };
    const Case cases[] = {
        {"cast in step 1, after composite", 2, 1, 1, 1, 5 + 2 * 60, 5 + 2 * 60},
        {"cast in step 1, before composite", 1, 1, 1, 1, 5, 5},
        {"never cast, before composite", 1, 4, 4, 1, 5 + 2 * 60, 5 + 2 * 60},
        {"never cast, after composite", 2, 4, 4, 1, 5, 5},
        {"no girder element", 1, 0, 0, 1, 5, 5},
        {"steps 2 and 3 at the start, before", 1, 2, 3, 1, 5 + 2 * 10, 5 + 2 * 30},
        {"steps 2 and 3 at the end, after", 2, 2, 3, 2, 5 + 2 * (6 - 3), 5 + 2 * (6 - 1)},
        {"step 3 at the start, never cast beyond", 2, 3, 4, 1, 5 + 2 * (60 - 30), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->CAST_PANEL_STEP(1, 1, 1) = c.step_1;
        m->CAST_PANEL_STEP(1, 1, 2) = c.step_2;
        double y = 5, y_other = 0;
        get_casting_step_value(*m, c.casting_class, 1, 1, 2.0, c.end == 1 ? 5 : 11, c.end, y, y_other);
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_DOUBLE_EQ(y_other, c.y_other);
    }
    // Whatever the step, the two parts add up to the whole casting load.
    for (int s = 0; s <= 4; ++s) {
        m->CAST_PANEL_STEP(1, 1, 1) = m->CAST_PANEL_STEP(1, 1, 2) = s;
        double before = 0, after = 0, other = 0;
        get_casting_step_value(*m, 1, 1, 1, 1.0, 5, 1, before, other);
        get_casting_step_value(*m, 2, 1, 1, 1.0, 5, 1, after, other);
        EXPECT_DOUBLE_EQ(before + after, 60) << "step " << s;
    }
}

class GirderCastingDrawing : public test::GirderDiagramTest {};

TEST_F(GirderCastingDrawing, SplitPanelJumpsAtTheJoint) {
    // Case 4, the after-composite dead load, 100 -> 200 on one 10 m panel
    // whose first part is cast in step 2 and its second, from 4 m on, in step 3.
    auto m = three_casting_steps();
    m->NUMBER_CASE_NAME = 4;
    m->GIRDER_FORCE_RESULT.resize(1, 2, 4, 12);
    for (int j = 1; j <= 3; ++j) test::set_panel(*m, 1, j, 5, 10.0 * (1 << (j - 1)), 1.0 * (1 << (j - 1)));
    test::set_panel(*m, 1, 4, 5, 100, 200);
    m->CASE_NAME(4) = to_cp932("[死荷重+雪荷重]");
    m->CAST_PANEL_STEP(1, 1, 1) = 2;
    m->CAST_PANEL_STEP(1, 1, 2) = 3;
    m->CAST_PANEL_POSITION(1, 1) = 4.0;
    // Start: part 1 (step 2) 100 + 40 - 10, part 2 (step 3) 100 + 40 - 20;
    // end: part 1 200 + 4 - 1, part 2 200 + 4 - 2.
    const double a1 = 130, a2 = 120, b1 = 203, b2 = 202;
    const double sm = draw_force(*m, 5, 4).main_scale;
    const std::vector<Call> blue = lines_only(calls_between("0xFF0000", "0x000000"));
    ASSERT_GE(blue.size(), 4u);
    test::expect_calls({blue.begin(), blue.begin() + 4},
                       {test::move(0, a1 * sm), test::line(4, (a1 + (b1 - a1) * 0.4) * sm),
                        test::line(4, (a2 + (b2 - a2) * 0.4) * sm), test::line(10, b2 * sm)});

    // Without a casting state the stored values alone, straight.
    new_recording();
    m->CASTING_STATE_PRESENT = false;
    const double plain = draw_force(*m, 5, 4).main_scale;
    const std::vector<Call> straight = lines_only(calls_between("0xFF0000", "0x000000"));
    ASSERT_GE(straight.size(), 3u);
    test::expect_calls({straight.begin(), straight.begin() + 3},
                       {test::move(0, 100 * plain), test::line(10, 200 * plain), test::line(10, 0 * plain)});
}

TEST_F(GirderCastingDrawing, MaximumBeforeASplitPanelIsLabelledAtItsOwnHeight) {
    // After-composite dead load 29 -> 65 over panel 1, then panel 2 split at
    // 4 m: its first part cast in step 1, its second never cast, ending at 0.
    auto m = three_casting_steps();
    m->NUMBER_CASE_NAME = 4;
    m->GIRDER_FORCE_RESULT.resize(1, 2, 4, 12);
    m->CASE_NAME(4) = to_cp932("[死荷重+雪荷重]");
    test::set_panel(*m, 1, 4, 5, 29, 65);
    test::set_panel(*m, 2, 4, 5, 65, 0);
    m->CAST_PANEL_STEP(1, 2, 1) = 1;
    m->CAST_PANEL_STEP(1, 2, 2) = 4;
    m->CAST_PANEL_POSITION(1, 2) = 4.0;
    const double sm = draw_force(*m, 5, 4).main_scale;
    const std::vector<PlacedText> labels = curve_labels();
    // The joint's two points are neither labelled nor taken as a turning point.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NEAR(labels[0].x, 10 + u, 1e-9);
    EXPECT_NEAR(labels[0].y, 65 * sm, 1e-9);
    EXPECT_EQ(labels[0].text, "-65.0");
}

TEST_F(GirderCastingDrawing, EmptySlotsOfTheCompositeSelectionCarryTheCastingParts) {
    // Cases 1 .. 3 the running totals of three steps, case 4 the composite total.
    auto m = three_casting_steps();
    m->NUMBER_CASE_NAME = 4;
    m->GIRDER_FORCE_RESULT.resize(1, 2, 4, 12);
    for (int j = 1; j <= 3; ++j) test::set_panel(*m, 1, j, 5, 10.0 * j, 100.0 * j);
    test::set_panel(*m, 1, 4, 5, 50, 500);
    m->CASE_NAME(4) = to_cp932("[死荷重+雪荷重]");
    for (int p = 1; p <= 2; ++p) m->CAST_PANEL_STEP(1, p, 1) = m->CAST_PANEL_STEP(1, p, 2) = 2;
    m->DIAGRAM_CASE_RANGE = {4, 0, 0, 0};
    const double sm = draw_force(*m, 5, 5).main_scale;
    // Slot 3 (magenta): what was placed before step 2; slot 4 (dark red) the rest.
    const std::vector<Call> before = lines_only(calls_between("0xFF00FF", "0x000080"));
    ASSERT_GE(before.size(), 2u);
    test::expect_calls({before.begin(), before.begin() + 2}, {test::move(0, 10 * sm), test::line(10, 100 * sm)});
    const std::vector<Call> after = lines_only(calls_between("0x000080", "0x000000"));
    ASSERT_GE(after.size(), 2u);
    test::expect_calls({after.begin(), after.begin() + 2}, {test::move(0, 20 * sm), test::line(10, 200 * sm)});
    EXPECT_EQ(legend(), (std::vector<std::string>{"[死荷重+雪荷重]", "合成前死荷重", "合成後死荷重"}));

    // Without a casting state the empty slots stay empty.
    new_recording();
    m->CASTING_STATE_PRESENT = false;
    draw_force(*m, 5, 5);
    EXPECT_EQ(legend(), (std::vector<std::string>{"[死荷重+雪荷重]"}));
    EXPECT_TRUE(calls_between("0xFF00FF", "0x000000").empty());
    EXPECT_TRUE(calls_between("0x000080", "0x000000").empty());

    // Nor are they filled for a case chosen by itself.
    new_recording();
    m->CASTING_STATE_PRESENT = true;
    draw_force(*m, 5, 4);
    EXPECT_EQ(legend(), (std::vector<std::string>{"[死荷重+雪荷重]"}));
}

// ---------------------------------------------------------------- displacements

class GirderDisplacementDrawing : public test::GirderDiagramTest {};

TEST_F(GirderDisplacementDrawing, SagOfThreePanels) {
    auto m = test::make_girder_model(3, 1);
    const double uz[4] = {0, -0.02, -0.03, 0};
    for (int s = 1; s <= 4; ++s) m->GIRDER_DISP_RESULT(1, s, 1, 3) = uz[s - 1];
    const DisplacementDiagramScale s = draw_displacement(*m, 3);
    // lo -0.03, hi raised to 0.01; H - B = 29, s = 14.5 / 0.04 = 362.5.
    const double sd = 362.5 * static_cast<double>(0.3f);
    EXPECT_NEAR(s.scale, sd, 1e-12);
    EXPECT_NEAR(s.extent.xw, 29, 1e-12);
    EXPECT_NEAR(s.extent.yc, -0.02 * 362.5 / 2, 1e-12);
    EXPECT_NEAR(s.extent.yw, 14.5, 1e-12);
    EXPECT_NEAR(u, 58.0 / 265, 1e-12);

    const std::vector<Call> blue = calls_between("0xFF0000", "0x000000");
    test::expect_calls(blue,
                       {test::style("0xFFFF"), test::move(0, 0), test::line(10, -0.02 * sd), test::line(20, -0.03 * sd),
                        test::line(30, 0), test::move(20 + u, -0.03 * sd), test::text("0.03")});
    // Step 0.007: ticks from 0.007 sd down to -0.035 sd, 3 decimals (the
    // other texts left of the ruler are the header and the unit of lengths).
    std::vector<std::string> ruler;
    std::vector<double> heights;
    for (const PlacedText& t : placed_texts())
        if (t.x < 0 && t.text.find_first_not_of("-0123456789.") == std::string::npos)
            ruler.push_back(t.text), heights.push_back(t.y - u);
    EXPECT_EQ(ruler, (std::vector<std::string>{"-0.007", "0", "0.007", "0.014", "0.021", "0.028", "0.035"}));
    for (std::size_t k = 0; k < heights.size(); ++k)
        EXPECT_NEAR(heights[k], (1.0 - static_cast<double>(k)) * 0.007 * sd, 1e-9);
    bool title = false;
    for (const PlacedText& t : placed_texts()) title = title || t.text == "主桁 G1 変位 Uz×1000";
    EXPECT_TRUE(title);
}

TEST_F(GirderDisplacementDrawing, DeflectionBetweenPointsIsTheBeamsCubic) {
    // A simple span of 20 m with a point load at midspan, deflection 8 (mm)
    // there: the end slopes are -3/2 x 8 / 10 = -1.2 (x 1000), 0 at midspan.
    // The elastic curve gives 11/16 of the midspan deflection at the quarter
    // points. The slopes come from the rotations about the axis across the
    // girder: -θy for a girder along X, +θx for one along Y.
    struct Case {
        const char* name;
        double dx, dy;
        int rotation;  // the stored rotation component
        double sign;   // slope = sign x rotation
    };
    const Case cases[] = {{"along X", 1, 0, 5, -1}, {"along Y", 0, 1, 4, 1}, {"along -X", -1, 0, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_recording();
        auto m = test::make_girder_model(2, 1);
        test::lay_girder_elements(*m, c.dx, c.dy);
        const double w[3] = {0, -8, 0}, slope[3] = {-1.2, 0, 1.2};
        for (int s = 1; s <= 3; ++s) {
            m->GIRDER_DISP_RESULT(1, s, 1, 3) = w[s - 1];
            m->GIRDER_DISP_RESULT(1, s, 1, c.rotation) = slope[s - 1] / c.sign;
        }
        const double sd = draw_displacement(*m, 3).scale;
        const std::vector<Call> curve = lines_only(calls_between("0xFF0000", "0x000000"));
        // 16 pieces a panel through the grid points, then the move to the label.
        ASSERT_EQ(curve.size(), 1u + 2u * 16u + 1u);
        auto at = [&](double x) {
            for (const Call& call : curve)
                if (std::abs(call.numbers[0] - x) < 1e-9) return call.numbers[1] / sd;
            ADD_FAILURE() << "no point at " << x;
            return 0.0;
        };
        EXPECT_NEAR(at(10), -8, 1e-9);
        EXPECT_NEAR(at(5), -8 * 11.0 / 16.0, 1e-9);
        EXPECT_NEAR(at(15), -8 * 11.0 / 16.0, 1e-9);
        EXPECT_NEAR(at(20), 0, 1e-9);
        // The values written at the points stay those stored.
        const std::vector<PlacedText> labels = curve_labels();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].text, "8.00");
    }

    // A rotation is drawn straight between its points.
    new_recording();
    auto m = test::make_girder_model(2, 1);
    test::lay_girder_elements(*m, 1, 0);
    m->GIRDER_DISP_RESULT(1, 1, 1, 5) = 1.2;
    m->GIRDER_DISP_RESULT(1, 3, 1, 5) = -1.2;
    const double sd = draw_displacement(*m, 5).scale;
    test::expect_calls(lines_only(calls_between("0xFF0000", "0x000000")),
                       {test::move(0, 1.2 * sd), test::line(10, 0), test::line(20, -1.2 * sd)});
}

TEST_F(GirderDisplacementDrawing, EqualNeighboursAreBothLabelled) {
    auto m = test::make_girder_model(3, 1);
    const double uz[4] = {0, -2, -2, 0};
    for (int s = 1; s <= 4; ++s) m->GIRDER_DISP_RESULT(1, s, 1, 3) = uz[s - 1];
    const double sd = draw_displacement(*m, 3).scale;
    const std::vector<PlacedText> labels = curve_labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_NEAR(labels[0].x, 10 + u, 1e-9);
    EXPECT_NEAR(labels[1].x, 20 + u, 1e-9);
    EXPECT_NEAR(labels[1].y, -2 * sd, 1e-9);
    EXPECT_EQ(labels[0].text, "2.00");
    EXPECT_EQ(labels[1].text, "2.00");
}

TEST_F(GirderDisplacementDrawing, CompositeSelectionAndItsShortForm) {
    auto m = test::make_girder_model(1, 6);
    const char* names[6] = {"桁自重",           "[死荷重合計]",      "(死+BL荷重)-最大",
                            "(死+BL荷重)-最小", "-(死+BL荷重)-最大", "-(死+BL荷重)-最小"};
    for (int q = 1; q <= 6; ++q) {
        m->CASE_NAME(q) = to_cp932(names[q - 1]);
        m->GIRDER_DISP_RESULT(1, 2, q, 3) = -q;
    }
    m->DIAGRAM_CASE_RANGE = {5, 6, 1, 2};
    EXPECT_EQ(displacement_diagram_slots(*m, 7), (std::array<int, 4>{3, 4, 1, 2}));
    draw_displacement(*m, 3, 7);
    // Names as they are, with the prefixes of an after-composite run.
    EXPECT_EQ(legend(), (std::vector<std::string>{"合成後: (死+BL荷重)-最大", "合成後: (死+BL荷重)-最小",
                                                  "合成前: 桁自重", "合成後: [死荷重合計]"}));

    // X1 of 2 or less: the last named case alone.
    m->DIAGRAM_CASE_RANGE = {2, 0, 0, 0};
    EXPECT_EQ(displacement_diagram_slots(*m, 7), (std::array<int, 4>{6, 0, 0, 0}));
    new_recording();
    const double sd = draw_displacement(*m, 3, 7).scale;
    const std::vector<Call> blue = lines_only(calls_between("0xFF0000", "0x000000"));
    test::expect_calls(blue, {test::move(0, 0), test::line(10, -6 * sd)});
    EXPECT_TRUE(calls_between("0x0000FF", "0x000000").empty());
}

}  // namespace
}  // namespace ortelan
