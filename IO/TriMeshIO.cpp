/*
 * File methods of the trimesh and of its attribute arrays. Point and
 * triangle indices are stored in the narrowest width their counts allow;
 * each attribute array travels as an AttributeArray record inside the
 * trimesh's container. A trimesh read from a file is checked whole, with
 * every attribute array of its container, before it is handed on; an
 * object of any other kind in the container stays with it as with any
 * shape.
 */
#include "IO/ObjectIO.h"

#include "IO/ElementIO.h"
#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/RecordFields.h"
#include "IO/Text.h"
#include "Object/AttributeSet.h"
#include "Object/Element.h"
#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

enum : uint32_t { kBooleanLabels = 5 };
enum : TVgObjectType { kAttributeArrayType = 'atar' };
enum { kTriangleArrays = 0, kEdgeArrays = 1, kVertexArrays = 2 };

TVgXObjectClass gAttributeArrayClass;

/* Index widths ---------------------------------------------------------------------------------- */

uint32_t iWidth(uint32_t count) { return count <= 254 ? 1 : count <= 65534 ? 2 : 4; }

TVgStatus iIndex_Write(uint32_t value, uint32_t width, TVgObject file) {
    switch (width) {
        case 1: return ZiUns8_Write((TVgUns8)(value == 0xFFFFFFFFu ? 0xFF : value), file);
        case 2: return ZiUns16_Write((TVgUns16)(value == 0xFFFFFFFFu ? 0xFFFF : value), file);
        default: return ZiUns32_Write(value, file);
    }
}

/* `missing` widens the all-ones value of a narrow width to 0xFFFFFFFF. */
TVgStatus iIndex_Read(uint32_t *value, uint32_t width, bool missing, TVgObject file) {
    if (width == 1) {
        TVgUns8 v = 0;
        if (ZiUns8_Read(&v, file) != kVgSuccess) return kVgFailure;
        *value = missing && v == 0xFF ? 0xFFFFFFFFu : v;
    } else if (width == 2) {
        TVgUns16 v = 0;
        if (ZiUns16_Read(&v, file) != kVgSuccess) return kVgFailure;
        *value = missing && v == 0xFFFF ? 0xFFFFFFFFu : v;
    } else {
        return ZiUns32_Read(value, file);
    }
    return kVgSuccess;
}

static_assert(sizeof(TVgTriMeshTriangleData) == 12 && sizeof(TVgTriMeshEdgeData) == 16, "indices side by side");

/* Indices of 4 bytes go as arrays; narrower ones one by one. */
const TVgValueLayout kTriangleIndices = ZmValueLayout<TVgTriMeshTriangleData>(ZcValueType_Uns32, 3, 1);
const TVgValueLayout kEdgeIndices = ZmValueLayout<TVgTriMeshEdgeData>(ZcValueType_Uns32, 4, 1);

uint64_t iDataSize(const TVgTriMeshData &d) {
    uint64_t p = iWidth(d.numPoints), t = iWidth(d.numTriangles);
    return 24 + (uint64_t)d.numTriangles * 3 * p + (uint64_t)d.numEdges * 2 * (p + t) + 12 * (uint64_t)d.numPoints + 28;
}

/* The trimesh record ---------------------------------------------------------------------------------- */

TVgStatus iCounts_Write(const TVgTriMeshData &d, TVgObject file) {
    const uint32_t counts[] = {d.numTriangles, d.numTriangleAttributeTypes, d.numEdges, d.numEdgeAttributeTypes,
                               d.numPoints,    d.numVertexAttributeTypes};
    for (uint32_t count : counts)
        if (ZiUns32_Write(count, file) != kVgSuccess) return kVgFailure;
    return ZiComment_Write(
        "numTriangles numTriangleAttributeTypes numEdges numEdgeAttributeTypes numPoints numVertexAttributeTypes",
        file);
}

