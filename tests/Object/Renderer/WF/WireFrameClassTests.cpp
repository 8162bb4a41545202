/*
 * The wireframe renderer class and its frames: the methods and nick name
 * it answers, the routines each region gets by its device pixel type and
 * clip state, frames of several regions and of regions that cannot be
 * drawn, references and surface locks given back, and the idle countdown.
 */
#include "WireFrameFixture.h"

#include "Object/Renderer/RendererMethodTables.h"
#include "Object/View/View.h"

namespace {

using namespace wftest;

// For the tests that need no view and no frame: they question the class and a renderer just made.
class WireFrameClassTest : public LibraryTest {};

// Two groups are the same when all four slots hold the same functions.
bool SameGroup(const TVgWFRasterGroup &a, const TVgWFRasterGroup &b) {
    return a.line == b.line && a.point == b.point && a.bitmap == b.bitmap && a.pixmap == b.pixmap;
}
const TVgWFRasterGroup kNone = {ZiWFRaster_LineNone, ZiWFRaster_PointNone, ZiWFRaster_BitmapNone,
                                ZiWFRaster_PixmapNone};

// Checks the plain and the clipped group, so that neither can draw, whichever the render info
// points to.
bool AllNone(const TVgWireFramePrivate *w) {
    return SameGroup(w->rasterRoutines[0], kNone) && SameGroup(w->rasterRoutines[1], kNone);
}

TEST_F(WireFrameClassTest, TheClassAnswersItsMethodsAndNoFileWritingOrAttachMethod) {
    for (TVgXMethodType code : {'newo', 'dlte', 'rdcl', 'rdst', 'rded', 'rdab', 'rdns', 'rdgm', 'rdau', 'rdxu', 'rdyu'})
        EXPECT_NE(ZiWireFrame_MetaHandler(code), nullptr) << ZiObjectType_Text(code).text;
    for (TVgXMethodType code : {'attc', 'writ', 'rdsy', 'rdfl', 'xxxx'})
        EXPECT_EQ(ZiWireFrame_MetaHandler(code), nullptr) << ZiObjectType_Text(code).text;
    // This answer is not a function to call: the handler returns a number in the place of a method
    // pointer, and the conversion takes it out again.
    EXPECT_EQ(VgXMethod_ToValue(ZiWireFrame_MetaHandler('isin')), 1u) << "the renderer counts as interactive";
    TVgObject renderer = Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(VgRenderer_IsInteractive(renderer), kVgTrue);
    char name[kVgRendererNickNameLength];
    EXPECT_EQ(VgRendererClass_GetNickNameString(kVgRendererTypeWireFrame, name), kVgTrue);
    EXPECT_STREQ(name, "Velograph 3D Wireframe");
}

/* The copy and its zero stay inside the buffer; without one only the count
 * that would be copied comes back. */
TEST_F(WireFrameClassTest, TheNickNameIsCutToTheBuffer) {
    // The name has 22 characters. With a buffer one place goes to the zero, so a size of 23 holds
    // all of it and 22 only 21 characters. Without a buffer no place is set aside: a size of 5
    // answers 5, not 4.
    struct Case {
        bool buffer;
        uint32_t size, actual;
        const char *text;
    } cases[] = {
        {false, 256, 22, nullptr},
        {true, 256, 22, "Velograph 3D Wireframe"},
        {true, 23, 22, "Velograph 3D Wireframe"},
        {true, 22, 21, "Velograph 3D Wirefram"},
        {true, 10, 9, "Velograph"},
        {true, 1, 0, ""},
        {true, 0, 0, nullptr}, /* nothing copied, no zero written */
        {false, 5, 5, nullptr},
    };
    for (const Case &c : cases) {
        char buffer[300];
        // The filler shows whether anything was written at index size, the first byte that is off
        // limits. The largest size, 256, stays within the 300 bytes.
        memset(buffer, '#', sizeof buffer);
        // Starts at a value no case expects, so a count that was never written fails the check.
        uint32_t actual = 99;
        EXPECT_EQ(ZiWireFrame_GetNickNameString(c.buffer ? buffer : nullptr, c.size, &actual), kVgSuccess);
        EXPECT_EQ(actual, c.actual) << "size " << c.size << (c.buffer ? "" : " without a buffer");
        // Size 0 has no text to compare, because the buffer then holds no terminating zero and a
        // string comparison would run on through the filler.
        if (c.text) {
            EXPECT_STREQ(buffer, c.text) << "size " << c.size;
        }
        if (c.buffer) {
            EXPECT_EQ(buffer[c.size], '#') << "nothing past the buffer, size " << c.size;
        }
    }
}

TEST_F(WireFrameClassTest, ANewRendererHasTheNoOpRoutinesAndNothingOfAFrame) {
    TVgObject renderer = Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame));
    ASSERT_NE(renderer, nullptr);
    const TVgWireFramePrivate *w = (const TVgWireFramePrivate *)ZiRenderer_GetLeafPrivate(renderer);
    EXPECT_TRUE(AllNone(w));
    // The group pointer is set from the start and leads to the no-op routines, so there is a valid
    // function behind each slot even before the first frame.
    EXPECT_EQ(w->renderInfo.rasterGroup, &w->rasterRoutines[ZcWFRasterGroupPlain]);
    EXPECT_EQ(w->setRasterRoutines, ZiWireFrame_SetRasterRoutines);
    EXPECT_EQ(w->renderInfo.drawContext, nullptr);
    EXPECT_EQ(w->camera, nullptr);
    EXPECT_EQ(w->dcVertices, nullptr);
    EXPECT_EQ(w->renderInfo.localToWorldRank, 0u) << "no facing test before the first local-to-world update";
}

