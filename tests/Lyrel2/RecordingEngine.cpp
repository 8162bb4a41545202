/*
 * The recording engine: every engine and draw method appends an event.
 */
#include "RecordingEngine.h"

#include <string.h>

namespace RecordingEngine {

namespace {

// The log shared by all draw contexts, in the order of the calls. It also serves as the vertex
// store for meshes, as iMesh() reads submitted vertices back from it.
std::vector<Event> gEvents;
Answers gAnswers;
// Textures and bitmaps have no content of their own here: a handle is the address of one of these
// bytes, distinct from its neighbours and not read through. After 64 handles the addresses repeat.
char gTokens[64];
uint32_t gNextToken;

// Gives a draw context something that isn't null to point to. It holds no state.
struct TKyDrawPrivateRecord {
    int unused;
};

// The reference points into the vector and may dangle after the next append, so a caller has to
// finish filling in its event before adding another.
Event &iAdd(const char *what, TKyDrawContext *context) {
    gEvents.emplace_back();
    gEvents.back().what = what;
    gEvents.back().context = context;
    return gEvents.back();
}

TKyVertexTexture iGouraud(const TKyVertexGouraud *v) {
    TKyVertexTexture t = {};
    // Copies the Gouraud vertex over the start of a texture vertex, which relies on the two having
    // the same leading layout. The fields beyond it stay zero, so events can hold one vertex type.
    memcpy(&t, v, sizeof *v);
    return t;
}

void SetFloat(TKyDrawContext *c, uint32_t tag, float value) {
    Event &e = iAdd("setFloat", c);
    e.tag = tag;
    e.number = value;
}
void SetInt(TKyDrawContext *c, uint32_t tag, uint32_t value) {
    Event &e = iAdd("setInt", c);
    e.tag = tag;
    e.value = value;
}
void SetPtr(TKyDrawContext *c, uint32_t tag, void *value) {
    Event &e = iAdd("setPtr", c);
    e.tag = tag;
    e.pointer = value;
}
void Point(TKyDrawContext *c, const TKyVertexGouraud *v) { iAdd("point", c).vertices = {iGouraud(v)}; }
void Line(TKyDrawContext *c, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1) {
    iAdd("line", c).vertices = {iGouraud(v0), iGouraud(v1)};
}
void Tri(TKyDrawContext *c, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1, const TKyVertexGouraud *v2,
         uint32_t flags) {
    Event &e = iAdd("tri", c);
    e.vertices = {iGouraud(v0), iGouraud(v1), iGouraud(v2)};
    e.flags = flags;
}
void TriTexture(TKyDrawContext *c, const TKyVertexTexture *v0, const TKyVertexTexture *v1, const TKyVertexTexture *v2,
                uint32_t flags) {
    Event &e = iAdd("triTexture", c);
    e.vertices = {*v0, *v1, *v2};
    e.flags = flags;
}
void Bitmap(TKyDrawContext *c, const TKyVertexGouraud *v, const TKyBitmap *bitmap) {
    Event &e = iAdd("bitmap", c);
    e.vertices = {iGouraud(v)};
    // The event has a single untyped pointer that isn't const. The bitmap is not written to
    // through it.
    e.pointer = const_cast<TKyBitmap *>(bitmap);
}
void RenderStart(TKyDrawContext *c, const TKyRect *, TKyDrawContext *) { iAdd("renderStart", c); }
TKyStatus RenderEnd(TKyDrawContext *c, const TKyRect *) {
    iAdd("renderEnd", c);
    // The answer is whatever the test has put in gAnswers, so a failing engine can be played while
    // the call is still recorded.
    return gAnswers.renderEnd;
}
TKyStatus Abort(TKyDrawContext *c) {
    iAdd("abort", c);
    return kKyStatusOK;
}
TKyStatus Flush(TKyDrawContext *c) {
    iAdd("flush", c);
    return gAnswers.flush;
}
TKyStatus Sync(TKyDrawContext *c) {
    iAdd("sync", c);
    return kKyStatusOK;
}
void SubmitGouraud(TKyDrawContext *c, uint32_t count, const TKyVertexGouraud *vertices) {
    // The vertices are copied, because a mesh call that comes later finds them through this event
    // after the caller's array may have changed.
    Event &e = iAdd("submitGouraud", c);
    e.value = count;
    for (uint32_t i = 0; i < count; ++i) e.vertices.push_back(iGouraud(vertices + i));
}
void SubmitTexture(TKyDrawContext *c, uint32_t count, const TKyVertexTexture *vertices) {
    Event &e = iAdd("submitTexture", c);
    e.value = count;
    e.vertices.assign(vertices, vertices + count);
}
/* A mesh event, then one resolved triangle event per triangle. */
void iMesh(TKyDrawContext *c, const char *what, const char *submitted, const char *each, uint32_t count,
           const TKyIndexedTriangle *triangles) {
    // A copy and not a reference: the events appended below can move the whole log.
    std::vector<TKyVertexTexture> vertices;
    // Searches from the newest event back, so the latest submission of the same kind and context
    // counts. If there is none, or the log was cleared in between, the list stays empty and each
    // index counts as out of range.
    for (auto it = gEvents.rbegin(); it != gEvents.rend(); ++it) {
        if (it->what == submitted && it->context == c) {
            vertices = it->vertices;
            break;
        }
    }
    // The event for the whole mesh comes ahead of its triangles and carries their number.
    iAdd(what, c).value = count;
    for (uint32_t t = 0; t < count; ++t) {
        Event e;
        e.what = each;
        e.context = c;
        e.flags = triangles[t].triangleFlags;
        e.tag = 1; /* from a mesh */
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t i = triangles[t].vertices[k];
            // An index out of range gives a vertex of zeros and marks the event, so a test sees
            // the bad index as data and the engine doesn't read past the end.
            e.vertices.push_back(i < vertices.size() ? vertices[i] : TKyVertexTexture{});
            if (i >= vertices.size()) e.value = 1; /* an index past the submitted vertices */
        }
        gEvents.push_back(e);
    }
}
void MeshGouraud(TKyDrawContext *c, uint32_t count, const TKyIndexedTriangle *triangles) {
    // The triangles get the same name as those drawn singly, so a test can look at the geometry
    // without caring how it was sent.
    iMesh(c, "meshGouraud", "submitGouraud", "tri", count, triangles);
}
void MeshTexture(TKyDrawContext *c, uint32_t count, const TKyIndexedTriangle *triangles) {
    iMesh(c, "meshTexture", "submitTexture", "triTexture", count, triangles);
}
TKyStatus Notice(TKyDrawContext *c, uint32_t slot, TKyNoticeMethod method, uintptr_t userData) {
    Event &e = iAdd("notice", c);
    e.tag = slot;
    // The callback is stored for tests to look at, and nothing here calls it.
    e.pointer = reinterpret_cast<void *>(method);
    // Only the low 32 bits of the user data are kept.
    e.value = (uint32_t)userData;
    // The buffer-initialize notice can be made to fail through gAnswers. The other slots accept
    // whatever is registered.
    return slot == kKyNoticeBufferInitialize ? gAnswers.bufferNotice : (TKyStatus)kKyStatusOK;
}

template <typename F>
TKyDrawMethod iDraw(F f) {
    // The cast drops the signature, so the compiler can't check that a function fits its tag. Each
    // pair in the table of PrivateNew() has to be matched by hand.
    return reinterpret_cast<TKyDrawMethod>(f);
}

TKyStatus PrivateNew(TKyDrawContext *c, const TKyDevice *device, const TKyRect *rect, const TKyClip *, uint32_t flags) {
    Event &e = iAdd("new", c);
    e.device = *device;
    e.rect = *rect;
    e.flags = flags;
    // The refusal comes after the event is recorded but before the context is touched, so a test
    // can see the attempt while no method has been registered.
    if (gAnswers.contextNew != kKyStatusOK) return gAnswers.contextNew;
    // One record serves every context, which is why PrivateDelete() has nothing to free.
    static TKyDrawPrivateRecord record;
    c->drawPrivate = reinterpret_cast<TKyDrawPrivate *>(&record);
    c->version = gAnswers.version;
    const std::pair<uint32_t, TKyDrawMethod> methods[] = {
        {kKyDrawMethodSetFloat, iDraw(SetFloat)},
        {kKyDrawMethodSetInt, iDraw(SetInt)},
        {kKyDrawMethodSetPtr, iDraw(SetPtr)},
        {kKyDrawMethodDrawPoint, iDraw(Point)},
        {kKyDrawMethodDrawLine, iDraw(Line)},
        {kKyDrawMethodDrawTriGouraud, iDraw(Tri)},
        {kKyDrawMethodDrawTriTexture, iDraw(TriTexture)},
        {kKyDrawMethodDrawBitmap, iDraw(Bitmap)},
        {kKyDrawMethodRenderStart, iDraw(RenderStart)},
        {kKyDrawMethodRenderEnd, iDraw(RenderEnd)},
        {kKyDrawMethodRenderAbort, iDraw(Abort)},
        {kKyDrawMethodFlush, iDraw(Flush)},
        {kKyDrawMethodSync, iDraw(Sync)},
        {kKyDrawMethodSubmitVerticesGouraud, iDraw(SubmitGouraud)},
        {kKyDrawMethodSubmitVerticesTexture, iDraw(SubmitTexture)},
        {kKyDrawMethodDrawTriMeshGouraud, iDraw(MeshGouraud)},
        {kKyDrawMethodDrawTriMeshTexture, iDraw(MeshTexture)},
        {kKyDrawMethodSetNoticeMethod, iDraw(Notice)},
    };
    // A context gets its methods here, on creation. A new draw function is reached only once it
    // has a line in the table.
    for (const auto &m : methods) KyRegisterDrawMethod(c, m.first, m.second);
    return kKyStatusOK;
}
// The engine passes just the private part, which all contexts share, so the event can't say which
// context went away.
void PrivateDelete(TKyDrawPrivate *) { iAdd("delete", nullptr); }
TKyStatus CheckDevice(const TKyDevice *) { return kKyStatusOK; }
TKyStatus Gestalt(uint32_t selector, void *answer) {
    uint32_t value;
    switch (selector) {
        case kKyGestaltOptionalFeatures: value = gAnswers.optionalFeatures; break;
        case kKyGestaltFastFeatures: value = gAnswers.fastFeatures; break;
        // The vendor and engine numbers are fixed, while the two feature masks above come from
        // gAnswers and can differ from test to test.
        case kKyGestaltVendorID: value = kVendor; break;
        case kKyGestaltEngineID: value = kEngine; break;
        case kKyGestaltRevision: value = 1; break;
        // Leaves the caller's answer untouched when the selector isn't one of those above.
        default: return kKyStatusUnknownSelector;
    }
    // Writes four bytes through an untyped pointer. memcpy makes no demand on its alignment.
    memcpy(answer, &value, sizeof value);
    return kKyStatusOK;
}
TKyStatus TextureNew(uint32_t flags, TKyPixelType pixelType, const TKyImage *images, TKyTexture **texture) {
    Event &e = iAdd("textureNew", nullptr);
    e.flags = flags;
    e.pixelType = pixelType;
    // Records the first image alone, even if more levels follow it in the array.
    e.image = images[0];
    // On failure the caller's handle is set to null and the event keeps no pointer, so a refused
    // texture can be told from one that was made.
    if (gAnswers.textureNew != kKyStatusOK) {
        *texture = nullptr;
        return gAnswers.textureNew;
    }
    *texture = reinterpret_cast<TKyTexture *>(gTokens + (gNextToken++ % sizeof gTokens));
    e.pointer = *texture;
    return kKyStatusOK;
}
TKyStatus TextureDetach(TKyTexture *) { return kKyStatusOK; }
void TextureDelete(TKyTexture *texture) { iAdd("textureDelete", nullptr).pointer = texture; }
TKyStatus BitmapNew(uint32_t flags, TKyPixelType pixelType, const TKyImage *image, TKyBitmap **bitmap) {
    Event &e = iAdd("bitmapNew", nullptr);
    e.flags = flags;
    e.pixelType = pixelType;
    e.image = *image;
    // An image without memory, or with a height or row size that isn't positive, is recorded
    // without pixels. The check also keeps a negative number from turning into a huge size below.
    if (image->pixmap && image->height > 0 && image->rowBytes > 0) {
        const uint8_t *p = static_cast<const uint8_t *>(image->pixmap);
        // Takes whole rows with their padding: 16 rows of 64 bytes give 1024. The copy lets a test
        // read the pixels after the caller has released them.
        e.pixels.assign(p, p + (size_t)image->height * (size_t)image->rowBytes);
    }
    if (gAnswers.bitmapNew != kKyStatusOK) {
        *bitmap = nullptr;
        return gAnswers.bitmapNew;
    }
    *bitmap = reinterpret_cast<TKyBitmap *>(gTokens + (gNextToken++ % sizeof gTokens));
    e.pointer = *bitmap;
    return kKyStatusOK;
}
TKyStatus BitmapDetach(TKyBitmap *) { return kKyStatusOK; }
void BitmapDelete(TKyBitmap *bitmap) { iAdd("bitmapDelete", nullptr).pointer = bitmap; }

template <typename F>
TKyEngineMethod iEngine(F f) {
    return reinterpret_cast<TKyEngineMethod>(f);
}

// The engine's entry point: the library asks for one method at a time by tag and gets it as a
// generic pointer. As with the draw methods, tag and signature have to be matched by hand.
TKyStatus GetMethod(uint32_t tag, TKyEngineMethod *method) {
    switch (tag) {
        case kKyEngineMethodPrivateNew: *method = iEngine(PrivateNew); break;
        case kKyEngineMethodPrivateDelete: *method = iEngine(PrivateDelete); break;
        case kKyEngineMethodCheckDevice: *method = iEngine(CheckDevice); break;
        case kKyEngineMethodGestalt: *method = iEngine(Gestalt); break;
        case kKyEngineMethodTextureNew: *method = iEngine(TextureNew); break;
        case kKyEngineMethodTextureDetach: *method = iEngine(TextureDetach); break;
        case kKyEngineMethodTextureDelete: *method = iEngine(TextureDelete); break;
        case kKyEngineMethodBitmapNew: *method = iEngine(BitmapNew); break;
        case kKyEngineMethodBitmapDetach: *method = iEngine(BitmapDetach); break;
        case kKyEngineMethodBitmapDelete: *method = iEngine(BitmapDelete); break;
        // An unknown tag gives null together with the error, so the caller's variable is set on
        // every path.
        default: *method = nullptr; return kKyStatusUnsupported;
    }
    return kKyStatusOK;
}

}  // namespace

