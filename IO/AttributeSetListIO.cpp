/*
 * Attribute set lists: the compact record of a geometry's per-vertex,
 * per-face or per-part attribute set slots (which slots hold a set), the
 * sets following as sub-objects, and the readers that put them back into
 * the slots of the geometry being read.
 */
#include "IO/AttributeSetListIO.h"

#include "IO/MeshIO.h"
#include "IO/ObjectIO.h"
#include "IO/ObjectList.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stddef.h>
#include <string.h>

namespace {

// Moves the attribute sets of a geometry to and from a scene file as one index record followed by
// the sets themselves. For writing, a submit function hands the view either a strided run of slots
// or a callback, and the traverse method submits the record first and then the sets that are
// present. For reading, the slots are located from the geometry's type, the record is read, and a
// fill routine suited to that geometry takes the sub-objects. The classes must be registered
// before anything is submitted, as every submission looks its class up in gListClasses.
enum : TVgObjectType { kGeometryListType = 'gasl', kFaceListType = 'fasl', kVertexListType = 'vasl' };
// The values index gListClasses and the message table in iList_ReadData, and the registration
// table follows the same order, so a change here must be made in all three.
enum TListKind { kGeometryList, kFaceList, kVertexList };

TVgXObjectClass gListClasses[3];

/* The slots a list of the kind fills in a geometry just read: an array
 * of sets `stride` bytes apart, or one the reader makes. */
struct TSlots {
    // NULL together with madeArray means that the geometry has no array yet; iList_ReadData then
    // makes one.
    TVgObject *first = NULL;
    uint32_t count = 0;
    // In bytes. The default suits a plain array of sets; sets embedded in vertices, triangles or
    // edges use the size of that record.
    uint32_t stride = sizeof(TVgObject);
    TVgObject **madeArray = NULL; /* the geometry's array pointer, for an array made here */
    bool refuseExisting = false; /* a face array that exists already is kept as it is */
    bool ignored = false; /* the list is read past, with a warning */
    TVgObject **indirect = NULL; /* slots that are no array (a general polygon's contours): owned */
    bool contours = false; /* a general polygon's, with the warnings of its own reader */
    bool mesh = false; /* a mesh's vertices or faces, read by the mesh's own reader */
    // Frees the table of addresses only, as the slots belong to the geometry. Pass the struct by
    // reference: a copy would free the same table twice.
    ~TSlots() { ZiMemory_Free(indirect); }
};

/* The vertices of every contour, numbered contour after contour. */
bool iContourSlots(TVgGeneralPolygonData *d, TSlots *s) {
    // Summed in 64 bits so that large 32-bit counts cannot wrap before the limit below is tested.
    uint64_t total = 0;
    for (uint32_t c = 0; c < d->numContours; ++c) total += d->contours[c].numVertices;
    // The limit keeps the allocation size within 32 bits: 0x0FFFFFFF pointers of 8 bytes take
    // 0x7FFFFFF8 bytes. An empty or oversized polygon leaves first NULL, which iList_ReadData
    // reports as a missing vertex list.
    if (total == 0 || total > 0x0FFFFFFF) return true;
    s->indirect = (TVgObject **)ZiMemory_Allocate((uint32_t)total * (uint32_t)sizeof(TVgObject *));
    if (s->indirect == NULL) return false;
    uint32_t i = 0;
    // With contours of 3 and 4 vertices, vertex 0 of the second contour gets number 3.
    // iContours_WriteIndices counts the same way, and the two must agree.
    for (uint32_t c = 0; c < d->numContours; ++c)
        for (uint32_t v = 0; v < d->contours[c].numVertices; ++v)
            s->indirect[i++] = &d->contours[c].vertices[v].attributeSet;
    // Serves only to pass the NULL test in iList_ReadData; iSlot goes through the table.
    s->first = s->indirect[0];
    s->count = (uint32_t)total;
    s->contours = true;
    return true;
}

// Casts without a check, so the caller must have established the geometry type first, as the
// switch in iFindSlots does.
template <typename T>
T *iRecord(TVgObject geometry) {
    return (T *)ZiObject_PeekData(geometry);
}

void iVertexSlots(TVgVertex3D *vertices, uint32_t count, TSlots *s) {
    s->first = vertices ? &vertices[0].attributeSet : NULL;
    s->count = count;
    s->stride = sizeof(TVgVertex3D);
}

/* False when the geometry has no slots of the kind. */
bool iFindSlots(TListKind kind, TVgObject geometry, TSlots *s) {
    switch (ZiGeometry_GetType(geometry)) {
        case kVgGeometryTypeLine:
            if (kind != kVertexList) return false;
            iVertexSlots(iRecord<TVgLineData>(geometry)->vertices, 2, s);
            return true;
        case kVgGeometryTypeTriangle:
            if (kind != kVertexList) return false;
            iVertexSlots(iRecord<TVgTriangleData>(geometry)->vertices, 3, s);
            return true;
        case kVgGeometryTypePolygon:
            if (kind != kVertexList) return false;
            iVertexSlots(iRecord<TVgPolygonData>(geometry)->vertices, iRecord<TVgPolygonData>(geometry)->numVertices,
                         s);
            return true;
        case kVgGeometryTypePolyLine: {
            TVgPolyLineData *d = iRecord<TVgPolyLineData>(geometry);
            if (kind == kVertexList) {
                iVertexSlots(d->vertices, d->numVertices, s);
                return true;
            }
            // One set per segment, so 5 vertices give 4 slots. refuseExisting stays false here, so
            // a second list replaces the sets of the first.
            if (kind != kGeometryList) return false;
            s->first = d->segmentAttributeSet;
            s->count = d->numVertices - 1;
            s->madeArray = &d->segmentAttributeSet;
            return true;
        }
        case kVgGeometryTypeTriGrid: {
            TVgTriGridData *d = iRecord<TVgTriGridData>(geometry);
            if (kind == kVertexList) {
                iVertexSlots(d->vertices, d->numRows * d->numColumns, s);
                return true;
            }
            if (kind != kFaceList) return false;
            s->first = d->facetAttributeSet;
            // Each grid cell holds two facets: 3 rows by 4 columns make 2 * 2 * 3 = 12 slots.
            s->count = 2 * (d->numRows - 1) * (d->numColumns - 1);
            s->madeArray = &d->facetAttributeSet;
            s->refuseExisting = true;
            return true;
        }
        case kVgGeometryTypeBox: {
            if (kind != kFaceList) return false;
            TVgBoxData *d = iRecord<TVgBoxData>(geometry);
            s->first = d->faceAttributeSet;
            s->count = 6;
            s->madeArray = &d->faceAttributeSet;
            s->refuseExisting = true;
            return true;
        }
        case kVgGeometryTypePolyhedron: {
            TVgPolyhedronData *d = iRecord<TVgPolyhedronData>(geometry);
            // The sets sit inside the vertex, triangle and edge records, so there is no array to
            // make and madeArray stays NULL. The default case is the geometry list, which stands
            // for the edges.
            switch (kind) {
                case kVertexList: iVertexSlots(d->vertices, d->numVertices, s); return true;
                case kFaceList:
                    s->first = d->triangles ? &d->triangles[0].triangleAttributeSet : NULL;
                    s->count = d->numTriangles;
                    s->stride = sizeof(TVgPolyhedronTriangleData);
                    return true;
                default:
                    s->first = d->edges ? &d->edges[0].edgeAttributeSet : NULL;
                    s->count = d->numEdges;
                    s->stride = sizeof(TVgPolyhedronEdgeData);
                    return true;
            }
        }
        case kVgGeometryTypeMesh:
            if (kind == kGeometryList) return false;
            // Neither first nor count is set for a mesh; iList_ReadData must test this flag before
            // it relies on them.
            s->mesh = true;
            return true;
        case kVgGeometryTypeGeneralPolygon:
            if (kind == kVertexList) return iContourSlots(iRecord<TVgGeneralPolygonData>(geometry), s);
            if (kind != kFaceList) return false;
            ZmWarning_Post(kVgWarningReadFailed, "General polygon has no FaceAttributeSetList");
            // Answering true with this flag lets the read succeed; answering false would post an
            // error and fail it.
            s->ignored = true;
            return true;
        default: return false;
    }
}

TVgObject *iSlot(const TSlots &s, uint32_t i) {
    if (s.indirect) return s.indirect[i];
    // The index is widened before the multiplication, so that the byte offset is computed in
    // size_t and not in 32 bits.
    return (TVgObject *)((char *)s.first + (size_t)i * s.stride);
}

/* The record ------------------------------------------------------------------------------------ */

TVgStatus iList_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgAttributeSetListWriteData *w = (const TVgAttributeSetListWriteData *)data;
    // A callback takes over the whole job, record and sets; count and slots are then not looked
    // at.
    if (w->traverse) return w->traverse(NULL, w->traverseData, view);
    if (w->count == 0 || w->slots == NULL) return kVgSuccess;
    TVgObjectList list = {};
    uint32_t size = ZiObjectList_Prepare(&list, w->count, w->slots, w->stride);
    if (size == 0) return kVgSuccess;
    // The record must come before the sets, because the reader needs the indices to know which
    // slot each following sub-object fills.
    if (ZiObjectList_SubmitArrayWriteData(size, w->count, w->slots, w->stride, view) != kVgSuccess) return kVgFailure;
    return ZiObjectList_SubmitObjects(&list, w->slots, w->stride, view);
}

