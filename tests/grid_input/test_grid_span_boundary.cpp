// Spans and supports of a generated grid model: the support cross beams from
// [GRID_SPAN], from the [BOUNDARY] nodes or from the S/P names, the spans and
// their given lengths, the generated support lines and the user's rows, the
// [LOCAL_AXIS] copy, the skipped-row warnings and the two stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/generation_fixture.h"
#include "model_input/block_frame.h"
#include "model_input/read_general_model.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

std::string right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A generated support line: 4 blanks, the node twice and 1 in 17 columns
// each, the condition right-aligned in 17.
std::string support(int node, const std::string& condition) {
    const std::string n = std::to_string(node);
    return "    " + right(n, 17) + right(n, 17) + right("1", 17) + right(condition, 17);
}

// A user row: 4 blanks, the node twice and 1 in 12 columns each, a blank, the
// condition right-aligned in 17, a blank and the third field (the blank
// stays when there is none, as the Fortran-style writer leaves it).
std::string user_row(int node, const std::string& condition, const std::string& third = "") {
    const std::string n = std::to_string(node);
    return "    " + right(n, 12) + right(n, 12) + right("1", 12) + " " + right(condition, 17) + " " + third;
}

const std::string BOUNDARY_HEADER = "[BOUNDARY] 開始番号   節点終了番号   節点増分  拘束方向(1～6)           ";
const std::string BOUNDARY_END = "[END BOUNDARY]  Rx,y,z, = θx,y,z, また UX_UY は Ux=Uy=0 とする         ";

using Spans = std::vector<std::pair<std::int32_t, std::int32_t>>;

class SpanBoundary : public GenerationTest {
protected:
    // Two girders G1, G2 (nodes 1000·g + s) and cross beams of these names.
    void make_deck(const std::vector<std::string>& sways) {
        make_grid(2, static_cast<std::int32_t>(sways.size()), 0, true);
        for (std::size_t s = 0; s < sways.size(); ++s)
            model.SWAY_NAME(static_cast<std::int32_t>(s + 1)) = to_cp932(sways[s]);
    }

    // The lines of the generated [BOUNDARY] block between its header and its
    // end line (UTF-8); fails when the block is not complete.
    std::vector<std::string> boundary_rows() {
        const std::vector<std::string> lines = zab_lines();
        const auto header = std::find(lines.begin(), lines.end(), BOUNDARY_HEADER);
        EXPECT_NE(header, lines.end());
        if (header == lines.end()) return {};
        const auto end = std::find(header, lines.end(), BOUNDARY_END);
        EXPECT_NE(end, lines.end());
        return std::vector<std::string>(header + 1, end);
    }

    Spans spans() const {
        Spans s;
        for (std::int32_t k = 1; k <= model.NUMBER_SPAN; ++k)
            s.emplace_back(model.SPAN_SWAY(k, 1), model.SPAN_SWAY(k, 2));
        return s;
    }
};

const std::vector<std::string> C1_TO_C5 = {"C1", "C2", "C3", "C4", "C5"};
const std::string GRID_SPAN_C1_C3_C5 = "TITLE\n[GRID_SPAN]\nC1 C3 C5\n[END_GRID_SPAN]\n";
const std::string GRID_SPAN_C3 = "TITLE\n[grid_span]\n  C3\n[end_grid_span]\n";

struct SupportCase {
    const char* what;
    std::vector<std::string> sways;
    std::string input;
    std::int32_t code_2_3;  // grid-point code of girder 2 at cross beam 3 (-1: its own)
    Spans spans;
    std::vector<std::string> rows;  // of the generated [BOUNDARY] block
};

