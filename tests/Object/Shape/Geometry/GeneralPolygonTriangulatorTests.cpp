/*
 * The general polygon triangulator against an independent polygon clipper:
 * the triangles of simple outlines, holes, islands, overlapping, crossing
 * and touching contours cover exactly the even-odd region (area, and a grid
 * of sample points each inside exactly one triangle or none), face the way
 * the first contour runs, and come in the counts a triangulation of a
 * simple region has; crossings carry interpolated attributes; a bounded
 * fuzzer; random self-crossing contour sets on a lattice against exact
 * crossing counts; and allocations that fail.
 */
#include "GeometryFixture.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygonTriangulator.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Shapes are written in double, while the triangulator reads float. The reference functions round
// to float first where that difference would matter.
struct P2 {
    double x, y;
};
using Contour = std::vector<P2>;
using Shape = std::vector<Contour>;

/* How the plane of a shape's (x, y) lies in space. */
enum class Plane { XY, FacingX, FacingY };

// The fixed third coordinate is not zero, so a triangulator that assumed a plane through the
// origin would be found out. A counter-clockwise shape faces +z in XY, +x in FacingX and -y in
// FacingY, so both signs of the normal occur.
TVgPoint3D Embed(const P2 &p, Plane plane) {
    switch (plane) {
        case Plane::FacingX: return {0.5f, (float)p.x, (float)p.y};
        case Plane::FacingY: return {(float)p.x, -0.25f, (float)p.y};
        default: return {(float)p.x, (float)p.y, 0.75f};
    }
}
// Undoes Embed by dropping the fixed coordinate. The two must be changed together, or every check
// on area and direction would compare different shapes.
P2 Flatten(const TVgPoint3D &p, Plane plane) {
    switch (plane) {
        case Plane::FacingX: return {p.y, p.z};
        case Plane::FacingY: return {p.x, p.z};
        default: return {p.x, p.y};
    }
}

