/*
 * The manager's default draw methods against a recording engine: vertex
 * lists by mode and count, flag words, strips and fans, submitted arrays
 * and indexed meshes, and the notice slots an engine leaves empty.
 */
#include "EngineTestSupport.h"

namespace {

/* One call of a point, line or triangle slot: its tag, the indices of its
 * vertices in the array drawn from, and its flags. */
struct Call {
    // 6 is a point, 7 a line, 8 a Gouraud triangle and 9 a textured one.
    uint32_t tag;
    std::vector<long> vertices;
    // Points and lines receive no flags from the manager, so their calls are recorded with 0.
    uint32_t flags;
    bool operator==(const Call &) const = default;
};

// The recorders are plain functions without a place for state, so calls, array and stride are
// global. The array and stride must be set before a draw, or IndexOf measures from the wrong base.
std::vector<Call> gCalls;
const void *gArray;
size_t gStride;

// Byte distance divided by vertex size: a Gouraud vertex 96 bytes into the array is index 3, at 32
// bytes each. The stride is cast to long to keep the division signed.
long IndexOf(const void *vertex) {
    return (long)((static_cast<const uint8_t *>(vertex) - static_cast<const uint8_t *>(gArray)) / (long)gStride);
}

void RecordPoint(TKyDrawContext *, const TKyVertexGouraud *v) { gCalls.push_back({6, {IndexOf(v)}, 0}); }
void RecordLine(TKyDrawContext *, const TKyVertexGouraud *a, const TKyVertexGouraud *b) {
    gCalls.push_back({7, {IndexOf(a), IndexOf(b)}, 0});
}
// One body serves both triangle slots: the vertex type gives the signature the slot is called
// with, and the tag keeps the two apart in the record.
template <typename Vertex, uint32_t kTag>
void RecordTriangle(TKyDrawContext *, const Vertex *a, const Vertex *b, const Vertex *c, uint32_t flags) {
    gCalls.push_back({kTag, {IndexOf(a), IndexOf(b), IndexOf(c)}, flags});
}

/* An engine's own submit method: it keeps the array and nothing else. */
void OwnSubmit(TKyDrawContext *context, uint32_t, const TKyVertexGouraud *vertices) {
    // The count parameter is ignored, so the mesh method later has no number to check indices
    // against.
    context->gouraudVertices = vertices;
}

// The cast drops the signature and nothing checks it afterwards, so a function must have exactly
// the parameters its slot is called with.
template <typename F>
TKyDrawMethod Method(F f) {
    return reinterpret_cast<TKyDrawMethod>(f);
}

class DefaultMethods : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // The record is global and would otherwise carry calls over from the test before.
        gCalls.clear();
        // Only the four basic draws come from the engine. The list, submit, mesh and notice slots
        // stay empty, so calls to them reach the manager's defaults.
        gFakes[0].drawMethods = {
            {kKyDrawMethodDrawPoint, Method(&RecordPoint)},
            {kKyDrawMethodDrawLine, Method(&RecordLine)},
            {kKyDrawMethodDrawTriGouraud, Method(&RecordTriangle<TKyVertexGouraud, 8>)},
            {kKyDrawMethodDrawTriTexture, Method(&RecordTriangle<TKyVertexTexture, 9>)},
        };
        ASSERT_EQ(RegisterFake(0), kKyStatusOK);
        context_ = MakeContext();
    }
    // EXPECT is used because ASSERT can't stand in a function that returns a value; on failure the
    // context may come back null.
    TKyDrawContext *MakeContext() {
        TKyDrawContext *context = nullptr;
        TKyDevice device = MemoryDevice(nullptr, 0, kKyPixelARGB32);
        TKyRect rect = Rect(0, 1, 0, 1);
        EXPECT_EQ(KyDrawContextNew(&device, &rect, nullptr, KyMgrGlobals.head, 0, &context), kKyStatusOK);
        return context;
    }
    // Array and stride are set before the slot is called because the recorders turn vertex
    // pointers into indices while the call runs.
    void GouraudList(uint32_t count, uint32_t mode, const uint32_t *flags) {
        gArray = gouraud_;
        gStride = sizeof(TKyVertexGouraud);
        CallSlot<TKyDrawVertexListGouraudMethod>(context_, kKyDrawMethodDrawVertexListGouraud, count, mode,
                                                 (const TKyVertexGouraud *)gouraud_, flags);
    }
    void TextureList(uint32_t count, uint32_t mode, const uint32_t *flags) {
        gArray = texture_;
        gStride = sizeof(TKyVertexTexture);
        CallSlot<TKyDrawVertexListTextureMethod>(context_, kKyDrawMethodDrawVertexListTexture, count, mode,
                                                 (const TKyVertexTexture *)texture_, flags);
    }

    TKyDrawContext *context_ = nullptr;
    // The contents stay zero, as the tests compare addresses only. Eight vertices cover index 7,
    // the highest that is used.
    TKyVertexGouraud gouraud_[8] = {};
    TKyVertexTexture texture_[8] = {};
};

