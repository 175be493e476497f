/*
 * Backs the tests with a scratch folder tied to an object's lifetime, byte-exact file access that
 * throws when a file cannot be opened, and conversion of expected text to the program's encoding.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "runtime/cp932.h"

namespace ortelan::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ortelan-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl must be writable and afterwards holds the real
    // name.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Without owner access the removal could fail; the error code keeps the destructor from
    // throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file_bytes(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + p.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string golden_listing_bytes(const std::filesystem::path& p) {
    const std::string text = read_file_bytes(p);
    std::string crlf;
    for (char c : text) {
        // Expects bare LF: an existing CR LF would become CR CR LF.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return to_cp932(crlf);
}

std::vector<std::string> split_at(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    // "a,,b," split at "," gives "a", "" and "b". The separator must not be empty, or pos would
    // never advance.
    while (pos < text.size()) {
        std::size_t end = text.find(separator, pos);
        if (end == std::string_view::npos) end = text.size();
        pieces.emplace_back(text.substr(pos, end - pos));
        pos = end + separator.size();
    }
    return pieces;
}

std::string sj(std::string_view utf8) { return to_cp932(utf8); }

bool have_gfortran() { return std::system("gfortran --version > /dev/null 2>&1") == 0; }

}  // namespace ortelan::test
