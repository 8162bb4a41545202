/*
 * What the trimesh and polyhedron drawing share beside the edge
 * procedures: the colours a surface starts from (its own, the highlight
 * colour, whether it is highlighted as a whole), the facing test of one of
 * its triangles, and the first steps of their geometry methods.
 */
#ifndef ZI_WF_SURFACE_H
#define ZI_WF_SURFACE_H

#include "VgAttribute.h"

#include "Object/Renderer/WF/WireFrame.h"

namespace wf {

/* Whether the set holds the attribute, copied to value when it does. */
bool Holds(TVgObject set, TVgAttributeType type, void *value);

struct SurfaceColors {
    TVgColorRGB object; /* the highlight colour when the whole surface is highlighted */
    TVgColorRGB highlight;
    bool highlighted;
    SurfaceColors(const TVgWireFramePrivate *w, TVgObject set);
};

/* How faces are culled: not at all while the transform has no rank to
 * judge by. */
struct Culling {
    bool on, clockwise;
    explicit Culling(const TVgWFRenderInfo &ri, uint32_t styleFlags)
        : on((styleFlags & ZcWFStyleFlagCulled) && ri.localToWorldRank >= 2),
          clockwise((styleFlags & ZcWFStyleFlagClockwise) != 0) {}
};

/* Whether a triangle of normal n faces away from the viewer, R a point of
 * it, all in local coordinates. */
bool FacesAway(const TVgWFRenderInfo &ri, const Culling &culling, const TVgVector3D &n, const TVgPoint3D &r);

/* The start of a surface's geometry method: the idle step, a region to draw
 * into and room for its vertices, transformed with their clip codes. False
 * when nothing is drawn, with the method's answer. */
bool BeginSurface(TVgObject view, TVgWireFramePrivate *w, const TVgPoint3D *points, uint32_t numPoints, uint32_t stride,
                  TVgStatus *answer);

/* Whether an edge's two ends lie beyond one plane. */
inline bool Rejected(const TVgWireFrameDCVertex &a, const TVgWireFrameDCVertex &b) {
    return (a.clipCode & b.clipCode) != 0;
}

}  // namespace wf

#endif