class Supports : public SpanBoundary, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(Supports, SpansAndBoundaryRows) {
    const SupportCase& c = GetParam();
    make_deck(c.sways);
    model.GRID_POINT_MAP(2, 3) = c.code_2_3;
    ASSERT_EQ(generate(c.input), -1) << chk_text();
    EXPECT_EQ(spans(), c.spans);
    EXPECT_EQ(boundary_rows(), c.rows);
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Supports,
    ::testing::Values(
        // Only the first girder is held across, only the first cross beam along.
        SupportCase{"grid_span_names_three_supports",
                    C1_TO_C5,
                    GRID_SPAN_C1_C3_C5,
                    -1,
                    {{1, 3}, {3, 5}},
                    {support(1001, "UX_UY_UZ_RZ"), support(2001, "UX_UZ_RZ"), support(1003, "UY_UZ_RZ"),
                     support(2003, "UZ_RZ"), support(1005, "UY_UZ_RZ"), support(2005, "UZ_RZ")}},
        // The last cross beam ends a span all the same, but gets no support.
        SupportCase{"grid_span_names_the_middle_only",
                    C1_TO_C5,
                    GRID_SPAN_C3,
                    -1,
                    {{1, 3}, {3, 5}},
                    {support(1003, "UY_UZ_RZ"), support(2003, "UZ_RZ")}},
        // No block: S... and P... are the supports; C4 ends no span.
        SupportCase{"support_names_without_blocks",
                    {"S1", "C2", "P3", "C4"},
                    "TITLE\n",
                    -1,
                    {{1, 3}},
                    {support(1001, "UX_UY_UZ_RZ"), support(2001, "UX_UZ_RZ"), support(1003, "UY_UZ_RZ"),
                     support(2003, "UZ_RZ")}},
        // A name list gives its first 50 names: C3 is the 50th, C4 the 51st.
        SupportCase{"fifty_names_at_most",
                    C1_TO_C5,
                    "TITLE\n[GRID_SPAN]\n" +
                        [] {
                            std::string names;
                            for (int i = 0; i < 49; ++i) names += "C1 ";
                            return names;
                        }() +
                        "C3 C4\n[END_GRID_SPAN]\n",
                    -1,
                    {{1, 3}, {3, 5}},
                    {support(1001, "UX_UY_UZ_RZ"), support(2001, "UX_UZ_RZ"), support(1003, "UY_UZ_RZ"),
                     support(2003, "UZ_RZ")}},
        SupportCase{"lower_case_support_names",
                    {"sup1", "C2", "C3", "pier4", "C5"},
                    "TITLE\n",
                    -1,
                    {{1, 4}},
                    {support(1001, "UX_UY_UZ_RZ"), support(2001, "UX_UZ_RZ"), support(1004, "UY_UZ_RZ"),
                     support(2004, "UZ_RZ")}},
        // A point that shares girder 1's node: a second line for that node
        // with a named support, none by the S/P names.
        SupportCase{"shared_node_named_twice",
                    C1_TO_C5,
                    GRID_SPAN_C3,
                    1,
                    {{1, 3}, {3, 5}},
                    {support(1003, "UY_UZ_RZ"), support(1003, "UZ_RZ")}},
        SupportCase{"shared_node_skipped_by_names",
                    {"S1", "C2", "P3", "C4", "S5"},
                    "TITLE\n",
                    1,
                    {{1, 3}, {3, 5}},
                    {support(1001, "UX_UY_UZ_RZ"), support(2001, "UX_UZ_RZ"), support(1003, "UY_UZ_RZ"),
                     support(1005, "UY_UZ_RZ"), support(2005, "UZ_RZ")}},
        // The user's rows are the whole block; their nodes decide the spans.
        // A condition is cut to 17 characters; the third field follows.
        SupportCase{"boundary_rows_mark_their_cross_beams",
                    C1_TO_C5,
                    "TITLE\n[BOUNDARY]\nG1-C3 UX_UY_UZ_RX_RY_RZ_ALL LOCAL1\n  G2-C3 UZ\n[END_BOUNDARY]\n",
                    -1,
                    {{1, 3}, {3, 5}},
                    {user_row(1003, "UX_UY_UZ_RX_RY_RZ", "LOCAL1"), user_row(2003, "UZ")}},
        SupportCase{"grid_span_decides_with_boundary_rows",
                    C1_TO_C5,
                    "TITLE\n[GRID_SPAN]\nC2\n[END_GRID_SPAN]\n[boundary]\nG1-C4 UZ\n[END_BOUNDARY]\n",
                    -1,
                    {{1, 2}, {2, 5}},
                    {user_row(1004, "UZ")}},
        // A node off the grid marks no cross beam: one span to the last.
        SupportCase{"boundary_node_off_the_grid",
                    C1_TO_C5,
                    "TITLE\n[BOUNDARY]\nk_Pt_DIR+Z_3D ALL\n[END_BOUNDARY]\n",
                    -1,
                    {{1, 5}},
                    {user_row(900001, "ALL")}}),
    [](const auto& info) { return std::string(info.param.what); });

