// The dead-load loaders around their loads: members written without any
// influence line when nothing is loaded, the progress and the stop request,
// the checks of the case positions, the after-composite start, and the
// dead-load totals and crowd combinations on results filled by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "influence/case_result_file.h"
#include "influence/dead_load_totals.h"
#include "influence/dead_loads.h"
#include "influence/deck_grid_fixture.h"
#include "model/model.h"
#include "runtime/cp932.h"
#include "support/scripted_fixture.h"

namespace ortelan {
namespace {

using test::deck_node;

// 3 girders x 15 cross beams: 45 nodes, 42 girder elements (element
// (g - 1) x 14 + s joins the girder's points at cross beams s and s + 1).
constexpr int kGirders = 3;
constexpr int kSways = 15;
constexpr int kNodes = kGirders * kSways;
constexpr int kElements = kGirders * (kSways - 1);

// The call of one loader: its channel and its members.
struct Loader {
    const char* name;
    bool elements;
    int influence;
    int result;
    int ncomp;
};
const Loader kDisplacements{"displacements", false, WF_Z2D, WF_Z3D, 6};
const Loader kReactions{"reactions", false, WF_Z2R, WF_Z3R, 6};
const Loader kForces{"forces", true, WF_Z2F, WF_Z3F, 12};
const Loader kLoaders[] = {kDisplacements, kReactions, kForces};

// A scripted platform that sets a stop flag when the progress line is shown
// for the n-th time, as the user's stop command would arrive meanwhile.
class StopAtProgress : public ScriptedPlatform {
public:
    StopAtProgress(std::atomic<bool>& flag, int n) : flag_(flag), n_(n) {}
    void show_progress(const std::string& text) override {
        ScriptedPlatform::show_progress(text);
        if (++shown_ == n_) flag_.store(true);
    }

private:
    std::atomic<bool>& flag_;
    int n_;
    int shown_ = 0;
};

class DeadLoads : public test::ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_CHK, WF_Z2D, WF_Z2R, WF_Z2F, WF_Z3D, WF_Z3R, WF_Z3F}));
        files.TEXT_WINDOW_UNIT = 1;
        options.window_unit = 1;
        options.worker_threads = 1;
        make_model();
    }

    // The grid with its girder elements and a case table of three named dead
    // cases, the total, snow and dead plus snow (CASE_MARK_1 = 4).
    void make_model() {
        m = std::make_unique<Model>();
        test::size_model_tables(*m, {.nodes = kNodes,
                                     .elements = kElements,
                                     .lines = 2,
                                     .girders = kGirders,
                                     .sways = kSways,
                                     .cross_beams = kSways,
                                     .deck_loads = 2,
                                     .point_loads = 2});
        m->NUMBER_NODE = kNodes;
        m->NUMBER_ELEMENT = kElements;
        m->INFLUENCE_BLOCK = 100;
        m->GIRDER_TYPE = GIRDER_NON_COMPOSITE;
        std::vector<double> xs;
        for (int s = 0; s < kSways; ++s) xs.push_back(5.0 * s);
        test::fill_deck_grid(*m, {xs, {0.0, 2.5, 5.0}, 5.0},
                             [&](std::int32_t g, std::int32_t s) { return deck_node(*m, g, s); });
        for (int g = 1; g <= kGirders; ++g)
            for (int s = 1; s < kSways; ++s) {
                const int e = (g - 1) * (kSways - 1) + s;
                m->ELEMENT_NODES(e, 1) = deck_node(*m, g, s);
                m->ELEMENT_NODES(e, 2) = deck_node(*m, g, s + 1);
                m->ELEMENT_SECTION(e) = 1;
                m->ELEMENT_LENGTH(e) = 5.0;
            }
        m->NUMBER_CASE_NAME = 6;
        m->CASE_MARK_1 = 4;
        m->CASE_MARK_2 = 6;
    }

    // Influence lines of every target of the loader, written by hand:
    // ordinate (n, k) of target t is t + n / 100 + k / 10000. With
    // `repeated` > 1 that target's record names the target before it.
    void write_influence(const Loader& l, std::int32_t repeated = 0) {
        BinaryFile& f = files.binary(l.influence);
        f.rewind();
        const int targets = l.elements ? kElements : kNodes;
        for (std::int32_t t = 1; t <= targets; ++t) {
            f.write_i32(t == repeated ? t - 1 : t);
            for (int n = 1; n <= kNodes; ++n)
                for (int k = 1; k <= l.ncomp; ++k) f.write_f64(t + n / 100.0 + k / 10000.0);
        }
        f.end_file();
        f.flush();
    }
    // Something an earlier stage left in the result member.
    void earlier_result(const Loader& l) {
        BinaryFile& f = files.binary(l.result);
        f.rewind();
        const std::string junk(333, '\x5a');
        f.write_bytes(junk.data(), junk.size());
        f.end_file();
        f.flush();
    }
    std::string bytes(int member) {
        files.binary(member).flush();
        return test::read_file_bytes(files.WORK_FILE_NAME[static_cast<std::size_t>(member)]);
    }
    // A member of n entities, NUMBER_CASE_NAME cases and zeros.
    std::string zero_member(int n, int ncomp) {
        std::string b(12 + 8 * static_cast<std::size_t>(n * m->NUMBER_CASE_NAME * ncomp), '\0');
        const std::int32_t head[3] = {n, m->NUMBER_CASE_NAME, ncomp};
        std::memcpy(b.data(), head, 12);
        return b;
    }

    // Runs the loader; -1 when it returned true, -2 when it returned false,
    // else the exit status.
    int run(const Loader& l, const std::atomic<bool>& stop_flag) {
        InfluenceChannel c{l.result, l.influence, l.elements ? WF_OUT : 0, l.ncomp};
        bool returned = false;
        const int status = exit_status_of([&] {
            returned = l.elements ? compute_dead_load_member_forces(*m, files, c, options, stop_flag)
                                  : compute_dead_load_node_results(*m, files, c, options, stop_flag);
        });
        return status != -1 ? status : (returned ? -1 : -2);
    }
    int run(const Loader& l) { return run(l, no_stop); }

    // The percentages shown, each with the text `text` (whose trailing
    // blanks the progress line drops).
    std::vector<int> percentages(std::string text) {
        while (text.ends_with(' ')) text.pop_back();
        std::vector<int> out;
        for (const auto& line : calls("progress")) {
            const std::string shown = line.substr(std::string("progress|").size());
            EXPECT_EQ(shown.substr(3, 1), "%") << shown;
            EXPECT_TRUE(shown.substr(4).starts_with(text)) << shown;
            out.push_back(std::stoi(shown.substr(0, 3)));
        }
        return out;
    }

    std::unique_ptr<Model> m;
    DeadLoadOptions options;
    std::atomic<bool> no_stop{false};
};