TVgStatus iList_Write(const void *data, TVgObject file) {
    const TVgObjectListWriteData *w = (const TVgObjectListWriteData *)data;
    // A list with its own index writer, as iContours_Traverse submits, bypasses the strided slots.
    if (w->writeMethod) return w->writeMethod(w->writeData, file);
    // The list built during the traverse does not reach this method, so it is prepared anew from
    // the slots. They must still hold the same sets, or the record would not match the size and
    // sub-objects already submitted.
    TVgObjectList list = {};
    if (ZiObjectList_Prepare(&list, w->count, w->objects, w->stepSize) == 0) return kVgFailure;
    if (ZiObjectList_WriteHeader(&list, file) != kVgSuccess) return kVgFailure;
    return ZiObjectList_WriteIndices(&list, w->objects, w->stepSize, file);
}

/* Puts the sets read into the slots, releasing what a slot held (a second
 * list for the same slots replaces the first). */
TVgStatus iSlots_Fill(const TVgObjectList &list, const TSlots &s, TVgObject file) {
    // The sets are read into a temporary array first, so a failed read leaves the geometry's slots
    // as they were. The caller has made sure that count is not 0.
    TVgObject *read = (TVgObject *)ZiMemory_Allocate(s.count * (uint32_t)sizeof(TVgObject));
    if (read == NULL) return kVgFailure;
    if (ZiObjectList_ReadObjects(&list, kVgSetTypeAttribute, s.count, read, sizeof(TVgObject), file) != kVgSuccess) {
        ZiMemory_Free(read);
        return kVgFailure;
    }
    for (uint32_t i = 0; i < s.count; ++i) {
        TVgObject *slot = iSlot(s, i);
        if (*slot) ZiObject_Dispose(*slot);
        *slot = read[i];
    }
    // The slots now hold the references, so only the array itself is released.
    ZiMemory_Free(read);
    return kVgSuccess;
}

