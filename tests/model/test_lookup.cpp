// The node-number and integer lookups, with the missing-node messages and
// the stop after too many errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/lookup.h"
#include "runtime/program_end.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

Vec<std::int32_t> table(const std::vector<std::int32_t>& v) {
    Vec<std::int32_t> t(static_cast<std::int32_t>(v.size()) + 2);  // room beyond the count
    for (std::size_t i = 0; i < v.size(); ++i) t(static_cast<std::int32_t>(i) + 1) = v[i];
    return t;
}

TEST(FindIntegerIndex, FirstPositionWithinTheCount) {
    const auto t = table({5, 7, 5, 0});
    EXPECT_EQ(find_integer_index(4, t, 5), 1);
    EXPECT_EQ(find_integer_index(4, t, 7), 2);
    EXPECT_EQ(find_integer_index(4, t, 0), 4);
    EXPECT_EQ(find_integer_index(4, t, 9), -1);
    EXPECT_EQ(find_integer_index(1, t, 7), -1);  // beyond the count
    EXPECT_EQ(find_integer_index(0, t, 5), -1);
    EXPECT_EQ(find_integer_index(-3, t, 5), -1);
}

class FindNodeIndex : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        open_members("bridge", {WF_CHK});
    }
    std::int32_t look(std::int32_t number, std::int32_t owner, std::int32_t& errors) {
        return find_node_index(files, 3, nodes, number, "GIRDER-1", errors, " Error in [ELEMENT]   ", owner);
    }

    Vec<std::int32_t> nodes = table({101, 205, 101});
};

TEST_F(FindNodeIndex, FoundNodesAndTheSilentProbe) {
    std::int32_t errors = 4;
    EXPECT_EQ(look(205, 12, errors), 2);
    EXPECT_EQ(look(101, 12, errors), 1);
    EXPECT_EQ(look(999, -1, errors), -1);
    EXPECT_EQ(errors, 4);
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(FindNodeIndex, MissingNodeIsListedAndCounted) {
    std::int32_t errors = 0;
    EXPECT_EQ(look(99, 12, errors), -1);
    EXPECT_EQ(errors, 1);
    // Owner number 0: no element line.
    EXPECT_EQ(look(-5, 0, errors), -1);
    EXPECT_EQ(errors, 2);
    const std::vector<std::string> want = {
        "  Error in [ELEMENT]",
        "      The NODE is not existed, Node =             99",
        "               for element No       =GIRDER-1            ",
        "  Error in [ELEMENT]",
        "      The NODE is not existed, Node =             -5",
    };
    EXPECT_EQ(chk_lines(), want);
    EXPECT_EQ(scripted->log_text().find("message_box"), std::string::npos);
}

TEST_F(FindNodeIndex, StopsWhenTheErrorCountExceeds999) {
    std::int32_t errors = 998;
    EXPECT_EQ(look(99, 12, errors), -1);
    EXPECT_EQ(errors, 999);
    try {
        look(98, 12, errors);
        ADD_FAILURE() << "the run should have ended";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status(), EXIT_INPUT_ERROR);
    }
    EXPECT_EQ(errors, 1000);
    // The last miss is listed before the stop.
    const auto lines = chk_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "               for element No       =GIRDER-1            ");
    const std::string log = scripted->log_text();
    EXPECT_NE(log.find("message_box|PRESS <ENTER> KEY TO Exit ...|Too Many Errors (>999) in Your Data, See *.chk & "
                       "Correct *.abd, Then try again !  |"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace ortelan
