// The hand-over set's names and its stale members, the common way of writing
// a hand-over file, and the deflection hand-over file (.GDL).
#include "listings/handover_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "influence/case_result_file.h"
#include "listings/handover_common.h"
#include "listings/listing_text.h"
#include "model/output_files.h"
#include "model/output_retry.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

using listing::LineWriter;

// ---------------------------------------------------------------- the set

std::filesystem::path handover_file_path(const WorkFileSet& files, std::string_view input_base_name, HandoverFile f) {
    // The enum value is the index into this array, so the order must follow HandoverFile:
    // Deflection (0) takes .GDL, Force .GRL, Settlement .GSL and Fatigue (3) .DAT. A new member
    // needs its suffix at the same place.
    static const std::array<std::string, 4> suffix = {
        to_cp932("_Quillboroughたわみ用.GDL"), to_cp932("_Quillborough断面力用沈下無し.GRL"),
        to_cp932("_Quillborough断面力用沈下あり.GSL"), to_cp932("_Quillborough疲労設計用.DAT")};
    return files.RESULTS_FOLDER /
           to_fs_path(std::string(trim_right(input_base_name)) + suffix[static_cast<std::size_t>(f)]);
}

std::string handover_box_text(std::string_view cp932_path) {
    // The cut comes after the joining, so the limit of 1024 covers path and tail together.
    return cut_to_width(std::string(trim_right(cp932_path)) + wide_retry_tail(), 1024);
}

void remove_stale_handover_files(const WorkFileSet& files, std::string_view input_base_name,
                                 const HandoverFilesWritten& written) {
    for (HandoverFile f :
         {HandoverFile::Deflection, HandoverFile::Force, HandoverFile::Settlement, HandoverFile::Fatigue}) {
        if (written[f]) continue;
        const std::filesystem::path path = handover_file_path(files, input_base_name, f);
        std::error_code ec;
        // symlink_status looks at the link itself and not at its target. A link whose target is
        // gone is therefore still recognised, and the removal below takes the link and leaves the
        // target alone.
        const auto status = std::filesystem::symlink_status(path, ec);
        // Only a file (or a link) of that name goes; a folder planted there
        // is nothing this program wrote.
        if (ec || !(std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))) continue;
        std::filesystem::remove(path, ec);
    }
}

// ---------------------------------------------------------------- writing

namespace handover {

// The caller supplies just the content. This function holds the file from opening to closing and
// lends the callback a writer bound to it; the callback must not keep that writer, since file and
// writer both end with this call.
void write_handover_file(WorkFileSet& files, const std::filesystem::path& path,
                         const std::function<void(LineWriter&)>& write) {
    TextFile file;
    open_output_or_end(files, file, path, handover_box_text(path_message_text(path)));
    LineWriter w(file);
    write(w);
    // An incomplete hand-over file must never be taken by the downstream
    // program as a finished one: a failed write or close removes it.
    const bool written = w.flush();
    close_output_or_end(files, file, path, written, w.error());
}

// `what` follows the file name directly and has to bring its own separator: the force writer
// passes texts that begin with ": ", which gives " Warning: <name>: no load case ...". The text
// must already be CP932, like the head.
void write_handover_warning(WorkFileSet& files, const std::filesystem::path& path, std::string_view what) {
    static const std::string head = to_cp932(" Warning: ");
    TextFile& chk = files.chk();
    // Named as it stands in the results folder: the listing travels with the
    // folder, and the machine's own path would only stand in the way.
    const std::filesystem::path shown =
        files.RESULTS_FOLDER.empty() ? path.filename() : path.lexically_relative(files.RESULTS_FOLDER);
    // lexically_relative works on the text of the paths alone and gives an empty path when neither
    // can be expressed from the other, for instance an absolute path against a relative folder.
    // The full path is shown then.
    chk.write_line(head + path_message_text(shown.empty() ? path : shown) + std::string(what));
    chk.flush();
}

}  // namespace handover

// ---------------------------------------------------------------- keywords