/* Of the contour as the triangulator sees it, in float. */
double SignedArea(const Contour &c) {
    // Wraps the index so that the last edge closes the contour, and rounds to float as Embed does.
    const auto at = [&c](size_t i) { return P2{(float)c[i % c.size()].x, (float)c[i % c.size()].y}; };
    double a = 0;
    // Adds a fan of triangles from vertex 0, which keeps the products small. For the unit square i
    // = 1 and i = 2 add 1 each and the other terms are 0, so the result is 2 / 2 = 1.
    for (size_t i = 0; i < c.size(); ++i) {
        const P2 o = at(0), p = at(i), q = at(i + 1);
        a += (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
    }
    return a / 2;
}
// Half the cross product: the signed area of the triangle a, b, c, positive when it runs
// counter-clockwise. Callers that just want the side of a line use its sign.
double Cross(const P2 &a, const P2 &b, const P2 &c) {
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

/* The even-odd area from the clipper, the independent reference. */
double EvenOddArea(const Shape &shape) {
    // The clipper works in integers, so coordinates are multiplied by 2 to the 24th. Shapes of a
    // few units across keep about seven decimal places.
    const double scale = 1 << 24;
    ClipperLib::Paths paths;
    for (const Contour &c : shape) {
        ClipperLib::Path path;
        for (const P2 &p : c)
            path.push_back({(ClipperLib::cInt)std::llround((float)p.x * scale),
                            (ClipperLib::cInt)std::llround((float)p.y * scale)});
        paths.push_back(path);
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    // A union of one set of paths with itself, filled even-odd, yields the even-odd region as
    // outlines that do not cross. There are no clip paths, so the second fill rule has nothing to
    // act on.
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    double area = 0;
    // The clipper gives holes the opposite direction to outer outlines, so their areas are
    // negative and the plain sum is the net area.
    for (const ClipperLib::Path &path : solution) area += ClipperLib::Area(path);
    return area / (scale * scale);
}

// Counts the edges that a ray from q towards +x crosses; an odd count is inside. All contours go
// into one parity, which is what makes holes and islands come out right without knowing which is
// which.
bool InsideEvenOdd(const Shape &shape, const P2 &q) {
    bool inside = false;
    for (const Contour &c : shape)
        for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            const P2 a = {(float)c[i].x, (float)c[i].y}, b = {(float)c[j].x, (float)c[j].y};
            // The strict comparison on both ends counts a vertex at the height of q once when the
            // outline passes through it, and leaves out horizontal edges, so the division never
            // meets a zero.
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
    return inside;
}

// Projects q on the line and clamps to the ends of the segment. An edge of no length, as repeated
// vertices make, takes t = 0 and gives the distance to the point itself.
double DistanceToSegment(const P2 &q, const P2 &a, const P2 &b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    double t = l > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

/* The record of a shape, with vertex storage of its own. */
struct Record {
    // Fills all vertices first and takes pointers afterwards, because an inner vector moves its
    // storage while it grows.
    Record(const Shape &shape, Plane plane = Plane::XY) {
        for (const Contour &c : shape) {
            vertices.emplace_back();
            for (const P2 &p : c) vertices.back().push_back({Embed(p, plane), nullptr});
        }
        for (std::vector<TVgVertex3D> &v : vertices) contours.push_back({(uint32_t)v.size(), v.data()});
        data = {(uint32_t)contours.size(), contours.data(), kVgGeneralPolygonShapeHintComplex, nullptr};
    }
    // The data points into contours and contours point into vertices. A copied Record would still
    // point into the storage of its source, and a triangle list points here too, so the Record
    // must stay in place while either is used.
    std::vector<std::vector<TVgVertex3D>> vertices;
    std::vector<TVgGeneralPolygonContourData> contours;
    TVgGeneralPolygonData data;
};

struct Triangle {
    P2 p[3];
    double Area() const { return Cross(p[0], p[1], p[2]); }
};

// Reads three vertex pointers for each triangle and copies the coordinates out, in the order of
// the list. The result stays valid after the next triangulation replaces the list, and after the
// Record is gone.
std::vector<Triangle> Triangles(const TVgTriangleList *list, Plane plane) {
    std::vector<Triangle> out;
    for (uint32_t t = 0; t < list->numTriangles; ++t) {
        Triangle tri;
        for (int k = 0; k < 3; ++k) tri.p[k] = Flatten(list->vertices[3 * t + k]->point, plane);
        out.push_back(tri);
    }
    return out;
}

/* Everything a triangulation of the shape must be, as one failure text
 * (empty when it is all of it). */
std::string CoverageFaults(const Shape &shape, const std::vector<Triangle> &triangles, int grid = 41) {
    std::string faults;
    double sum = 0;
    /* a first contour without area counts as clockwise */
    const double firstSign = SignedArea(shape[0]) > 0 ? 1 : -1;
    for (const Triangle &t : triangles) {
        // Adds absolute areas, so overlapping triangles raise the sum even if they face opposite
        // ways and would otherwise cancel.
        sum += std::fabs(t.Area());
        // Rounding can turn a sliver over, so triangles up to 1e-5 in area are not asked which way
        // they face.
        if (std::fabs(t.Area()) > 1e-5 && t.Area() * firstSign < 0)
            faults += "a triangle of area " + std::to_string(t.Area()) + " faces against the first contour; ";
    }
    const double expected = EvenOddArea(shape);
    // Relative to the expected area, with a floor for regions that are empty or nearly so: at an
    // expected area of 0 the sum may be off by 1e-4 * 1e-3 = 1e-7.
    if (std::fabs(sum - expected) > 1e-4 * std::fmax(expected, 1e-3))
        faults += "triangles cover " + std::to_string(sum) + " of an even-odd area " + std::to_string(expected) + "; ";

    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Contour &c : shape)
        for (const P2 &p : c)
            x0 = std::fmin(x0, p.x), y0 = std::fmin(y0, p.y), x1 = std::fmax(x1, p.x), y1 = std::fmax(y1, p.y);
    // A thousandth of the shape's larger side. Samples nearer to an edge than this are skipped, as
    // float corners could put them on either side.
    const double margin = 1e-3 * std::fmax(x1 - x0, y1 - y0);
    int wrong = 0;
    std::string first;
    for (int i = 0; i <= grid; ++i)
        for (int j = 0; j <= grid; ++j) {
            /* off the lattice a little, so samples do not line up with edges */
            const P2 q = {x0 + (x1 - x0) * (i + 0.37) / (grid + 1), y0 + (y1 - y0) * (j + 0.61) / (grid + 1)};
            bool nearEdge = false;
            for (const Contour &c : shape)
                for (size_t k = 0; k < c.size() && !nearEdge; ++k)
                    nearEdge = DistanceToSegment(q, c[k], c[(k + 1) % c.size()]) < margin;
            if (nearEdge) continue;
            // Counts the triangles that hold the sample strictly, whichever way they face. Two
            // holders reveal an overlap and none a gap, even where the two balance in the area.
            int holders = 0;
            for (const Triangle &t : triangles) {
                const double a = Cross(t.p[0], t.p[1], q), b = Cross(t.p[1], t.p[2], q), c = Cross(t.p[2], t.p[0], q);
                if (std::fabs(t.Area()) > 1e-12 && ((a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0))) ++holders;
            }
            const int expectedHolders = InsideEvenOdd(shape, q) ? 1 : 0;
            // Counts all wrong samples but describes the first one alone; the increment runs just
            // for a mismatch, since it stands behind the first comparison.
            if (holders != expectedHolders && wrong++ == 0)
                first = "(" + std::to_string(q.x) + ", " + std::to_string(q.y) + ") lies in " +
                        std::to_string(holders) + " triangles, not " + std::to_string(expectedHolders);
        }
    if (wrong) faults += std::to_string(wrong) + " samples wrong, first " + first;
    return faults;
}

// Starts at the lower left corner. The clockwise form is the same list reversed, so it starts at
// the upper left corner instead.
Contour Square(double x, double y, double side, bool ccw = true) {
    Contour c = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (!ccw) std::reverse(c.begin(), c.end());
    return c;
}

/* A star-shaped outline about the centre: simple, concave in general. */
Contour Star(std::mt19937 &random, int n, double cx, double cy, double rMin, double rMax, bool ccw) {
    // The jitter moves a corner by at most 0.3 of a step, so neighbouring corners stay at least 1
    // - 0.6 = 0.4 of a step apart in angle. The angles therefore keep rising, which is what keeps
    // the outline from crossing itself.
    std::uniform_real_distribution<double> radius(rMin, rMax), jitter(-0.3, 0.3);
    Contour c;
    for (int i = 0; i < n; ++i) {
        // The jitter is drawn before the radius, as declarators are evaluated in order. Swapping
        // them would give other shapes for the same seed.
        const double a = 2 * M_PI * (i + 0.5 + jitter(random)) / n, r = radius(random);
        c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    if (!ccw) std::reverse(c.begin(), c.end());
    return c;
}

/* The five-pointed star drawn in one stroke: its crossings leave the inner
 * pentagon empty, touching the points at its corners. */
Contour Pentagram(bool clockwise) {
    Contour c;
    for (int i = 0; i < 5; ++i) {
        // Steps of 4 * pi / 5, which is 144 degrees, visit every second corner of a regular
        // pentagon and return to the top after five: 90, 234, 378 (that is 18), 162 and 306
        // degrees.
        const double a = M_PI / 2 + (clockwise ? -1 : 1) * 4 * M_PI * i / 5;
        c.push_back({std::cos(a), std::sin(a)});
    }
    return c;
}

/* Contour sets on the lattice of 1/64 over [-1, 1], held as integers in
 * units of 1/(64 * kFine), exact in float as the triangulator reads them;
 * the even-odd answer at a sample point is a crossing count on them. The
 * samples lie on a lattice of their own, never on a row or column of
 * vertices. */
constexpr int kFine = 7, kSamples = 32;
// The step is 128 * 7 / 32 = 28. Vertices lie on multiples of 7, while the offsets 11 and 17 leave
// 4 and 3 when divided by 7. As 28 is itself a multiple of 7, no sample shares a column or row
// with a vertex. A change to any of these numbers must keep that.
constexpr int64_t kSampleStep = 128 * kFine / kSamples, kSampleU = 11, kSampleV = 17;
using LatticeContour = std::vector<std::array<int64_t, 2>>;
using LatticeShape = std::vector<LatticeContour>;

// Runs from -448 + 11 = -437 at i = 0 to -448 + 28 * 31 + 11 = 431 at i = 31, inside the range of
// -448 to 448 that the vertices have.
int64_t SampleU(int i) { return -64 * kFine + kSampleStep * i + kSampleU; }
int64_t SampleV(int j) { return -64 * kFine + kSampleStep * j + kSampleV; }

/* The even-odd answer at each sample: 1 inside, 0 outside, -1 within a
 * thousandth of an edge, where float triangles cannot decide. Row by row:
 * the edges crossing the row, sorted where they cross, give the parity of
 * every sample; a sample near an edge lies in the band of the edge's line
 * (a little wider than its ends), which is marked along the row. Where a
 * sample and a crossing compare, the sample is far from the edge, so the
 * comparison in double decides what the exact count would. */
std::vector<int> EvenOddSamples(const LatticeShape &shape) {
    // A thousandth of a whole unit, expressed in the fine units used here: 0.448.
    const double margin = 1e-3 * 64 * kFine;
    struct Edge {
        int64_t u0, v0, du, dv;
        double length;
    };
    std::vector<Edge> edges;
    for (const LatticeContour &c : shape)
        for (size_t k = 0; k < c.size(); ++k) {
            const std::array<int64_t, 2> &a = c[k], &b = c[(k + 1) % c.size()];
            // The index wraps to close the contour. The length is kept because the width of the
            // band along a row depends on it.
            edges.push_back({a[0], a[1], b[0] - a[0], b[1] - a[1], std::hypot(b[0] - a[0], b[1] - a[1])});
        }
    std::vector<int> answer(kSamples * kSamples);
    std::vector<double> crossings;
    for (int j = 0; j < kSamples; ++j) {
        const int64_t qv = SampleV(j);
        int *const row = answer.data() + j * kSamples;
        bool near[kSamples] = {};
        crossings.clear();
        for (const Edge &e : edges) {
            const int64_t u0 = e.u0, v0 = e.v0, du = e.du, dv = e.dv;
            const double length = e.length;
            // Edges that do not come within the margin of this row can neither cross it nor come
            // near a sample on it.
            if (std::min(v0, v0 + dv) - margin >= qv || qv >= std::max(v0, v0 + dv) + margin) continue;
            // The ends lie on opposite sides of the row, so dv is not zero. No vertex has the
            // height of a sample, so there is no tie to settle.
            if ((v0 > qv) != (v0 + dv > qv)) crossings.push_back(u0 + (double)du * (qv - v0) / dv);
            // First limit, along the row: the extent of the edge widened by the margin. For a
            // horizontal edge near the row this is the whole band.
            double lo = std::min(u0, u0 + du) - margin, hi = std::max(u0, u0 + du) + margin;
            if (dv != 0) {
                // A slanting strip cuts the row over a wider stretch than its own width. For an
                // edge at 45 degrees the half width is 0.448 * 1.414, about 0.634. The band kept
                // is the overlap of this stretch with the extent above.
                const double at = u0 + (double)du * (qv - v0) / dv, half = margin * length / std::fabs((double)dv);
                lo = std::max(lo, at - half);
                hi = std::min(hi, at + half);
            }
            for (int i = 0; i < kSamples; ++i) near[i] = near[i] || (lo < SampleU(i) && SampleU(i) < hi);
        }
        std::sort(crossings.begin(), crossings.end());
        // Only moves forward, since both samples and crossings rise along the row, so a row is
        // settled in one pass.
        size_t passed = 0;
        for (int i = 0; i < kSamples; ++i) {
            while (passed < crossings.size() && crossings[passed] < SampleU(i)) ++passed;
            // The crossings still to the right decide the parity. For crossings at 10 and 50, a
            // sample at 30 has one left and is inside, while one at 60 has none and is outside.
            row[i] = near[i] ? -1 : (int)((crossings.size() - passed) % 2);
        }
    }
    return answer;
}

/* Everything the triangles of a lattice shape get wrong, as one text: the
 * status, a triangle facing against the first contour, an area other than
 * the clipper's even-odd area, and each sample inside as many triangles as
 * the crossing count says (one or none). */
std::string LatticeFaults(const LatticeShape &lattice, Plane plane) {
    Shape shape;
    for (const LatticeContour &contour : lattice) {
        shape.emplace_back();
        for (const std::array<int64_t, 2> &p : contour)
            shape.back().push_back({p[0] / 64.0 / kFine, p[1] / 64.0 / kFine});
    }
    Record record(shape, plane);
    // Called directly and not through a polygon object, so neither the checks on creation nor a
    // cache come into play. The record above must outlive the list, whose corners point into it.
    const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&record.data, kVgFalse);
    // A failed status is noted, and the remaining checks still run, so the text shows how much the
    // list covers as well.
    std::string faults = list->status == kVgSuccess ? "" : "the call failed; ";
    // Twice the signed area of the first contour, in exact integers. Just the sign is used, and it
    // has no rounding to blur it; a contour with area 0 counts as clockwise.
    int64_t firstArea = 0;
    for (size_t k = 0; k < lattice[0].size(); ++k) {
        const std::array<int64_t, 2> &a = lattice[0][k], &b = lattice[0][(k + 1) % lattice[0].size()];
        firstArea += a[0] * b[1] - b[0] * a[1];
    }
    std::vector<int> holders(kSamples * kSamples, 0);
    std::vector<bool> onDiagonal(kSamples * kSamples, false);
    double sum = 0;
    int against = 0;
    for (const Triangle &t : Triangles(list, plane)) {
        sum += std::fabs(t.Area());
        // Stricter than CoverageFaults: any triangle whose area is not exactly zero must face the
        // right way, however thin it is.
        if (t.Area() != 0 && (t.Area() > 0) != (firstArea > 0)) ++against;
        P2 p[3];
        double length[3];
        // Brings the corners back to the fine units, so that samples and corners are compared on
        // one scale.
        for (int k = 0; k < 3; ++k) p[k] = {t.p[k].x * 64 * kFine, t.p[k].y * 64 * kFine};
        for (int k = 0; k < 3; ++k) length[k] = std::hypot(p[(k + 1) % 3].x - p[k].x, p[(k + 1) % 3].y - p[k].y);
        // Gives the index of the last sample at or below a coordinate. For -400 with the offset 11
        // it is floor((-400 + 448 - 11) / 28) = 1, and sample 1 lies at -409. Clamping comes
        // before the cast, so a far coordinate cannot overflow the int.
        const auto index = [](double at, int64_t offset) {
            return (int)std::clamp(std::floor((at + 64 * kFine - offset) / kSampleStep), -1.0, (double)kSamples);
        };
        // The range is rounded outwards at both ends, so that rounding cannot leave out a sample
        // the triangle holds. A sample too many does no harm, as the side tests below decide.
        const int i0 = std::max(0, index(std::min({p[0].x, p[1].x, p[2].x}), kSampleU)),
                  i1 = std::min(kSamples - 1, index(std::max({p[0].x, p[1].x, p[2].x}), kSampleU) + 1);
        const int j0 = std::max(0, index(std::min({p[0].y, p[1].y, p[2].y}), kSampleV)),
                  j1 = std::min(kSamples - 1, index(std::max({p[0].y, p[1].y, p[2].y}), kSampleV) + 1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const double qu = (double)SampleU(i), qv = (double)SampleV(j);
                double side[3];
                bool onLine = false;
                for (int k = 0; k < 3; ++k) {
                    const P2 &from = p[k], &to = p[(k + 1) % 3];
                    // Twice the area of the side and the sample, which equals the side's length
                    // times the distance to its line. Comparing it with 1e-3 * length therefore
                    // asks whether the sample is within 0.001 units of the line.
                    side[k] = (to.x - from.x) * (qv - from.y) - (to.y - from.y) * (qu - from.x);
                    /* a sample on the line of a diagonal lies in both
                     * triangles beside it or in neither: it decides nothing */
                    onLine = onLine || std::fabs(side[k]) < 1e-3 * length[k];
                }
                // One such triangle is enough to take the sample out of the comparison, whatever
                // the others say. Otherwise the sample counts when it is on the same side of all
                // three edges, for either direction.
                if (onLine)
                    onDiagonal[j * kSamples + i] = true;
                else if ((side[0] > 0 && side[1] > 0 && side[2] > 0) || (side[0] < 0 && side[1] < 0 && side[2] < 0))
                    ++holders[j * kSamples + i];
            }
    }
    if (against) faults += std::to_string(against) + " triangles face against the first contour; ";
    const double expected = EvenOddArea(shape);
    if (std::fabs(sum - expected) > 1e-4 * std::fmax(expected, 1e-3))
        faults += "triangles cover " + std::to_string(sum) + " of an even-odd area " + std::to_string(expected) + "; ";
    const std::vector<int> answer = EvenOddSamples(lattice);
    int wrong = 0;
    // Compares just the samples that both sides can decide: not near a contour edge and not on a
    // line of a triangle.
    for (int k = 0; k < kSamples * kSamples; ++k) wrong += answer[k] >= 0 && !onDiagonal[k] && holders[k] != answer[k];
    if (wrong) faults += std::to_string(wrong) + " samples in the wrong number of triangles; ";
    return faults;
}

}  // namespace

class GeneralPolygonTriangulatorTest : public GeometryTest {
protected:
    void TearDown() override {
        // A test left early by an ASSERT may still have the injection switched on, so it goes off
        // before anything else. The triangulator's buffers outlive the calls and are freed before
        // the base class tears down.
        ZiMemory_FailAllocationAfter(0);
        ZiGeneralPolygon_FreeTriangulationBuffers();
        GeometryTest::TearDown();
    }
    // Returns copied coordinates because the list points into record, which ends with this
    // function. A failed status is reported here, so callers need not check it.
    std::vector<Triangle> Run(const Shape &shape, Plane plane = Plane::XY) {
        Record record(shape, plane);
        const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&record.data, kVgFalse);
        EXPECT_EQ(list->status, kVgSuccess);
        return Triangles(list, plane);
    }
};

TEST_F(GeneralPolygonTriangulatorTest, NamedShapesCoverTheirEvenOddRegion) {
    // The outline walks the bridge from (0, 0.5) to (0.25, 0.5) once in each direction, so the
    // bridge bounds nothing. What is left is the unit square without its inner square of side 0.5:
    // an area of 0.75.
    const Shape keyhole = {{{0, 0},
                            {1, 0},
                            {1, 1},
                            {0, 1},
                            {0, 0.5},
                            {0.25, 0.5},
                            {0.25, 0.75},
                            {0.75, 0.75},
                            {0.75, 0.25},
                            {0.25, 0.25},
                            {0.25, 0.5},
                            {0, 0.5}}};
    // A count is given where the shape fixes it: n - 2 for a simple outline, such as 6 - 2 = 4 for
    // the L. The repeated vertices add nothing, so seven entries with four distinct corners still
    // make 2. For the others the coverage alone is checked.
    struct Case {
        const char *what;
        Shape shape;
        size_t triangles; /* 0: not fixed */
    } cases[] = {
        {"triangle", {{{0, 0}, {1, 0}, {0, 1}}}, 1},
        {"square", {Square(0, 0, 1)}, 2},
        {"clockwise L", {{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}}, 4},
        {"concave quadrilateral", {{{0, 0}, {10, -1}, {9, 0}, {10, 1}}}, 2},
        {"square with a counter-clockwise hole", {Square(0, 0, 3), Square(1, 1, 1)}, 8},
        {"square with a clockwise hole", {Square(0, 0, 3), Square(1, 1, 1, false)}, 8},
        {"hole given first", {Square(1, 1, 1), Square(0, 0, 3)}, 0},
        {"overlapping squares", {Square(0, 0, 2), Square(1, 1, 2)}, 0},
        {"two squares, the second with a hole and an island",
         {Square(0, 0, 1), Square(2, 0, 3), Square(2.5, 0.5, 2, false), Square(3, 1, 1)},
         0},
        {"the same, the holed square first",
         {Square(2, 0, 3), Square(2.5, 0.5, 2, false), Square(3, 1, 1), Square(0, 0, 1)},
         0},
        {"keyhole", keyhole, 0},
        {"bow-tie", {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}}, 2},
        {"squares touching at a corner", {Square(0, 0, 1), Square(1, 1, 1)}, 4},
        {"a hole touching the outline at a vertex", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{2, 0}, {1, 2}, {3, 2}}}, 0},
        {"a vertex on another contour's edge", {Square(0, 0, 2), {{1, 0}, {3, -1}, {3, 1}}}, 0},
        {"repeated vertices", {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}}, 2},
        {"one contour round a hole it touches below",
         {{{0, 0}, {2, 0}, {1, 2}, {3, 2}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}},
         0},
        {"the same above", {{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {3, 2}, {1, 2}, {2, 4}, {0, 4}}}, 0},
        {"the same on the right", {{{0, 0}, {4, 0}, {4, 2}, {2, 1}, {2, 3}, {4, 2}, {4, 4}, {0, 4}}}, 0},
        {"the same on the left", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {2, 3}, {2, 1}, {0, 2}}}, 0},
        {"an unbalanced bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 1}}}, 0},
        {"a collinear run", {{{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0, 1}}}, 0},
        {"a pentagram as one contour", {Pentagram(false)}, 0},
        {"a pentagram as one clockwise contour", {Pentagram(true)}, 0},
        {"squares overlapping along stretches of two edges run the same way", {Square(0, 0, 2), Square(1, 0, 2)}, 0},
        {"squares meeting along part of an edge", {Square(0, 0, 2), Square(2, 1, 2)}, 0},
        {"a contour folding back over part of an edge", {{{0, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}}}, 0},
        {"a spike out of a corner and back", {{{0, 0}, {1, 0}, {2, -1}, {1, 0}, {1, 1}, {0, 1}}}, 0},
        {"contours crossing at a corner of both",
         {{{-1, -1}, {0, 0}, {1, 1}, {1, -1}}, {{-1, 1}, {0, 0}, {0.5, -1}, {-1, 0}}},
         0},
        {"a first contour of two spikes from one corner, bounding nothing",
         {{{0.75, 0.125}, {-1, 0.375}, {0.75, 0.125}, {-1, -0.375}}},
         0},
    };
    // Runs each shape in all three planes, so that the choice of the two coordinates to work in is
    // tried on every case.
    for (const Case &c : cases)
        for (Plane plane : {Plane::XY, Plane::FacingX, Plane::FacingY}) {
            const std::vector<Triangle> triangles = Run(c.shape, plane);
            const std::string where = std::string(c.what) + " in plane " + std::to_string((int)plane);
            EXPECT_EQ(CoverageFaults(c.shape, triangles), "") << where;
            if (c.triangles) {
                EXPECT_EQ(triangles.size(), c.triangles) << where;
            }
        }
}

