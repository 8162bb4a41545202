/*
 * The box 'box ': a parallelepiped given by one corner and three edge
 * vectors, with an attribute set per face and one for the whole box. No
 * renderer draws a box itself: it is decomposed afresh, each time, into its
 * six faces as four-sided polygons with a surface uv square on each, and
 * picked through them; its bounds are its eight corners.
 */
#ifndef ZI_GEOMETRY_BOX_H
#define ZI_GEOMETRY_BOX_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgBoxPrivate {
    TVgBoxData *data; /* owned */
    TVgObject decomposition; /* never filled: the faces are submitted afresh */
} TVgBoxPrivate;

extern TVgXObjectClass ZgBoxClass;

TVgStatus ZiBox_RegisterClass(void);

/* Live, and a geometry of type 'box '. */
TVgBoolean ZiBox_IsBox(TVgObject object);

TVgObject ZiBox_New(const TVgBoxData *boxData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiBox_NewFromData(TVgBoxData *boxData, TVgBoolean copy);
TVgStatus ZiBox_Submit(const TVgBoxData *boxData, TVgObject view);
TVgStatus ZiBox_GetData(TVgObject box, TVgBoxData *boxData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiBox_SetData(TVgObject box, const TVgBoxData *boxData);
/* The corner and edge vectors of an object. */
TVgStatus ZiBox_GetOrigin(TVgObject box, TVgPoint3D *origin);
TVgStatus ZiBox_SetOrigin(TVgObject box, const TVgPoint3D *origin);
TVgStatus ZiBox_GetOrientation(TVgObject box, TVgVector3D *orientation);
TVgStatus ZiBox_SetOrientation(TVgObject box, const TVgVector3D *orientation);
TVgStatus ZiBox_GetMajorAxis(TVgObject box, TVgVector3D *majorAxis);
TVgStatus ZiBox_SetMajorAxis(TVgObject box, const TVgVector3D *majorAxis);
TVgStatus ZiBox_GetMinorAxis(TVgObject box, TVgVector3D *minorAxis);
TVgStatus ZiBox_SetMinorAxis(TVgObject box, const TVgVector3D *minorAxis);
/* faceIndex 0 to 5, checked by the caller. */
TVgStatus ZiBox_GetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject *attributeSet);
/* Makes the face array (six NULL entries) when the record has none. */
TVgStatus ZiBox_SetFaceAttributeSet(TVgObject box, uint32_t faceIndex, TVgObject attributeSet);

/* Deep copies; on failure the destination holds nothing. */
TVgStatus ZiBoxData_Copy(const TVgBoxData *src, TVgBoxData *dst);
TVgStatus ZiBoxData_Duplicate(const TVgBoxData *src, TVgBoxData *dst);
/* Releases the sets and the face array; a second call does nothing. */
TVgStatus ZiBoxData_Empty(TVgBoxData *boxData);
/* The check of a record that New (through the class too) and the exports
 * that take a record run, posting what it refuses. */
TVgBoolean ZiBoxData_CheckNew(const TVgBoxData *record);

/* The eight corners: c0 = O, c1 = O + M, c2 = O + M + R, c3 = O + R,
 * c4 = O + M + m, c5 = O + m, c6 = O + R + m, c7 = O + M + R + m (O the
 * origin, R the orientation, M and m the major and minor axes). */
void ZiBox_GetCorners(const TVgBoxData *boxData, TVgPoint3D corners[8]);
/* The corners of face 0 to 5, in the order of its polygon. */
extern const uint8_t ZcBoxFaceCorners[6][4];
/* The set a face is drawn with: NULL without either set, a new reference to
 * the one present, or a new set of the face's attributes over the box's. */
TVgStatus ZiBox_CombineFaceAttributeSet(TVgObject boxAttributeSet, const TVgObject *faceAttributeSets,
                                        uint32_t faceIndex, TVgObject *resultFaceAttributeSet);
/* The decomposition: the six faces submitted as polygons in face order. */
TVgStatus ZiBox_SubmitFaces(TVgObject box, const void *boxData, TVgObject view);
TVgStatus ZiBox_DeleteDecomposition(TVgObject box);

#ifdef __cplusplus
}
#endif

#endif