// Nothing to load (no deck load, crowd, snow or point load): no influence
// line is read (the influence members are closed, a read would end the
// program), no progress is shown, and each member is written whole with
// zeros, whatever the result table held before.
TEST_F(DeadLoads, WithoutLoadsNoLineIsReadAndMembersHoldZeros) {
    for (int k : {WF_Z2D, WF_Z2R, WF_Z2F}) files.close(k);
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.name);
        earlier_result(l);
        Cube<double>& image = l.elements ? m->ELEMENT_RESULT : m->NODE_RESULT;
        const int n = l.elements ? kElements : kNodes;
        image.resize(n, m->NUMBER_CASE_NAME, l.ncomp);
        image.fill(7.5);
        ASSERT_EQ(run(l), -1);
        EXPECT_TRUE(bytes(l.result) == zero_member(n, l.ncomp));
    }
    EXPECT_TRUE(calls("progress").empty());
}

// The progress line before every 20th node and every 10th element, 0
// included, with the caller's text and targets treated x 100 / targets.
TEST_F(DeadLoads, ProgressEveryTwentyNodesAndTenElements) {
    m->NUMBER_POINT_LOAD = 1;  // (of no case: lines are read, nothing is added)
    struct Row {
        Loader loader;
        const char* text;
        std::vector<int> percent;
    };
    const Row rows[] = {
        {kDisplacements, "死荷重(変位の計算)：  ", {0, 44, 88}},
        {kReactions, "死荷重(反力の計算)：", {0, 44, 88}},
        {kForces, "死荷重(断面力の計算)：", {0, 23, 47, 71, 95}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.loader.name);
        install_scripted();
        write_influence(r.loader);
        options.progress_text = to_cp932(r.text);
        ASSERT_EQ(run(r.loader), -1);
        EXPECT_EQ(percentages(r.text), r.percent);
    }
}

// A stop request noticed during the loop: the loader returns false at once,
// shows no further progress and leaves the member as it was.
TEST_F(DeadLoads, StopDuringTheLoopLeavesTheMember) {
    m->NUMBER_POINT_LOAD = 1;
    options.progress_text = to_cp932("死荷重");
    for (const Loader& l : kLoaders)
        for (int workers : {1, 4}) {
            SCOPED_TRACE(std::string(l.name) + " workers " + std::to_string(workers));
            options.worker_threads = workers;
            std::atomic<bool> stop_flag{false};
            install_scripted_as<StopAtProgress>(stop_flag, 2);
            write_influence(l);
            earlier_result(l);
            const std::string before = bytes(l.result);
            ASSERT_EQ(run(l, stop_flag), -2);
            EXPECT_TRUE(bytes(l.result) == before);
            EXPECT_EQ(calls("progress").size(), 2u);
        }
}

