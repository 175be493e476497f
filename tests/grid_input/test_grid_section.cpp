// The girder and cross-beam sections of a grid input: which panels a row
// covers, the order of the stiffnesses in 3-D and plane grids, materials by
// number and by name, the refused rows and the stop, and the warning about
// cross beams without stiffness at a bent girder.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "grid_convert/generation_fixture.h"
#include "grid_input/read_grid_section.h"
#include "model/request_flags.h"
#include "model_input/check_general_model.h"
#include "model_input/read_general_model.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

class GridSection : public GenerationTest {
protected:
    // A grid of 3 girders and 5 cross beams with `rows` as its [GRID_SECTION]
    // block (none when empty) after `before`; the generation's exit status.
    int run(const std::string& rows, bool three_d = true, const std::string& before = {}) {
        make_grid(3, 5, 0, three_d);
        return generate("TITLE\n" + before + (rows.empty() ? "" : "[GRID_SECTION]\n" + rows + "[END_GRID_SECTION]\n"));
    }

    // The panels that got a material, as "G<g>/<s>" (girder g from cross beam
    // s) and "S<s>/<g>" (cross beam s from girder g).
    std::set<std::string> covered() const {
        std::set<std::string> out;
        for (std::int32_t g = 1; g <= model.NUMBER_GIRDER; ++g)
            for (std::int32_t s = 1; s <= model.NUMBER_SWAY; ++s) {
                if (s < model.NUMBER_SWAY && material_of(model.GIRDER_ELEMENT(g, s)) > 0)
                    out.insert("G" + std::to_string(g) + "/" + std::to_string(s));
                if (g < model.NUMBER_GIRDER && material_of(model.SWAY_ELEMENT(g, s)) > 0)
                    out.insert("S" + std::to_string(s) + "/" + std::to_string(g));
            }
        return out;
    }
    std::int32_t material_of(std::int32_t e) const { return e > 0 ? model.ELEMENT_MATERIAL(e) : 0; }

    // Area, Iy, Iz and J of the section of element e.
    std::vector<double> constants(std::int32_t e) const {
        const std::int32_t k = model.ELEMENT_SECTION(e);
        return {model.SECTION_AREA(k), model.SECTION_IY(k), model.SECTION_IZ(k), model.SECTION_J(k)};
    }

    // Reads the generated model text back as the run does: cleaned (comment
    // lines dropped, full-width blanks made two blanks) and read as a general
    // model into `back`.
    void read_back(Model& back) {
        std::string cleaned;
        for (std::string line : member_lines(WF_ZAB)) {
            if (starts_with(trim(line), "!")) continue;
            for (std::size_t p = line.find("\x81\x40"); p != std::string::npos; p = line.find("\x81\x40", p))
                line.replace(p, 2, "  ");
            cleaned += line + "\n";
        }
        write_file_bytes(dir / "generated_KOVA_ABD.inn", cleaned);
        size_model_tables(back, {.nodes = model.MAX_NODE, .elements = model.MAX_ELEMENT});
        files.text(WF_INPUT).close();
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "generated_KOVA_ABD.inn"));
        ASSERT_EQ(exit_status_of([&] { read_general_model(back, files, state); }), -1) << chk_text();
    }
    GeneralModelReadState state;

    // Bends girder 1 in plan at cross beam 2 only: its point on cross line 1
    // moves 1 m sideways.
    void bend_girder_1_at_cross_beam_2() { model.GIRDER_POINT(1, 1, 2) += 1.0; }
};

TEST_F(GridSection, FirstStiffnessIsIzIn3DAndIyInAPlaneGrid) {
    for (const bool three_d : {true, false}) {
        SCOPED_TRACE(three_d ? "3-D" : "plane");
        ASSERT_EQ(run("G1 0 0 0.1 0.2 0.3 0.4 1\n", three_d), -1);
        for (std::int32_t s = 1; s <= 4; ++s) {
            const std::int32_t e = model.GIRDER_ELEMENT(1, s);
            EXPECT_EQ(model.ELEMENT_MATERIAL(e), 1) << s;
            EXPECT_EQ(constants(e),
                      three_d ? (std::vector<double>{0.1, 0.3, 0.2, 0.4}) : (std::vector<double>{0.1, 0.2, 0.3, 0.4}))
                << s;
        }
        // Girder 2 keeps the defaults and no material.
        const std::int32_t other = model.GIRDER_ELEMENT(2, 1);
        EXPECT_EQ(model.ELEMENT_MATERIAL(other), 0);
        EXPECT_EQ(constants(other)[0], DEFAULT_SECTION_CONSTANT);
        files.close_all();
    }
}

