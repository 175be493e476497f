#include "model/progress.h"

#include <gtest/gtest.h>

#include "runtime/cp932.h"
#include "support/scripted_fixture.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;

// Position p (1-based) holds a "♪" for p = first, first+2, ... last-1.
std::string with_marks(std::string text, std::size_t first, int count) {
    const std::string mark = sj("♪");
    for (int i = 0; i < count; ++i) text.replace(first - 1 + 2 * static_cast<std::size_t>(i), 2, mark);
    return text;
}

std::string padded(std::string s) {
    s.resize(STATUS_PROGRESS_WIDTH, ' ');
    return s;
}

int count_marks(const std::string& s) {
    const std::string mark = sj("♪");
    int n = 0;
    for (std::size_t i = s.find(mark); i != std::string::npos; i = s.find(mark, i + 2)) ++n;
    return n;
}

TEST(StatusProgress, PercentagePrefixTextAndMarks) {
    struct Case {
        const char* what;
        int percent;
        std::string text;
        int columns;
        std::string expected;
    };
    const std::string reading = sj("読み込み中：");  // 12 positions
    const std::string sixteen(16, 'x');          // with the prefix L = 20
    const Case cases[] = {
        // 45 % of (100 - 16 - 12) columns = 32, halved: 16 marks in 17..48.
        {"example", 45, reading, 100, with_marks(padded(" 45%" + reading), 17, 16)},
        {"zero percent: no marks", 0, "abc   ", 100, padded("  0%abc")},
        {"window narrower than text + 12", 100, reading, 28, padded("100%" + reading)},
        // (200 - 20 - 12) * 100 / 100 / 2 = 84 marks in 21..188.
        {"full row", 100, sixteen, 200, with_marks(padded("100%" + sixteen), 21, 84)},
        // (100 - 8 - 12) * 5 / 100 = 4, halved: 2 marks in 9..12.
        {"leading blanks kept", 5, "  ab", 100, with_marks(padded("  5%  ab"), 9, 2)},
        {"four digits give asterisks", 1000, "t", 10, padded("***%t")},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        format_status_progress(c.percent, text, c.columns);
        EXPECT_EQ(text, c.expected) << c.what;
    }
}

TEST(StatusProgress, NegativePercentLeavesTheTextAlone) {
    std::string text = "Filename = /data/Bridge.abd   ";
    format_status_progress(-1, text, 100);
    EXPECT_EQ(text, "Filename = /data/Bridge.abd   ");
}

TEST(StatusProgress, MarksStopBeforePosition510) {
    // L = 505: only the marks ending at 507 and 509 fit.
    std::string text(501, 'y');
    format_status_progress(100, text, 2000);
    EXPECT_EQ(text.size(), STATUS_PROGRESS_WIDTH);
    EXPECT_EQ(count_marks(text), 2);
    EXPECT_EQ(text.substr(505, 4), sj("♪♪"));
    EXPECT_EQ(text.substr(509), "  ");

    // A huge percentage does not overflow: the row is still cut at 509.
    std::string big = "z";
    format_status_progress(2000000000, big, 1000);
    EXPECT_EQ(big.substr(0, 5), "***%z");
    EXPECT_EQ(count_marks(big), 252);
    EXPECT_EQ(big.substr(509), "  ");
}

TEST(StatusProgress, LongTextIsCutOnACharacterBoundary) {
    // Prefix 4 + 506 positions + a double-byte character would reach 512.
    std::string text = std::string(506, 'a') + sj("桁") + "b";
    format_status_progress(1, text, 80);
    ASSERT_EQ(text.size(), STATUS_PROGRESS_WIDTH);
    EXPECT_EQ(text.substr(0, 4), "  1%");
    EXPECT_EQ(text.substr(510), " ");  // the half character is left out
}

TEST(StatusProgress, ShowsTheLineInTheStatusBarAtTheWindowWidth) {
    test::ScriptedPlatformScope scope;
    ScriptedPlatform& p = scope.get();
    p.set_window_size(WindowSize{800, 600, 30, 100});

    std::string text = sj("読み込み中：");
    const WindowSize size = show_status_progress(3, 45, text);
    EXPECT_EQ(size.text_columns, 100);
    EXPECT_EQ(text, with_marks(padded(" 45%" + sj("読み込み中：")), 17, 16));
    EXPECT_EQ(p.progress_text(), std::string(trim_right(text)));

    // A plain state text is shown as it is; a temporary works too.
    show_status_progress(3, -1, std::string_view("Filename = x.abd"));
    EXPECT_EQ(p.progress_text(), "Filename = x.abd");
}

}  // namespace
}  // namespace ortelan
