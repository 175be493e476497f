// The warning line shared by the blocks that are not analysed: the record as
// given in the check listing, and on standard error only when asked, without
// its outer blanks and in UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "listings/listing_text.h"
#include "runtime/workfile.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

TEST(WarningLine, RecordInTheCheckListingAndTrimmedTextOnStandardErrorWhenAsked) {
    // Outer blanks on both sides and double-byte text: the listing keeps the
    // record's bytes, standard error gets the trimmed text converted.
    const std::string record = sj(" Warning in 214.疲労荷重[FATIGUE] : not analysed (x)  ");
    for (const bool to_standard_error : {false, true}) {
        SCOPED_TRACE(to_standard_error);
        TempDir dir;
        TextFile chk;
        ASSERT_TRUE(chk.open(dir / "run.CHK"));
        ::testing::internal::CaptureStderr();
        listing::write_warning_line(chk, record, to_standard_error);
        listing::write_warning_line(chk, sj("2 番目"), to_standard_error);
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(chk.close());
        EXPECT_EQ(read_file_bytes(dir / "run.CHK"), record + "\r\n" + sj("2 番目") + "\r\n");
        EXPECT_EQ(err, to_standard_error ? "Warning in 214.疲労荷重[FATIGUE] : not analysed (x)\n2 番目\n" : "");
    }
}

}  // namespace
}  // namespace ortelan::test
