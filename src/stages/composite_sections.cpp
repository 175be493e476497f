// The composite-girder section blocks: per girder and range of cross beams
// the area and the constants Iy, Iz and J of one construction kind (slab
// casting, creep, shrinkage, positive or negative temperature difference).
// A line writes its constants into the live section table and into the
// kind's stage arrays; the reading pass then checks that every girder panel
// has constants for the kind, the stage pass fills the stage constants of
// the sections the block does not name.
#include <array>
#include <string>
#include <string_view>

#include "model/lookup.h"
#include "model/model.h"
#include "model/work_files.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"
#include "runtime/free_read.h"
#include "stages/stage_blocks.h"

namespace ortelan {
namespace {

// Fixed texts of one kind: the header prefix, the stem of the lookup titles
// and the closing message.
struct KindTexts {
    std::string_view prefix;  // upper case; compared over its length
    std::string_view stem;
    std::string closing;  // CP932
};

const KindTexts& kind_texts(std::int32_t kind) {
    static const std::array<KindTexts, 5> texts = {
        KindTexts{"[GRID_SLAB_SECTION_", "[GRID_SLAB_SECTION]",
                  to_cp932("[GRID_SLAB_SECTION_n07] 131.合成断面定数(床版打設用) をチェックしてください！")},
        KindTexts{"[GRID_CREEP_SEC", "[GRID_CREEP_SECTION]",
                  to_cp932("[GRID_CREEP_SECTION_n14] 141.クリープ断面定数 をチェックしてください！")},
        KindTexts{"[GRID_SHRINK_SEC", "[GRID_SHRINK_SECTION]",
                  to_cp932("[GRID_SHRINK_SECTION_n21] 142.乾燥収縮断面定数 をチェックしてください！")},
        KindTexts{"[GRID_PLUS_TEMP_SEC", "[GRID_PLUS_TEMP_SECTION]",
                  to_cp932("[GRID_PLUS_TEMP_SECTION_n07] 143.温度差正断面定数 をチェックしてください！")},
        KindTexts{"[GRID_MINUS_TEMP_SEC", "[GRID_MINUS_TEMP_SECTION]",
                  to_cp932("[GRID_MINUS_TEMP_SECTION_n07] 144.温度差負断面定数 をチェックしてください！")},
    };
    return texts[static_cast<std::size_t>(kind)];
}

// The four stage arrays of a kind.
struct StageArrays {
    Vec<double>& area;
    Vec<double>& iy;
    Vec<double>& iz;
    Vec<double>& j;
};

StageArrays stage_arrays(Model& m, std::int32_t kind) {
    switch (kind) {
        case SECTION_KIND_SLAB:
            return {m.SLAB_SECTION_AREA, m.SLAB_SECTION_IY, m.SLAB_SECTION_IZ, m.SLAB_SECTION_J};
        case SECTION_KIND_CREEP:
            return {m.CREEP_SECTION_AREA, m.CREEP_SECTION_IY, m.CREEP_SECTION_IZ, m.CREEP_SECTION_J};
        case SECTION_KIND_SHRINKAGE:
            return {m.SHRINK_SECTION_AREA, m.SHRINK_SECTION_IY, m.SHRINK_SECTION_IZ, m.SHRINK_SECTION_J};
        case SECTION_KIND_PLUS_TEMPERATURE:
            return {m.PLUS_TEMP_SECTION_AREA, m.PLUS_TEMP_SECTION_IY, m.PLUS_TEMP_SECTION_IZ, m.PLUS_TEMP_SECTION_J};
        default:
            return {m.MINUS_TEMP_SECTION_AREA, m.MINUS_TEMP_SECTION_IY, m.MINUS_TEMP_SECTION_IZ,
                    m.MINUS_TEMP_SECTION_J};
    }
}

// Bytes of a name field as the block reads it.
constexpr std::size_t NAME_LENGTH = 256;

// A cross-beam field that stands for the first or the last cross beam: its
// first byte is "0" (so a cross beam named "01" too), or it begins with "最".
bool means_end_cross_beam(std::string_view field) {
    static const std::string most = to_cp932("最");
    return (!field.empty() && field.front() == '0') || field.starts_with(most);
}

// One data line: girder, first and last cross beam, A, Iy, Iz, J.
struct SectionLine {
    std::string girder, first, last;
    double area = 0.0, iy = 0.0, iz = 0.0, j = 0.0;
};

bool read_section_line(std::string_view row, SectionLine& line) {
    FreeReader r(row);
    r.next_text(line.girder, NAME_LENGTH).next_text(line.first, NAME_LENGTH).next_text(line.last, NAME_LENGTH);
    r.next(line.area).next(line.iy).next(line.iz).next(line.j);
    return r.ok();
}

}  // namespace

void read_grid_composite_section(Model& m, WorkFileSet& files, std::int32_t& error_count, std::int32_t section_kind,
                                 StageBlockPass pass) {
    if (section_kind < SECTION_KIND_SLAB || section_kind > SECTION_KIND_MINUS_TEMPERATURE) return;
    static const std::string girder_error = to_cp932(": 主桁名入力エラー ");
    static const std::string sway_error = to_cp932(": 横桁名入力エラー ");
    static const std::string section_name_label = to_cp932("  断面名=");

    const KindTexts& texts = kind_texts(section_kind);
    const StageArrays stage = stage_arrays(m, section_kind);
    const std::int32_t errors_before = error_count;
    // Lookups report and count their misses in the reading pass only.
    TextFile* listing = pass == StageBlockPass::Reading ? &files.chk() : nullptr;
    const std::string girder_title = std::string(texts.stem) + girder_error;
    const std::string sway_title = std::string(texts.stem) + sway_error;

    const LineNameIndex girders(m.NUMBER_GIRDER, m.GIRDER_NAME);
    const LineNameIndex sways(m.NUMBER_SWAY, m.SWAY_NAME);
    for (const std::string& row : read_stage_block_rows(files.input(), texts.prefix)) {
        SectionLine line;
        if (!read_section_line(row, line)) continue;
        if (pass == StageBlockPass::Presence) {
            m.SLAB_SECTION_FOUND = true;
            return;
        }
        const std::int32_t g = girders.find(line.girder, error_count, listing, girder_title);
        std::int32_t s1 =
            means_end_cross_beam(line.first) ? 1 : sways.find(line.first, error_count, listing, sway_title);
        std::int32_t s2 =
            means_end_cross_beam(line.last) ? m.NUMBER_SWAY : sways.find(line.last, error_count, listing, sway_title);
        if (g == 0 || s1 == 0 || s2 == 0) continue;
        if (s1 > s2) std::swap(s1, s2);
        if (s1 == s2) s2 = s1 + 1;
        if (s1 >= m.NUMBER_SWAY) continue;
        for (std::int32_t s = s1; s < s2; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e <= 0) continue;
            const std::int32_t k = m.ELEMENT_SECTION(e);
            const bool swapped = is_true(m.SECTION_FLAG(k));
            const double iy = swapped ? line.iz : line.iy;
            const double iz = swapped ? line.iy : line.iz;
            m.SECTION_AREA(k) = line.area;
            m.SECTION_IY(k) = iy;
            m.SECTION_IZ(k) = iz;
            m.SECTION_J(k) = line.j;
            stage.area(k) = line.area;
            stage.iy(k) = iy;
            stage.iz(k) = iz;
            stage.j(k) = line.j;
            if (section_kind == SECTION_KIND_MINUS_TEMPERATURE) m.NUMBER_TIME_DEPENDENT_CASE = 4;
        }
    }