struct CoverCase {
    const char* row;  // target and bounds
    std::set<std::string> panels;
};

class RowCovers : public GridSection, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(RowCovers, ThePanelsOfItsTargetBetweenItsBounds) {
    ASSERT_EQ(run(std::string(GetParam().row) + " 0.5 0.5 0.5 0.5 1\n"), -1) << chk_text();
    EXPECT_EQ(covered(), GetParam().panels);
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowCovers,
    ::testing::Values(
        // "+" and "全主" mean every girder whatever follows; "0" and "最" the
        // first or the last cross beam.
        CoverCase{"+G5 S2 S3", {"G1/2", "G2/2", "G3/2"}}, CoverCase{"全主桁 S2 S3", {"G1/2", "G2/2", "G3/2"}},
        CoverCase{"+ S4 0", {"G1/4", "G2/4", "G3/4"}}, CoverCase{"G2 最 最", {"G2/1", "G2/2", "G2/3", "G2/4"}},
        CoverCase{"-0 G2 0", {"S1/2", "S2/2", "S3/2", "S4/2", "S5/2"}},
        CoverCase{"全横桁 G1 G2", {"S1/1", "S2/1", "S3/1", "S4/1", "S5/1"}}, CoverCase{"S3 G3 G2", {"S3/2"}},
        // Bounds in either order; equal bounds cover the panel after them; the
        // last cross beam or girder twice covers nothing.
        CoverCase{"G2 S5 S3", {"G2/3", "G2/4"}}, CoverCase{"G2 S3 S5", {"G2/3", "G2/4"}},
        CoverCase{"G2 S3 S3", {"G2/3"}}, CoverCase{"G2 S5 S5", {}}, CoverCase{"S2 G3 G3", {}}));

TEST_F(GridSection, LaterRowStandsAndMaterialsAreTakenByNumberOrName) {
    ASSERT_EQ(run("+0 0 0 0.1 0.2 0.3 0.4 1\nG1 S2 S2 0.9 0.8 0.7 0.6 SLAB\n", true,
                  "[MATERIAL]\nSLAB 2.8E7 0.2\n[END_MATERIAL]\n"),
              -1);
    EXPECT_EQ(model.ELEMENT_MATERIAL(model.GIRDER_ELEMENT(1, 2)), 2);
    EXPECT_EQ(constants(model.GIRDER_ELEMENT(1, 2)), (std::vector<double>{0.9, 0.7, 0.8, 0.6}));
    EXPECT_EQ(model.ELEMENT_MATERIAL(model.GIRDER_ELEMENT(1, 3)), 1);
    EXPECT_EQ(constants(model.GIRDER_ELEMENT(1, 3)), (std::vector<double>{0.1, 0.3, 0.2, 0.4}));
}

TEST_F(GridSection, DeletedPanelIsPassedOver) {
    make_grid(3, 5, 0, true);
    model.SWAY_ELEMENT(1, 3) = -1;
    ASSERT_EQ(generate("TITLE\n[GRID_SECTION]\n-0 0 0 0.1 0.2 0.3 0.4 1\n[END]\n"), -1);
    EXPECT_EQ(model.SWAY_ELEMENT(1, 3), -1);
    EXPECT_EQ(covered().size(), 9u);
    EXPECT_EQ(covered().count("S3/1"), 0u);
}

