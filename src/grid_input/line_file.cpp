#include "grid_input/line_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "model/companion_files.h"
#include "model/input_stop.h"
#include "model/lookup.h"
#include "model/request_flags.h"
#include "model_input/block_frame.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "runtime/program_end.h"
#include "runtime/workfile.h"

namespace ortelan {

namespace {

// Record widths: listing lines and the table's lines in general, and the
// table's point lines.
constexpr std::size_t LISTING_RECORD = 512;
constexpr std::size_t POINT_RECORD = 256;

struct LineFileTexts {
    std::string cross_header = to_cp932("横 断 面");
    std::string rule = to_cp932("──────");
    std::string boxed = to_cp932("│    │");
    std::string axis_heading = to_cp932("橋 軸 線");
    std::string invalid_content = to_cp932("無効な線形ファイル内容: ");
    std::string invalid_file = to_cp932("線形ファイルが存在しない or 無効な線形ファイル！！！");
    std::string invalid_box_lead = to_cp932("線形ファイル ");
    std::string invalid_box_tail = to_cp932(" が存在しない or 無効な線形ファイル！！！");
    std::string too_many_lines = to_cp932("線形ファイル線の出力が多すぎる！！！");
    std::string too_many_lines_box = to_cp932("線形ファイルが線の出力が多すぎる！！！");
    std::string too_many_cross = to_cp932("線形ファイルCROSSの出力が多すぎる！！！");
    std::string duplicate_name = to_cp932("ライン名 or 主桁名は重複:  ");
    std::string duplicate_cross = to_cp932("横断線（横桁) 名は重複:  ");
    std::string duplicate_box =
        to_cp932(" ライン名 or 主桁名は重複か") + to_cp932("横断線（横桁) 名は重複か.  強制終了します.");
    std::string duplicate_caption = to_cp932("線形ファイルを修正して下さい．");
    std::string repeated_row = to_cp932("線形ファイルの行が重複: ");
    std::string repeated_row_box = to_cp932(" の行が重複: ");
};

const LineFileTexts& texts() {
    static const LineFileTexts t;
    return t;
}

// ---------------------------------------------------------------- names

bool path_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

// ---------------------------------------------------------------- fatal ends

// The common fatal end: one error counted, the check-listing line, the box
// naming the file, the check listing in the editor; exit status 1, or 4 when
// the file itself could not be found or read.
[[noreturn]] void stop_invalid_line_file(WorkFileSet& files, std::int32_t& error_count, std::string_view path_text,
                                         int status) {
    const LineFileTexts& t = texts();
    ++error_count;
    files.chk().write_line(free_line({t.invalid_file}));
    std::string box = t.invalid_box_lead;
    box += trim_right(path_text);
    box += t.invalid_box_tail;
    stop_on_input_error(files, box, INPUT_STOP_CAPTION, status);
}

// A table that would overflow: the listing line with the capacity, the box,
// and the end (exit status 1).
[[noreturn]] void stop_line_file_capacity(WorkFileSet& files, std::int32_t& error_count, std::string_view line_text,
                                          std::string_view label, std::int32_t capacity, std::string_view box_text) {
    ++error_count;
    files.chk().write_line(free_line({line_text, label, capacity}));
    stop_with_box_only(files, box_text, INPUT_STOP_CAPTION, "the alignment file has more entries than the tables hold");
}

// Duplicate names of a table form file, all listed before: the stop box, the
// check listing in the editor, the end (exit status 1).
[[noreturn]] void stop_line_file_duplicates(WorkFileSet& files) {
    const LineFileTexts& t = texts();
    request_flags().FRAME_CLOSE_ALLOWED.store(true);
    MessageBoxRequest box;
    box.text = t.duplicate_box;
    box.caption = t.duplicate_caption;
    box.buttons = MessageButtons::Ok;
    box.icon = MessageIcon::Stop;
    platform().message_box(box);
    show_check_listing(files);
    end_program(EXIT_INPUT_ERROR, "duplicate names in the alignment file");
}

// A point line of the table form that names a line or girder already given
// on its cross line: the cross line then holds one name twice and lacks
// another, and every later line would be read one line out of step. One
// error, the row in the check listing and in the box, the check listing in
// the editor, the end (exit status 1).
[[noreturn]] void stop_on_repeated_row(WorkFileSet& files, std::int32_t& error_count, std::string_view path_text,
                                       std::string_view record) {
    const LineFileTexts& t = texts();
    ++error_count;
    const std::string row(trim(record));
    files.chk().write_line(free_line({t.repeated_row + row}));
    stop_on_input_error(files, t.invalid_box_lead + std::string(trim_right(path_text)) + t.repeated_row_box + row,
                        INPUT_STOP_CAPTION);
}

// ---------------------------------------------------------------- one reading

struct LineFileReading {
    Model& model;
    WorkFileSet& files;
    std::int32_t& error_count;
    TextFile& file;
    std::string path_text;

