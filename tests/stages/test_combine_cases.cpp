// The stage close on hand-set tables: the fixed-load members (.Z0x) and the
// case-result members (.Z3x) are written by the test, the close runs, and the
// members and the case tables are read back.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "influence/case_result_file.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/workfile.h"
#include "stages/casting_step_label.h"
#include "stages/combine_cases.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

struct PassMembers {
    int fixed, result, components;
};
constexpr std::array<PassMembers, 3> PASSES = {{{WF_Z0D, WF_Z3D, 6}, {WF_Z0R, WF_Z3R, 6}, {WF_Z0F, WF_Z3F, 12}}};

class CombineCases : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z0D, WF_Z0F, WF_Z0R, WF_Z3D, WF_Z3F, WF_Z3R}));
    }
    void TearDown() override {
        clear_injected_write_failure();
        ScriptedFixture::TearDown();
    }

    // Nodes, elements (section 1, flag clear) and room for the cases.
    void make(int nodes, int elements, int load_cases) {
        m = std::make_unique<Model>();
        size_model_tables(*m, {.nodes = nodes, .elements = elements, .load_cases = load_cases});
        m->NUMBER_NODE = nodes;
        m->NUMBER_ELEMENT = elements;
        m->NUMBER_SECTION = 1;
        for (int e = 1; e <= elements; ++e) m->ELEMENT_SECTION(e) = 1;
        reset_load_case_index(*m);
    }
    int entities(int member) const { return member == WF_Z0F || member == WF_Z3F ? m->NUMBER_ELEMENT : m->NUMBER_NODE; }
    // The basic cases by name (UTF-8), output order as given or in order.
    void basic_cases(const std::vector<std::string>& names, std::vector<int> orders = {}) {
        m->NUMBER_LOAD_CASE = static_cast<int>(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            m->LOAD_CASE_NAME(static_cast<int>(i) + 1) = sj(names[i]);
            m->LOAD_CASE_OUTPUT_ORDER(static_cast<int>(i) + 1) = orders.empty() ? static_cast<int>(i) + 1 : orders[i];
        }
    }
    // The basic cases' records in the three fixed-load members, the value of
    // case c at entity e, component k being of(member, c, e, k).
    void write_fixed(const std::function<double(int member, int c, int e, int k)>& of) {
        for (const PassMembers& p : PASSES) {
            BinaryFile& f = files.binary(p.fixed);
            f.rewind();
            for (int c = 1; c <= m->NUMBER_LOAD_CASE; ++c) {
                f.write_i32(c);
                for (int e = 1; e <= entities(p.fixed); ++e)
                    for (int k = 1; k <= p.components; ++k) f.write_f64(of(p.fixed, c, e, k));
            }
            f.end_file();
            f.flush();
        }
    }
    // The stage's named cases: names (UTF-8) and their records in .Z3x.
    void named_cases(const std::vector<std::string>& names,
                     const std::function<double(int member, int c, int e, int k)>& of) {
        m->NUMBER_CASE_NAME = static_cast<int>(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            m->CASE_NAME(static_cast<int>(i) + 1) = sj(names[i]);
            m->CASE_OUTPUT_ORDER(static_cast<int>(i) + 1) = static_cast<int>(i) + 1;
        }
        for (const PassMembers& p : PASSES) {
            const int n = entities(p.result), nc = m->NUMBER_CASE_NAME;
            Cube<double> image(n, nc, p.components);
            for (int e = 1; e <= n; ++e)
                for (int c = 1; c <= nc; ++c)
                    for (int k = 1; k <= p.components; ++k) image(e, c, k) = of(p.result, c, e, k);
            write_case_results(files, p.result, CaseResultHeader{n, nc, p.components}, image);
        }
    }
    // A member read back whole.
    Cube<double> member(int k, CaseResultHeader& h) {
        files.binary(k).flush();
        EXPECT_TRUE(read_case_result_header(files.binary(k), h)) << k;
        Cube<double> image(h.entity_count, h.case_count, h.component_count);
        EXPECT_TRUE(read_case_result_records(files.binary(k), h, image)) << k;
        EXPECT_EQ(files.binary(k).position(), case_result_member_bytes(h)) << "member " << k << " ends there";
        EXPECT_EQ(files.binary(k).size(), case_result_member_bytes(h)) << "member " << k << " ends there";
        return image;
    }
    std::string case_name(int i) const { return std::string(m->CASE_NAME(i).trimmed()); }
    int close(int stage = 1, int stages = 1, int first_ordinary = 0) {
        return exit_status_of([&] { combine_result_cases(*m, files, {stage, stages, first_ordinary}, running); });
    }

    std::unique_ptr<Model> m;
    std::int32_t running = 0;
};