/* A general polygon's vertices, contour after contour, each given the next
 * set when its slot is marked present. The walk stops with the last
 * vertex: sub-objects past it are the container's reader's to deal with. */
TVgStatus iContours_Fill(const TVgObjectList &list, const TSlots &s, TVgObject file) {
    static const char *const kExpectedMore = "Expected more objects in list";
    // The indices name the slots that hold a set under this packing, and the empty slots
    // otherwise.
    const bool include = list.packing == ZcObjectListPacking_Include;
    uint32_t expected = ZiObjectList_GetNumPresent(&list), cursor = 0;
    for (uint32_t i = 0; i < s.count; ++i) {
        TVgObject *slot = iSlot(s, i);
        if (*slot) ZiObject_Dispose(*slot);
        *slot = NULL;
        // The cursor moves only on a match, so the indices have to ascend: one out of order would
        // hold back all those after it.
        const bool listed = cursor < list.nIndices && list.indices[cursor] == i;
        if (listed) ++cursor;
        // Reads an object only for a slot marked present. With 5 vertices, index 1 alone and the
        // excluding packing, slot 1 is skipped and slots 0, 2, 3 and 4 take the next objects. Once
        // the container ends, the remaining slots are still emptied.
        if (listed != include || ZiFile_IsEndOfContainer(file, NULL)) continue;
        TVgObject object = NULL;
        // Objects go straight into the slots, so a failure here keeps the sets already placed and
        // leaves the later slots untouched.
        if (ZiFile_ReadRoot(file, ZcReadRoot_SkipTOC, &object) != kVgSuccess) {
            if (expected > 0) ZmWarning_Post(kVgWarningObjectCountMismatch, kExpectedMore);
            return kVgFailure;
        }
        if (expected > 0) --expected;
        // An object of another type still uses up its slot, which stays empty, so the sets after
        // it keep their places.
        if (object && !ZiObject_IsType(object, kVgSetTypeAttribute)) {
            ZmWarning_Post(kVgWarningReadFailed, "non-attributeset in GeometryAttributeSet");
            ZiObject_Dispose(object);
            object = NULL;
        }
        *slot = object;
    }
    // A container that ends early costs only a warning; the sets that were read are kept.
    if (expected > 0) ZmWarning_Post(kVgWarningObjectCountMismatch, kExpectedMore);
    return kVgSuccess;
}

