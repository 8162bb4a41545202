/*
 * The bounding renderers. BoundingRenderer ('Rdbd') keeps which of its two
 * point methods a loop uses; the box renderer ('Rdbx') unites the points
 * taken to world coordinates, exactly or through each batch's local box;
 * the sphere renderer ('Rdbs') finds extreme points in a first pass and
 * grows the sphere they give around every point in a second.
 */
#include "Object/Renderer/BoundingRenderer.h"

#include "VgObject.h"

#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryDecomposition.h"
#include "Object/View/View.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <math.h>
#include <string.h>

namespace {

// Points are transformed in batches of kChunk, so iBox_AddPointsExact works with a fixed stack
// buffer whatever the point count. The other two bound the stride ZiView_AddBoundingPoints
// accepts: 12 passes, 3999 passes, 4000 is refused.
const uint32_t kChunk = 64, kMinStructSize = 12, kStructSizeLimit = 4000;

// Set by ZiBoundingRenderer_Register and cleared by iBoundingClass_Unregister.
// ZiView_AddBoundingPoints checks this one for NULL before it looks up any class or instance data
// through it.
TVgXObjectClass gBoundingRendererClass;
TVgXObjectClass gBoxRendererClass;
TVgXObjectClass gSphereRendererClass;

// The types array ends with the class's own type, so the last entry tells the bounding class
// itself from a class derived from it.
TVgObjectType iLeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

// Points may sit inside larger caller structures, so the step is structSize bytes and not
// sizeof(TVgPoint3D). The index is widened to size_t before multiplying: with a stride of 3000,
// point 2,000,000 lies 6,000,000,000 bytes in, which does not fit in 32 bits.
const TVgPoint3D *iPointAt(const TVgPoint3D *points, uint32_t structSize, uint32_t i) {
    return (const TVgPoint3D *)((const char *)points + (size_t)i * structSize);
}

/* BoundingRenderer ---------------------------------------------------------------- */

/* Made by type or duplicated, a bounding renderer has no creation data and
 * bounds exactly. */
TVgStatus iBounding_New(TVgObject, void *privateData, const void *parameter) {
    ((TVgBoundingRendererPrivate *)privateData)->computeBounds = parameter ? *(const int32_t *)parameter : 0;
    return kVgSuccess;
}

// Caches both point methods in the class record, so that ZiView_AddBoundingPoints can pick one
// without a lookup by method type on each call.
TVgStatus iBoundingClass_Register(TVgXObjectClass c, void *classPrivate) {
    TVgBoundingRendererClass *r = (TVgBoundingRendererClass *)classPrivate;
    if (!ZmAssert(r != NULL)) return kVgFailure;
    r->addPointsApproximate = (TVgXBoundingRendererAddPointsMethod)ZiObjectClass_GetMethod(
        c, kVgXMethodTypeBoundingRendererAddPointsApproximate);
    r->addPointsExact =
        (TVgXBoundingRendererAddPointsMethod)ZiObjectClass_GetMethod(c, kVgXMethodTypeBoundingRendererAddPointsExact);
    // The bounding class itself has no point methods and still registers. A derived class must
    // supply both, or its registration fails.
    if (iLeafType(c) == kVgRendererTypeBounding) return kVgSuccess;
    return r->addPointsApproximate && r->addPointsExact ? kVgSuccess : kVgFailure;
}

// Runs for the base and the derived classes alike, so the class handed in is compared with each
// global and only the matching one is cleared.
void iBoundingClass_Unregister(TVgXObjectClass c, void *) {
    if (c == gBoundingRendererClass) gBoundingRendererClass = NULL;
    if (c == gBoxRendererClass) gBoxRendererClass = NULL;
    if (c == gSphereRendererClass) gSphereRendererClass = NULL;
}

TVgStatus iSucceed(TVgObject, void *, TVgObject) { return kVgSuccess; }
TVgStatus iStartPass(TVgObject, void *, TVgObject, TVgObject) { return kVgSuccess; }
// Ends the loop after a single traversal. The box needs no more than that; the sphere puts
// iSphere_EndPass in its place.
TVgViewStatus iOnePass(TVgObject, void *) { return kVgViewStatusDone; }
void iCancel(TVgObject, void *) {}

TVgXFunctionPointer iBounding_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iBounding_New;
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)iBoundingClass_Register;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)iBoundingClass_Unregister;
        default: return NULL;
    }
}

