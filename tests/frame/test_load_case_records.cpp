// The load-case records of a fixed-load member (a case number, then `width`
// values of each row, row by row) spread into table columns: records of
// many rows, a first column other than 1, and a record that ends early.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "frame/result_tables.h"
#include "runtime/arrays.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

double value(int row, int c, int d) { return row * 1000.0 + c * 100.0 + d + 0.5; }

// Cases 1..cases of rows x width values, each record `cut` bytes short at
// the last case.
std::string records(int cases, int rows, int width, std::size_t cut = 0) {
    std::string b;
    for (int c = 1; c <= cases; ++c) {
        const std::int32_t number = c;
        b.append(reinterpret_cast<const char*>(&number), 4);
        for (int n = 1; n <= rows; ++n)
            for (int d = 1; d <= width; ++d) {
                const double v = value(n, c, d);
                b.append(reinterpret_cast<const char*>(&v), 8);
            }
    }
    b.resize(b.size() - cut);
    return b;
}

TEST(LoadCaseRecords, RecordsOfManyRowsFillTheirColumns) {
    struct Row {
        int rows, width;
    };
    // 3001 rows of 12 exceed one block of rows; 5 rows of 6 fit in one.
    for (const Row& r : {Row{3001, 12}, Row{5, 6}}) {
        SCOPED_TRACE(r.rows);
        test::TempDir dir;
        const auto path = dir / "bridge.Z0F";
        test::write_file_bytes(path, records(2, r.rows, r.width));
        BinaryFile f;
        ASSERT_TRUE(f.open(path));
        Cube<double> table(r.rows + 1, 4, r.width);
        read_load_case_records(f, 2, r.rows, r.width, 2, table, "short");
        EXPECT_EQ(f.position(), static_cast<std::int64_t>(2 * (4 + 8 * r.rows * r.width)));
        int wrong = 0;
        for (int n = 1; n <= r.rows + 1; ++n)
            for (int c = 1; c <= 4; ++c)
                for (int d = 1; d <= r.width; ++d) {
                    const bool read = n <= r.rows && (c == 2 || c == 3);
                    wrong += table(n, c, d) != (read ? value(n, c - 1, d) : 0.0);
                }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(LoadCaseRecords, ARecordThatEndsEarlyEndsWithStatus4) {
    for (std::size_t cut : {std::size_t{8}, std::size_t{8 * 3001 * 12 + 2}}) {
        SCOPED_TRACE(cut);
        test::TempDir dir;
        const auto path = dir / "bridge.Z0F";
        test::write_file_bytes(path, records(2, 3001, 12, cut));
        BinaryFile f;
        ASSERT_TRUE(f.open(path));
        Cube<double> table(3001, 2, 12);
        try {
            read_load_case_records(f, 2, 3001, 12, 1, table, "the records end early");
            ADD_FAILURE() << "no end";
        } catch (const ProgramEnd& e) {
            EXPECT_EQ(e.status(), EXIT_FILE_ERROR);
            EXPECT_EQ(e.reason(), "the records end early");
        }
    }
}

}  // namespace
}  // namespace ortelan
