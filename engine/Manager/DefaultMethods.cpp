/*
 * The manager's default draw methods: vertex lists and indexed meshes turn
 * into calls of the context's own point, line and triangle slots, submitted
 * arrays are remembered, notices are unsupported, and the rest does nothing.
 */
#include "engine/Manager/Manager.h"

namespace {

/* A method that does nothing and answers 0, for any slot's signature. */
template <typename Method>
struct KyMgrNoOp;
// Matching on the function pointer type takes the signature apart, so Call gets exactly the
// parameters and result that callers of the slot expect. Result() is zero or a null pointer, and
// is also valid when Result is void.
template <typename Result, typename... Arguments>
struct KyMgrNoOp<Result (*)(Arguments...)> {
    static Result Call(Arguments...) { return Result(); }
};

// Method must be the type that callers cast the slot back to, since the table entry itself no
// longer carries it.
template <typename Method>
TKyDrawMethod iNoOp(void) {
    return reinterpret_cast<TKyDrawMethod>(&KyMgrNoOp<Method>::Call);
}

/* The triangle slot of each vertex kind. */
template <typename Vertex>
struct KyMgrTriangleSlot;
// Method and kTag must describe the same slot: iTriangleMethod casts whatever it finds at kTag to
// Method.
template <>
struct KyMgrTriangleSlot<TKyVertexGouraud> {
    using Method = TKyDrawTriGouraudMethod;
    static constexpr uint32_t kTag = kKyDrawMethodDrawTriGouraud;
};
template <>
struct KyMgrTriangleSlot<TKyVertexTexture> {
    using Method = TKyDrawTriTextureMethod;
    static constexpr uint32_t kTag = kKyDrawMethodDrawTriTexture;
};

// The slot is read again on each draw call, so a method the context has been given since the last
// one is used. The callers do not test the result, so the slot must not be null.
template <typename Vertex>
typename KyMgrTriangleSlot<Vertex>::Method iTriangleMethod(TKyDrawContext *drawContext) {
    return reinterpret_cast<typename KyMgrTriangleSlot<Vertex>::Method>(
        drawContext->methods[KyMgrTriangleSlot<Vertex>::kTag]);
}

/* Modes 3 to 5; one flag word is taken per triangle. Strips keep the
 * vertex order of every triangle (they are not alternated). */
template <typename Vertex>
void iVertexList_Triangles(TKyDrawContext *drawContext, uint32_t count, uint32_t vertexMode, const Vertex *v,
                           const uint32_t *flagsArray) {
    auto triangle = iTriangleMethod<Vertex>(drawContext);
    // The pointer is captured by reference, so each call moves on to the next word. Without an
    // array every triangle gets flags 0; with one, it needs a word per triangle drawn, such as 3
    // for a strip of 5 vertices.
    auto flag = [&flagsArray]() { return flagsArray ? *flagsArray++ : 0u; };
    switch (vertexMode) {
        case kKyVertexModeTriangles:
            // Leftover vertices are dropped: 7 vertices give triangles at k = 0 and 3. Adding to k
            // rather than subtracting from count keeps a count of 0 or 1 from wrapping round.
            for (uint32_t k = 0; k + 2 < count; k += 3) triangle(drawContext, &v[k], &v[k + 1], &v[k + 2], flag());
            break;
        case kKyVertexModeStrip:
            // Five vertices give (0, 1, 2), (1, 2, 3) and (2, 3, 4).
            for (uint32_t i = 0; i + 2 < count; ++i) triangle(drawContext, &v[i], &v[i + 1], &v[i + 2], flag());
            break;
        case kKyVertexModeFan:
            // All triangles share vertex 0: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
            for (uint32_t i = 0; i + 2 < count; ++i) triangle(drawContext, &v[0], &v[i + 1], &v[i + 2], flag());
            break;
        default: break;
    }
}

// Points and lines are handled here and take no flags; all other modes go on to
// iVertexList_Triangles, which ignores those it does not know.
void KyMgrDrawVertexListGouraud(TKyDrawContext *drawContext, uint32_t count, uint32_t vertexMode,
                                const TKyVertexGouraud *v, const uint32_t *flagsArray) {
    auto point = reinterpret_cast<TKyDrawPointMethod>(drawContext->methods[kKyDrawMethodDrawPoint]);
    auto line = reinterpret_cast<TKyDrawLineMethod>(drawContext->methods[kKyDrawMethodDrawLine]);
    switch (vertexMode) {
        case kKyVertexModePoint:
            for (uint32_t i = 0; i < count; ++i) point(drawContext, &v[i]);
            break;
        case kKyVertexModeLine:
            // Vertices pair up without sharing, so 5 vertices give 2 lines and the last is unused.
            for (uint32_t k = 0; k + 1 < count; k += 2) line(drawContext, &v[k], &v[k + 1]);
            break;
        case kKyVertexModePolyline:
            // Neighbours share a vertex, so 5 vertices give 4 lines. The end is not joined back to
            // the start.
            for (uint32_t i = 0; i + 1 < count; ++i) line(drawContext, &v[i], &v[i + 1]);
            break;
        default: iVertexList_Triangles(drawContext, count, vertexMode, v, flagsArray);
    }
}

// Point, line and polyline modes reach the default case of the shared helper, so a textured list
// draws nothing in them.
void KyMgrDrawVertexListTexture(TKyDrawContext *drawContext, uint32_t count, uint32_t vertexMode,
                                const TKyVertexTexture *v, const uint32_t *flagsArray) {
    iVertexList_Triangles(drawContext, count, vertexMode, v, flagsArray);
}

// Just the pointer is kept, so the caller's array must stay valid for as long as meshes are drawn
// from it. The record holds the count for the bounds check, while the context's field is what the
// mesh methods draw from, so the two are set together.
void KyMgrSubmitVerticesGouraud(TKyDrawContext *drawContext, uint32_t count, const TKyVertexGouraud *vertices) {
    KyMgrContext *record = KyMgrContextOf(drawContext);
    record->submittedGouraud = vertices;
    record->gouraudCount = count;
    drawContext->gouraudVertices = vertices;
}

// Textured vertices have their own fields, so submitting them leaves the Gouraud array in place.
void KyMgrSubmitVerticesTexture(TKyDrawContext *drawContext, uint32_t count, const TKyVertexTexture *vertices) {
    KyMgrContext *record = KyMgrContextOf(drawContext);
    record->submittedTexture = vertices;
    record->textureCount = count;
    drawContext->textureVertices = vertices;
}

/* Each triangle through the triangle slot, with the vertices of the array
 * submitted last. While that array is the one a default submit recorded, a
 * triangle indexing at or past its count is skipped; an array an engine's
 * own submit method set has no count to check against. */
template <typename Vertex>
void iTriMesh(TKyDrawContext *drawContext, const Vertex *v, bool bounded, uint32_t vertexCount, uint32_t count,
              const TKyIndexedTriangle *triangles) {
    if (!v || !triangles) return;
    auto triangle = iTriangleMethod<Vertex>(drawContext);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t *index = triangles[i].vertices;
        // With 4 vertices, a triangle (1, 2, 4) is skipped and (1, 2, 3) is drawn; the loop goes
        // on after a skip. The count is compared only when bounded is true.
        if (bounded && (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount)) continue;
        triangle(drawContext, &v[index[0]], &v[index[1]], &v[index[2]], triangles[i].triangleFlags);
    }
}