TEST_F(GeneralPolygonTriangulatorTest, RandomSimpleOutlinesAndHolesGiveTheCountsOfASimpleRegion) {
    std::mt19937 random(16);
    for (int trial = 0; trial < 60; ++trial) {
        std::uniform_int_distribution<int> count(3, 40);
        const int n = count(random), m = count(random);
        // With periods of 2 and 3, all four pairings of outline and hole direction come up within
        // six trials. The direction of the hole must not affect the result.
        const bool ccw = trial % 2 == 0, holeCcw = trial % 3 == 0;
        const Shape outline = {Star(random, n, 0, 0, 0.6, 1.0, ccw)};
        const Plane plane = trial % 5 == 4 ? Plane::FacingX : Plane::XY;
        std::vector<Triangle> triangles = Run(outline, plane);
        // A simple outline of n corners always splits into n - 2 triangles when no vertex is
        // added, so a different count means a triangle missing or one too many.
        EXPECT_EQ(triangles.size(), (size_t)(n - 2)) << "outline of " << n << ", trial " << trial;
        EXPECT_EQ(CoverageFaults(outline, triangles, 25), "") << "outline of " << n << ", trial " << trial;

        const Shape holed = {outline[0], Star(random, m, 0.05, -0.05, 0.2, 0.5, holeCcw)};
        triangles = Run(holed, plane);
        // Joining the hole by a bridge makes one outline of n + m + 2 corners, and taking 2 away
        // leaves n + m. An outline of 10 round a hole of 5 gives 15.
        EXPECT_EQ(triangles.size(), (size_t)(n + m)) << n << " around a hole of " << m << ", trial " << trial;
        EXPECT_EQ(CoverageFaults(holed, triangles, 25), "") << n << " around a hole of " << m << ", trial " << trial;
    }
}

