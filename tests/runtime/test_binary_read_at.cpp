// Reading part of a binary work file at a byte offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/workfile.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

// A read at an offset sees what was written but not yet flushed, leaves the
// stream where it was, and reports the end of the file without reading past it.
TEST(BinaryFile, ReadAtAnOffsetLeavesTheStreamWhereItWas) {
    test::TempDir dir;
    BinaryFile f;
    ASSERT_TRUE(f.open(dir.path() / "a.Z1F"));
    const double values[4] = {1.5, 2.5, 3.5, 4.5};
    ASSERT_TRUE(f.write_i32(7));
    ASSERT_TRUE(f.write_f64s(values, 4));

    double two[2] = {0, 0};
    ASSERT_TRUE(f.read_at(4 + 8, two, sizeof two));
    EXPECT_EQ(two[0], 2.5);
    EXPECT_EQ(two[1], 3.5);

    ASSERT_TRUE(f.rewind());
    std::int32_t head = 0;
    ASSERT_TRUE(f.read_i32(head));
    EXPECT_EQ(head, 7);
    ASSERT_TRUE(f.read_at(4 + 8 * 3, two, 8));
    EXPECT_EQ(two[0], 4.5);
    double next = 0;
    ASSERT_TRUE(f.read_f64(next));
    EXPECT_EQ(next, 1.5);

    EXPECT_FALSE(f.read_at(4 + 8 * 3, two, 16));
    EXPECT_TRUE(f.eof());
    EXPECT_FALSE(f.failed());
}

}  // namespace
}  // namespace ortelan