void match_load_name(std::string_view name, std::string_view keyword, std::string_view exclusion, bool& flag) {
    // This return lets a caller run a list of rules into one flag as an "or": after one rule has
    // matched, the exclusion of a later rule cannot take the case back.
    if (flag) return;
    name = trim_right(name);
    keyword = trim_right(keyword);
    exclusion = trim_right(exclusion);
    if (name.empty() || keyword.size() > name.size()) return;
    // A blank exclusion is found at the first position: it rejects every name.
    if (name.find(exclusion) != std::string_view::npos) return;
    flag = name.find(keyword) != std::string_view::npos;
}

// ---------------------------------------------------------------- .GDL

namespace {

// Columns 1 to 8 come from the keyword tables, 11 from the snow cases, 12 and 13 from the
// live-load maxima and minima. No case is gathered for 9 and 10, so they are written as 0. The
// count also stands in the line format "(13I5,A7,A)".
constexpr int GDL_COLUMNS = 13;
// Must agree with the 20I5 in both header formats.
constexpr std::int32_t GDL_COUNTS_PER_LINE = 20;

// Ranges of case numbers, with n named cases and `head` the limited CASE_MARK_3: All is 1 to n,
// Head is 1 to head, Own is head + 1 to n, and None leaves the column at 0.
enum class CaseRange { All, Head, Own, None };

// One test for match_load_name. The exclusion must not be blank, because a blank one rejects every
// name; a rule without exclusion uses no_exclusion instead.
struct KeywordRule {
    std::string keyword;
    std::string exclusion;
};

struct ColumnRule {
    CaseRange range = CaseRange::None;
    std::vector<KeywordRule> rules;
};

using ColumnTable = std::array<ColumnRule, 9>;  // columns 1..8 at 1..8

struct DeflectionTexts {
    // Stands for "nothing excluded": a non-blank text that works as long as no case name contains
    // it.
    std::string no_exclusion = to_cp932("除外荷重ありません");
    std::string before = to_cp932("前_");
    std::string snow = to_cp932("[雪荷重]");
    // Seven bytes in CP932 (1 + 4 + 2), which exactly fill the A7 of the line format; the node
    // number follows at once.
    std::string point_mark = to_cp932("|格点  ");
    // with_head applies when CASE_MARK_3 leaves at least one head case, without_head otherwise.
    ColumnTable with_head;
    ColumnTable without_head;
    // Per live-load sum (B L, A L, B T, A T) the 15-byte names it takes, for
    // the maximum and for the minimum.
    std::array<std::vector<std::string>, 4> maximum_names;
    std::array<std::vector<std::string>, 4> minimum_names;

    std::vector<KeywordRule> rules(std::initializer_list<const char*> keywords, const std::string& exclusion) const {
        std::vector<KeywordRule> out;
        for (const char* k : keywords) out.push_back({to_cp932(k), exclusion});
        return out;
    }