TEST_F(GeneralPolygonTriangulatorTest, QuadrilateralsSplitInsideAlongTheShorterDiagonal) {
    /* the square's diagonals are equal: (p0, p1, p3), (p3, p1, p2), exactly */
    Record square({Square(0, 0, 1)});
    // Both diagonals have the length 1.414, so this fixes how a tie is settled: the split runs
    // from corner 1 to corner 3.
    const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&square.data, kVgFalse);
    ASSERT_EQ(list->numTriangles, 2u);
    const int corners[6] = {0, 1, 3, 3, 1, 2};
    // Compares addresses, so the list must refer to the caller's own vertices, with their
    // attribute sets, and not to copies at the same place.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(list->vertices[k], &square.vertices[0][corners[k]]) << "corner " << k;

    std::mt19937 random(4);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    // Four random points may be convex, concave or crossing. These trials check the region covered
    // and the facing, not which diagonal was taken.
    for (int trial = 0; trial < 200; ++trial) {
        Contour quad;
        for (int i = 0; i < 4; ++i) quad.push_back({coordinate(random), coordinate(random)});
        const Shape shape = {quad};
        const std::vector<Triangle> triangles = Run(shape, trial % 2 ? Plane::FacingY : Plane::XY);
        EXPECT_EQ(CoverageFaults(shape, triangles, 15), "") << "quadrilateral " << trial;
    }
}

