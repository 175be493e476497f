// The detail tables as a run leaves them in the output listing: the built
// ortelan-solverx analyses a cantilever and a two-span beam with a settled
// middle support, and the tables read back as numbers give the closed-form
// values.
//
// Cantilever: L = 10 m, EI = 2.0E4 kN m2, P = 10 kN at the tip; UZ(x) =
// -P x2 (3L - x) / (6 EI), RZ = P, My(x) = -P (L - x), Sz = P.
// Two spans: a settlement d of the middle support of two spans L is a point
// load 6 EI d / L3 at the middle of one span 2 L (ends take half of it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/cp932.h"
#include "shell/result_member_bytes.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

// One page of a detail table: its heading, the two label rows under it (as
// text) and its case rows (label, then the values as text).
struct DetailPage {
    std::string heading;
    std::string numbers;
    std::vector<std::string> group_headings;
    struct Row {
        std::string label;
        std::vector<std::string> values;
    };
    std::vector<Row> rows;
    const Row* row(const std::string& label) const {
        for (const Row& r : rows)
            if (r.label == label) return &r;
        return nullptr;
    }
};

std::vector<std::string> records_of(const fs::path& p) { return split_at(read_file_bytes(p), "\r\n"); }

std::vector<std::string> words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// The pages of the listing (CP932 records) whose heading is a detail
// table's, in UTF-8: form feed, title, note, blank, heading, blank, two
// label rows, the case rows and headings, then the foot (blank, the label
// rows again, blank, heading).
std::vector<DetailPage> detail_pages(const std::vector<std::string>& records, std::size_t& first_index) {
    std::vector<DetailPage> pages;
    first_index = records.size();
    for (std::size_t i = 0; i + 8 < records.size(); ++i) {
        if (records[i] != "\f" || from_cp932(records[i + 4]).rfind("*** 明細表 ***", 0) != 0) continue;
        first_index = std::min(first_index, i);
        DetailPage page;
        page.heading = from_cp932(records[i + 4]);
        page.numbers = from_cp932(records[i + 6]);
        const std::string names = records[i + 7];
        for (std::size_t j = i + 8; j + 1 < records.size(); ++j) {
            const std::string& r = records[j];
            if (r == "  " && records[j + 1] == names) break;
            if (r == "  ") continue;
            if (r[0] != ' ') {
                page.group_headings.push_back(from_cp932(r));
                continue;
            }
            DetailPage::Row row;
            row.label = from_cp932(trim(r.substr(1, 18)));
            row.values = words(r.size() > 19 ? r.substr(19) : std::string());
            page.rows.push_back(row);
        }
        pages.push_back(page);
    }
    return pages;
}

const DetailPage* page_headed(const std::vector<DetailPage>& pages, const std::string& part) {
    for (const DetailPage& p : pages)
        if (p.heading.find(part) != std::string::npos) return &p;
    return nullptr;
}

void expect_values(const DetailPage* page, const std::string& label, const std::vector<double>& expected) {
    ASSERT_NE(page, nullptr);
    const DetailPage::Row* row = page->row(label);
    ASSERT_NE(row, nullptr) << label << " in " << page->heading;
    ASSERT_EQ(row->values.size(), expected.size()) << label << " in " << page->heading;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(std::strtod(row->values[k].c_str(), nullptr), expected[k], 0.0005)
            << label << " column " << k + 1 << " in " << page->heading;
        // A zero prints without sign.
        if (expected[k] == 0.0) {
            EXPECT_EQ(row->values[k], "0.000");
        }
    }
}

struct FixtureRun {
    TempDir dir;
    fs::path folder;
    std::vector<std::string> records;
    std::vector<DetailPage> pages;
    std::size_t first_page = 0;
    fs::path path(const char* ext) const { return folder / (std::string("model") + ext); }
};

void run_fixture(const char* fixture, FixtureRun& r) {
    fs::copy_file(fs::path(ORTELAN_FIXTURE_DIR) / fixture, r.dir / "model.inp");
    const ProgramRun run = run_program(r.dir.path(), {"model.inp"});
    ASSERT_EQ(run.status, 0) << run.output;
    r.folder = r.dir / "model_計算結果";
    r.records = records_of(r.path(".OUT"));
    r.pages = detail_pages(r.records, r.first_page);
}