// For the tests that run frames through a view, with a draw context, a camera and a log of what
// was posted.
class WireFrameFrameTest : public WireFrameViewTest {};

TEST_F(WireFrameFrameTest, EveryDevicePixelTypeGetsItsOwnRoutinesInBothGroups) {
    for (TVgXDevicePixelType type = 1; type <= 10; ++type) {
        SurfaceContext surface(type, 40, 8);
        ASSERT_NE(surface.Context(), nullptr) << "type " << type;
        ASSERT_EQ(VgView_SetDrawContext(view, surface.Context()), kVgSuccess);
        // The checks run inside the frame, as the routines are those of the region then being
        // drawn. A failed ASSERT leaves only the lambda.
        EXPECT_EQ(Frame([&] {
                      const TVgWireFramePrivate *w = Private();
                      ASSERT_NE(w->renderInfo.descriptor, nullptr);
                      EXPECT_EQ(w->renderInfo.descriptor->pixelType, type);
                      const Routines expected = RoutinesOf(type);
                      EXPECT_TRUE(SameGroup(w->rasterRoutines[0], expected.plain)) << "type " << type;
                      EXPECT_TRUE(SameGroup(w->rasterRoutines[1], expected.clipped)) << "type " << type;
                      EXPECT_EQ(w->renderInfo.rasterGroup, &w->rasterRoutines[0]) << "a fully exposed region";
                  }),
                  kVgViewStatusDone);
        EXPECT_EQ(surface.Locks(), 0) << "type " << type;
    }
    // Pins one entry of the expected table by name. If the table were filled by mistake with the
    // same routine for several types, the loop above might not tell.
    EXPECT_EQ(RoutinesOf(9).clipped.bitmap, ZiWFRaster_BitmapGray2Clipped);
}

/* Types outside 1 to 10 warn; packed grey rows and mask rows that are not
 * whole words get the no-op routines too. */
TEST_F(WireFrameFrameTest, RegionsTheRoutinesCannotWalkDrawNothing) {
    SettleRegions(drawContext);
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(drawContext);
    // All bits are set, so the mask would let every pixel through: when nothing is drawn, it is
    // because of the row size and not the mask.
    std::vector<uint8_t> maskBits(4 * kHeight, 0xFF);
    struct Case {
        const char *what;
        TVgXDevicePixelType type;
        uint32_t rowBytes, maskRowBytes;
        bool warns;
    } cases[] = {
        {"type 0", 0, kWidth * 4, 0, true},
        {"type 11", 11, kWidth * 4, 0, true},
        {"Gray4 rows of 6 bytes", kVgXDevicePixelTypeGray4, 6, 0, false},
        {"a mask of 3-byte rows", kVgXDevicePixelTypeRGB32, kWidth * 4, 3, false},
    };
    // The cases edit one and the same region, and nothing undoes an edit. Each therefore sets the
    // type and row size anew, and the mask case has to come last because its mask stays on.
    for (const Case &c : cases) {
        region->descriptor.pixelType = c.type;
        region->descriptor.rowBytes = c.rowBytes;
        if (c.maskRowBytes) MaskRegion(region, maskBits.data(), c.maskRowBytes);
        // Otherwise the warning of an earlier case would still be found in the log.
        log->Clear();
        EXPECT_EQ(Frame([&] {
                      EXPECT_TRUE(AllNone(Private())) << c.what;
                      const TVgMarkerData m = Marker(0, 0, 4, 4);
                      EXPECT_EQ(SubmitMarker(view, m), kVgSuccess);
                  }),
                  kVgViewStatusDone)
            << c.what;
        EXPECT_EQ(Drawn(), 0u) << c.what;
        EXPECT_EQ(log->HasWarning(kVgWarningUnsupportedPixelType), c.warns) << c.what;
        if (c.warns) {
            EXPECT_TRUE(Posted(log->warnings, kVgWarningUnsupportedPixelType, "unsupported pixel depth/type"));
        }
    }
}