struct LengthCase {
    const char* what;
    std::string rows;  // of [GRID_SPAN]
    Spans spans;
    std::vector<double> lengths;  // row 1 of IMPACT_SPAN_LENGTH, span by span
};

class SpanLengths : public SpanBoundary, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SpanLengths, GoToTheSpanThatBeginsAtTheirCrossBeam) {
    const LengthCase& c = GetParam();
    make_deck(C1_TO_C5);
    model.IMPACT_SPAN_LENGTH(1, 1) = 7.0;  // cleared before the block is read
    model.IMPACT_SPAN_LENGTH(1, 2) = 7.0;
    model.IMPACT_SPAN_LENGTH(3, 2) = 7.0;
    ASSERT_EQ(generate("TITLE\n[GRID_SPAN]\n" + c.rows + "[END_GRID_SPAN]\n"), -1) << chk_text();
    EXPECT_EQ(spans(), c.spans);
    std::vector<double> lengths;
    for (std::int32_t k = 1; k <= model.NUMBER_SPAN; ++k) lengths.push_back(model.IMPACT_SPAN_LENGTH(1, k));
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(model.IMPACT_SPAN_LENGTH(3, 2), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpanLengths,
    ::testing::Values(
        LengthCase{"given_for_span_two", "C1 C3 C5\nSPAN_LENGTH C3 32.5\n", {{1, 3}, {3, 5}}, {0.0, 32.5}},
        LengthCase{"cleared_by_a_later_list", "SPAN_LENGTH C3 32.5\nC1 C3 C5\n", {{1, 3}, {3, 5}}, {0.0, 0.0}},
        // The last cross beam begins no span: its length reaches none.
        LengthCase{"at_the_last_cross_beam", "C3\nspan_length C5 12.0\n", {{1, 3}, {3, 5}}, {0.0, 0.0}},
        LengthCase{
            "replaced_by_a_later_length", "SPAN_LENGTH C2 10.0\nSPAN_LENGTH C2 11.5\n", {{1, 2}, {2, 5}}, {0.0, 11.5}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SpanBoundary, SpringRowIsFollowedByItsSpringLinesAndTheNextRowIsReadAsARow) {
    make_deck(C1_TO_C5);
    ASSERT_EQ(generate("TITLE\n[BOUNDARY]\nG1-C1 SPRING\n  SPRING_K 1 1.0E5\nspring_k 3 2.0E5   \n"
                       "G2-C5 UZ\n[END_BOUNDARY]\n"),
              -1)
        << chk_text();
    EXPECT_EQ(boundary_rows(), (std::vector<std::string>{user_row(1001, "SPRING"), "SPRING_K 1 1.0E5",
                                                         "spring_k 3 2.0E5", user_row(2005, "UZ")}));
    EXPECT_EQ(spans(), (Spans{{1, 5}}));
}

TEST_F(SpanBoundary, UnknownBoundaryNodeStopsAfterTheBlockIsWritten) {
    make_deck(C1_TO_C5);
    // The SPRING_K line of the refused SPRING row goes with it, unreported.
    EXPECT_EQ(generate("TITLE\n[BOUNDARY]\nG9-C1 SPRING\nSPRING_K 1 1.0E5\nG1-C1 UZ\n[END_BOUNDARY]\n"
                       "[LOAD_NODE]\nDEAD 1002 0 0 -10\n[END_LOAD_NODE]\n"),
              EXIT_INPUT_ERROR);
    EXPECT_EQ(boundary_rows(), (std::vector<std::string>{user_row(1001, "UZ")}));
    const std::vector<std::string> utf8 = utf8_chk_lines();
    const auto report = std::find(utf8.begin(), utf8.end(), " 202.境界条件 [BOUNDARY] unknown input ");
    ASSERT_NE(report, utf8.end());
    EXPECT_EQ(report[-1], "");
    EXPECT_EQ(report[1], " your input:   G9-C1 SPRING");
    EXPECT_EQ(std::count(utf8.begin(), utf8.end(), " 202.境界条件 [BOUNDARY] unknown input "), 1);
    EXPECT_NE(
        std::find(utf8.begin(), utf8.end(), " 124.支間定義 [GRID_SPAN] & 202.境界条件[BOUNDARY] Number of Errors =  1"),
        utf8.end());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|Error in Your Data, See *.chk & Correct *.abd, Then try again !  |"), std::string::npos)
        << boxes()[0];
    EXPECT_EQ(editor_runs().size(), 1u);
    // The stop comes before the pass-through blocks.
    const std::vector<std::string> zab = zab_lines();
    EXPECT_EQ(zab.back(), BOUNDARY_END);
}

TEST_F(SpanBoundary, NoSpanStopsWithItsBoxAndWithoutTheEditor) {
    // S1 is the first cross beam: no cross beam after it ends a span.
    make_deck({"S1", "C2", "C3", "C4", "C5"});
    EXPECT_EQ(generate(), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_SPAN, 0);
    const std::vector<std::string> chk = chk_lines();
    ASSERT_GE(chk.size(), 5u);
    const std::vector<std::string> tail(chk.end() - 5, chk.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{" ", " ", to_cp932(" 124.支間定義 [GRID_SPAN] の入力が必要です．"), " ", " "}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("message_box|PRESS <ENTER> KEY TO Exit ...|Error in Your Data,124.支間定義 [GRID_SPAN] "
                              "の入力が必要 !  |ok|"),
              std::string::npos)
        << boxes()[0];
    EXPECT_TRUE(editor_runs().empty());
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
}

TEST_F(SpanBoundary, SkippedRowsAndNamesLeaveWarningLinesAndTheRunGoesOn) {
    make_deck(C1_TO_C5);
    ASSERT_EQ(generate("TITLE\n[GRID_SPAN]\nC1 CX3 C5\nSPAN_LENGTH C9 10.0\nSPAN_LENGTH C3 long\n[END_GRID_SPAN]\n"
                       "[BOUNDARY]\nG1-C1\n[END_BOUNDARY]\n"),
              -1);
    // The misspelt support changes the spans: that is what the warning shows.
    EXPECT_EQ(spans(), (Spans{{1, 5}}));
    EXPECT_EQ(boundary_rows(), (std::vector<std::string>{support(1001, "UX_UY_UZ_RZ"), support(2001, "UX_UZ_RZ"),
                                                         support(1005, "UY_UZ_RZ"), support(2005, "UZ_RZ")}));
    const std::string chk = chk_text();
    for (const char* warning :
         {" Warning: 124.支間定義 [GRID_SPAN] 横桁名ではないので無視します: CX3\r\n    C1 CX3 C5\r\n",
          " Warning: 124.支間定義 [GRID_SPAN] 横桁名ではないので無視します: C9\r\n    SPAN_LENGTH C9 10.0\r\n",
          " Warning: 124.支間定義 [GRID_SPAN] 読めない行は無視します\r\n    SPAN_LENGTH C3 long\r\n",
          " Warning: 202.境界条件 [BOUNDARY] 読めない行は無視します\r\n    G1-C1\r\n"})
        EXPECT_NE(chk.find(warning), std::string::npos) << warning << "\n" << chk;
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SpanBoundary, SupportPointWithoutANodeGetsAWarningInsteadOfALineForNodeZero) {
    make_deck(C1_TO_C5);
    model.GRID_POINT_MAP(2, 3) = 0;  // girder 2 runs merged with no girder at C3
    ASSERT_EQ(generate(GRID_SPAN_C3), -1);
    EXPECT_EQ(model.GRID_NODE(2, 3), 0);
    EXPECT_EQ(boundary_rows(), (std::vector<std::string>{support(1003, "UY_UZ_RZ")}));
    EXPECT_NE(
        chk_text().find(" Warning: 124.支間定義 [GRID_SPAN] 支点の格点に節点がないので支点条件を作りません: G2-C3"),
        std::string::npos);
}

TEST_F(SpanBoundary, LocalAxisBlockIsCopiedWithNumberedRowsBeforeTheBoundaryBlock) {
    make_deck(C1_TO_C5);
    ASSERT_EQ(generate("TITLE\n  [LOCAL_AXIS]\nAX1 G1-C1 G1-C2 G2-C1\n   AX2  G1-C3 G1-C4 G2-C3  \n[END_LOCAL_AXIS]\n" +
                       GRID_SPAN_C3.substr(6)),
              -1);
    const std::vector<std::string> lines = zab_lines();
    const auto header = std::find(lines.begin(), lines.end(), "[LOCAL_AXIS]" + std::string(73, ' '));
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(header[-1].rfind("[END Section]", 0), 0u);
    EXPECT_EQ(header[1], "1   AX1 G1-C1 G1-C2 G2-C1");
    EXPECT_EQ(header[2], "2   AX2  G1-C3 G1-C4 G2-C3");
    EXPECT_EQ(header[3], "[END_LOCAL_AXIS]" + std::string(69, ' '));
    EXPECT_EQ(header[4], std::string(72, ' '));
    EXPECT_EQ(header[7], BOUNDARY_HEADER);
}

// The generated block read back as a general model: the restraints of the
// support nodes.
TEST_F(SpanBoundary, GeneratedSupportsReadBackAsRestraints) {
    make_deck(C1_TO_C5);
    ASSERT_EQ(generate(GRID_SPAN_C1_C3_C5), -1);
    // The cleaned copy drops blank lines and comment lines.
    std::string cleaned;
    for (const std::string& line : member_lines(WF_ZAB)) {
        const std::string_view l = left_adjusted(line);
        if (l.empty() || l[0] == '!') continue;
        cleaned += std::string(trim_right(line)) + "\r\n";
    }
    files.close_all();
    write_file_bytes(dir / "generated.inn", cleaned);
    ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "generated.inn"));
    ASSERT_NO_FATAL_FAILURE(open_members("general", {WF_OUT, WF_CHK, WF_TEM}));
    Model general;
    size_model_tables(general, {.nodes = 30, .elements = 30});
    GeneralModelReadState state;
    ASSERT_EQ(exit_status_of([&] { read_general_model(general, files, state); }), -1) << chk_text();

    struct Expected {
        std::int32_t node;
        std::vector<std::int32_t> codes;  // UX UY UZ RX RY RZ
    };
    const Expected expected[] = {
        {1001, {1, 1, 1, 0, 0, 1}}, {2001, {1, 0, 1, 0, 0, 1}}, {1003, {0, 1, 1, 0, 0, 1}}, {2003, {0, 0, 1, 0, 0, 1}},
        {1005, {0, 1, 1, 0, 0, 1}}, {2005, {0, 0, 1, 0, 0, 1}}, {1002, {0, 0, 0, 0, 0, 0}}, {2004, {0, 0, 0, 0, 0, 0}},
    };
    for (const Expected& e : expected) {
        std::int32_t n = 0;
        for (std::int32_t i = 1; i <= general.NUMBER_NODE; ++i)
            if (general.NODE_NUMBER(i) == e.node) n = i;
        ASSERT_GT(n, 0) << e.node;
        std::vector<std::int32_t> codes;
        for (std::int32_t d = 1; d <= 6; ++d) codes.push_back(general.BOUNDARY_CODE(6 * (n - 1) + d));
        EXPECT_EQ(codes, e.codes) << e.node;
    }
}

}  // namespace
}  // namespace ortelan::test