TVgStatus iTriMesh_Write(const void *data, TVgObject file) {
    const TVgTriMeshData &d = *(const TVgTriMeshData *)data;
    const uint32_t p = iWidth(d.numPoints), t = iWidth(d.numTriangles);
    if (iCounts_Write(d, file) != kVgSuccess) return kVgFailure;
    if (p == 4) {
        if (ZiValues_Write(d.triangles, d.numTriangles, &kTriangleIndices, file) != kVgSuccess) return kVgFailure;
    } else {
        for (uint32_t i = 0; i < d.numTriangles; ++i) {
            for (uint32_t index : d.triangles[i].pointIndices)
                if (iIndex_Write(index, p, file) != kVgSuccess) return kVgFailure;
            if (ZiNewLine_Write(file) != kVgSuccess) return kVgFailure;
        }
    }
    if (p == 4 && t == 4) {
        if (ZiValues_Write(d.edges, d.numEdges, &kEdgeIndices, file) != kVgSuccess) return kVgFailure;
    } else {
        for (uint32_t i = 0; i < d.numEdges; ++i) {
            const TVgTriMeshEdgeData &e = d.edges[i];
            if (iIndex_Write(e.pointIndices[0], p, file) != kVgSuccess ||
                iIndex_Write(e.pointIndices[1], p, file) != kVgSuccess ||
                iIndex_Write(e.triangleIndices[0], t, file) != kVgSuccess ||
                iIndex_Write(e.triangleIndices[1], t, file) != kVgSuccess || ZiNewLine_Write(file) != kVgSuccess)
                return kVgFailure;
        }
    }
    /* three points a line */
    const TVgValueLayout points = ZmFloatLayout<TVgPoint3D>(3);
    if (ZiValues_Write(d.points, d.numPoints, &points, file) != kVgSuccess) return kVgFailure;
    if (ZiPoint3D_Write(&d.bBox.min, file) != kVgSuccess || ZiPoint3D_Write(&d.bBox.max, file) != kVgSuccess ||
        ZiEnum_Write(kBooleanLabels, d.bBox.isEmpty ? kVgTrue : kVgFalse, file) != kVgSuccess)
        return kVgFailure;
    return ZiPad_Write((uint32_t)iDataSize(d), file);
}

struct TAttributeArrayData {
    const TVgTriMeshData *triMeshData;
    uint32_t arrayKind;
    uint32_t arrayIndex;
    /* Set by the traverse once the record is declared: from then on the
     * record being written owns this one and frees it. */
    bool *declared;
};