// Defaults for the derived renderers. The box and the sphere supply their own start frame and end
// pass, but name neither start pass nor cancel in their own handlers.
TVgXFunctionPointer iBounding_VirtualMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iSucceed;
        case kVgXMethodTypeRendererStartPass: return (TVgXFunctionPointer)iStartPass;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iOnePass;
        case kVgXMethodTypeRendererCancel: return (TVgXFunctionPointer)iCancel;
        default: return NULL;
    }
}

/* Both bounding kinds follow the view's local-to-world matrix. */
template <typename TPrivate>
TVgStatus iUpdateLocalToWorld(TVgObject, void *rendererPrivate, const TVgMatrix4x4 *matrix) {
    ((TPrivate *)rendererPrivate)->localToWorld = *matrix;
    return kVgSuccess;
}

// Instantiated once per private record type, because localToWorld belongs to the box and sphere
// records and not to the shared bounding record. Every other matrix update is answered with NULL,
// since the bounds are gathered in world space.
template <typename TPrivate>
TVgXFunctionPointer iUpdateMatrix_MetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeRendererUpdateMatrixLocalToWorld
               ? (TVgXFunctionPointer)iUpdateLocalToWorld<TPrivate>
               : NULL;
}

/* The box ------------------------------------------------------------------------ */

TVgBoundingBoxRendererPrivate *iBox(void *rendererPrivate) { return (TVgBoundingBoxRendererPrivate *)rendererPrivate; }

// The zeroed corners are not a real box at the origin. While isEmpty is set,
// ZiBoundingBoxRenderer_UnionPoints overwrites them with the first point instead of comparing
// against them.
void iBox_Reset(TVgBoundingBoxRendererPrivate *b) {
    memset(&b->bounds, 0, sizeof b->bounds);
    b->bounds.isEmpty = kVgTrue;
}

// The identity matrix leaves points unchanged until the first matrix update arrives, so the matrix
// is never read uninitialised.
TVgStatus iBox_New(TVgObject, void *rendererPrivate, const void *) {
    ZiMatrix4x4_SetIdentity(&iBox(rendererPrivate)->localToWorld);
    iBox_Reset(iBox(rendererPrivate));
    return kVgSuccess;
}

// Drops the bounds of an earlier frame but leaves localToWorld as it stands; only a matrix update
// changes that.
TVgStatus iBox_StartFrame(TVgObject, void *rendererPrivate, TVgObject) {
    iBox_Reset(iBox(rendererPrivate));
    return kVgSuccess;
}

// Transforms every point and unites the results, so the box is tight around the world positions.
// The cost grows with one transform per point, where the approximate method always makes eight.
TVgStatus iBox_AddPointsExact(TVgObject, void *rendererPrivate, uint32_t numPoints, const TVgPoint3D *points,
                              uint32_t structSize) {
    TVgBoundingBoxRendererPrivate *b = iBox(rendererPrivate);
    TVgPoint3D world[kChunk];
    for (uint32_t done = 0; done < numPoints;) {
        // The last batch takes what is left: 150 points go through as 64, 64 and 22. Comparing the
        // remainder keeps n within the world buffer.
        const uint32_t n = numPoints - done < kChunk ? numPoints - done : kChunk;
        // The input steps by the caller's structSize while the output is packed, which is why the
        // union below uses sizeof(TVgPoint3D) as its stride.
        ZiPoint3D_To3DTransformArray(iPointAt(points, structSize, done), &b->localToWorld, world, (int32_t)n,
                                     structSize, (uint32_t)sizeof(TVgPoint3D));
        ZiBoundingBoxRenderer_UnionPoints(&b->bounds, n, world, (uint32_t)sizeof(TVgPoint3D));
        done += n;
    }
    return kVgSuccess;
}