TEST_F(GeneralPolygonTriangulatorTest, CrossingVerticesCarryAttributesInterpolatedAlongTheirEdge) {
    /* edges 0-1 and 2-3 cross at (4/3, 4/3): a third of the way along the
     * first, two thirds along the second */
    Record bowTie({{{0, 0}, {4, 4}, {4, 0}, {0, 2}}});
    // Four different values, so that interpolating along the wrong edge or from the wrong end
    // gives another red. Blue is 1 at all corners and must stay 1 at the crossing.
    const float reds[4] = {0, 1, 0.25f, 0.75f};
    for (int i = 0; i < 4; ++i)
        bowTie.vertices[0][i].attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{reds[i], 0, 1});
    const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&bowTie.data, kVgFalse);
    ASSERT_EQ(list->status, kVgSuccess);
    EXPECT_EQ(list->numTriangles, 2u);
    // Both lie at the same point, but the two edges carry different colours there, so one shared
    // vertex could not serve both.
    ASSERT_EQ(list->numAddedVertices, 2u) << "one added vertex on each crossing edge";
    std::vector<float> found;
    for (uint32_t i = 0; i < list->numAddedVertices; ++i) {
        const TVgVertex3D *v = list->addedVertices[i];
        EXPECT_NEAR(v->point.x, 4.0 / 3, 1e-5);
        EXPECT_NEAR(v->point.y, 4.0 / 3, 1e-5);
        TVgColorRGB colour;
        ASSERT_NE(v->attributeSet, nullptr);
        ASSERT_EQ(ZiAttributeSet_Get(v->attributeSet, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
        EXPECT_NEAR(colour.b, 1, 1e-6);
        found.push_back(colour.r);
    }
    // The order in which the added vertices are listed is not part of the check. Sorted, 0.333
    // comes from the first edge and 0.583 from the second.
    std::sort(found.begin(), found.end());
    EXPECT_NEAR(found[0], 1.0 / 3, 1e-5) << "red a third of the way from 0 to 1";
    EXPECT_NEAR(found[1], 0.25 + 0.5 * 2 / 3, 1e-5) << "red two thirds of the way from 0.25 to 0.75";
    // A corner is either one of the four given vertices, found by its address within their array,
    // or one of the two added ones. Anything else would be an unexplained copy.
    for (uint32_t k = 0; k < 3 * list->numTriangles; ++k) {
        const TVgVertex3D *v = list->vertices[k];
        const bool own = v >= &bowTie.vertices[0][0] && v < &bowTie.vertices[0][0] + 4;
        const bool added = v == list->addedVertices[0] || v == list->addedVertices[1];
        EXPECT_TRUE(own || added) << "corner " << k;
    }
    EXPECT_EQ(CoverageFaults({{{0, 0}, {4, 4}, {4, 0}, {0, 2}}}, Triangles(list, Plane::XY)), "");

    /* a second call without append replaces the list and its added vertices */
    Record square({Square(0, 0, 1)});
    // From here on the earlier added vertices are no longer to be used, which is why their colours
    // and the coverage were read before this call.
    list = ZiGeneralPolygon_ComputeTriangles(&square.data, kVgFalse);
    EXPECT_EQ(list->numTriangles, 2u);
    EXPECT_EQ(list->numAddedVertices, 0u);
}

TEST_F(GeneralPolygonTriangulatorTest, AChainEdgeLyingAtTheHeightOfTheNodeTakesItsEndsU) {
    /* The ring a(0,0) b(4,0) c(4,2) d(8,2) e(8,6) f(0,6), swept up to c:
     * the chain c, b, a, whose edge c-d lies at the height 2. */
    TVgTriangulatorNode ring[6] = {};
    const float at[6][2] = {{0, 0}, {4, 0}, {4, 2}, {8, 2}, {8, 6}, {0, 6}};
    for (int i = 0; i < 6; ++i) {
        ring[i].u = at[i][0];
        ring[i].v = at[i][1];
        // Links the nodes both ways into a closed ring. Adding 5 modulo 6 steps back by one,
        // without a negative index at i = 0.
        ring[i].next = &ring[(i + 1) % 6];
        ring[i].prev = &ring[(i + 5) % 6];
    }
    // The chain is listed downwards from c to a, and is set up by hand so that the answer can be
    // checked without running a sweep.
    TVgTriangulatorNode *nodes[3] = {&ring[2], &ring[1], &ring[0]};
    TVgTriangulatorChain chain = {&ring[2], nodes, 3, 3, nullptr};
    // At height 2 the ring reaches from u = 0 on the side f-a to u = 4 at c. So 2 is held, while 6
    // and -1 are not; were the edge c-d taken at d's u of 8, the point at 6 would wrongly be held.
    // At height 1 the side b-c bounds it at 4 in the plain way.
    struct Case {
        float u, v;
        bool held;
    } cases[] = {{2, 2, true}, {6, 2, false}, {-1, 2, false}, {2, 1, true}, {6, 1, false}};
    for (const Case &c : cases) {
        TVgTriangulatorNode x = {};
        x.u = c.u;
        x.v = c.v;
        EXPECT_EQ(ZiGeneralPolygonTri_ChainHolds(&chain, &x), c.held ? kVgTrue : kVgFalse) << c.u << ", " << c.v;
    }
}

TEST_F(GeneralPolygonTriangulatorTest, FuzzedContoursRunBoundedAndTheSameEachTime) {
    std::mt19937 random(1616);
    // Contours of one or two vertices are included. The creation of a polygon refuses those, but
    // the triangulator called directly must get through them and report success.
    std::uniform_int_distribution<int> contours(1, 4), vertices(1, 9), cell(0, 6);
    std::uniform_real_distribution<double> fine(-1, 1);
    int covered = 0, runs = 0;
    for (int trial = 0; trial < 400; ++trial) {
        /* points on a coarse lattice make collinear runs, repeats and
         * vertices on edges; the rest fall anywhere */
        Shape shape;
        const int numContours = contours(random);
        for (int c = 0; c < numContours; ++c) {
            Contour contour;
            const int n = vertices(random);
            for (int i = 0; i < n; ++i)
                contour.push_back(trial % 2 ? P2{cell(random) / 3.0 - 1, cell(random) / 3.0 - 1}
                                            : P2{fine(random), fine(random)});
            // Closes the contour by repeating its first vertex, which makes an edge of no length.
            if (trial % 7 == 0 && n > 1) contour.push_back(contour[0]);
            shape.push_back(contour);
        }
        Record record(shape, (Plane)(trial % 3));
        std::vector<TVgPoint3D> first;
        // The second pass finds the buffers as the first one left them. A difference between the
        // two would mean that something from the earlier call leaked into the result.
        for (int pass = 0; pass < 2; ++pass) {
            const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&record.data, kVgFalse);
            ASSERT_EQ(list->status, kVgSuccess) << "trial " << trial;
            std::vector<TVgPoint3D> points;
            for (uint32_t k = 0; k < 3 * list->numTriangles; ++k) points.push_back(list->vertices[k]->point);
            if (pass == 0) {
                first = points;
                bool simple = true;
                // Simple here means that no contour has fewer than three vertices; the contours
                // may well cross.
                for (const Contour &c : shape) simple = simple && c.size() >= 3;
                if (simple) {
                    ++runs;
                    // A miss is counted and not failed, because arbitrary floats can meet closer
                    // than the triangulator resolves. The exact demand is made by the lattice
                    // tests further down.
                    covered += CoverageFaults(shape, Triangles(list, (Plane)(trial % 3)), 9).empty();
                }
                continue;
            }
            // Must stop the test on a mismatch, since the loop below indexes both arrays up to the
            // size of one.
            ASSERT_EQ(points.size(), first.size()) << "trial " << trial;
            for (size_t k = 0; k < points.size(); ++k)
                EXPECT_TRUE(points[k].x == first[k].x && points[k].y == first[k].y && points[k].z == first[k].z)
                    << "trial " << trial << " corner " << k;
        }
    }
    RecordProperty("exactRuns", std::to_string(covered) + " of " + std::to_string(runs));
    std::printf("fuzzed shapes covered exactly: %d of %d\n", covered, runs);
}

