/*
 * File methods of the polyhedron: the labels of its triangle edge mask,
 * and its record of vertices, edges and triangles, with the attribute set
 * lists of its vertices, edges and triangles after it. A record whose
 * indices do not fit its counts makes no polyhedron.
 */
#include "IO/AttributeSetListIO.h"
#include "IO/ObjectIO.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/RecordFields.h"
#include "IO/Text.h"
#include "Object/Shape/Geometry/Linear/Polyhedron.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// The mask's labels are registered under this number and looked up under it again by ZiEnum_Read
// and ZiEnum_Write, so text polyhedra depend on ZiPolyhedronIO_RegisterLabels having run first.
enum : uint32_t { kEdgeFlagLabels = 0x10014 };

/* Edges as arrays of their four indices, one edge a line; triangles as
 * arrays of their three indices and edge mask in binary, where the mask is
 * a plain 4-byte value (text gives it its labels). */
const TVgValueLayout kEdges = ZmValueLayout<TVgPolyhedronEdgeData>(ZcValueType_Uns32, 4, 1);
// The four values are the three vertex indices and the mask, taken as one run from the start of
// the element; the attribute set pointer is not among them and is submitted separately in
// iPolyhedron_Traverse.
const TVgValueLayout kTriangles = ZmValueLayout<TVgPolyhedronTriangleData>(ZcValueType_Uns32, 4, 1);

bool iText(TVgObject file) { return ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text; }

// Submits the record first and the attribute set lists after it, so they follow the polyhedron's
// own data in the file.
TVgStatus iPolyhedron_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)data;
    // The three counts take 12 bytes, a vertex 12, an edge 16 and a triangle 16. A tetrahedron
    // with 4 vertices, 6 edges and 4 triangles gives 12 + 48 + 96 + 64 = 220. The sum is 64-bit so
    // that large counts cannot wrap before the limit is tested.
    uint64_t size = 12 + 12 * (uint64_t)d->numVertices + 16 * (uint64_t)d->numEdges + 16 * (uint64_t)d->numTriangles;
    if (size > 0xFFFFFFF0u || ZiView_SubmitWriteData(view, (uint32_t)size, (void *)d, NULL) != kVgSuccess ||
        ZiVertexAttributeSetList_Submit(d->numVertices, d->vertices, view) != kVgSuccess)
        return kVgFailure;
    // Without edges the list is left out, and edges[0] is not touched. The first slot's address
    // and the struct size as stride let the callee step from one edge's set to the next.
    if (d->numEdges && ZiGeometryAttributeSetList_SubmitSlots(d->numEdges, &d->edges[0].edgeAttributeSet,
                                                              sizeof(TVgPolyhedronEdgeData), view) != kVgSuccess)
        return kVgFailure;
    if (ZiFaceAttributeSetList_SubmitSlots(d->numTriangles, &d->triangles[0].triangleAttributeSet,
                                           sizeof(TVgPolyhedronTriangleData), view) != kVgSuccess)
        return kVgFailure;
    // The polyhedron's own set goes last; having none is a success.
    return d->polyhedronAttributeSet ? ZiView_SubmitWriteObject(view, d->polyhedronAttributeSet)
                                     : (TVgStatus)kVgSuccess;
}