// A failure while a target is loaded (here the element tables end before
// the last elements, an index error of the checked build) reaches the caller
// whatever the workers and the block, after the workers have stopped, and
// the member is left as it was.
TEST_F(DeadLoads, FailureOfATargetReachesTheCaller) {
#if !defined(ORTELAN_BOUNDS_CHECK)
    GTEST_SKIP() << "needs the checked build";
#endif
    m->NUMBER_POINT_LOAD = 1;
    m->ELEMENT_NODES.resize(20, 3);
    write_influence(kForces);
    for (int workers : {1, 4})
        for (std::int32_t block : {100, 7, 1}) {
            SCOPED_TRACE("workers " + std::to_string(workers) + " block " + std::to_string(block));
            options.worker_threads = workers;
            m->INFLUENCE_BLOCK = block;
            earlier_result(kForces);
            const std::string before = bytes(kForces.result);
            EXPECT_THROW(run(kForces), std::out_of_range);
            EXPECT_TRUE(bytes(kForces.result) == before);
        }
}

// A missing case position ends the call with status 5 before any influence
// line is read (a read would end it with status 4: the influence members are
// closed) and before the member is written.
TEST_F(DeadLoads, MissingCasePositionsEndWithStatusFive) {
    for (int k : {WF_Z2D, WF_Z2R, WF_Z2F}) files.close(k);
    m->NUMBER_POINT_LOAD = 1;
    struct Row {
        const char* name;
        Loader loader;
        std::function<void(Model&)> change;
    };
    // Crowd in the table: the crowd cases and their combinations at
    // CASE_MARK_1 + 3 .. + 8.
    auto crowd = [](Model& mm) {
        mm.NUMBER_CASE_NAME = 12;
        mm.CASE_MARK_2 = 8;
        mm.CASE_SLOT(1) = 7;
        mm.CASE_SLOT(2) = 8;
        for (int k = 31; k <= 34; ++k) mm.CASE_SLOT(k) = k - 22;
    };
    const Row rows[] = {
        {"dead plus snow beyond the table", kDisplacements, [](Model& mm) { mm.NUMBER_CASE_NAME = 5; }},
        {"no dead-load total", kReactions, [](Model& mm) { mm.CASE_MARK_1 = 0; }},
        {"dead plus snow beyond the table", kForces, [](Model& mm) { mm.CASE_MARK_1 = 5; }},
        {"before-plus-after crowd maximum without CASE_MARK_5", kForces,
         [&](Model& mm) {
             crowd(mm);
             mm.CASE_SLOT(53) = 12;
         }},
        {"before-plus-after crowd minimum without CASE_MARK_5", kForces,
         [&](Model& mm) {
             crowd(mm);
             mm.CASE_SLOT(54) = 12;
         }},
        {"earlier dead load of the crowd combinations beyond the table", kForces,
         [&](Model& mm) {
             crowd(mm);
             mm.CASE_MARK_5 = 13;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + r.loader.name);
        make_model();
        m->NUMBER_POINT_LOAD = 1;
        r.change(*m);
        earlier_result(r.loader);
        const std::string before = bytes(r.loader.result);
        EXPECT_EQ(run(r.loader), 5);
        EXPECT_TRUE(bytes(r.loader.result) == before);
    }
}

// The influence lines stand in target order: a record naming another target
// (here the one before it, which would give two workers the same rows) ends
// the call with status 5, the member not written.
TEST_F(DeadLoads, InfluenceLineOfAnotherTargetEndsWithStatusFive) {
    m->NUMBER_POINT_LOAD = 1;
    options.worker_threads = 4;
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.name);
        write_influence(l, 2);
        earlier_result(l);
        const std::string before = bytes(l.result);
        EXPECT_EQ(run(l), 5);
        EXPECT_TRUE(bytes(l.result) == before);
    }
}

// Without the deck loads of the stage no total is formed, so the positions
// of the totals are not needed either.
TEST_F(DeadLoads, WithoutDeckLoadsTheTotalPositionsAreNotNeeded) {
    m->CASE_MARK_1 = 0;
    options.with_deck_loads = false;
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.name);
        ASSERT_EQ(run(l), -1);
        EXPECT_TRUE(bytes(l.result) == zero_member(l.elements ? kElements : kNodes, l.ncomp));
    }
}