TVgStatus iArrays_Submit(const TVgTriMeshData &d, uint32_t kind, uint32_t count, TVgObject view) {
    for (uint32_t i = 0; i < count; ++i) {
        TAttributeArrayData *a = (TAttributeArrayData *)ZiMemory_Allocate(sizeof(TAttributeArrayData));
        if (a == NULL) return kVgFailure;
        bool declared = false;
        *a = {&d, kind, i, &declared};
        TVgStatus status = ZiView_SubmitWriteClassData(view, gAttributeArrayClass, a);
        if (!declared) ZiMemory_Free(a);
        if (status != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus iTriMesh_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgTriMeshData &d = *(const TVgTriMeshData *)data;
    /* the indices' widths leave any size: the record is padded, so the
     * records after it start 4-aligned */
    uint64_t size = iDataSize(d);
    if (size > 0xFFFFFFF0u ||
        ZiView_SubmitWriteData(view, ZiSize_Pad((uint32_t)size), (void *)data, NULL) != kVgSuccess)
        return kVgFailure;
    if (iArrays_Submit(d, kTriangleArrays, d.numTriangleAttributeTypes, view) != kVgSuccess ||
        iArrays_Submit(d, kEdgeArrays, d.numEdgeAttributeTypes, view) != kVgSuccess ||
        iArrays_Submit(d, kVertexArrays, d.numVertexAttributeTypes, view) != kVgSuccess)
        return kVgFailure;
    return d.triMeshAttributeSet ? ZiView_SubmitWriteObject(view, d.triMeshAttributeSet) : (TVgStatus)kVgSuccess;
}

/* Arrays the record's values fill whole are not cleared first; the entries
 * of the attribute arrays, which records may leave unfilled, are. */
template <typename T>
bool iArray_New(uint32_t count, T **array, TVgBoolean clear = kVgFalse) {
    if (count == 0) return true;
    *array = (T *)ZiGeometry_NewArray(count, sizeof(T), clear);
    return *array != NULL;
}

/* Indices that point outside the trimesh never reach it: the record is
 * refused with the text the trimesh's own checks give. */
bool iIndices_Fit(const TVgTriMeshData &d, bool trianglesFit) {
    const char *fault = NULL;
    for (uint32_t i = 0; !trianglesFit && i < d.numTriangles && fault == NULL; ++i)
        for (uint32_t index : d.triangles[i].pointIndices)
            if (index >= d.numPoints) fault = "pointIndex in triangle out of range";
    for (uint32_t i = 0; i < d.numEdges && fault == NULL; ++i) {
        const TVgTriMeshEdgeData &e = d.edges[i];
        if (e.pointIndices[0] >= d.numPoints || e.pointIndices[1] >= d.numPoints)
            fault = "pointIndex in edge out of range";
        else if ((e.triangleIndices[0] != kVgTriMeshNoTriangle && e.triangleIndices[0] >= d.numTriangles) ||
                 (e.triangleIndices[1] != kVgTriMeshNoTriangle && e.triangleIndices[1] >= d.numTriangles))
            fault = "triangleIndex in edge out of range";
        else if (e.triangleIndices[0] == kVgTriMeshNoTriangle && e.triangleIndices[1] == kVgTriMeshNoTriangle)
            fault = "at least one triangleIndex must be present for each edge";
    }
    if (fault) ZmError_Post(kVgErrorInconsistentFileData, fault);
    return fault == NULL;
}

/* The smallest AttributeArray record: its header and five words. */
enum : uint32_t { kArrayRecordBytes = 8 + 20, kArrayRecordValues = 5 };

TVgStatus iRecord_Read(TVgTriMeshData &d, TVgObject file) {
    uint32_t counts[6];
    for (uint32_t &count : counts)
        if (ZiUns32_Read(&count, file) != kVgSuccess) return kVgFailure;
    /* What a trimesh takes, its record gives back: one point and one
     * triangle are enough (the indices are held to the counts below). */
    if (counts[4] == 0 || counts[0] == 0) {
        ZmError_Post(kVgErrorInconsistentFileData, "Degenerate Trimesh");
        return kVgFailure;
    }
    const uint32_t p = iWidth(counts[4]), t = iWidth(counts[0]);
    uint64_t need = (uint64_t)counts[0] * 3 * p + (uint64_t)counts[2] * 2 * (p + t) + 12 * (uint64_t)counts[4] + 28;
    uint64_t values = (uint64_t)counts[0] * 3 + (uint64_t)counts[2] * 4 + (uint64_t)counts[4] * 3 + 7;
    /* as bad are counts of attribute arrays the container cannot hold:
     * each follows the record as a record of its own */
    uint64_t arrays = (uint64_t)counts[1] + counts[3] + counts[5];
    if (!ZiRecord_CanHold(file, need, values) ||
        !ZiRecord_CanBeFollowedBy(file, arrays * kArrayRecordBytes, arrays * kArrayRecordValues))
        return kVgFailure;
    if (!iArray_New(counts[0], &d.triangles)) return kVgFailure;
    d.numTriangles = counts[0];
    if (!iArray_New(counts[2], &d.edges)) return kVgFailure;
    d.numEdges = counts[2];
    if (!iArray_New(counts[4], &d.points)) return kVgFailure;
    d.numPoints = counts[4];
    TVgBoolean trianglesFit = kVgTrue;
    if (p == 4) {
        if (ZiValues_ReadBelow(d.triangles, d.numTriangles, &kTriangleIndices, d.numPoints, &trianglesFit, file) !=
            kVgSuccess)
            return kVgFailure;
    } else {
        for (uint32_t i = 0; i < d.numTriangles; ++i)
            for (uint32_t &index : d.triangles[i].pointIndices)
                if (iIndex_Read(&index, p, false, file) != kVgSuccess) return kVgFailure;
        trianglesFit = ZiValues_AllBelow(d.triangles, 3 * (uint64_t)d.numTriangles, d.numPoints);
    }
    if (p == 4 && t == 4) {
        if (ZiValues_Read(d.edges, d.numEdges, &kEdgeIndices, file) != kVgSuccess) return kVgFailure;
    } else {
        for (uint32_t i = 0; i < d.numEdges; ++i) {
            TVgTriMeshEdgeData &e = d.edges[i];
            if (iIndex_Read(&e.pointIndices[0], p, false, file) != kVgSuccess ||
                iIndex_Read(&e.pointIndices[1], p, false, file) != kVgSuccess ||
                iIndex_Read(&e.triangleIndices[0], t, true, file) != kVgSuccess ||
                iIndex_Read(&e.triangleIndices[1], t, true, file) != kVgSuccess)
                return kVgFailure;
        }
    }
    const TVgValueLayout points = ZmFloatLayout<TVgPoint3D>(3);
    if (ZiValues_Read(d.points, d.numPoints, &points, file) != kVgSuccess) return kVgFailure;
    uint32_t isEmpty = 0;
    if (ZiPoint3D_Read(&d.bBox.min, file) != kVgSuccess || ZiPoint3D_Read(&d.bBox.max, file) != kVgSuccess ||
        ZiEnum_Read(kBooleanLabels, &isEmpty, file) != kVgSuccess)
        return kVgFailure;
    d.bBox.isEmpty = isEmpty ? kVgTrue : kVgFalse;
    if (ZiPad_Read(file) != kVgSuccess || !iIndices_Fit(d, trianglesFit)) return kVgFailure;
    /* entries the AttributeArray records fill; none is left undefined */
    if (!iArray_New(counts[1], &d.triangleAttributeTypes, kVgTrue)) return kVgFailure;
    d.numTriangleAttributeTypes = counts[1];
    if (!iArray_New(counts[3], &d.edgeAttributeTypes, kVgTrue)) return kVgFailure;
    d.numEdgeAttributeTypes = counts[3];
    if (!iArray_New(counts[5], &d.vertexAttributeTypes, kVgTrue)) return kVgFailure;
    d.numVertexAttributeTypes = counts[5];
    return kVgSuccess;
}

/* Entries no AttributeArray record filled are dropped. */
void iArrays_Compact(TVgTriMeshAttributeData **arrays, uint32_t *count) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < *count; ++i)
        if ((*arrays)[i].data)
            (*arrays)[kept++] = (*arrays)[i];
        else
            ZiMemory_Free((*arrays)[i].attributeUseArray);
    if (kept == 0 && *arrays) {
        ZiMemory_Free(*arrays);
        *arrays = NULL;
    }
    *count = kept;
}