/* The corners of the points' local box carried to the world: cheaper for
 * many points, and larger than the exact box under rotation. */
TVgStatus iBox_AddPointsApproximate(TVgObject, void *rendererPrivate, uint32_t numPoints, const TVgPoint3D *points,
                                    uint32_t structSize) {
    TVgBoundingBoxRendererPrivate *b = iBox(rendererPrivate);
    TVgBoundingBox local;
    memset(&local, 0, sizeof local);
    local.isEmpty = kVgTrue;
    // This union is done in local coordinates, before any transform, so each point costs only
    // comparisons.
    ZiBoundingBoxRenderer_UnionPoints(&local, numPoints, points, structSize);
    // The box can still be empty only if numPoints was 0, which ZiView_AddBoundingPoints refuses
    // before it gets here. Without this check the corners of a zeroed box would add the local
    // origin to the bounds.
    if (!ZmAssert(!local.isEmpty)) return kVgFailure;
    TVgPoint3D corners[8], world[8];
    // Each bit of i picks the minimum or maximum on one axis: bit 0 for x, bit 1 for y, bit 2 for
    // z. For i = 5, binary 101, the corner is (max.x, min.y, max.z). All eight are needed because
    // a rotation can make any of them the outermost in world space.
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                      (i & 4) ? local.max.z : local.min.z};
    ZiPoint3D_To3DTransformArray(corners, &b->localToWorld, world, 8, (uint32_t)sizeof(TVgPoint3D),
                                 (uint32_t)sizeof(TVgPoint3D));
    ZiBoundingBoxRenderer_UnionPoints(&b->bounds, 8, world, (uint32_t)sizeof(TVgPoint3D));
    return kVgSuccess;
}

// Takes no points itself: the geometry class gets the view to submit to, and its status is passed
// back unchanged.
TVgStatus iBox_SubmitGeometry(TVgObject view, void *, TVgXObjectClass geometryClass, TVgObject geometry,
                              const void *publicData) {
    return ZiGeometry_SubmitBoundingBox(geometryClass, geometry, publicData, view);
}

TVgXFunctionPointer iBox_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeBoundingRendererAddPointsExact: return (TVgXFunctionPointer)iBox_AddPointsExact;
        case kVgXMethodTypeBoundingRendererAddPointsApproximate: return (TVgXFunctionPointer)iBox_AddPointsApproximate;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iBox_New;
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iBox_StartFrame;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iOnePass;
        case kVgXMethodTypeRendererSubmitGeometryClass: return (TVgXFunctionPointer)iBox_SubmitGeometry;
        case kVgXMethodTypeRendererUpdateMatrixMetaHandler:
            return (TVgXFunctionPointer)iUpdateMatrix_MetaHandler<TVgBoundingBoxRendererPrivate>;
        default: return NULL;
    }
}

/* The sphere --------------------------------------------------------------------- */

TVgBoundingSphereRendererPrivate *iSphere(void *rendererPrivate) {
    return (TVgBoundingSphereRendererPrivate *)rendererPrivate;
}

/* An empty sphere is the origin with radius 0 until a point comes. */
void iSphere_Reset(TVgBoundingSphereRendererPrivate *s) {
    // Sends the points of the coming traversal to iSphere_Extremes. It stays set until
    // iSphere_EndPass has built the starting sphere.
    s->firstPass = kVgTrue;
    s->isEmpty = kVgTrue;
    memset(s->extremes, 0, sizeof s->extremes);
    memset(&s->center, 0, sizeof s->center);
    s->radius = 0.0f;
    s->radiusSquared = 0.0f;
}

// The sphere fields are set up here as well as at frame start, so a renderer that has not yet run
// a frame already holds a valid empty sphere.
TVgStatus iSphere_New(TVgObject, void *rendererPrivate, const void *) {
    ZiMatrix4x4_SetIdentity(&iSphere(rendererPrivate)->localToWorld);
    iSphere_Reset(iSphere(rendererPrivate));
    return kVgSuccess;
}