// Distinct values: basic case c at entity e, component k (per member).
double fixed_value(int member, int c, int e, int k) { return member * 1.0E5 + c * 1000.0 + e * 10.0 + k; }
double named_value(int member, int c, int e, int k) { return -(member * 1.0E5 + c * 1000.0 + e * 10.0 + k) - 0.5; }

// ---------------------------------------------------------------- envelope

// One settlement case that is zero except at the listed places: each value
// lands in "[沈下最大]" or "[沈下最小]" by the sign rule, nothing else moves.
TEST_F(CombineCases, SettlementEnvelopeSidesFollowTheSignRule) {
    make(2, 2, 2);
    m->NUMBER_SECTION = 2;
    m->ELEMENT_SECTION(2) = 2;
    m->SECTION_FLAG(2) = LOGICAL_TRUE;
    basic_cases({"DEAD", "沈下A"});
    struct Place {
        int member, entity, component;
        double value;
        bool maximum;
    };
    const std::vector<Place> places = {
        // displacements: UZ takes the other side, the rest as signed
        {WF_Z0D, 1, 1, 2.0, true},
        {WF_Z0D, 1, 3, 3.0, false},
        {WF_Z0D, 2, 3, -4.0, true},
        {WF_Z0D, 2, 6, -5.0, false},
        // reactions: as signed, UZ included
        {WF_Z0R, 1, 3, 6.0, true},
        {WF_Z0R, 2, 3, -7.0, false},
        // end forces, flag clear: end I as signed, end J the other side
        {WF_Z0F, 1, 3, 8.0, true},
        {WF_Z0F, 1, 6, -9.0, false},
        {WF_Z0F, 1, 9, 10.0, false},
        {WF_Z0F, 1, 7, -11.0, true},
        // flag set: Sz, Mz at end I positive and at end J negative go to the
        // minimum; the other components as with the flag clear
        {WF_Z0F, 2, 3, 12.0, false},
        {WF_Z0F, 2, 6, 13.0, false},
        {WF_Z0F, 2, 9, -14.0, false},
        {WF_Z0F, 2, 12, -15.0, false},
        {WF_Z0F, 2, 2, 16.0, true},
        {WF_Z0F, 2, 8, 17.0, false},
        {WF_Z0F, 2, 11, 0.0, true},  // a zero adds nothing to either side
    };
    write_fixed([&](int member, int c, int e, int k) {
        if (c == 1) return fixed_value(member, c, e, k);  // DEAD never enters the envelope
        for (const Place& p : places)
            if (p.member == member && p.entity == e && p.component == k) return p.value;
        return 0.0;
    });
    ASSERT_EQ(close(), -1);

    for (const PassMembers& p : PASSES) {
        CaseResultHeader h;
        const Cube<double> r = member(p.result, h);
        ASSERT_EQ(h, (CaseResultHeader{entities(p.result), 4, p.components}));
        for (int e = 1; e <= h.entity_count; ++e)
            for (int k = 1; k <= p.components; ++k) {
                double maximum = 0.0, minimum = 0.0;
                for (const Place& q : places)
                    if (q.member == p.fixed && q.entity == e && q.component == k)
                        (q.maximum ? maximum : minimum) = q.value;
                EXPECT_EQ(r(e, 3, k), maximum) << p.result << " entity " << e << " component " << k;
                EXPECT_EQ(r(e, 4, k), minimum) << p.result << " entity " << e << " component " << k;
            }
    }
    EXPECT_EQ(case_name(3), sj("[沈下最大]"));
    EXPECT_EQ(case_name(4), sj("[沈下最小]"));
}