TEST_F(GeneralPolygonTriangulatorTest, AFailedAllocationReportsTheListCutShort) {
    std::mt19937 random(3);
    Shape shape = {Star(random, 60, 0, 0, 0.6, 1, true), Square(-0.2, -0.2, 0.4)};
    // A bow-tie across the star and the square, so that the run needs crossings. With sets on both
    // ends of its first edge it needs interpolated sets too, which adds further allocations that
    // can fail.
    shape.push_back({{-0.9, -0.9}, {0.9, 0.9}, {0.9, -0.9}, {-0.9, 0.9}});
    Record record(shape);
    record.vertices[2][0].attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0});
    record.vertices[2][1].attributeSet = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    // The count is read at once, as later calls replace the list.
    const uint32_t whole = ZiGeneralPolygon_ComputeTriangles(&record.data, kVgFalse)->numTriangles;
    bool done = false;
    for (uint32_t n = 1; n < 400 && !done; ++n) {
        // Buffers left from the round before would hide the allocations that make or grow them, so
        // each round starts with none and with no earlier error standing.
        ZiGeneralPolygon_FreeTriangulationBuffers();
        ZiError_Clear();
        ZiMemory_FailAllocationAfter(n);
        const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(&record.data, kVgFalse);
        // The count reaches n when the nth allocation was asked for, which is the one made to
        // fail. The first round that stays below n ran undisturbed and must give the full list.
        const bool failed = ZiMemory_GetAllocationCount() >= n;
        ZiMemory_FailAllocationAfter(0);
        if (!failed) {
            EXPECT_EQ(list->status, kVgSuccess);
            EXPECT_EQ(list->numTriangles, whole);
            done = true;
        } else {
            // Whatever triangles the list then has, the status is what tells the caller that it
            // was cut short.
            EXPECT_EQ(list->status, kVgFailure) << "allocation " << n;
        }
        log->Clear();
    }
    EXPECT_TRUE(done);
}

