/*
 * File methods of the mesh: its record of vertices and face polygons (a
 * face's holes follow it with negated counts), built back through the
 * mesh's own editing, and made again in the order the mesh lists its faces
 * where that is not the record's, so that a file written of it makes the
 * same mesh; and the records that follow it inside its container: the
 * vertex and face attribute set lists, MeshCorners and MeshEdges. Those
 * name vertices and faces by their numbers in the record, which the reader
 * keeps while the container is read; other objects there stay with the
 * mesh. Every count is held to what the record can still hold before
 * anything is made for it.
 */
#include "IO/MeshIO.h"

#include "IO/AttributeSetListIO.h"
#include "IO/ObjectIO.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "IO/RecordFields.h"
#include "IO/Text.h"
#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <algorithm>
#include <new>
#include <stdio.h>
#include <string.h>

namespace {

enum : TVgObjectType { kCornersType = 'crnr', kEdgesType = 'edge' };

TVgXObjectClass gCornersClass, gEdgesClass;

/* The numbers of the record: the mesh's vertices and faces in file order. */
struct TReadState {
    uint32_t numVertices = 0, numFaces = 0;
    TVgMeshNode **vertices = NULL;
    TVgMeshNode **faces = NULL; /* NULL where a hole came before any face */
    ~TReadState() {
        ZiMemory_Free(vertices);
        ZiMemory_Free(faces);
    }
};

TReadState *iReadState(TVgObject mesh) {
    TVgMeshPrivate *m = ZiMesh_IsMesh(mesh) ? ZiMesh_GetPrivate(mesh) : NULL;
    return m ? (TReadState *)m->readState : NULL;
}

TVgStatus iInconsistent(const char *text) {
    ZmError_Post(kVgErrorInconsistentFileData, text);
    return kVgFailure;
}

TVgStatus iComment(TVgObject file, const char *format, uint32_t number) {
    char text[32];
    snprintf(text, sizeof text, format, (long)number);
    return ZiComment_Write(text, file);
}

/* Reading the record --------------------------------------------------------------------------- */

/* How many times a record's faces are made again, at most, before its mesh
 * is taken as it lists them (once has been enough for every record tried). */
constexpr uint32_t kRebuilds = 4;

/* A face of the record with the holes that follow it, or a hole that came
 * before any face and stays a face of its own. */
struct TPiece {
    uint32_t at; /* the word its first polygon starts at */
    uint32_t polygons; /* the face and its holes */
    uint32_t face; /* its slot in the face table */
    bool tabled; /* false for a hole before any face, whose slot stays NULL */
};

/* The record as read, kept while the mesh is built from it: the points,
 * and the polygons as words (a count, negated for a hole, then as many
 * vertex numbers) cut into pieces. */
struct TRecord {
    uint32_t numVertices = 0, numFaces = 0, numWords = 0, numPieces = 0, largest = 0;
    TVgPoint3D *points = NULL;
    int32_t *words = NULL;
    TPiece *pieces = NULL;
    ~TRecord() {
        ZiMemory_Free(points);
        ZiMemory_Free(words);
        ZiMemory_Free(pieces);
    }
};

bool iFaceCount_Read(TVgObject file, uint32_t *n, bool *hole) {
    int32_t count = 0;
    if (ZiInt32_Read(&count, file) != kVgSuccess) return false;
    /* INT32_MIN has no size as a hole */
    if (count == INT32_MIN || (count > -3 && count < 3)) {
        iInconsistent("Invalid mesh face");
        return false;
    }
    *hole = count < 0;
    *n = (uint32_t)(count < 0 ? -count : count);
    return ZiRecord_CanHold(file, 4 * (uint64_t)*n, *n) ? true : false;
}

/* The polygons into the record's words and pieces; numContours holes are
 * read past the faces' count, as the record promises them. */
TVgStatus iPolygons_Read(TRecord &r, uint32_t numContours, TVgObject file) {
    uint32_t capacity = 0, faces = 0, holes = numContours;
    bool after = false; /* a face has been read */
    while (faces < r.numFaces || holes > 0) {
        uint32_t n = 0;
        bool hole = false;
        if (!iFaceCount_Read(file, &n, &hole)) return kVgFailure;
        if (!hole && faces == r.numFaces) return iInconsistent("Mesh face index out of range");
        if ((uint64_t)r.numWords + 1 + n > 0x0FFFFFFF) return kVgFailure;
        if (r.numWords + 1 + n > capacity) {
            const uint32_t grown = 2 * capacity > r.numWords + 1 + n ? 2 * capacity : r.numWords + 1 + n + 64;
            int32_t *words = (int32_t *)ZiMemory_Reallocate(r.words, grown * (uint32_t)sizeof(int32_t));
            if (words == NULL) return kVgFailure;
            r.words = words;
            capacity = grown;
        }
        const uint32_t at = r.numWords;
        r.words[r.numWords++] = hole ? -(int32_t)n : (int32_t)n;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t index = 0;
            if (ZiUns32_Read(&index, file) != kVgSuccess) return kVgFailure;
            if (index >= r.numVertices) return iInconsistent("Mesh face index out of range");
            r.words[r.numWords++] = (int32_t)index;
        }
        if (n > r.largest) r.largest = n;
        if (hole && after) {
            if (holes > 0) --holes;
            ++r.pieces[r.numPieces - 1].polygons;
            continue;
        }
        if (hole) {
            /* kept as a face of its own, counted among the faces */
            iInconsistent("First face in Mesh is a hole");
            if (holes > 0) --holes;
        }
        r.pieces[r.numPieces++] = TPiece{at, 1, faces, !hole};
        after = !hole;
        if (faces < r.numFaces) ++faces;
    }
    return kVgSuccess;
}

