// The built-in trains: the series by the first letter, the names in their
// two forms, the fallbacks, and the names that set nothing; and a standard
// train whose block gives fewer axles.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "moving_loads/train_block.h"
#include "moving_loads/train_block_input.h"

namespace ortelan::test {
namespace {

// Distances in axle order. The last one runs from a car's rear axle to the front axle of the next
// car, so the entries add up to the car length: 2.4 + 3 * 1.5 + 2.7 + 1.5 + 1.8 + 1.5 + 2.4 =
// 16.8.
const std::vector<double> K_SPACING{2.4, 1.5, 1.5, 1.5, 2.7, 1.5, 1.8, 1.5, 2.4};
const std::vector<double> E_SPACING{2.8, 2.0, 2.8, 2.0, 2.8, 4.0};
const std::vector<double> M_SPACING{2.1, 11.7, 2.1, 4.1};
const std::vector<double> N_SPACING{2.2, 6.3, 2.2, 2.8};
// Both P variants add up to 20.0, so the length check cannot tell them apart; only the
// axle-by-axle comparison does.
const std::vector<double> P_LONG{2.2, 12.1, 2.2, 3.5};
const std::vector<double> P_SHORT{2.2, 12.8, 2.2, 2.8};

// Spreads three values over nine axles, one load for each entry of K_SPACING: 75, then four of
// 150, then four of 100 for K-15.
std::vector<double> k_loads(double first, double middle, double last) {
    return {first, middle, middle, middle, middle, last, last, last, last};
}

// Rows are filled by position, so the order of the members matters. A row that sets nothing can
// stop after the third value.
struct StandardCase {
    // Becomes part of the test's name, where a hyphen is not allowed, and must be unique: K_15
    // stands for K-15 beside K15.
    const char* name;               // the test's name
    std::string train;              // the train name looked up
    bool set = true;                // false: nothing is set
    std::vector<double> spacing{};  // its size is the axle count
    // Must hold as many entries as spacing, because the test indexes both up to the axle count.
    std::vector<double> loads{};
    double gap = 0.0;
    double trailing_load = 0.0;
    double car_length = 0.0;
};

class StandardTrainCases : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardTrainCases, GiveTheSeriesValuesAndTheNamesLoads) {
    const StandardCase& k = GetParam();
    // Values that show what was left alone.
    std::int32_t axles = -7;
    // The M, N and P rows expect 0.0 here, which differs from -1.0, so those zeros must really be
    // written.
    double gap = -1.0, trailing = -1.0;
    Vec<double> spacing(MAX_TRAIN_AXLE), loads(MAX_TRAIN_AXLE);
    spacing.fill(-3.0);
    loads.fill(-3.0);
    get_standard_train(k.train, axles, gap, trailing, spacing, loads);
    if (!k.set) {
        EXPECT_EQ(axles, -7);
        EXPECT_EQ(gap, -1.0);
        EXPECT_EQ(trailing, -1.0);
        for (std::int32_t i = 1; i <= MAX_TRAIN_AXLE; ++i) {
            EXPECT_EQ(spacing(i), -3.0);
            EXPECT_EQ(loads(i), -3.0);
        }
        // The checks below would fail for such a row: its empty spacing gives a count of 0, not
        // -7.
        return;
    }
    // Fatal on a mismatch, since the loop would otherwise index past the end of the expected
    // vectors.
    ASSERT_EQ(axles, static_cast<std::int32_t>(k.spacing.size()));
    double length = 0.0;
    for (std::int32_t i = 1; i <= axles; ++i) {
        EXPECT_EQ(spacing(i), k.spacing[i - 1]) << "axle " << i;
        EXPECT_EQ(loads(i), k.loads[i - 1]) << "axle " << i;
        length += spacing(i);
    }
    // Needs room for a tenth axle, as the K series fills nine.
    EXPECT_EQ(spacing(axles + 1), -3.0);  // beyond the series' axles nothing changes
    EXPECT_EQ(gap, k.gap);
    EXPECT_EQ(trailing, k.trailing_load);
    // A tolerance, because summing decimal fractions rounds.
    EXPECT_NEAR(length, k.car_length, 1e-12);
}

// Name and train stay empty until named() fills them in. K_SPACING has to be defined above, as it
// is copied during initialization.
const StandardCase K15{"", "", true, K_SPACING, k_loads(75, 150, 100), 1.5, 50.0, 16.8};
const StandardCase K18{"", "", true, K_SPACING, k_loads(90, 180, 120), 1.5, 60.0, 16.8};

// Works on its own copy, so one set of values can serve several names.
StandardCase named(StandardCase k, const char* name, std::string train) {
    k.name = name;
    k.train = std::move(train);
    return k;
}

// K-15B and K-150 expect the K-15 values, and K-19 and K-9 those of K-18. E-20 expects loads of
// 170 and M-9 loads of 180.
INSTANTIATE_TEST_SUITE_P(
    Names, StandardTrainCases,
    ::testing::Values(named(K15, "K15", "K15"), named(K15, "K_15", "K-15"), named(K15, "K_15B", "K-15B"),
                      named(K15, "K_150", "K-150"),
                      StandardCase{"K_10", "K-10", true, K_SPACING, k_loads(50, 100, 66), 1.5, 33.0, 16.8},
                      named(K18, "K_18", "K-18"), named(K18, "K_19", "K-19"), named(K18, "K_9", "K-9"),
                      StandardCase{"LowerCase", "k-15", false}, StandardCase{"OtherLetter", "X-15", false},
                      StandardCase{"Empty", "", false},
                      StandardCase{"E_13", "E-13", true, E_SPACING, std::vector<double>(6, 130.0), 2.0, 38.0, 16.4},
                      StandardCase{"E10", "E10", true, E_SPACING, std::vector<double>(6, 100.0), 2.0, 29.0, 16.4},
                      StandardCase{"E_20", "E-20", true, E_SPACING, std::vector<double>(6, 170.0), 2.0, 50.0, 16.4},
                      StandardCase{"M_16", "M-16", true, M_SPACING, std::vector<double>(4, 160.0), 0.0, 0.0, 20.0},
                      StandardCase{"M_9", "M-9", true, M_SPACING, std::vector<double>(4, 180.0), 0.0, 0.0, 20.0},
                      StandardCase{"N_16", "N-16", true, N_SPACING, std::vector<double>(4, 160.0), 0.0, 0.0, 13.5},
                      StandardCase{"N_19", "N-19", true, N_SPACING, std::vector<double>(4, 190.0), 0.0, 0.0, 13.5},
                      StandardCase{"P_16", "P-16", true, P_SHORT, std::vector<double>(4, 160.0), 0.0, 0.0, 20.0},
                      StandardCase{"P_17", "P-17", true, P_LONG, std::vector<double>(4, 170.0), 0.0, 0.0, 20.0},
                      StandardCase{"P18", "P18", true, P_SHORT, std::vector<double>(4, 180.0), 0.0, 0.0, 20.0},
                      StandardCase{"P_19", "P-19", true, P_LONG, std::vector<double>(4, 190.0), 0.0, 0.0, 20.0}),
    [](const ::testing::TestParamInfo<StandardCase>& i) { return std::string(i.param.name); });

// K-15 with line 8 giving 4 axles and nothing after: cars of the first four
// K-15 axles with the K-15 trailing load.
TEST(StandardTrainInBlock, FewerAxlesKeepTheFirstStandardAxles) {
    Model m;
    name_train_model(m);
    TrainInputFiles f(joined_lines(
        {"[TRAIN]", "始点 0", "終点 0", "刻み 1", "間隔 0", "両数 1 2", "経路 G1", "列車 K-15", "軸数 4"}));
    std::int32_t errors = 0;
    const TrainBlockReading r = read_train_block(m, f.input, f.chk, errors);
    ASSERT_TRUE(r.analyse);
    const TrainDefinition& t = r.train;
    ASSERT_EQ(t.AXLE_COUNT, 4);
    const double loads[] = {75.0, 150.0, 150.0, 150.0};
    double length = 0.0;
    for (std::int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(t.AXLE_LOAD(i), loads[i - 1]);
        length += t.AXLE_SPACING(i);
    }
    // The first four K spacings: 2.4 + 1.5 + 1.5 + 1.5 = 6.9, instead of the full 16.8.
    EXPECT_NEAR(length, 6.9, 1e-12);
    EXPECT_EQ(t.TRAILING_LOAD_GAP, 1.5);
    EXPECT_EQ(t.TRAILING_LOAD, 50.0);
    // Cutting the axles from nine to four does not change the kind of train.
    EXPECT_TRUE(is_locomotive_train(t));
    EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace ortelan::test