// An after-composite or initial-result run whose earlier run is this input
// (a card-image input's second pass): each loader starts from the member it
// finds, case 1 carried, and writes it back with the totals of its own
// cases (none here), whatever the result table held.
TEST_F(DeadLoads, AfterCompositeRunsStartFromTheEarlierResults) {
    for (int k : {WF_Z2D, WF_Z2R, WF_Z2F}) files.close(k);
    m->FILENAME_BEFORE = (dir / "bridge").string();
    options.INPUT_STEM = (dir / "bridge").string();
    for (std::int32_t type : {GIRDER_AFTER_COMPOSITE, GIRDER_INITIAL_RESULTS})
        for (const Loader& l : kLoaders) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(type));
            m->GIRDER_TYPE = type;
            m->CASE_MARK_3 = 1;
            const int n = l.elements ? kElements : kNodes;
            Cube<double> earlier(n, 1, l.ncomp);
            for (int e = 1; e <= n; ++e)
                for (int k = 1; k <= l.ncomp; ++k) earlier(e, 1, k) = e + k / 100.0;
            write_case_results(files, l.result, CaseResultHeader{n, 1, l.ncomp}, earlier);
            Cube<double>& image = l.elements ? m->ELEMENT_RESULT : m->NODE_RESULT;
            image.resize(n, m->NUMBER_CASE_NAME, l.ncomp);
            image.fill(7.5);
            ASSERT_EQ(run(l), -1);
            std::string want = zero_member(n, l.ncomp);
            for (int e = 1; e <= n; ++e)
                for (int k = 1; k <= l.ncomp; ++k) {
                    const double v = e + k / 100.0;
                    std::memcpy(want.data() + 12 + 8 * ((e - 1) * m->NUMBER_CASE_NAME * l.ncomp + k - 1), &v, 8);
                }
            EXPECT_TRUE(bytes(l.result) == want);
        }
}

// ------------------------------------------------------- with the loads

// A point load of 100 on grid node (2, 8) given without distances (case 3),
// and, with `deck_rows`, a surface row of 10 kN/m2 over the deck (case 1) and
// a line row of 5 kN/m midway between girders 1 and 2 (case 2).
constexpr double kPoint = 100.0;
void add_loads(Model& m, bool deck_rows) {
    for (int k = 1; k <= 4; ++k) m.DECK_LOAD_TYPE_CODE(k) = k;
    m.NUMBER_POINT_LOAD = 1;
    m.POINT_LOAD_KIND(1) = 4;
    m.POINT_LOAD_CASE(1) = 3;
    m.POINT_LOAD_REF_1(1, 1) = -2;
    m.POINT_LOAD_REF_2(1, 1) = 8;
    m.POINT_LOAD_VALUE(1, 1) = kPoint;
    for (int k = 2; k <= 4; ++k) m.POINT_LOAD_VALUE(1, k) = POINT_LOAD_NOT_GIVEN;
    if (!deck_rows) return;
    m.NUMBER_DECK_LOAD = 2;
    m.DECK_LOAD_KIND(1) = 3;
    m.DECK_LOAD_CASE(1) = 1;
    m.DECK_LOAD_LINES(1, 1) = 1;
    m.DECK_LOAD_LINES(1, 2) = 2;
    m.DECK_LOAD_KIND(2) = 2;
    m.DECK_LOAD_CASE(2) = 2;
    m.DECK_LOAD_LINES(2, 1) = -1;
    m.DECK_LOAD_LINES(2, 2) = -2;
    for (int s = 1; s <= kSways; ++s)
        for (int at = 1; at <= 2; ++at) {
            m.DECK_LOAD_SURFACE(1, 1, s, at) = m.DECK_LOAD_SURFACE(1, 2, s, at) = 10.0;
            m.DECK_LOAD_SURFACE(2, 1, s, at) = 5.0;
            m.DECK_LOAD_SURFACE(2, 2, s, at) = 0.5;
        }
}

double real_at(const std::string& b, int e, int c, int k, int cases, int ncomp) {
    double v = 0.0;
    std::memcpy(&v, b.data() + 12 + 8 * static_cast<std::size_t>(((e - 1) * cases + (c - 1)) * ncomp + (k - 1)), 8);
    return v;
}