TVgStatus iRecord_Read(TRecord &r, TVgObject file) {
    if (ZiUns32_Read(&r.numVertices, file) != kVgSuccess ||
        !ZiRecord_CanHold(file, 12 * (uint64_t)r.numVertices, 3 * (uint64_t)r.numVertices))
        return kVgFailure;
    r.points = (TVgPoint3D *)ZiMemory_Allocate((r.numVertices ? r.numVertices : 1) * (uint32_t)sizeof(TVgPoint3D));
    if (r.points == NULL) return kVgFailure;
    TVgVertex3D batch[32];
    for (uint32_t done = 0; done < r.numVertices;) {
        const uint32_t n = r.numVertices - done < 32 ? r.numVertices - done : 32;
        if (ZiVertices_Read(n, batch, file) != kVgSuccess) return kVgFailure;
        for (uint32_t i = 0; i < n; ++i) r.points[done++] = batch[i].point;
    }
    uint32_t numContours = 0;
    if (ZiUns32_Read(&r.numFaces, file) != kVgSuccess || ZiUns32_Read(&numContours, file) != kVgSuccess)
        return kVgFailure;
    /* each polygon takes its count and three numbers at least */
    const uint64_t polygons = (uint64_t)r.numFaces + numContours;
    if (!ZiRecord_CanHold(file, 16 * polygons, 4 * polygons)) return kVgFailure;
    /* a piece starts at a face or at a hole before any */
    r.pieces = (TPiece *)ZiGeometry_NewArray((uint32_t)polygons, sizeof(TPiece), kVgFalse);
    if (r.pieces == NULL) return kVgFailure;
    return iPolygons_Read(r, numContours, file);
}

/* Lists the mesh's vertices in the record's order and its faces in the
 * order their pieces were made, each within its part; a hole before any
 * face goes after the faces of its part. False when memory runs out. */
bool iOrderLists(TVgMeshPrivate *m, const TRecord &r, const uint32_t *order, const TReadState &state) {
    TVgMeshNode **made = (TVgMeshNode **)ZiMemory_Allocate((r.numPieces ? r.numPieces : 1) * (uint32_t)sizeof *made);
    if (made == NULL) return false;
    for (uint32_t k = 0; k < r.numPieces; ++k) {
        const TPiece &piece = r.pieces[order[k]];
        made[k] = piece.tabled ? state.faces[piece.face] : NULL;
    }
    ZiMesh_OrderLists(m, 0, state.vertices, state.numVertices);
    ZiMesh_OrderLists(m, 1, made, r.numPieces);
    ZiMemory_Free(made);
    return true;
}

/* A mesh of the record, its pieces made in the order given, its vertices
 * and faces listed in that order within their parts; the read state gets
 * both tables. NULL when it cannot be made. */
TVgObject iMesh_Build(const TRecord &r, const uint32_t *order, TReadState &state) {
    TVgObject mesh = ZiMesh_New();
    if (mesh == NULL) return NULL;
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    TVgMeshNode **handles = (TVgMeshNode **)ZiMemory_Allocate((r.largest ? r.largest : 1) * (uint32_t)sizeof *handles);
    TVgMeshNode **built = (TVgMeshNode **)ZiMemory_Allocate((r.numPieces ? r.numPieces : 1) * (uint32_t)sizeof *built);
    ZiMemory_Free(state.vertices);
    ZiMemory_Free(state.faces);
    state.numVertices = r.numVertices;
    state.numFaces = r.numFaces;
    state.vertices = (TVgMeshNode **)ZiMemory_Allocate((r.numVertices ? r.numVertices : 1) * (uint32_t)sizeof *built);
    state.faces = (TVgMeshNode **)ZiGeometry_NewArray(r.numFaces, sizeof(TVgMeshNode *), kVgTrue);
    bool ok = handles && built && state.vertices && state.faces;
    ZiMesh_PrivateDelayUpdates(m);
    for (uint32_t i = 0; ok && i < r.numVertices; ++i) {
        const TVgVertex3D vertex = {r.points[i], NULL};
        ok = (state.vertices[i] = ZiMesh_VertexNew(mesh, &vertex)) != NULL;
    }
    for (uint32_t k = 0; ok && k < r.numPieces; ++k) {
        const TPiece &piece = r.pieces[order[k]];
        const int32_t *w = r.words + piece.at;
        TVgMeshNode *face = NULL;
        for (uint32_t q = 0; ok && q < piece.polygons; ++q) {
            const uint32_t n = (uint32_t)(w[0] < 0 ? -w[0] : w[0]);
            for (uint32_t i = 0; i < n; ++i) handles[i] = state.vertices[w[1 + i]];
            TVgMeshNode *made = ZiMesh_FaceNew(mesh, n, handles, NULL);
            ok = made != NULL && (q == 0 || ZiMesh_FaceToContour(mesh, face, made) != NULL);
            if (q == 0) face = made;
            w += 1 + n;
        }
        built[k] = face;
        if (ok && piece.tabled) state.faces[piece.face] = face;
    }
    /* A file gives each face the way round it stores it; turning the faces
     * that disagree with their part's majority would write back another
     * file than the one read. */
    if (ZiMesh_PrivateResumeUpdatesKeepingFaces(m) != kVgSuccess) ok = false;
    /* each face numbered by its piece until the lists are renumbered */
    for (uint32_t k = 0; ok && k < r.numPieces; ++k) built[k]->index = order[k];
    ok = ok && iOrderLists(m, r, order, state);
    ZiMemory_Free(handles);
    ZiMemory_Free(built);
    if (!ok) {
        ZiObject_Dispose(mesh);
        return NULL;
    }
    return mesh;
}

