#pragma once
// Reading the girder-diagram tables of the Model with their bounds checked:
// an entry outside a table (a table sized for another run, a panel or case
// past its end) reads as 0, so a stale selection draws nothing rather than
// reading out of bounds. Shared by the scales and the drawings.
#include "model/model.h"

namespace ortelan::diagram {

// The panels of girder g: first .. first + count - 1, and its length L (the
// station of the last panel's end; 0 for a girder without panels).
struct GirderSpan {
    int first = 1, count = 0;
    double length = 0;
    int last() const { return first + count - 1; }
};

GirderSpan girder_span(const Model& m, int g);
// Station of the end of panel p (GIRDER_STATION), and of its start (0 for
// the girder's first panel).
double panel_end(const Model& m, int g, int p);
double panel_start(const Model& m, int g, const GirderSpan& s, int p);
double stored_force(const Model& m, int g, int p, int q, int e);
double stored_displacement(const Model& m, int g, int s, int q, int k);
// Whether q is one of the named cases 1 .. NUMBER_CASE_NAME.
bool named_case(const Model& m, int q);
int diagram_map(const Model& m, int g, int s);

// The horizontal extent of a diagram for a girder of length L and the
// horizontal divisor Fh: from B = 0.5 L - 0.4 H - 2.0 to H = L / Fh.
struct HorizontalExtent {
    double H = 0, B = 0;
    double width() const { return H - B; }
};
inline HorizontalExtent horizontal_extent(double L, double Fh) {
    const double H = L / Fh;
    return {H, 0.5 * L - 0.4 * H - 2.0};
}

}  // namespace ortelan::diagram