/* State 0 draws plainly, state 1 through the mask, state 2 not at all: the
 * region is started and ended, without a notice, and nothing of the
 * previous region's set-up writes into it. */
TEST_F(WireFrameFrameTest, TheClipStateChoosesTheGroup) {
    SettleRegions(drawContext);
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(drawContext);
    std::vector<uint8_t> maskBits(4 * kHeight, 0);
    const uint32_t onlyFirst = 0x80000000u; /* pixel (0, 0): bit 31 of the first word */
    // Written as a whole 32-bit word in the machine's byte order, so that bit 31 is the top bit of
    // the word whichever byte comes first in memory.
    memcpy(maskBits.data(), &onlyFirst, 4);
    const TVgMarkerData marker = Marker(-1, 1, 4, 4); /* pixels (0..3, 0..3) */
    EXPECT_EQ(Frame([&] { SubmitMarker(view, marker); }), kVgViewStatusDone);
    EXPECT_EQ(Drawn(), 16u) << "state 0: the plain group";

    pixels.assign(pixels.size(), 0);
    // From here on the same marker that set 16 pixels meets a mask with a single open one, so
    // exactly 1 is left.
    MaskRegion(region, maskBits.data(), 4);
    EXPECT_EQ(Frame([&] {
                  EXPECT_EQ(Private()->renderInfo.rasterGroup, &Private()->rasterRoutines[1]);
                  SubmitMarker(view, marker);
              }),
              kVgViewStatusDone);
    EXPECT_EQ(Drawn(), 1u) << "state 1: through the mask";
    EXPECT_NE(Pixel(0, 0), 0u);

    pixels.assign(pixels.size(), 0);
    // The mask itself stays attached; only the state changes, so the state alone must keep the
    // marker out.
    region->clipMaskState = kVgXClipMaskStateHidden;
    log->Clear();
    int ends = 0;
    // The end method is a plain function pointer, so its lambda cannot capture the counter and
    // reaches it through this static. The pointer is set in a separate statement because a
    // static's initializer would run only once.
    static int *endCount;
    endCount = &ends;
    region->endMethod = [](TVgXDrawRegion) -> TVgBoolean { return ++*endCount, kVgTrue; };
    EXPECT_EQ(Frame([&] {
                  EXPECT_TRUE(AllNone(Private())) << "state 2: the no-op routines";
                  EXPECT_TRUE(region->started) << "the region is started";
                  SubmitMarker(view, marker);
              }),
              kVgViewStatusDone);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_TRUE(log->notices.empty()) << "without notice";
    EXPECT_EQ(ends, 1) << "and ended at the pass end";
    EXPECT_FALSE(region->started);
    // Taken out again because the method writes through a pointer to a local variable, which is
    // gone when the test returns.
    region->endMethod = NULL;
}

