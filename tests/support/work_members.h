#pragma once
// The run's work files opened in a test's folder: member k named
// `<folder>/<base name><member's extension>` (its text the same), e.g.
// bridge.CHK, and a text member read back. Shared by the scripted fixture and
// the tests that build their run in a folder of their own.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/work_files.h"
#include "runtime/workfile.h"

namespace ortelan::test {

// Names member k `path` (and gives the same as its text) and opens it; a
// member that does not open fails the test.
inline void open_work_member(WorkFileSet& files, int k, const std::filesystem::path& path) {
    const auto slot = static_cast<std::size_t>(k);
    files.WORK_FILE_NAME[slot] = path;
    files.WORK_FILE_NAME_TEXT[slot] = path.string();
    const bool opened = is_text_member(k) ? files.text(k).open(path) : files.binary(k).open(path);
    ASSERT_TRUE(opened) << path;
}

// Opens the members as `<base_name><member's extension>` in `folder`,
// stopping at the first that does not open.
inline void open_work_members(WorkFileSet& files, const std::filesystem::path& folder, std::string_view base_name,
                              std::initializer_list<int> members) {
    for (int k : members) {
        open_work_member(files, k, folder / (std::string(base_name) + std::string(work_file_extension(k))));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The lines written to text member k so far, as bytes without line ends.
inline std::vector<std::string> work_member_lines(WorkFileSet& files, int k) {
    files.text(k).flush();
    std::vector<std::string> lines;
    read_text_lines(files.WORK_FILE_NAME[static_cast<std::size_t>(k)], lines);
    return lines;
}

}  // namespace ortelan::test
