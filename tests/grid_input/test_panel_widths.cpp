// The strip width between two bounding lines at both ends of a load-line
// segment, against hand-computed distances.
#include <gtest/gtest.h>

#include <cmath>

#include "grid_input/panel_widths.h"

namespace ortelan {
namespace {

TEST(PanelWidths, ParallelLinesGiveTheirDistance) {
    // Bounding lines y = 0 and y = 4, load line from (0, 1) to (10, 1).
    double w1 = -7.0, w2 = -7.0;
    compute_panel_widths(10.0, {0, 1}, {10, 1}, {0, 0}, {10, 0}, {0, 4}, {10, 4}, w1, w2, 1);
    EXPECT_DOUBLE_EQ(w1, 4.0);
    EXPECT_DOUBLE_EQ(w2, 4.0);
    // Any other selector leaves w1 as it was.
    w1 = -7.0;
    compute_panel_widths(10.0, {0, 1}, {10, 1}, {0, 0}, {10, 0}, {0, 4}, {10, 4}, w1, w2, 2);
    EXPECT_EQ(w1, -7.0);
    EXPECT_DOUBLE_EQ(w2, 4.0);
}

TEST(PanelWidths, WideningStripAveragesTheTwoEstimates) {
    // The second bounding line rises from (0, 4) to (10, 6). At P1 = (0, 1):
    // bounding points 3 and 1 from the load line, P1 30/sqrt(104) from the
    // second line and 1 from the first. At P2 = (10, 1): 5 and 1, then
    // 50/sqrt(104) and 1.
    double w1 = 0.0, w2 = 0.0;
    compute_panel_widths(10.0, {0, 1}, {10, 1}, {0, 0}, {10, 0}, {0, 4}, {10, 6}, w1, w2, 1);
    EXPECT_DOUBLE_EQ(w1, 0.5 * (3.0 + 1.0 + 30.0 / std::sqrt(104.0) + 1.0));
    EXPECT_DOUBLE_EQ(w2, 0.5 * (5.0 + 1.0 + 50.0 / std::sqrt(104.0) + 1.0));
}

}  // namespace
}  // namespace ortelan
