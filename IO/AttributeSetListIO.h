/*
 * Attribute set lists: what a geometry's traverse submits for its vertex,
 * face or part attribute set slots. A list over slots none of which holds a
 * set writes nothing.
 */
#ifndef ZI_IO_ATTRIBUTE_SET_LIST_IO_H
#define ZI_IO_ATTRIBUTE_SET_LIST_IO_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A list's traverse callback, called with the callback data; it declares
 * the list record itself (ZiObjectList_SubmitWriteData) and submits the sets. */
typedef TVgStatus (*TVgAttributeSetListTraverseMethod)(TVgObject object, const void *data, TVgObject view);

typedef struct TVgAttributeSetListWriteData {
    TVgAttributeSetListTraverseMethod traverse;
    const void *traverseData;
    uint32_t count;
    const void *slots; /* the first slot's set */
    uint32_t stride; /* bytes from one slot to the next */
} TVgAttributeSetListWriteData;

TVgStatus ZiVertexAttributeSetList_Submit(uint32_t count, const TVgVertex3D *vertices, TVgObject view);
TVgStatus ZiFaceAttributeSetList_Submit(uint32_t count, const TVgObject *attributeSets, TVgObject view);
TVgStatus ZiGeometryAttributeSetList_Submit(uint32_t count, const TVgObject *attributeSets, TVgObject view);
/* Slots inside records (a polyhedron's triangles and edges). */
TVgStatus ZiFaceAttributeSetList_SubmitSlots(uint32_t count, const TVgObject *first, uint32_t stride, TVgObject view);
TVgStatus ZiGeometryAttributeSetList_SubmitSlots(uint32_t count, const TVgObject *first, uint32_t stride,
                                                 TVgObject view);

/* A list whose traverse callback counts and submits the slots itself (a
 * mesh's vertices or faces). */
TVgStatus ZiVertexAttributeSetList_SubmitCallback(TVgAttributeSetListTraverseMethod traverse, const void *data,
                                                  TVgObject view);
TVgStatus ZiFaceAttributeSetList_SubmitCallback(TVgAttributeSetListTraverseMethod traverse, const void *data,
                                                TVgObject view);

/* One list over the vertices of every contour of a general polygon. */
TVgStatus ZiGeneralPolygonIO_SubmitVertexAttributeSets(const TVgGeneralPolygonData *data, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
