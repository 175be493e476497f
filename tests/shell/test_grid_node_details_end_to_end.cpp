// The deck-grid node tables of the .OUT listing, end to end: the two-girder
// grid with 100 kN at midspan of both girders (one span L = 20 m, EI =
// 2.0E6 kN m2 per girder) run by the built ortelan-solverx.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/casting_grid_input.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// One table of the listing: its heading, head rows and the rest.
struct ListingTable {
    std::string note, heading, numbers, names;
    std::vector<std::string> rows;
};

// The tables of a CP932 listing (records split at CR LF), each from its form
// feed: title, note, blank, heading, blank, numbers, names, rows.
std::vector<ListingTable> listing_tables(const std::string& bytes) {
    const std::vector<std::string> records = split_at(bytes, "\r\n");
    std::vector<ListingTable> tables;
    for (std::size_t i = 0; i + 7 < records.size(); ++i) {
        if (records[i] != "\f") continue;
        ListingTable t{records[i + 2], records[i + 4], records[i + 6], records[i + 7], {}};
        for (std::size_t k = i + 8; k < records.size() && records[k] != "\f"; ++k) t.rows.push_back(records[k]);
        tables.push_back(std::move(t));
    }
    return tables;
}

// The values of a case row of a grid table: F11.3 fields after 1X, A18.
std::vector<std::string> row_values(const std::string& row) {
    std::vector<std::string> values;
    for (std::size_t at = 19; at + 11 <= row.size(); at += 11) {
        std::string v = row.substr(at, 11);
        values.push_back(v.substr(v.find_first_not_of(' ')));
    }
    return values;
}

TEST(GridNodeDetailsEndToEnd, MidspanDeflectionAndSupportReactions) {
    if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    TempDir dir;
    for (const char* ext : {".abd", ".LI9"})
        fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / (std::string("two_girder_grid_midspan_points") + ext),
                      dir / (std::string("grid") + ext));
    const ProgramRun run = run_program(dir.path(), {"grid.abd"});
    ASSERT_EQ(run.status, 0) << run.output;

    const auto tables = listing_tables(read_file_bytes(dir / "grid_計算結果" / "grid.OUT"));
    const std::string uz = to_cp932("*** 明細表 ***  <変位 UZ> *1000 (倍数)(橋面格点)");
    const std::string rz = to_cp932("*** 明細表 ***  <反力 RZ>(橋面格点)");
    const std::string case_row = " " + to_cp932("桁自重");

    std::vector<std::string> uz_beams, rz_beams;
    for (const ListingTable& t : tables) {
        if (t.heading != uz && t.heading != rz) continue;
        // The cross beam of the table, from the name of its first column.
        const std::string first = t.names.substr(t.names.find_first_not_of(' ', 19));
        const std::string beam = first.substr(first.find('-') + 1, 2);
        (t.heading == uz ? uz_beams : rz_beams).push_back(beam);
        EXPECT_EQ(t.numbers.size(), 19u + 2 * 11) << beam;
        EXPECT_EQ(t.names.substr(19), std::string(6, ' ') + "G1-" + beam + std::string(6, ' ') + "G2-" + beam);
        const std::string* row = nullptr;
        for (const std::string& r : t.rows)
            if (r.rfind(case_row, 0) == 0 && r[case_row.size()] == ' ') row = &r;
        ASSERT_NE(row, nullptr) << beam;
        std::vector<std::string> expected{"50.000", "50.000"};
        if (t.heading == uz)
            expected = beam == "C2" ? std::vector<std::string>{"8.333", "8.333"}  // 1000 PL3 / (48 EI)
                                    : std::vector<std::string>{"0.000", "0.000"};
        EXPECT_EQ(row_values(*row), expected) << beam;
    }
    EXPECT_EQ(uz_beams, (std::vector<std::string>{"S1", "C2", "S3"}));
    EXPECT_EQ(rz_beams, (std::vector<std::string>{"S1", "S3"}));
}

// A slab-casting run: every deck-grid node table carries the note that its
// dead loads leave the casting loads out; reactions on the supports S1, S4.
TEST(GridNodeDetailsEndToEnd, CastingRunNotesTheCastingLoadsLeftOut) {
    if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    TempDir dir;
    write_file_bytes(dir / "grid.abd", to_cp932(plane_grid(4, "S1 S4", CASTING_BLOCKS)));
    const ProgramRun run = run_program(dir.path(), {"grid.abd"});
    ASSERT_EQ(run.status, 0) << run.output;

    const auto tables = listing_tables(read_file_bytes(dir / "grid_計算結果" / "grid.OUT"));
    const std::string uz = to_cp932("*** 明細表 ***  <変位 UZ> *1000 (倍数)(橋面格点)");
    const std::string rz = to_cp932("*** 明細表 ***  <反力 RZ>(橋面格点)");
    std::size_t uz_tables = 0, rz_tables = 0;
    for (const ListingTable& t : tables) {
        if (t.heading != uz && t.heading != rz) continue;
        (t.heading == uz ? uz_tables : rz_tables) += 1;
        EXPECT_EQ(from_cp932(t.note), "  注：死荷重に床版打設荷重を含まない．");
    }
    EXPECT_EQ(uz_tables, 4u);
    EXPECT_EQ(rz_tables, 2u);
}

}  // namespace
}  // namespace ortelan::test
