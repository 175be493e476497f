// The before-composite run of an after-composite input: whether it is this
// very input, and its results folder and files found without regard to case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/before_composite_run.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

struct SelfCase {
    const char* filename_before;  // UTF-8
    const char* base;
    bool same;
};

TEST(BeforeCompositeRun, IsThisInputWhenTheFileNamesAgreeInAnyAsciiCase) {
    const SelfCase cases[] = {
        {"/data/a", "A", true},
        {"/data/Bridge_合成後", "BRIDGE_合成後", true},
        {"C:\\data\\bridge", "bridge", true},
        {"/data/bridge", "bridge2", false},
        {"/data/bridge/", "bridge", false},  // no file name at all
        {"/data/橋梁", "橋梁", true},
        // "ア" (83 41) and "ヂ" (83 61) differ only in a trail byte that
        // looks like a letter: never the same name.
        {"/data/ア", "ヂ", false},
    };
    for (const SelfCase& c : cases)
        EXPECT_EQ(before_composite_run_is_this_input(to_cp932(c.filename_before), to_cp932(c.base)), c.same)
            << c.filename_before << " / " << c.base;
}

TEST(BeforeCompositeRun, ResultsAreFoundInTheFolderOfAnyCase) {
    test::TempDir dir;
    const std::filesystem::path folder = dir / "B_計算結果";
    std::filesystem::create_directories(folder);
    test::write_file_bytes(folder / "B.Z1D", "x");
    test::write_file_bytes(folder / "b.tem", "x");

    // The name given as "sub\b" resolves beside the input to <dir>/b.
    const std::string before = to_cp932((dir / "b").string());
    EXPECT_EQ(before_composite_results_folder(before), folder);
    EXPECT_EQ(before_composite_result_file(before, "sub\\b", ".Z1D"), folder / "B.Z1D");
    EXPECT_EQ(before_composite_result_file(before, "b", ".TEM"), folder / "b.tem");

    // An exact name wins; a missing one gives the exact path.
    std::filesystem::create_directories(dir / "b_計算結果");
    EXPECT_EQ(before_composite_results_folder(before), dir / "b_計算結果");
    EXPECT_EQ(before_composite_result_file(to_cp932((dir / "c").string()), "c", ".Z1D"), dir / "c_計算結果" / "c.Z1D");
}

}  // namespace
}  // namespace ortelan