TVgStatus iSphere_StartFrame(TVgObject, void *rendererPrivate, TVgObject) {
    iSphere_Reset(iSphere(rendererPrivate));
    return kVgSuccess;
}

/* Both passes carry a point to the world the same way, the divide by w
 * included, so that the second pass grows the sphere around the points the
 * first pass measured. A point at w = 0 has no place and is left out. */
bool iSphere_ToWorld(const TVgMatrix4x4 &matrix, const TVgPoint3D &p, TVgPoint3D *out) {
    // Points are row vectors here: the translation sits in row 3 and w comes from column 3. With a
    // last column of 0, 0, 0, 1, w is 1 and the divides change nothing.
    const float(&m)[4][4] = matrix.value;
    const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    if (!ZmAssert(w != 0.0f)) return false;
    out->x = (p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0]) / w;
    out->y = (p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1]) / w;
    out->z = (p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]) / w;
    return true;
}

/* Axis a of the point, and the sum of the other two, which breaks ties. */
float iAxis(const TVgPoint3D &p, int a) { return a == 0 ? p.x : a == 1 ? p.y : p.z; }
// Together with iAxis this gives each axis a fixed order among points that share the same
// coordinate, so the choice depends on the point and not merely on which came first.
float iOthers(const TVgPoint3D &p, int a) { return a == 0 ? p.y + p.z : a == 1 ? p.z + p.x : p.x + p.y; }

void iSphere_Extremes(TVgBoundingSphereRendererPrivate *s, const TVgPoint3D &p) {
    // The first point fills all the slots, so every later comparison is against a real point and
    // no starting sentinel is needed. Clearing isEmpty here is also what makes iSphere_EndPass ask
    // for a second traversal.
    if (s->isEmpty) {
        for (TVgPoint3D &e : s->extremes) e = p;
        s->isEmpty = kVgFalse;
        return;
    }
    for (int a = 0; a < 3; ++a) {
        // Slots go in pairs, low then high: 0 and 1 for x, 2 and 3 for y, 4 and 5 for z.
        TVgPoint3D &low = s->extremes[2 * a], &high = s->extremes[2 * a + 1];
        const float v = iAxis(p, a), others = iOthers(p, a);
        // On a tie the low slot takes the smaller sum of the other axes and the high slot the
        // larger, which tends to pull the two apart. With (1,2,3) stored on the x axis and (1,0,0)
        // arriving, the sums are 5 and 0: low becomes (1,0,0) and high keeps (1,2,3).
        if (v < iAxis(low, a) || (v == iAxis(low, a) && others < iOthers(low, a))) low = p;
        if (v > iAxis(high, a) || (v == iAxis(high, a) && others > iOthers(high, a))) high = p;
    }
}