TEST_F(GeneralPolygonTriangulatorTest, RandomSelfCrossingContourSetsCoverExactlyTheirEvenOddRegion) {
    std::mt19937 random(2026);
    // Whole 64ths from -1 to 1. Such coarse coordinates make shared vertices and edges on one line
    // likely, and float holds them exactly, so the triangulator and the reference see the same
    // shape.
    std::uniform_int_distribution<int> contours(1, 4), vertices(3, 16), coordinate(-64, 64);
    int failed = 0;
    for (int set = 0; set < 2000; ++set) {
        // Makes the drawn number of empty contours, which the loop then fills.
        LatticeShape lattice(contours(random));
        for (LatticeContour &contour : lattice) {
            contour.resize(vertices(random));
            for (std::array<int64_t, 2> &p : contour) p = {kFine * coordinate(random), kFine * coordinate(random)};
        }
        const Plane plane = (Plane)(set % 3);
        const std::string faults = LatticeFaults(lattice, plane);
        // All failing sets are counted, but just the first ten are printed in full, which keeps
        // the output readable when something breaks broadly.
        if (faults.empty() || ++failed > 10) continue;
        std::string contoursText;
        for (const LatticeContour &c : lattice) {
            contoursText += " {";
            // Dividing by kFine gives back the drawn 64ths, the unit in which the cases of the
            // next test are written, so a failing set can be added there.
            for (const std::array<int64_t, 2> &p : c)
                contoursText += " (" + std::to_string(p[0] / kFine) + ", " + std::to_string(p[1] / kFine) + ")";
            contoursText += " }";
        }
        ADD_FAILURE() << "set " << set << " in plane " << (int)plane << ": " << faults
                      << "contours in 64ths:" << contoursText;
    }
    EXPECT_EQ(failed, 0) << "contour sets whose triangles miss their even-odd region";
}

