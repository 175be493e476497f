/*
 * Turns the name of an earlier input into the paths of its results folder and files, and tests
 * whether that name is the present input's own. Names are trimmed and joined as CP932 bytes before
 * they become paths. Both lookups end in find_companion_file, which returns a path even when
 * nothing exists there, so a caller has to test for existence itself.
 */
#include "model/before_composite_run.h"

#include "model/companion_files.h"
#include "platform/system.h"
#include "runtime/cp932.h"

namespace ortelan {

namespace {

const std::string& results_folder_suffix() {
    static const std::string s = to_cp932("_計算結果");
    return s;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// CP932 texts equal without regard to the case of their single-byte ASCII
// letters; the bytes of a double-byte character compare exactly (its trail
// byte may look like a letter).
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Equal lengths let the loop index b with the character widths of a. The two stay in step
    // because a differing lead byte already returns false.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t w = char_width(a, i);
        if (w == 1) {
            if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
        } else if (a.substr(i, w) != b.substr(i, w)) {
            return false;
        }
        i += w;
    }
    return true;
}

}  // namespace

bool before_composite_run_is_this_input(std::string_view filename_before, std::string_view input_base_name) {
    const std::string name = companion_file_name(filename_before);
    // Without the empty test, two blank names would count as the same input.
    return !name.empty() && equal_ignoring_ascii_case(name, trim(input_base_name));
}

std::filesystem::path before_composite_results_folder(std::string_view filename_before) {
    // The suffix goes on after trimming, so trailing blanks of a padded name cannot end up inside
    // the folder name.
    const std::filesystem::path folder = to_fs_path(std::string(trim(filename_before)) + results_folder_suffix());
    return find_companion_file(folder.parent_path(), folder.filename().string());
}

std::filesystem::path before_composite_result_file(std::string_view filename_before,
                                                   std::string_view filename_before_given, std::string_view extension) {
    // The extension must bring its own dot: "old/br1" with ".TEM" gives "br1.TEM".
    const std::string name = companion_file_name(filename_before_given) + std::string(extension);
    return find_companion_file(before_composite_results_folder(filename_before), to_fs_path(name).string());
}

std::string before_composite_results_missing_text(std::string_view filename_before) {
    static const std::string head = to_cp932("合成前の結果が存在しないか修正されたか！　< ");
    static const std::string tail = to_cp932(" > を先に実行してください!  ");
    return head + std::string(trim(filename_before)) + ".ABD" + tail;
}

}  // namespace ortelan