// Settlements of opposite signs keep each side's own parts; a name with a
// blank before "沈下" is no settlement case, "沈下" followed by any text is.
TEST_F(CombineCases, OppositeSettlementsNeverCancel) {
    make(1, 1, 3);
    basic_cases({"沈下1", "沈下-rise", " 沈下3"});
    const double ux[3] = {0.3, -0.2, 50.0}, uz[3] = {-0.010, 0.004, 70.0};
    write_fixed([&](int member, int c, int, int k) {
        if (member == WF_Z0F) return 0.0;
        return k == 1 ? ux[c - 1] : k == 3 ? uz[c - 1] : 0.0;
    });
    ASSERT_EQ(close(), -1);
    CaseResultHeader h;
    const Cube<double> d = member(WF_Z3D, h);
    ASSERT_EQ(h.case_count, 5);
    EXPECT_DOUBLE_EQ(d(1, 4, 1), 0.3);
    EXPECT_DOUBLE_EQ(d(1, 5, 1), -0.2);
    EXPECT_DOUBLE_EQ(d(1, 4, 3), -0.010);
    EXPECT_DOUBLE_EQ(d(1, 5, 3), 0.004);
    const Cube<double> r = member(WF_Z3R, h);
    EXPECT_DOUBLE_EQ(r(1, 4, 3), 0.004);
    EXPECT_DOUBLE_EQ(r(1, 5, 3), -0.010);
    EXPECT_DOUBLE_EQ(r(1, 4, 1), 0.3);
    EXPECT_DOUBLE_EQ(r(1, 5, 1), -0.2);
}

// ---------------------------------------------------------------- layout

