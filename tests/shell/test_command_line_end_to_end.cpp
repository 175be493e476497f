// What a command-line run of the built ortelan-solverx tells on the console:
// where its results went and how it ended, the start time once and no prompt
// for another input; an option that selects no mode; and what a run that
// fails before its calculation leaves in the results folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace ortelan::test {
namespace {

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// The last line of the output, without its line end.
std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

class CommandLineRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(program_path())) GTEST_SKIP() << "build ortelan-solverx first: " << program_path();
    }
    void copy_example(const std::string& name) {
        fs::copy_file(fs::path(ORTELAN_SOURCE_DIR) / "examples" / name, dir / name);
    }
    fs::path results_folder(const std::string& stem) const { return dir / (stem + "_計算結果"); }
    TempDir dir;
};

TEST_F(CommandLineRun, ExamplesEndWithTheirResultsFolderAndListingAndNoPromptForAnotherInput) {
    struct Example {
        const char* stem;
        const char* extension;
        const char* kind;
        std::vector<const char*> companions;
    };
    const Example examples[] = {
        {"two_span_girders", ".inp", "general model", {}},
        {"two_girder_grid", ".abd", "grid input", {"two_girder_grid.LI9"}},
        {"two_span_grid", ".ucg", "card-image grid input", {}},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.stem);
        const std::string input = std::string(e.stem) + e.extension;
        copy_example(input);
        for (const char* companion : e.companions) copy_example(companion);
        const ProgramRun r = run_program(dir.path(), {input});
        ASSERT_EQ(r.status, 0) << r.output;

        const std::string folder = results_folder(e.stem).string();
        const std::string listing = (results_folder(e.stem) / (std::string(e.stem) + ".OUT")).string();
        ASSERT_TRUE(fs::is_regular_file(listing));
        EXPECT_EQ(last_line(r.output), "ortelan-solverx: " + std::string(e.kind) + " " + input +
                                           " completed (status 0); results folder " + folder + ", listing " + listing)
            << r.output;

        // The start time stands once beside the completion time.
        EXPECT_EQ(count_of(r.output, "計算開始時間"), 1u) << r.output;
        EXPECT_EQ(count_of(r.output, "計算完了時間"), 1u) << r.output;
        // The prompts of an idle window come at the start-up only, never
        // once the input is being analysed.
        const std::size_t analysed = r.output.find(" DIRECTORY  = ");
        ASSERT_NE(analysed, std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("どうぞ", analysed), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("ファイルを選択してください", analysed), std::string::npos) << r.output;
    }
}

TEST_F(CommandLineRun, OptionSelectingNoModeIsRefusedWithTheUsageAndNothingAnalysed) {
    copy_example("two_span_girders.inp");
    for (const char* option : {"x", "1"}) {
        SCOPED_TRACE(option);
        const ProgramRun r = run_program(dir.path(), {"two_span_girders.inp", option});
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("unknown option \"" + std::string(option) + "\""), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage: ortelan-solverx"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(results_folder("two_span_girders")));
    }
}

// A grid input whose alignment file is missing fails before its
// calculation: the members it created and left empty go, the check listing
// and the run-state file stay, and so do the files that were there before
// the run, empty or not.
TEST_F(CommandLineRun, RunFailingBeforeItsCalculationLeavesNoEmptyFilesOfItsOwn) {
    copy_example("two_girder_grid.abd");
    const fs::path folder = results_folder("two_girder_grid");
    fs::create_directory(folder);
    write_file_bytes(folder / "two_girder_grid.Z3D", "stored");
    write_file_bytes(folder / "two_girder_grid.Z2F", "");

    const ProgramRun r = run_program(dir.path(), {"two_girder_grid.abd"});
    EXPECT_EQ(r.status, 4) << r.output;

    EXPECT_TRUE(fs::is_regular_file(folder / "two_girder_grid.CHK"));
    EXPECT_TRUE(fs::is_regular_file(folder / "two_girder_grid.TEM"));
    EXPECT_EQ(read_file_bytes(folder / "two_girder_grid.Z3D"), "stored");
    EXPECT_TRUE(fs::is_regular_file(folder / "two_girder_grid.Z2F"));
    std::vector<std::string> empty;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (fs::file_size(entry.path()) == 0) empty.push_back(name);
    }
    for (const std::string& name : empty)
        EXPECT_TRUE(name == "two_girder_grid.CHK" || name == "two_girder_grid.TEM" || name == "two_girder_grid.Z2F")
            << name;

    const std::string end = last_line(r.output);
    EXPECT_EQ(end.rfind("ortelan-solverx: grid input two_girder_grid.abd ended: a file could not be read or written "
                        "(status 4); results folder " +
                            folder.string(),
                        0),
              0u)
        << r.output;
    EXPECT_NE(end.find(", check listing " + (folder / "two_girder_grid.CHK").string()), std::string::npos) << end;
    EXPECT_EQ(end.find(", listing "), std::string::npos) << "the empty listing went: " << end;
}

}  // namespace
}  // namespace ortelan::test