/* Grows the sphere just enough to touch the point from the far side. */
void iSphere_Grow(TVgBoundingSphereRendererPrivate *s, const TVgPoint3D &p) {
    const TVgVector3D d = {s->center.x - p.x, s->center.y - p.y, s->center.z - p.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    // Points inside or on the sphere change nothing. The negated test also returns when the
    // distance is not a number, so such a point cannot spoil the centre. Past this line the
    // distance is above zero, which makes the division by dist valid even for a sphere of radius
    // 0.
    if (!(squared > s->radiusSquared)) return;
    const float dist = sqrtf(squared);
    const float k = s->radius / dist;
    // The new centre is halfway between p and the point of the old sphere farthest from p, which
    // is center + k * d. With centre 0, radius 1 and p at x = 3, d.x is -3 and k is 1/3, so the
    // centre moves to (3 + 0 - 1) / 2 = 1 and the radius becomes (3 + 1) / 2 = 2. The new sphere
    // spans -1 to 3 and still holds the old one.
    s->center.x = (p.x + s->center.x + k * d.x) * 0.5f;
    s->center.y = (p.y + s->center.y + k * d.y) * 0.5f;
    s->center.z = (p.z + s->center.z + k * d.z) * 0.5f;
    s->radius = (dist + s->radius) * 0.5f;
    // Must follow every change of radius, because the inside test above compares squares and never
    // reads radius.
    s->radiusSquared = s->radius * s->radius;
}

// Serves both traversals, with firstPass choosing what a point does. The second must bring the
// same points again, since only the extremes are kept from the first and any other point is
// covered only by growing the sphere.
TVgStatus iSphere_AddPoints(TVgObject, void *rendererPrivate, uint32_t numPoints, const TVgPoint3D *points,
                            uint32_t structSize) {
    TVgBoundingSphereRendererPrivate *s = iSphere(rendererPrivate);
    for (uint32_t i = 0; i < numPoints; ++i) {
        TVgPoint3D world;
        // A point that cannot be placed is skipped and the rest of the batch goes on; the call
        // still reports success.
        if (!iSphere_ToWorld(s->localToWorld, *iPointAt(points, structSize, i), &world)) continue;
        if (s->firstPass)
            iSphere_Extremes(s, world);
        else
            iSphere_Grow(s, world);
    }
    return kVgSuccess;
}

/* The sphere of the extremes: the middle of their box, reaching the
 * farthest of them. */
void iSphere_Initial(TVgBoundingSphereRendererPrivate *s) {
    TVgBoundingBox box;
    memset(&box, 0, sizeof box);
    box.isEmpty = kVgTrue;
    // The count covers the slots iSphere_Extremes fills. They all hold real points by now, because
    // iSphere_EndPass gets here only when isEmpty is clear.
    ZiBoundingBoxRenderer_UnionPoints(&box, 6, s->extremes, (uint32_t)sizeof(TVgPoint3D));
    s->center = {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f};
    // Starting below zero lets even a distance of 0 count. With a single point all the extremes
    // coincide and the radius comes out as 0. With (0,0,0) and (4,2,0) the centre is (2,1,0), the
    // largest square is 5 and the radius is about 2.236.
    float largest = -1.0f;
    for (const TVgPoint3D &e : s->extremes) {
        const float dx = e.x - s->center.x, dy = e.y - s->center.y, dz = e.z - s->center.z;
        const float squared = dx * dx + dy * dy + dz * dz;
        if (squared > largest) largest = squared;
    }
    s->radius = sqrtf(largest);
    s->radiusSquared = s->radius * s->radius;
}

/* Two passes when anything was seen: the caller submits the scene again. */
TVgViewStatus iSphere_EndPass(TVgObject, void *rendererPrivate) {
    TVgBoundingSphereRendererPrivate *s = iSphere(rendererPrivate);
    // A first pass without points finishes at once with the empty sphere, and a second pass always
    // finishes. A loop therefore takes two traversals at most.
    if (s->isEmpty || !s->firstPass) return kVgViewStatusDone;
    iSphere_Initial(s);
    s->firstPass = kVgFalse;
    // The starting sphere is in place before this is returned, so the points of the next traversal
    // go to iSphere_Grow.
    return kVgViewStatusRetraverse;
}

TVgStatus iSphere_SubmitGeometry(TVgObject view, void *, TVgXObjectClass geometryClass, TVgObject geometry,
                                 const void *publicData) {
    return ZiGeometry_SubmitBoundingSphere(geometryClass, geometry, publicData, view);
}

// Both point methods lead to the same function, so the choice between exact and approximate makes
// no difference to a sphere.
TVgXFunctionPointer iSphere_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeBoundingRendererAddPointsExact:
        case kVgXMethodTypeBoundingRendererAddPointsApproximate: return (TVgXFunctionPointer)iSphere_AddPoints;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iSphere_New;
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iSphere_StartFrame;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iSphere_EndPass;
        case kVgXMethodTypeRendererSubmitGeometryClass: return (TVgXFunctionPointer)iSphere_SubmitGeometry;
        case kVgXMethodTypeRendererUpdateMatrixMetaHandler:
            return (TVgXFunctionPointer)iUpdateMatrix_MetaHandler<TVgBoundingSphereRendererPrivate>;
        default: return NULL;
    }
}

