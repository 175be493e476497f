// The model export for a general finite-element pre-processor: command lines
// for the element group, material properties, real constants, nodes,
// elements with their orientation nodes, and the fixed degrees of freedom.
// Everything is numbered by its index in the tables, never by user numbers.
#include <array>
#include <utility>

#include "listings/input_echo.h"
#include "listings/listing_text.h"
#include "model/output_files.h"
#include "model/output_retry.h"
#include "platform/system.h"
#include "runtime/cp932.h"
#include "runtime/fixed_write.h"

namespace ortelan {

using listing::LineWriter;

namespace {

// Densities written with the first two materials: steel and concrete, in the
// kN-based unit system above the modulus threshold, else in the tf-based one.
constexpr double STEEL_E_KN_ABOVE = 1.0E8;
constexpr double STEEL_DENSITY_KN = 7.85;
constexpr double STEEL_DENSITY_TF = 0.80053;
constexpr double CONCRETE_E_KN_ABOVE = 2.0E7;
constexpr double CONCRETE_DENSITY_KN = 2.5;
constexpr double CONCRETE_DENSITY_TF = 0.25495;

struct GeoTexts {
    std::string group_comment = to_cp932("C*   要素定義：SHELL4T要素，   BEAM3D:３次元梁要素       ");
    std::string group = " EGROUP, 1 BEAM3D , 0, 0, 0, 0, 0, 0, 0, 0,    ";
    std::array<std::string, 7> dof_text = {
        "", ",  UX,  0, ", ",  UY,  0, ", ",  UZ,  0, ", ",  RX,  0, ", ",  RY,  0, ", ",  RZ,  0, "};
};

const GeoTexts& texts() {
    static const GeoTexts t;
    return t;
}

double poisson_ratio(double e, double nu_or_g) {
    // A value above 1.0 is a shear modulus G.
    return nu_or_g <= 1.0 ? nu_or_g : e / (2.0 * nu_or_g) - 1.0;
}

double density(std::int32_t material, double e) {
    if (material == 1) return e > STEEL_E_KN_ABOVE ? STEEL_DENSITY_KN : STEEL_DENSITY_TF;
    if (material == 2) return e > CONCRETE_E_KN_ABOVE ? CONCRETE_DENSITY_KN : CONCRETE_DENSITY_TF;
    return 0.0;
}

void node_line(LineWriter& w, std::int32_t number, double x, double y, double z) {
    w.line(format_line("(A2,2X,I11,3(1X,E15.8))", {"ND", number, x, y, z}));
}

}  // namespace

std::filesystem::path geo_export_path(const WorkFileSet& files, const InputEchoRun& run) {
    return files.RESULTS_FOLDER / to_fs_path(std::string(trim_right(run.INPUT_BASE_NAME)) + ".GEO");
}

bool write_geo_model(const Model& m, TextFile& geo, const InputEchoRun& run) {
    const GeoTexts& t = texts();
    LineWriter w(geo);
    w.line(t.group_comment);
    w.line(t.group);

    for (std::int32_t k = 1; k <= m.NUMBER_MATERIAL; ++k) {
        const double e = m.MATERIAL_E(k);
        if (!(e > 0.0)) continue;
        const std::pair<const char*, double> properties[] = {
            {", EX,   ", e}, {", NUXY, ", poisson_ratio(e, m.MATERIAL_NU(k))}, {", DENS, ", density(k, e)}};
        for (const auto& [command, value] : properties)
            w.line(format_line("(A8,1X,I3,A8,E14.6)", {" MPROP, ", k, command, value}));
        w.line(std::string(8, ' '));
    }

    for (std::int32_t s = 1; s <= m.NUMBER_SECTION; ++s) {
        if (!(m.SECTION_AREA(s) > 0.0)) continue;
        w.line(format_line("(A11,1X,I4,A8,3F12.6,1X,A12,F12.6)",
                           {"RCONST, 1, ", s, ", 1, 8, ", m.SECTION_AREA(s), m.SECTION_IY(s), m.SECTION_IZ(s),
                            ", 0 0 0 0,  ", m.SECTION_J(s)}));
    }

    // Direction nodes exist only when the grid generation of this analysis
    // created them; they stand for a direction, not a point of the model.
    const bool directions = run.DIRECTION_NODES_CREATED;
    const std::int32_t n_dir = run.DIRECTION_NODE_NUMBER;
    auto is_3d_direction = [&](std::int32_t node) {
        if (!directions || !run.MODEL_3D || node <= 0) return false;
        const std::int32_t number = m.NODE_NUMBER(node);
        return number >= n_dir && number <= n_dir + 5;
    };

    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        const double x = m.NODE_COORD(n, 1), y = m.NODE_COORD(n, 2), z = m.NODE_COORD(n, 3);
        if (is_3d_direction(n)) continue;
        if (directions && !run.MODEL_3D && m.NODE_NUMBER(n) == n_dir)
            node_line(w, n, x - 10.0, x + 5.0, 0.0);
        else
            node_line(w, n, x, y, z);
    }

