/*
 * Exported entry points of the bounding boxes and spheres. Each checks its
 * arguments in order, posting the first that fails and answering NULL, and
 * otherwise calls the implementation directly, without entering the
 * library.
 */
#include "VgMath.h"

#include "Math/Bounds.h"
#include "Math/MathChecks.h"

extern "C" {

// Guards the bounding box and bounding sphere implementations, with the two families mirroring
// each other call for call. The caller supplies the storage for the result, and the
// implementation's pointer is returned unchanged, so a NULL answer can be told from a result.
// Copies and unions need only non-NULL pointers, while the calls that build from an array of
// points also test the count and the spacing. The second argument of the check macros is the value
// to return on failure. No state is kept between calls.
TVgBoundingBox *VgBoundingBox_Copy(const TVgBoundingBox *src, TVgBoundingBox *dest) {
    ZmMath_CheckPointer(src, NULL);
    ZmMath_CheckPointer(dest, NULL);
    return ZiBoundingBox_Copy(src, dest);
}

// With several NULL arguments only the first is reported: if v1 and result are both NULL, the
// error is for v1.
TVgBoundingBox *VgBoundingBox_Union(const TVgBoundingBox *v1, const TVgBoundingBox *v2, TVgBoundingBox *result) {
    ZmMath_CheckPointer(v1, NULL);
    ZmMath_CheckPointer(v2, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiBoundingBox_Union(v1, v2, result);
}

// Both corners are required even when isEmpty is true. They are not compared with each other here,
// so a min greater than max is passed on as given.
TVgBoundingBox *VgBoundingBox_Set(TVgBoundingBox *bBox, const TVgPoint3D *min, const TVgPoint3D *max,
                                  TVgBoolean isEmpty) {
    ZmMath_CheckPointer(bBox, NULL);
    ZmMath_CheckPointer(min, NULL);
    ZmMath_CheckPointer(max, NULL);
    return ZiBoundingBox_Set(bBox, min, max, isEmpty);
}

TVgBoundingBox *VgBoundingBox_UnionPoint3D(const TVgBoundingBox *bBox, const TVgPoint3D *pt3D, TVgBoundingBox *result) {
    ZmMath_CheckPointer(bBox, NULL);
    ZmMath_CheckPointer(pt3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiBoundingBox_UnionPoint3D(bBox, pt3D, result);
}

// Only the pointers are tested; the coordinates of pt4D go to the implementation unexamined.
TVgBoundingBox *VgBoundingBox_UnionRationalPoint4D(const TVgBoundingBox *bBox, const TVgRationalPoint4D *pt4D,
                                                   TVgBoundingBox *result) {
    ZmMath_CheckPointer(bBox, NULL);
    ZmMath_CheckPointer(pt4D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiBoundingBox_UnionRationalPoint4D(bBox, pt4D, result);
}

TVgBoundingBox *VgBoundingBox_SetFromPoints3D(TVgBoundingBox *bBox, const TVgPoint3D *pts, uint32_t nPts,
                                              uint32_t structSize) {
    ZmMath_CheckPointer(bBox, NULL);
    ZmMath_CheckPointer(pts, NULL);
    // Zero points is an error, not a way to get an empty box; VgBoundingBox_Set with isEmpty true
    // is the call for that.
    ZmMath_CheckValue(nPts != 0, "nPts", NULL);
    // structSize is the size in bytes of one array entry, which may be larger than the point when
    // points sit inside bigger records. With a 12-byte point, 12 and 32 pass, while 0 and 8 are
    // refused.
    ZmMath_CheckValue(structSize >= sizeof(TVgPoint3D), "structSize", NULL);
    return ZiBoundingBox_SetFromPoints3D(bBox, pts, nPts, structSize);
}

TVgBoundingBox *VgBoundingBox_SetFromRationalPoints4D(TVgBoundingBox *bBox, const TVgRationalPoint4D *pts,
                                                      uint32_t nPts, uint32_t structSize) {
    ZmMath_CheckPointer(bBox, NULL);
    ZmMath_CheckPointer(pts, NULL);
    ZmMath_CheckValue(nPts != 0, "nPts", NULL);
    // The minimum is that of the four-component point, so a size that suits
    // VgBoundingBox_SetFromPoints3D can be too small here.
    ZmMath_CheckValue(structSize >= sizeof(TVgRationalPoint4D), "structSize", NULL);
    return ZiBoundingBox_SetFromRationalPoints4D(bBox, pts, nPts, structSize);
}

TVgBoundingSphere *VgBoundingSphere_Copy(const TVgBoundingSphere *src, TVgBoundingSphere *dest) {
    ZmMath_CheckPointer(src, NULL);
    ZmMath_CheckPointer(dest, NULL);
    return ZiBoundingSphere_Copy(src, dest);
}

TVgBoundingSphere *VgBoundingSphere_Union(const TVgBoundingSphere *s1, const TVgBoundingSphere *s2,
                                          TVgBoundingSphere *result) {
    ZmMath_CheckPointer(s1, NULL);
    ZmMath_CheckPointer(s2, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiBoundingSphere_Union(s1, s2, result);
}

/* Any radius is stored with an empty sphere. */
TVgBoundingSphere *VgBoundingSphere_Set(TVgBoundingSphere *bSphere, const TVgPoint3D *origin, float radius,
                                        TVgBoolean isEmpty) {
    ZmMath_CheckPointer(bSphere, NULL);
    ZmMath_CheckPointer(origin, NULL);
    // The radius matters only when isEmpty is kVgFalse: -1 is then refused and 0 accepted, and NaN
    // fails the comparison. With any other isEmpty value the first half is true and -1 passes. The
    // origin pointer is needed in both cases.
    ZmMath_CheckValue(isEmpty != kVgFalse || radius >= 0.0f, "radius", NULL);
    return ZiBoundingSphere_Set(bSphere, origin, radius, isEmpty);
}

TVgBoundingSphere *VgBoundingSphere_UnionPoint3D(const TVgBoundingSphere *bSphere, const TVgPoint3D *pt3D,
                                                 TVgBoundingSphere *result) {
    ZmMath_CheckPointer(bSphere, NULL);
    ZmMath_CheckPointer(pt3D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiBoundingSphere_UnionPoint3D(bSphere, pt3D, result);
}

TVgBoundingSphere *VgBoundingSphere_UnionRationalPoint4D(const TVgBoundingSphere *bSphere,
                                                         const TVgRationalPoint4D *pt4D, TVgBoundingSphere *result) {
    ZmMath_CheckPointer(bSphere, NULL);
    ZmMath_CheckPointer(pt4D, NULL);
    ZmMath_CheckPointer(result, NULL);
    return ZiBoundingSphere_UnionRationalPoint4D(bSphere, pt4D, result);
}

TVgBoundingSphere *VgBoundingSphere_SetFromPoints3D(TVgBoundingSphere *bSphere, const TVgPoint3D *pts, uint32_t nPts,
                                                    uint32_t structSize) {
    ZmMath_CheckPointer(bSphere, NULL);
    ZmMath_CheckPointer(pts, NULL);
    // As with the box, an empty array is refused rather than turned into an empty sphere.
    ZmMath_CheckValue(nPts != 0, "nPts", NULL);
    ZmMath_CheckValue(structSize >= sizeof(TVgPoint3D), "structSize", NULL);
    return ZiBoundingSphere_SetFromPoints3D(bSphere, pts, nPts, structSize);
}

TVgBoundingSphere *VgBoundingSphere_SetFromRationalPoints4D(TVgBoundingSphere *bSphere, const TVgRationalPoint4D *pts,
                                                            uint32_t nPts, uint32_t structSize) {
    ZmMath_CheckPointer(bSphere, NULL);
    ZmMath_CheckPointer(pts, NULL);
    ZmMath_CheckValue(nPts != 0, "nPts", NULL);
    // Keep this size tied to the type of pts: testing against the smaller 3D point would let
    // entries overlap when read as four components.
    ZmMath_CheckValue(structSize >= sizeof(TVgRationalPoint4D), "structSize", NULL);
    return ZiBoundingSphere_SetFromRationalPoints4D(bSphere, pts, nPts, structSize);
}

}  // extern "C"
