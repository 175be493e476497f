// CP932 helpers, 1-based arrays and the work files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/arrays.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::read_file_bytes;
using test::TempDir;
using test::write_file_bytes;

// Every text goes both ways, so a wrong mapping shows in either direction. The expected bytes are
// C strings and therefore must not contain a zero byte.
TEST(Cp932, RoundTripsTheProgramsOwnTexts) {
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"節点", "\x90\xDF\x93\x5F"},
        {"活荷", "\x8A\x88\x89\xD7"},
        {"♪", "\x81\xF4"},
        {"　", "\x81\x40"},
        {"計算結果", "\x8C\x76\x8E\x5A\x8C\x8B\x89\xCA"},
        {"ABC 1", "ABC 1"},
    };
    for (const auto& c : cases) {
        std::string cp = to_cp932(c.utf8);
        EXPECT_EQ(cp, std::string(c.bytes)) << c.utf8;
        EXPECT_EQ(from_cp932(cp), c.utf8);
    }
}

TEST(Cp932, UnconvertibleTextIsReportedOrReplaced) {
    // The literal is split before "b" because a hex escape takes every hex digit that follows:
    // "\x80b" would be read as one character.
    EXPECT_FALSE(to_cp932_strict("a\xF0\x9F\x98\x80" "b").has_value());  // an emoji has no CP932 form
    // Replacement is per character, not per byte: the four UTF-8 bytes of the emoji become a
    // single "?".
    EXPECT_EQ(to_cp932("a\xF0\x9F\x98\x80" "b"), "a?b");
    // A broken CP932 byte is shown, not dropped.
    EXPECT_EQ(from_cp932("A\x80Z"), "A\xEF\xBF\xBDZ");
    EXPECT_EQ(from_cp932("A\x90"), "A\xEF\xBF\xBD");  // lead byte at the end
}

// The characters of s begin at bytes 0, 1, 2, 4 and 6. A width of 3 ends inside 節 and falls back
// to 2, a width of 5 falls back to 4, and 50 is held to the 7 bytes there are.
TEST(Cp932, CutsNeverSplitACharacter) {
    const std::string s = to_cp932("AB節点C");  // A B [2] [2] C = 7 bytes
    struct Case {
        std::size_t w;
        std::size_t expect;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 6}, {7, 7}, {50, 7}};
    for (auto c : cases) {
        EXPECT_EQ(prefix_on_boundary(s, c.w), c.expect) << c.w;
        EXPECT_EQ(cut_to_width(s, c.w), s.substr(0, c.expect));
        // The result always has exactly the asked width: for 3 the cut leaves 2 bytes and one is
        // filled up, for 50 there are 43 to fill.
        std::string f = fit_to_width(s, c.w);
        EXPECT_EQ(f.size(), c.w);
    }
    // A trail byte that looks like ASCII ("\x5C" of "ソ") is not a character start.
    const std::string so = to_cp932("ソX");
    ASSERT_EQ(so.size(), 3u);
    EXPECT_EQ(char_width(so, 0), 2u);
    EXPECT_EQ(cut_to_width(so, 1), "");
}

TEST(Cp932, NamesCompareAfterTrimming) {
    Name20 a("G1");
    EXPECT_EQ(a.padded().size(), 20u);
    // Blanks at the end do not count in a comparison, blanks in front do.
    EXPECT_TRUE(a == "G1   ");
    EXPECT_FALSE(a == " G1");
    Name20 longname(to_cp932("あいうえおかきくけこさ"));  // 22 bytes: cut to 20
    EXPECT_EQ(longname.trimmed(), to_cp932("あいうえおかきくけこ"));
    // The position is a byte offset from 0, unlike the 1-based arrays: "A" takes byte 0, so the
    // wide blank starts at 1.
    EXPECT_TRUE(is_fullwidth_blank(to_cp932("A　"), 1));
    EXPECT_TRUE(is_fullwidth_comma(to_cp932("，"), 0));
    // adjust_left keeps the length of 5 by moving the leading blanks to the end, whereas trim
    // drops the blanks on both sides.
    EXPECT_EQ(adjust_left("  ab "), "ab   ");
    EXPECT_EQ(trim("  ab  "), "ab");
}

