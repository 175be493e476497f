// Files found beside an input: the before-composite name reduced to a plain
// file name, and a companion found without regard to case.
#include <gtest/gtest.h>

#include "model/companion_files.h"
#include "runtime/cp932.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

TEST(CompanionFiles, BeforeCompositeNameStaysBesideTheInput) {
    EXPECT_EQ(companion_file_name("../../etc/BEFORE"), "BEFORE");
    EXPECT_EQ(companion_file_name("C:\\work\\Before  "), "Before");
    EXPECT_EQ(companion_file_name(".."), "");
    // "表" ends in the byte of a backslash: it is no separator.
    EXPECT_EQ(companion_file_name(to_cp932("dir\\表1")), to_cp932("表1"));
    EXPECT_EQ(companion_file_name(to_cp932("表\\ソ")), to_cp932("ソ"));
    test::TempDir dir;
    test::write_file_bytes(dir / "Bridge.ABD", "x");
    EXPECT_EQ(find_companion_file(dir.path(), "bridge.abd"), dir / "Bridge.ABD");
    EXPECT_EQ(find_companion_file(dir.path(), "other.abd"), dir / "other.abd");
}

}  // namespace
}  // namespace ortelan
