// The skyline layout of the stiffness matrix and the model size check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/skyline_layout.h"
#include "frame_fixture.h"
#include "model/model.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

using test::sj;

// Runs the model size check on small models and looks at what it leaves behind: the column
// pointers and length of the skyline matrix, the check listing, and the calls recorded for the
// text window. Each test sets the node and element counts and, where they matter, the element ends
// and boundary codes, before calling the check, because the layout is derived from them. The
// helper turns the cumulative column pointers back into one height per equation. The last test
// covers counts above the model's limits, where the run ends before a layout is made.
class SkylineLayout : public test::FrameFixture {
protected:
    std::vector<std::int32_t> heights(const Model& m) {
        std::vector<std::int32_t> h;
        // Each node has six equations, so direction d of node n is equation 6 * (n - 1) + d and
        // its height lands at h[j - 1]. The pointers must already be filled by check_model_size.
        for (std::int32_t j = 1; j <= 6 * m.NUMBER_NODE; ++j) h.push_back(skyline_column_height(m.PROFILE_COLUMN_POINTER, j));
        return h;
    }
};

TEST_F(SkylineLayout, ColumnsReachTheLowestConnectedNode) {
    auto m = test::make_model(7, 1);
    m->NUMBER_NODE = 7;
    m->NUMBER_ELEMENT = 1;
    m->ELEMENT_NODES(1, 1) = 7;
    m->ELEMENT_NODES(1, 2) = 3;
    check_model_size(*m, files, "", false);

    const auto h = heights(*m);
    // Nodes 1..6 join no lower node: the coupling inside the node only.
    for (int n = 1; n <= 6; ++n)
        for (int d = 1; d <= 6; ++d) EXPECT_EQ(h[static_cast<std::size_t>(6 * (n - 1) + d - 1)], d - 1);
    // Node 7 reaches up to equation 13, the first of node 3.
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(h[static_cast<std::size_t>(36 + d - 1)], 23 + d);
    // The pointer of the last column is the sum of all heights: 0 + 1 + ... + 5 = 15 for each of
    // nodes 1 to 6, and 24 + 25 + ... + 29 = 159 for node 7, together 249.
    EXPECT_EQ(m->PROFILE_COLUMN_POINTER(42), 6 * 15 + 159);
    EXPECT_EQ(m->SKYLINE_LENGTH, 6 * 15 + 159 + 1);
    // K(13, 37) is the first stored coefficient of column 37; K(12, 37) is
    // above the column.
    EXPECT_EQ(skyline_entry(m->PROFILE_COLUMN_POINTER, 13, 37), m->PROFILE_COLUMN_POINTER(36) + 1);
    // Column 37 holds 24 coefficients, rows 13 to 36, in places 91 to 114. The one next to the
    // diagonal is therefore at the column's own pointer, and a row outside the column gives 0.
    EXPECT_EQ(skyline_entry(m->PROFILE_COLUMN_POINTER, 36, 37), m->PROFILE_COLUMN_POINTER(37));
    EXPECT_EQ(skyline_entry(m->PROFILE_COLUMN_POINTER, 12, 37), 0);
}

TEST_F(SkylineLayout, OneFreeNodeAndTheSizeReport) {
    auto m = test::make_model(1, 1);
    m->NUMBER_NODE = 1;
    // With no elements the node still couples its own six directions, which gives the profile of
    // 15. A count equal to its limit is accepted and listed with "<".
    check_model_size(*m, files, "a", false);
    EXPECT_EQ(m->PROFILE_COLUMN_POINTER(6), 15);
    EXPECT_EQ(m->SKYLINE_LENGTH, 16);
    const std::vector<std::string> expected = {
        "    Element Number    =  0", "              < Max   =  1",  "    Node    Number    =  1",
        "              < Max   =  1", "    Matrix [K] Number =  15", "              < Max   =  16",
        " ",
    };
    EXPECT_EQ(chk_lines(), expected);

    // A one-letter option: the full-width report at row 27 of the window.
    EXPECT_EQ(calls("set_text_position"), std::vector<std::string>{"set_text_position|1|27|1"});
    const std::vector<std::string> window = {
        sj("  ＥＬＥＭＥＮＴ　　ＮＵＭＢＥＲ =  0"), sj(" 　　　　　　　　　　　＜ Ｍａｘ =  1"),
        sj("  ＮＯＤＥ　　　　　ＮＵＭＢＥＲ =  1"), sj(" 　　　　　　　　　　　＜ Ｍａｘ =  1"),
        sj("  ＭＡＴＲＩＸ「Ｋ」ＮＵＭＢＥＲ =  15"), sj(" 　　　　　　　　　　　＜ Ｍａｘ =  16"),
    };
    EXPECT_EQ(scripted->lines(1), window);
}