TEST_F(GeneralPolygonTriangulatorTest, LatticeContourSetsThatMeetWithinTheToleranceCoverTheirEvenOddRegion) {
    /* Sets that random runs found, in 64ths, each with its own way of
     * meeting at a point or along a line. */
    struct Case {
        // The contours are flat lists of coordinates, u and v by turns, and the plane is the one
        // to embed the set in. The facing and the coordinates kept depend on it, so it belongs to
        // the case.
        const char *what;
        Plane plane;
        std::vector<std::vector<int>> contours;
    } cases[] = {
        {"three edges crossing within the tolerance of one point",
         Plane::FacingX,
         {{-49, 40,  18, 38,  13, -36, -48, -20, 34, -32, -47, -64, -30, 37,
           -33, -56, 57, -11, 17, 24,  -52, 59,  49, 13,  56,  -58, 10,  -30},
          {-48, -58, 6, -2, -10, -20, -15, 6, -41, 52, -49, -43},
          {-37, -33, -22, -21, -25, -60, -8, 28, -13, -18, -64, 62,  19,  -10, -56,
           18,  57,  49,  -13, 4,   56,  -5, -2, 11,  52,  62,  -27, -22, -13, -51}}},
        {"a vertex within the tolerance of an edge, outside its bounds",
         Plane::FacingX,
         {{-48, -16, -16, -32, 64, -64, -48, 32, 48,  48, 0,  48, 64,  -64, -48,
           0,   0,   0,   -16, 48, -64, -16, 16, -64, 16, 64, 32, -64, -16, -16},
          {16, -48, -16, 48, 64, 16, -32, -64, 64, 48, -48, -32, -16, -16, -64, 16, 0, 16, -16, 16},
          {-16, 64, -64, 16, 64, -48, 48, -32, 32, 64, 16, 0, 48, -16, -48, -32, 48, 32},
          {-16, 0, 32, 48, 32, -16, -32, -16, 64, 48}}},
        {"a contour of three points on one line beside another",
         Plane::FacingX,
         {{-64, -64, 0, 64, 16, -32, 0, -48, 0, 48, 0, 0, 64, -64, -64, 32}, {-64, 0, 0, 64, -32, 32}}},
        {"one contour overlapping itself along a line",
         Plane::FacingX,
         {{-8, -40, 16, 8, -64, -40, 8, -8, 0, -24, 32, 32, 24, 16, 48, -48, 24, -32}}},
    };
    for (const Case &c : cases) {
        LatticeShape lattice;
        for (const std::vector<int> &contour : c.contours) {
            lattice.emplace_back();
            // Takes the numbers in pairs and scales them to the fine units that LatticeFaults
            // expects; 40 becomes 280. An odd number left at the end would be passed over.
            for (size_t k = 0; k + 1 < contour.size(); k += 2)
                lattice.back().push_back({kFine * contour[k], kFine * contour[k + 1]});
        }
        // The same full check as for the random sets: status, facing, area and samples, with the
        // case named in the failure.
        EXPECT_EQ(LatticeFaults(lattice, c.plane), "") << c.what;
    }
}