TEST(DetailTablesRun, CantileverTablesGiveTheClosedFormValues) {
    if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    FixtureRun r;
    ASSERT_NO_FATAL_FAILURE(run_fixture("cantilever_tip_load.inp", r));
    const CaseMember d = read_case_member(r.path(".Z3D")), f = read_case_member(r.path(".Z3F"));
    EXPECT_EQ((std::vector<int>{d.n, d.m, d.nc}), (std::vector<int>{4, 1, 6}));
    EXPECT_EQ((std::vector<int>{f.n, f.m, f.nc}), (std::vector<int>{2, 1, 12}));

    // After the basic tables and before the times.
    ASSERT_FALSE(r.pages.empty());
    std::size_t times = r.records.size();
    for (std::size_t i = 0; i < r.records.size(); ++i)
        if (from_cp932(r.records[i]).rfind(" 開始年月日", 0) == 0) times = std::min(times, i);
    EXPECT_LT(r.first_page, times);
    std::size_t last_tip = 0;
    for (std::size_t i = 0; i < r.first_page; ++i)
        if (r.records[i].find("TIP") != std::string::npos) last_tip = i;
    EXPECT_GT(last_tip, 0u);  // the basic tables name the case before the detail pages

    const double P = 10.0, L = 10.0, EI = 2.0E4;
    const DetailPage* uz = page_headed(r.pages, "<変位 UZ>");
    ASSERT_NE(uz, nullptr);
    EXPECT_EQ(words(uz->numbers), (std::vector<std::string>{"格点番号", "1", "2", "3"}));  // K4 is unused
    expect_values(uz, "TIP", {0.0, 1000.0 * P * 25.0 * (3 * L - 5.0) / (6 * EI), 1000.0 * P * L * L * L / (3 * EI)});
    const DetailPage* rz = page_headed(r.pages, "<反力 RZ>");
    ASSERT_NE(rz, nullptr);
    EXPECT_EQ(words(rz->numbers), (std::vector<std::string>{"格点番号", "1"}));
    expect_values(rz, "TIP", {P});
    expect_values(page_headed(r.pages, "<曲げモーメント My>"), "TIP", {-P * L, -P * L / 2, -P * L / 2, 0.0});
    expect_values(page_headed(r.pages, "<せん断力 Sz>"), "TIP", {P, P, P, P});
    for (const char* absent :
         {"<反力 RX>", "<反力 RY>", "<軸力 Nx>", "<トルク Tx>", "<曲げモーメント Mz>", "<せん断力 Sy>"})
        EXPECT_EQ(page_headed(r.pages, absent), nullptr) << absent;
    EXPECT_EQ(uz->group_headings, (std::vector<std::string>{"[固定荷重ケース]"}));
}

TEST(DetailTablesRun, SettlementOfTheMiddleSupportInTheNodeTables) {
    if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    FixtureRun r;
    ASSERT_NO_FATAL_FAILURE(run_fixture("two_span_beam_middle_support_settlement.inp", r));
    const double EI = 2.0E4, L = 10.0, settlement = 0.010;
    const double P = 6.0 * EI * settlement / (L * L * L);

    const DetailPage* uz = page_headed(r.pages, "<変位 UZ>");
    ASSERT_NE(uz, nullptr);
    std::vector<std::string> labels;
    for (const auto& row : uz->rows) labels.push_back(row.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"DEAD", "沈下1", "[沈下最大]", "[沈下最小]"}));
    EXPECT_EQ(uz->group_headings, (std::vector<std::string>{"[固定荷重ケース]", "[沈下]"}));
    EXPECT_EQ(words(uz->numbers), (std::vector<std::string>{"格点番号", "1", "2", "3"}));
    expect_values(uz, "沈下1", {0.0, 1000.0 * settlement, 0.0});
    expect_values(uz, "[沈下最大]", {0.0, 1000.0 * settlement, 0.0});  // a downward UZ is the maximum
    expect_values(uz, "[沈下最小]", {0.0, 0.0, 0.0});
    const DetailPage* rz = page_headed(r.pages, "<反力 RZ>");
    expect_values(rz, "沈下1", {P / 2, -P, P / 2});
    expect_values(rz, "DEAD", {3.0 * 10.0 * L / 8.0, 5.0 * 10.0 * L / 4.0, 3.0 * 10.0 * L / 8.0});
}

}  // namespace
}  // namespace ortelan::test
