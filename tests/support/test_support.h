#pragma once
// Helpers shared by the tests: a temporary folder removed at the end of the
// test, and whole-file reading and writing in bytes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

private:
    std::filesystem::path path_;
};

std::string read_file_bytes(const std::filesystem::path& p);
void write_file_bytes(const std::filesystem::path& p, std::string_view bytes);

// A golden text file (UTF-8, LF) as the program writes it: CP932 with CR LF.
std::string golden_listing_bytes(const std::filesystem::path& p);

// The pieces of `text` between the separators `separator` (a last piece
// without one counts too; nothing after a final separator).
std::vector<std::string> split_at(std::string_view text, std::string_view separator);

// Whether gfortran can be run: the reference of the Fortran-compatible
// reading tests.
bool have_gfortran();

// The UTF-8 literal as CP932 bytes (test convenience).
std::string sj(std::string_view utf8);

}  // namespace ortelan::test