// Named cases first, the basic cases, the envelope, then one pair per live
// kind with a base in kind order: displacements and reactions add the
// envelope to the kind's dead-plus-live pair, end forces to its
// counteracting pair; the crowd's group begins at its base.
TEST_F(CombineCases, CombinationsFollowTheEnvelopeInKindOrder) {
    struct Layout {
        const char* what;
        std::array<int, 5> marks;
        int named;
        // per added pair: name (max, min), sources for D/R, sources for F
        std::vector<std::array<std::string, 2>> names;
        std::vector<std::array<int, 4>> sources;
    };
    const std::vector<Layout> layouts = {
        {"BL and AT",
         {0, 3, 0, 0, 7},
         8,
         {{"[死+BL活+沈最大]", "[死+BL活+沈最小]"}, {"[死+AT活+沈最大]", "[死+AT活+沈最小]"}},
         {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        {"crowd", {5, 0, 0, 0, 0}, 8, {{"[死+群集+沈最大]", "[死+群集+沈最小]"}}, {{5, 6, 7, 8}}},
        {"AL only", {0, 0, 4, 0, 0}, 5, {{"[死+AL活+沈最大]", "[死+AL活+沈最小]"}}, {{2, 3, 4, 5}}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        make(2, 2, 2);
        for (int k = 1; k <= 5; ++k) m->COMBINATION_MARK(k) = l.marks[static_cast<std::size_t>(k - 1)];
        basic_cases({"DEAD", "沈下1"}, {2, 1});
        std::vector<std::string> names;
        for (int c = 1; c <= l.named; ++c) names.push_back("NAMED" + std::to_string(c));
        named_cases(names, named_value);
        write_fixed(fixed_value);
        ASSERT_EQ(close(), -1);

        const int ncn = l.named, total = ncn + 2 + 2 + 2 * static_cast<int>(l.names.size());
        ASSERT_EQ(m->NUMBER_CASE_NAME, total);
        EXPECT_EQ(case_name(1), "NAMED1");
        EXPECT_EQ(case_name(ncn + 1), "DEAD");
        EXPECT_EQ(case_name(ncn + 2), sj("沈下1"));
        EXPECT_EQ(m->CASE_OUTPUT_ORDER(ncn + 1), ncn + 2);
        EXPECT_EQ(m->CASE_OUTPUT_ORDER(ncn + 2), ncn + 1);
        for (int i = ncn + 3; i <= total; ++i) EXPECT_EQ(m->CASE_OUTPUT_ORDER(i), i);
        for (std::size_t c = 0; c < l.names.size(); ++c) {
            EXPECT_EQ(case_name(ncn + 5 + 2 * static_cast<int>(c)), sj(l.names[c][0]));
            EXPECT_EQ(case_name(ncn + 6 + 2 * static_cast<int>(c)), sj(l.names[c][1]));
        }

        for (const PassMembers& p : PASSES) {
            CaseResultHeader h;
            const Cube<double> r = member(p.result, h);
            ASSERT_EQ(h, (CaseResultHeader{2, total, p.components}));
            const bool force = p.result == WF_Z3F;
            for (int e = 1; e <= 2; ++e)
                for (int k = 1; k <= p.components; ++k) {
                    for (int c = 1; c <= ncn; ++c) EXPECT_EQ(r(e, c, k), named_value(p.result, c, e, k));
                    EXPECT_EQ(r(e, ncn + 1, k), fixed_value(p.fixed, 1, e, k));
                    const double settlement = fixed_value(p.fixed, 2, e, k);  // positive everywhere
                    EXPECT_EQ(r(e, ncn + 2, k), settlement);
                    const bool to_max = p.result == WF_Z3D ? k != 3 : p.result == WF_Z3R ? true : k <= 6;
                    const double maximum = to_max ? settlement : 0.0, minimum = to_max ? 0.0 : settlement;
                    EXPECT_EQ(r(e, ncn + 3, k), maximum);
                    EXPECT_EQ(r(e, ncn + 4, k), minimum);
                    for (std::size_t c = 0; c < l.sources.size(); ++c) {
                        const int at = ncn + 5 + 2 * static_cast<int>(c);
                        const int s_max = l.sources[c][force ? 2 : 0], s_min = l.sources[c][force ? 3 : 1];
                        EXPECT_EQ(r(e, at, k), named_value(p.result, s_max, e, k) + maximum) << "pair " << c;
                        EXPECT_EQ(r(e, at + 1, k), named_value(p.result, s_min, e, k) + minimum) << "pair " << c;
                    }
                }
        }
    }
}

// Without a settlement case only the basic cases are appended, their output
// orders shifted by the named cases; with no named case the members are
// written from the basic cases alone, whatever they held before.
TEST_F(CombineCases, BasicCasesAloneWhenNoSettlementAndNoNamedCases) {
    make(2, 1, 2);
    m->COMBINATION_MARK(2) = 3;  // ignored without a settlement case
    basic_cases({"DEAD", "LIVE"}, {2, 1});
    named_cases({"A", "B", "C"}, named_value);
    write_fixed(fixed_value);
    ASSERT_EQ(close(), -1);
    EXPECT_EQ(m->NUMBER_CASE_NAME, 5);
    EXPECT_EQ(case_name(4), "DEAD");
    EXPECT_EQ(case_name(5), "LIVE");
    EXPECT_EQ(m->CASE_OUTPUT_ORDER(4), 5);
    EXPECT_EQ(m->CASE_OUTPUT_ORDER(5), 4);
    CaseResultHeader h;
    Cube<double> r = member(WF_Z3F, h);
    ASSERT_EQ(h, (CaseResultHeader{1, 5, 12}));
    EXPECT_EQ(r(1, 3, 12), named_value(WF_Z3F, 3, 1, 12));
    EXPECT_EQ(r(1, 5, 12), fixed_value(WF_Z0F, 2, 1, 12));

    // No named case: the members hold other counts, which are never read.
    make(2, 1, 2);
    basic_cases({"DEAD", "沈下"});
    for (int k : {WF_Z3D, WF_Z3R, WF_Z3F}) write_file_bytes(files.WORK_FILE_NAME[k], std::string(7, '\x7f'));
    write_fixed(fixed_value);
    ASSERT_EQ(close(), -1);
    EXPECT_EQ(m->NUMBER_CASE_NAME, 4);
    r = member(WF_Z3D, h);
    ASSERT_EQ(h, (CaseResultHeader{2, 4, 6}));
    EXPECT_EQ(r(2, 1, 5), fixed_value(WF_Z0D, 1, 2, 5));
    EXPECT_EQ(r(2, 3, 5), fixed_value(WF_Z0D, 2, 2, 5));
    EXPECT_EQ(r(2, 3, 3), 0.0);
    EXPECT_EQ(r(2, 4, 3), fixed_value(WF_Z0D, 2, 2, 3));
}

// ---------------------------------------------------------------- failures

TEST_F(CombineCases, DisagreeingShortOrUnwritableMembersEndTheProgram) {
    struct Failure {
        const char* what;
        std::function<void()> spoil;
        int status;
    };
    const auto rewrite_header = [this](int member, CaseResultHeader h) {
        Cube<double> image(h.entity_count, h.case_count, h.component_count);
        write_case_results(files, member, h, image);
    };
    const auto shorten = [this](int member, std::size_t bytes) {
        const std::filesystem::path path = files.WORK_FILE_NAME[static_cast<std::size_t>(member)];
        files.binary(member).close();
        const std::string held = read_file_bytes(path);
        write_file_bytes(path, held.substr(0, held.size() - bytes));
        files.binary(member).open(path);
    };
    const std::vector<Failure> failures = {
        {"element count other than the model's",
         [&] {
             rewrite_header(WF_Z3F, {3, 2, 12});
         },
         EXIT_INTERNAL_ERROR},
        {"13 components in .Z3F",
         [&] {
             rewrite_header(WF_Z3F, {2, 2, 13});
         },
         EXIT_INTERNAL_ERROR},
        {"7 components in .Z3R",
         [&] {
             rewrite_header(WF_Z3R, {2, 2, 7});
         },
         EXIT_INTERNAL_ERROR},
        {"case-result member shorter than its counts", [&] { shorten(WF_Z3R, 8); }, EXIT_FILE_ERROR},
        {"fixed-load member shorter than its cases", [&] { shorten(WF_Z0F, 4); }, EXIT_FILE_ERROR},
        {"write failure", [] { inject_write_failure(".Z3R", 16); }, EXIT_FILE_ERROR},
        {"more cases than the named-case table holds",
         [this] {
             m->CASE_NAME.resize(5);
             m->CASE_OUTPUT_ORDER.resize(5);
         },
         EXIT_INPUT_ERROR},
        {"combination base outside the named cases", [this] { m->COMBINATION_MARK(2) = 2; }, EXIT_INTERNAL_ERROR},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        files.close_all();  // a member that failed stays failed until opened again
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_Z0D, WF_Z0F, WF_Z0R, WF_Z3D, WF_Z3F, WF_Z3R}));
        make(2, 2, 2);
        basic_cases({"DEAD", "沈下1"});
        named_cases({"A", "B"}, named_value);
        write_fixed(fixed_value);
        f.spoil();
        EXPECT_EQ(close(), f.status);
        clear_injected_write_failure();
    }
}