/* Loops -------------------------------------------------------------------------------- */

TVgStatus iStart(TVgObject view, TVgXObjectClass rendererClass, TVgComputeBounds computeBounds) {
    // Only an upper limit is checked here; ZiView_AddBoundingPoints tests the stored value for
    // exactly 0 or 1 before it picks a method.
    if (!ZmAssert(computeBounds <= kVgComputeBoundsApproximate)) return kVgFailure;
    // iBounding_New reads its creation data through an int32_t pointer, so the enum is converted
    // to that type before its address is passed on.
    const int32_t bounds = (int32_t)computeBounds;
    return ZiRenderer_StartLoop(view, rendererClass, &bounds);
}

/* Ends a pass; when the loop is done, the leaf record of its renderer is
 * handed to the copy. */
template <typename TPrivate, typename Copy>
TVgViewStatus iEnd(TVgObject view, Copy copy) {
    // TPrivate has to be the leaf record of the renderer class the loop was started with, because
    // the pointer is cast to it below.
    TVgObject renderer = NULL;
    TVgViewStatus status = ZiView_End(view, &renderer);
    // While another traversal is still wanted the copy is not run, so the caller's result keeps
    // its old content until the status is done. The copy also has to come before the dispose,
    // since it reads from the renderer's own record.
    if (status == kVgViewStatusDone && renderer) copy((const TPrivate *)ZiRenderer_GetLeafPrivate(renderer));
    if (renderer) ZiObject_Dispose(renderer);
    return status;
}

}  // namespace