TEST_F(SkylineLayout, FixedDegreesOfFreedomHaveNoHeight) {
    auto m = test::make_model(2, 1);
    m->NUMBER_NODE = 2;
    m->NUMBER_ELEMENT = 1;
    m->ELEMENT_NODES(1, 1) = 1;
    m->ELEMENT_NODES(1, 2) = 2;
    for (int d = 1; d <= 6; ++d) m->BOUNDARY_CODE(d) = 1;  // node 1 fully fixed
    m->BOUNDARY_CODE(9) = 1;                              // node 2, UZ
    m->BOUNDARY_CODE(10) = 2;                             // prescribed: full height
    m->BOUNDARY_CODE(11) = 3;                             // spring: full height
    check_model_size(*m, files, "", true);
    // A fixed equation loses its own column but does not shorten the others: equation 7 still
    // reaches up to equation 1 (height 6) although node 1 is fixed, and equation 10 still counts
    // the row of fixed equation 9 (height 9).
    const std::vector<std::int32_t> want = {0, 0, 0, 0, 0, 0, 6, 7, 0, 9, 10, 11};
    EXPECT_EQ(heights(*m), want);
    EXPECT_EQ(m->SKYLINE_LENGTH, 6 + 7 + 9 + 10 + 11 + 1);
    // A grid model reports at row 2.
    EXPECT_EQ(calls("set_text_position"), std::vector<std::string>{"set_text_position|1|2|1"});

    std::int32_t band = 0, profile = 0;
    compute_skyline_profile(*m, band, profile);
    // The band is the greatest height, that of equation 12, and the profile is the plain sum of
    // heights, one less than SKYLINE_LENGTH.
    EXPECT_EQ(band, 11);
    EXPECT_EQ(profile, 43);
}

TEST_F(SkylineLayout, LongOptionGivesTheAutomaticRunLine) {
    auto m = test::make_model(1, 1);
    m->NUMBER_NODE = 1;
    // The blanks around the option are dropped in the window line, and that single line takes the
    // place of the six-line size report.
    check_model_size(*m, files, "  batch  ", false);
    EXPECT_EQ(calls("set_text_position"), std::vector<std::string>{"set_text_position|1|3|1"});
    char colour[32];
    std::snprintf(colour, sizeof colour, "set_text_colour|1|0x%06X", static_cast<unsigned>(text_palette_colour(9)));
    EXPECT_EQ(calls("set_text_colour"), std::vector<std::string>{colour});
    EXPECT_EQ(scripted->lines(1), std::vector<std::string>{sj(" batch自動計算中")});
}

TEST_F(SkylineLayout, TooManyNodesOrElementsEndTheRun) {
    struct Case {
        int nodes, elements;
        std::vector<std::string> lines;
        std::vector<std::string> window;
    };
    // One limit is exceeded at a time. The second case shows that the node lines are still written
    // after the element count has failed.
    const Case cases[] = {
        {3, 1,
         {"    Element Number    =  1", "              < Max   =  2", "    Node    Number    =  3",
          "              > Max   =  2"},
         {sj("  ＥＬＥＭＥＮＴ　　ＮＵＭＢＥＲ =  1"), sj(" 　　　　　　　　　　　＜ Ｍａｘ =  2"),
          sj("  ＮＯＤＥ　　　　　ＮＵＭＢＥＲ =  3"), sj(" 　　　　　　　　　　　＞ Ｍａｘ =  2")}},
        {2, 3,
         {"    Element Number    =  3", "              > Max   =  2", "    Node    Number    =  2",
          "              < Max   =  2"},
         {sj("  ＥＬＥＭＥＮＴ　　ＮＵＭＢＥＲ =  3"), sj(" 　　　　　　　　　　　＞ Ｍａｘ =  2"),
          sj("  ＮＯＤＥ　　　　　ＮＵＭＢＥＲ =  2"), sj(" 　　　　　　　　　　　＜ Ｍａｘ =  2")}},
    };
    for (const auto& c : cases) {
        // The fixture is set up afresh for each case, since the call counts below are those of a
        // single run.
        TearDown();
        SetUp();
        auto m = test::make_model(2, 2);
        m->NUMBER_NODE = c.nodes;
        m->NUMBER_ELEMENT = c.elements;
        // A marker value no layout would produce, so that any write to the pointers shows up at
        // the end of the case.
        m->PROFILE_COLUMN_POINTER.fill(-7);
        try {
            check_model_size(*m, files, "", false);
            ADD_FAILURE() << "the run should have ended";
        } catch (const ProgramEnd& e) {
            EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
        }
        std::vector<std::string> lines;
        // The listing is read from disk by its name, as the ended run has closed it.
        read_text_lines(files.WORK_FILE_NAME[WF_CHK], lines);
        EXPECT_EQ(lines, c.lines);
        // The window gets the element and node lines too (no matrix lines:
        // there is no layout), before the box.
        EXPECT_EQ(calls("set_text_position"), std::vector<std::string>{"set_text_position|1|27|1"});
        EXPECT_EQ(scripted->lines(1), c.window);
        EXPECT_FALSE(files.chk().is_open());
        const auto boxes = calls("message_box");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("PRESS <ENTER> KEY TO Exit ...|Error in Your Data, Node or Element number exceeds "
                                "Max,  See *.chk & Correct *.abd, Then try again !  |"),
                  std::string::npos)
            << boxes[0];
        EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
        // Twelve pointers are the equations of the two nodes the model has room for; three nodes
        // would need eighteen, so the check has to stop before it fills any.
        for (int j = 1; j <= 12; ++j) EXPECT_EQ(m->PROFILE_COLUMN_POINTER(j), -7);
    }
}

}  // namespace
}  // namespace ortelan
