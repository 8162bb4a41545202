/*
 * What the NURB curve and patch tests share: a renderer that draws
 * polylines and triangles and keeps what it was handed, a subdivision style
 * submitted as a file could hold it (past the exports' checks), and curves
 * and patches built from vectors.
 */
#ifndef VG_TEST_NURBS_FIXTURE_H
#define VG_TEST_NURBS_FIXTURE_H

#include "Object/Shape/Geometry/Linear/PolyLine.h"
#include "Object/View/ViewRenderer.h"
#include "SimpleGeometryFixture.h"
#include "VgNURB.h"

#include "NurbsReference.h"

#include <vector>

namespace nurbs_fixture {

inline TVgStatus PolyLine(TVgObject, void *, TVgObject object, const void *data) {
    const TVgPolyLineData *p = (const TVgPolyLineData *)data;
    simple_geometry::Record(kVgGeometryTypePolyLine, object, p->vertices, p->numVertices, p->polyLineAttributeSet);
    return kVgSuccess;
}
inline TVgXFunctionPointer Primitives(TVgXMethodType type) {
    switch (type) {
        case kVgGeometryTypePolyLine: return Fn(PolyLine);
        case kVgGeometryTypeTriangle: return Fn(simple_geometry::Triangle);
        default: return nullptr;
    }
}
inline TVgXFunctionPointer Meta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(Primitives) : MinimalRendererMeta(m);
}

}  // namespace nurbs_fixture

struct Curve {
    uint32_t order;
    std::vector<TVgRationalPoint4D> points;
    std::vector<float> knots;
    TVgNURBCurveData Data(TVgObject set = nullptr) {
        return {order, (uint32_t)points.size(), points.data(), knots.data(), set};
    }
};

/* A drawn triangle with its vertices' normals and both uvs. */
struct Tri {
    Eigen::Vector3d p[3], n[3];
    Eigen::Vector2d uv[3], shading[3];
};

inline std::vector<Tri> Triangles(const std::vector<Drawn> &drawn) {
    std::vector<Tri> out;
    for (const Drawn &d : drawn) {
        EXPECT_EQ(d.type, kVgGeometryTypeTriangle);
        Tri t;
        for (int i = 0; i < 3; ++i) {
            TVgVector3D n = {};
            TVgParam2D uv = {}, shading = {};
            EXPECT_EQ(ZiAttributeSet_Get(d.vertexSets[i], kVgAttributeTypeNormal, &n), kVgSuccess);
            EXPECT_EQ(ZiAttributeSet_Get(d.vertexSets[i], kVgAttributeTypeSurfaceUV, &uv), kVgSuccess);
            EXPECT_EQ(ZiAttributeSet_Get(d.vertexSets[i], kVgAttributeTypeShadingUV, &shading), kVgSuccess);
            t.p[i] = ToVec(d.points[i]);
            t.n[i] = ToVec(n);
            t.uv[i] = Eigen::Vector2d(uv.u, uv.v);
            t.shading[i] = Eigen::Vector2d(shading.u, shading.v);
        }
        out.push_back(t);
    }
    return out;
}

inline double UvArea(const Tri &t) {
    const Eigen::Vector2d a = t.uv[1] - t.uv[0], b = t.uv[2] - t.uv[0];
    return 0.5 * (a.x() * b.y() - a.y() * b.x());
}

class NurbsTest : public SimpleGeometryTest {
protected:
    /* What a renderer drawing polylines and triangles receives of what
     * submit submits, under the style (and the matrix, when given). */
    const std::vector<Drawn> &DrawNurbs(const std::function<void()> &submit) {
        ClearDrawn();
        Loop(view, 'tnb1', nurbs_fixture::Meta, submit);
        return DrawnLog();
    }
    void SubmitStyle(TVgSubdivisionStyleData style) {
        ASSERT_EQ(ZiView_SubmitStyle(view, ZiObjectHierarchy_FindClassByType(kVgStyleTypeSubdivision), nullptr, &style),
                  kVgSuccess);
    }
    const std::vector<Drawn> &DrawUnder(TVgSubdivisionStyleData style, const std::function<void()> &submit,
                                        const TVgMatrix4x4 *matrix = nullptr) {
        return DrawNurbs([&] {
            SubmitStyle(style);
            if (matrix) {
                EXPECT_EQ(VgMatrixTransform_Submit(matrix, view), kVgSuccess);
            }
            submit();
        });
    }
    /* The geometry's bounding box is that of its control points divided by
     * their weights. */
    void ExpectControlPointBox(TVgObject geometry, const std::vector<TVgRationalPoint4D> &points) {
        TVgBoundingBox box = {};
        ASSERT_EQ(VgView_StartBoundingBox(view, kVgComputeBoundsExact), kVgSuccess);
        EXPECT_EQ(ZiGeometry_Submit(geometry, view), kVgSuccess);
        ASSERT_EQ(VgView_EndBoundingBox(view, &box), kVgViewStatusDone);
        Eigen::Vector3d lo = Eigen::Vector3d::Constant(1e9), hi = -lo;
        for (const TVgRationalPoint4D &p : points) {
            lo = lo.cwiseMin(nurbs_reference::Project(nurbs_reference::H(p)));
            hi = hi.cwiseMax(nurbs_reference::Project(nurbs_reference::H(p)));
        }
        EXPECT_LT((ToVec(box.min) - lo).norm(), 1e-5);
        EXPECT_LT((ToVec(box.max) - hi).norm(), 1e-5);
    }
    static TVgMatrix4x4 Scale(float s) {
        TVgMatrix4x4 m = {};
        m.value[0][0] = m.value[1][1] = m.value[2][2] = s;
        m.value[3][3] = 1.0f;
        return m;
    }
};

#endif
