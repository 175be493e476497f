// Where the axles of a formation stand on a route: a 20 m route with cross
// beams every 2.5 m, the axle positions worked out by hand; and the
// formation built from a train's car.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "moving_loads/axle_location.h"

namespace ortelan {
namespace {

// Shifts the 0-based literals to the 1-based indexing of Vec, so the first station or spacing of a
// row lands at index 1.
Vec<double> vec(const std::vector<double>& v) {
    Vec<double> out(static_cast<std::int32_t>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out(static_cast<std::int32_t>(i) + 1) = v[i];
    return out;
}

const std::vector<double> kSpan{0.0, 2.5, 5.0, 7.5, 10.0, 12.5, 15.0, 17.5, 20.0};
// The same route with its last two cross beams at one point.
const std::vector<double> kShortLast{0.0, 2.5, 5.0, 7.5, 10.0, 12.5, 15.0, 17.5, 17.5};

// The fraction is measured from the interval's lower station whichever way the train heads: an
// axle at 6.0 is {3, 0.4} because (6.0 - 5.0) / 2.5 = 0.4.
struct Axle {
    std::int32_t k;  // interval, 0 off the route
    double t;        // fraction (when on the route)
};
constexpr Axle off{0, 0.0};

// An axle on an inner cross beam belongs to the interval that starts there, with fraction 0. The
// last station starts none: heading down it counts as the end of interval 8, fraction 1, while
// heading up it is already off the route.
TEST(LocateAxles, IntervalsAndFractions) {
    const struct {
        const char* what;
        const std::vector<double>& stations;
        bool heads_up;
        double x;
        // D(i) is the distance from axle i back to axle i + 1, subtracted from the position when
        // heading up and added when heading down. Front at 16.0 heading up with 10.0 and 2.0 puts
        // the axles at 16.0, 6.0 and 4.0. The last entry places no axle of the row.
        std::vector<double> spacing;  // D(1..m)
        std::vector<Axle> want;
    } rows[] = {
        {"heading up, front at the start", kSpan, true, 0.0, {10.0, 30.0, 0.0}, {{1, 0.0}, off, off}},
        {"heading down, front at the end", kSpan, false, 20.0, {10.0, 30.0, 0.0}, {{8, 1.0}, off, off}},
        {"heading up, all on the route", kSpan, true, 16.0, {10.0, 2.0, 0.0}, {{7, 0.4}, {3, 0.4}, {2, 0.6}}},
        {"heading up, on a cross beam", kSpan, true, 7.5, {2.5, 0.0}, {{4, 0.0}, {3, 0.0}}},
        {"heading up, at the end is off", kSpan, true, 20.0, {2.5, 0.0}, {off, {8, 0.0}}},
        {"heading up, beyond the end passed over", kSpan, true, 25.0, {10.0, 10.0, 0.0}, {off, {7, 0.0}, {3, 0.0}}},
        {"heading down, before the start passed over",
         kSpan,
         false,
         -4.0,
         {10.0, 10.0, 0.0},
         {off, {3, 0.4}, {7, 0.4}}},
        {"heading down, beyond the end ends", kSpan, false, 12.5, {10.0, -20.0, 0.0}, {{6, 0.0}, off, off}},
        {"heading up, spacing longer than the route", kSpan, true, 30.0, {25.0, 10.0, 0.0}, {off, {3, 0.0}, off}},
        {"heading down, spacing longer than the route", kSpan, false, -10.0, {25.0, 10.0, 0.0}, {off, {7, 0.0}, off}},
        {"train 2 at -3.0", kSpan, true, -3.0, {10.0, 30.0}, {off, off}},
        {"train 2 just before the start", kSpan, true, -0.5, {10.0, 30.0}, {off, off}},
        {"heading down at a last interval of no length", kShortLast, false, 17.5, {2.5, 0.0}, {{8, 1.0}, off}},
        {"heading down onto a last interval of no length",
         kShortLast,
         false,
         15.0,
         {2.5, 10.0, 0.0},
         {{7, 0.0}, {8, 1.0}, off}},
        {"heading up at a last interval of no length", kShortLast, true, 17.5, {2.5, 0.0}, {off, {7, 0.0}}},
    };
    // A row's want needs an entry for each spacing, because the spacing count sets m and want is
    // indexed up to it. In the row with spacing -20.0, the second axle at 22.5 ends the search, so
    // the third stays off although it would come back to 2.5.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Vec<double> S = vec(row.stations);
        const Vec<double> D = vec(row.spacing);
        const auto m = static_cast<std::int32_t>(row.spacing.size());
        Vec<std::int32_t> K(m);
        Vec<double> T(m);
        // The stale values make an axle that is skipped instead of set to 0 show up as 99.
        K.fill(99);  // left from an earlier position
        T.fill(-1.0);
        locate_axles(row.heads_up, 0, 0, row.x, static_cast<std::int32_t>(S.extent()), S, m, D, K, T);
        for (std::int32_t i = 1; i <= m; ++i) {
            const Axle& want = row.want[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(K(i), want.k) << "axle " << i;
            // The fraction of an axle off the route is left unchecked.
            if (want.k > 0) {
                EXPECT_DOUBLE_EQ(T(i), want.t) << "axle " << i;
            }
        }
    }
}

TEST(TrainFormation, CarsRepeatedAndTheTrailingGap) {
    TrainDefinition t;
    t.TRAIN_NAME = "T1";
    t.AXLE_COUNT = 3;
    const double load[] = {10.0, 20.0, 30.0}, spacing[] = {1.0, 2.0, 3.5};
    for (std::int32_t i = 1; i <= 3; ++i) {
        t.AXLE_LOAD(i) = load[i - 1];
        t.AXLE_SPACING(i) = spacing[i - 1];
    }
    t.TRAILING_LOAD_GAP = 1.5;
    t.TRAILING_LOAD = 40.0;

    const TrainFormation f = build_train_formation(t, 2);
    EXPECT_EQ(f.CAR_COUNT, 2);
    ASSERT_EQ(f.AXLE_TOTAL, 6);
    // One entry more than the axles, closed by zeros; asserted because the loop below reads up to
    // index 7.
    ASSERT_EQ(f.FORMATION_AXLE_LOAD.extent(), 7);
    ASSERT_EQ(f.FORMATION_AXLE_SPACING.extent(), 7);
    const double want_load[] = {10.0, 20.0, 30.0, 10.0, 20.0, 30.0, 0.0};
    // The last car's closing spacing 3.5 gives way to the trailing gap 1.5, even for a train
    // without a trailing load.
    const double want_spacing[] = {1.0, 2.0, 3.5, 1.0, 2.0, 1.5, 0.0};
    for (std::int32_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(f.FORMATION_AXLE_LOAD(i), want_load[i - 1]) << i;
        EXPECT_EQ(f.FORMATION_AXLE_SPACING(i), want_spacing[i - 1]) << i;
    }
    // First to last axle: two car lengths of 6.5 less the final 3.5, which is 9.5.
    EXPECT_EQ(f.AXLE_SPAN, 2 * 6.5 - 3.5);
    // Only a locomotive train drags the trailing load.
    EXPECT_FALSE(f.LOCOMOTIVE);
    EXPECT_EQ(f.TRAILING_LOAD, 0.0);
    // Only the name changes, so the name alone switches the trailing load on.
    t.TRAIN_NAME = "K-15";
    const TrainFormation k = build_train_formation(t, 2);
    EXPECT_TRUE(k.LOCOMOTIVE);
    EXPECT_EQ(k.TRAILING_LOAD, 40.0);

    // The car length is summed axle 1 first, so the car counts derived from
    // it do not depend on who computes it.
    t.AXLE_SPACING(1) = 0.1;
    t.AXLE_SPACING(2) = 0.2;
    t.AXLE_SPACING(3) = 0.3;
    EXPECT_EQ(train_car_length(t), (0.1 + 0.2) + 0.3);
    // Shows that these spacings do round differently in the other order; without that the exact
    // comparison above would prove nothing about the order.
    EXPECT_NE(train_car_length(t), 0.1 + (0.2 + 0.3));
}

}  // namespace
}  // namespace ortelan