TEST(Arrays, OneBasedColumnMajorAndEmptyExtents) {
    Mat<int> m(2, 3);
    int k = 0;
    // The first subscript runs fastest, so k numbers the cells in memory order: m(i, j) becomes (j
    // - 1) * 2 + i, which gives 6 for (2, 3).
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 2; ++i) m(i, j) = ++k;
    // Column-major: (2,1) follows (1,1) in memory.
    EXPECT_EQ(m.data()[1], m(2, 1));
    EXPECT_EQ(m.data()[2], m(1, 2));
    EXPECT_EQ(m(2, 3), 6);

    // One zero extent empties the whole array, whatever the other extents are.
    Cube<double> empty(4, 0, 2);
    EXPECT_TRUE(empty.empty());
    // A negative extent counts as zero; converted to an unsigned size it would ask for an enormous
    // block.
    Vec<int> negative(-3);
    EXPECT_EQ(negative.size(), 0u);

    // Both bounds are inclusive, so 0 to 4 makes five elements and index 0 is the first in memory.
    Vec<int> shifted(Bounds{0, 4});
    shifted(0) = 7;
    EXPECT_EQ(shifted.data()[0], 7);
    EXPECT_EQ(shifted.extent(), 5);
    Arr4<float> a4(2, 2, 2, 2);
    a4(2, 2, 2, 2) = 1.5f;
    // The last of the 16 elements: each subscript adds its stride, 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(a4.data()[15], 1.5f);
}

#if defined(ORTELAN_BOUNDS_CHECK)
// Each subscript has to be checked by itself: m(3, 1) would be offset 2, which still lies within
// the six stored elements and would silently be m(1, 2).
TEST(Arrays, IndexOutsideTheBoundsIsCaught) {
    Mat<int> m(2, 3);
    EXPECT_THROW(m(3, 1), std::out_of_range);
    EXPECT_THROW(m(1, 0), std::out_of_range);
    Vec<int> e(0);
    EXPECT_THROW(e(1), std::out_of_range);
}
#endif

TEST(TextFile, KeepsContentsUntilRewrittenAndTruncatesAfterRewind) {
    TempDir dir;
    auto p = dir / "a.TEM";
    write_file_bytes(p, "old 1\r\nold 2\r\nold 3\r\n");
    TextFile f;
    ASSERT_TRUE(f.open(p));
    std::string rec;
    ASSERT_EQ(f.read_line(rec), ReadLine::Ok);
    EXPECT_EQ(rec, "old 1");
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file_bytes(p), "old 1\r\nold 2\r\nold 3\r\n");  // opening never truncates

    ASSERT_TRUE(f.open(p));
    // The rewind places the next write at the start, and that write drops all three old records,
    // not just the first.
    ASSERT_TRUE(f.rewind());
    ASSERT_TRUE(f.write_line(to_cp932("新")));
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file_bytes(p), to_cp932("新") + "\r\n");

    // A read then a write cuts the file after the written record.
    write_file_bytes(p, "r1\nr2\nr3\n");
    // The lines read here end in LF alone, while write_line adds CR LF, so the file ends up with
    // both kinds.
    ASSERT_TRUE(f.open(p));
    ASSERT_EQ(f.read_line(rec), ReadLine::Ok);
    ASSERT_TRUE(f.write_line("w2"));
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file_bytes(p), "r1\nw2\r\n");
}

TEST(TextFile, ReadsLineEndsAndReportsLongRecords) {
    TempDir dir;
    auto p = dir / "in.txt";
    write_file_bytes(p, "abc\r\ndef\n\r\n12345678\r\nlast");
    TextFile f;
    ASSERT_TRUE(f.open(p, {.read_only = true}));
    std::string rec;
    EXPECT_EQ(f.read_line(rec, 8), ReadLine::Ok);
    EXPECT_EQ(rec, "abc");
    EXPECT_EQ(f.read_line(rec, 8), ReadLine::Ok);
    EXPECT_EQ(rec, "def");
    EXPECT_EQ(f.read_line(rec, 8), ReadLine::Ok);
    EXPECT_EQ(rec, "");
    // The rest of a record that is too long is skipped, so the next read starts at "last" and not
    // at the "8".
    EXPECT_EQ(f.read_line(rec, 7), ReadLine::TooLong);  // 8 bytes, the CR not counted
    EXPECT_EQ(rec, "1234567");
    // read_record fills the record with blanks to the given width. A last line without a line end
    // is still a whole record; End comes only with the read after it.
    EXPECT_EQ(f.read_record(rec, 6), ReadLine::Ok);
    EXPECT_EQ(rec, "last  ");
    EXPECT_EQ(f.read_line(rec), ReadLine::End);
}

