/*
 * Reduces a given name to its plain file name and looks a name up in a folder, first exactly and
 * then by scanning the entries. File system errors are not thrown by the existence test or the
 * scan's stepping; they end the search with the exact path.
 */
#include "model/companion_files.h"

#include <cctype>
#include <system_error>

#include "runtime/cp932.h"

namespace ortelan {

namespace {

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::filesystem::path find_companion_file(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path exact = folder / name;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    // An empty folder means the current directory, which the iterator needs spelled as "."; the
    // result is still built on the empty folder and stays a bare name.
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    for (std::filesystem::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec))
        if (equal_ignoring_case(it->path().filename().string(), name)) return folder / it->path().filename();
    return exact;
}

std::string companion_file_name(std::string_view given) {
    std::string name(trim(given));
    // The last separator, stepping over double-byte characters: the second
    // byte of one (表, ソ) can be the byte of "\\".
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); i += char_width(name, i))
        if (name[i] == '/' || name[i] == '\\') start = i + 1;
    // For "old/br1" start is 4, leaving "br1"; a trailing separator leaves nothing.
    name.erase(0, start);
    if (name == "." || name == "..") name.clear();
    return name;
}

}  // namespace ortelan