// Called with the geometry being read, once its own data is in place, since slot counts come from
// that data. The record and the presence of sub-objects must agree: both empty is a success that
// changes nothing, and one without the other is an error.
template <TListKind Kind>
TVgStatus iList_ReadData(TVgObject geometry, TVgObject file) {
    static const char *const noSlots[] = {"Geometry Attribute Set", "Face Attribute Set", "Vertex Attribute Set"};
    TSlots s;
    // The type test has to come first, because iFindSlots reads the geometry's record.
    if (!ZiGeometry_IsGeometry(geometry) || !iFindSlots(Kind, geometry, &s)) {
        ZmError_Post(kVgErrorMissingSubObject, noSlots[Kind]);
        return kVgFailure;
    }
    if (s.ignored) return kVgSuccess;
    // Vertices come with the geometry and cannot be made here, whereas a missing face or segment
    // array is created below.
    if (Kind == kVertexList && s.first == NULL && !s.mesh) {
        ZmError_Post(kVgErrorMissingSubObject, "Vertex attribute set list");
        return kVgFailure;
    }
    TVgObjectList list;
    if (ZiObjectList_Read(&list, file) != kVgSuccess) return kVgFailure;
    uint32_t present = ZiObjectList_GetNumPresent(&list);
    bool subObjects = !ZiFile_IsEndOfContainer(file, NULL);
    TVgStatus status = kVgSuccess;
    if (!subObjects && present > 0) {
        ZmError_Post(kVgErrorInconsistentFileData,
                     "ZiGeometryAttributeSetList_ReadData -Objects included in array, yet no subobjects remain");
        status = kVgFailure;
    } else if (subObjects && present == 0) {
        ZmError_Post(kVgErrorInconsistentFileData,
                     "ZiGeometryAttributeSetList_ReadData -Nothing included in indices, yet subobjects remain");
        status = kVgFailure;
    } else if (subObjects && s.contours) {
        status = iContours_Fill(list, s, file);
    } else if (subObjects && s.mesh) {
        status = Kind == kVertexList ? ZiMeshIO_ReadVertexAttributeSets(geometry, &list, file)
                                     : ZiMeshIO_ReadFaceAttributeSets(geometry, &list, file);
    } else if (subObjects && s.count > 0) {
        // The existing sets stay, the sub-objects are left unread, and the status remains a
        // success.
        if (s.madeArray && *s.madeArray && s.refuseExisting) {
            ZmWarning_Post(kVgWarningReadFailed, "FaceAttributeSetList");
        } else {
            // Remembers whether the array is new, because only then may the failure path below
            // free it.
            bool made = s.madeArray && *s.madeArray == NULL;
            if (made) {
                *s.madeArray = (TVgObject *)ZiGeometry_NewArray(s.count, sizeof(TVgObject), kVgTrue);
                s.first = *s.madeArray;
            }
            if (s.first == NULL || iSlots_Fill(list, s, file) != kVgSuccess) status = kVgFailure;
            // Frees the array made above, so that a failed read does not leave the geometry with a
            // new array. One that existed before stays with its geometry.
            if (status != kVgSuccess && made && *s.madeArray) ZiGeometry_FreeAttributeSetArray(s.madeArray, s.count);
        }
    }
    ZiObjectList_Empty(&list);
    return status;
}

