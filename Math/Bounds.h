/*
 * Axis-aligned bounding boxes and bounding spheres: copying, setting,
 * unions with each other and with points, and the volumes of strided point
 * arrays. A rational point enters as its 3D point (x/w, y/w, z/w).
 */
#ifndef ZI_MATH_BOUNDS_H
#define ZI_MATH_BOUNDS_H

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgBoundingBox *ZiBoundingBox_Copy(const TVgBoundingBox *src, TVgBoundingBox *dest);
TVgBoundingBox *ZiBoundingBox_Set(TVgBoundingBox *bBox, const TVgPoint3D *min, const TVgPoint3D *max,
                                  TVgBoolean isEmpty);
/* Two empty boxes give an empty result whose min and max are untouched. */
TVgBoundingBox *ZiBoundingBox_Union(const TVgBoundingBox *v1, const TVgBoundingBox *v2, TVgBoundingBox *result);
TVgBoundingBox *ZiBoundingBox_UnionPoint3D(const TVgBoundingBox *bBox, const TVgPoint3D *pt3D, TVgBoundingBox *result);
TVgBoundingBox *ZiBoundingBox_UnionRationalPoint4D(const TVgBoundingBox *bBox, const TVgRationalPoint4D *pt4D,
                                                   TVgBoundingBox *result);
/* Point i starts i x structSize bytes (rounded down to a multiple of 4)
 * after pts. */
TVgBoundingBox *ZiBoundingBox_SetFromPoints3D(TVgBoundingBox *bBox, const TVgPoint3D *pts, uint32_t nPts,
                                              uint32_t structSize);
TVgBoundingBox *ZiBoundingBox_SetFromRationalPoints4D(TVgBoundingBox *bBox, const TVgRationalPoint4D *pts,
                                                      uint32_t nPts, uint32_t structSize);

TVgBoundingSphere *ZiBoundingSphere_Copy(const TVgBoundingSphere *src, TVgBoundingSphere *dest);
TVgBoundingSphere *ZiBoundingSphere_Set(TVgBoundingSphere *bSphere, const TVgPoint3D *origin, float radius,
                                        TVgBoolean isEmpty);
TVgBoundingSphere *ZiBoundingSphere_Union(const TVgBoundingSphere *s1, const TVgBoundingSphere *s2,
                                          TVgBoundingSphere *result);
TVgBoundingSphere *ZiBoundingSphere_UnionPoint3D(const TVgBoundingSphere *bSphere, const TVgPoint3D *pt3D,
                                                 TVgBoundingSphere *result);
TVgBoundingSphere *ZiBoundingSphere_UnionRationalPoint4D(const TVgBoundingSphere *bSphere,
                                                         const TVgRationalPoint4D *pt4D, TVgBoundingSphere *result);
/* The diameter pair of the points, grown to take in every other point. */
TVgBoundingSphere *ZiBoundingSphere_SetFromPoints3D(TVgBoundingSphere *bSphere, const TVgPoint3D *pts, uint32_t nPts,
                                                    uint32_t structSize);
TVgBoundingSphere *ZiBoundingSphere_SetFromRationalPoints4D(TVgBoundingSphere *bSphere, const TVgRationalPoint4D *pts,
                                                            uint32_t nPts, uint32_t structSize);

#ifdef __cplusplus
}
#endif

#endif
