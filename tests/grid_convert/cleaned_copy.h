#pragma once
// The cleaned copy of a text file made by the run's own copy rules, as every
// reader of a run sees its input.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/workfile.h"
#include "shell/run_files.h"

namespace ortelan::test {

// Copies the text file `input` into `copy` by the copy rules; a file that
// cannot be read or a copy that cannot be written fails the test.
inline void make_cleaned_copy(const std::filesystem::path& input, const std::filesystem::path& copy) {
    TextFile source, cleaned;
    ASSERT_TRUE(source.open(input, OpenOptions{.read_only = true})) << source.error();
    ASSERT_TRUE(cleaned.open(copy)) << cleaned.error();
    copy_cleaned_input(source, cleaned);
    ASSERT_FALSE(source.failed()) << source.error();
    ASSERT_FALSE(cleaned.failed()) << cleaned.error();
}

}  // namespace ortelan::test