TEST_F(GridSection, RowThatNeitherFormReadsLeavesAWarningLineOnly) {
    ASSERT_EQ(run("G1 0 0 0.1 0.2 0.3 0.4\nG2 0 0 0.1 X 0.3 0.4 1\n"), -1);
    EXPECT_TRUE(covered().empty());
    const Lines lines = utf8_chk_lines();
    EXPECT_EQ(lines, (Lines{" Warning: 121.断面定数[GRID_SECTION] row not read, skipped: G1 0 0 0.1 0.2 0.3 0.4",
                            " Warning: 121.断面定数[GRID_SECTION] row not read, skipped: G2 0 0 0.1 X 0.3 0.4 1"}));
    EXPECT_TRUE(boxes().empty());
}

struct ErrorCase {
    const char* row;
    Lines listed;  // the lines of the error, in front of the stop's lines
};

class RefusedRow : public GridSection, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RefusedRow, IsListedAndEndsTheRunAfterTheBlock) {
    const std::string two_materials = "[MATERIAL]\nSLAB 2.8E7 0.2\n[END_MATERIAL]\n";
    // The good row after the refused one is still applied before the stop.
    EXPECT_EQ(run(std::string(GetParam().row) + "\nG3 0 0 0.1 0.2 0.3 0.4 2\n", true, two_materials), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.ELEMENT_MATERIAL(model.GIRDER_ELEMENT(3, 1)), 2);
    Lines expected = GetParam().listed;
    for (const char* l : {" ", " 121.断面定数 [GRID_SECTION]", " Number of Errors =  1", " "}) expected.push_back(l);
    EXPECT_EQ(utf8_chk_lines(), expected);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("message_box|PRESS <ENTER> KEY TO Exit ...|Error in Your Data, See *.chk & Correct "
                               "*.ABD, Then try again ! |ok|information|",
                               0),
              0u)
        << boxes()[0];
    EXPECT_EQ(editor_runs().size(), 1u);
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
}

const std::string NOT_FOUND = "  入力した線(主桁,横桁)名 = ";
const std::string MISSING = " は存在しない！";

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRow,
    ::testing::Values(ErrorCase{"G9 0 0 0.1 0.2 0.3 0.4 1",
                                {"121.断面定数[GRID_SECTION]: 主桁名横桁名入力エラー" + NOT_FOUND + "G9" + MISSING}},
                      ErrorCase{"G1 S9 0 0.1 0.2 0.3 0.4 1",
                                {"121.断面定数[GRID_SECTION]: 横桁名入力エラー" + NOT_FOUND + "S9" + MISSING}},
                      ErrorCase{"S2 G1 G9 0.1 0.2 0.3 0.4 1",
                                {"121.断面定数[GRID_SECTION]: 主桁名入力エラー" + NOT_FOUND + "G9" + MISSING}},
                      // A real in the material field is read as a name.
                      ErrorCase{"G1 0 0 0.1 0.2 0.3 0.4 1.0",
                                {" 121.断面定数[GRID_SECTION] 材料名存在しない", "    Your input is: 1.0", "    ",
                                 "G1 0 0 0.1 0.2 0.3 0.4 1.0"}},
                      ErrorCase{"G1 0 0 0.1 0.2 0.3 0.4 CONCRETE",
                                {" 121.断面定数[GRID_SECTION] 材料名存在しない", "    Your input is: CONCRETE", "    ",
                                 "G1 0 0 0.1 0.2 0.3 0.4 CONCRETE"}},
                      // A material number outside the two materials.
                      ErrorCase{"G1 0 0 0.1 0.2 0.3 0.4 7",
                                {" 121.断面定数[GRID_SECTION] 材料名存在しない", "    Your input is: 7", "    ",
                                 "G1 0 0 0.1 0.2 0.3 0.4 7"}},
                      ErrorCase{"G1 0 0 0.1 0.2 0.3 0.4 0",
                                {" 121.断面定数[GRID_SECTION] 材料名存在しない", "    Your input is: 0", "    ",
                                 "G1 0 0 0.1 0.2 0.3 0.4 0"}}));

