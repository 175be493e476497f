// The regrouping of unit-load solutions into influence lines, on solution
// records written by the test: record layout and order, independence of the
// read scheme, the progress percentages and the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "influence/influence_lines.h"
#include "model/model.h"
#include "runtime/workfile.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

using SaveFn = void (*)(Model&, WorkFileSet&, std::int64_t);

struct MemberCase {
    const char* name;
    SaveFn save;
    int source;
    int target;
    bool elements;
    int ncomp;
    const char* progress_text;
    const char* error_text;
};

const MemberCase kMembers[] = {
    {"displacement", save_influence_lines_displacement, WF_Z1D, WF_Z2D, false, 6, "変位の影響線結果の保存処理",
     "ERROR IN 影響線計算11="},
    {"reaction", save_influence_lines_reaction, WF_Z1R, WF_Z2R, false, 6, "反力の影響線結果の保存処理",
     "ERROR IN 影響線計算12="},
    {"force", save_influence_lines_force, WF_Z1F, WF_Z2F, true, 12, "断面力の影響線結果の保存処理",
     "ERROR IN 影響線計算13="},
};

// A distinct, exactly representable value per load position, item and component.
double value(int p, int item, int comp) { return p * 1.0E6 + item * 100.0 + comp; }

class RegroupRecords : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z1D, WF_Z1F, WF_Z1R, WF_Z2D, WF_Z2F, WF_Z2R}));
        files.TEXT_WINDOW_UNIT = 1;
    }

    // A model of `nodes` nodes and `elements` elements whose load positions
    // are the nodes for which `loaded` is true.
    void make(int nodes, int elements, const std::function<bool(int)>& loaded) {
        m = std::make_unique<Model>();
        test::size_model_tables(*m, {.nodes = nodes, .elements = std::max(elements, 1)});
        m->NUMBER_NODE = nodes;
        m->NUMBER_ELEMENT = elements;
        positions.clear();
        for (int p = 1; p <= nodes; ++p) {
            m->NODE_INFLUENCE(p) = to_logical(loaded(p));
            if (loaded(p)) positions.push_back(p);
        }
    }
    int items(const MemberCase& mc) const { return mc.elements ? m->NUMBER_ELEMENT : m->NUMBER_NODE; }

    // The solution records of the member as the frame core writes them; the
    // record at `wrong` (0-based) carries `wrong_node` instead.
    std::string solution_bytes(const MemberCase& mc, int wrong = -1, std::int32_t wrong_node = 0) const {
        std::string bytes;
        for (std::size_t k = 0; k < positions.size(); ++k) {
            const std::int32_t id = static_cast<int>(k) == wrong ? wrong_node : positions[k];
            bytes.append(reinterpret_cast<const char*>(&id), 4);
            for (int i = 1; i <= items(mc); ++i)
                for (int c = 1; c <= mc.ncomp; ++c) {
                    const double v = value(positions[k], i, c);
                    bytes.append(reinterpret_cast<const char*>(&v), 8);
                }
        }
        return bytes;
    }
    void put_solutions(const MemberCase& mc, const std::string& bytes) {
        BinaryFile& f = files.binary(mc.source);
        f.rewind();
        f.write_bytes(bytes.data(), bytes.size());
        f.end_file();
        f.flush();
    }
    // What the target must hold: record i at byte (i - 1) x (4 + 8 NCOMP N),
    // 0.0 in the slots of nodes without a unit load.
    std::string expected_bytes(const MemberCase& mc) const {
        std::string bytes;
        const int n = m->NUMBER_NODE;
        for (int i = 1; i <= items(mc); ++i) {
            EXPECT_EQ(bytes.size(), static_cast<std::size_t>(i - 1) * (4 + 8 * mc.ncomp * n));
            bytes.append(reinterpret_cast<const char*>(&i), 4);
            for (int p = 1; p <= n; ++p)
                for (int c = 1; c <= mc.ncomp; ++c) {
                    const double v = is_true(m->NODE_INFLUENCE(p)) ? value(p, i, c) : 0.0;
                    bytes.append(reinterpret_cast<const char*>(&v), 8);
                }
        }
        return bytes;
    }
    // Something longer than any target of these tests, as an earlier stage
    // would leave it.
    void stale_target(const MemberCase& mc, std::size_t size) {
        const std::string junk(size, '\x5a');
        files.binary(mc.target).write_bytes(junk.data(), junk.size());
        files.binary(mc.target).flush();
    }
    std::string target_bytes(const MemberCase& mc) { return test::read_file_bytes(files.WORK_FILE_NAME[mc.target]); }

    // Runs the save; the status and reason of the end, or nullopt when it returned.
    std::optional<ProgramEnd> run(const MemberCase& mc, std::int64_t budget = INFLUENCE_REGROUP_BUDGET) {
        try {
            mc.save(*m, files, budget);
        } catch (const ProgramEnd& e) {
            return e;
        }
        return std::nullopt;
    }

    // The percentages shown in the status bar, each with the member's text.
    std::vector<int> percentages(const MemberCase& mc) {
        std::vector<int> out;
        for (const auto& line : calls("progress")) {
            const std::string text = line.substr(std::string("progress|").size());
            EXPECT_EQ(text.substr(3, 1), "%") << text;
            EXPECT_TRUE(text.substr(4).starts_with(mc.progress_text)) << text;
            out.push_back(std::stoi(text.substr(0, 3)));
        }
        return out;
    }

    std::unique_ptr<Model> m;
    std::vector<int> positions;
};