TEST_F(DefaultMethods, VertexListsTurnIntoPointLineAndTriangleCalls) {
    static_assert(sizeof(TKyVertexGouraud) == 32 && sizeof(TKyVertexTexture) == 64 && sizeof(TKyIndexedTriangle) == 16);
    // Distinct values show which entry a triangle received. Flags go by triangle, not by vertex:
    // the one starting at vertex 3 gets 22, not 44.
    const uint32_t flags[] = {11, 22, 33, 44, 55, 66};
    struct Case {
        uint32_t mode;
        uint32_t count;
        bool withFlags;
        std::vector<Call> gouraud;
    };
    // Leftover vertices are dropped: 5 make two lines and 7 make two triangles. Strips and fans
    // give two triangles fewer than vertices, so 4 make two and 5 make three, and too few draw
    // nothing. Strip triangles keep the array's order, absent flags arrive as 0, and mode 6 draws
    // nothing.
    const std::vector<Case> cases = {
        {kKyVertexModePoint, 3, false, {{6, {0}, 0}, {6, {1}, 0}, {6, {2}, 0}}},
        {kKyVertexModeLine, 5, false, {{7, {0, 1}, 0}, {7, {2, 3}, 0}}},
        {kKyVertexModePolyline, 3, false, {{7, {0, 1}, 0}, {7, {1, 2}, 0}}},
        {kKyVertexModePolyline, 1, false, {}},
        {kKyVertexModeTriangles, 7, true, {{8, {0, 1, 2}, 11}, {8, {3, 4, 5}, 22}}},
        {kKyVertexModeTriangles, 7, false, {{8, {0, 1, 2}, 0}, {8, {3, 4, 5}, 0}}},
        {kKyVertexModeStrip, 4, true, {{8, {0, 1, 2}, 11}, {8, {1, 2, 3}, 22}}},
        {kKyVertexModeStrip, 2, true, {}},
        {kKyVertexModeFan, 5, true, {{8, {0, 1, 2}, 11}, {8, {0, 2, 3}, 22}, {8, {0, 3, 4}, 33}}},
        {kKyVertexModeFan, 2, false, {}},
        {6, 6, true, {}},
    };
    for (const Case &c : cases) {
        gCalls.clear();
        GouraudList(c.count, c.mode, c.withFlags ? flags : nullptr);
        EXPECT_EQ(gCalls, c.gouraud) << "Gouraud list, mode " << c.mode << ", " << c.count << " vertices";

        /* the texture list draws the triangle modes alike through slot 9, and nothing else */
        std::vector<Call> texture;
        // The expected texture calls are the Gouraud ones with tag 9. The comparison relies on the
        // point and line modes being numbered below the triangle modes.
        if (c.mode >= kKyVertexModeTriangles)
            for (Call call : c.gouraud) texture.push_back({9, call.vertices, call.flags});
        gCalls.clear();
        TextureList(c.count, c.mode, c.withFlags ? flags : nullptr);
        EXPECT_EQ(gCalls, texture) << "texture list, mode " << c.mode << ", " << c.count << " vertices";
    }
}