TEST_F(GridSection, BothMissingBoundsOfOneRowAreListed) {
    EXPECT_EQ(run("S2 G8 G9 0.1 0.2 0.3 0.4 1\n"), EXIT_INPUT_ERROR);
    const Lines lines = utf8_chk_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "121.断面定数[GRID_SECTION]: 主桁名入力エラー" + NOT_FOUND + "G8" + MISSING);
    EXPECT_EQ(lines[1], "121.断面定数[GRID_SECTION]: 主桁名入力エラー" + NOT_FOUND + "G9" + MISSING);
    EXPECT_EQ(lines[4], " Number of Errors =  2");
}

TEST_F(GridSection, GeneratedModelTextReadsBackWithTheSectionsAndMaterials) {
    make_grid(3, 4, 2, false);
    ASSERT_EQ(generate("PLANE GRID\n[MATERIAL]\nSLAB 2.8E7 0.2\n[END_MATERIAL]\n"
                       "[GRID_SECTION]\n+0 0 0 0.1 0.2 0.3 0.4 1\n-0 0 0 0.05 0.01 0.02 0.03 SLAB\n"
                       "G2 S2 S3 0.15 0.25 0.35 0.45 2\n[END_GRID_SECTION]\n"
                       "[SECTION]\nBRACE 1.5 2.5 3.5 4.5\n[END_SECTION]\n"),
              -1)
        << chk_text();
    Model back;
    ASSERT_NO_FATAL_FAILURE(read_back(back));
    ASSERT_EQ(back.NUMBER_NODE, model.NUMBER_NODE);
    ASSERT_EQ(back.NUMBER_ELEMENT, model.NUMBER_ELEMENT);
    ASSERT_EQ(back.NUMBER_SECTION, model.NUMBER_SECTION);
    ASSERT_EQ(back.NUMBER_MATERIAL, 2);
    EXPECT_EQ(back.MATERIAL_E(2), 2.8E7);
    auto node_by_number = [](const Model& m, std::int32_t number) {
        for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n)
            if (m.NODE_NUMBER(n) == number) return n;
        return 0;
    };
    for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n) {
        const std::int32_t b = node_by_number(back, model.NODE_NUMBER(n));
        ASSERT_GT(b, 0) << model.NODE_NUMBER(n);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(back.NODE_COORD(b, k), model.NODE_COORD(n, k)) << n << "," << k;
    }
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) {
        SCOPED_TRACE(model.ELEMENT_NUMBER(e));
        std::int32_t b = 0;
        for (std::int32_t i = 1; i <= back.NUMBER_ELEMENT && b == 0; ++i)
            if (back.ELEMENT_NUMBER(i) == model.ELEMENT_NUMBER(e)) b = i;
        ASSERT_GT(b, 0);
        // Generated elements hold node numbers, read ones node indices.
        EXPECT_EQ(back.NODE_NUMBER(back.ELEMENT_NODES(b, 1)), model.ELEMENT_NODES(e, 1));
        EXPECT_EQ(back.NODE_NUMBER(back.ELEMENT_NODES(b, 2)), model.ELEMENT_NODES(e, 2));
        EXPECT_EQ(back.ELEMENT_MATERIAL(b), model.ELEMENT_MATERIAL(e));
        const std::int32_t k = model.ELEMENT_SECTION(e);
        const std::int32_t kb = back.ELEMENT_SECTION(b);
        EXPECT_EQ(back.SECTION_NUMBER(kb), model.SECTION_NUMBER(k));
        EXPECT_EQ(constants(e), (std::vector<double>{back.SECTION_AREA(kb), back.SECTION_IY(kb), back.SECTION_IZ(kb),
                                                     back.SECTION_J(kb)}));
    }
    // Girder panels of material 1 and 2, cross-beam panels of material 2.
    EXPECT_EQ(model.ELEMENT_MATERIAL(model.GIRDER_ELEMENT(1, 1)), 1);
    EXPECT_EQ(model.ELEMENT_MATERIAL(model.GIRDER_ELEMENT(2, 2)), 2);
    EXPECT_EQ(constants(model.GIRDER_ELEMENT(2, 2)), (std::vector<double>{0.15, 0.25, 0.35, 0.45}));
    EXPECT_EQ(model.ELEMENT_MATERIAL(model.SWAY_ELEMENT(2, 4)), 2);
    const std::int32_t brace = back.NUMBER_SECTION;
    EXPECT_EQ(back.SECTION_NUMBER(brace), 60001);
    EXPECT_EQ(back.SECTION_NAME(brace), "BRACE");
    EXPECT_EQ(back.SECTION_AREA(brace), 1.5);
    EXPECT_EQ(back.SECTION_J(brace), 4.5);
}