// The point load on a grid node gives P times the target's own ordinate at
// that node, so every target must have been loaded with its own line, also
// when the block holds fewer lines than there are targets and the targets
// run on several workers; the totals follow from it.
TEST_F(DeadLoads, EveryTargetIsLoadedWithItsOwnLine) {
    add_loads(*m, false);
    const int n = deck_node(*m, 2, 8);
    m->BOUNDARY_CODE(3) = 1;  // node 1 supported vertically: the only reaction target
    for (int workers : {1, 4})
        for (std::int32_t block : {100, 7}) {
            for (const Loader& l : {kDisplacements, kReactions}) {
                SCOPED_TRACE(std::string(l.name) + " workers " + std::to_string(workers) + " block " +
                             std::to_string(block));
                options.worker_threads = workers;
                m->INFLUENCE_BLOCK = block;
                write_influence(l);
                ASSERT_EQ(run(l), -1);
                const std::string b = bytes(l.result);
                for (int t = 1; t <= kNodes; ++t)
                    for (int k = 1; k <= 6; ++k) {
                        const bool loaded = l.result == WF_Z3D || t == 1;
                        const double want = loaded ? (t + n / 100.0 + k / 10000.0) * kPoint : 0.0;
                        ASSERT_DOUBLE_EQ(real_at(b, t, 3, k, 6, 6), want) << t << " " << k;
                        ASSERT_EQ(real_at(b, t, 1, k, 6, 6), 0.0);
                        ASSERT_DOUBLE_EQ(real_at(b, t, 4, k, 6, 6), want);
                        ASSERT_DOUBLE_EQ(real_at(b, t, 6, k, 6, 6), want);
                    }
            }
        }
}

// Reaction mode passes over the nodes whose UX, UY and UZ are all free (a
// node with only a rotational support, a node without support); both modes
// pass over unused nodes.
TEST_F(DeadLoads, NodesWithoutTranslationalSupportOrUnusedKeepZeros) {
    add_loads(*m, true);
    const int translational = 1, rotational = 2, free_node = 3, unused = 4;
    m->BOUNDARY_CODE(6 * (translational - 1) + 2) = 3;  // UY spring
    m->BOUNDARY_CODE(6 * (rotational - 1) + 4) = 1;     // RX fixed
    m->NODE_UNUSED(unused) = LOGICAL_TRUE;
    for (const Loader& l : {kDisplacements, kReactions}) {
        SCOPED_TRACE(l.name);
        write_influence(l);
        ASSERT_EQ(run(l), -1);
        const std::string b = bytes(l.result);
        for (int t : {translational, rotational, free_node, unused}) {
            const bool loaded = t != unused && (l.result == WF_Z3D || t == translational);
            double sum = 0.0;
            for (int c = 1; c <= 6; ++c)
                for (int k = 1; k <= 6; ++k) sum += std::abs(real_at(b, t, c, k, 6, 6));
            EXPECT_EQ(sum > 0.0, loaded) << t;
        }
    }
}

// The members do not depend on the number of workers or on the lines a
// block holds.
TEST_F(DeadLoads, MembersDoNotDependOnTheWorkers) {
    add_loads(*m, true);
    // A crowd strip and a snow row between the deck lines, with the crowd
    // cases and their combinations after the snow: 1..3 dead, 4 total, 5
    // snow, 6 dead + snow, 7, 8 crowd maximum and minimum, 9..12 the
    // combinations.
    m->NUMBER_CASE_NAME = 12;
    m->CASE_MARK_2 = 8;
    m->CASE_SLOT(1) = 7;
    m->CASE_SLOT(2) = 8;
    for (int k = 31; k <= 34; ++k) m->CASE_SLOT(k) = k - 22;
    m->LIVE_REQUEST_CROWD = 1;
    m->LIVE_LANE_LINE(1, 1) = 1;
    m->LIVE_LANE_LINE(1, 2) = 2;
    m->NUMBER_SPAN = 1;
    m->SPAN_SWAY(1, 1) = 1;
    m->SPAN_SWAY(1, 2) = kSways;
    m->IMPACT_SPAN_LENGTH(1, 1) = 70.0;
    m->METAL_E = 2.0E8;
    m->NUMBER_SNOW = 1;
    m->SNOW_LINE(1, 1) = 1;
    m->SNOW_LINE(1, 2) = 2;
    m->SNOW_LOAD(1) = 1.0;
    const int cases = m->NUMBER_CASE_NAME;
    for (int t = 1; t <= kNodes; ++t) m->BOUNDARY_CODE(6 * (t - 1) + 3) = t % 4 == 0 ? 1 : 3;
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.name);
        write_influence(l);
        std::string first;
        for (auto [workers, block] : {std::pair{1, 100}, std::pair{4, 100}, std::pair{4, 7}, std::pair{3, 9}}) {
            options.worker_threads = workers;
            m->INFLUENCE_BLOCK = block;
            ASSERT_EQ(run(l), -1);
            const std::string b = bytes(l.result);
            if (first.empty()) {
                first = b;
                // every named dead case, the snow and the crowd maximum have
                // been loaded somewhere
                for (int c : {1, 2, 3, 5, 7}) {
                    double sum = 0.0;
                    for (int e = 1; e <= (l.elements ? kElements : kNodes); ++e)
                        for (int k = 1; k <= l.ncomp; ++k) sum += std::abs(real_at(b, e, c, k, cases, l.ncomp));
                    EXPECT_GT(sum, 0.0) << c;
                }
            }
            EXPECT_TRUE(b == first) << workers << " " << block;
        }
    }
}

