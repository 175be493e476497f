// Element check and node renumbering: the walk traced by hand on small
// models, the decision between the old and the new order, and the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/node_renumbering.h"
#include "frame_fixture.h"
#include "model/model.h"
#include "runtime/program_end.h"

namespace ortelan {
namespace {

struct El {
    int i, j, k;  // user node numbers
};

class Renumbering : public test::FrameFixture {
protected:
    // Nodes with the given user numbers (X coordinate = number, so the
    // coordinates show where a node went) and elements numbered 1, 2, ...
    void build(const std::vector<int>& numbers, const std::vector<El>& elements, int per_node = 0) {
        const int nn = static_cast<int>(numbers.size()), ne = static_cast<int>(elements.size());
        m = test::make_model(nn, std::max(ne, 1));
        if (per_node > 0) m->MAX_ELEMENT_PER_NODE = per_node;
        m->NUMBER_NODE = nn;
        m->NUMBER_ELEMENT = ne;
        for (int n = 1; n <= nn; ++n) {
            m->NODE_NUMBER(n) = numbers[static_cast<std::size_t>(n - 1)];
            m->NODE_COORD(n, 1) = numbers[static_cast<std::size_t>(n - 1)];
            m->NODE_COORD(n, 2) = -n;
        }
        for (int e = 1; e <= ne; ++e) {
            const El& x = elements[static_cast<std::size_t>(e - 1)];
            m->ELEMENT_NUMBER(e) = e;
            m->ELEMENT_NAME(e) = "E" + std::to_string(e);
            m->ELEMENT_NODES(e, 1) = x.i;
            m->ELEMENT_NODES(e, 2) = x.j;
            m->ELEMENT_NODES(e, 3) = x.k;
        }
    }
    void run() {
        std::int32_t errors = 0;
        check_elements_and_renumber_nodes(*m, files, errors);
        EXPECT_EQ(errors, 0);
    }
    std::vector<int> new_index() const {
        std::vector<int> v;
        for (int n = 1; n <= m->NUMBER_NODE; ++n) v.push_back(m->RENUM_WORK_4(n));
        return v;
    }
    std::vector<int> node_numbers() const {
        std::vector<int> v;
        for (int n = 1; n <= m->NUMBER_NODE; ++n) v.push_back(m->NODE_NUMBER(n));
        return v;
    }
    std::vector<El> element_nodes() const {
        std::vector<El> v;
        for (int e = 1; e <= m->NUMBER_ELEMENT; ++e)
            v.push_back({m->ELEMENT_NODES(e, 1), m->ELEMENT_NODES(e, 2), m->ELEMENT_NODES(e, 3)});
        return v;
    }
    void expect_elements(const std::vector<El>& want) const {
        const auto got = element_nodes();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t e = 0; e < got.size(); ++e) {
            EXPECT_EQ(got[e].i, want[e].i) << "element " << e + 1;
            EXPECT_EQ(got[e].j, want[e].j) << "element " << e + 1;
            EXPECT_EQ(got[e].k, want[e].k) << "element " << e + 1;
        }
    }
    // Coordinates, numbers and element references agree: the X coordinate
    // of every node is still its user number.
    void expect_consistent() const {
        for (int n = 1; n <= m->NUMBER_NODE; ++n) EXPECT_EQ(m->NODE_COORD(n, 1), m->NODE_NUMBER(n)) << n;
    }
    // The check listing after the element-check heading.
    std::vector<std::string> listing() {
        auto lines = chk_lines();
        const std::vector<std::string> heading = {
            " ", " -------------------------  Check  [ELEMENT]  -------------------------- ", " "};
        EXPECT_GE(lines.size(), 3u);
        if (lines.size() < 3) return lines;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), heading);
        return std::vector<std::string>(lines.begin() + 3, lines.end());
    }

    std::unique_ptr<Model> m;
};