TEST_F(WireFrameFrameTest, ATwoRegionFrameAnswersRetraverseThenDoneAndDrawsEachInItsType) {
    SettleRegions(drawContext);
    std::vector<uint8_t> grey(16 * 8, 0);
    AppendRegion(drawContext, kVgXDevicePixelTypeGray8, grey.data(), 16, 8, 16);
    std::vector<TVgXDevicePixelType> types;
    const TVgMarkerData marker = Marker(-1, 1, 2, 2);
    // The passes are run by hand, since the test has to look at the renderer between them.
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    types.push_back(Private()->renderInfo.descriptor->pixelType);
    SubmitMarker(view, marker);
    // Ending the first pass already moves the renderer on to the second region, so the descriptor
    // read next is the new one. The scene must be submitted again for it, as nothing is kept from
    // the first pass.
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusRetraverse);
    types.push_back(Private()->renderInfo.descriptor->pixelType);
    SubmitMarker(view, marker);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_EQ(types, (std::vector<TVgXDevicePixelType>{kVgXDevicePixelTypeRGB32, kVgXDevicePixelTypeGray8}));
    EXPECT_EQ(Drawn(), 4u) << "the first pass drew into the first region";
    size_t greyDrawn = 0;
    for (uint8_t g : grey) greyDrawn += g != 0;
    EXPECT_EQ(greyDrawn, 4u) << "the second into the second, in its own format";
    // The byte must be the renderer's diffuse colour packed for the grey type, not a piece of a
    // 32-bit pixel.
    EXPECT_EQ(grey[0], ZiWFRaster_PackColor(&Private()->diffuseColor, kVgXDevicePixelTypeGray8));
}

/* Counts of the frame's objects: the view's and the test's own, and one each
 * that the renderer holds while a frame runs. */
struct Counts {
    uint32_t drawContext, camera;
    bool operator==(const Counts &o) const { return drawContext == o.drawContext && camera == o.camera; }
};

TEST_F(WireFrameFrameTest, AFrameWithoutAnActiveRegionDrawsNothingAndGivesBackWhatItHeld) {
    SettleRegions(drawContext);
    ZiDrawContext_GetDrawRegion(drawContext)->active = kVgFalse;
    // A lambda, so that the same two counts can be read before and after the frame.
    auto counts = [&] { return Counts{ZiShared_GetReferenceCount(drawContext), ZiShared_GetReferenceCount(camera)}; };
    const Counts before = counts();
    EXPECT_EQ(Frame([&] {
                  // With no active region the frame still starts and ends normally, and submits
                  // still succeed; there is only nothing to draw into.
                  EXPECT_EQ(Private()->renderInfo.drawRegion, nullptr);
                  EXPECT_EQ(SubmitMarker(view, Marker(0, 0)), kVgSuccess);
              }),
              kVgViewStatusDone);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_TRUE(counts() == before);
}

TEST_F(WireFrameFrameTest, ARegionThatCannotBeStartedIsNoticedAndNeverEnded) {
    SettleRegions(drawContext);
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(drawContext);
    // The region refuses to start, which the renderer has to answer with one notice and the no-op
    // routines, while the frame itself still ends as done.
    region->startMethod = [](TVgXDrawRegion) -> TVgBoolean { return kVgFalse; };
    DebugCapture debug;
    EXPECT_EQ(Frame([&] {
                  EXPECT_TRUE(AllNone(Private()));
                  EXPECT_EQ(SubmitMarker(view, Marker(0, 0)), kVgSuccess);
              }),
              kVgViewStatusDone);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_TRUE(Posted(log->notices, kVgNoticeNoDrawRegionImage, "Could not get DrawRegion image"));
    EXPECT_EQ(log->notices.size(), 1u);
    // An end call for a region that was never started would show up here as an assertion message.
    EXPECT_EQ(debug.Count("Assertion"), 0u) << "a region this pass did not start is not ended";
    region->startMethod = NULL;
}

TEST_F(WireFrameFrameTest, ReferencesComeBackAfterTheEndACancelAndADeletion) {
    auto counts = [&] { return Counts{ZiShared_GetReferenceCount(drawContext), ZiShared_GetReferenceCount(camera)}; };
    const Counts before = counts();
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    // Without this check the equalities below would also hold for a renderer that takes no
    // references at all.
    EXPECT_FALSE(counts() == before) << "held while the frame runs";
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    EXPECT_TRUE(counts() == before) << "after the end";

    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(VgView_Cancel(view), kVgSuccess);
    // A cancelled frame still needs its end call; the counts are compared after it, not right
    // after the cancel.
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusCancelled);
    EXPECT_TRUE(counts() == before) << "after a cancel";

    /* A renderer deleted within a frame. */
    TVgObject other = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
    ASSERT_NE(other, nullptr);
    void *otherPriv = ZiRenderer_GetLeafPrivate(other);
    // The frame is started directly on the second renderer, without the view knowing of it, so no
    // end call will follow. Only the disposal can give back what was taken.
    ASSERT_EQ(ZiWireFrame_StartFrame(view, otherPriv, drawContext), kVgSuccess);
    EXPECT_FALSE(counts() == before);
    ZiObject_Dispose(other);
    EXPECT_TRUE(counts() == before) << "after a deletion mid-frame";
}