// Panels that no row covers keep material 0, which the model check refuses
// once the generated text is read back: here every cross-beam panel.
TEST_F(GridSection, PanelsNoRowCoversAreRefusedByTheModelCheck) {
    ASSERT_EQ(run("+0 0 0 0.1 0.2 0.3 0.4 1\n"), -1) << chk_text();
    Model back;
    ASSERT_NO_FATAL_FAILURE(read_back(back));
    bool failed = false;
    ASSERT_EQ(exit_status_of([&] { failed = check_general_model(back, files, state, true, true); }), -1);
    EXPECT_TRUE(failed);
    const std::string chk = chk_text();
    auto refused = [&](std::int32_t e) {
        return chk.find(" Error: The Material of  ELEMENT is unknown, ELEMENT NO. =  " +
                        std::to_string(model.ELEMENT_NUMBER(e)) + "\r\n") != std::string::npos;
    };
    for (std::int32_t s = 1; s <= 5; ++s)
        for (std::int32_t g = 1; g <= 3; ++g) {
            if (g < 3) {
                EXPECT_TRUE(refused(model.SWAY_ELEMENT(g, s))) << "cross beam " << s << " girder " << g;
            }
            if (s < 5) {
                EXPECT_FALSE(refused(model.GIRDER_ELEMENT(g, s))) << "girder " << g << " at " << s;
            }
        }
}

// ------------------------------------------------------------- bend check

TEST(VertexAngle, LawOfCosinesWithItsShortSideRule) {
    EXPECT_NEAR(compute_vertex_angle(0, 0, 10, 0, 20, 1), std::atan(0.05), 1e-12);
    EXPECT_NEAR(compute_vertex_angle(0, 0, 10, 0, 0, 10), std::numbers::pi / 2, 1e-15);
    // Collinear points in order: rounding may not push the cosine past 1.
    EXPECT_EQ(compute_vertex_angle(0, 0, 0.1, 0.3, 0.7, 2.1), 0.0);
    EXPECT_EQ(compute_vertex_angle(1, 1, 1, 1, 5, 7), std::numbers::pi / 2);
    EXPECT_EQ(compute_vertex_angle(1, 1, 5, 7, 1 + 9e-7, 1), std::numbers::pi / 2);
    // The short-side limit is 1.0E-6 in single precision (9.99999997E-7): a
    // side of exactly 1.0E-6 is long enough, so these collinear points turn
    // by (nearly) nothing.
    EXPECT_LT(compute_vertex_angle(0, 0, 1.0E-6, 0, 1, 0), 1.0E-3);
}

TEST_F(GridSection, GirderBendsWhereItsPlanPointsTurn) {
    make_grid(1, 3, 0, true);
    auto at = [&](double x0, double y0, double x1, double y1, double x2, double y2) {
        set_point(model.GIRDER_POINT, 1, 1, x0, y0, 0);
        set_point(model.GIRDER_POINT, 1, 2, x1, y1, 0);
        set_point(model.GIRDER_POINT, 1, 3, x2, y2, 0);
        return check_girder_bend(model, 1, 2);
    };
    EXPECT_EQ(at(0, 0, 10, 0, 20, 1), 1);  // c = -10, angle 0.0499584
    EXPECT_EQ(at(0, 0, 10, 0, 20, 0), 0);  // c = 0
    // A turn of 0.0005 rad is below the angle limit; c = 1e-5 below its own.
    EXPECT_EQ(at(0, 0, 10, 0, 20, 0.01), 0);
    EXPECT_EQ(at(0, 0, 1e-3, 0, 2e-3, 1e-2), 0);
}