// Every member: records of every item in index order, whatever items are
// held per pass and whatever the nominal block is; the member ends after its
// last record although it held more before.
TEST_F(RegroupRecords, RecordsDoNotDependOnTheReadScheme) {
    for (const MemberCase& mc : kMembers) {
        SCOPED_TRACE(mc.name);
        // 250 items (elements, or nodes for the node members); every third
        // node carries no unit load.
        make(mc.elements ? 30 : 250, mc.elements ? 250 : 7, [](int p) { return p % 3 != 0; });
        put_solutions(mc, solution_bytes(mc));
        const std::string expected = expected_bytes(mc);
        const std::int64_t item_bytes = 8 * mc.ncomp * static_cast<std::int64_t>(positions.size());
        // One pass; one item per pass; 7, 100 and 249 items per pass.
        const std::int64_t budgets[] = {INFLUENCE_REGROUP_BUDGET, 1, 7 * item_bytes, 100 * item_bytes,
                                        249 * item_bytes};
        for (std::int32_t block : {100, 33}) {
            m->INFLUENCE_BLOCK = block;
            for (std::int64_t budget : budgets) {
                SCOPED_TRACE(budget);
                stale_target(mc, expected.size() + 1000);
                ASSERT_FALSE(run(mc, budget).has_value());
                EXPECT_TRUE(target_bytes(mc) == expected);
                // The block array stays within the budget (one item at least).
                const std::int64_t held =
                    8 * static_cast<std::int64_t>(
                            (mc.elements ? m->IL_BLOCK_FORCE
                                         : (mc.source == WF_Z1D ? m->IL_BLOCK_NODE : m->IL_BLOCK_REACTION))
                                .size());
                EXPECT_LE(held, std::max(budget, item_bytes));
            }
        }
    }
}

// The block array the caller has created (the driver creates it NUMBER_NODE x
// INFLUENCE_BLOCK x NCOMP, here filled with junk) serves as scratch as it
// stands: the same bytes, its extents kept. One too small for an item is
// re-created.
TEST_F(RegroupRecords, CallersBlockArrayIsUsedInPlace) {
    for (const MemberCase& mc : kMembers) {
        SCOPED_TRACE(mc.name);
        make(mc.elements ? 30 : 250, mc.elements ? 250 : 7, [](int p) { return p % 3 != 0; });
        put_solutions(mc, solution_bytes(mc));
        const std::string expected = expected_bytes(mc);
        Cube<double>& block =
            mc.elements ? m->IL_BLOCK_FORCE : (mc.source == WF_Z1D ? m->IL_BLOCK_NODE : m->IL_BLOCK_REACTION);
        m->INFLUENCE_BLOCK = 100;
        struct Extents {
            std::int64_t a, b, c;
            bool kept;
        };
        const Extents cases[] = {{m->NUMBER_NODE, 100, mc.ncomp, true}, {1, 1, 1, false}};
        for (const Extents& e : cases) {
            SCOPED_TRACE(e.a);
            block.resize(e.a, e.b, e.c);
            block.fill(std::numeric_limits<double>::quiet_NaN());
            stale_target(mc, expected.size() + 1000);
            ASSERT_FALSE(run(mc).has_value());
            EXPECT_TRUE(target_bytes(mc) == expected);
            EXPECT_EQ(block.extent(1) == e.a && block.extent(2) == e.b && block.extent(3) == e.c, e.kept);
        }
    }
}