// Only reading depends on the kind, as it must find the slots; traversing and writing work from
// the submitted data alone.
template <TListKind Kind>
TVgXFunctionPointer iList_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iList_ReadData<Kind>;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iList_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iList_Write;
        default: return NULL;
    }
}

TVgStatus iSubmit(TListKind kind, uint32_t count, const void *slots, uint32_t stride, TVgObject view) {
    // A geometry without slots writes no list at all and still succeeds.
    if (count == 0 || slots == NULL) return kVgSuccess;
    TVgAttributeSetListWriteData w = {NULL, NULL, count, slots, stride};
    return ZiView_SubmitWriteClassData(view, gListClasses[kind], &w);
}

/* A general polygon's vertex list: one list over the vertices of all its
 * contours. */
TVgStatus iContours_ForEach(const TVgGeneralPolygonData *d, uint32_t *total, uint32_t *present) {
    *total = *present = 0;
    // The total includes vertices without a set, since the record's indices number all of them.
    // The result is a success in every case, so the callers ignore it.
    for (uint32_t c = 0; c < d->numContours; ++c)
        for (uint32_t v = 0; v < d->contours[c].numVertices; ++v) {
            ++*total;
            if (d->contours[c].vertices[v].attributeSet) ++*present;
        }
    return kVgSuccess;
}

TVgStatus iContours_WriteIndices(const void *data, TVgObject file) {
    const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)data;
    uint32_t total = 0, present = 0;
    iContours_ForEach(d, &total, &present);
    TVgObjectList list = {};
    // The counts settle the packing, and so which of the two groups of indices is written below.
    ZiObjectList_SetCounts(&list, total, present);
    if (ZiObjectList_WriteHeader(&list, file) != kVgSuccess) return kVgFailure;
    bool include = list.packing == ZcObjectListPacking_Include;
    uint32_t i = 0;
    // The counter i runs on across contours. With 7 vertices and sets on 0 and 5, the including
    // packing writes 0 and 5, the other 1, 2, 3, 4 and 6.
    for (uint32_t c = 0; c < d->numContours; ++c)
        for (uint32_t v = 0; v < d->contours[c].numVertices; ++v, ++i)
            if ((d->contours[c].vertices[v].attributeSet != NULL) == include && ZiUns32_Write(i, file) != kVgSuccess)
                return kVgFailure;
    return kVgSuccess;
}