    if (pass == StageBlockPass::Presence) return;
    if (section_kind == SECTION_KIND_SLAB && !m.SLAB_SECTION_FOUND) return;
    if (section_kind == SECTION_KIND_MINUS_TEMPERATURE && m.NUMBER_TIME_DEPENDENT_CASE != 4) return;

    if (pass == StageBlockPass::Stage) {
        // Sections without constants of their own for the kind keep the
        // section table's.
        for (std::int32_t k = 1; k <= m.NUMBER_SECTION; ++k) {
            if (stage.iy(k) >= 1.0E-6) continue;
            stage.area(k) = m.SECTION_AREA(k);
            stage.iy(k) = m.SECTION_IY(k);
            stage.iz(k) = m.SECTION_IZ(k);
            stage.j(k) = m.SECTION_J(k);
        }
        return;
    }

    // Every girder panel needs the kind's constants; spring elements have none.
    TextFile& chk = files.chk();
    for (std::int32_t g = 1; g <= m.NUMBER_GIRDER; ++g) {
        for (std::int32_t s = 1; s < m.NUMBER_SWAY; ++s) {
            const std::int32_t e = m.GIRDER_ELEMENT(g, s);
            if (e <= 0) continue;
            const std::int32_t k = m.ELEMENT_SECTION(e);
            if (m.SECTION_NAME(k) == std::string_view("SPRING_ELEMENT")) continue;
            if (stage.area(k) > 0.0 && stage.iy(k) > 0.0 && stage.iz(k) > 0.0 && stage.j(k) > 0.0) continue;
            ++error_count;
            chk.write_line("");
            chk.write_line(free_line({" Error: AREA or Iy or Iz or J is 0", "  Section NO = ", k}));
            chk.write_line(free_line({std::string(34, ' '), section_name_label, m.SECTION_NAME(k).trimmed()}));
        }
    }
    if (error_count > errors_before) {
        chk.write_line("");
        chk.write_line(free_line({texts.closing}));
    }
}

}  // namespace ortelan