TEST_F(GridSection, CrossBeamWithoutStiffnessAtABentGirderIsWarnedAfterTheEarlierLines) {
    make_grid(3, 5, 0, true);
    bend_girder_1_at_cross_beam_2();
    open_input("TITLE\n[GRID_SECTION]\n-0 0 0 1.0E-6 1.0E-6 1.0E-6 1.0E-6 1\n[END]\n");
    files.chk().write_line("EARLIER LINE");
    ASSERT_EQ(exit_status_of([&] { generate_general_model(model, files, true, "NONE"); }), -1);
    EXPECT_EQ(
        utf8_chk_lines(),
        (Lines{
            "EARLIER LINE", " ", "   横桁剛度は入力していない．（121.断面定数）", "      横桁：S2   区間：G1～G2", " ",
            " 121.断面定数 [GRID_SECTION]", " Number of Warnings =  1", " ",
            " 曲線桁・折桁の場合，通常横桁剛度の入力が必要です．剛度<1.0E-6の場合は計算誤差が大きくなる場合があります",
            " "}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(
        boxes()[0],
        "message_box|Warning in 121.断面定数 [GRID_SECTION], 詳細は*.CHKファイルを参考してください．|"
        "曲線桁・折桁の場合，通常横桁剛度の入力が必要です．剛度<1.0E-6の場合は計算誤差が大きくなる場合があります．"
        "\\n\\n<はい>：終了(お勧め）；　    <いいえ>：継続（誤差が大きい可能性有り）|yes_no|information|default=2|"
        "application|=no")
        << boxes()[0];
    EXPECT_EQ(editor_runs().size(), 1u);
    // No goes on: the values stay and the model text is written.
    EXPECT_EQ(model.SECTION_IZ(model.ELEMENT_SECTION(model.SWAY_ELEMENT(1, 2))), 1.0E-6);
    EXPECT_FALSE(zab_lines().empty());
}

TEST_F(GridSection, YesToTheWarningEndsTheRun) {
    make_grid(3, 5, 0, true);
    bend_girder_1_at_cross_beam_2();
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(generate("TITLE\n[GRID_SECTION]\nS2 0 0 1.0E-6 1.0E-6 1.0E-6 1.0E-6 1\n[END]\n"), EXIT_USER_STOPPED);
    EXPECT_EQ(editor_runs().size(), 1u);
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
}

struct StiffnessCase {
    bool three_d;
    const char* row;
    bool warned;
};

class VerticalStiffness : public GridSection, public ::testing::WithParamInterface<StiffnessCase> {};

TEST_P(VerticalStiffness, IsIzIn3DAndIyInAPlaneGrid) {
    make_grid(3, 5, 0, GetParam().three_d);
    bend_girder_1_at_cross_beam_2();
    const std::string rows = GetParam().row;
    ASSERT_EQ(generate("TITLE\n" + (rows.empty() ? "" : "[GRID_SECTION]\n" + rows + "\n[END]\n")), -1);
    EXPECT_EQ(boxes().size(), GetParam().warned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, VerticalStiffness,
                         ::testing::Values(
                             // Without the block the defaults stand, which are never that small.
                             StiffnessCase{true, "", false}, StiffnessCase{false, "", false},
                             StiffnessCase{true, "S2 0 0 0.1 1.8E-6 0.5 0.1 1", true},
                             StiffnessCase{true, "S2 0 0 0.1 1.9E-6 1.0E-7 0.1 1", false},
                             StiffnessCase{false, "S2 0 0 0.1 1.8E-6 0.5 0.1 1", true},
                             StiffnessCase{false, "S2 0 0 0.1 0.5 1.0E-7 0.1 1", false},
                             // The panel joins the straight girders 2 and 3 only.
                             StiffnessCase{true, "S2 G2 G3 0.1 1.0E-7 1.0E-7 0.1 1", false},
                             // The first and the last cross beam are not checked.
                             StiffnessCase{true, "S1 0 0 0.1 1.0E-7 1.0E-7 0.1 1", false}));

}  // namespace
}  // namespace ortelan::test
