/*
 * The independent clip the clipping tests compare the renderer with: a
 * polygon in homogeneous clip coordinates cut by Sutherland-Hodgman in
 * double against -w <= x, y <= w, -w <= z <= 0, and the area its
 * projection covers in device pixels.
 */
#ifndef LY_TEST_CLIP_REFERENCE_H
#define LY_TEST_CLIP_REFERENCE_H

#include <math.h>

#include <vector>

namespace clip_reference {

struct H {
    double x, y, z, w;
};

/* Distance inside each plane of the view volume. */
inline double Inside(const H &p, int plane) {
    switch (plane) {
        case 0: return p.w - p.x;
        case 1: return p.w + p.x;
        case 2: return p.w - p.y;
        case 3: return p.w + p.y;
        case 4: return -p.z;
        default: return p.w + p.z;
    }
}

inline std::vector<H> SutherlandHodgman(std::vector<H> polygon) {
    for (int plane = 0; plane < 6 && !polygon.empty(); ++plane) {
        std::vector<H> out;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const H &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
            const double da = Inside(a, plane), db = Inside(b, plane);
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                out.push_back(
                    H{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
            }
        }
        polygon = out;
    }
    return polygon;
}

/* The device area of what the clip keeps, with the device scales sx, sy. */
inline double ClippedArea(const std::vector<H> &polygon, double sx, double sy) {
    const std::vector<H> kept = SutherlandHodgman(polygon);
    double area = 0;
    for (size_t i = 0; kept.size() >= 3 && i < kept.size(); ++i) {
        const H &a = kept[i], &b = kept[(i + 1) % kept.size()];
        area += ((a.x / a.w + 1) * sx) * ((b.y / b.w - 1) * sy) - ((b.x / b.w + 1) * sx) * ((a.y / a.w - 1) * sy);
    }
    return fabs(area) / 2;
}

}  // namespace clip_reference

#endif