extern "C" {

// The base class goes first because both others name its type as their parent. The derived classes
// ask for no class data of their own (size 0); the point methods are kept in the base class's
// record.
TVgStatus ZiBoundingRenderer_Register(void) {
    gBoundingRendererClass = ZiObjectHierarchy_RegisterClassByType(
        kVgSharedTypeRenderer, kVgRendererTypeBounding, "BoundingRenderer", iBounding_MetaHandler,
        iBounding_VirtualMetaHandler, sizeof(TVgBoundingRendererClass), sizeof(TVgBoundingRendererPrivate));
    if (gBoundingRendererClass == NULL) return kVgFailure;
    gBoxRendererClass = ZiObjectHierarchy_RegisterClassByType(kVgRendererTypeBounding, kVgRendererTypeBoundingBox,
                                                              "BoundingBoxRenderer", iBox_MetaHandler, NULL, 0,
                                                              sizeof(TVgBoundingBoxRendererPrivate));
    if (gBoxRendererClass == NULL) return kVgFailure;
    gSphereRendererClass = ZiObjectHierarchy_RegisterClassByType(kVgRendererTypeBounding, kVgRendererTypeBoundingSphere,
                                                                 "BoundingSphereRenderer", iSphere_MetaHandler, NULL, 0,
                                                                 sizeof(TVgBoundingSphereRendererPrivate));
    return gSphereRendererClass ? kVgSuccess : kVgFailure;
}

// Shared by the box renderer, the approximate method's local box and the sphere's starting box. It
// widens the box in place, so batches can be added one after another.
void ZiBoundingBoxRenderer_UnionPoints(TVgBoundingBox *box, uint32_t numPoints, const TVgPoint3D *points,
                                       uint32_t structSize) {
    uint32_t i = 0;
    // Leaves the box as it was, so an empty box stays empty, and points is not read.
    if (numPoints == 0) return;
    if (box->isEmpty) {
        // The first point becomes both corners, and i = 1 keeps it from being compared with
        // itself. Its address is that of the array, so the stride does not matter yet.
        box->min = box->max = *points;
        box->isEmpty = kVgFalse;
        i = 1;
    }
    for (; i < numPoints; ++i) {
        const TVgPoint3D &p = *iPointAt(points, structSize, i);
        /* a value the comparison cannot order replaces the minimum */
        if (!(p.x >= box->min.x)) box->min.x = p.x;
        if (!(p.y >= box->min.y)) box->min.y = p.y;
        if (!(p.z >= box->min.z)) box->min.z = p.z;
        if (p.x > box->max.x) box->max.x = p.x;
        if (p.y > box->max.y) box->max.y = p.y;
        if (p.z > box->max.z) box->max.z = p.z;
    }
}

TVgStatus ZiView_StartBoundingBox(TVgObject view, TVgComputeBounds computeBounds) {
    return iStart(view, gBoxRendererClass, computeBounds);
}

TVgStatus ZiView_StartBoundingSphere(TVgObject view, TVgComputeBounds computeBounds) {
    return iStart(view, gSphereRendererClass, computeBounds);
}

// Called once after each traversal; bBox is filled in only when the status returned is done.
TVgViewStatus ZiView_EndBoundingBox(TVgObject view, TVgBoundingBox *bBox) {
    return iEnd<TVgBoundingBoxRendererPrivate>(view,
                                               [&](const TVgBoundingBoxRendererPrivate *b) { *bBox = b->bounds; });
}

// The caller has to submit the scene again for as long as this asks for a retraverse, as it does
// after the first pass if any point was seen. For a scene without points the result is the origin
// with radius 0 and isEmpty set.
TVgViewStatus ZiView_EndBoundingSphere(TVgObject view, TVgBoundingSphere *bSphere) {
    return iEnd<TVgBoundingSphereRendererPrivate>(view, [&](const TVgBoundingSphereRendererPrivate *s) {
        bSphere->origin = s->center;
        bSphere->radius = s->radius;
        bSphere->isEmpty = s->isEmpty;
    });
}

// The way in for points from the geometries. It finds the running loop's renderer through the view
// and forwards the batch to the method chosen when the loop started.
TVgStatus ZiView_AddBoundingPoints(TVgObject view, uint32_t numPoints, const TVgPoint3D *points, uint32_t structSize) {
    if (!ZmAssert(numPoints > 0) || !ZmAssert(points != NULL) ||
        !ZmAssert(structSize >= kMinStructSize && structSize < kStructSizeLimit))
        return kVgFailure;
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    // Outside a loop the renderer counts as missing, whatever the view's record still holds, and
    // the call ends in the error below.
    TVgObject renderer = p && p->inLoop ? p->traversalRenderer : NULL;
    TVgXObjectClass c = renderer ? renderer->header.objectClass : NULL;
    // A view can be running another kind of renderer, whose class has no bounding data, so the
    // kind is settled before any private record is fetched.
    const bool bounding = c && gBoundingRendererClass && ZiRendererClass_GetRendererType(c) == kVgRendererTypeBounding;
    /* the bounding class itself, made by type, has no point methods */
    const TVgBoundingRendererClass *r =
        bounding ? (const TVgBoundingRendererClass *)ZiObjectClass_GetClassPrivate(gBoundingRendererClass, c) : NULL;
    const TVgBoundingRendererPrivate *b =
        bounding ? (const TVgBoundingRendererPrivate *)ZiObjectClass_GetPrivate(gBoundingRendererClass, renderer)
                 : NULL;
    // Every failed condition leaves this NULL: no loop, another kind of renderer, a stored choice
    // outside 0 and 1, or a class without the method. One error path then covers them all.
    TVgXBoundingRendererAddPointsMethod add = NULL;
    if (r && b && ZmAssert(b->computeBounds == 0 || b->computeBounds == 1))
        add = b->computeBounds == 0 ? r->addPointsExact : r->addPointsApproximate;
    if (add == NULL) {
        ZmError_Post(kVgErrorViewNotStarted, "Add Bounding Points");
        return kVgFailure;
    }
    // The method gets the view's rendererPrivate, which the box and sphere methods cast to their
    // own record; b is the base class's record and holds only the choice of method. p cannot be
    // NULL here, since the renderer was reached through it.
    return add(view, p->rendererPrivate, numPoints, points, structSize);
}

}  // extern "C"
