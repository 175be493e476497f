// A card-image input with two data sets: the first converted before
// composite action, the second (the driver's second pass, on the tables the
// first pass left) after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_convert/ucg_card_deck.h"
#include "grid_convert/ucg_grid_fixture.h"

namespace ortelan::test {
namespace {

std::vector<std::string> two_set_file(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    std::vector<std::string> lines = {header_card(), title_card("BEFORE COMPOSITE", true)};
    lines.insert(lines.end(), first.begin(), first.end());
    lines.push_back(end_card());
    lines.push_back(grid2_card());
    lines.push_back(title_card("AFTER COMPOSITE"));
    lines.insert(lines.end(), second.begin(), second.end());
    lines.push_back(end_card());
    return lines;
}

// The members of two girders over five cross beams, girders with Iy and J of
// their own, and the cross beams.
std::vector<std::string> members_of_2x5(double iy, double j) {
    std::vector<std::string> cards;
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= 4; ++s) cards.push_back(member_card(100 * s + g, 100 * s + 100 + g, iy, j, g));
    for (int s = 1; s <= 5; ++s) cards.push_back(member_card(100 * s + 1, 100 * s + 2, 0.005, 0.001, 0));
    return cards;
}

class UcgGridTwoSets : public UcgGridTest {
protected:
    // What the driver does before the second pass: a fresh cleaned copy of
    // the input and the first pass's result store, whose case names the
    // second pass carries over (none here).
    int convert_second_set() {
        write_cleaned_copy();
        if (HasFatalFailure()) return -2;
        BinaryFile& store = files.binary(WF_Z1D);
        store.rewind();
        store.write_text("BEFORE COMPOSITE", 256);
        for (int k = 0; k < 10; ++k) store.write_i32(0);
        store.flush();
        return convert();
    }
};

TEST_F(UcgGridTwoSets, SecondSetTakesTheFirstSetsNodesWithItsOwnMembers) {
    std::vector<std::string> first = grid_deck_cards(grid_shape(2, 5, {3}));
    first.push_back(material_card(1, 3.0E7, 1.2E7));
    first[11] = member_card(101, 201, 0.01, 0.001, 1, 0, 0, 1);
    std::vector<std::string> second = {control_card(10, 13, 5, 2), "P-REPLACE "};
    for (const std::string& c : members_of_2x5(0.02, 0.002)) second.push_back(c);
    const std::vector<std::string> raw = two_set_file(first, second);

    ASSERT_EQ(convert_file(raw), -1) << chk_text();
    EXPECT_EQ(model.GIRDER_TYPE, GIRDER_BEFORE_COMPOSITE);
    // Columns 11-50 of the title card, "PRE" in 45-47 included.
    EXPECT_EQ(from_cp932(model.TITLE), "TITLE:  BEFORE COMPOSITE" + std::string(18, ' ') + "PRE  単位: kN, m, kN･m");
    EXPECT_EQ(model.SECTION_IY(1), 0.01);
    EXPECT_EQ(model.MATERIAL_E(2), 3.0E7);
    EXPECT_EQ(model.ELEMENT_MATERIAL(1), 2);

    ASSERT_EQ(convert_second_set(), -1) << chk_text();
    EXPECT_EQ(model.GIRDER_TYPE, GIRDER_AFTER_COMPOSITE);
    EXPECT_EQ(from_cp932(model.TITLE), "TITLE:  AFTER COMPOSITE  単位: kN, m, kN･m");
    ASSERT_EQ(model.NUMBER_NODE, 11);
    EXPECT_EQ(model.NODE_NUMBER(10), 502);
    EXPECT_EQ(sway_names(), (std::vector<std::string>{"S1", "C1", "P1", "C2", "S2"}));
    EXPECT_EQ(model.NUMBER_ELEMENT, 13);
    EXPECT_EQ(model.SECTION_IY(1), 0.02);
    EXPECT_EQ(model.SECTION_J(1), 0.002);
    // The first set's material is gone: the second set gives none.
    EXPECT_EQ(model.NUMBER_MATERIAL, 1);
    EXPECT_EQ(model.MATERIAL_E(2), 0.0);
    EXPECT_EQ(model.ELEMENT_MATERIAL(1), 1);
    EXPECT_TRUE(boxes().empty());
}

// Node 1 of the second set is a node off the girders; the first set's node 1
// was G1-S1.
TEST_F(UcgGridTwoSets, SecondSetNamesGirderNodesFromItsOwnCards) {
    std::vector<std::string> second = grid_deck_cards(grid_shape(2, 3));
    second[0] = control_card(7, 8, 3, 2);
    second.insert(second.begin() + 1, point_card(150, 0.0, 9.0, 0));
    second.push_back(member_card(150, 101, 0.005, 0.001, 0));
    const std::vector<std::string> raw = two_set_file(grid_deck_cards(grid_shape(2, 3)), second);
    ASSERT_EQ(convert_file(raw), -1);
    EXPECT_EQ(name(model.NODE_NAME(1)), "G1-S1");
    ASSERT_EQ(convert_second_set(), -1) << chk_text();
    EXPECT_EQ(node_names(),
              (std::vector<std::string>{"N_150", "G1-S1", "G2-S1", "G1-C1", "G2-C1", "G1-S2", "G2-S2", "k_Pt"}));
}

// The tables are sized from the first set; a larger second set is refused
// by its "CONTROL   " card, or by the card beyond the capacity where the
// "CONTROL   " card understates it.
TEST_F(UcgGridTwoSets, SecondSetBeyondTheFirstSetsCapacitiesIsRefused) {
    const auto understated = [](int sways) {
        std::vector<std::string> c = grid_deck_cards(grid_shape(2, sways));
        c[0] = control_card(100, 100, sways, 2);
        return c;
    };
    struct Case {
        std::vector<std::string> second;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{control_card(10, 13, 1200, 2)}, "1200 cross beams exceed the capacity 1000"},
        {{control_card(10, 13, 5, 20)}, "20 girders exceed the capacity 19"},
        {{control_card(300, 13, 5, 2)}, "301 nodes (the orientation point included) exceed the capacity 206"},
        {{control_card(10, 208, 5, 2)}, "208 members exceed the capacity 207"},
        {understated(75), "More members than the tables hold (207)."},
        {understated(110), "More nodes than the tables hold (206 with the orientation point)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        scripted->clear_log();
        const std::vector<std::string> raw = two_set_file(grid_deck_cards(grid_shape(2, 3)), c.second);
        ASSERT_EQ(convert_file(raw), -1);
        ASSERT_EQ(convert_second_set(), 1);
        const std::vector<std::string> b = boxes();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_NE(b[0].find(c.message), std::string::npos) << b[0];
    }
}

}  // namespace
}  // namespace ortelan::test
