// Input faults of a card-image data set that stop the conversion before
// anything is written (box naming the fault, exit status 1, no editor), and
// the near cases that convert.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_grid_fixture.h"

namespace ortelan::test {
namespace {

// GoogleTest builds a new fixture object for each TEST_F, not for each row of a table. A loop over
// cases therefore shares one model, one set of work files and one scripted log, and has to keep
// its cases apart itself.
class UcgGridFaults : public UcgGridTest {};

// Two girders over three cross beams: CONTROL, points 101 102 201 202 301
// 302 (cards 1-6), girder members 101-201 201-301 102-202 202-302 (7-10),
// cross-beam members (11-13).
std::vector<std::string> grid() { return grid_deck_cards(grid_shape(2, 3)); }

// The deck comes in by value, so f edits a private copy and the edited copy is returned. Indices
// in f are those of the deck at that moment: in grid(), c[0] is CONTROL, c[1] to c[6] are the
// points and c[7] to c[13] the members. Inserting a card at begin() + 1 moves each later card up
// by one.
std::vector<std::string> with(std::vector<std::string> cards, const std::function<void(std::vector<std::string>&)>& f) {
    f(cards);
    return cards;
}

// Joins the parts in the order given, which lets a case put a line before a whole file or build a
// file of two data sets. An inner {""} is a part with one blank line, not an empty part.
std::vector<std::string> lines(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The message needs to be only a piece of the box text, so a case can name just the telling part.
// The card, in contrast, is compared whole up to its line end. An empty card means that the
// listing is not checked for one, not that the listing names none.
struct FaultCase {
    const char* what;
    std::vector<std::string> file;
    std::string message;  // part of the box (UTF-8)
    std::string card;     // the card named in the check listing ("" none)
};

// The tables hold a row per "MEMBER    " card of the first data set and 200
// more: the grid's 7 member cards give materials 0..206.
constexpr int FIRST_MATERIAL_BEYOND = 207;

// Each row spoils one thing in a deck that otherwise converts, so the expected message can be
// traced to that change. Cards needed both in the deck and as the expected listing text are built
// once or with the same arguments, since a difference of one column would fail the comparison.
std::vector<FaultCase> fault_cases() {
    const std::string sv_card = point_card(101, 0.0, 3.0, 1, true, 2.7);
    // The list runs over the cross beams: 0 leaves girder 1's node at cross beam 1 as it was, and
    // 999 is put at cross beam 2. No point card has the number 999.
    const std::string correct = correct_card(1, false, {0, 999});
    // Text is placed by column counted from 1, so GRID-2 stands in columns 6 to 11 of a card that
    // begins with another word.
    const std::string stray = CardImage("SLAB      ").text(6, "GRID-2");
    // Takes the place of the card of node 202. The node number is readable, but columns 21-27 hold
    // four blanks and "abc", so the fault lies in the field of columns 21-30 alone.
    const std::string no_number = CardImage("POINT     ").integer(11, 15, 202).text(21, "    abc").str();
    const std::vector<std::string> set = single_set_file(grid());
    // A node's cross beam follows from its number, not from its X: 402 at X 20 is refused as lying
    // on cross beam 4, although X 20 is where cross beam 3 stands. The rows with one girder or one
    // cross beam change only the CONTROL card and leave the other cards as they were, so they also
    // fix that its counts are refused before the points that no longer fit them.
    return {
        {"support value 2.7", single_set_file(with(grid(), [&](auto& c) { c[1] = sv_card; })),
         "Support node 101 has the support value sv = 2.7", sv_card},
        {"blank first line", lines({{""}, set}), "The first line of the file must be the header card", ""},
        {"blank first line, PRE title",
         lines({{"   ", header_card(), title_card("BEFORE", true)},
                grid(),
                {end_card(), grid2_card(), title_card("AFTER")},
                grid(),
                {end_card()}}),
         "The first line of the file must be the header card", ""},
        {"comment first line", lines({{"! bridge"}, set}), "The first line of the file must be the header card", ""},
        {"header card too long for the cleaned copy",
         lines({{header_card() + std::string(4096 - header_card().size(), 'x')}, set}),
         "The first line of the file must be the header card (columns 21-22 \"SI\" for kN): line 1 is 4096 "
         "characters or longer",
         ""},
        {"[END_ALL] first line", lines({{"[END_ALL]"}, set}), "line 1 is \"[END_ALL]\"", ""},
        {"material 2 without its card",
         single_set_file(with(grid(),
                              [](auto& c) {
                                  // Material 1 gets a good card while the member below asks for 2,
                                  // so having some material card is not enough. The card may stand
                                  // after the member that uses it, hence the member's material can
                                  // be judged only once the later cards are read.
                                  c.push_back(material_card(1, 2.0E7, 8.0E6));
                                  c[7] = member_card(101, 201, 0.01, 0.001, 1, 0, 0, 2);
                              })),
         "Material 2 has no MATERIAL card with E above 0.", member_card(101, 201, 0.01, 0.001, 1, 0, 0, 2)},
        {"material with E 0",
         single_set_file(with(grid(),
                              [](auto& c) {
                                  // The card is there, but an E of 0 counts the same as having no
                                  // card once a member uses the material.
                                  c.push_back(material_card(1, 0.0, 8.0E6));
                                  c[7] = member_card(101, 201, 0.01, 0.001, 1, 0, 0, 1);
                              })),
         "Material 1 has no MATERIAL card with E above 0.", ""},
        {"shear modulus 0", single_set_file(with(grid(), [](auto& c) { c.push_back(material_card(1, 2.0E7, 0.0)); })),
         "Material 1: the shear modulus G must be above 0.", material_card(1, 2.0E7, 0.0)},
        {"shear modulus below 0",
         single_set_file(with(grid(), [](auto& c) { c.push_back(material_card(1, 2.0E7, -8.0E6)); })),
         "Material 1: the shear modulus G must be above 0.", material_card(1, 2.0E7, -8.0E6)},
        {"MATERIAL card beyond the material rows",
         single_set_file(
             with(grid(), [](auto& c) { c.push_back(material_card(FIRST_MATERIAL_BEYOND, 2.0E7, 8.0E6)); })),
         "Material 207 is outside 0..206.", material_card(FIRST_MATERIAL_BEYOND, 2.0E7, 8.0E6)},
        {"member material beyond the material rows",
         single_set_file(
             with(grid(), [](auto& c) { c[7] = member_card(101, 201, 0.01, 0.001, 1, 0, 0, FIRST_MATERIAL_BEYOND); })),
         "Material 207 is outside 0..206.", member_card(101, 201, 0.01, 0.001, 1, 0, 0, FIRST_MATERIAL_BEYOND)},
        {"material below 0",
         single_set_file(with(grid(), [](auto& c) { c[7] = member_card(101, 201, 0.01, 0.001, 1, 0, 0, -1); })),
         "Material -1 is outside 0..", ""},
        {"CORRECT number without its node",
         single_set_file(with(grid(), [&](auto& c) { c.insert(c.begin() + 1, correct); })),
         "Node 999 (girder 1 at cross beam 2) has no POINT card.", correct},
        {"CORRECT girder",
         single_set_file(with(grid(), [](auto& c) { c.insert(c.begin() + 1, correct_card(3, false, {101})); })),
         "Girder 3 is outside 1..2.", ""},
        {"node beyond the last cross beam",
         single_set_file(with(grid(), [](auto& c) { c[6] = point_card(402, 20.0, 0.0, 2); })),
         "Node 402 lies on cross beam 4, outside 1..3.", point_card(402, 20.0, 0.0, 2)},
        {"node of a girder above the count",
         single_set_file(with(grid(), [](auto& c) { c[6] = point_card(302, 20.0, 0.0, 3); })),
         "Girder 3 of node 302 is above the 2 girders.", ""},
        {"girder member over two cross beams",
         single_set_file(with(grid(), [](auto& c) { c[7] = member_card(101, 301, 0.01, 0.001, 1); })),
         "so node 301 must lie on cross beam 2", ""},
        {"girder member from the last cross beam",
         single_set_file(with(grid(), [](auto& c) { c[8] = member_card(301, 401, 0.01, 0.001, 1); })),
         "so node 401 must lie on cross beam 4 (of 1..3)", ""},
        {"member of a girder above the count",
         single_set_file(with(grid(), [](auto& c) { c[9] = member_card(102, 202, 0.01, 0.001, 3); })),
         "Girder 3 is above the 2 girders.", member_card(102, 202, 0.01, 0.001, 3)},
        {"member beyond the last cross beam",
         single_set_file(with(grid(), [](auto& c) { c[13 - 1] = member_card(401, 402, 0.005, 0.001, 0); })),
         "Node 401 lies on cross beam 4, outside 1..3.", ""},
        {"one girder", single_set_file(with(grid(), [](auto& c) { c[0] = control_card(6, 7, 3, 1); })),
         "A grid needs at least two cross beams and two girders", ""},
        {"one cross beam", single_set_file(with(grid(), [](auto& c) { c[0] = control_card(6, 7, 1, 2); })),
         "the card gives 1 cross beams and 2 girders.", control_card(6, 7, 1, 2)},
        {"field without a number", single_set_file(with(grid(), [&](auto& c) { c[4] = no_number; })),
         "Columns 21-30 hold no number.", no_number},
        {"no CONTROL card", single_set_file(with(grid(), [](auto& c) { c.erase(c.begin()); })),
         "The data set has no CONTROL card.", ""},
        {"one line", {header_card()}, "fewer than two lines", ""},
        {"PRE without GRID-2", lines({{header_card(), title_card("BEFORE", true)}, grid(), {end_card()}, grid()}),
         "the second data set is missing", ""},
        {"GRID-2 inside the first set",
         lines({{header_card(), title_card("BEFORE", true)},
                grid(),
                {stray, end_card(), grid2_card(), title_card("A")},
                grid(),
                {end_card()}}),
         "lies in the first data set", stray},
        {"GRID-2 as the last line",
         lines({{header_card(), title_card("BEFORE", true)}, grid(), {end_card(), grid2_card()}}),
         "no title card after its GRID-2 card", grid2_card()},
    };
}

TEST_F(UcgGridFaults, EachFaultStopsWithItsMessageBeforeAnythingIsWritten) {
    for (const FaultCase& c : fault_cases()) {
        SCOPED_TRACE(c.what);
        // The log would otherwise keep the boxes of the cases before, and the count of exactly one
        // box below would fail from the second case on.
        scripted->clear_log();
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace names
        // the case that stopped it.
        ASSERT_EQ(convert_file(c.file), 1);
        const std::vector<std::string> b = boxes();
        // Has to be an ASSERT, because b[0] is read next and does not exist when no box was shown.
        ASSERT_EQ(b.size(), 1u);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // the fixed caption and opening sentence come first, and the text of the fault follows.
        EXPECT_EQ(
            b[0].rfind("message_box|PRESS <ENTER> KEY TO Exit ...See *.CHK |この *.UCG ファイルが変換できません.", 0),
            0u)
            << b[0];
        EXPECT_NE(b[0].find(c.message), std::string::npos) << b[0];
        if (!c.card.empty()) {
            // The closing line break makes the match run to the end of the card, so a listing that
            // adds anything after it fails.
            EXPECT_NE(chk_text().find(" 入力データ = " + c.card + "\r\n"), std::string::npos) << chk_text();
        }
        EXPECT_TRUE(editor_runs().empty());
        // Output still held in a buffer would not show in the file size, so it is flushed before
        // the size is taken. Only this work file has to stay empty; the check listing does receive
        // text.
        files.flush(WF_ZUC);
        EXPECT_EQ(std::filesystem::file_size(files.WORK_FILE_NAME[WF_ZUC]), 0u);
    }
}

// A header card that the cleaned copy keeps: after a UTF-8 byte-order mark,
// or 4095 bytes long.
TEST_F(UcgGridFaults, HeaderCardThatTheCopyKeepsConverts) {
    const std::vector<std::string> set = single_set_file(grid());
    // The second header is filled up to 4095 characters, one below the 4096 that the fault table
    // expects to be refused, so the two tests hold the limit from both sides.
    for (const std::string& header :
         {"\xEF\xBB\xBF" + header_card(), header_card() + std::string(4095 - header_card().size(), 'x')}) {
        SCOPED_TRACE(header.size());
        std::vector<std::string> file = set;
        file[0] = header;
        ASSERT_EQ(convert_file(file), -1) << chk_text();
        // Four girder members and three cross-beam members: the cards after the header were read
        // in full.
        EXPECT_EQ(model.NUMBER_ELEMENT, 7);
        EXPECT_TRUE(boxes().empty());
    }
}

// Material 0 needs no card, and a card for it is only a warning; a grid node
// given by "CORRECT   " may be a node whose card names no girder: it keeps
// its own name and the grid point stands where it is.
TEST_F(UcgGridFaults, MaterialZeroAndCorrectedNodesOffTheGirdersConvert) {
    // E and G differ from the built-in steel, and the warning has to say that the built-in values
    // stay.
    const std::string steel = material_card(0, 3.0E7, 1.0E7);
    ASSERT_EQ(convert_file(single_set_file(with(grid(), [&](auto& c) { c.push_back(steel); }))), -1);
    EXPECT_NE(chk_text().find("Material 0 stays steel with E 2.0E8 and Poisson's ratio 0.3"), std::string::npos);
    EXPECT_NE(chk_text().find(" 入力データ = " + steel + "\r\n"), std::string::npos);
    // Rows of the material table count from 1, so material 0 of the cards is row 1 and material 1
    // would be row 2.
    EXPECT_EQ(model.ELEMENT_MATERIAL(1), 1);

    // With the CORRECT card inserted, the old c[4], c[9], c[10] and c[12] are found at 5, 10, 11
    // and 13. These are point 202 and the three members that end at it; all four must change to
    // 250, or a member would name a node without a card. The numbers of points and members stay at
    // 6 and 7, so the CONTROL card still fits.
    const auto corrected = with(grid(), [](auto& c) {
        c.insert(c.begin() + 1, correct_card(2, false, {0, 250}));
        c[5] = point_card(250, 10.0, 0.5, 0);
        c[10] = member_card(102, 250, 0.01, 0.001, 2);
        c[11] = member_card(250, 302, 0.01, 0.001, 2);
        c[13] = member_card(201, 250, 0.005, 0.001, 0);
    });
    ASSERT_EQ(convert_file(single_set_file(corrected)), -1) << chk_text();
    EXPECT_EQ(girder_nodes(2), (std::vector<std::int32_t>{102, 250, 302}));
    EXPECT_EQ(model.GIRDER_POINT(2, 2, 1), 10.0);
    // Girder 2 otherwise runs along Y 0, so 0.5 can only come from node 250 itself.
    EXPECT_EQ(model.GIRDER_POINT(2, 2, 2), 0.5);
    // Nodes keep card order, 101, 102, 201, 250, which makes this the fourth. On the girder's own
    // node the name would be G2-C1.
    EXPECT_EQ(name(model.NODE_NAME(4)), "N_250");
    // Members 1 to 4 belong to the girders and 5 is 101-102, so 201-250 is 6. It still counts as
    // the cross-beam member from girder 1 at cross beam 2, though the card of node 250 names no
    // girder.
    EXPECT_EQ(model.SWAY_ELEMENT(1, 2), 6);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace ortelan::test