/* Whether the mesh lists its faces in the order its pieces were made;
 * the order it lists them in. */
bool iListsInOrder(TVgObject mesh, const TRecord &r, const uint32_t *order, uint32_t *listed) {
    uint32_t n = 0;
    bool same = true;
    TVgMeshIterator it;
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f && n < r.numPieces; f = ZiMesh_NextMeshFace(&it)) {
        listed[n] = f->index;
        same = same && listed[n] == order[n];
        ++n;
    }
    return same;
}

/* The mesh the record's faces make in an order it lists them in. A mesh
 * lists its faces part by part, where a file may take them in any order:
 * made in the file's order, the faces whose parts come back later in the
 * file are listed after, and a file written of that mesh makes its faces
 * in the order listed. Where faces run along one pair of vertices more
 * than twice, or a face names a vertex twice, the edges a face shares
 * depend on the faces made before it, so a mesh made in the listed order
 * can have other edges and parts than the first. The faces are made again
 * in the order listed until the mesh lists them as made: a file written
 * of that mesh makes the same mesh again. */
TVgObject iMesh_BuildAsListed(const TRecord &r, TReadState &state, uint32_t **madeOrder) {
    const uint32_t bytes = (r.numPieces ? r.numPieces : 1) * (uint32_t)sizeof(uint32_t);
    uint32_t *order = (uint32_t *)ZiMemory_Allocate(bytes), *listed = (uint32_t *)ZiMemory_Allocate(bytes);
    TVgObject mesh = NULL;
    if (order && listed) {
        for (uint32_t i = 0; i < r.numPieces; ++i) order[i] = i;
        for (uint32_t round = 0; (mesh = iMesh_Build(r, order, state)) != NULL; ++round) {
            if (iListsInOrder(mesh, r, order, listed) || round == kRebuilds) break;
            ZiObject_Dispose(mesh);
            uint32_t *swap = order;
            order = listed;
            listed = swap;
        }
    }
    ZiMemory_Free(listed);
    *madeOrder = order;
    return mesh;
}

TVgObject iMesh_Read(TVgObject file) {
    TReadState *state = (TReadState *)ZiMemory_Allocate(sizeof(TReadState));
    if (state == NULL) return NULL;
    new (state) TReadState;
    TRecord record;
    uint32_t *order = NULL;
    TVgObject mesh = iRecord_Read(record, file) == kVgSuccess ? iMesh_BuildAsListed(record, *state, &order) : NULL;
    bool ok = mesh != NULL;
    if (ok) {
        /* The rest of the container is read while the record's numbers
         * are known: the lists, corners and edges that name them, the
         * attribute set, and objects of any other kind, which stay with
         * the mesh as with any shape rather than being dropped unseen. */
        TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
        ZiMesh_PrivateDelayUpdates(m);
        m->readState = state;
        ok = ZiFile_ReadToEndOfContainer(file, mesh) == kVgSuccess;
        m->readState = NULL;
        if (ZiMesh_PrivateResumeUpdatesKeepingFaces(m) != kVgSuccess) ok = false;
        /* the mesh lists its vertices in the record's order and its faces
         * in the order they were made, within their parts, so a rewrite
         * numbers them alike */
        ok = ok && iOrderLists(m, record, order, *state);
        if (ok) ZiMesh_UpdateIndices(m);
    }
    ZiMemory_Free(order);
    state->~TReadState();
    ZiMemory_Free(state);
    if (!ok && mesh) {
        ZiObject_Dispose(mesh);
        mesh = NULL;
    }
    return mesh;
}

/* Writing the record ---------------------------------------------------------------------------- */

uint32_t iContours(TVgMeshNode *face) {
    uint32_t n = 0;
    for (TVgMeshRing *c = face->rings; c; c = c->next) ++n;
    return n;
}

/* Values gathered from the mesh's lists go out as arrays of this many. */
enum { kBatch = 64 };

