// Simultaneous-state requests: the rows of [GRID_AT_SAME_TIME] resolved
// against the model's element and node names, the vertical reactions added
// for every supported node, the error lines of refused rows and the stop.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "grid_input/read_grid_at_same_time.h"
#include "grid_input/read_grid_l_load.h"
#include "model/request_flags.h"
#include "model_input/block_frame.h"
#include "model_input/check_general_model.h"
#include "model_input/read_general_model.h"
#include "named_model_fixture.h"

namespace ortelan::test {
namespace {

// Checks how read_grid_at_same_time turns text rows into numbered requests in the model's
// SAME_TIME tables. The fixture builds a small named model; each test writes an input text, runs
// the reader and compares the stored kinds, indices and counts, or the check listing, message box
// and editor run that go with a refusal. REACTION_F has to be set before the reader runs, because
// it decides whether vertical reaction requests are added. Two tables of cases cover accepted and
// refused rows, and the last test puts the general model reader and its check in front of the
// block readers.
constexpr std::int32_t FREE = 0;

// Nodes N1 (fixed in Z), N2 (free), N3 (prescribed), N4 (spring), N5 (fixed
// but in no element), a free node with a name of 20 bytes; elements E1, E2,
// E10.
class SameTime : public NamedModelTest {
protected:
    // The order of these calls fixes the indices the tests expect: N1 to N5 are nodes 1 to 5, the
    // long name is node 6, and E1, E2 and E10 are elements 1 to 3. Inserting an entry in the
    // middle shifts the expected numbers; adding at the end of a list leaves the existing ones
    // alone.
    void SetUp() override {
        NamedModelTest::SetUp();
        add_node("N1", 1);
        add_node("N2", 0);
        add_node("N3", 2);
        add_node("N4", 3);
        add_node("N5", 1, true);
        add_node("ABCDEFGHIJKLMNOPQRST", 0);
        add_element("E1");
        add_element("E2");
        add_element("E10");
    }

    // Reads the block made of `rows`; the exit status (-1: it returned).
    int read_rows(const std::string& rows, std::int32_t reaction_f) {
        // 1 asks for the automatic vertical reaction requests, 0 leaves just the rows of the
        // block.
        model.REACTION_F = reaction_f;
        // Each row in `rows` must bring its own newline, otherwise [END] is joined to the last
        // row. An empty string gives a header followed directly by its end line.
        open_input("TITLE\n[GRID_AT_SAME_TIME]\n" + rows + "[END]\n");
        return exit_status_of([&] { read_grid_at_same_time(model, files, FREE); });
    }