TVgObject iTriMesh_Read(TVgObject file) {
    TVgTriMeshData *d = (TVgTriMeshData *)ZiMemory_Allocate(sizeof(TVgTriMeshData));
    if (d == NULL) return NULL;
    memset(d, 0, sizeof *d);
    TVgObject triMesh = iRecord_Read(*d, file) == kVgSuccess ? ZiTriMesh_NewFromData(d, kVgFalse) : NULL;
    if (triMesh == NULL) {
        ZiTriMeshData_Empty(d);
        ZiMemory_Free(d);
        return NULL;
    }
    /* The container is read to its end before the trimesh is checked: each
     * attribute array fills the entry it names wherever it stands, the
     * attribute set (an object or a Reference) becomes the trimesh's, and
     * any other object stays with the trimesh as with any shape. A record
     * that fails for good, or an object that cannot be kept, fails the
     * trimesh, as it fails a mesh: a trimesh short of its container is not
     * the one the file holds. */
    if (ZiFile_ReadToEndOfContainer(file, triMesh) != kVgSuccess) {
        ZiObject_Dispose(triMesh);
        return NULL;
    }
    iArrays_Compact(&d->triangleAttributeTypes, &d->numTriangleAttributeTypes);
    iArrays_Compact(&d->edgeAttributeTypes, &d->numEdgeAttributeTypes);
    iArrays_Compact(&d->vertexAttributeTypes, &d->numVertexAttributeTypes);
    /* iRecord_Read held every index to the counts before the trimesh was made */
    if (!ZiTriMeshData_ValidateAllButIndices(d)) {
        ZiObject_Dispose(triMesh);
        return NULL;
    }
    return triMesh;
}