// K = 120 load positions and three nominal blocks: the expected percentages,
// at every 40th (forces) or 50th (displacements) step, whatever the scheme;
// with K x b below the interval none at all.
TEST_F(RegroupRecords, ProgressPercentages) {
    struct Case {
        int member;  // index into kMembers
        int nodes, elements, loaded;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {2, 120, 250, 120, {11, 22, 33, 44, 55, 66, 77, 88, 100}},
        {0, 250, 1, 120, {13, 27, 41, 55, 69, 83, 97}},
        {1, 250, 1, 120, {11, 22, 33, 44, 55, 66, 77, 88, 100}},
        {2, 13, 250, 13, {}},    // 39 steps
        {0, 250, 1, 16, {}},     // 48 steps
        {2, 14, 250, 14, {95}},  // 42 steps: one mark
    };
    for (const Case& c : cases) {
        const MemberCase& mc = kMembers[c.member];
        SCOPED_TRACE(std::string(mc.name) + " K=" + std::to_string(c.loaded));
        make(c.nodes, c.elements, [&](int p) { return p <= c.loaded; });
        put_solutions(mc, solution_bytes(mc));
        const std::int64_t item_bytes = 8 * mc.ncomp * static_cast<std::int64_t>(c.loaded);
        for (std::int64_t budget : {INFLUENCE_REGROUP_BUDGET, 1 * item_bytes, 60 * item_bytes}) {
            scripted->clear_log();
            ASSERT_FALSE(run(mc, budget).has_value());
            EXPECT_EQ(percentages(mc), c.shown) << "budget " << budget;
        }
    }
}

// A record of node 7 where node 5 is expected: the member's line in the
// error colour in the text window, the same line in a box, status 5, and
// nothing of the member written.
TEST_F(RegroupRecords, NodeMismatchStopsWithTheLineAndTheBox) {
    for (const MemberCase& mc : kMembers) {
        SCOPED_TRACE(mc.name);
        make(10, 12, [](int) { return true; });
        put_solutions(mc, solution_bytes(mc, 4, 7));
        stale_target(mc, 5000);
        scripted->clear_log();
        const auto end = run(mc);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status(), EXIT_INTERNAL_ERROR);
        EXPECT_EQ(target_bytes(mc).size(), 0u);

        const auto& log = scripted->log();
        std::size_t colour = log.size(), line = log.size(), box = log.size();
        std::string written;
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i] == "set_text_colour|1|0xFF0000" && colour == log.size()) colour = i;
            if (log[i].starts_with("write_line|1|")) {
                line = i;
                written = log[i].substr(std::string("write_line|1|").size());
            }
            if (log[i].starts_with("message_box|")) box = i;
        }
        ASSERT_LT(colour, line);
        ASSERT_LT(line, box);
        // The error text, then the node found and the node expected.
        std::istringstream words(written);
        std::string w1, w2, w3;
        int found = 0, expected = 0;
        words >> w1 >> w2 >> w3 >> found >> expected;
        EXPECT_EQ(w1 + " " + w2 + " " + w3, mc.error_text) << written;
        EXPECT_EQ(found, 7);
        EXPECT_EQ(expected, 5);
        EXPECT_NE(log[box].find("|" + written + "|"), std::string::npos) << log[box];
        EXPECT_NE(log[box].find("|ok|information|"), std::string::npos) << log[box];
        EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
        request_flags().reset();
    }
}

// A source cut in the middle of a record, or missing, ends with status 4
// naming it, whatever the scheme, and leaves the target empty; a target that
// cannot be written ends with status 4 naming the target.
TEST_F(RegroupRecords, FileFailuresEndWithStatusFour) {
    const MemberCase& mc = kMembers[2];
    make(12, 250, [](int p) { return p != 4; });
    const std::string whole = solution_bytes(mc);
    const std::int64_t item_bytes = 8 * 12 * static_cast<std::int64_t>(positions.size());
    for (std::size_t cut : {whole.size() - 100, whole.size() - (4 + 8 * 12 * 250) / 2, std::size_t{2}}) {
        for (std::int64_t budget : {INFLUENCE_REGROUP_BUDGET, 60 * item_bytes}) {
            SCOPED_TRACE(std::to_string(cut) + " " + std::to_string(budget));
            put_solutions(mc, whole.substr(0, cut));
            stale_target(mc, 5000);
            const auto end = run(mc, budget);
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(end->status(), EXIT_FILE_ERROR);
            EXPECT_NE(end->reason().find(".Z1F"), std::string::npos) << end->reason();
            EXPECT_EQ(target_bytes(mc).size(), 0u);
        }
    }

    put_solutions(mc, whole);
    inject_write_failure(".Z2F", 100000);
    const auto end = run(mc);
    clear_injected_write_failure();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status(), EXIT_FILE_ERROR);
    EXPECT_NE(end->reason().find(".Z2F"), std::string::npos) << end->reason();
    EXPECT_LT(target_bytes(mc).size(), expected_bytes(mc).size());
}

}  // namespace
}  // namespace ortelan