TEST_F(DefaultMethods, MeshesDrawTheSubmittedVerticesAndSkipIndicesPastTheirCount) {
    // The leading numbers 1 to 4 are flags that identify each triangle in the record. The third
    // uses index 4 and the fourth index 7, to fall outside the counts submitted below.
    const TKyIndexedTriangle triangles[] = {{1, {0, 1, 2}}, {2, {3, 2, 1}}, {3, {1, 4, 0}}, {4, {2, 3, 7}}};
    gArray = gouraud_;
    gStride = sizeof(TKyVertexGouraud);
    CallSlot<TKyDrawTriMeshMethod>(context_, kKyDrawMethodDrawTriMeshGouraud, 4u, triangles);
    EXPECT_TRUE(gCalls.empty()) << "nothing was submitted: the array is null";

    // A mesh call carries no vertex count of its own; the array and the limit for its indices come
    // from this submit, which must therefore precede it.
    CallSlot<TKyDrawSubmitVerticesGouraudMethod>(context_, kKyDrawMethodSubmitVerticesGouraud, 4u,
                                                 (const TKyVertexGouraud *)gouraud_);
    EXPECT_EQ(context_->gouraudVertices, gouraud_) << "the array is kept, not copied";
    CallSlot<TKyDrawTriMeshMethod>(context_, kKyDrawMethodDrawTriMeshGouraud, 4u, triangles);
    EXPECT_EQ(gCalls, (std::vector<Call>{{8, {0, 1, 2}, 1}, {8, {3, 2, 1}, 2}}))
        << "triangles indexing vertex 4 or 7 of 4 are skipped";

    gCalls.clear();
    gArray = texture_;
    gStride = sizeof(TKyVertexTexture);
    // Five vertices make index 4 the last valid one, so the third triangle is now drawn while the
    // fourth, with index 7, is still skipped.
    CallSlot<TKyDrawSubmitVerticesTextureMethod>(context_, kKyDrawMethodSubmitVerticesTexture, 5u,
                                                 (const TKyVertexTexture *)texture_);
    CallSlot<TKyDrawTriMeshMethod>(context_, kKyDrawMethodDrawTriMeshTexture, 4u, triangles);
    EXPECT_EQ(gCalls, (std::vector<Call>{{9, {0, 1, 2}, 1}, {9, {3, 2, 1}, 2}, {9, {1, 4, 0}, 3}}));
}

TEST_F(DefaultMethods, AnEnginesOwnSubmitLeavesIndicesUnchecked) {
    // The context from SetUp already has the default submit method, so the added one needs a
    // context made after this line.
    gFakes[0].drawMethods.push_back({kKyDrawMethodSubmitVerticesGouraud, Method(&OwnSubmit)});
    TKyDrawContext *context = MakeContext();
    const TKyIndexedTriangle triangles[] = {{0, {5, 6, 7}}};
    gArray = gouraud_;
    gStride = sizeof(TKyVertexGouraud);
    // Two vertices are announced but the triangle uses 5, 6 and 7. It is drawn all the same, and
    // the indices stay within the eight that the array really holds.
    CallSlot<TKyDrawSubmitVerticesGouraudMethod>(context, kKyDrawMethodSubmitVerticesGouraud, 2u,
                                                 (const TKyVertexGouraud *)gouraud_);
    CallSlot<TKyDrawTriMeshMethod>(context, kKyDrawMethodDrawTriMeshGouraud, 1u, triangles);
    EXPECT_EQ(gCalls, (std::vector<Call>{{8, {5, 6, 7}, 0}})) << "the engine knows no count to check against";
}

TEST_F(DefaultMethods, NoticesAreUnsupportedAndOtherSlotsDoNothing) {
    // Both out values start with recognisable contents, so a write by the unsupported query would
    // show. The recorders serve only as distinct addresses here, and the empty record at the end
    // confirms that they were not called.
    TKyNoticeMethod method = Notice(&RecordPoint);
    uintptr_t userData = 77;
    EXPECT_EQ(SetNotice(context_, kKyNoticeRenderCompleted, Notice(&RecordLine), 5), kKyStatusUnsupported);
    EXPECT_EQ(GetNotice(context_, kKyNoticeRenderCompleted, &method, &userData), kKyStatusUnsupported);
    EXPECT_EQ(method, Notice(&RecordPoint)) << "the out values are left alone";
    EXPECT_EQ(userData, 77u);
    EXPECT_EQ(RenderEnd(context_), kKyStatusOK);
    EXPECT_EQ(Flush(context_), kKyStatusOK);
    // An empty query slot answers with 0 or null rather than an error.
    EXPECT_EQ(GetInt(context_, 0), 0u);
    EXPECT_EQ(GetPtr(context_, 13), nullptr);
    EXPECT_TRUE(gCalls.empty());
}

}  // namespace