/* Attribute arrays --------------------------------------------------------------------------------- */

/* The entry an array record names and its element count; NULL for a kind
 * or an index the trimesh has not. */
TVgTriMeshAttributeData *iEntry(const TVgTriMeshData &d, uint32_t kind, uint32_t index, uint32_t *n) {
    switch (kind) {
        case kTriangleArrays:
            *n = d.numTriangles;
            return index < d.numTriangleAttributeTypes ? &d.triangleAttributeTypes[index] : NULL;
        case kEdgeArrays: *n = d.numEdges; return index < d.numEdgeAttributeTypes ? &d.edgeAttributeTypes[index] : NULL;
        case kVertexArrays:
            *n = d.numPoints;
            return index < d.numVertexAttributeTypes ? &d.vertexAttributeTypes[index] : NULL;
        default: return NULL;
    }
}

bool iIsValueType(TVgAttributeType type) { return type >= 1 && type <= 10; }

uint32_t iValueSize(TVgAttributeType type) {
    static const uint32_t sizes[] = {0, 8, 8, 12, 4, 12, 12, 4, 12, 24, 4};
    return iIsValueType(type) ? sizes[type] : 0;
}

/* The layout of an array of values of the type, one a line in text; false
 * for tangents in text, whose vectors each take a comment. */
bool iValues_Layout(TVgAttributeType type, TVgObject file, TVgValueLayout *layout) {
    const uint32_t size = iValueSize(type);
    if (type == kVgAttributeTypeSurfaceTangent && ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text)
        return false;
    *layout = TVgValueLayout{
        type == kVgAttributeTypeHighlightState ? (uint32_t)ZcValueType_Uns32 : (uint32_t)ZcValueType_Float32, size / 4,
        size, 1};
    return true;
}

TVgStatus iValue_Write(TVgAttributeType type, const void *v, TVgObject file) {
    switch (type) {
        case 1:
        case 2: return ZiPoint2D_Write((const TVgPoint2D *)v, file);
        case 3: return ZiVector3D_Write((const TVgVector3D *)v, file);
        case 4:
        case 7: return ZiFloat32_Write(*(const float *)v, file);
        case 5:
        case 6:
        case 8: return ZiColorRGB_Write((const TVgColorRGB *)v, file);
        case 9: return ZiTangent2D_Write((const TVgTangent2D *)v, file);
        default: return ZiUns32_Write(*(const uint32_t *)v, file);
    }
}

TVgStatus iValue_Read(TVgAttributeType type, void *v, TVgObject file) {
    switch (type) {
        case 1:
        case 2: return ZiPoint2D_Read((TVgPoint2D *)v, file);
        case 3: return ZiVector3D_Read((TVgVector3D *)v, file);
        case 4:
        case 7: return ZiFloat32_Read((float *)v, file);
        case 5:
        case 6:
        case 8: return ZiColorRGB_Read((TVgColorRGB *)v, file);
        case 9: return ZiTangent2D_Read((TVgTangent2D *)v, file);
        default: return ZiUns32_Read((uint32_t *)v, file);
    }
}

