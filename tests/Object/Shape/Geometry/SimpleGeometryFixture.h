/*
 * What the tests of the point, line, polyline, polygon, box and bundle
 * share: a renderer that draws points, lines and triangles (and polygons
 * when asked) and keeps what it was handed, vertices from points, and
 * picks with tolerances.
 */
#ifndef VG_TEST_SIMPLE_GEOMETRY_FIXTURE_H
#define VG_TEST_SIMPLE_GEOMETRY_FIXTURE_H

#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/Linear/Box.h"
#include "Object/Shape/Geometry/Linear/Line.h"
#include "Object/Shape/Geometry/Linear/Point.h"
#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/Shape/Geometry/Linear/Polygon.h"
#include "PickViewFixture.h"

#include <functional>
#include <vector>

/* One geometry as a drawing renderer received it; every object and set is
 * a reference the test holds, so no address is reused while it looks. */
struct Drawn {
    TVgObjectType type;
    TVgObject object; /* NULL for immediate data */
    std::vector<TVgPoint3D> points;
    std::vector<TVgObject> vertexSets;
    TVgObject set; /* the whole geometry's */
};

namespace simple_geometry {

inline std::vector<Drawn> &Log() {
    static std::vector<Drawn> log;
    return log;
}
inline TVgObject Keep(TVgObject object) { return object ? ZiShared_GetReference(object) : nullptr; }
inline void Record(TVgObjectType type, TVgObject object, const TVgVertex3D *vertices, uint32_t n, TVgObject set) {
    Drawn d{type, Keep(object), {}, {}, Keep(set)};
    for (uint32_t i = 0; i < n; ++i) {
        d.points.push_back(vertices[i].point);
        d.vertexSets.push_back(Keep(vertices[i].attributeSet));
    }
    Log().push_back(d);
}
inline TVgStatus Triangle(TVgObject, void *, TVgObject object, const void *data) {
    const TVgTriangleData *t = (const TVgTriangleData *)data;
    Record(kVgGeometryTypeTriangle, object, t->vertices, 3, t->triangleAttributeSet);
    return kVgSuccess;
}
inline TVgStatus Line(TVgObject, void *, TVgObject object, const void *data) {
    const TVgLineData *l = (const TVgLineData *)data;
    Record(kVgGeometryTypeLine, object, l->vertices, 2, l->lineAttributeSet);
    return kVgSuccess;
}
inline TVgStatus Point(TVgObject, void *, TVgObject object, const void *data) {
    const TVgPointData *p = (const TVgPointData *)data;
    const TVgVertex3D v = {p->point, nullptr};
    Record(kVgGeometryTypePoint, object, &v, 1, p->pointAttributeSet);
    return kVgSuccess;
}
inline TVgStatus Polygon(TVgObject, void *, TVgObject object, const void *data) {
    const TVgPolygonData *p = (const TVgPolygonData *)data;
    Record(kVgGeometryTypePolygon, object, p->vertices, p->numVertices, p->polygonAttributeSet);
    return kVgSuccess;
}
inline TVgXFunctionPointer Primitives(TVgXMethodType type) {
    switch (type) {
        case kVgGeometryTypeTriangle: return Fn(Triangle);
        case kVgGeometryTypeLine: return Fn(Line);
        case kVgGeometryTypePoint: return Fn(Point);
        default: return nullptr;
    }
}
inline TVgXFunctionPointer WithPolygons(TVgXMethodType type) {
    return type == kVgGeometryTypePolygon ? Fn(Polygon) : Primitives(type);
}
inline TVgXFunctionPointer PrimitiveMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(Primitives) : MinimalRendererMeta(m);
}
inline TVgXFunctionPointer PolygonMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(WithPolygons) : MinimalRendererMeta(m);
}

}  // namespace simple_geometry

class SimpleGeometryTest : public PickViewTest {
protected:
    void TearDown() override {
        ClearDrawn();
        PickViewTest::TearDown();
    }
    std::vector<Drawn> &DrawnLog() { return simple_geometry::Log(); }
    void ClearDrawn() {
        for (Drawn &d : DrawnLog()) {
            if (d.object) ZiObject_Dispose(d.object);
            if (d.set) ZiObject_Dispose(d.set);
            for (TVgObject s : d.vertexSets)
                if (s) ZiObject_Dispose(s);
        }
        DrawnLog().clear();
    }
    /* What a renderer drawing points, lines and triangles (and polygons,
     * with polygons) receives of what submit submits. */
    const std::vector<Drawn> &Draw(const std::function<void()> &submit, bool polygons = false) {
        ClearDrawn();
        if (polygons)
            Loop(view, 'tsg2', simple_geometry::PolygonMeta, submit);
        else
            Loop(view, 'tsg1', simple_geometry::PrimitiveMeta, submit);
        return DrawnLog();
    }

    static std::vector<TVgVertex3D> Vertices(const std::vector<TVgPoint3D> &points) {
        std::vector<TVgVertex3D> v;
        for (const TVgPoint3D &p : points) v.push_back({p, nullptr});
        return v;
    }
    /* The first hit's detail, when the hit carries it. */
    template <typename T>
    bool Detail(TVgObject pick, TVgPickDetailMasks detail, T *value) {
        TVgHitDataPrivate *hit = ZiPick_GetHit(pick, 0);
        return hit && ZiPick_GetPickDetailData(hit, detail, value) == kVgSuccess;
    }
    /* A window-point pick with tolerances. */
    TVgObject TolerantPick(float x, float y, float vertexTolerance, float edgeTolerance, TVgPickDetailMasks mask) {
        TVgWindowPointPickData data = {{kVgPickSortNearToFar, mask, 0}, {x, y}, vertexTolerance, edgeTolerance};
        return Own(ZiWindowPointPick_New(&data));
    }
};

#endif