// Without the stage's deck loads the loads are still added to their cases,
// but the totals stay 0.
TEST_F(DeadLoads, WithoutDeckLoadsNoTotalIsTouched) {
    add_loads(*m, true);
    m->BOUNDARY_CODE(3) = 1;
    options.with_deck_loads = false;
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.name);
        write_influence(l);
        ASSERT_EQ(run(l), -1);
        const std::string b = bytes(l.result);
        double loads = 0.0, totals = 0.0;
        for (int e = 1; e <= (l.elements ? kElements : kNodes); ++e)
            for (int k = 1; k <= l.ncomp; ++k) {
                for (int c = 1; c <= 3; ++c) loads += std::abs(real_at(b, e, c, k, 6, l.ncomp));
                for (int c = 4; c <= 6; ++c) totals += std::abs(real_at(b, e, c, k, 6, l.ncomp));
            }
        EXPECT_GT(loads, 0.0);
        EXPECT_EQ(totals, 0.0);
    }
}

// ---------------------------------------------------------------- totals

// An image of `entities` x `cases` x `ncomp` in which case c, component k of
// entity e holds value(e, c, k).
Cube<double> filled(int entities, int cases, int ncomp, const std::function<double(int, int, int)>& value) {
    Cube<double> img(entities, cases, ncomp);
    for (int e = 1; e <= entities; ++e)
        for (int c = 1; c <= cases; ++c)
            for (int k = 1; k <= ncomp; ++k) img(e, c, k) = value(e, c, k);
    return img;
}

std::unique_ptr<Model> case_model(int elements = 1) {
    auto m = std::make_unique<Model>();
    test::size_model_tables(*m, {.elements = elements});
    m->GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    return m;
}

// The totals of the ordinary and of the after-composite case tables, node
// and element images alike: the named dead cases summed into "[死荷重合計]"
// (this run's own only in GIRDER_TYPE 3 and 4), "[死荷重+雪荷重]" that plus
// the snow, and in GIRDER_TYPE 4, or 3 with BEFORE_PLUS_AFT, the
// before-plus-after cases.
TEST(DeadLoadTotals, DeadAndSnowTotalsAndBeforePlusAfter) {
    struct Row {
        const char* name;
        std::int32_t girder_type, before_plus_after;
        std::int32_t cases, cm1, cm3, cm4, cm5;
        std::vector<std::pair<int, double>> expected;  // case, value of entity 1 component 1
    };
    // value of case c: 10^(c-1) in entity 1, component 1 (the total and the
    // combination cases filled with junk that must not survive, except the
    // total itself, which accumulates).
    const Row rows[] = {
        // dead cases 1, 2, 3; total 4 (holding 1000 already), snow 5, dead + snow 6.
        {"ordinary", GIRDER_NON_COMPOSITE, 0, 6, 4, 0, 0, 0, {{4, 1111.0}, {5, 10000.0}, {6, 11111.0}}},
        // carried cases 1..3 (before-composite total, snow, dead + snow at
        // CASE_MARK_5 = 3), own dead cases 4, 5; total 6, snow 7, dead + snow
        // 8, before-plus-after 9, 10, 11.
        {"initial results",
         GIRDER_INITIAL_RESULTS,
         0,
         11,
         6,
         3,
         8,
         3,
         {{6, 111000.0}, {8, 1111000.0}, {9, 111001.0}, {10, 1000010.0}, {11, 1111100.0}}},
        {"after composite with before plus after",
         GIRDER_AFTER_COMPOSITE,
         1,
         11,
         6,
         3,
         8,
         3,
         {{6, 111000.0}, {8, 1111000.0}, {9, 111001.0}, {10, 1000010.0}, {11, 1111100.0}}},
        // without BEFORE_PLUS_AFT the cases after dead + snow stay as they were.
        {"after composite alone",
         GIRDER_AFTER_COMPOSITE,
         0,
         11,
         6,
         3,
         8,
         3,
         {{6, 111000.0}, {8, 1111000.0}, {9, 1.0E8}, {10, 1.0E9}, {11, 1.0E10}}},
    };
    for (const Row& r : rows)
        for (bool elements : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (elements ? " elements" : " nodes"));
            auto m = case_model();
            m->GIRDER_TYPE = r.girder_type;
            m->BEFORE_PLUS_AFT = r.before_plus_after;
            m->NUMBER_CASE_NAME = r.cases;
            m->CASE_MARK_1 = r.cm1;
            m->CASE_MARK_2 = r.cm1 + 2;
            m->CASE_MARK_3 = r.cm3;
            m->CASE_MARK_4 = r.cm4;
            m->CASE_MARK_5 = r.cm5;
            const int ncomp = elements ? 12 : 6;
            // Entity 2 holds twice the values of entity 1, component k k times.
            Cube<double> img = filled(2, r.cases, ncomp, [](int e, int c, int k) {
                double v = 1.0;
                for (int i = 1; i < c; ++i) v *= 10.0;
                return v * e * k;
            });
            form_dead_load_totals(*m, elements, 2, ncomp, img);
            for (const auto& [c, want] : r.expected)
                for (int e = 1; e <= 2; ++e)
                    for (int k = 1; k <= ncomp; ++k) EXPECT_DOUBLE_EQ(img(e, c, k), want * e * k) << c << " " << k;
            // The dead cases and the snow are not changed.
            EXPECT_EQ(img(1, 1, 1), 1.0);
            EXPECT_EQ(img(1, r.cm1 + 1, 1), std::pow(10.0, r.cm1));
        }
}