void KyMgrDrawTriMeshGouraud(TKyDrawContext *drawContext, uint32_t count, const TKyIndexedTriangle *triangles) {
    uint32_t vertexCount;
    const bool bounded = KyMgrSubmittedGouraudCount(drawContext, &vertexCount);
    // The vertices come from the context rather than the manager's record, so an array set by an
    // engine's own submit method is drawn as well.
    iTriMesh(drawContext, drawContext->gouraudVertices, bounded, vertexCount, count, triangles);
}

void KyMgrDrawTriMeshTexture(TKyDrawContext *drawContext, uint32_t count, const TKyIndexedTriangle *triangles) {
    uint32_t vertexCount;
    const bool bounded = KyMgrSubmittedTextureCount(drawContext, &vertexCount);
    iTriMesh(drawContext, drawContext->textureVertices, bounded, vertexCount, count, triangles);
}

TKyStatus KyMgrSetNoticeUnsupported(TKyDrawContext *, uint32_t, TKyNoticeMethod, uintptr_t) {
    return kKyStatusUnsupported;
}

// The two output pointers are left untouched, so a caller must check the status before reading
// them.
TKyStatus KyMgrGetNoticeUnsupported(TKyDrawContext *, uint32_t, TKyNoticeMethod *, uintptr_t *) {
    return kKyStatusUnsupported;
}

// Used for the methods with a real body; iNoOp makes the entries for the rest from a type alone.
template <typename F>
TKyDrawMethod iMethod(F f) {
    return reinterpret_cast<TKyDrawMethod>(f);
}

}  // namespace

TKyDrawMethod KyMgrDefaultMethod(uint32_t tag) {
    // An entry's position is its tag, so the order must follow the tag numbering. A misplaced
    // entry still compiles, because all have been cast to one type, but would then be called with
    // the wrong signature.
    static const TKyDrawMethod kDefaults[kKyDrawMethodCount] = {
        iNoOp<TKyDrawSetFloatMethod>(),       iNoOp<TKyDrawSetIntMethod>(),
        iNoOp<TKyDrawSetPtrMethod>(),         iNoOp<TKyDrawGetFloatMethod>(),
        iNoOp<TKyDrawGetIntMethod>(),         iNoOp<TKyDrawGetPtrMethod>(),
        iNoOp<TKyDrawPointMethod>(),          iNoOp<TKyDrawLineMethod>(),
        iNoOp<TKyDrawTriGouraudMethod>(),     iNoOp<TKyDrawTriTextureMethod>(),
        iMethod(&KyMgrDrawVertexListGouraud), iMethod(&KyMgrDrawVertexListTexture),
        iNoOp<TKyDrawBitmapMethod>(),         iNoOp<TKyDrawRenderStartMethod>(),
        iNoOp<TKyDrawRenderEndMethod>(),      iNoOp<TKyDrawFrameMethod>(),
        iNoOp<TKyDrawFrameMethod>(),          iNoOp<TKyDrawFrameMethod>(),
        iMethod(&KyMgrSubmitVerticesGouraud), iMethod(&KyMgrSubmitVerticesTexture),
        iMethod(&KyMgrDrawTriMeshGouraud),    iMethod(&KyMgrDrawTriMeshTexture),
        iMethod(&KyMgrSetNoticeUnsupported),  iMethod(&KyMgrGetNoticeUnsupported),
    };
    // The tag is unsigned, so this one comparison covers every value outside the table.
    return tag < kKyDrawMethodCount ? kDefaults[tag] : nullptr;
}