    [[noreturn]] void invalid() { stop_invalid_line_file(files, error_count, path_text, EXIT_INPUT_ERROR); }
    [[noreturn]] void unreadable() {
        file.close();
        stop_invalid_line_file(files, error_count, path_text, EXIT_FILE_ERROR);
    }

    // The next record of `width` bytes (blank-padded, a longer line cut);
    // false at the end of the file. A read error ends the program.
    bool next_record(std::string& record, std::size_t width) {
        const ReadLine r = file.read_record(record, width);
        if (r == ReadLine::Error) unreadable();
        return r == ReadLine::Ok || r == ReadLine::TooLong;
    }
    // The next record that is not blank; false at the end of the file.
    bool next_filled_record(std::string& record, std::size_t width) {
        while (next_record(record, width))
            if (!trim_right(record).empty()) return true;
        return false;
    }
};

// ---------------------------------------------------------------- listing form

// Bytes `first`..`last` (1-based, inclusive) of a listing record, moved
// `shift` columns to the left. Records are blank-padded to 512 bytes, so
// every column of the layout exists.
std::string_view columns(std::string_view record, std::size_t first, std::size_t last, std::size_t shift) {
    return record.substr(first - 1 - shift, last - first + 1);
}

bool all_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

void read_listing_form(LineFileReading& r) {
    const LineFileTexts& t = texts();
    Model& m = r.model;
    m.NUMBER_CROSS = 0;

    // The whole listing is read first: headers one column to the left
    // anywhere in it move the whole layout.
    std::vector<std::string> records;
    for (std::string record; r.next_record(record, LISTING_RECORD);) records.push_back(std::move(record));
    r.file.close();
    const std::size_t s =
        std::any_of(records.begin(), records.end(),
                    [&](const std::string& record) { return columns(record, 80, 87, 0) == t.cross_header; })
            ? 1
            : 0;

    std::int32_t cross = 0;  // current cross line, 0 before the first header
    std::int32_t sway = 0;   // the cross beam on it, 0 when none has its name
    bool boxed_only = false;
    for (const std::string& record : records) {
        if (trim_right(record).size() < 10) continue;
        if (columns(record, 81, 88, s) == t.cross_header) {
            const std::string_view name = columns(record, 97, 116, s);
            cross = find_line_index_silently(name, m.NUMBER_CROSS, m.CROSS_NAME);
            if (cross == 0) {
                if (m.NUMBER_CROSS >= m.MAX_CROSS)
                    stop_line_file_capacity(r.files, r.error_count, t.too_many_cross, "  MAX_CROSS =", m.MAX_CROSS,
                                            t.too_many_cross);
                cross = ++m.NUMBER_CROSS;
                m.CROSS_NAME(cross) = name;
            }
            sway = find_line_index_silently(name, m.NUMBER_SWAY, m.SWAY_NAME);
            if (sway > 0) m.SWAY_CROSS_INDEX(sway) = cross;
            continue;
        }
        if (cross == 0) continue;

        const std::string_view plain_name = columns(record, 17, 28, s);
        const std::string_view boxed_name = columns(record, 19, 30, s);
        if (plain_name == t.rule || boxed_name == t.rule || all_blank(plain_name) || all_blank(boxed_name) ||
            columns(record, 18, 25, s) == t.axis_heading || columns(record, 20, 27, s) == t.axis_heading)
            continue;

        const bool boxed = columns(record, 11, 18, s) == t.boxed;
        if (boxed)
            boxed_only = true;
        else if (boxed_only)
            continue;
        const std::string_view name = boxed ? boxed_name : plain_name;
        const std::string_view x_field = boxed ? columns(record, 33, 44, s) : columns(record, 31, 44, s);
        const std::string_view y_field = boxed ? columns(record, 47, 58, s) : columns(record, 47, 60, s);
        const std::string_view z_field = boxed ? columns(record, 61, 70, s) : columns(record, 63, 72, s);

        // A girder first; a deck line only when no girder has the name.
        const std::int32_t girder = find_line_index_silently(name, m.NUMBER_GIRDER, m.GIRDER_NAME);
        const std::int32_t line = girder > 0 ? 0 : find_line_index_silently(name, m.NUMBER_LINE, m.LINE_NAME);
        if (girder == 0 && line == 0) continue;

        double x = 0.0, y = 0.0, z = 0.0;
        if (!read_free(x_field, x) || !read_free(y_field, y) || !read_free(z_field, z)) {
            ++r.error_count;
            r.files.chk().write_line(free_line({t.invalid_content, trim_right(record)}));
            write_non_finite_note(r.files.chk(), record);
            continue;
        }
        if (girder > 0) {
            m.GIRDER_POINT(girder, cross, 1) = x;
            m.GIRDER_POINT(girder, cross, 2) = y;
            m.GIRDER_POINT(girder, cross, 3) = z;
            if (sway > 0) m.GRID_NODE(girder, sway) = 1;
        } else {
            m.LINE_POINT(line, cross, 1) = x;
            m.LINE_POINT(line, cross, 2) = y;
            m.LINE_POINT(line, cross, 3) = z;
            if (sway > 0) m.LINE_STATION(line, sway) = 1.0;
        }
    }
    if (r.error_count > 0) r.invalid();
}

// ---------------------------------------------------------------- table form

// Fortran's I5 edit of a field: blanks are ignored, a sign may lead, the
// rest are digits; a blank field is 0.
bool read_i5(std::string_view field, std::int32_t& value) {
    std::string packed;
    for (char c : field)
        if (c != ' ') packed.push_back(c);
    if (packed.empty()) {
        value = 0;
        return true;
    }
    std::size_t pos = 0;
    const bool negative = packed[0] == '-';
    if (packed[0] == '+' || packed[0] == '-') pos = 1;
    if (pos == packed.size()) return false;
    std::int32_t v = 0;
    for (; pos < packed.size(); ++pos) {
        if (packed[pos] < '0' || packed[pos] > '9') return false;
        v = v * 10 + (packed[pos] - '0');  // at most five digits
    }
    value = negative ? -v : v;
    return true;
}

struct TableHeader {
    std::int32_t factor = 0;   // f
    std::int32_t names = 0;    // m
    std::int32_t crosses = 0;  // q
};

// The three readings of the header, the first whose test passes.
std::optional<TableHeader> read_table_header(std::string_view record) {
    TableHeader h;
    if (read_i5(columns(record, 1, 5, 0), h.factor) && read_i5(columns(record, 6, 10, 0), h.names) &&
        read_i5(columns(record, 11, 15, 0), h.crosses) && std::abs(h.factor) == 1 &&
        static_cast<std::int64_t>(h.names) * h.crosses > 0)
        return h;

    h = TableHeader{};
    if (read_free(record, h.factor, h.names, h.crosses) && h.factor != 0 && h.names != 0 && h.crosses != 0) return h;

    h = TableHeader{};
    std::string word;
    if (!read_free(record, h.factor, h.names, word)) return std::nullopt;
    h.crosses = split_number_suffix(word).number;
    if (h.crosses < 0 || h.factor == 0 || h.names == 0 || h.crosses == 0) return std::nullopt;
    return h;
}

// Reads `list.size()` names free-format from the next records (as many as
// they take); false when they do not read.
bool read_name_list(LineFileReading& r, Vec<Name20>& list) {
    RecordSource more = [&r](std::string& next) { return r.next_record(next, LISTING_RECORD); };
    FreeReader reader(std::string_view(), std::move(more));
    for (Name20& name : list) reader.next(name);
    return reader.ok();
}

// Lists every name of `list` that an earlier entry already holds; true when
// there was one.
bool list_duplicates(TextFile& chk, const Vec<Name20>& list, std::string_view lead) {
    bool any = false;
    const auto count = static_cast<std::int32_t>(list.extent());
    for (std::int32_t j = 2; j <= count; ++j)
        for (std::int32_t i = 1; i < j; ++i)
            if (list(i) == list(j)) {
                chk.write_line(free_line({lead, list(j)}));
                any = true;
                break;
            }
    return any;
}

// The cross line an identification line opens: its columns 6-15, the suffix
// of its first word, its second word, the first that names a cross line;
// else the running number.
std::int32_t identify_cross_line(const Model& m, std::string_view record, std::int32_t running) {
    if (const std::int32_t k = find_line_index_silently(columns(record, 6, 15, 0), m.NUMBER_CROSS, m.CROSS_NAME); k > 0)
        return k;
    std::string first, second;
    FreeReader words(record);
    words.next(first);
    if (words.ok()) {
        if (const std::int32_t k =
                find_line_index_silently(split_number_suffix(first).suffix, m.NUMBER_CROSS, m.CROSS_NAME);
            k > 0)
            return k;
        words.next(second);
        if (words.ok())
            if (const std::int32_t k = find_line_index_silently(second, m.NUMBER_CROSS, m.CROSS_NAME); k > 0) return k;
    }
    return running;
}

void read_table_form(LineFileReading& r) {
    const LineFileTexts& t = texts();
    Model& m = r.model;

    std::string record;
    if (!r.next_record(record, LISTING_RECORD)) r.invalid();
    const std::optional<TableHeader> header = read_table_header(record);
    // A negative count would leave the cross-line count below zero.
    if (!header || header->names < 1 || header->crosses < 1) r.invalid();
    const std::int32_t f = header->factor;
    const std::int32_t names = header->names;
    const std::int32_t crosses = header->crosses;
    if (names > m.MAX_LINE)
        stop_line_file_capacity(r.files, r.error_count, t.too_many_lines, "  MAX_LINE =", m.MAX_LINE,
                                t.too_many_lines_box);
    if (crosses > m.MAX_CROSS)
        stop_line_file_capacity(r.files, r.error_count, t.too_many_cross, "  MAX_CROSS =", m.MAX_CROSS,
                                t.too_many_cross);
    m.NUMBER_CROSS = crosses;

    Vec<Name20> name_list(names);
    if (!read_name_list(r, name_list)) r.invalid();
    Vec<Name20> cross_list(crosses);
    if (!read_name_list(r, cross_list)) r.invalid();
    for (std::int32_t k = 1; k <= crosses; ++k) m.CROSS_NAME(k) = cross_list(k).padded();

    TextFile& chk = r.files.chk();
    const bool repeated_name = list_duplicates(chk, name_list, t.duplicate_name);
    const bool repeated_cross = list_duplicates(chk, cross_list, t.duplicate_cross);
    if (repeated_name || repeated_cross) stop_line_file_duplicates(r.files);

    // Each file position to the first girder and the first deck line of its
    // name, each cross line to the first cross beam of its name.
    std::vector<std::int32_t> girder_at(static_cast<std::size_t>(names) + 1, 0);
    std::vector<std::int32_t> line_at(static_cast<std::size_t>(names) + 1, 0);
    for (std::int32_t i = 1; i <= names; ++i) {
        const std::string_view name = name_list(i).trimmed();
        girder_at[static_cast<std::size_t>(i)] = find_line_index_silently(name, m.NUMBER_GIRDER, m.GIRDER_NAME);
        line_at[static_cast<std::size_t>(i)] = find_line_index_silently(name, m.NUMBER_LINE, m.LINE_NAME);
    }
    std::vector<std::int32_t> sway_at(static_cast<std::size_t>(crosses) + 1, 0);
    for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
        const std::int32_t k = find_line_index_silently(m.SWAY_NAME(s).trimmed(), crosses, m.CROSS_NAME);
        if (k == 0) continue;
        m.SWAY_CROSS_INDEX(s) = k;
        if (sway_at[static_cast<std::size_t>(k)] == 0) sway_at[static_cast<std::size_t>(k)] = s;
    }