    DeflectionTexts() {
        const std::string& none = no_exclusion;
        const auto weight = rules({"桁自重", "鋼重", "前_桁自", "前_鋼重"}, none);
        // Kept as bare keywords because the two tables pair them with different exclusions:
        // `before` with head cases, none without.
        const std::initializer_list<const char*> attachments = {"添加", "添架", "検査", "集中", "打ち", "桁端", "格点"};
        const std::initializer_list<const char*> formwork = {"型枠", "枠荷"};
        const auto curbs = rules({"地覆", "高欄", "中央", "縁石", "遮音壁", "照明", "防護柵"}, none);
        const auto pavement = rules({"車道舗装", "歩道床版", "歩道舗装", "舗装"}, none);

        with_head[1] = {CaseRange::All, weight};
        // Columns 2 and 3 take the marked names of the head cases, columns 5 and 6 the same
        // keywords from the cases after them. A head case "前_添加" goes to column 2, a later "添加" to
        // column 5.
        with_head[2] = {CaseRange::Head,
                        rules({"前_添加", "前_添架", "前_検査", "前_集中", "前_打ち", "前_桁端", "前_格点"}, none)};
        with_head[3] = {CaseRange::Head, rules({"前_型枠", "前_枠荷"}, none)};
        with_head[4] = {CaseRange::Head, rules({"前_床版", "前_車道床", "前_ハンチ"}, none)};
        with_head[5] = {CaseRange::Own, rules(attachments, before)};
        with_head[6] = {CaseRange::Own, rules(formwork, before)};
        with_head[7] = {CaseRange::All, curbs};
        with_head[8] = {CaseRange::All, pavement};

        without_head[1] = {CaseRange::All, weight};
        without_head[2] = {CaseRange::None, {}};
        without_head[3] = {CaseRange::None, {}};
        // "床版" is also part of "歩道床版", which belongs to column 8 through the pavement rules. The
        // exclusion keeps that case from being counted in both columns.
        without_head[4] = {
            CaseRange::All,
            {{to_cp932("床版"), to_cp932("歩道床版")}, {to_cp932("車道床版"), none}, {to_cp932("ハンチ"), none}}};
        without_head[5] = {CaseRange::All, rules(attachments, none)};
        without_head[6] = {CaseRange::All, rules(formwork, none)};
        without_head[7] = {CaseRange::All, curbs};
        without_head[8] = {CaseRange::All, pavement};

        // Each text is exactly 15 bytes in CP932, as the comparison with the first 15 bytes of a
        // case name requires. The rows follow the order of the four sums; nullptr fills the second
        // place of the T rows, which have one name each.
        const char* kinds_max[4][2] = {{"B活L荷重P1 最大", "B活L荷重P2 最大"},
                                       {"A活L荷重P1 最大", "A活L荷重P2 最大"},
                                       {"B活T荷重 - 最大", nullptr},
                                       {"A活T荷重 - 最大", nullptr}};
        const char* kinds_min[4][2] = {{"B活L荷重P1 最小", "B活L荷重P2 最小"},
                                       {"A活L荷重P1 最小", "A活L荷重P2 最小"},
                                       {"B活T荷重 - 最小", nullptr},
                                       {"A活T荷重 - 最小", nullptr}};
        for (std::size_t k = 0; k < 4; ++k) {
            // The crowd load enters each of the four sums, so the alternatives compared later all
            // contain it.
            maximum_names[k].push_back(to_cp932("群集荷重 - 最大"));
            minimum_names[k].push_back(to_cp932("群集荷重 - 最小"));
            for (const char* name : kinds_max[k])
                if (name) maximum_names[k].push_back(to_cp932(name));
            for (const char* name : kinds_min[k])
                if (name) minimum_names[k].push_back(to_cp932(name));
        }
    }
};

const DeflectionTexts& deflection_texts() {
    static const DeflectionTexts t;
    return t;
}

// The cases that each column gathers, found once from the names.
struct DeflectionColumns {
    std::array<std::vector<std::int32_t>, GDL_COLUMNS + 1> cases;  // columns 1..8 and 11
    std::array<std::vector<std::int32_t>, 4> maximum;              // the four live-load sums
    std::array<std::vector<std::int32_t>, 4> minimum;
};

DeflectionColumns gather_deflection_columns(const Model& m) {
    const DeflectionTexts& t = deflection_texts();
    const std::int32_t n = m.NUMBER_CASE_NAME;
    // A negative mark counts as no head and one beyond the last case as n. std::clamp needs n to
    // be at least 0, which holds because the caller comes here only with named cases.
    const std::int32_t head = std::clamp(m.CASE_MARK_3, 0, n);
    const ColumnTable& table = head > 0 ? t.with_head : t.without_head;
    DeflectionColumns out;
    for (int k = 1; k <= 8; ++k) {
        const ColumnRule& rule = table[static_cast<std::size_t>(k)];
        std::int32_t first = 1, last = n;
        if (rule.range == CaseRange::None) continue;
        if (rule.range == CaseRange::Head) last = head;
        if (rule.range == CaseRange::Own) first = head + 1;
        for (std::int32_t c = first; c <= last; ++c) {
            // One flag serves all rules of the column, so a case is listed once however many
            // keywords it holds: "前_鋼重" satisfies both "鋼重" and "前_鋼重" but must be added a single
            // time.
            bool flag = false;
            for (const KeywordRule& r : rule.rules)
                match_load_name(m.CASE_NAME(c).padded(), r.keyword, r.exclusion, flag);
            if (flag) out.cases[static_cast<std::size_t>(k)].push_back(c);
        }
    }
    for (std::int32_t c = 1; c <= n; ++c) {
        const Name20& name = m.CASE_NAME(c);
        if (starts_with(name.padded(), t.snow)) out.cases[11].push_back(c);
        // The name has to equal a listed text over these 15 bytes; the remaining 5 of its 20 bytes
        // are free.
        const std::string_view first15 = std::string_view(name.padded()).substr(0, 15);
        for (std::size_t k = 0; k < 4; ++k) {
            auto holds = [&](const std::vector<std::string>& names) {
                return std::find(names.begin(), names.end(), first15) != names.end();
            };
            if (holds(t.maximum_names[k])) out.maximum[k].push_back(c);
            if (holds(t.minimum_names[k])) out.minimum[k].push_back(c);
        }
    }
    return out;
}

// The handed-over integer: -10,000 x the sum in m, truncated toward zero
// (0.1 mm, positive downwards). A value no I5 field can hold stays too wide
// for it, so that it shows as asterisks.
std::int64_t deflection_value(double sum) {
    // A sum of -0.01239 m gives 123.9 and is handed over as 123; +0.01239 m gives -123.
    double v = std::trunc(-10000.0 * sum);
    // Written as a negated comparison so that NaN is caught as well and becomes 1.0E15. The limit
    // also keeps the conversion to int64 defined, which it would not be for an infinite value.
    if (!(std::abs(v) < 1.0E15)) v = v < 0.0 ? -1.0E15 : 1.0E15;
    return static_cast<std::int64_t>(v);
}

// Completes the map along each girder and returns the point count of every
// girder (index 1..NUMBER_GIRDER): the entries that are positive afterwards.
std::vector<std::int32_t> complete_grid_point_map(Model& m) {
    std::vector<std::int32_t> counts(static_cast<std::size_t>(std::max(m.NUMBER_GIRDER, 0)) + 1, 0);
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        // The pass goes forward and works in place, so a point just filled can carry the next one.
        // With points 1 and 5 mapped and an element in each panel but 3-4, point 2 is filled from
        // 1, 3 from 2, and 4 from 5.
        for (std::int32_t s = 2; s <= m.NUMBER_SWAY; ++s) {
            if (m.GRID_POINT_MAP(g, s) > 0) continue;
            const bool from_before = m.GRID_POINT_MAP(g, s - 1) > 0 && m.GIRDER_ELEMENT(g, s - 1) > 0;
            const bool from_after = s < m.NUMBER_SWAY && m.GRID_POINT_MAP(g, s + 1) > 0 && m.GIRDER_ELEMENT(g, s) > 0;
            if (from_before || from_after) m.GRID_POINT_MAP(g, s) = m.GRID_NODE(g, s);
        }
        // Counted after the filling, since GRID_NODE may have supplied a value that is not
        // positive; such a point gets no line in the file.
        for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s)
            if (m.GRID_POINT_MAP(g, s) > 0) ++counts[static_cast<std::size_t>(g)];
    }
    return counts;
}