const TVgValueLayout kIndices = ZmValueLayout<uint32_t>(ZcValueType_Uns32, 1, 0);

TVgStatus iContour_Write(TVgMeshRing *contour, bool hole, TVgObject file) {
    uint32_t n = 0;
    ZiMesh_GetContourNumVertices(NULL, contour, &n);
    if (ZiInt32_Write(hole ? -(int32_t)n : (int32_t)n, file) != kVgSuccess) return kVgFailure;
    uint32_t batch[kBatch], filled = 0;
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstContourVertex(contour, &it); v; v = ZiMesh_NextContourVertex(&it)) {
        batch[filled++] = v->index;
        if (filled == kBatch && ZiValues_Write(batch, filled, &kIndices, file) != kVgSuccess) return kVgFailure;
        if (filled == kBatch) filled = 0;
    }
    return ZiValues_Write(batch, filled, &kIndices, file);
}

/* The vertices' points; in text each is followed by its number. */
TVgStatus iPoints_Write(TVgObject mesh, TVgObject file) {
    TVgMeshIterator it;
    if (ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text) {
        for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it))
            if (ZiPoint3D_Write(&v->point, file) != kVgSuccess || iComment(file, "%ld", v->index) != kVgSuccess)
                return kVgFailure;
        return kVgSuccess;
    }
    const TVgValueLayout points = ZmFloatLayout<TVgPoint3D>(0);
    TVgPoint3D batch[kBatch];
    uint32_t filled = 0;
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it)) {
        batch[filled++] = v->point;
        if (filled == kBatch && ZiValues_Write(batch, filled, &points, file) != kVgSuccess) return kVgFailure;
        if (filled == kBatch) filled = 0;
    }
    return ZiValues_Write(batch, filled, &points, file);
}

TVgStatus iMesh_Write(const void *data, TVgObject file) {
    TVgObject mesh = (TVgObject)data;
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    ZiMesh_UpdateIndices(m);
    uint32_t holes = 0;
    TVgMeshIterator it;
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it)) holes += iContours(f) - 1;
    if (ZiUns32_Write(m->numVertices, file) != kVgSuccess || ZiComment_Write("nVertices", file) != kVgSuccess)
        return kVgFailure;
    if (iPoints_Write(mesh, file) != kVgSuccess) return kVgFailure;
    if (ZiUns32_Write(m->numFaces, file) != kVgSuccess || ZiComment_Write("nFaces", file) != kVgSuccess ||
        ZiUns32_Write(holes, file) != kVgSuccess || ZiComment_Write("nContours", file) != kVgSuccess)
        return kVgFailure;
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it)) {
        bool hole = false;
        for (TVgMeshRing *c = f->rings; c; c = c->next, hole = true)
            if (iContour_Write(c, hole, file) != kVgSuccess ||
                iComment(file, hole ? "%ld contour" : "%ld", f->index) != kVgSuccess)
                return kVgFailure;
    }
    return kVgSuccess;
}

/* Vertex and face attribute set lists ------------------------------------------------------------ */

/* The elements of a list: the vertices or the faces, in mesh order. */
struct TElements {
    bool faces;
    TVgMeshNode *First(TVgObject mesh, TVgMeshIterator *it) const {
        return faces ? ZiMesh_FirstMeshFace(mesh, it) : ZiMesh_FirstMeshVertex(mesh, it);
    }
    TVgMeshNode *Next(TVgMeshIterator *it) const {
        return faces ? ZiMesh_NextMeshFace(it) : ZiMesh_NextMeshVertex(it);
    }
};

void iElements_Count(TVgObject mesh, bool faces, uint32_t *count, uint32_t *present) {
    *count = *present = 0;
    TVgMeshIterator it;
    for (TVgMeshNode *n = TElements{faces}.First(mesh, &it); n; n = TElements{faces}.Next(&it)) {
        ++*count;
        if (n->attributeSet) ++*present;
    }
}