    for (std::int32_t c = 1; c <= crosses; ++c) {
        if (!r.next_filled_record(record, LISTING_RECORD)) r.invalid();
        const std::int32_t k = identify_cross_line(m, record, c);
        const std::int32_t sway = sway_at[static_cast<std::size_t>(k)];
        std::vector<bool> named(static_cast<std::size_t>(names) + 1, false);
        for (std::int32_t p = 1; p <= names; ++p) {
            if (!r.next_filled_record(record, POINT_RECORD)) r.invalid();
            Name20 name;
            double x = 0.0, y = 0.0, z = 0.0;
            const FreeReadResult point = read_free_result(record, name, x, y, z);
            if (!point) {
                // A coordinate that is no finite number is named with its line.
                if (!point.non_finite_word.empty()) {
                    r.files.chk().write_line(free_line({t.invalid_content, trim_right(record)}));
                    write_non_finite_note(r.files.chk(), record);
                }
                r.invalid();
            }
            std::int32_t i = find_line_index_silently(name.trimmed(), names, name_list);
            if (i > 0 && named[static_cast<std::size_t>(i)]) {
                r.file.close();
                stop_on_repeated_row(r.files, r.error_count, r.path_text, record);
            }
            if (i > 0) named[static_cast<std::size_t>(i)] = true;
            if (i == 0) i = p;
            const std::int32_t girder = girder_at[static_cast<std::size_t>(i)];
            const std::int32_t line = line_at[static_cast<std::size_t>(i)];
            if (girder > 0) {
                m.GIRDER_POINT(girder, k, 1) = x;
                m.GIRDER_POINT(girder, k, 2) = f * y;
                m.GIRDER_POINT(girder, k, 3) = z;
                if (sway > 0) m.GRID_NODE(girder, sway) = 1;
            }
            if (line > 0) {
                m.LINE_POINT(line, k, 1) = x;
                m.LINE_POINT(line, k, 2) = f * y;
                m.LINE_POINT(line, k, 3) = z;
                if (sway > 0) m.LINE_STATION(line, sway) = 1.0;
            }
        }
    }
    r.file.close();
}

}  // namespace