// ---------------------------------------------------------------- casting

TEST(CastingStepLabel, WidthAndSeparatorByTheNumberOfSteps) {
    struct Row {
        int step, steps;
        const char* name;
    };
    const Row rows[] = {
        {3, 12, "Step01～03小計"},      {9, 12, "Step01～09小計"},       {12, 12, "Step12小計"},
        {1, 99, "Step01～01小計"},      {45, 150, "Step001～045小計"},   {123, 150, "Step123小計"},
        {7, 1200, "Step0001-0007小計"}, {999, 999, "Step0001-0999小計"}, {1200, 1200, "Step1200小計"},
        {5, 998, "Step001～005小計"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(casting_subtotal_name(r.step, r.steps), sj(r.name)) << r.step << " of " << r.steps;
    EXPECT_EQ(casting_step_range_label(45, 150), sj("001～045"));
}

class CastingClose : public CombineCases {
protected:
    // A casting run: `steps` casting steps after `first_ordinary` ordinary
    // stages, the collected list sized `foreseen`.
    void make_casting(int steps, int first_ordinary, int foreseen) {
        make(2, 1, 3);
        m->CASTING_STATE_PRESENT = true;
        m->NUMBER_CASTING_STEP = steps;
        m->NUMBER_CASTING_LOAD = foreseen;
        m->CAST_STEP_FLAG.resize(steps);
        m->CASTING_CASE_NAMES.resize(foreseen);
        stages = steps + first_ordinary;
        first = first_ordinary;
    }
    // The value of case c of `stage` at entity e, component k in a member.
    static double stage_value(int stage, int member, int c, int e, int k) {
        return stage * 1.0E6 + member * 1.0E4 + c * 100.0 + e * 10.0 + k;
    }
    // One stage with its own named and basic cases; values from `stage`
    // (the basic cases negated).
    int run_stage(int stage, const std::vector<std::string>& named, const std::vector<std::string>& basic) {
        m->NUMBER_CASE_NAME = 0;
        const auto value = [stage](int member, int c, int e, int k) { return stage_value(stage, member, c, e, k); };
        if (!named.empty()) named_cases(named, value);
        basic_cases(basic);
        write_fixed([&](int member, int c, int e, int k) { return -value(member, c, e, k); });
        return close(stage, stages, first);
    }
    // Where a collected case comes from: its stage (0 for a subtotal),
    // whether it is a named or a basic case, and its number within the stage.
    struct Source {
        int stage;
        bool named;
        int c;
    };
    // Every result member holds the collected cases in the order of
    // `sources`, each subtotal the sum of the cases of the casting steps
    // before it (stages after the ordinary ones).
    void expect_collected(const std::vector<Source>& sources) {
        const int count = static_cast<int>(sources.size());
        for (const PassMembers& p : PASSES) {
            CaseResultHeader h;
            const Cube<double> r = member(p.result, h);
            ASSERT_EQ(h, (CaseResultHeader{entities(p.result), count, p.components}));
            for (int e = 1; e <= h.entity_count; ++e)
                for (int k = 1; k <= p.components; ++k) {
                    double sum = 0.0;
                    for (int i = 1; i <= count; ++i) {
                        const Source& s = sources[static_cast<std::size_t>(i - 1)];
                        if (s.stage == 0) {
                            EXPECT_DOUBLE_EQ(r(e, i, k), sum) << "subtotal at " << i;
                            continue;
                        }
                        const double v = s.named ? stage_value(s.stage, p.result, s.c, e, k)
                                                 : -stage_value(s.stage, p.fixed, s.c, e, k);
                        EXPECT_EQ(r(e, i, k), v) << "case " << i;
                        if (s.stage > first) sum += v;
                    }
                }
        }
    }
    int stages = 0, first = 0;
};

// Twelve steps without an ordinary stage: each step's cases are collected,
// its subtotal sums the cases of steps 1..n, and the members change only at
// the last step, with every collected case.
TEST_F(CastingClose, TwelveStepsCollectAndSubtotal) {
    make_casting(12, 0, 36);
    std::string before;
    for (int s = 1; s <= 12; ++s) {
        ASSERT_EQ(run_stage(s, {"Step_N" + std::to_string(s)}, {"Step_L" + std::to_string(s)}), -1) << s;
        EXPECT_EQ(running, 3 * s);
        EXPECT_EQ(m->NUMBER_CASE_NAME, 3 * s);
        EXPECT_EQ(m->CAST_STEP_FLAG(s), 3 * s);
        if (s < 12) {
            // Still the records this stage's steps wrote: one case.
            CaseResultHeader h;
            member(WF_Z3F, h);
            EXPECT_EQ(h.case_count, 1) << s;
        }
    }
    EXPECT_EQ(case_name(27), sj("Step01～09小計"));
    EXPECT_EQ(case_name(36), sj("Step12小計"));
    EXPECT_EQ(case_name(34), "Step_N12");
    EXPECT_EQ(case_name(35), "Step_L12");
    for (int i = 1; i <= 36; ++i) EXPECT_EQ(m->CASE_OUTPUT_ORDER(i), i);

    std::vector<Source> sources;
    for (int s = 1; s <= 12; ++s) sources.insert(sources.end(), {{s, true, 1}, {s, false, 1}, {0, false, 0}});
    ASSERT_NO_FATAL_FAILURE(expect_collected(sources));
}

// An ordinary first stage is collected without a subtotal and stays out of
// the sums; a settlement case in a step is collected as a basic case without
// an envelope, and a list foreseen too small grows, names and values in step.
TEST_F(CastingClose, OrdinaryFirstStageSettlementAndUnforeseenCasesStayAligned) {
    make_casting(2, 1, 2);
    ASSERT_EQ(run_stage(1, {"N1a", "N1b"}, {"L1"}), -1);
    EXPECT_EQ(running, 3);
    ASSERT_EQ(run_stage(2, {"N2"}, {"DEAD2", "沈下2"}), -1);
    EXPECT_EQ(running, 3 + 3 + 1);
    EXPECT_EQ(m->CAST_STEP_FLAG(1), 7);
    ASSERT_EQ(run_stage(3, {}, {"L3", "沈下3", "L3b"}), -1);
    EXPECT_EQ(running, 7 + 3 + 1);
    EXPECT_EQ(m->CAST_STEP_FLAG(2), 11);
    EXPECT_GE(m->NUMBER_CASTING_LOAD, 11);

    const std::vector<std::string> names = {"N1a",
                                            "N1b",
                                            "L1",
                                            "N2",
                                            "DEAD2",
                                            sj("沈下2"),
                                            sj("Step01～01小計"),
                                            "L3",
                                            sj("沈下3"),
                                            "L3b",
                                            sj("Step01～02小計")};
    ASSERT_EQ(m->NUMBER_CASE_NAME, 11);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(case_name(i), names[static_cast<std::size_t>(i - 1)]) << i;

    // (stage, named or basic, case within the stage) of every collected case.
    const std::vector<Source> sources = {{1, true, 1},  {1, true, 2},  {1, false, 1}, {2, true, 1},
                                         {2, false, 1}, {2, false, 2}, {0, false, 0}, {3, false, 1},
                                         {3, false, 2}, {3, false, 3}, {0, false, 0}};
    ASSERT_NO_FATAL_FAILURE(expect_collected(sources));
}

}  // namespace
}  // namespace ortelan::test