// The counteracting rule: dead load D, live part Lv, earlier dead load X.
TEST(DeadLoadTotals, CounteractingRule) {
    struct Row {
        double d, x, lv, want;
    };
    const Row rows[] = {
        {100.0, 0.0, -20.0, 74.0},  // opposed, |D| > 0.3 |Lv|: D + 1.3 Lv
        {5.0, 0.0, -20.0, -20.0},   // opposed, |D| <= 0.3 |Lv|: Lv alone
        {100.0, 0.0, 20.0, 120.0},  // same sign: D + Lv
        {0.0, 0.0, -20.0, -20.0},   // D = 0: Lv
        {0.0, 0.0, 20.0, 20.0},     //
        {-6.0, 0.0, 20.0, -6.0 + 20.0 * 1.3},
        {-6.0, 0.0, 21.0, 21.0},
        {5.0, 100.0, -20.0, -21.0},  // the earlier dead load decides: D + X = 105 opposes
        {-5.0, 5.0, 20.0, 15.0},     // D + X = 0: D + Lv
    };
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(counteracting_combination(r.d, r.x, r.lv), r.want) << r.d << " " << r.lv;
}

// The crowd combinations of a table that ends with them (CASE_MARK_2 + 4 =
// NUMBER_CASE_NAME). Cases: 1 dead, 2 total, 3 snow, 4 dead + snow, 5 crowd
// maximum, 6 crowd minimum, 7..10 the combinations.
struct CrowdTable {
    std::int32_t cases = 10;
    void apply(Model& m) const {
        m.NUMBER_CASE_NAME = cases;
        m.CASE_MARK_1 = 2;
        m.CASE_MARK_2 = 6;
        m.CASE_SLOT(1) = 5;
        m.CASE_SLOT(2) = 6;
        for (int k = 31; k <= 34; ++k) m.CASE_SLOT(k) = k - 24;
    }
};

// Node results: dead + snow plus each crowd extreme, and the counteracting
// twins as plain copies.
TEST(DeadLoadTotals, CrowdCombinationsOfNodeResults) {
    auto m = case_model();
    CrowdTable{}.apply(*m);
    Cube<double> img(1, 10, 6);
    for (int k = 1; k <= 6; ++k) {
        img(1, 1, k) = 100.0;
        img(1, 3, k) = 1.0;
        img(1, 5, k) = 30.0 * k;
        img(1, 6, k) = -40.0 * k;
        for (int c = 7; c <= 10; ++c) img(1, c, k) = 9999.0;
    }
    form_dead_load_totals(*m, false, 1, 6, img);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(img(1, 4, k), 101.0);
        EXPECT_EQ(img(1, 7, k), 101.0 + 30.0 * k);
        EXPECT_EQ(img(1, 8, k), 101.0 - 40.0 * k);
        EXPECT_EQ(img(1, 9, k), img(1, 7, k));
        EXPECT_EQ(img(1, 10, k), img(1, 8, k));
        EXPECT_EQ(img(1, 5, k), 30.0 * k);
    }
}

// An after-composite table of end forces ending with the crowd
// combinations: 1 the before-composite dead load plus snow, 2 a casting
// subtotal (both carried, CASE_MARK_3 = 2), 3 dead, 4 total, 5 snow, 6 dead
// + snow, 7, 8 crowd maximum and minimum, 9..12 the combinations, 13, 14 the
// before-plus-after counteracting crowd cases (CASE_MARK_2 = 10, so that the
// combinations are formed).
std::unique_ptr<Model> crowd_force_model(int elements = 1) {
    auto m = case_model(elements);
    m->GIRDER_TYPE = GIRDER_AFTER_COMPOSITE;
    m->NUMBER_CASE_NAME = 14;
    m->CASE_MARK_1 = 4;
    m->CASE_MARK_2 = 10;
    m->CASE_MARK_3 = 2;
    m->CASE_SLOT(1) = 7;
    m->CASE_SLOT(2) = 8;
    for (int k = 31; k <= 34; ++k) m->CASE_SLOT(k) = k - 22;
    return m;
}

