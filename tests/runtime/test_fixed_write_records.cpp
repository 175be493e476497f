// Records longer than the writer's working buffer, and short records written
// after long ones (the buffer is reused from call to call).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fixed_write.h"

namespace ortelan {
namespace {

using Records = std::vector<std::string>;

TEST(FixedWriteRecords, LongRecordsThenShortOnesInEveryCallForm) {
    const std::string text(3000, 'x');
    const std::string long_first = text + "   42";
    // 700 blanks of X and an E field on top of a long text field.
    const std::string long_third = std::string(700, ' ') + "Z" + std::string(2000, 'y') + "  0.1250E+01";

    EXPECT_EQ(format_records("(A,I5,/,A)", {text, 42, "end"}), (Records{long_first, "end"}));
    EXPECT_EQ(format_line("(700X,A1,A,E12.4)", {"Z", std::string(2000, 'y'), 1.25}), long_third);
    // Right after the long records: nothing of them shows in a short one.
    EXPECT_EQ(format_line("(1X,I3,F6.2)", {7, -1.5}), "   7 -1.50");
    EXPECT_EQ(format_records("(I2)", {1, 2}), (Records{" 1", " 2"}));

    // Reversion over many records, each longer than the one before.
    std::vector<FmtItem> items;
    std::vector<std::string> texts;
    for (int k = 1; k <= 6; ++k) texts.push_back(std::string(static_cast<std::size_t>(k) * 150, 'a' + k));
    for (const std::string& t : texts) {
        items.emplace_back(t);
        items.emplace_back(-2.5);
    }
    Records expected;
    for (const std::string& t : texts) expected.push_back(t + " -0.25E+01");
    EXPECT_EQ(format_records("(A,E10.2)", items), expected);

    std::string joined = "head:";
    append_formatted(joined, cached_format("(A,E10.2)"), items);
    std::string want = "head:";
    for (std::size_t k = 0; k < expected.size(); ++k) want += (k > 0 ? "\r\n" : "") + expected[k];
    EXPECT_EQ(joined, want);
}

}  // namespace
}  // namespace ortelan