// ---------------------------------------------------------------- entry points

void read_line_file(Model& model, WorkFileSet& files, const LineFileSource& source, std::int32_t& error_count) {
    const std::string stem(trim_right(source.INPUT_STEM));
    const std::string_view kind = source.LINE_FILE_EXT_NAME.substr(0, 3);
    const std::string extension = "." + std::string(trim_right(kind));

    // The form decides before any path is built from the word.
    const bool table_form = kind == "LI9";
    if (!table_form && kind != "LL2") stop_invalid_line_file(files, error_count, stem + extension, EXIT_INPUT_ERROR);

    const std::filesystem::path stem_path = to_fs_path(stem);
    const std::filesystem::path folder = stem_path.parent_path();
    std::filesystem::path path = find_companion_file(folder, stem_path.filename().string() + extension);
    if ((source.GIRDER_TYPE == GIRDER_AFTER_COMPOSITE || source.GIRDER_TYPE == GIRDER_INITIAL_RESULTS) &&
        !path_exists(path)) {
        const std::string before = companion_file_name(source.FILENAME_BEFORE);
        if (!before.empty()) path = find_companion_file(folder, to_fs_path(before).string() + extension);
    }
    const std::string path_text = try_cp932_path(path).value_or(stem + extension);

    TextFile file;
    if (!file.open(path, OpenOptions{.read_only = true, .regular_target = true}))
        stop_invalid_line_file(files, error_count, path_text, EXIT_FILE_ERROR);
    LineFileReading reading{model, files, error_count, file, path_text};
    if (table_form)
        read_table_form(reading);
    else
        read_listing_form(reading);
}

NumberSuffix split_number_suffix(std::string_view name) {
    NumberSuffix result;
    const std::string_view text = trim_right(name);
    const std::size_t n = text.size();
    if (n == 0) return result;
    for (std::size_t k = std::min<std::size_t>(n, 4); k >= 1; --k) {
        result.suffix = std::string(text.substr(k));
        std::int32_t number = -1;
        if (read_free(text.substr(0, k), number)) {
            result.number = number;
            return result;
        }
    }
    result.number = -1;
    return result;
}

}  // namespace ortelan