TEST_F(WireFrameFrameTest, ASurfaceIsUnlockedAfterEveryFrameFailedOnesIncluded) {
    SurfaceContext surface(kVgXDevicePixelTypeRGB16, 16, 16);
    ASSERT_EQ(VgView_SetDrawContext(view, surface.Context()), kVgSuccess);
    EXPECT_EQ(Frame([&] {
                  EXPECT_EQ(surface.Locks(), 1);
                  SubmitMarker(view, Marker(0, 0));
              }),
              kVgViewStatusDone);
    EXPECT_EQ(surface.Locks(), 0) << "a frame";
    // Makes the lock fail as for a lost surface. The frame still answers done, and the count must
    // neither stay up nor fall below 0 through an unlock without a lock.
    ZpDirectDrawSurface_InjectFailure(surface.Surface(), ZpSurfaceMethod_Lock, DDERR_SURFACELOST, 0, 1);
    log->Clear();
    EXPECT_EQ(Frame([&] { SubmitMarker(view, Marker(0, 0)); }), kVgViewStatusDone);
    EXPECT_FALSE(log->notices.empty()) << "the lock failed: no image";
    EXPECT_EQ(surface.Locks(), 0) << "a frame whose lock failed";
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(VgView_Cancel(view), kVgSuccess);
    VgView_EndRendering(view);
    EXPECT_EQ(surface.Locks(), 0) << "a cancelled frame";
}

/* Counts the renderer's cancel calls, forwarding them. */
int gCancels;
TVgXRendererCancelMethod gCancel;
// The old method is kept in gCancel and called on, so that the cancel still takes effect while it
// is counted.
void CountingCancel(TVgObject view, void *rendererPrivate) {
    ++gCancels;
    gCancel(view, rendererPrivate);
}

TEST_F(WireFrameFrameTest, TheIdleMethodRunsEveryFiveThousandGeometriesAndItsCancelStopsThere) {
    static int idles, stopAt;
    // With stopAt at 0 the idle method never fails, because the count is already 1 when it is
    // first compared.
    idles = 0, stopAt = 0;
    VgView_SetIdleMethod(
        view, [](TVgObject, const void *) -> TVgStatus { return ++idles == stopAt ? kVgFailure : kVgSuccess; },
        nullptr);
    // Only the 5000th marker goes to the middle of the picture and all others to the top left
    // corner, so the middle pixel alone tells whether that one was drawn.
    const TVgMarkerData elsewhere = Marker(-1, 1), at5000 = Marker(0, 0);
    auto run = [&](int count) {
        return Frame([&] {
            for (int i = 1; i <= count; ++i) SubmitMarker(view, i == 5000 ? at5000 : elsewhere);
        });
    };
    EXPECT_EQ(run(12000), kVgViewStatusDone);
    // 12000 geometries contain two full runs of 5000; the remaining 2000 do not reach a third
    // call.
    EXPECT_EQ(idles, 2) << "at the 5000th and the 10000th geometry";
    EXPECT_NE(Pixel(kWidth / 2, kHeight / 2), 0u);

    pixels.assign(pixels.size(), 0);
    idles = 0, stopAt = 1, gCancels = 0;
    TVgRendererClass *rc = RendererClass();
    gCancel = rc->cancel;
    // The class table is changed and not the renderer, so the old entry is put back straight after
    // the run, before any check.
    rc->cancel = CountingCancel;
    // The idle method fails at its first call, on the 5000th of 6000 markers. The other 1000 are
    // still submitted, but lead to no further idle or cancel call.
    EXPECT_EQ(run(6000), kVgViewStatusCancelled);
    rc->cancel = gCancel;
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(gCancels, 1) << "the idle method's cancel reaches the renderer once";
    // The idle call comes before the drawing of the geometry that triggers it, so the cancel
    // already stops that one.
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0u) << "the 5000th geometry is not drawn";
    EXPECT_NE(Pixel(0, 0), 0u) << "the ones before it are";
}

}  // namespace