TEST(TextFile, LongLineIsCutAtItsLimitWhileReadAndTheNextLineFollows) {
    struct Case {
        std::string text;
        std::size_t limit;
        ReadLine result;
        std::string record;
    };
    const std::string megabyte(1 << 20, 'x');
    const std::vector<Case> cases = {
        {"abc\r\nnext\r\n", 3, ReadLine::Ok, "abc"},        // the CR past the limit is the line end
        {"abcd\r\nnext\r\n", 3, ReadLine::TooLong, "abc"},  // one byte too many
        {"abc\rd\nnext\n", 3, ReadLine::TooLong, "abc"},    // a CR inside the line is text
        {megabyte + "\nnext\n", 16, ReadLine::TooLong, std::string(16, 'x')},
        {"\r\nnext\r\n", 0, ReadLine::Ok, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file_bytes(dir / "in.txt", c.text);
        TextFile f;
        ASSERT_TRUE(f.open(dir / "in.txt", {.read_only = true}));
        std::string rec;
        EXPECT_EQ(f.read_line(rec, c.limit), c.result) << c.text.substr(0, 12);
        EXPECT_EQ(rec, c.record);
        // For a limit of 16 this allows 128 bytes, room for a string that grows by doubling but
        // far below the megabyte on the line.
        EXPECT_LE(rec.capacity(), std::max<std::size_t>(c.limit + 1, 64) * 2) << "the rest was stored";
        // The added 8 leaves room for "next" even in the case whose limit is 0.
        EXPECT_EQ(f.read_line(rec, c.limit + 8), ReadLine::Ok);
        EXPECT_EQ(rec, "next");
    }
}

TEST(TextFile, RecordsAcrossLargeReadPiecesStayWholeAndAWriteCutsAfterTheLastRead) {
    // A long first line whose end falls at every place around the 64 KiB
    // pieces in which text is taken: inside the line, between its CR and LF,
    // just after the LF.
    for (std::size_t n = 65530; n <= 65540; ++n) {
        TempDir dir;
        // With n = 65534 the LF is the last byte of the first 65536; with n = 65535 the CR is, and
        // its LF opens the next piece.
        const std::string first(n, 'a');
        write_file_bytes(dir / "a.TEM", first + "\r\nsecond\r\nthird\nfourth");
        TextFile f;
        ASSERT_TRUE(f.open(dir / "a.TEM"));
        std::string rec;
        ASSERT_EQ(f.read_line(rec), ReadLine::Ok) << n;
        EXPECT_EQ(rec.size(), n);
        ASSERT_EQ(f.read_line(rec), ReadLine::Ok) << n;
        EXPECT_EQ(rec, "second");
        // The write goes after the last record read, not after the text
        // taken ahead of it.
        ASSERT_TRUE(f.write_line("new"));
        // Going back cuts nothing by itself; only a write would. The records can therefore be read
        // again, including the new one.
        ASSERT_TRUE(f.rewind());
        ASSERT_EQ(f.read_line(rec, 4), ReadLine::TooLong);
        EXPECT_EQ(rec, "aaaa");
        ASSERT_EQ(f.read_line(rec), ReadLine::Ok);
        EXPECT_EQ(rec, "second");
        ASSERT_EQ(f.read_line(rec), ReadLine::Ok);
        EXPECT_EQ(rec, "new");
        EXPECT_EQ(f.read_line(rec), ReadLine::End);
        ASSERT_TRUE(f.close());
        EXPECT_EQ(read_file_bytes(dir / "a.TEM"), first + "\r\nsecond\r\nnew\r\n") << n;
    }
}

TEST(TextFile, EndFileAndFlushAfterAReadKeepThePlaceOfTheNextRecord) {
    TempDir dir;
    write_file_bytes(dir / "a.TEM", "r1\nr2\nr3\nr4\n");
    TextFile f;
    ASSERT_TRUE(f.open(dir / "a.TEM"));
    std::string rec;
    ASSERT_EQ(f.read_line(rec), ReadLine::Ok);
    // The flush must not move the reading place to the end of the text already taken ahead, or r2
    // would be lost.
    ASSERT_TRUE(f.flush());
    ASSERT_EQ(f.read_line(rec), ReadLine::Ok);
    EXPECT_EQ(rec, "r2");
    // The end is set after r2, the last record read, so r3 and r4 go.
    ASSERT_TRUE(f.end_file());
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file_bytes(dir / "a.TEM"), "r1\nr2\n");
}