std::vector<std::string> deflection_header(const std::vector<std::int32_t>& counts) {
    std::vector<std::string> lines;
    const std::int32_t girders = static_cast<std::int32_t>(counts.size()) - 1;
    std::vector<FmtItem> items;
    items.emplace_back("TW");
    std::int32_t g = 1;
    // The body runs at least once, so "TW" is written even without girders. With 25 girders the
    // first line holds "TW" and 20 counts, the second 10 blanks and the other 5.
    do {
        for (std::int32_t k = 0; k < GDL_COUNTS_PER_LINE && g <= girders; ++k, ++g)
            items.emplace_back(counts[static_cast<std::size_t>(g)]);
        lines.push_back(format_line(cached_format(lines.empty() ? "(A2,8X,20I5)" : "(10X,20I5)"), items));
        items.clear();
    } while (g <= girders);
    return lines;
}

}  // namespace

void write_deflection_handover(Model& m, WorkFileSet& files, const HandoverRun& run, HandoverFilesWritten& written) {
    const DeflectionTexts& t = deflection_texts();
    // 1. The displacements; without named cases there is no member to read
    // and every column is 0.
    const bool cases = m.NUMBER_CASE_NAME > 0;
    if (cases) read_case_results(files, WF_Z3D, {m.NUMBER_NODE, m.NUMBER_CASE_NAME, 6}, m.NODE_RESULT);

    // 2. The map, completed along the girders; the later tables see it so.
    const std::vector<std::int32_t> counts = complete_grid_point_map(m);
    // Without named cases the lists stay empty, so the sums below never touch NODE_RESULT, which
    // was not read.
    const DeflectionColumns columns = cases ? gather_deflection_columns(m) : DeflectionColumns{};

    const std::filesystem::path path = handover_file_path(files, run.INPUT_BASE_NAME, HandoverFile::Deflection);
    handover::write_handover_file(files, path, [&](LineWriter& w) {
        // A girder's count in the header equals the number of its lines below, because both go by
        // a positive map entry. Whoever changes one test must change the other.
        w.lines(deflection_header(counts));
        const Format& line_format = cached_format("(13I5,A7,A)");
        const Format& number_format = cached_format("(I8)");
        std::string line;
        for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g)
            for (std::int32_t s = 1; s <= m.NUMBER_SWAY; ++s) {
                const std::int32_t n = m.GRID_POINT_MAP(g, s);
                if (n <= 0) continue;
                std::array<double, GDL_COLUMNS + 1> sum{};
                auto uz = [&](std::int32_t c) { return m.NODE_RESULT(n, c, 3); };
                for (std::size_t k = 1; k <= GDL_COLUMNS; ++k)
                    for (std::int32_t c : columns.cases[k]) sum[k] += uz(c);
                // The live-load columns: the most unfavourable of the four
                // sums that any case feeds (an exact 0.0 never decides).
                bool have_max = false, have_min = false;
                // Downward displacements are negative here and change sign on output, so the
                // maximum column keeps the smallest sum: of -0.01005 and -0.01205 it takes
                // -0.01205, written as 120. The flags are needed because sum starts at 0.0: of
                // 0.002 and 0.003 the result is 0.002, where a plain minimum would stay at 0.
                for (std::size_t k = 0; k < 4; ++k) {
                    double maximum = 0.0, minimum = 0.0;
                    for (std::int32_t c : columns.maximum[k]) maximum += uz(c);
                    for (std::int32_t c : columns.minimum[k]) minimum += uz(c);
                    if (maximum != 0.0) {
                        sum[12] = have_max ? std::min(sum[12], maximum) : maximum;
                        have_max = true;
                    }
                    if (minimum != 0.0) {
                        sum[13] = have_min ? std::max(sum[13], minimum) : minimum;
                        have_min = true;
                    }
                }
                const std::string number = std::string(trim(format_line(number_format, {m.NODE_NUMBER(n)})));
                std::array<FmtItem, GDL_COLUMNS + 2> items{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", ""};
                for (std::size_t k = 1; k <= GDL_COLUMNS; ++k) items[k - 1] = deflection_value(sum[k]);
                items[GDL_COLUMNS] = t.point_mark;
                items[GDL_COLUMNS + 1] = number;
                // append_formatted adds to the string, so without clearing it the previous point's
                // line would be repeated in front.
                line.clear();
                append_formatted(line, line_format, items);
                w.line(line);
            }
    });
    // Set after the file has been closed, so that remove_stale_handover_files keeps it.
    written.deflection = true;
}

}  // namespace ortelan