    // Names are held in CP932, so the label is converted before it is compared with the UTF-8
    // literals of the tests.
    std::string label(std::int32_t i) const { return from_cp932(model.SAME_TIME_NAME(i).trimmed()); }
    std::array<std::int32_t, 5> others(std::int32_t i) const {
        std::array<std::int32_t, 5> o{};
        // The table counts its five further places from 1, the array from 0. A place without a
        // name reads 0, so a row without further names equals an empty array.
        for (int k = 0; k < 5; ++k) o[static_cast<std::size_t>(k)] = model.SAME_TIME_OTHERS(i, k + 1);
        return o;
    }
};

TEST_F(SameTime, WithoutBlockEverySupportedUsedNodeGetsItsReactionRequest) {
    ASSERT_EQ(read_rows("", 1), -1);
    ASSERT_EQ(model.NUMBER_SAME_TIME, 3);
    // Three of the six nodes qualify: N2 and the long name are free, and N5 is fixed but belongs
    // to no element.
    const std::int32_t nodes[] = {1, 3, 4};
    for (std::int32_t i = 1; i <= 3; ++i) {
        const std::int32_t n = nodes[i - 1];
        EXPECT_EQ(label(i), "N" + std::to_string(n) + "反力FZ最大");
        // Kind 2 is a reaction. With extreme 1 (maximum) and component 3 (FZ) below, this is the
        // same request a row such as "R N1 FZ最大" describes.
        EXPECT_EQ(model.SAME_TIME_KIND(i), 2);
        EXPECT_EQ(model.SAME_TIME_INT_2(i), n);
        EXPECT_EQ(model.SAME_TIME_INT_3(i), 1);
        EXPECT_EQ(model.SAME_TIME_INT_4(i), 3);
        EXPECT_EQ(others(i), (std::array<std::int32_t, 5>{}));
    }
    EXPECT_EQ(model.NUMBER_SAME_TIME_REACTION, 3);
    EXPECT_EQ(model.NUMBER_SAME_TIME_DISP, 0);
    EXPECT_EQ(model.NUMBER_SAME_TIME_FORCE, 0);
    EXPECT_EQ(model.SAME_TIME_KIND.extent(), 3);

    // Without the option nothing is asked, and a second run forgets the first.
    ASSERT_EQ(read_rows("", 0), -1);
    // The model still holds three requests from the first run here, so the zeros show that the
    // reader resets its counts itself.
    EXPECT_EQ(model.NUMBER_SAME_TIME, 0);
    EXPECT_EQ(model.NUMBER_SAME_TIME_REACTION, 0);
    EXPECT_EQ(model.NUMBER_SAME_TIME_DISP, 0);
    EXPECT_EQ(model.NUMBER_SAME_TIME_FORCE, 0);
    EXPECT_TRUE(model.SAME_TIME_KIND.empty());
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(SameTime, ReactionLabelOfALongNodeNameIsCutOnACharacterBoundary) {
    // 17 bytes of name, then 反 (2 bytes): 力 would end at byte 21.
    add_node("ABCDEFGHIJKLMNOPQ", 1);
    ASSERT_EQ(read_rows("", 1), -1);
    ASSERT_EQ(model.NUMBER_SAME_TIME, 4);
    EXPECT_EQ(label(4), "ABCDEFGHIJKLMNOPQ反");
    // SetUp adds six nodes, so this one is node 7. Its request is the fourth because N1, N3 and N4
    // come before it in node order.
    EXPECT_EQ(model.SAME_TIME_INT_2(4), 7);
}

// One accepted row and the request it gives.
struct Accepted {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* what;
    const char* row;
    std::int32_t kind, index, extreme, component;
    std::array<std::int32_t, 5> others;
    const char* label;
    // GoogleTest calls this to describe the parameter, so a failure shows the input row instead of
    // the bytes of the struct.
    friend void PrintTo(const Accepted& a, std::ostream* os) { *os << a.row; }
};

class SameTimeAccepted : public SameTime, public ::testing::WithParamInterface<Accepted> {};

TEST_P(SameTimeAccepted, StoresTheRequest) {
    const Accepted& a = GetParam();
    // The option is 0 so that the row under test gives the single request. If the reader stops,
    // the check listing is printed with the failure.
    ASSERT_EQ(read_rows(std::string(a.row) + "\n", 0), -1) << from_cp932(read_file_bytes(dir / "bridge.CHK"));
    ASSERT_EQ(model.NUMBER_SAME_TIME, 1);
    EXPECT_EQ(label(1), a.label);
    EXPECT_EQ(model.SAME_TIME_KIND(1), a.kind);
    EXPECT_EQ(model.SAME_TIME_INT_2(1), a.index);
    EXPECT_EQ(model.SAME_TIME_INT_3(1), a.extreme);
    EXPECT_EQ(model.SAME_TIME_INT_4(1), a.component);
    EXPECT_EQ(others(1), a.others);
    // Exactly one of the three counts may rise, the one of the row's kind.
    EXPECT_EQ(model.NUMBER_SAME_TIME_DISP, a.kind == 1 ? 1 : 0);
    EXPECT_EQ(model.NUMBER_SAME_TIME_REACTION, a.kind == 2 ? 1 : 0);
    EXPECT_EQ(model.NUMBER_SAME_TIME_FORCE, a.kind == 3 ? 1 : 0);
    EXPECT_TRUE(boxes().empty());
}

// Commas separate items like blanks: "T E10 I端TXMAX E1,E2,E10,E1,E2 E99" has nine, and the unknown
// E99 does no harm because reading ends at the fifth further name. "RXMAX最小" holds both keywords
// and gives extreme 2, as the minimum is sought first. E10 resolves to element 3, not to E1.
INSTANTIATE_TEST_SUITE_P(
    Rows, SameTimeAccepted,
    ::testing::Values(
        Accepted{"displacement_with_further_nodes", "D1 N2 UZ最大 N3 N4", 1, 2, 1, 3, {3, 4, 0, 0, 0}, "D1"},
        Accepted{"end_i_moment_minimum", "M5 E1 I端MY最小 E2", 3, 1, 2, 2, {2, 0, 0, 0, 0}, "M5"},
        Accepted{"end_j_shear_maximum", "S E2 J端SZ最大", 3, 2, 1, 11, {}, "S"},
        Accepted{"five_further_elements_ninth_item_ignored",
                 "T E10 I端TXMAX E1,E2,E10,E1,E2 E99",
                 3,
                 3,
                 1,
                 6,
                 {1, 2, 3, 1, 2},
                 "T"},
        Accepted{"minimum_sought_before_max", "X N1 RXMAX最小", 1, 1, 2, 4, {}, "X"},
        Accepted{"reaction_minimum_kept_without_option", "R N1 FZ最小", 2, 1, 2, 3, {}, "R"},
        Accepted{"reaction_moment_in_words", "R N4 MXMIN", 2, 4, 2, 4, {}, "R"},
        Accepted{"element_before_node_of_the_same_name", "B E1 J端NX最大", 3, 1, 1, 7, {}, "B"},
        Accepted{
            "label_cut_to_twenty_bytes", "ABCDEFGHIJKLMNOPQRSTUVWX N2 UY最大", 1, 2, 1, 2, {}, "ABCDEFGHIJKLMNOPQRST"}),
    [](const ::testing::TestParamInfo<Accepted>& info) { return std::string(info.param.what); });

TEST_F(SameTime, AnElementNamedLikeANodeIsTakenFirst) {
    add_element("N2");
    ASSERT_EQ(read_rows("B N2 I端NX最大 E1\n", 0), -1);
    ASSERT_EQ(model.NUMBER_SAME_TIME, 1);
    EXPECT_EQ(model.SAME_TIME_KIND(1), 3);
    // 4 is the new element's index; node N2 would have given 2.
    EXPECT_EQ(model.SAME_TIME_INT_2(1), 4);
    EXPECT_EQ(others(1)[0], 1);
}

TEST_F(SameTime, VerticalReactionRowsGiveWayToTheAutomaticRequests) {
    // With the option on, the FZ row of N3 is dropped although it asks for the minimum and the
    // automatic request for the maximum. The FX row of N1 stays, since it concerns another
    // component.
    ASSERT_EQ(read_rows("R N3 FZ最小\nD N2 UZ最大\nR N1 FX最大\n", 1), -1);
    // The two other rows in their order, then N1, N3 and N4.
    ASSERT_EQ(model.NUMBER_SAME_TIME, 5);
    EXPECT_EQ(label(1), "D");
    EXPECT_EQ(label(2), "R");
    EXPECT_EQ(model.SAME_TIME_INT_4(2), 1);
    EXPECT_EQ(label(3), "N1反力FZ最大");
    EXPECT_EQ(label(5), "N4反力FZ最大");
    EXPECT_EQ(model.NUMBER_SAME_TIME_DISP, 1);
    // One FX row kept and three automatic requests; the dropped row is not counted.
    EXPECT_EQ(model.NUMBER_SAME_TIME_REACTION, 4);
    // Created with the rows and the nodes counted: one place stays unused.
    EXPECT_EQ(model.SAME_TIME_KIND.extent(), 6);
}

// One refused row and the lines between its echo and the closing blank line.
struct Refused {
    const char* what;
    const char* row;
    // In the order the reader writes them; empty when the row is listed without an explanation.
    std::vector<std::string> lines;
    friend void PrintTo(const Refused& r, std::ostream* os) { *os << r.row; }
};

class SameTimeRefused : public SameTime, public ::testing::WithParamInterface<Refused> {};

TEST_P(SameTimeRefused, ListsTheRowAndStops) {
    const Refused& r = GetParam();
    EXPECT_EQ(read_rows(std::string(r.row) + "\n", 0), EXIT_INPUT_ERROR);
    std::vector<std::string> expected = {" Unknown input in 126．同時状態の計算[GRID_AT_SAME_TIME] ",
                                         "    " + std::string(r.row)};
    expected.insert(expected.end(), r.lines.begin(), r.lines.end());
    expected.push_back("    ");
    // The whole listing is compared, so an extra or missing line fails too.
    EXPECT_EQ(chk_utf8_lines(), expected);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "message_box|PRESS <ENTER> KEY TO Exit ...|126．同時状態の計算[GRID_AT_SAME_TIME]  Error in Your Data, "
              "See *.chk & Correct *.ABD, Then try again !  |ok|information|default=0|application|=ok");
    EXPECT_EQ(editor_runs().size(), 1u);
    // The flag must read true once the reader has stopped.
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
}

// Further names are judged before the main item: "A E1 SZ E9" lists the unknown E9 first, then the
// component. An element row takes elements alone as further names, so N1 is refused there. A name
// of 21 bytes is refused even though its first 20 match a node, whereas a label that long is cut.
// In CP932, ギY contains the bytes of "MY", which a search by bytes would accept.
INSTANTIATE_TEST_SUITE_P(
    Rows, SameTimeRefused,
    ::testing::Values(
        Refused{"element_without_end", "A E1 SZ最大", {"    要素名入力 Error"}},
        Refused{"node_with_end", "A N1 I端UZ最大", {"    変位・反力成分入力 Error"}},
        Refused{"node_without_extreme", "A N1 UZ", {"    変位・反力成分入力 Error"}},
        Refused{"element_without_component", "A E1 I端QQ最大", {"    断面力成分入力 Error"}},
        Refused{"element_end_without_extreme", "A E1 J端SZ", {"    断面力成分入力 Error"}},
        Refused{"node_component_and_further_node",
                "A N1 QQ最大 N2 N9",
                {"    他格点名1,2,3,4,5入力 Error", "    格点名と変位・反力成分入力 Error"}},
        Refused{"further_element_only", "A E1 I端SZ最大 E2 N1", {"    他要素名1,2,3,4,5入力 Error"}},
        Refused{"element_component_and_further_element",
                "A E1 SZ E9",
                {"    他要素名1,2,3,4,5入力 Error", "    要素名と断面力成分入力 Error"}},
        Refused{"element_end_and_further_element", "A E1 SZ最大 E9", {"    他要素名1,2,3,4,5入力 Error"}},
        // The second byte of ギ is "M": keywords are sought character by character.
        Refused{"second_byte_is_no_keyword", "A E1 I端ギY最大", {"    断面力成分入力 Error"}},
        Refused{"unknown_name", "A Q1 UZ最大", {"    格点・要素名入力 Error"}},
        Refused{"unknown_name_and_further_name", "A Q1 UZ最大 N2 Q2", {"    他格点・要素名1,2,3,4,5入力 Error"}},
        Refused{"name_of_twenty_one_bytes", "A ABCDEFGHIJKLMNOPQRSTU UZ最大", {"    格点・要素名入力 Error"}},
        Refused{"too_few_items", "A N1", {}}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.what); });

TEST_F(SameTime, EveryRefusedRowIsListedBeforeTheStop) {
    EXPECT_EQ(read_rows("A E1 SZ最大\nD N2 UZ最大\nB Q1 UZ最大\n", 1), EXIT_INPUT_ERROR);
    const std::vector<std::string> lines = chk_utf8_lines();
    // Each refused row takes four lines: heading, echo, error and closing line. Row A fills 0 to 3
    // and row B 4 to 7, while the accepted row D leaves no trace.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "    A E1 SZ最大");
    EXPECT_EQ(lines[5], "    B Q1 UZ最大");
    EXPECT_EQ(lines[6], "    格点・要素名入力 Error");
    // No count line, and the stop comes before the automatic requests.
    for (const std::string& l : lines) EXPECT_EQ(l.find("Number of"), std::string::npos);
    // Row D alone; the automatic requests for N1, N3 and N4 would have made it 4.
    EXPECT_EQ(model.NUMBER_SAME_TIME, 1);
}

TEST_F(SameTime, HeaderCountsOnlyInColumnOneInUpperOrLowerCase) {
    model.REACTION_F = 0;
    // A header that is indented or in mixed case is not found, which is no error here: the reader
    // returns with no requests.
    for (const char* header : {" [GRID_AT_SAME_TIME]", "[Grid_At_Same_Time]"}) {
        open_input(std::string("TITLE\n") + header + "\nD N2 UZ最大\n[END]\n");
        read_grid_at_same_time(model, files, FREE);
        EXPECT_EQ(model.NUMBER_SAME_TIME, 0) << header;
        files.close_all();
    }
    // There is no [END] here, so the end of the input closes the block as well.
    open_input("TITLE\n[grid_at_same_time]\nD N2 UZ最大\n");
    read_grid_at_same_time(model, files, FREE);
    EXPECT_EQ(model.NUMBER_SAME_TIME, 1);
}

// A general model (.inp) holding both blocks, read and checked as the driver
// does before it calls the two readers.
class GeneralModelReaders : public NamedModelTest {};

TEST_F(GeneralModelReaders, RequestsAndLLoadsResolveAgainstTheModelRead) {
    open_input(
        "GENERAL MODEL\n"
        "[COORDINATE]\n1 N1 0.0 0.0 0.0\n2 N2 5.0 0.0 0.0\n3 N3 10.0 0.0 0.0\n4 N4 5.0 3.0 0.0\n[END]\n"
        "[ELEMENT]\n1 E1 1 2 4\n2 E2 2 3 4\n[END]\n"
        "[BOUNDARY]\nN1 N1 0 ALL\nN3 N3 0 UZ_RZ\n[END]\n"
        "[LOAD_NODE]\nD N2 N2 0 FZ -10.0\n[END]\n"
        "[SECTION]\n1 S1 0.01 0.0002 0.0003 0.0004\n[END]\n"
        "[MATERIAL]\n1 STEEL 2.0E8 0.3\n[END]\n"
        "[TYPE]\n1 99 1 1 1\n[END]\n"
        "[GRID_AT_SAME_TIME]\nM E2 I端MY最大 E1\nD N2 UZ最小 N1 N3\n[END]\n"
        "[GRID_L_LOAD]\n要素 E2 N 3.0 3.5 4.0 4.5\n節点 全 P 7.0 8.0\n[END]\n");
    // Filled by the reader and handed on to the check, so both calls must use the same object.
    GeneralModelReadState state;
    ASSERT_EQ(exit_status_of([&] { read_general_model(model, files, state); }), -1);
    // The check returns false when the run may go on; the block readers look names up in the
    // model, so they come after it.
    ASSERT_FALSE(check_general_model(model, files, state, true, false));
    ASSERT_EQ(exit_status_of([&] {
                  read_grid_at_same_time(model, files, FREE);
                  read_grid_l_load(model, files);
              }),
              -1);

    ASSERT_EQ(model.NUMBER_SAME_TIME, 4);
    EXPECT_EQ(model.SAME_TIME_KIND(1), 3);
    // Compared by name, not by index, so the test does not depend on how the model reader numbers
    // its elements and nodes.
    EXPECT_EQ(model.ELEMENT_NAME(model.SAME_TIME_INT_2(1)).trimmed(), "E2");
    EXPECT_EQ(model.ELEMENT_NAME(model.SAME_TIME_OTHERS(1, 1)).trimmed(), "E1");
    EXPECT_EQ(model.SAME_TIME_KIND(2), 1);
    EXPECT_EQ(model.NODE_NAME(model.SAME_TIME_INT_2(2)).trimmed(), "N2");
    EXPECT_EQ(model.NODE_NAME(model.SAME_TIME_OTHERS(2, 2)).trimmed(), "N3");
    // The supported nodes N1 and N3 (the third point N4 is free).
    EXPECT_EQ(from_cp932(model.SAME_TIME_NAME(3).trimmed()), "N1反力FZ最大");
    EXPECT_EQ(from_cp932(model.SAME_TIME_NAME(4).trimmed()), "N3反力FZ最大");
    EXPECT_EQ(model.NUMBER_SAME_TIME_REACTION, 2);

    // The row with 全 in place of a name must reach every node.
    for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n) {
        EXPECT_EQ(model.NODE_LLOAD_P1(n, 1), 7.0);
        EXPECT_EQ(model.NODE_LLOAD_P1(n, 2), 8.0);
    }
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e) {
        const bool e2 = model.ELEMENT_NAME(e).trimmed() == "E2";
        // The block names E2 alone; 10.0 and 12.0 appear nowhere in the input and are what an
        // element without a row receives.
        EXPECT_EQ(model.ELEMENT_LLOAD_P1(e, 1), e2 ? 3.0 : 10.0);
        EXPECT_EQ(model.ELEMENT_LLOAD_P1(e, 4), e2 ? 4.5 : 12.0);
    }
}

}  // namespace
}  // namespace ortelan::test