// The order here must match iPolyhedron_Read and iRecord_Read: counts, vertices, edges, triangles.
TVgStatus iPolyhedron_Write(const void *data, TVgObject file) {
    const TVgPolyhedronData *d = (const TVgPolyhedronData *)data;
    if (ZiUns32_Write(d->numVertices, file) != kVgSuccess || ZiUns32_Write(d->numEdges, file) != kVgSuccess ||
        ZiUns32_Write(d->numTriangles, file) != kVgSuccess ||
        ZiComment_Write("numVertices numEdges numTriangles", file) != kVgSuccess ||
        ZiVertices_Write(d->numVertices, d->vertices, file) != kVgSuccess || ZiNewLine_Write(file) != kVgSuccess)
        return kVgFailure;
    if (ZiValues_Write(d->edges, d->numEdges, &kEdges, file) != kVgSuccess) return kVgFailure;
    // Binary moves the triangles as one block. Text goes one triangle at a time because the mask
    // has to pass through the label writer.
    if (!iText(file)) return ZiValues_Write(d->triangles, d->numTriangles, &kTriangles, file);
    for (uint32_t i = 0; i < d->numTriangles; ++i) {
        const TVgPolyhedronTriangleData &t = d->triangles[i];
        for (uint32_t index : t.vertexIndices)
            if (ZiUns32_Write(index, file) != kVgSuccess) return kVgFailure;
        if (ZiEnum_Write(kEdgeFlagLabels, t.edgeFlag, file) != kVgSuccess || ZiNewLine_Write(file) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

/* Indices outside the record refuse it with the polyhedron's own texts, as
 * damage of the file. */
bool iIndices_Fit(const TVgPolyhedronData &d) {
    // The first fault ends the loops, so a damaged record posts a single error.
    const char *fault = NULL;
    for (uint32_t i = 0; i < d.numTriangles && fault == NULL; ++i)
        for (uint32_t index : d.triangles[i].vertexIndices)
            if (index >= d.numVertices) fault = "pointIndex in triangle out of range";
    for (uint32_t i = 0; i < d.numEdges && fault == NULL; ++i) {
        const TVgPolyhedronEdgeData &e = d.edges[i];
        for (int k = 0; k < 2 && fault == NULL; ++k) {
            // An index equal to the count is already outside: with 8 vertices the last valid one
            // is 7. A missing triangle is recognised before the range test, which would otherwise
            // refuse its marker.
            if (e.vertexIndices[k] >= d.numVertices)
                fault = "pointIndex in edge out of range";
            else if (e.triangleIndices[k] != kVgPolyhedronNoTriangle && e.triangleIndices[k] >= d.numTriangles)
                fault = "triangleIndex in edge out of range";
        }
        // One side of an edge may lack a triangle, as on an open border, but not both.
        if (fault == NULL && e.triangleIndices[0] == kVgPolyhedronNoTriangle &&
            e.triangleIndices[1] == kVgPolyhedronNoTriangle)
            fault = "edge must have at least one triangle";
    }
    if (fault) ZmError_Post(kVgErrorInconsistentFileData, fault);
    return fault == NULL;
}

// Fills arrays already allocated for the counts in d. On failure they stay with the caller, which
// empties and frees them.
TVgStatus iRecord_Read(TVgPolyhedronData *d, TVgObject file) {
    if (ZiVertices_Read(d->numVertices, d->vertices, file) != kVgSuccess) return kVgFailure;
    if (ZiValues_Read(d->edges, d->numEdges, &kEdges, file) != kVgSuccess) return kVgFailure;
    if (!iText(file)) {
        if (ZiValues_Read(d->triangles, d->numTriangles, &kTriangles, file) != kVgSuccess) return kVgFailure;
    } else {
        for (uint32_t i = 0; i < d->numTriangles; ++i) {
            TVgPolyhedronTriangleData &t = d->triangles[i];
            for (uint32_t &index : t.vertexIndices)
                if (ZiUns32_Read(&index, file) != kVgSuccess) return kVgFailure;
            if (ZiEnum_Read(kEdgeFlagLabels, &t.edgeFlag, file) != kVgSuccess) return kVgFailure;
        }
    }
    // The indices are checked before the general validation, so that it sees only indices that lie
    // inside the arrays.
    if (!iIndices_Fit(*d)) return kVgFailure;
    return ZiPolyhedronData_Validate(d) ? kVgSuccess : kVgFailure;
}

TVgObject iPolyhedron_Read(TVgObject file) {
    uint32_t numVertices = 0, numEdges = 0, numTriangles = 0;
    if (ZiUns32_Read(&numVertices, file) != kVgSuccess || ZiUns32_Read(&numEdges, file) != kVgSuccess ||
        ZiUns32_Read(&numTriangles, file) != kVgSuccess)
        return NULL;
    // Zero edges are accepted here; fewer than three vertices or no triangle is not.
    if (numVertices < 3 || numTriangles == 0) {
        ZmError_Post(kVgErrorInconsistentFileData, "Degenerate Polyhedron");
        return NULL;
    }
    // The counts are already read, so their 12 bytes are left out: the tetrahedron above needs 208
    // bytes, or 12 + 24 + 16 = 52 separate values.
    uint64_t bytes = 12 * (uint64_t)numVertices + 16 * (uint64_t)numEdges + 16 * (uint64_t)numTriangles;
    uint64_t values = 3 * (uint64_t)numVertices + 4 * (uint64_t)numEdges + 4 * (uint64_t)numTriangles;
    // Tested before the allocations, so a damaged count cannot request memory for data the file
    // does not hold.
    if (!ZiRecord_CanHold(file, bytes, values)) return NULL;
    TVgPolyhedronData *d = (TVgPolyhedronData *)ZiMemory_Allocate(sizeof(TVgPolyhedronData));
    /* the allocation frees the record when it fails */
    if (d == NULL || ZiPolyhedronData_Allocate(numVertices, numEdges, numTriangles, d) != kVgSuccess) return NULL;
    // On success the new object keeps d, which is why it is freed below only when no polyhedron
    // was made.
    TVgObject polyhedron = iRecord_Read(d, file) == kVgSuccess ? ZiPolyhedron_NewFromData(d, kVgFalse) : NULL;
    if (polyhedron == NULL) {
        ZiPolyhedronData_Empty(d);
        ZiMemory_Free(d);
    }
    return polyhedron;
}

}  // namespace

extern "C" {

TVgStatus ZiPolyhedronIO_RegisterLabels(void) {
    // Each named edge has its own bit, so masks combine: 5 marks Edge01 and Edge20, and 7 marks
    // all three.
    static const TVgLabelEntry edges[] = {{"None", 0}, {"Edge01", 1}, {"Edge12", 2}, {"Edge20", 4}};
    return ZmLabel_RegisterList(kEdgeFlagLabels, edges);
}

TVgXFunctionPointer ZiPolyhedronIO_MetaHandler(TVgXMethodType methodType) {
    return ZiObjectIO_Methods(methodType, iPolyhedron_Read, iPolyhedron_Traverse, iPolyhedron_Write);
}

}  // extern "C"