/* The bytes of an array record's fields; a use array leaves any size, so
 * the record is padded to a multiple of 4. */
uint64_t iArrayBytes(const TVgTriMeshAttributeData &e, uint32_t n) {
    return 20 + (e.attributeUseArray ? n : 0) + (uint64_t)n * iValueSize(e.attributeType);
}

TVgStatus iArray_Traverse(TVgObject, const void *data, TVgObject view) {
    TAttributeArrayData *a = (TAttributeArrayData *)data;
    uint32_t n = 0, size = 0;
    const TVgTriMeshAttributeData *e = iEntry(*a->triMeshData, a->arrayKind, a->arrayIndex, &n);
    if (e == NULL || ZiElementType_GetElementSize(e->attributeType, &size) != kVgSuccess) return kVgFailure;
    uint64_t bytes = iArrayBytes(*e, n);
    if (bytes > 0xFFFFFFF0u ||
        ZiView_SubmitWriteData(view, ZiSize_Pad((uint32_t)bytes), (void *)a, ZiMemory_Free) != kVgSuccess)
        return kVgFailure;
    *a->declared = true;
    a->declared = NULL;
    if (iIsValueType(e->attributeType)) return kVgSuccess;
    TVgXObjectClass c =
        e->attributeType == kVgAttributeTypeSurfaceShader ? NULL : ZiElementType_GetClass(e->attributeType);
    for (uint32_t i = 0; i < n; ++i) {
        const char *value = (const char *)e->data + (size_t)i * size;
        TVgStatus status = c                           ? ZiView_SubmitWriteClassData(view, c, value)
                           : *(const TVgObject *)value ? ZiView_SubmitWriteObject(view, *(const TVgObject *)value)
                                                       : (TVgStatus)kVgFailure;
        if (status != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus iArray_Write(const void *data, TVgObject file) {
    const TAttributeArrayData *a = (const TAttributeArrayData *)data;
    uint32_t n = 0, size = 0;
    const TVgTriMeshAttributeData *e = iEntry(*a->triMeshData, a->arrayKind, a->arrayIndex, &n);
    if (e == NULL || ZiElementType_GetElementSize(e->attributeType, &size) != kVgSuccess) return kVgFailure;
    if (ZiInt32_Write(e->attributeType, file) != kVgSuccess || ZiUns32_Write(0, file) != kVgSuccess ||
        ZiUns32_Write(a->arrayKind, file) != kVgSuccess || ZiUns32_Write(a->arrayIndex, file) != kVgSuccess ||
        ZiUns32_Write(e->attributeUseArray ? 1 : 0, file) != kVgSuccess || ZiNewLine_Write(file) != kVgSuccess)
        return kVgFailure;
    for (uint32_t i = 0; e->attributeUseArray && i < n; ++i)
        if (ZiUns8_Write((TVgUns8)e->attributeUseArray[i], file) != kVgSuccess || ZiNewLine_Write(file) != kVgSuccess)
            return kVgFailure;
    TVgValueLayout layout;
    if (iIsValueType(e->attributeType) && iValues_Layout(e->attributeType, file, &layout)) {
        if (ZiValues_Write(e->data, n, &layout, file) != kVgSuccess) return kVgFailure;
    } else {
        for (uint32_t i = 0; iIsValueType(e->attributeType) && i < n; ++i)
            if (iValue_Write(e->attributeType, (const char *)e->data + (size_t)i * size, file) != kVgSuccess ||
                ZiNewLine_Write(file) != kVgSuccess)
                return kVgFailure;
    }
    return ZiPad_Write((uint32_t)iArrayBytes(*e, n), file);
}

void iEntry_Release(TVgTriMeshAttributeData *e, uint32_t n) {
    ZiTriMeshData_ReleaseValues(e->attributeType, e->data, n, e->attributeUseArray);
    ZiMemory_Free(e->data);
    ZiMemory_Free(e->attributeUseArray);
    e->data = NULL;
    e->attributeUseArray = NULL;
}

TVgStatus iArray_Fail(TVgTriMeshAttributeData *e, uint32_t n, const char *text) {
    if (text) ZmError_Post(kVgErrorInconsistentFileData, text);
    iEntry_Release(e, n);
    return kVgFailure;
}

/* Values that are objects: the shaders themselves, or the records of a
 * plug-in's element class, read through a scratch attribute set. */
TVgStatus iObjects_Read(TVgTriMeshAttributeData *e, uint32_t n, uint32_t size, TVgObject file) {
    if (ZiFile_IsEndOfContainer(file, NULL)) return iArray_Fail(e, n, "No subobjects remain");
    bool shaders = e->attributeType == kVgAttributeTypeSurfaceShader;
    TVgObject scratch = shaders ? NULL : ZiAttributeSet_New();
    if (!shaders && scratch == NULL) return iArray_Fail(e, n, NULL);
    uint32_t stored = 0;
    TVgStatus status = kVgSuccess;
    while (status == kVgSuccess && !ZiFile_IsEndOfContainer(file, NULL)) {
        if (stored == n) {
            status = kVgFailure;
            break;
        }
        char *value = (char *)e->data + (size_t)stored * size;
        if (shaders) {
            TVgObject shader = ZiFile_ReadObject(file);
            if (shader == NULL) {
                status = kVgFailure;
            } else if (!ZiElementIO_IsSurfaceShader(shader)) {
                ZiObject_Dispose(shader);
                ZmError_Post(kVgErrorInvalidObject, "Not a surface shader");
                iEntry_Release(e, n);
                if (scratch) ZiObject_Dispose(scratch);
                return kVgFailure;
            }
            *(TVgObject *)value = shader;
        } else if (ZiFile_AttachAttributeSet(scratch, file) != kVgSuccess ||
                   ZiAttributeSet_Get(scratch, e->attributeType, value) != kVgSuccess) {
            status = kVgFailure;
        }
        if (status == kVgSuccess) ++stored;
    }
    if (scratch) ZiObject_Dispose(scratch);
    if (status != kVgSuccess || stored != n) return iArray_Fail(e, n, "Wrong numSubobjects");
    return kVgSuccess;
}

/* The element type of a plug-in's array: the numbers of types registered at
 * run time differ from process to process, so the class of the first value
 * record tells it; the number in the record serves when none tells more. */
TVgAttributeType iPlugInType(TVgAttributeType type, TVgObject file) {
    if (ZiFile_IsEndOfContainer(file, NULL)) return type;
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(ZiFile_GetNextObjectType(file));
    /* a record of any other kind (a group, a shader) tells nothing of it */
    TVgElementType found = c && c->types[0] == kVgObjectTypeElement ? ZiElementClass_GetType(c) : kVgElementTypeNone;
    return found != kVgElementTypeNone && !iIsValueType(found) && found != kVgAttributeTypeSurfaceShader ? found : type;
}

/* Reads the values of an array record of the type into the entry, which
 * holds nothing yet. */
TVgStatus iArray_ReadValues(TVgTriMeshAttributeData *e, int32_t type, uint32_t n, uint32_t useArray, TVgObject file) {
    uint32_t size = 0;
    uint64_t uses = useArray ? (uint64_t)n : 0;
    if (!ZiRecord_CanHold(file, uses + (uint64_t)n * iValueSize(type), uses + (uint64_t)n * iValueSize(type) / 4))
        return kVgFailure;
    if (useArray) {
        e->attributeUseArray = (char *)ZiGeometry_NewArray(n, 1, kVgTrue);
        if (e->attributeUseArray == NULL) return kVgFailure;
        for (uint32_t i = 0; i < n; ++i)
            if (ZiUns8_Read((TVgUns8 *)&e->attributeUseArray[i], file) != kVgSuccess) return iArray_Fail(e, n, NULL);
    }
    const bool values = iIsValueType(type);
    if (!values) {
        if (ZiPad_Read(file) != kVgSuccess) return iArray_Fail(e, n, NULL);
        if (type != kVgAttributeTypeSurfaceShader) type = iPlugInType(type, file);
    }
    if (ZiElementType_GetElementSize(type, &size) != kVgSuccess || size == 0) return iArray_Fail(e, n, NULL);
    e->attributeType = type;
    /* values are read over the whole array; objects are put in one by one */
    e->data = ZiGeometry_NewArray(n, size, values ? kVgFalse : kVgTrue);
    if (e->data == NULL) return iArray_Fail(e, n, NULL);
    if (!values) return iObjects_Read(e, n, size, file);
    TVgValueLayout layout;
    if (iValues_Layout(type, file, &layout)) {
        if (ZiValues_Read(e->data, n, &layout, file) != kVgSuccess) return iArray_Fail(e, n, NULL);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            if (iValue_Read(type, (char *)e->data + (size_t)i * size, file) != kVgSuccess)
                return iArray_Fail(e, n, NULL);
    }
    if (ZiPad_Read(file) != kVgSuccess) return iArray_Fail(e, n, NULL);
    if (!ZiFile_IsEndOfContainer(file, NULL)) return iArray_Fail(e, n, "Subobjects remain");
    return kVgSuccess;
}

/* An array record names its entry of the trimesh being read, and fills it
 * only once the whole record has been read: a record that fails, or comes
 * after the trimesh was handed on, never leaves an entry without values.
 * A record naming no entry of the trimesh fails without a report of its
 * own. */
TVgStatus iArray_ReadData(TVgObject geometry, TVgObject file) {
    if (!ZiGeometry_IsGeometry(geometry) || ZiGeometry_GetType(geometry) != kVgGeometryTypeTriMesh) return kVgFailure;
    const TVgTriMeshData &d = *(const TVgTriMeshData *)ZiObject_PeekData(geometry);
    int32_t type = 0;
    uint32_t reserved = 0, kind = 0, index = 0, useArray = 0, n = 0;
    if (ZiInt32_Read(&type, file) != kVgSuccess || ZiUns32_Read(&reserved, file) != kVgSuccess ||
        ZiUns32_Read(&kind, file) != kVgSuccess || ZiUns32_Read(&index, file) != kVgSuccess ||
        ZiUns32_Read(&useArray, file) != kVgSuccess)
        return kVgFailure;
    TVgTriMeshAttributeData *e = iEntry(d, kind, index, &n);
    if (e == NULL || type == 0) return kVgFailure;
    TVgTriMeshAttributeData read = {};
    if (iArray_ReadValues(&read, type, n, useArray, file) != kVgSuccess) return kVgFailure;
    /* a second record for the same entry replaces the first */
    iEntry_Release(e, n);
    *e = read;
    return kVgSuccess;
}

TVgXFunctionPointer iArray_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iArray_ReadData;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iArray_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iArray_Write;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiAttributeArray_RegisterClass(void) {
    gAttributeArrayClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, kAttributeArrayType,
                                                                 "AttributeArray", iArray_MetaHandler, NULL, 0, 0);
    return gAttributeArrayClass ? kVgSuccess : kVgFailure;
}

TVgXFunctionPointer ZiTriMeshIO_MetaHandler(TVgXMethodType methodType) {
    return ZiObjectIO_Methods(methodType, iTriMesh_Read, iTriMesh_Traverse, iTriMesh_Write);
}

}  // extern "C"