TEST_F(Renumbering, ScatteredChainIsNumberedEndToEnd) {
    // Chain by node index 3-1-5-2-4, user numbers scattered.
    build({103, 101, 105, 102, 104}, {{105, 103, 105}, {103, 104, 103}, {104, 101, 104}, {101, 102, 101}});
    run();
    // The walk starts at index 3 (count 1, lower index than index 4).
    EXPECT_EQ(new_index(), (std::vector<int>{2, 4, 1, 5, 3}));
    EXPECT_EQ(node_numbers(), (std::vector<int>{105, 103, 104, 101, 102}));
    expect_consistent();
    expect_elements({{1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {4, 5, 4}});
    EXPECT_EQ(m->NODE_COORD(1, 2), -3.0);  // old index 3's point
    // Old: heights per node 15, 15, 87, 87, 159; new 15 + 51 x 4.
    const std::vector<std::string> want = {
        " RENUMBER Node WITH THE STARTING NODE 105",
        " Old max band = 29   New max band = 11",
        " Old ave band = 12   New ave band = 7",
        " Old Profile  = 363   New Profile  = 219",
    };
    EXPECT_EQ(listing(), want);
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(is_true(m->NODE_UNUSED(n)));
    EXPECT_EQ(m->NODE_SORTED_ORDER(1), 4);  // number 101
    EXPECT_EQ(m->NODE_SORTED_ORDER(5), 1);  // number 105
}

TEST_F(Renumbering, SmallGridFollowsTheWalk) {
    //   A - B - C      indices A 4, B 1, C 6, D 2, E 5, F 3 (numbers 10 x index)
    //   |   |   |
    //   D - E - F
    build({10, 20, 30, 40, 50, 60},
          {{10, 50, 10}, {40, 10, 40}, {20, 50, 20}, {60, 30, 60}, {10, 60, 10}, {40, 20, 40}, {50, 30, 50}});
    run();
    // Walk: start D (count 2, lowest index); A-D (sum 4) before D-E (5):
    // D, A; then E from D; B from A; F from E; C from B.
    EXPECT_EQ(new_index(), (std::vector<int>{4, 1, 5, 2, 3, 6}));
    EXPECT_EQ(node_numbers(), (std::vector<int>{20, 40, 50, 10, 30, 60}));
    expect_consistent();
    expect_elements({{4, 3, 4}, {2, 4, 2}, {1, 3, 1}, {6, 5, 6}, {4, 6, 4}, {2, 1, 2}, {3, 5, 3}});
    const std::vector<std::string> want = {
        " RENUMBER Node WITH THE STARTING NODE 20",
        " Old max band = 35   New max band = 17",
        " Old ave band = 14   New ave band = 11",
        " Old Profile  = 522   New Profile  = 414",
    };
    EXPECT_EQ(listing(), want);
    EXPECT_EQ(m->NODE_SORTED_ORDER(1), 4);
    EXPECT_EQ(m->NODE_SORTED_ORDER(2), 1);
    EXPECT_EQ(m->NODE_SORTED_ORDER(6), 6);
}

TEST_F(Renumbering, UnusedNodesKeepTheirPlacesAndAreFixed) {
    // Node 2 is only a third point, node 4 is not referred to at all.
    build({1, 2, 3, 4, 5}, {{1, 5, 2}, {5, 3, 2}});
    run();
    EXPECT_EQ(new_index(), (std::vector<int>{1, 2, 5, 4, 3}));
    expect_elements({{1, 3, 2}, {3, 5, 2}});
    expect_consistent();
    for (int n : {2, 4}) {
        EXPECT_TRUE(is_true(m->NODE_UNUSED(n))) << n;
        for (int d = 1; d <= 6; ++d) EXPECT_EQ(m->BOUNDARY_CODE(6 * (n - 1) + d), 1) << n;
    }
    for (int n : {1, 3, 5}) {
        EXPECT_FALSE(is_true(m->NODE_UNUSED(n))) << n;
        for (int d = 1; d <= 6; ++d) EXPECT_EQ(m->BOUNDARY_CODE(6 * (n - 1) + d), 0) << n;
    }
    // Equal profiles (15 + 0 + 15 + 0 + 159 against 15 + 0 + 87 + 0 + 87):
    // the new order stays.
    const std::vector<std::string> want = {
        " RENUMBER Node WITH THE STARTING NODE 1",
        " Old max band = 29   New max band = 17",
        " Old ave band = 6   New ave band = 6",
        " Old Profile  = 189   New Profile  = 189",
    };
    EXPECT_EQ(listing(), want);
}

TEST_F(Renumbering, DisconnectedPartsAreNumberedOneAfterTheOther) {
    build({1, 2, 3, 4, 5}, {{3, 4, 3}, {1, 2, 1}, {3, 5, 3}});
    run();
    // Part 1-2 first; then the second part from node 4 (count 1), node 3,
    // node 5.
    EXPECT_EQ(new_index(), (std::vector<int>{1, 2, 4, 3, 5}));
    expect_elements({{4, 3, 4}, {1, 2, 1}, {4, 5, 4}});
    EXPECT_EQ(listing().back(), " Old Profile  = 219   New Profile  = 183");
}

TEST_F(Renumbering, ElementWithBothEndsOnOneNode) {
    build({1, 2, 3, 4, 5}, {{1, 2, 1}, {2, 2, 1}, {2, 3, 1}, {3, 4, 1}, {3, 5, 1}});
    run();
    EXPECT_EQ(new_index(), (std::vector<int>{1, 2, 3, 4, 5}));
    // Heights 15, 51, 51, 51, 87 either way: the self-loop adds nothing.
    EXPECT_EQ(listing().back(), " Old Profile  = 255   New Profile  = 255");
}

TEST_F(Renumbering, OldOrderKeptWhenTheProfileWouldGrow) {
    build({1, 2, 3, 4, 5, 6}, {{4, 3, 4}, {2, 3, 2}, {3, 1, 3}, {3, 5, 3}, {4, 6, 4}, {2, 1, 2}});
    run();
    // Old 15 + 51 + 87 + 51 + 87 + 87 = 378; the walk from node 5 gives 450.
    const std::vector<std::string> want = {
        " RENUMBER Node WITH THE STARTING NODE 5",
        " Old max band = 17   New max band = 23",
        " Old ave band = 10   New ave band = 12",
        " Old Profile  = 378   New Profile  = 450",
        " The Old Profile is used, NODE RENUMBER IS INVALID",
    };
    EXPECT_EQ(listing(), want);
    EXPECT_EQ(new_index(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(node_numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    expect_consistent();
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(m->NODE_COORD(n, 2), -n);
    expect_elements({{4, 3, 4}, {2, 3, 2}, {3, 1, 3}, {3, 5, 3}, {4, 6, 4}, {2, 1, 2}});
}

TEST_F(Renumbering, NodeWithMoreEndsThanItsListKeepsTheInputOrder) {
    // 501 elements from node 1: one end more than the 500 places of its list.
    const int spokes = 501;
    std::vector<int> numbers;
    for (int n = 1; n <= spokes + 1; ++n) numbers.push_back(n);
    std::vector<El> elements;
    for (int e = 1; e <= spokes; ++e) elements.push_back({e + 1, 1, 1});
    build(numbers, elements);
    ASSERT_EQ(m->MAX_ELEMENT_PER_NODE, 500);
    run();
    EXPECT_EQ(listing(), std::vector<std::string>{" The Old Profile is used, NODE RENUMBER IS INVALID"});
    for (int n = 1; n <= spokes + 1; ++n) {
        EXPECT_EQ(m->RENUM_WORK_4(n), n);
        EXPECT_EQ(m->NODE_NUMBER(n), n);
        EXPECT_FALSE(is_true(m->NODE_UNUSED(n)));
        EXPECT_EQ(m->NODE_SORTED_ORDER(n), n);
    }
    EXPECT_EQ(m->ELEMENT_NODES(7, 1), 8);

    // With exactly as many ends as places the walk is made.
    TearDown();
    SetUp();
    build({1, 2, 3, 4}, {{2, 1, 1}, {3, 1, 1}, {4, 1, 1}}, 3);
    run();
    // Hub first in the input (15 + 51 + 87 + 123); the walk starts at a leaf
    // and puts the hub second (15 + 51 + 51 + 87).
    EXPECT_EQ(new_index(), (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(listing().back(), " Old Profile  = 276   New Profile  = 204");
}

TEST_F(Renumbering, WalkFailureKeepsTheInputOrder) {
    // Lists of two places: the triangle's nodes (two ends each) can never
    // start a walk once the chain 1-2 is done.
    build({1, 2, 3, 4, 5}, {{1, 2, 1}, {3, 4, 3}, {4, 5, 4}, {5, 3, 5}}, 2);
    run();
    const std::vector<std::string> want = {
        " RENUMBER Node WITH THE STARTING NODE 1",
        " *1 FAIL TO RENUMBER Node ",
        "  1 0 2 0 3 2 4 2 5 2",
        " *2 FAIL TO RENUMBER Node ",
        "  1 1 2 2 3 3 4 4 5 5",
        " The Old Profile is used, NODE RENUMBER IS INVALID",
    };
    EXPECT_EQ(listing(), want);
    EXPECT_EQ(new_index(), (std::vector<int>{1, 2, 3, 4, 5}));
    expect_elements({{1, 2, 1}, {3, 4, 3}, {4, 5, 4}, {5, 3, 5}});
}

TEST_F(Renumbering, SortedOrders) {
    build({30, 10, 20}, {{10, 20, 10}, {20, 30, 20}, {30, 10, 30}});
    for (int e = 1; e <= 3; ++e) m->ELEMENT_NUMBER(e) = std::vector<int>{5, 3, 9}[static_cast<std::size_t>(e - 1)];
    run();
    std::vector<int> nodes_by_number;
    for (int k = 1; k <= 3; ++k) nodes_by_number.push_back(m->NODE_NUMBER(m->NODE_SORTED_ORDER(k)));
    EXPECT_EQ(nodes_by_number, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(m->ELEMENT_SORTED_ORDER(1), 2);
    EXPECT_EQ(m->ELEMENT_SORTED_ORDER(2), 1);
    EXPECT_EQ(m->ELEMENT_SORTED_ORDER(3), 3);

    // Generated grid elements (number up to GRID_ELEMENT_NUMBER_MAX) keep
    // their places; the others are sorted among themselves.
    TearDown();
    SetUp();
    build({1, 2}, {{1, 2, 1}, {1, 2, 1}, {1, 2, 1}, {1, 2, 1}, {1, 2, 1}});
    const int numbers[] = {1, 2, 30, 3, 20};
    for (int e = 1; e <= 5; ++e) m->ELEMENT_NUMBER(e) = numbers[e - 1];
    m->GRID_ELEMENT_NUMBER_MAX = 3;
    run();
    std::vector<int> order;
    for (int e = 1; e <= 5; ++e) order.push_back(m->ELEMENT_SORTED_ORDER(e));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 5, 4, 3}));
}

TEST_F(Renumbering, MissingNodeIsAnInputError) {
    build({1, 2}, {{1, 2, 1}, {1, 99, 1}});
    m->ELEMENT_NUMBER(2) = 7;
    std::int32_t errors = 0;
    try {
        check_elements_and_renumber_nodes(*m, files, errors);
        ADD_FAILURE() << "the run should have ended";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
    }
    EXPECT_EQ(errors, 1);
    const std::vector<std::string> want = {
        "  Error in [ELEMENT]",
        "      The NODE is not existed, Node =             99",
        "               for element No       =E2                  ",
    };
    EXPECT_EQ(listing(), want);
    const auto boxes = calls("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("|Errors in Your Data,    See *.chk & Correct *.abd, Then try again !  |"),
              std::string::npos)
        << boxes[0];
    // The references that were found became indices.
    EXPECT_EQ(m->ELEMENT_NODES(2, 1), 1);
    EXPECT_EQ(m->ELEMENT_NODES(2, 2), 99);
}

// An element numbered -1 is no silent probe of the lookup: its missing end
// node is listed and counted, and the run ends before the incidence is built
// from the unconverted number.
TEST_F(Renumbering, MissingNodeOfElementNumberedMinusOneIsAnInputError) {
    build({1, 2}, {{1, 2, 1}, {1, 99, 2}});
    m->ELEMENT_NUMBER(2) = -1;
    std::int32_t errors = 0;
    try {
        check_elements_and_renumber_nodes(*m, files, errors);
        ADD_FAILURE() << "the run should have ended";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
    }
    EXPECT_EQ(errors, 1);
    const std::vector<std::string> want = {
        "  Error in [ELEMENT]",
        "      The NODE is not existed, Node =             99",
    };
    EXPECT_EQ(listing(), want);
}

}  // namespace
}  // namespace ortelan
