#include "grid_input/read_grid_common.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "model/input_stop.h"
#include "model/lookup.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"

namespace ortelan {

namespace {

constexpr std::int32_t GRID_COMMON_LINE_LIMIT = 200;
constexpr std::int32_t GRID_GRID_ENTRIES = 3;

// What a row of [GRID_COMMON] sets.
enum class CommonItem {
    LineFile,
    Dz,
    AnalysisType,
    Truss,
    BoxGirder,
    GirderType,
    FilenameBefore,
    MaterialType,
    MetalConstants,
    ConcreteConstants,
    UpperLine,
    LowerLine,
    CenterLine,
};

struct CommonKey {
    std::string_view key;
    CommonItem item;
};

// In the order they are tried: the first key a row begins with decides, so
// any row beginning "LI" is the alignment-file row.
constexpr CommonKey COMMON_KEYS[] = {
    {"LI", CommonItem::LineFile},
    {"FILE_", CommonItem::LineFile},
    {"DZ", CommonItem::Dz},
    {"AN", CommonItem::AnalysisType},
    {"ALL_T", CommonItem::Truss},
    {"YES_B", CommonItem::BoxGirder},
    {"GI", CommonItem::GirderType},
    {"FILEN", CommonItem::FilenameBefore},
    {"MA", CommonItem::MaterialType},
    {"ME", CommonItem::MetalConstants},
    {"ST", CommonItem::MetalConstants},
    {"CO", CommonItem::ConcreteConstants},
    {"UP", CommonItem::UpperLine},
    {"LO", CommonItem::LowerLine},
    {"CE", CommonItem::CenterLine},
};

struct Texts {
    std::string common_required = to_cp932("[GRID_COMMON]: 基本データの入力必要");
    // The stage message of each CommonItem, in the enumeration's order.
    std::string item_message[13] = {
        to_cp932("[GRID_COMMON]: 線形ファイル拡張子の入力必要"),
        to_cp932("[GRID_COMMON]: Z座標一括修正量"),
        to_cp932("[GRID_COMMON]: 解析タイプの入力必要"),
        to_cp932("[GRID_COMMON]: TRUSS構造_ピン"),
        to_cp932("[GRID_COMMON]: 箱桁BOX_GIRDER(NO_YES)"),
        to_cp932("[GRID_COMMON]: 主桁タイプの入力必要"),
        to_cp932("[GRID_COMMON]: 合成前(初期結果)ファイル名の入力必要"),
        to_cp932("[GRID_COMMON]: 材料タイプの入力必要"),
        to_cp932("[GRID_COMMON]: メタル定数の入力必要"),
        to_cp932("[GRID_COMMON]: CONCRETE定数の入力必要"),
        to_cp932("[GRID_COMMON]: 最上側ライン名の入力必要"),
        to_cp932("[GRID_COMMON]: 最下側ライン名の入力必要"),
        to_cp932("[GRID_COMMON]: 道路中心線の入力必要"),
    };
    std::string grid_required = to_cp932("[GRID_GRID]: 橋面ライン名,主桁名,横桁名の入力必要");
    std::string grid_read = to_cp932("[GRID_GRID]: 橋面ライン名,主桁名,横桁名の入力必要**");
    std::string girders_required = to_cp932("[GRID_GRID]: 主桁本数と主桁名の入力必要");
    std::string lines_required = to_cp932("[GRID_GRID]: その他線本数と線名の入力必要");
    std::string sways_required = to_cp932("[GRID_GRID]: 横桁本数と横桁名の入力必要");
    std::string stop_box = to_cp932("基本データの入力必要 Error in Your Data,");