void Register() {
    static bool registered = false;
    // Registers once for the process. A failed attempt leaves the flag false, so the next call
    // tries again.
    if (!registered) registered = KyRegisterEngine(GetMethod) == kKyStatusOK;
}

// Empties the log and puts the default answers back. The registration and the handle counter carry
// on across tests.
void Reset() {
    gEvents.clear();
    gAnswers = Answers();
}

// Hands out the live object, so a test can change an answer in place before the call it should
// affect.
Answers &Answer() { return gAnswers; }
// Also the live log, which tests clear between frames.
std::vector<Event> &Events() { return gEvents; }

// Returns copies, so the result stays valid when the log grows or is cleared.
std::vector<Event> Of(const std::string &what) {
    std::vector<Event> out;
    for (const Event &e : gEvents)
        if (e.what == what) out.push_back(e);
    return out;
}

// Collects both kinds in the order drawn, those from meshes among them.
std::vector<Event> Triangles() {
    std::vector<Event> out;
    for (const Event &e : gEvents)
        if (e.what == "tri" || e.what == "triTexture") out.push_back(e);
    return out;
}

std::string Sequence() {
    std::string out;
    for (const Event &e : gEvents) {
        // Matches names that begin with "set", which leaves out the three kinds of state call.
        if (e.what.rfind("set", 0) == 0) continue;
        // A mesh is already named by its own event, so its triangles are dropped and single ones
        // stay. A mesh of two triangles reads as "submitGouraud meshGouraud".
        if ((e.what == "tri" || e.what == "triTexture") && e.tag == 1) continue;
        if (!out.empty()) out += ' ';
        out += e.what;
    }
    return out;
}

}  // namespace RecordingEngine
