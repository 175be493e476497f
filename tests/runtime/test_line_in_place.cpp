// Records built in place among a text file's pending records
// (TextFile::write_line_with) against the same records given to write_line.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/workfile.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::read_file_bytes;
using test::TempDir;
using test::write_file_bytes;

// Writes `records` to `p` after reading its first record (so the first write
// cuts the file there), each record by write_line or, built in two appends,
// by write_line_with.
std::string written(const std::filesystem::path& p, const std::vector<std::string>& records, bool in_place) {
    write_file_bytes(p, "kept\r\nold\r\nold\r\n");
    TextFile f;
    EXPECT_TRUE(f.open(p));
    std::string first;
    EXPECT_EQ(f.read_line(first), ReadLine::Ok);
    for (const std::string& r : records) {
        if (in_place) {
            EXPECT_TRUE(f.write_line_with([&](std::string& text) {
                text.append(r, 0, r.size() / 2);
                text.append(r, r.size() / 2);
            }));
        } else {
            EXPECT_TRUE(f.write_line(r));
        }
    }
    EXPECT_TRUE(f.close());
    return read_file_bytes(p);
}

TEST(TextFileInPlace, GivesTheBytesOfWriteLine) {
    TempDir dir;
    // Enough long records to pass the size at which pending records are
    // handed to the stream several times, with empty ones between.
    std::vector<std::string> records;
    for (int i = 0; i < 3000; ++i)
        records.push_back(i % 7 == 0 ? std::string() : std::string(40 + i % 90, 'a' + i % 26));
    const std::string expected = written(dir / "a.OUT", records, false);
    EXPECT_EQ(expected.substr(0, 6), "kept\r\n");
    EXPECT_EQ(written(dir / "b.OUT", records, true), expected);
}

TEST(TextFileInPlace, RefusedWritesKeepWhatWriteLineKeeps) {
    TempDir dir;
    // Budgets: the record refused (nothing kept), the line end refused (the
    // record kept without it), everything allowed.
    for (int budget : {4, 6, 7}) {
        std::string files[2];
        for (int in_place = 0; in_place < 2; ++in_place) {
            const auto p = dir / (std::to_string(budget) + (in_place ? "b" : "a") + ".OUT");
            TextFile f;
            ASSERT_TRUE(f.open(p));
            ASSERT_TRUE(f.rewind());
            inject_write_failure(p.filename().string(), budget);
            const bool ok =
                in_place ? f.write_line_with([](std::string& text) { text.append("12345"); }) : f.write_line("12345");
            EXPECT_EQ(ok, budget >= 7) << budget;
            clear_injected_write_failure();
            EXPECT_TRUE(f.write_line("next"));
            EXPECT_EQ(f.close(), budget >= 7);
            files[in_place] = read_file_bytes(p);
        }
        EXPECT_EQ(files[1], files[0]) << budget;
        EXPECT_EQ(files[0], budget < 5 ? "next\r\n" : budget < 7 ? "12345next\r\n" : "12345\r\nnext\r\n") << budget;
    }
}

TEST(TextFileInPlace, ARecordWhoseBuildingThrowsLeavesNothing) {
    TempDir dir;
    const auto p = dir / "a.OUT";
    TextFile f;
    ASSERT_TRUE(f.open(p));
    ASSERT_TRUE(f.write_line("before"));
    EXPECT_THROW(f.write_line_with([](std::string& text) {
        text.append("half a record");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    ASSERT_TRUE(f.write_line("after"));
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file_bytes(p), "before\r\nafter\r\n");
}

}  // namespace
}  // namespace ortelan