template <bool Faces>
TVgStatus iIndices_Write(const void *data, TVgObject file) {
    TVgObject mesh = (TVgObject)data;
    uint32_t count, present;
    iElements_Count(mesh, Faces, &count, &present);
    TVgObjectList list = {};
    ZiObjectList_SetCounts(&list, count, present);
    if (ZiObjectList_WriteHeader(&list, file) != kVgSuccess) return kVgFailure;
    const bool include = list.packing == ZcObjectListPacking_Include;
    uint32_t i = 0;
    TVgMeshIterator it;
    for (TVgMeshNode *n = TElements{Faces}.First(mesh, &it); n; n = TElements{Faces}.Next(&it), ++i)
        if ((n->attributeSet != NULL) == include && ZiUns32_Write(i, file) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

template <bool Faces>
TVgStatus iSets_Traverse(TVgObject, const void *data, TVgObject view) {
    TVgObject mesh = (TVgObject)data;
    uint32_t count, present;
    iElements_Count(mesh, Faces, &count, &present);
    if (present == 0) return kVgSuccess;
    TVgObjectList list = {};
    const uint32_t size = ZiObjectList_SetCounts(&list, count, present);
    if (list.packing == ZcObjectListPacking_Include && list.nIndices == 0) return kVgSuccess;
    if (ZiObjectList_SubmitWriteData(size, iIndices_Write<Faces>, mesh, view) != kVgSuccess) return kVgFailure;
    TVgMeshIterator it;
    for (TVgMeshNode *n = TElements{Faces}.First(mesh, &it); n; n = TElements{Faces}.Next(&it))
        if (n->attributeSet && ZiView_SubmitWriteObject(view, n->attributeSet) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

/* Puts the set read on the element; failure only when it cannot be set. */
TVgStatus iSet(TVgObject mesh, bool faces, TVgMeshNode *element, TVgObject set) {
    if (element == NULL) return kVgSuccess;
    return faces ? ZiMesh_SetFaceAttributeSet(mesh, element, set) : ZiMesh_SetVertexAttributeSet(mesh, element, set);
}

TVgStatus iSets_Read(TVgObject mesh, bool faces, const TVgObjectList *list, TVgObject file) {
    TReadState *state = iReadState(mesh);
    if (state == NULL) return kVgFailure;
    const uint32_t count = faces ? state->numFaces : state->numVertices;
    TVgMeshNode **elements = faces ? state->faces : state->vertices;
    const char *notSet = faces ? "Mesh FaceAttributeSetList" : "Mesh VertexAttributeSetList";
    const char *outOfRange =
        faces ? "Mesh Face Attribute Set List index out of range." : "Mesh VertexAttributeSetList index out of range.";
    uint32_t expected = ZiObjectList_GetNumPresent(list);
    /* One set read, for the element numbered e. */
    const auto take = [&](uint32_t e, TVgStatus *status) {
        TVgObject read = ZiFile_ReadObject(file);
        if (read == NULL) {
            *status = kVgFailure;
            return;
        }
        if (!ZiAttributeSet_IsAttributeSet(read)) {
            ZmWarning_Post(kVgWarningReadFailed, notSet);
        } else if (e >= count) {
            ZmWarning_Post(kVgWarningTooManyObjects, "Too many objects in AttributeSetList");
            ZmWarning_Post(kVgWarningObjectCountMismatch, outOfRange);
            *status = kVgFailure;
        } else if (iSet(mesh, faces, elements[e], read) != kVgSuccess) {
            *status = kVgFailure;
        }
        ZiObject_Dispose(read);
    };
    TVgStatus status = kVgSuccess;
    if (list->packing == ZcObjectListPacking_Include) {
        for (uint32_t k = 0; k < expected && status == kVgSuccess; ++k) {
            if (ZiFile_IsEndOfContainer(file, NULL)) {
                ZmWarning_Post(kVgWarningObjectCountMismatch, "Expected more objects in list");
                return kVgSuccess;
            }
            take(k < list->nIndices ? list->indices[k] : count, &status);
        }
        return status;
    }
    uint32_t e = 0, next = 0;
    while (status == kVgSuccess && !ZiFile_IsEndOfContainer(file, NULL)) {
        if (expected == 0) {
            ZmWarning_Post(kVgWarningObjectCountMismatch, "Expected fewer objects in list");
            return kVgSuccess;
        }
        while (next < list->nIndices && list->indices[next] <= e) {
            if (list->indices[next] == e) ++e;
            ++next;
        }
        --expected;
        take(e, &status);
        ++e;
    }
    if (status == kVgSuccess && expected > 0)
        ZmWarning_Post(kVgWarningObjectCountMismatch, "Expected more objects in list");
    return status;
}

/* MeshCorners ---------------------------------------------------------------------------------------- */

/* The faces of the corner's vertex whose corner there is this corner's
 * set, each once, in increasing number: a file does not depend on how the
 * vertex's fans were built. */
template <typename F>
void iCornerFaces(TVgObject mesh, TVgMeshCorner *corner, F each) {
    uint32_t last = 0;
    for (bool first = true;; first = false) {
        TVgMeshNode *next = NULL;
        TVgMeshIterator it;
        for (TVgMeshNode *f = ZiMesh_FirstVertexFace(corner->vertex, &it); f; f = ZiMesh_NextVertexFace(&it)) {
            if ((!first && f->index <= last) || (next && f->index >= next->index)) continue;
            TVgObject set = NULL;
            if (ZiMesh_CornerGetAttributeSet(mesh, corner->vertex, f, &set) != kVgSuccess) continue;
            if (set == corner->attributeSet) next = f;
            if (set) ZiObject_Dispose(set);
        }
        if (next == NULL) return;
        each(next);
        last = next->index;
    }
}

TVgStatus iCorners_Traverse(TVgObject, const void *data, TVgObject view) {
    TVgObject mesh = (TVgObject)data;
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    uint64_t size = 4;
    for (TVgMeshCorner *c = m->cornerHead; c; c = c->next) {
        size += 8;
        iCornerFaces(mesh, c, [&](TVgMeshNode *) { size += 4; });
    }
    if (size > 0xFFFFFFF0u || ZiView_SubmitWriteData(view, (uint32_t)size, (void *)mesh, NULL) != kVgSuccess)
        return kVgFailure;
    for (TVgMeshCorner *c = m->cornerHead; c; c = c->next)
        if (ZiView_SubmitWriteObject(view, c->attributeSet) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus iCorners_Write(const void *data, TVgObject file) {
    TVgObject mesh = (TVgObject)data;
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    if (ZiUns32_Write(m->numCorners, file) != kVgSuccess || ZiComment_Write("nCorners", file) != kVgSuccess)
        return kVgFailure;
    for (TVgMeshCorner *c = m->cornerHead; c; c = c->next) {
        uint32_t n = 0;
        iCornerFaces(mesh, c, [&](TVgMeshNode *) { ++n; });
        if (ZiUns32_Write(c->vertex->index, file) != kVgSuccess || ZiUns32_Write(n, file) != kVgSuccess)
            return kVgFailure;
        bool ok = true;
        iCornerFaces(mesh, c, [&](TVgMeshNode *f) { ok = ok && ZiUns32_Write(f->index, file) == kVgSuccess; });
        if (!ok || ZiNewLine_Write(file) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus iCorners_ReadData(TVgObject mesh, TVgObject file) {
    TReadState *state = iReadState(mesh);
    if (state == NULL) return kVgFailure;
    uint32_t numCorners = 0;
    if (ZiUns32_Read(&numCorners, file) != kVgSuccess ||
        !ZiRecord_CanHold(file, 8 * (uint64_t)numCorners, 2 * (uint64_t)numCorners))
        return kVgFailure;
    /* per corner: its vertex, where its faces start, how many */
    uint32_t *corners = (uint32_t *)ZiMemory_Allocate(3 * (numCorners ? numCorners : 1) * (uint32_t)sizeof(uint32_t));
    uint32_t *faces = NULL, numFaces = 0;
    TVgStatus status = corners ? kVgSuccess : kVgFailure;
    for (uint32_t k = 0; k < numCorners && status == kVgSuccess; ++k) {
        uint32_t vertex = 0, n = 0;
        status = kVgFailure;
        if (ZiUns32_Read(&vertex, file) != kVgSuccess || ZiUns32_Read(&n, file) != kVgSuccess ||
            !ZiRecord_CanHold(file, 4 * (uint64_t)n, n))
            break;
        if (vertex >= state->numVertices) {
            iInconsistent("Mesh face index out of range");
            break;
        }
        uint32_t *grown = (uint32_t *)ZiMemory_Reallocate(faces, (numFaces + n + 1) * (uint32_t)sizeof(uint32_t));
        if (grown == NULL) break;
        faces = grown;
        corners[3 * k] = vertex;
        corners[3 * k + 1] = numFaces;
        corners[3 * k + 2] = n;
        bool read = true;
        for (uint32_t i = 0; i < n && read; ++i) {
            read = ZiUns32_Read(&faces[numFaces], file) == kVgSuccess;
            if (read && faces[numFaces] >= state->numFaces) {
                iInconsistent("Mesh face index out of range");
                read = false;
            }
            ++numFaces;
        }
        if (read) status = kVgSuccess;
    }
    if (status == kVgSuccess && numCorners && ZiFile_IsEndOfContainer(file, NULL)) {
        ZmError_Post(kVgErrorMisplacedSubObject, "Reading meshCorners");
        status = kVgFailure;
    }
    for (uint32_t k = 0; k < numCorners && status == kVgSuccess; ++k) {
        TVgObject read = ZiFile_IsEndOfContainer(file, NULL) ? NULL : ZiFile_ReadObject(file);
        if (read == NULL || !ZiAttributeSet_IsAttributeSet(read)) {
            ZmWarning_Post(kVgWarningReadFailed, "MeshCorners");
            if (read) ZiObject_Dispose(read);
            continue;
        }
        TVgMeshNode *vertex = state->vertices[corners[3 * k]];
        for (uint32_t i = 0; i < corners[3 * k + 2] && status == kVgSuccess; ++i) {
            TVgMeshNode *face = state->faces[faces[corners[3 * k + 1] + i]];
            if (face && ZiMesh_CornerSetAttributeSet(mesh, vertex, face, read) != kVgSuccess) status = kVgFailure;
        }
        ZiObject_Dispose(read);
    }
    ZiMemory_Free(corners);
    ZiMemory_Free(faces);
    return status;
}

/* MeshEdges --------------------------------------------------------------------------------------------- */

/* Calls each with every edge that joins the two vertices (the same vertex
 * twice for a loop), in the order the first vertex's fans meet them, a
 * loop once, until each answers false. A pair of vertices can have several
 * edges (faces running along it more than twice, a face naming a vertex
 * twice): the file tells them apart by this order. */
template <typename F>
void iJoiningEdges(TVgObject mesh, TVgMeshNode *from, TVgMeshNode *to, F each) {
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstVertexEdge(from, &it); e; e = ZiMesh_NextVertexEdge(&it)) {
        TVgMeshNode *x, *y;
        ZiMesh_GetEdgeVertices(mesh, e, &x, &y);
        if (!((x == from && y == to) || (x == to && y == from))) continue;
        /* a loop is met from both of its ends */
        if (x == y && ZiMeshIterator_Edge(&it).rotation != 0) continue;
        if (!each(e)) return;
    }
}

/* An edge that carries a set, as the file names it: the numbers of its
 * ends, in the order the edge gives them, and its place among the edges
 * joining them. */
struct TSetEdge {
    uint32_t a, b, rank;
    TVgMeshEdgeRecord *edge;
    uint32_t Low() const { return a < b ? a : b; }
    uint32_t High() const { return a < b ? b : a; }
    bool operator<(const TSetEdge &o) const {
        if (Low() != o.Low()) return Low() < o.Low();
        if (High() != o.High()) return High() < o.High();
        return rank < o.rank;
    }
};

/* The edges that carry a set, in increasing vertex numbers (a file does
 * not depend on the order a walk meets them), the edges of one pair in the
 * order their lower vertex's fans meet them, each with its ends in its own
 * order. NULL when memory runs out. */
TSetEdge *iSetEdges(TVgObject mesh, uint32_t *count) {
    uint32_t n = 0;
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it))
        if (e->attributeSet) ++n;
    *count = n;
    TSetEdge *edges = (TSetEdge *)ZiMemory_Allocate((n ? n : 1) * (uint32_t)sizeof(TSetEdge));
    if (edges == NULL) return NULL;
    n = 0;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
        if (e->attributeSet == NULL) continue;
        TVgMeshNode *a = e->rings[0]->owner, *b = e->rings[2]->owner;
        uint32_t rank = 0;
        iJoiningEdges(mesh, a->index < b->index ? a : b, a->index < b->index ? b : a, [&](TVgMeshEdgeRecord *j) {
            if (j == e) return false;
            ++rank;
            return true;
        });
        edges[n++] = TSetEdge{a->index, b->index, rank, e};
    }
    std::sort(edges, edges + n);
    return edges;
}

TVgStatus iEdges_Traverse(TVgObject, const void *data, TVgObject view) {
    TVgObject mesh = (TVgObject)data;
    uint32_t n = 0;
    TSetEdge *edges = iSetEdges(mesh, &n);
    TVgStatus status = edges ? (TVgStatus)kVgSuccess : (TVgStatus)kVgFailure;
    if (status == kVgSuccess && n > 0) {
        if ((uint64_t)n * 8 + 4 > 0xFFFFFFF0u || ZiView_SubmitWriteData(view, 4 + 8 * n, (void *)mesh, NULL) != kVgSuccess)
            status = kVgFailure;
        for (uint32_t k = 0; k < n && status == kVgSuccess; ++k)
            status = ZiView_SubmitWriteObject(view, edges[k].edge->attributeSet);
    }
    ZiMemory_Free(edges);
    return status;
}

TVgStatus iEdges_Write(const void *data, TVgObject file) {
    TVgObject mesh = (TVgObject)data;
    uint32_t n = 0;
    TSetEdge *edges = iSetEdges(mesh, &n);
    TVgStatus status = edges ? ZiUns32_Write(n, file) : (TVgStatus)kVgFailure;
    for (uint32_t k = 0; k < n && status == kVgSuccess; ++k)
        if (ZiUns32_Write(edges[k].a, file) != kVgSuccess || ZiUns32_Write(edges[k].b, file) != kVgSuccess)
            status = kVgFailure;
    ZiMemory_Free(edges);
    return status;
}

TVgStatus iEdges_ReadData(TVgObject mesh, TVgObject file) {
    TReadState *state = iReadState(mesh);
    if (state == NULL) return kVgFailure;
    uint32_t n = 0;
    if (ZiUns32_Read(&n, file) != kVgSuccess || !ZiRecord_CanHold(file, 8 * (uint64_t)n, 2 * (uint64_t)n))
        return kVgFailure;
    if (n == 0) return kVgSuccess;
    TVgMeshEdgeRecord **edges = (TVgMeshEdgeRecord **)ZiMemory_Allocate(n * (uint32_t)sizeof *edges);
    uint32_t *starts = (uint32_t *)ZiMemory_Allocate(n * (uint32_t)sizeof *starts);
    TVgStatus status = edges && starts ? kVgSuccess : kVgFailure;
    /* The entries of one pair of vertices follow each other, each naming
     * the next edge that joins them. */
    uint32_t low = 0, high = 0, rank = 0;
    for (uint32_t k = 0; k < n && status == kVgSuccess; ++k) {
        uint32_t a = 0, b = 0;
        edges[k] = NULL;
        if (ZiUns32_Read(&a, file) != kVgSuccess || ZiUns32_Read(&b, file) != kVgSuccess) {
            status = kVgFailure;
        } else if (a >= state->numVertices || b >= state->numVertices) {
            status = iInconsistent("Invalid mesh edges data");
        } else {
            rank = k > 0 && low == (a < b ? a : b) && high == (a < b ? b : a) ? rank + 1 : 0;
            low = a < b ? a : b;
            high = a < b ? b : a;
            uint32_t left = rank;
            iJoiningEdges(mesh, state->vertices[low], state->vertices[high], [&](TVgMeshEdgeRecord *e) {
                if (left-- > 0) return true;
                edges[k] = e;
                return false;
            });
            starts[k] = a;
        }
    }
    /* The entry runs the way the written edge ran: the edge takes that way,
     * its sides following as an edge made along a face that runs so (the
     * mesh is drawn by its edges' ends and sides). Every entry has found
     * its edge before any is turned. */
    for (uint32_t k = 0; k < n && status == kVgSuccess; ++k)
        if (edges[k] && edges[k]->rings[0]->owner != state->vertices[starts[k]])
            ZiMesh_RenameEdge(edges[k], ZcMeshEdgeRenameBoth);
    if (status == kVgSuccess && ZiFile_IsEndOfContainer(file, NULL)) {
        ZmError_Post(kVgErrorMisplacedSubObject, "Reading MeshEdges");
        status = iInconsistent("Invalid mesh edges data");
    }
    /* An entry whose vertices the mesh read joins by fewer edges than the
     * entry counts loses its set, as a list loses a set past its elements:
     * with a warning, the entries after it kept in step. */
    for (uint32_t k = 0; k < n && status == kVgSuccess; ++k) {
        TVgObject read = ZiFile_IsEndOfContainer(file, NULL) ? NULL : ZiFile_ReadObject(file);
        if (read == NULL || !ZiAttributeSet_IsAttributeSet(read)) {
            ZmWarning_Post(kVgWarningReadFailed, "MeshEdges");
        } else if (edges[k] == NULL) {
            ZmWarning_Post(kVgWarningObjectCountMismatch, "MeshEdges index out of range.");
        } else if (ZiMesh_SetEdgeAttributeSet(mesh, edges[k], read) != kVgSuccess) {
            status = iInconsistent("Invalid mesh edges data");
        }
        if (read) ZiObject_Dispose(read);
    }
    ZiMemory_Free(edges);
    ZiMemory_Free(starts);
    return status;
}

TVgXFunctionPointer iCorners_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iCorners_ReadData;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iCorners_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iCorners_Write;
        default: return NULL;
    }
}

TVgXFunctionPointer iEdges_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iEdges_ReadData;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iEdges_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iEdges_Write;
        default: return NULL;
    }
}

/* The mesh -------------------------------------------------------------------------------------------- */

TVgStatus iMesh_Traverse(TVgObject mesh, const void *, TVgObject view) {
    TVgMeshPrivate *m = ZiMesh_GetPrivate(mesh);
    ZiMesh_UpdateIndices(m);
    uint64_t size = 12 + 12 * (uint64_t)m->numVertices;
    TVgMeshIterator it;
    bool vertexSets = false, faceSets = false;
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it))
        vertexSets |= v->attributeSet != NULL;
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it)) {
        faceSets |= f->attributeSet != NULL;
        for (TVgMeshRing *c = f->rings; c; c = c->next) {
            uint32_t n = 0;
            ZiMesh_GetContourNumVertices(mesh, c, &n);
            size += 4 + 4 * (uint64_t)n;
        }
    }
    if (size > 0xFFFFFFF0u || ZiView_SubmitWriteData(view, (uint32_t)size, (void *)mesh, NULL) != kVgSuccess)
        return kVgFailure;
    if (vertexSets && ZiVertexAttributeSetList_SubmitCallback(iSets_Traverse<false>, mesh, view) != kVgSuccess)
        return kVgFailure;
    if (faceSets && ZiFaceAttributeSetList_SubmitCallback(iSets_Traverse<true>, mesh, view) != kVgSuccess)
        return kVgFailure;
    if (m->cornerHead && ZiView_SubmitWriteClassData(view, gCornersClass, mesh) != kVgSuccess) return kVgFailure;
    if (ZiView_SubmitWriteClassData(view, gEdgesClass, mesh) != kVgSuccess) return kVgFailure;
    return m->attributeSet ? ZiView_SubmitWriteObject(view, m->attributeSet) : (TVgStatus)kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiMeshIO_RegisterClasses(void) {
    gCornersClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, kCornersType, "MeshCorners",
                                                          iCorners_MetaHandler, NULL, 0, 0);
    if (gCornersClass == NULL) return kVgFailure;
    gEdgesClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, kEdgesType, "MeshEdges",
                                                        iEdges_MetaHandler, NULL, 0, 0);
    return gEdgesClass ? kVgSuccess : kVgFailure;
}

TVgXFunctionPointer ZiMeshIO_MetaHandler(TVgXMethodType methodType) {
    return ZiObjectIO_Methods(methodType, iMesh_Read, iMesh_Traverse, iMesh_Write);
}

TVgStatus ZiMeshIO_ReadVertexAttributeSets(TVgObject mesh, const TVgObjectList *list, TVgObject file) {
    return iSets_Read(mesh, false, list, file);
}

TVgStatus ZiMeshIO_ReadFaceAttributeSets(TVgObject mesh, const TVgObjectList *list, TVgObject file) {
    return iSets_Read(mesh, true, list, file);
}

}  // extern "C"