// End forces: the counteracting rule on the crowd combinations with X = 0
// (the four examples), with the before-composite dead load plus snow
// (CASE_MARK_5) and with the last casting step's subtotal in X; then
// CASE_SLOT(53), (54) = the counteracting cases + CASE_MARK_5.
TEST(DeadLoadTotals, CounteractingCrowdCombinationsOfEndForces) {
    struct Row {
        const char* name;
        double dead, crowd_max, crowd_min;
        double before;    // case 1, CASE_MARK_5 = 1 and CASE_SLOT(53), (54) = 13, 14 when not 0
        double subtotal;  // case 2, the last casting step's subtotal when not 0
        double want_max, want_min;
    };
    const Row rows[] = {
        {"D 100, Lv -20 and 20", 100.0, -20.0, 20.0, 0.0, 0.0, 74.0, 120.0},
        {"D 5, Lv -20", 5.0, -20.0, -20.0, 0.0, 0.0, -20.0, -20.0},
        {"D 0", 0.0, 7.0, -9.0, 0.0, 0.0, 7.0, -9.0},
        {"before-composite dead load", 5.0, -20.0, 20.0, 100.0, 0.0, -21.0, 25.0},
        {"casting subtotal", 5.0, -20.0, 20.0, 0.0, 100.0, -21.0, 25.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto m = crowd_force_model();
        if (r.before != 0.0) {
            m->CASE_MARK_5 = 1;
            m->CASE_SLOT(53) = 13;
            m->CASE_SLOT(54) = 14;
        }
        if (r.subtotal != 0.0) {
            m->CASTING_STATE_PRESENT = true;
            m->NUMBER_CASTING_STEP = 1;
            m->CAST_STEP_FLAG.resize(1);
            m->CAST_STEP_FLAG(1) = 2;
        }
        Cube<double> img(1, 14, 12);
        for (int k = 1; k <= 12; ++k) {
            img(1, 1, k) = r.before;
            img(1, 2, k) = r.subtotal;
            img(1, 3, k) = r.dead;
            img(1, 7, k) = r.crowd_max;
            img(1, 8, k) = r.crowd_min;
            img(1, 13, k) = img(1, 14, k) = -1.0;
        }
        form_dead_load_totals(*m, true, 1, 12, img);
        for (int k = 1; k <= 12; ++k) {
            EXPECT_EQ(img(1, 6, k), r.dead);
            EXPECT_EQ(img(1, 9, k), r.dead + r.crowd_max);
            EXPECT_EQ(img(1, 10, k), r.dead + r.crowd_min);
            EXPECT_DOUBLE_EQ(img(1, 11, k), r.want_max) << k;
            EXPECT_DOUBLE_EQ(img(1, 12, k), r.want_min) << k;
            EXPECT_DOUBLE_EQ(img(1, 13, k), r.before != 0.0 ? r.want_max + r.before : -1.0) << k;
            EXPECT_DOUBLE_EQ(img(1, 14, k), r.before != 0.0 ? r.want_min + r.before : -1.0) << k;
        }
    }
}

// The crowd extremes of components 3, 6, 9 and 12 are exchanged for an
// element whose section has SECTION_FLAG set, before the combinations;
// nothing is exchanged for the other elements or components.
TEST(DeadLoadTotals, SectionFlagExchangesTheCrowdExtremes) {
    auto m = crowd_force_model(2);
    m->ELEMENT_SECTION(1) = 1;
    m->ELEMENT_SECTION(2) = 2;
    m->SECTION_FLAG(1) = LOGICAL_TRUE;
    m->SECTION_FLAG(2) = LOGICAL_FALSE;
    Cube<double> img(2, 14, 12);
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 12; ++k) {
            img(e, 3, k) = 1000.0;
            img(e, 7, k) = 10.0 * k;
            img(e, 8, k) = -1.0 * k;
        }
    form_dead_load_totals(*m, true, 2, 12, img);
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 12; ++k) {
            SCOPED_TRACE(std::to_string(e) + " " + std::to_string(k));
            const bool exchanged = e == 1 && k % 3 == 0;
            const double max = exchanged ? -1.0 * k : 10.0 * k;
            const double min = exchanged ? 10.0 * k : -1.0 * k;
            EXPECT_EQ(img(e, 7, k), max);
            EXPECT_EQ(img(e, 8, k), min);
            EXPECT_EQ(img(e, 9, k), 1000.0 + max);
            EXPECT_EQ(img(e, 10, k), 1000.0 + min);
        }
}

}  // namespace
}  // namespace ortelan
