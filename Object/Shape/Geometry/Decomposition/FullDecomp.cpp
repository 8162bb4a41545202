/*
 * The full decomposition class: objects with a record of their own, its
 * release, bounding points, and the decomposition into single triangles
 * for renderers that do not read the record; the resolution of the
 * vertices' attributes is in FullDecompBuild.cpp.
 */
#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"

#include "VgFile.h"
#include "VgPick.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/IndexedTriangle.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

// Keeps a surface's triangles as an object that owns one record and can replay it.
// ZiFullDecomp_New passes the array counts through the shared creation code to iNew, which makes
// the record; iDelete releases it. Readers get the record itself through iPeekData or
// ZiFullDecomp_GetData, while iMethods offers the shared code bounding points, picks and
// ZiFullDecomp_SubmitTriangles. The creators leave the arrays cleared, so points, indices and
// attributes have to be filled in before the record is bounded, picked or drawn.
TVgXObjectClass ZgFullDecompClass;

namespace {

// Declared ahead to break a circle: kKind names iMethods, which returns iPeekData, which reaches
// kKind again through iPrivate.
TVgXFunctionPointer iMethods(TVgXMethodType methodType);
TVgStatus iNew(TVgObject fullDecomp, void *slice, const void *parameter);

/* A decomposition never reaches a scene file: no file methods. */
const TVgGeometryKindClass kKind = {.objectClass = &ZgFullDecompClass,
                                    .type = kVgGeometryTypeFullDecomp,
                                    .name = "fullDecomp",
                                    .methods = iMethods,
                                    .instanceSize = sizeof(TVgFullDecompPrivate),
                                    .newMethod = iNew};

/* The creation parameter: the counts of the record's arrays (none given: an
 * empty record). */
struct TCounts {
    // ZiFullDecomp_New fills this by position and the fields share one type, so changing their
    // order here without changing it there would still compile and swap the counts.
    uint32_t nTriangles, nVertices, nPoints, nEdges, nPlanes, nPointAttributeSets;
};

TVgStatus iNew(TVgObject, void *slice, const void *parameter) {
    const TCounts c = parameter ? *(const TCounts *)parameter : TCounts{};
    TVgFullDecompPrivate *p = (TVgFullDecompPrivate *)slice;
    // Clears decomposition as well as data, so that iDelete finds NULL in a field that was never
    // set.
    memset(p, 0, sizeof *p);
    p->data = ZiFullDecompData_New(c.nTriangles, c.nVertices, c.nPoints, c.nEdges, c.nPlanes, c.nPointAttributeSets);
    return p->data ? kVgSuccess : kVgFailure;
}

// The functions that read data through this use the result unchecked, so they must be given a
// fullDecomp object.
TVgFullDecompPrivate *iPrivate(TVgObject fullDecomp) {
    return (TVgFullDecompPrivate *)ZiGeometryKind_GetPrivate(kKind, fullDecomp);
}

void iDelete(TVgObject, void *slice) {
    TVgFullDecompPrivate *p = (TVgFullDecompPrivate *)slice;
    ZiFullDecompData_Delete(p->data);
    p->data = NULL;
    if (p->decomposition) ZiObject_Dispose(p->decomposition);
    p->decomposition = NULL;
}

// Hands out the record the object owns, not a copy; it is valid only as long as the object is.
const void *iPeekData(TVgObject fullDecomp) { return iPrivate(fullDecomp)->data; }

TVgStatus iSubmitBoundingPoints(TVgObject, const void *data, TVgObject view) {
    const TVgFullDecompData *d = (const TVgFullDecompData *)data;
    // Points go in one at a time because each vertex holds a pointer, into the mesh or into the
    // record's own points, so they need not lie next to each other. No vertices means success with
    // nothing added.
    for (uint32_t v = 0; v < d->nVertices; ++v)
        if (ZiView_AddBoundingPoints(view, 1, d->vertices[v].point, sizeof(TVgPoint3D)) != kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

/* A cleared array of the count, NULL for none; false when it cannot be
 * made. */
template <typename T>
bool iArray_New(uint32_t count, T **array) {
    *array = NULL;
    // A count of 0 succeeds with a NULL array and allocates nothing, so a NULL array alone does
    // not mean failure; the caller must look at the result.
    return count == 0 || (*array = (T *)ZiGeometry_NewArray(count, sizeof(T), kVgTrue)) != NULL;
}

// Pick types and object methods share one switch. Creation is absent because iNew is given in
// kKind.newMethod. Box and sphere use the same function, as both need just the points.
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeekData;
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiFullDecomp_SubmitTriangles;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iSubmitBoundingPoints;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiFullDecomp_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiFullDecomp_PickWindowRect;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiFullDecomp_RegisterClass(void) { return TVgGeometryClassFrame<kKind>::Register(); }

TVgObject ZiFullDecomp_New(uint32_t nTriangles, uint32_t nVertices, uint32_t nPoints, uint32_t nEdges, uint32_t nPlanes,
                           uint32_t nPointAttributeSets) {
    const TCounts counts = {nTriangles, nVertices, nPoints, nEdges, nPlanes, nPointAttributeSets};
    // The counts live on this function's stack. iNew copies them before it uses them and keeps no
    // pointer to them.
    return ZiGeometryKind_NewObject(kKind, &counts);
}

TVgFullDecompData *ZiFullDecompData_New(uint32_t nTriangles, uint32_t nVertices, uint32_t nPoints, uint32_t nEdges,
                                        uint32_t nPlanes, uint32_t nPointAttributeSets) {
    TVgFullDecompData *d = (TVgFullDecompData *)ZiGeometry_NewArray(1, sizeof(TVgFullDecompData), kVgTrue);
    if (d == NULL) return NULL;
    // The first array that cannot be made ends the chain. The record was cleared, so the arrays
    // not yet tried are still NULL and the counts still 0: if vertices fails after triangles
    // succeeded, the deletion walks no triangles and just frees their array.
    if (!iArray_New(nTriangles, &d->triangles) || !iArray_New(nVertices, &d->vertices) ||
        !iArray_New(nPoints, &d->points) || !iArray_New(nEdges, &d->edges) || !iArray_New(nPlanes, &d->planes) ||
        !iArray_New(nPointAttributeSets, &d->pointAttributeSets)) {
        ZiFullDecompData_Delete(d);
        return NULL;
    }
    // The counts are set only once all the arrays exist, so a nonzero count here has an array
    // behind it.
    d->nTriangles = nTriangles;
    d->nVertices = nVertices;
    d->nPoints = nPoints;
    d->nEdges = nEdges;
    d->nPlanes = nPlanes;
    d->nPointAttributeSets = nPointAttributeSets;
    return d;
}

// Accepts NULL, which iDelete relies on when the record could not be made.
void ZiFullDecompData_Delete(TVgFullDecompData *d) {
    if (d == NULL) return;
    // The references are released before the arrays that hold them are freed. A vertex owns its
    // attributeSet alone: its point, normal and colour pointers lead into storage held elsewhere
    // and are not freed through the vertex.
    if (d->attributeSet) ZiObject_Dispose(d->attributeSet);
    if (d->vertices)
        for (uint32_t v = 0; v < d->nVertices; ++v)
            if (d->vertices[v].attributeSet) ZiObject_Dispose(d->vertices[v].attributeSet);
    if (d->triangles)
        for (uint32_t t = 0; t < d->nTriangles; ++t)
            if (d->triangles[t].attributeSet) ZiObject_Dispose(d->triangles[t].attributeSet);
    if (d->edges)
        for (uint32_t e = 0; e < d->nEdges; ++e)
            if (d->edges[e].attributeSet) ZiObject_Dispose(d->edges[e].attributeSet);
    if (d->pointAttributeSets) ZiGeometry_DisposeAttributeSets(d->pointAttributeSets, d->nPointAttributeSets);
    ZiMemory_Free(d->triangles);
    ZiMemory_Free(d->vertices);
    ZiMemory_Free(d->edges);
    ZiMemory_Free(d->points);
    ZiMemory_Free(d->planes);
    ZiMemory_Free(d->pointAttributeSets);
    ZiMemory_Free(d);
}

TVgFullDecompData *ZiFullDecomp_GetData(TVgObject fullDecomp) { return iPrivate(fullDecomp)->data; }

TVgStatus ZiFullDecompVertex_ClearDiffuseColor(TVgFullDecompVertex *vertex) {
    // NULL is the mark of an unresolved vertex. The other attribute pointers keep their old
    // values, so diffuseColor has to be tested before they are used.
    vertex->diffuseColor = NULL;
    return kVgSuccess;
}

TVgStatus ZiFullDecomp_UpdateAttributeEditIndex(TVgObject fullDecomp) {
    TVgFullDecompData *d = iPrivate(fullDecomp)->data;
    // Only stamps the record and resolves nothing, so it belongs after a resolution; stamping
    // earlier would make stale pointers look current. Without a record it still reports success.
    if (d) d->editIndex = ZiAttributeSet_GetLatestEditIndex();
    return kVgSuccess;
}

/* A triangle whose references cannot be taken ends the walk; one the
 * renderer refuses does not keep the others from it. */
TVgStatus ZiFullDecomp_SubmitTriangles(TVgObject, const void *fullDecompData, TVgObject view) {
    const TVgFullDecompData *d = (const TVgFullDecompData *)fullDecompData;
    TVgStatus status = kVgSuccess;
    for (uint32_t t = 0; t < d->nTriangles; ++t) {
        const TVgFullDecompTriangle &triangle = d->triangles[t];
        const TVgPoint3D *points[3];
        TVgObject sets[3];
        for (int k = 0; k < 3; ++k) {
            // Neighbouring triangles share vertices through these indices, each of which must be
            // below nVertices.
            const TVgFullDecompVertex &vertex = d->vertices[triangle.vertexIndices[k]];
            points[k] = vertex.point;
            sets[k] = vertex.attributeSet;
        }
        TVgBoolean built;
        // built tells the two failures apart. If the second of three triangles was built but
        // refused, the third is still sent and the walk ends with kVgFailure; if the second could
        // not be built, the function returns at once and the third is not sent.
        if (ZiTriangle_SubmitIndexed(view, points, sets, d->attributeSet, triangle.attributeSet, &built) !=
            kVgSuccess) {
            if (!built) return kVgFailure;
            status = kVgFailure;
        }
    }
    return status;
}

}  // extern "C"