    std::int32_t active_material = 0;
    std::int32_t active_set = 0;
    std::int32_t last_set = m.NUMBER_SECTION;
    std::int32_t last_node = m.NUMBER_NODE;
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        const std::int32_t mat = m.ELEMENT_MATERIAL(e);
        const std::int32_t sec = m.ELEMENT_SECTION(e);
        if (mat != active_material) {
            w.line(format_line("(A12,1X,I8)", {"ACTSET MP   ", mat}));
            active_material = mat;
        }
        if (sec != active_set) {
            w.line(format_line("(A12,1X,I8)", {"ACTSET RC   ", sec}));
            active_set = sec;
        }
        bool released = false;
        for (int k = 1; k <= 12; ++k)
            if (m.ELEMENT_RELEASE(e, k) == 1) released = true;
        if (released) {
            // A released element gets a real-constant set of its own that
            // carries its release code.
            const std::int32_t r = ++last_set;
            const double a = sec > 0 ? m.SECTION_AREA(sec) : 0.0;
            const double iy = sec > 0 ? m.SECTION_IY(sec) : 0.0;
            const double iz = sec > 0 ? m.SECTION_IZ(sec) : 0.0;
            const double j = sec > 0 ? m.SECTION_J(sec) : 0.0;
            w.line(format_line("(A11,1X,I4,A8,3F12.6,1X,A6,1X,A6,1X,A6,F12.6)",
                               {"RCONST, 1, ", r, ", 1, 8, ", a, iy, iz, ", 0 0 ", listing::release_flags_text(m, e, 1),
                                listing::release_flags_text(m, e, 7), j}));
            active_set = r;
        }

        const std::int32_t ni = m.ELEMENT_NODES(e, 1);
        const std::int32_t nj = m.ELEMENT_NODES(e, 2);
        const std::int32_t nk = m.ELEMENT_NODES(e, 3);
        std::int32_t third = nk;
        if (is_3d_direction(nk)) {
            // An orientation node one unit from node I in the keyword's
            // direction, one for every such element.
            static constexpr std::array<std::array<double, 3>, 6> offset = {
                {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};
            const auto& d = offset[static_cast<std::size_t>(m.NODE_NUMBER(nk) - n_dir)];
            third = ++last_node;
            node_line(w, third, m.NODE_COORD(ni, 1) + d[0], m.NODE_COORD(ni, 2) + d[1], m.NODE_COORD(ni, 3) + d[2]);
        }
        w.line(format_line("(A2,2X,I11,A12,3(2X,I10))", {"EL", e, ",  CR 0, 3, ", ni, nj, third}));
    }

    for (std::int32_t n = 1; n <= m.NUMBER_NODE; ++n) {
        if (is_true(m.NODE_UNUSED(n))) continue;
        for (int d = 1; d <= 6; ++d)
            if (m.BOUNDARY_CODE(6 * (n - 1) + d) == 1)
                w.line(format_line("(A5,1X,I5,A11,2I6)", {"DND, ", n, t.dof_text[static_cast<std::size_t>(d)], n, 1}));
    }
    return w.ok();
}

void write_geo_model_export(const Model& model, WorkFileSet& files, const InputEchoRun& run) {
    const std::filesystem::path path = geo_export_path(files, run);
    TextFile geo;
    open_output_or_end(files, geo, path, write_error_text(path_message_text(path)));
    const bool written = write_geo_model(model, geo, run);
    close_output_or_end(files, geo, path, written, geo.error());
}

}  // namespace ortelan