TEST(TextFile, InputOpenRefusesWhatIsNoRegularFileWithoutWaiting) {
    TempDir dir;
    write_file_bytes(dir / "input.inp", "x\r\n");
    std::filesystem::create_symlink(dir / "input.inp", dir / "link.inp");
    ASSERT_EQ(mkfifo((dir / "fifo.inp").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.inp");
    // regular_target judges what a link leads to, whereas regular_only, used further down, refuses
    // the link itself.
    const OpenOptions input{.read_only = true, .regular_target = true};
    TextFile f;
    EXPECT_TRUE(f.open(dir / "input.inp", input));
    EXPECT_TRUE(f.open(dir / "link.inp", input));  // a link to a regular file is an input
    // A FIFO without a writer would block a plain open.
    for (const char* name : {"fifo.inp", "zero.inp"}) {
        EXPECT_FALSE(f.open(dir / name, input)) << name;
        EXPECT_EQ(f.error(), (dir / name).string() + ": not a regular file");
    }
    EXPECT_FALSE(f.open(dir.path(), input));
    EXPECT_NE(f.error().find("Is a directory"), std::string::npos) << f.error();
}

// A write that fails (here through the test seam, as on a full disk) stays
// visible after its return value was dropped: through a rewind, a close and
// a later successful write, until the file is opened again.
TEST(WorkFile, FailedWriteIsStickyUntilTheNextOpen) {
    TempDir dir;
    TextFile text;
    BinaryFile binary;
    ASSERT_TRUE(text.open(dir / "run.OUT"));
    ASSERT_TRUE(binary.open(dir / "run.Z0D"));
    inject_write_failure(".OUT", 10);
    EXPECT_TRUE(text.write_line("12345678"));  // 8 + 2 bytes: the budget
    EXPECT_TRUE(binary.write_f64(1.0));        // another file: not affected
    EXPECT_FALSE(text.write_line("x"));
    // From here on writes succeed again, so the failure reported below can only come from what the
    // file object remembers.
    clear_injected_write_failure();
    EXPECT_TRUE(text.write_line("after"));
    EXPECT_TRUE(text.rewind());
    EXPECT_TRUE(text.failed());
    EXPECT_NE(text.error().find("No space left on device"), std::string::npos) << text.error();
    // The close reports the earlier loss although the write just before it succeeded.
    EXPECT_FALSE(text.close());
    EXPECT_TRUE(text.failed());
    EXPECT_FALSE(binary.failed());
    EXPECT_TRUE(binary.close());

    ASSERT_TRUE(text.open(dir / "run.OUT"));
    EXPECT_FALSE(text.failed());
}

// A size limit makes the buffered records fail only when they are flushed:
// the close reports it.
TEST(WorkFile, WriteFailingOnlyAtTheCloseIsReported) {
    TempDir dir;
    TextFile f;
    ASSERT_TRUE(f.open(dir / "big.OUT"));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = true;
    // 100 records of 98 + 2 bytes make 10000 bytes against the limit of 1000. The write stands
    // left of && so that it is still made after a failure.
    for (int i = 0; i < 100; ++i) written = f.write_line(std::string(98, 'x')) && written;
    const bool closed = f.close();
    // The limit and the signal handler hold for the whole process, so both are put back before any
    // check can write output or leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(written);  // all still in the stream's buffer
    EXPECT_FALSE(closed);
    EXPECT_TRUE(f.failed());
    EXPECT_NE(f.error().find("big.OUT"), std::string::npos);
}

TEST(TextFile, RefusesLinksWhenAskedAndReportsThePath) {
    TempDir dir;
    auto target = dir / "target";
    write_file_bytes(target, "x");
    auto link = dir / "link.OUT";
    std::filesystem::create_symlink(target, link);
    TextFile f;
    EXPECT_FALSE(f.open(link, {.regular_only = true}));
    EXPECT_NE(f.error().find("link.OUT"), std::string::npos);
    EXPECT_TRUE(f.open(link));  // the input itself may be a link

    EXPECT_FALSE(f.open(dir / "no" / "such" / "file"));
    EXPECT_NE(f.error().find("No such file"), std::string::npos);
    EXPECT_FALSE(f.open(dir.path()));  // a folder is never a text file
}

TEST(TextFile, UnwritableFileIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    TempDir dir;
    auto p = dir / "ro.OUT";
    write_file_bytes(p, "x");
    // Without read_only the file is opened for writing too, which mode 0444 denies.
    chmod(p.c_str(), 0444);
    TextFile f;
    EXPECT_FALSE(f.open(p));
    EXPECT_NE(f.error().find("ro.OUT"), std::string::npos);
}

TEST(BinaryFile, RoundTripsItemsAndTruncatesAfterRewind) {
    TempDir dir;
    auto p = dir / "a.Z0D";
    BinaryFile b;
    ASSERT_TRUE(b.open(p));
    ASSERT_TRUE(b.write_i32(-7));
    ASSERT_TRUE(b.write_f64(1.0e200));
    ASSERT_TRUE(b.write_logical(true));
    ASSERT_TRUE(b.write_logical(false));
    ASSERT_TRUE(b.write_text(to_cp932("節点"), 6));
    const double v[3] = {1.5, -0.0, 3.25};
    ASSERT_TRUE(b.write_f64s(v, 3));
    ASSERT_TRUE(b.close());

    std::string bytes = read_file_bytes(p);
    // The items lie back to back, 50 bytes in all, with no record marks or alignment gaps.
    ASSERT_EQ(bytes.size(), 4u + 8 + 4 + 4 + 6 + 24);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xF9\xFF\xFF\xFF", 4));     // little-endian -7
    EXPECT_EQ(bytes.substr(12, 4), std::string("\xFF\xFF\xFF\xFF", 4));    // true = -1
    // The length is needed here: without it the string would end at the first zero byte and be
    // empty.
    EXPECT_EQ(bytes.substr(16, 4), std::string("\0\0\0\0", 4));
    EXPECT_EQ(bytes.substr(20, 6), to_cp932("節点") + "  ");

    ASSERT_TRUE(b.open(p));
    std::int32_t i = 0;
    double d = 0;
    // Each flag starts as the opposite of what is expected, so a read that leaves it untouched is
    // noticed.
    bool l1 = false, l2 = true;
    std::string t;
    double w[3];
    ASSERT_TRUE(b.read_i32(i) && b.read_f64(d) && b.read_logical(l1) && b.read_logical(l2) && b.read_text(t, 6) &&
                b.read_f64s(w, 3));
    EXPECT_EQ(i, -7);
    EXPECT_EQ(d, 1.0e200);
    EXPECT_TRUE(l1);
    EXPECT_FALSE(l2);
    // -0.0 compares equal to 0.0, so only the sign bit shows that it was kept.
    EXPECT_TRUE(std::signbit(w[1]));
    EXPECT_FALSE(b.read_i32(i));
    EXPECT_TRUE(b.eof());

    // The file stays usable after reading past its end; the write then leaves 4 of the 50 bytes.
    ASSERT_TRUE(b.rewind());
    ASSERT_TRUE(b.write_i32(42));
    ASSERT_TRUE(b.close());
    EXPECT_EQ(read_file_bytes(p).size(), 4u);

    // Reading part of a file and writing then cuts it there.
    ASSERT_TRUE(b.open(p));
    ASSERT_TRUE(b.read_i32(i));
    EXPECT_EQ(b.position(), 4);
    ASSERT_TRUE(b.write_f64(2.0));
    ASSERT_TRUE(b.close());
    // The 4 bytes read stay and the 8 written follow; the old file was just those 4 bytes long.
    EXPECT_EQ(read_file_bytes(p).size(), 12u);
}

TEST(WholeFiles, WriteThenReadLines) {
    TempDir dir;
    auto p = dir / "list";
    ASSERT_TRUE(write_text_lines(p, {"3", "a b", ""}));
    EXPECT_EQ(read_file_bytes(p), "3\r\na b\r\n\r\n");
    // An empty list still rewrites the file, to zero bytes, and reading it back succeeds with no
    // lines. A missing file is a failure instead.
    ASSERT_TRUE(write_text_lines(p, {}));
    EXPECT_EQ(read_file_bytes(p), "");
    std::vector<std::string> lines;
    EXPECT_TRUE(read_text_lines(p, lines));
    EXPECT_TRUE(lines.empty());
    std::string err;
    EXPECT_FALSE(read_text_lines(dir / "missing", lines, &err));
    EXPECT_NE(err.find("missing"), std::string::npos);
}

TEST(ProgramEnd, CarriesTheStatus) {
    try {
        // end_program leaves by throwing, so FAIL is reached only if it returns.
        end_program(EXIT_FILE_ERROR, "cancel");
        FAIL();
    } catch (const ProgramEnd& e) {
        // The literal 4 ties down the number the caller of the program sees, which comparing with
        // EXIT_FILE_ERROR would not.
        EXPECT_EQ(e.status(), 4);
        EXPECT_EQ(e.reason(), "cancel");
    }
}

}  // namespace
}  // namespace ortelan