    std::string two_at_least = to_cp932("主桁, 横桁, 橋面線は少なくでも2本以上で入力してください！！！");
    std::string two_at_least_box = to_cp932("主桁, 横桁は少なくでも2本以上！！！");
    std::string number_girder = to_cp932(" NUMBER 主桁=");
    std::string number_sway = to_cp932(" NUMBER 横桁=");
    std::string number_line = to_cp932(" NUMBER 橋面線=");
    std::string girders_beyond = to_cp932("主桁本数は制限値を超えました！！！");
    std::string sways_beyond = to_cp932("横桁本数は制限値を超えました！！！");
    std::string lines_beyond = to_cp932("橋面線本数は制限値を超えました！！！");
    std::string girder_repeated = to_cp932("[GRID_GRID]: 主桁名は重複: ");
    std::string sway_repeated = to_cp932("[GRID_GRID]: 横桁名は重複: ");
    std::string line_repeated = to_cp932("[GRID_GRID]: 線名は重複: ");
    std::string line_as_girder = to_cp932("[GRID_GRID]: 線名と主桁名は同じ: 線 ");
    std::string line_as_girder_girder = to_cp932(" = 主桁 ");

    // Value tests.
    std::string plane = to_cp932("平");
    std::string before_composite = to_cp932("合成前");
    std::string after_composite = to_cp932("合成後");
    std::string initial = to_cp932("初期");
    std::string time_dependent[3] = {to_cp932("合成不"), to_cp932("合成２"), to_cp932("合成2")};
    std::string metal_kana = to_cp932("メタル");
    std::string mixed_lead = to_cp932("混");
    std::string mixed = to_cp932("混合");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

constexpr std::string_view COUNT_STOP_CAPTION = "PRESS <ENTER> KEY TO Exit ...SEE *.CHK FILE";

// The generic stop of the two blocks: the stage message (when given) as a
// free-format line, then the box, the editor and the end (exit status 1).
[[noreturn]] void stop_common(WorkFileSet& files, const std::string* stage) {
    if (stage != nullptr) files.chk().write_line(free_line({trim(*stage)}));
    stop_reading(files, texts().stop_box, SEE_CHECK_LISTING_UPPER);
}

// The stop of a count check: the box only (the check listing is not opened),
// then the end with exit status 1.
[[noreturn]] void stop_on_count(WorkFileSet& files, const std::string& box_text) {
    stop_with_box_only(files, box_text, COUNT_STOP_CAPTION,
                       "input error: the grid's girder, cross-beam or deck-line count");
}

// A name of the top, bottom or centre line: "AUTO..." and "0" are automatic.
Name20 line_name(const std::string& value) {
    const Name20 name(value);
    if (starts_with(name.padded(), "AUTO") || name.trimmed() == "0") return Name20(automatic_line_name());
    return name;
}

// The before-composite name without its extension: cut before the last "."
// found at position 2 or later of the trimmed name.
std::string without_extension(std::string_view given) {
    std::string name(trim_right(given));
    for (std::size_t at = name.size(); at >= 2; --at)
        if (name[at - 1] == '.') {
            name.resize(at - 1);
            break;
        }
    return name;
}

void set_girder_type(Model& m, std::string_view v) {
    const Texts& t = texts();
    const char first = v.empty() ? ' ' : v[0];
    if (first == '2' || starts_with(v, t.before_composite) || starts_with(v, "BE") || starts_with(v, "be"))
        m.GIRDER_TYPE = GIRDER_BEFORE_COMPOSITE;
    if (first == '3' || starts_with(v, t.after_composite) || starts_with(v, "AF") || starts_with(v, "af"))
        m.GIRDER_TYPE = GIRDER_AFTER_COMPOSITE;
    if (first == '4' || starts_with(v, t.initial) || starts_with(v, "ST") || starts_with(v, "st") ||
        starts_with(v, "IN") || starts_with(v, "in"))
        m.GIRDER_TYPE = GIRDER_INITIAL_RESULTS;
    for (const std::string& lead : t.time_dependent)
        if (starts_with(v, lead)) m.GIRDER_TYPE = GIRDER_TIME_DEPENDENT;
}

// Whether v begins with "メタル+" or METAL, metal, STEEL or steel and "+",
// followed by `letter` in upper or lower case.
bool metal_plus(std::string_view v, char letter) {
    const char lower = static_cast<char>(letter - 'A' + 'a');
    const std::string leads[] = {texts().metal_kana, "METAL", "metal", "STEEL", "steel"};
    for (const std::string& lead : leads)
        for (const char l : {letter, lower})
            if (starts_with(v, lead + '+' + l)) return true;
    return false;
}

void set_material_type(GridCommon& c, std::string_view v) {
    const Texts& t = texts();
    const char first = v.empty() ? ' ' : v[0];
    if (first == '2' || starts_with(v, "PC") || starts_with(v, "pc")) c.MATERIAL_TYPE = "PC";
    if (first == '3' || starts_with(v, "RC") || starts_with(v, "rc")) c.MATERIAL_TYPE = "RC";
    if (first == '4' || metal_plus(v, 'P')) c.MATERIAL_TYPE = "METAL+PC";
    if (first == '5' || metal_plus(v, 'R')) c.MATERIAL_TYPE = "METAL+RC";
    if (first == '6' || starts_with(v, t.mixed_lead)) c.MATERIAL_TYPE = t.mixed;
}

// Reads the values of a recognised row after its key and label; false when
// they do not read. Values read before a failure are kept.
bool read_common_values(Model& m, CommonItem item, FreeReader& r) {
    GridCommon& c = m.grid_common();
    if (item == CommonItem::Dz) return r.next(c.DZ).ok();
    if (item == CommonItem::MetalConstants) return r.next(c.METAL_E).next(c.METAL_V).ok();
    if (item == CommonItem::ConcreteConstants) return r.next(c.CONCRETE_E).next(c.CONCRETE_V).ok();

    std::string v;
    if (!r.next(v).ok()) return false;
    const char first = v.empty() ? ' ' : v[0];
    switch (item) {
        case CommonItem::LineFile:
            c.LINE_FILE_EXT_NAME = std::string(trim_right(cut_to_width(v, LINE_FILE_EXT_NAME_WIDTH)));
            break;
        case CommonItem::AnalysisType:
            if (starts_with(v, "2") || starts_with(v, texts().plane) || starts_with(v, "2D") || starts_with(v, "2d"))
                c.ANALYSIS_TYPE_3D = false;
            c.MODEL_3D = c.ANALYSIS_TYPE_3D;
            break;
        case CommonItem::Truss:
            break;  // read, and not used
        case CommonItem::BoxGirder:
            c.BOX_GIRDER = (first == 'B' || first == 'b') ? 1 : (first == 'O' || first == 'o') ? 2 : 0;
            break;
        case CommonItem::GirderType:
            set_girder_type(m, v);
            break;
        case CommonItem::FilenameBefore:
            c.FILENAME_BEFORE = without_extension(cut_to_width(v, FILENAME_BEFORE_WIDTH));
            break;
        case CommonItem::MaterialType:
            set_material_type(c, v);
            break;
        case CommonItem::UpperLine:
            c.UPPER_LINE_NAME = line_name(v);
            break;
        case CommonItem::LowerLine:
            c.LOWER_LINE_NAME = line_name(v);
            break;
        case CommonItem::CenterLine:
            c.CENTER_LINE_NAME = line_name(v);
            break;
        default:
            break;
    }
    return true;
}

void read_title(Model& m, WorkFileSet& files, const std::string& stage) {
    TextFile& input = files.input();
    std::string record;
    const ReadLine r = input.is_open() && input.rewind() ? input.read_line(record, GRID_TITLE_WIDTH) : ReadLine::Error;
    if (r != ReadLine::Ok && r != ReadLine::TooLong) stop_common(files, &stage);
    m.TITLE = cut_to_width(record, GRID_TITLE_WIDTH);
}

void read_grid_common(Model& m, WorkFileSet& files, GridReading& reading, std::string& stage) {
    BlockInput block(files);
    if (!block.find(GRID_COMMON_HEADER)) stop_common(files, &stage);
    const GridBlockEnd end = for_each_grid_row(block, GRID_COMMON_LINE_LIMIT, [&](const std::string& row) {
        const CommonKey* key = std::find_if(std::begin(COMMON_KEYS), std::end(COMMON_KEYS),
                                            [&](const CommonKey& k) { return has_key(row, k.key); });
        if (key == std::end(COMMON_KEYS)) {
            report_grid_unknown_input(files, GRID_COMMON_TITLE, row, reading);
            return;
        }
        stage = texts().item_message[static_cast<int>(key->item)];
        FreeReader r(row);
        std::string word, label;
        r.next(word).next(label);
        if (!r.ok() || !read_common_values(m, key->item, r))
            report_grid_unknown_input(files, GRID_COMMON_TITLE, row, reading);
    });
    if (end == GridBlockEnd::EndOfFile) stop_common(files, &stage);
}

// One name list of [GRID_GRID]: KEY, LABEL, the count and that many names,
// read on over the following lines as far as the list needs. Names beyond
// the table's capacity are read and not stored. Returns the reader's status.
ReadStatus read_name_list(BlockInput& block, const std::string& row, std::int32_t& count, Vec<Name20>& names,
                          std::int32_t capacity) {
    FreeReader r(row, [&block](std::string& record) { return block.next_row(record) != BlockRow::EndOfFile; });
    std::string word, label;
    r.next(word).next(label).next(count);
    for (std::int32_t i = 1; r.ok() && i <= count; ++i) {
        std::string name;
        if (r.next(name).ok() && i <= capacity) names(i) = name;
    }
    return r.status();
}

// "-" marks a cross beam whose stiffness is ignored; on an inner cross beam a
// "+" after it makes kind 2.
void set_sway_marks(Model& m) {
    const std::int32_t stored = std::min(m.NUMBER_SWAY, m.MAX_SWAY);
    for (std::int32_t i = 1; i <= stored; ++i) {
        m.SWAY_KIND(i) = 0;
        std::string name = m.SWAY_NAME(i).padded();
        if (name[0] != '-') continue;
        m.SWAY_MINUS_MARK(i) = LOGICAL_TRUE;
        name.erase(0, 1);
        if (i == 1 || i == m.NUMBER_SWAY) {
            m.SWAY_KIND(i) = 1;
        } else if (name[0] == '+') {
            m.SWAY_KIND(i) = 2;
            name.erase(0, 1);
        } else {
            m.SWAY_KIND(i) = 1;
        }
        m.SWAY_NAME(i) = name;
    }
}

// False when the block is absent.
bool read_grid_grid(Model& m, WorkFileSet& files, GridReading& reading, std::string& stage) {
    const Texts& t = texts();
    stage = t.grid_required;
    BlockInput block(files);
    if (!block.find(GRID_GRID_HEADER)) return false;
    std::string row;
    for (std::int32_t entry = 1; entry <= GRID_GRID_ENTRIES; ++entry) {
        if (block.next_row(row) == BlockRow::EndOfFile) stop_common(files, &stage);
        ReadStatus status;
        if (has_key(row, "GI")) {
            stage = t.girders_required;
            status = read_name_list(block, row, m.NUMBER_GIRDER, m.GIRDER_NAME, m.MAX_GIRDER);
        } else if (has_key(row, "LI")) {
            stage = t.lines_required;
            status = read_name_list(block, row, m.NUMBER_LINE, m.LINE_NAME, m.MAX_LINE);
        } else if (has_key(row, "SW")) {
            stage = t.sways_required;
            status = read_name_list(block, row, m.NUMBER_SWAY, m.SWAY_NAME, m.MAX_SWAY);
            set_sway_marks(m);
        } else {
            report_grid_unknown_input(files, GRID_GRID_TITLE, row, reading);
            continue;
        }
        // A list that runs out of input ends inside the entries.
        if (status == ReadStatus::OutOfData) stop_common(files, &stage);
        if (status != ReadStatus::Ok) report_grid_unknown_input(files, GRID_GRID_TITLE, row, reading);
    }
    stage = t.grid_read;
    return true;
}

void check_grid_counts(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    if (reading.ERROR_COUNT > 0) stop_common(files, nullptr);
    if (std::min({m.NUMBER_LINE, m.NUMBER_GIRDER, m.NUMBER_SWAY}) <= 1) {
        ++reading.ERROR_COUNT;
        chk.write_line(free_line({t.two_at_least}));
        write_count_line(chk, t.number_girder, m.NUMBER_GIRDER);
        write_count_line(chk, t.number_sway, m.NUMBER_SWAY);
        write_count_line(chk, t.number_line, m.NUMBER_LINE);
        stop_on_count(files, t.two_at_least_box);
    }
    const struct {
        std::int32_t count, capacity;
        const std::string& text;
    } limits[] = {
        {m.NUMBER_GIRDER, m.MAX_GIRDER, t.girders_beyond},
        {m.NUMBER_SWAY, m.MAX_SWAY, t.sways_beyond},
        {m.NUMBER_LINE, m.MAX_LINE, t.lines_beyond},
    };
    for (const auto& limit : limits)
        if (limit.count > limit.capacity) {
            ++reading.ERROR_COUNT;
            chk.write_line(free_line({limit.text}));
            stop_on_count(files, limit.text);
        }
}

// Names 1..count of one list that an earlier entry of the list already
// holds, each listed after `lead`; the count of such names.
std::int32_t list_repeated_names(TextFile& chk, const Vec<Name20>& names, std::int32_t count, std::string_view lead) {
    std::int32_t repeated = 0;
    for (std::int32_t j = 2; j <= count; ++j)
        if (find_line_index_silently(names(j).trimmed(), j - 1, names) > 0) {
            chk.write_line(free_line({std::string(lead) + std::string(names(j).trimmed())}));
            ++repeated;
        }
    return repeated;
}

// Every name is looked up by its text, the first entry of a name winning, and
// a deck load's bounding line is sought among the deck lines before the
// girders: a name twice in a list, or a deck line named like a girder, would
// silently stand for another. Each is listed, and any ends the reading.
void check_grid_names(Model& m, WorkFileSet& files, GridReading& reading) {
    const Texts& t = texts();
    TextFile& chk = files.chk();
    std::int32_t errors = list_repeated_names(chk, m.GIRDER_NAME, m.NUMBER_GIRDER, t.girder_repeated) +
                          list_repeated_names(chk, m.SWAY_NAME, m.NUMBER_SWAY, t.sway_repeated) +
                          list_repeated_names(chk, m.LINE_NAME, m.NUMBER_LINE, t.line_repeated);
    for (std::int32_t l = 1; l <= m.NUMBER_LINE; ++l) {
        const std::int32_t g = find_line_index_silently(m.LINE_NAME(l).trimmed(), m.NUMBER_GIRDER, m.GIRDER_NAME);
        if (g == 0) continue;
        chk.write_line(free_line({t.line_as_girder + std::string(m.LINE_NAME(l).trimmed()) + t.line_as_girder_girder +
                                  std::string(m.GIRDER_NAME(g).trimmed())}));
        ++errors;
    }
    if (errors == 0) return;
    reading.ERROR_COUNT += errors;
    stop_common(files, nullptr);
}

}  // namespace

void read_grid_common_and_grid(Model& m, WorkFileSet& files, GridReading& reading) {
    m.grid_common() = GridCommon{};
    m.GIRDER_TYPE = GIRDER_NON_COMPOSITE;
    m.NUMBER_LINE = 0;
    m.NUMBER_CROSS = 0;
    m.NUMBER_GIRDER = 0;
    m.NUMBER_SWAY = 0;
    m.SWAY_MINUS_MARK.fill(LOGICAL_FALSE);

    std::string stage = texts().common_required;
    read_title(m, files, stage);
    read_grid_common(m, files, reading, stage);
    // Without [GRID_GRID] the grid has no cross beams: the errors are left
    // to the check listing.
    if (!read_grid_grid(m, files, reading, stage)) return;
    check_grid_counts(m, files, reading);
    check_grid_names(m, files, reading);
}

}  // namespace ortelan