TVgStatus iContours_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)data;
    uint32_t total = 0, present = 0;
    iContours_ForEach(d, &total, &present);
    if (present == 0) return kVgSuccess;
    TVgObjectList list = {};
    uint32_t size = ZiObjectList_SetCounts(&list, total, present);
    if (ZiObjectList_SubmitWriteData(size, iContours_WriteIndices, d, view) != kVgSuccess) return kVgFailure;
    // Submits the sets in the order in which the vertices are numbered, because iContours_Fill
    // gives each object it reads to the next slot marked present.
    for (uint32_t c = 0; c < d->numContours; ++c)
        for (uint32_t v = 0; v < d->contours[c].numVertices; ++v)
            if (TVgObject set = d->contours[c].vertices[v].attributeSet)
                if (ZiView_SubmitWriteObject(view, set) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

}  // namespace

extern "C" {

// Uses the callback form because the vertices lie in a separate array per contour, which a single
// start and stride cannot describe.
TVgStatus ZiGeneralPolygonIO_SubmitVertexAttributeSets(const TVgGeneralPolygonData *data, TVgObject view) {
    return ZiVertexAttributeSetList_SubmitCallback(iContours_Traverse, data, view);
}

// The callback must not be NULL: with a count of 0, iList_Traverse would otherwise take the slot
// path and write nothing.
TVgStatus ZiVertexAttributeSetList_SubmitCallback(TVgAttributeSetListTraverseMethod traverse, const void *data,
                                                  TVgObject view) {
    TVgAttributeSetListWriteData w = {traverse, data, 0, NULL, 0};
    return ZiView_SubmitWriteClassData(view, gListClasses[kVertexList], &w);
}

TVgStatus ZiFaceAttributeSetList_SubmitCallback(TVgAttributeSetListTraverseMethod traverse, const void *data,
                                                TVgObject view) {
    TVgAttributeSetListWriteData w = {traverse, data, 0, NULL, 0};
    return ZiView_SubmitWriteClassData(view, gListClasses[kFaceList], &w);
}

TVgStatus ZiGeometryAttributeSetList_RegisterClasses(void) {
    static const struct {
        TVgObjectType type;
        const char *name;
        TVgXMetaHandler metaHandler;
    } lists[] = {{kGeometryListType, "GeometryAttributeSetList", iList_MetaHandler<kGeometryList>},
                 {kFaceListType, "FaceAttributeSetList", iList_MetaHandler<kFaceList>},
                 {kVertexListType, "VertexAttributeSetList", iList_MetaHandler<kVertexList>}};
    // Stops at the first class that cannot be registered; those before it stay registered and the
    // caller gets a failure.
    for (int i = 0; i < 3; ++i) {
        gListClasses[i] = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, lists[i].type, lists[i].name,
                                                                lists[i].metaHandler, NULL, 0, 0);
        if (gListClasses[i] == NULL) return kVgFailure;
    }
    return kVgSuccess;
}

// Steps from set to set by the size of a whole vertex. A NULL vertex array writes nothing.
TVgStatus ZiVertexAttributeSetList_Submit(uint32_t count, const TVgVertex3D *vertices, TVgObject view) {
    return iSubmit(kVertexList, count, vertices ? &vertices[0].attributeSet : NULL, sizeof(TVgVertex3D), view);
}

TVgStatus ZiFaceAttributeSetList_Submit(uint32_t count, const TVgObject *attributeSets, TVgObject view) {
    return iSubmit(kFaceList, count, attributeSets, sizeof(TVgObject), view);
}

TVgStatus ZiGeometryAttributeSetList_Submit(uint32_t count, const TVgObject *attributeSets, TVgObject view) {
    return iSubmit(kGeometryList, count, attributeSets, sizeof(TVgObject), view);
}

// For sets embedded in larger records, such as a polyhedron's triangles; stride is the distance in
// bytes from one set to the next.
TVgStatus ZiFaceAttributeSetList_SubmitSlots(uint32_t count, const TVgObject *first, uint32_t stride, TVgObject view) {
    return iSubmit(kFaceList, count, first, stride, view);
}

TVgStatus ZiGeometryAttributeSetList_SubmitSlots(uint32_t count, const TVgObject *first, uint32_t stride,
                                                 TVgObject view) {
    return iSubmit(kGeometryList, count, first, stride, view);
}

}  // extern "C"
