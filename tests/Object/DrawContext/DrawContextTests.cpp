/*
 * The draw context base class, draw regions and the pixmap draw context:
 * common data and its checks, change flags, the frame operations, the
 * region a pixmap context builds, and the start and end rules of regions.
 */
#include "DrawContextFixture.h"

#include "Object/DrawContext/RegionClear.h"
#include "VgDrawRegion.h"
#include "VgObject.h"

#include <algorithm>
#include <vector>

namespace {

// Tests here draw into one 100 by 100 pixmap of 32 bits, with rows of 400 bytes and canary bytes
// around and in the pixels. The pixmap is a member, so its memory outlives the contexts that
// TearDown disposes. A test that needs another size or format passes its own pixmap to the
// two-argument NewPixmap.
class PixmapContextTest : public DrawContextTest {
protected:
    // The result may be null when the library refuses the data; several tests rely on seeing that
    // refusal.
    TVgObject NewPixmap(const TVgDrawContextData &common, const TVgPixmap &pixmap) {
        TVgPixmapDrawContextData data = {common, pixmap};
        return Own(VgPixmapDrawContext_New(&data));
    }
    TVgObject NewPixmap(const TVgDrawContextData &common = NoPaneData()) { return NewPixmap(common, image.Pixmap()); }
    CanaryPixmap image{100, 100, 32, kVgPixelTypeRGB32, 0};
};

TEST_F(PixmapContextTest, NewContextHasEveryFlagAndNoRegionUntilAFrameRuns) {
    TVgObject dc = NewPixmap();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(VgDrawContext_GetType(dc), kVgDrawContextTypePixmap);
    uint32_t flags = 0;
    ASSERT_EQ(VgXDrawContext_GetValidationFlags(dc, &flags), kVgSuccess);
    EXPECT_EQ(flags, 0xFFFFFFFFu) << "a new context reports every change";
    // The variable starts with a non-null value, so the null found after the call shows that a
    // failing export clears its result instead of leaving it alone.
    TVgXDrawRegion region = reinterpret_cast<TVgXDrawRegion>(StandInView());
    EXPECT_EQ(VgXDrawContext_GetDrawRegion(dc, &region), kVgFailure) << "no region before the first validation";
    EXPECT_EQ(region, nullptr);

    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    ASSERT_EQ(VgXDrawContext_GetValidationFlags(dc, &flags), kVgSuccess);
    // The first frame's validation answers the initial flags by building the region, and by the
    // end of the frame they are cleared. This is what later frames rely on to skip a rebuild.
    EXPECT_EQ(flags, 0u) << "a frame without changes ends with no flag";
    EXPECT_EQ(VgXDrawContext_GetDrawRegion(dc, &region), kVgSuccess);
    EXPECT_NE(region, nullptr);
}

TEST_F(PixmapContextTest, EachSetterRaisesItsOwnChangeBits) {
    TVgObject dc = NewPixmap();
    const TVgArea pane = {{1, 1}, {20, 20}};
    // same equals the zero colour the context was made with, so setting it is no change; other
    // differs from it.
    const TVgColorARGB same = {0, 0, 0, 0}, other = {1, 0.5f, 0.25f, 0};
    TVgBitmap mask = {nullptr, 8, 1, 1, kVgEndianBig};
    uint8_t maskByte = 0x80;
    mask.image = &maskByte;
    // The cases run in order on one context and depend on it: the pane raises no bit while its
    // state is off, then the state is switched on, and the same pane raises 0x20. The functions
    // take an untyped argument so that setters of different types fit one table.
    struct Case {
        const char *what;
        TVgStatus (*set)(TVgObject, const void *);
        const void *argument;
        uint32_t bits;
    } cases[] = {
        {"pane while the pane is off",
         [](TVgObject o, const void *a) { return VgDrawContext_SetPane(o, (const TVgArea *)a); }, &pane, 0},
        {"pane state", [](TVgObject o, const void *) { return VgDrawContext_SetPaneState(o, kVgTrue); }, nullptr, 0x20},
        {"pane while the pane is on",
         [](TVgObject o, const void *a) { return VgDrawContext_SetPane(o, (const TVgArea *)a); }, &pane, 0x20},
        {"pane state unchanged", [](TVgObject o, const void *) { return VgDrawContext_SetPaneState(o, kVgTrue); },
         nullptr, 0x20},
        {"clear colour unchanged",
         [](TVgObject o, const void *a) { return VgDrawContext_SetClearImageColor(o, (const TVgColorARGB *)a); }, &same,
         0},
        {"clear colour changed",
         [](TVgObject o, const void *a) { return VgDrawContext_SetClearImageColor(o, (const TVgColorARGB *)a); },
         &other, 0x4},
        {"clear method",
         [](TVgObject o, const void *) { return VgDrawContext_SetClearImageMethod(o, kVgClearImageMethodNone); },
         nullptr, 0x6},
        {"mask", [](TVgObject o, const void *a) { return VgDrawContext_SetMask(o, (const TVgBitmap *)a); }, &mask,
         0x40},
        {"mask state", [](TVgObject o, const void *) { return VgDrawContext_SetMaskState(o, kVgFalse); }, nullptr,
         0x40},
        {"double buffer on a pixmap",
         [](TVgObject o, const void *) { return VgDrawContext_SetDoubleBufferState(o, kVgTrue); }, nullptr, 0},
    };
    for (const Case &c : cases) {
        // Clearing first means the flags read below come from this one setter and not from those
        // before it. Setting the pane state to its current value still raises the bit, unlike
        // setting an equal clear colour.
        ASSERT_EQ(VgXDrawContext_ClearValidationFlags(dc), kVgSuccess);
        ASSERT_EQ(c.set(dc, c.argument), kVgSuccess) << c.what;
        uint32_t flags = 0;
        VgXDrawContext_GetValidationFlags(dc, &flags);
        EXPECT_EQ(flags, c.bits) << c.what;
    }
    // Starts as true so that the answer false must have been written by the call. The setter
    // reported success for a pixmap context but changed neither the state nor a flag.
    TVgBoolean state = kVgTrue;
    ASSERT_EQ(VgDrawContext_GetDoubleBufferState(dc, &state), kVgSuccess);
    EXPECT_EQ(state, kVgFalse) << "a pixmap context never double-buffers";
    TVgBitmap copy;
    ASSERT_EQ(VgDrawContext_GetMask(dc, &copy), kVgSuccess);
    EXPECT_EQ(copy.width, 8u);
    ASSERT_NE(copy.image, nullptr);
    EXPECT_EQ(copy.image[0], 0x80) << "the mask is the context's own copy";
    // The getter hands out a copy that belongs to the caller, so the test has to release it.
    ZiBitmap_Empty(&copy);
}

TEST_F(PixmapContextTest, CommonDataIsCheckedInOrderWithTheSystemsTexts) {
    TVgObject dc = NewPixmap();
    uint8_t maskByte = 0;
    // Each function breaks one field of otherwise valid data, so the posted text can be traced to
    // that field. The second argument is a real byte for the masks that need a valid image.
    struct Case {
        const char *what;
        void (*spoil)(TVgDrawContextData &, uint8_t *);
        int32_t code;
        const char *text;
    } cases[] = {
        {"method", [](TVgDrawContextData &d, uint8_t *) { d.clearImageMethod = 2; }, kVgErrorParameterOutOfRange,
         "Invalid clear image method."},
        {"negative colour", [](TVgDrawContextData &d, uint8_t *) { d.clearImageColor.b = -0.1f; },
         kVgErrorParameterOutOfRange, "Color values must be non-negative."},
        {"pane state", [](TVgDrawContextData &d, uint8_t *) { d.paneState = 2; }, kVgErrorParameterOutOfRange,
         "Invalid pane state"},
        {"flat pane",
         [](TVgDrawContextData &d, uint8_t *) {
             // The pane has to be switched on for this check: the zeroed common data also holds a
             // flat pane, and contexts are made from it without complaint. This pane is 10 wide,
             // but its top and bottom are both 5.
             d.paneState = 1;
             d.pane = {{0, 5}, {10, 5}};
         },
         kVgErrorParameterOutOfRange, "pane must be non-degenerate."},
        {"mask state", [](TVgDrawContextData &d, uint8_t *) { d.maskState = 3; }, kVgErrorParameterOutOfRange,
         "Invalid mask state"},
        {"mask image",
         [](TVgDrawContextData &d, uint8_t *) {
             // As with the pane, a null mask image is refused only while the mask state is on;
             // zeroed data with the state off is accepted.
             d.maskState = 1;
             d.mask = {nullptr, 8, 1, 1, 0};
         },
         kVgErrorParameterNULL, "bitmap image must not be NULL."},
        {"mask size",
         [](TVgDrawContextData &d, uint8_t *b) {
             d.maskState = 1;
             d.mask = {b, 0, 1, 1, 0};
         },
         kVgErrorParameterOutOfRange, "bitmap width and height must be >= 1."},
        {"mask rows",
         [](TVgDrawContextData &d, uint8_t *b) {
             // One byte per row holds 8 mask pixels, so a width of 9 is one too many.
             d.maskState = 1;
             d.mask = {b, 9, 1, 1, 0};
         },
         kVgErrorParameterOutOfRange, "bitmap rowBytes * 8 must be >= bitmap width."},
        {"mask bit order",
         [](TVgDrawContextData &d, uint8_t *b) {
             d.maskState = 1;
             d.mask = {b, 8, 1, 1, 1};
         },
         kVgErrorUnsupportedValue, "bitOrder must be kVgEndianBig."},
    };
    for (const Case &c : cases) {
        log->Clear();
        // Built afresh for each case, so the fault of one case does not carry over into the next.
        TVgDrawContextData data = ClearData(1, 1, 1, 1);
        c.spoil(data, &maskByte);
        EXPECT_EQ(VgDrawContext_SetData(dc, &data), kVgFailure) << c.what;
        EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what;
        // The same spoiled data goes through creation as well, which has to apply the same checks
        // and texts as the setter and hand back no object.
        TVgPixmapDrawContextData creation = {data, image.Pixmap()};
        log->Clear();
        EXPECT_EQ(VgPixmapDrawContext_New(&creation), nullptr) << c.what << " (creation)";
        EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what << " (creation)";
    }
    log->Clear();
    // The upper bound is treated more gently than the lower: 1.5 is taken with a warning, while
    // -0.1 above is an error.
    TVgDrawContextData bright = ClearData(1, 1.5f, 0, 0);
    EXPECT_EQ(VgDrawContext_SetData(dc, &bright), kVgSuccess) << "a colour above 1 only warns";
    EXPECT_TRUE(Posted(log->warnings, kVgWarningSuspiciousValue, "Probable error - color value > 1.0."));
    EXPECT_EQ(VgDrawContext_SetData(dc, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "drawContextData"));
}

TEST_F(PixmapContextTest, PixmapChecksRefuseWhatTheRegionCannotDescribe) {
    // More than any row here needs: the largest case spans two rows of 40 bytes.
    std::vector<uint8_t> pixels(4096);
    // The pixmap values are image, width, height, rowBytes, pixelSize, pixel type, bit order and
    // byte order. Ten pixels of 24 bits need 10 * 24 / 8 = 30 bytes, so 29 is refused and 30 is
    // taken. The last case shows that the bit order is not checked at all, while the byte order
    // is.
    struct Case {
        const char *what;
        TVgPixmap pixmap;
        int32_t code; /* 0: accepted */
        const char *text;
    } cases[] = {
        {"no image",
         {nullptr, 10, 1, 40, 32, kVgPixelTypeRGB32, 0, 1},
         kVgErrorParameterNULL,
         "pixmap image must not be NULL."},
        {"empty",
         {pixels.data(), 0, 1, 40, 32, kVgPixelTypeRGB32, 0, 1},
         kVgErrorInvalidData,
         "pixmap must be at least 1x1."},
        {"RGB24 rows of 29 bytes for 10 pixels",
         {pixels.data(), 10, 2, 29, 24, kVgPixelTypeRGB24, 0, 1},
         kVgErrorInvalidData,
         "pixmap rowBytes too small."},
        {"RGB24 rows of 30 bytes for 10 pixels", {pixels.data(), 10, 2, 30, 24, kVgPixelTypeRGB24, 0, 1}, 0, ""},
        {"RGB32 of 16 bits",
         {pixels.data(), 10, 2, 40, 16, kVgPixelTypeRGB32, 0, 1},
         kVgErrorInvalidData,
         "pixelSize must be 32."},
        {"565 of 32 bits",
         {pixels.data(), 10, 2, 40, 32, kVgPixelTypeRGB16_565, 0, 1},
         kVgErrorInvalidData,
         "pixelSize must be 16."},
        {"RGB24 of 32 bits",
         {pixels.data(), 10, 2, 40, 32, kVgPixelTypeRGB24, 0, 1},
         kVgErrorInvalidData,
         "pixelSize must be 24."},
        {"ARGB32",
         {pixels.data(), 10, 2, 40, 32, kVgPixelTypeARGB32, 0, 1},
         kVgErrorUnsupportedValue,
         "pixelType must be kVgPixelTypeRGB32, kVgPixelTypeRGB24, kVgPixelTypeRGB16 or kVgPixelTypeRGB16_565"},
        {"big endian",
         {pixels.data(), 10, 2, 40, 32, kVgPixelTypeRGB32, 0, 0},
         kVgErrorUnsupportedValue,
         "byteOrder must be kVgEndianLittle"},
        {"any bit order", {pixels.data(), 10, 2, 20, 16, kVgPixelTypeRGB16, 7, 1}, 0, ""},
    };
    // One context takes every set in turn, next to the new one that each case tries to create, so
    // creation and the setter are held to the same rules.
    TVgObject dc = NewPixmap();
    for (const Case &c : cases) {
        log->Clear();
        TVgObject made = NewPixmap(NoPaneData(), c.pixmap);
        EXPECT_EQ(made != nullptr, c.code == 0) << c.what;
        if (c.code) {
            EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what;
        }
        log->Clear();
        // A refused pixmap must fail the set and post the same text as creation did.
        EXPECT_EQ(VgPixmapDrawContext_SetPixmap(dc, &c.pixmap), c.code ? kVgFailure : kVgSuccess) << c.what;
        if (c.code) {
            EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what << " (set)";
        }
    }
}

TEST_F(PixmapContextTest, DoubleBufferingAtCreationIsANotice) {
    TVgDrawContextData data = NoPaneData();
    // Unlike the other states tested at creation, this one is valid but of no use to a pixmap. It
    // is dropped with a notice and the context is still made.
    data.doubleBufferState = kVgTrue;
    TVgObject dc = NewPixmap(data);
    ASSERT_NE(dc, nullptr) << "creation goes on";
    EXPECT_TRUE(
        Posted(log->notices, kVgNoticeDoubleBufferIgnored, "double buffering not valid on pixmap draw context"));
    TVgBoolean state = kVgTrue;
    VgDrawContext_GetDoubleBufferState(dc, &state);
    EXPECT_EQ(state, kVgFalse);
}

TEST_F(PixmapContextTest, FrustumToWindowMatrixMapsTheFrustumOntoPaneOrWindow) {
    CanaryPixmap big(640, 480, 32, kVgPixelTypeRGB32, 0);
    TVgObject whole = NewPixmap(NoPaneData(), big.Pixmap());
    TVgMatrix4x4 m;
    // No frame has run yet, so the matrix must be available from the context's data without a
    // start.
    ASSERT_TRUE(ZiDrawContext_GetFrustumToWindowMatrix(whole, &m));
    // x goes from -1..1 to 0..640 as 320 * x + 320, and y to 0..480 as -240 * y + 240. The offsets
    // sit in the last row, so points multiply from the left as rows.
    EXPECT_FLOAT_EQ(m.value[0][0], 320) << "x scale is half the width";
    EXPECT_FLOAT_EQ(m.value[1][1], -240) << "y runs down";
    EXPECT_FLOAT_EQ(m.value[3][0], 320);
    EXPECT_FLOAT_EQ(m.value[3][1], 240);
    EXPECT_FLOAT_EQ(m.value[2][2], 1) << "z passes unchanged";

    TVgDrawContextData paned = NoPaneData();
    paned.paneState = kVgTrue;
    // This matrix counts both edges: 0 to 10 is 11 pixels, and half of that is 5.5. The region's
    // own transform in the next test uses max - min without the extra pixel, so the two must not
    // be swapped.
    paned.pane = {{0, 0}, {10, 10}};
    TVgObject dc = NewPixmap(paned, big.Pixmap());
    ASSERT_TRUE(ZiDrawContext_GetFrustumToWindowMatrix(dc, &m));
    EXPECT_FLOAT_EQ(m.value[0][0], 5.5f) << "a pane is max - min + 1 pixels wide";
    EXPECT_FLOAT_EQ(m.value[1][1], -5.5f);
    // x is 320 * 1 + 320 = 640 and y is -240 * -1 + 240 = 480, the far corner of the window.
    const TVgRationalPoint4D corner = {1, -1, 0, 1};
    TVgPoint3D device;
    ASSERT_TRUE(ZiDrawContext_FrustumToDevice(whole, &corner, &device));
    EXPECT_FLOAT_EQ(device.x, 640) << "frustum (1, -1) is the device's bottom right";
    EXPECT_FLOAT_EQ(device.y, 480);
}

TEST_F(PixmapContextTest, RegionCoversThePaneClampedToThePixmap) {
    TVgDrawContextData data = NoPaneData();
    data.paneState = kVgTrue;
    // Clamping to the 100 by 100 pixmap moves the minimum to (0, 0) and leaves the maximum, so the
    // region is 50 by 40.
    data.pane = {{-10, -10}, {50, 40}};
    TVgObject dc = NewPixmap(data);
    uint32_t width = 0, height = 0;
    // This call comes before any frame, yet the region is there right after it, so asking for the
    // size validates the context. It also answers the clamped pane, not the 100 by 100 pixmap.
    ASSERT_TRUE(ZiDrawContext_GetWindowSize(dc, &width, &height));
    EXPECT_EQ(width, 50u);
    EXPECT_EQ(height, 40u);

    TVgXDrawRegion region = nullptr;
    ASSERT_EQ(VgXDrawContext_GetDrawRegion(dc, &region), kVgSuccess);
    TVgXDrawRegionDescriptor *descriptor = nullptr;
    void *pixels = nullptr;
    // The region is started through the exports alone, without a frame on the context. The pane
    // moves neither the pointer nor the descriptor; a renderer has to apply the region's offset
    // and scale itself.
    ASSERT_EQ(VgXDrawRegion_StartAccessToImageBuffer(region, 0, &descriptor, &pixels), kVgSuccess);
    EXPECT_EQ(pixels, image.Pixmap().image) << "renderers write into the application's pixels";
    EXPECT_EQ(descriptor->width, 100u) << "the descriptor describes the whole pixmap";
    EXPECT_EQ(descriptor->height, 100u);
    EXPECT_EQ(descriptor->rowBytes, 400u);
    EXPECT_EQ(descriptor->pixelType, (uint32_t)kVgXDevicePixelTypeRGB32);
    float value = -1;
    // A zeroed record has the right size but no signature, so the export must recognise it as
    // foreign. It must also leave the result untouched, which the -1 shows.
    TVgXDrawRegionPrivate forged;
    memset(&forged, 0, sizeof forged);
    log->Clear();
    EXPECT_EQ(VgXDrawRegion_GetDeviceOffsetX(&forged, &value), kVgFailure) << "a record without the signature";
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "drawRegion"));
    EXPECT_EQ(value, -1);
    VgXDrawRegion_GetDeviceOffsetX(region, &value);
    EXPECT_EQ(value, 0);
    VgXDrawRegion_GetDeviceScaleX(region, &value);
    EXPECT_EQ(value, 50);
    VgXDrawRegion_GetDeviceScaleY(region, &value);
    EXPECT_EQ(value, 40);
    TVgMatrix4x4 *transform = nullptr;
    ASSERT_EQ(VgXDrawRegion_GetDeviceTransform(region, &transform), kVgSuccess);
    // Half of the clamped size: 50 / 2 = 25 for scale and offset in x, 40 / 2 = 20 in y with the
    // scale negated. Had the unclamped pane of 60 by 50 been used, these would be 30 and 25.
    EXPECT_FLOAT_EQ(transform->value[0][0], 25);
    EXPECT_FLOAT_EQ(transform->value[3][0], 25);
    EXPECT_FLOAT_EQ(transform->value[1][1], -20);
    EXPECT_FLOAT_EQ(transform->value[3][1], 20);
    // Starts as a value that is not expected, so that a call which writes nothing is noticed.
    TVgXClipMaskState clip = 9;
    VgXDrawRegion_GetClipFlags(region, &clip);
    EXPECT_EQ(clip, (uint32_t)kVgXClipMaskStateUnclipped);
    EXPECT_EQ(VgXDrawRegion_End(region), kVgSuccess);
}

TEST_F(PixmapContextTest, PaneWhollyOutsideThePixmapIsAnEmptyHiddenRegion) {
    // The panes lie to the right of, below, to the left of and above the pixmap, so each of the
    // four edges has to be clamped once.
    const TVgArea panes[] = {
        {{200, 10}, {300, 20}}, {{10, 150}, {20, 160}}, {{-50, 10}, {-20, 20}}, {{10, -40}, {20, -5}}};
    for (const TVgArea &pane : panes) {
        TVgDrawContextData data = ClearData(1, 1, 1, 1);
        data.paneState = kVgTrue;
        data.pane = pane;
        TVgObject dc = NewPixmap(data);
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
        TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        TVgXDrawRegionDescriptor *descriptor = nullptr;
        // A region without pixels still starts, even with a clear requested, so a caller needs no
        // special path for it.
        ASSERT_TRUE(ZiDrawRegion_Start(region, kVgXDrawRegionStartClear, &descriptor, nullptr));
        EXPECT_GE(region->deviceScale.x, 0) << "pane at " << pane.min.x << ", " << pane.min.y;
        EXPECT_GE(region->deviceScale.y, 0) << "pane at " << pane.min.x << ", " << pane.min.y;
        // One side of zero is enough, and the other may keep a length. The two checks above it
        // rule out a negative side, which a renderer could turn into a huge count.
        EXPECT_EQ(region->deviceScale.x * region->deviceScale.y, 0) << "no pixel of the pane is on the pixmap";
        EXPECT_GE(region->deviceOffset.x, 0);
        // Offset and size are checked together, because an offset moved to the edge with an old
        // size would reach past the pixmap.
        EXPECT_LE(region->deviceOffset.x + region->deviceScale.x, 100) << "the rectangle stays on the pixmap";
        EXPECT_GE(region->deviceOffset.y, 0);
        EXPECT_LE(region->deviceOffset.y + region->deviceScale.y, 100);
        EXPECT_EQ(region->clipMaskState, (uint32_t)kVgXClipMaskStateHidden);
        ASSERT_TRUE(ZiDrawRegion_End(region));
        ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
        uint32_t width = 9, height = 9;
        ZiDrawContext_GetWindowSize(dc, &width, &height);
        EXPECT_EQ(width * height, 0u);
        // An empty rectangle leaves no pixel excused, so every byte of the block has to be a
        // canary still. The image is shared by all the panes, so a write by an earlier one would
        // show up here as well.
        EXPECT_TRUE(image.Check(0, 0, 0, 0, 0)) << "the clear of a hidden region touches nothing";
    }
}

TEST_F(PixmapContextTest, AStartedContextRefusesASecondStartAndAFailedStartLeavesItFree) {
    TVgObject dc = NewPixmap();
    // The first allocation from here on fails. A new context has no region yet, so that allocation
    // falls in the start, after the context has been taken for the view. Passing 0 below switches
    // the failure off again.
    ZiMemory_FailAllocationAfter(1);
    EXPECT_FALSE(ZiDrawContext_Start(dc, StandInView())) << "the region cannot be made";
    ZiMemory_FailAllocationAfter(0);
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView())) << "a failed start does not leave the context bound";
    // The view is the same one as before, so a context is refused when it is bound at all, not
    // only when another view holds it.
    EXPECT_FALSE(ZiDrawContext_Start(dc, StandInView())) << "bound to a view";
    // Stands in for the end: it frees the context without a finished frame, and the next start has
    // to succeed.
    ASSERT_TRUE(ZiDrawContext_Cancel(dc));
    EXPECT_TRUE(ZiDrawContext_Start(dc, StandInView())) << "free again after a cancel";
    EXPECT_TRUE(ZiDrawContext_End(dc, StandInView()));
}

TEST_F(PixmapContextTest, RegionIsRebuiltOnlyAfterAChangeThatCallsForIt) {
    TVgObject dc = NewPixmap();
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    region->deviceScale.x = 7; /* a mark a rebuild would overwrite */
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    EXPECT_EQ(region->deviceScale.x, 7) << "no change, no rebuild";
    // This raises flag bits but none that concern the region, so validation must look at which
    // bits are set and not just at whether there are some.
    ASSERT_EQ(VgDrawContext_SetClearImageMethod(dc, kVgClearImageMethodNone), kVgSuccess);
    ASSERT_TRUE(ZiDrawContext_Validate(dc));
    EXPECT_EQ(region->deviceScale.x, 7) << "the clear method does not change the region";
    // A row takes 30 * 2 bytes and 2 of padding, which gives the 62 checked below.
    CanaryPixmap other(30, 20, 16, kVgPixelTypeRGB16_565, 2);
    ASSERT_EQ(VgPixmapDrawContext_SetPixmap(dc, &other.Pixmap()), kVgSuccess);
    ASSERT_TRUE(ZiDrawContext_Validate(dc));
    // Read through the pointer fetched before the change: a rebuild refills the same record, so
    // renderers may keep the region between frames.
    EXPECT_EQ(region->deviceScale.x, 30) << "a new pixmap rebuilds the region";
    EXPECT_EQ(region->descriptor.pixelType, (uint32_t)kVgXDevicePixelTypeRGB16_565);
    EXPECT_EQ(region->descriptor.rowBytes, 62u);
    TVgPixmap back;
    ASSERT_EQ(VgPixmapDrawContext_GetPixmap(dc, &back), kVgSuccess);
    // The context refers to the application's pixels rather than copying them, so they have to
    // stay allocated while the context draws.
    EXPECT_EQ(back.image, other.Pixmap().image);
}

TEST_F(DrawContextTest, ExportsRefuseObjectsThatAreNotDrawContextsOfTheirKind) {
    // A library object of another class, so the type check has to refuse it by class and not
    // merely by a null pointer. GetType has no status to return and answers 0 instead.
    TVgObject string = Own(VgCString_New("not a draw context"));
    EXPECT_EQ(VgDrawContext_GetType(string), 0);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "drawContext"));
    log->Clear();
    TVgWin32DCDrawContextData data = {NoPaneData(), nullptr};
    // This one is a draw context, but not a pixmap one. The pixmap exports have to check the exact
    // kind, since they would otherwise read a window context's data as a pixmap. Creation takes a
    // null window without complaint.
    TVgObject window = Own(VgWin32DCDrawContext_New(&data));
    ASSERT_NE(window, nullptr);
    TVgPixmap pixmap;
    EXPECT_EQ(VgPixmapDrawContext_GetPixmap(window, &pixmap), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "drawContext"));
    log->Clear();
    EXPECT_EQ(VgPixmapDrawContext_New(nullptr), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "contextData"));
}

TEST_F(DrawContextTest, AKindWithoutAValidateMethodIsNotRegistered) {
    TVgXObjectClass kind =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeDrawContext, 'dnov', "NoValidate", nullptr, nullptr, 0, 0);
    EXPECT_EQ(kind, nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInternal, "DrawContext registration failed!"));
    // A refused kind must leave no entry behind, or its type could be looked up and used without
    // the method that every frame needs.
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('dnov'), nullptr);
}

TEST_F(DrawContextTest, RegionExportsCheckTheirPointers) {
    // Each call passes null for one result, and the text is the name of that argument as it is
    // posted. StartAccessToImageBuffer gets a valid descriptor pointer, so that its refusal is
    // about the image.
    struct Case {
        const char *text;
        TVgStatus (*call)(TVgXDrawRegion);
    } cases[] = {
        {"deviceScaleX", [](TVgXDrawRegion r) { return VgXDrawRegion_GetDeviceScaleX(r, nullptr); }},
        {"windowOffsetY", [](TVgXDrawRegion r) { return VgXDrawRegion_GetWindowOffsetY(r, nullptr); }},
        {"isActive", [](TVgXDrawRegion r) { return VgXDrawRegion_IsActive(r, nullptr); }},
        {"nextDrawRegion", [](TVgXDrawRegion r) { return VgXDrawRegion_GetNextRegion(r, nullptr); }},
        {"descriptor", [](TVgXDrawRegion r) { return VgXDrawRegion_Start(r, 0, nullptr); }},
        {"image",
         [](TVgXDrawRegion r) {
             TVgXDrawRegionDescriptor *d;
             return VgXDrawRegion_StartAccessToImageBuffer(r, 0, &d, nullptr);
         }},
        {"clipMaskState", [](TVgXDrawRegion r) { return VgXDrawRegion_GetClipFlags(r, nullptr); }},
        {"useDefaultRenderingFlag",
         [](TVgXDrawRegion r) { return VgXDrawRegion_GetUseDefaultRendererFlag(r, nullptr); }},
    };
    // Made without a draw context, so no base class disposes it; the test deletes it at the end. A
    // new region starts hidden with a scale of 1 until a validation fills it in.
    TVgXDrawRegion region = ZiDrawRegion_New(nullptr);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->clipMaskState, (uint32_t)kVgXClipMaskStateHidden) << "a new region is hidden";
    EXPECT_EQ(region->deviceScale.x, 1);
    EXPECT_EQ(region->deviceTransform.value[3][3], 1);
    for (const Case &c : cases) {
        log->Clear();
        EXPECT_EQ(c.call(region), kVgFailure) << c.text;
        EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, c.text));
        // The start exports must check their pointers before they start anything. Otherwise the
        // caller would see a failure and never end the region.
        EXPECT_FALSE(region->started) << c.text;
    }
    log->Clear();
    float value;
    EXPECT_EQ(VgXDrawRegion_GetDeviceScaleX(nullptr, &value), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "drawRegion"));
    // Preset to the region itself so that the null must come from the call. The end of a list is
    // success with a null result, not an error.
    TVgXDrawRegion next = region;
    EXPECT_EQ(VgXDrawRegion_GetNextRegion(region, &next), kVgSuccess) << "the last region answers success";
    EXPECT_EQ(next, nullptr);
    ZiDrawRegion_Delete(region);
}

/* Start and end of a region driven with counting methods on a pixmap
 * context's region. */
class RegionRulesTest : public PixmapContextTest {
protected:
    // The region's methods are plain function pointers without a place for the test object, so
    // they can only count in static members. These outlive a test, which is why SetUp resets them.
    static inline int starts, ends, blits, clears;
    static inline bool blitWorks, clearWorks;
    static TVgBoolean Start(TVgXDrawRegion) { return ++starts, kVgTrue; }
    static TVgBoolean End(TVgXDrawRegion) { return ++ends, kVgTrue; }
    // Counts the call before it answers, so failed copies are in the count as well.
    static TVgBoolean Blit(TVgXDrawRegion) { return ++blits, blitWorks ? kVgTrue : kVgFalse; }
    static TVgBoolean Clear(TVgXDrawRegion, const TVgColorARGB *) { return ++clears, clearWorks ? kVgTrue : kVgFalse; }
    // The context is started first, because its validation builds the region whose methods are
    // then replaced. It stays started for the whole test, so Sync and Cancel can act on it.
    void SetUp() override {
        PixmapContextTest::SetUp();
        starts = ends = blits = clears = 0;
        blitWorks = clearWorks = true;
        dc = NewPixmap(ClearData(1, 0, 0, 0));
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
        region = ZiDrawContext_GetDrawRegion(dc);
        region->startMethod = Start;
        region->endMethod = End;
        region->blitMethod = Blit;
        region->clearMethod = Clear;
        // The setter ignores double buffering for a pixmap context, so the state is written
        // straight into the private record. Without it the copy at the region's end would not be
        // exercised.
        Private(dc)->doubleBufferState = kVgTrue; /* as a back-buffered context has it */
    }
    // One start and end without a clear. False means that either of the two failed, so a test that
    // needs to tell them apart also looks at region->started.
    bool Run(bool access) {
        TVgXDrawRegionDescriptor *descriptor;
        void *pixels;
        if (!ZiDrawRegion_Start(region, 0, &descriptor, access ? &pixels : nullptr)) return false;
        return ZiDrawRegion_End(region);
    }
    TVgObject dc;
    TVgXDrawRegion region;
};

TEST_F(RegionRulesTest, ImageAccessedThroughTheBufferIsCopiedAtTheEnd) {
    ASSERT_TRUE(Run(false));
    EXPECT_EQ(blits, 0) << "a region only ever started without the image is not copied";
    // Handing out the image marks the region as drawn into. The end copies it once and clears that
    // mark, which is why the Sync that follows adds nothing.
    ASSERT_TRUE(Run(true));
    EXPECT_EQ(blits, 1) << "copied at its end";
    ASSERT_TRUE(ZiDrawContext_Sync(dc));
    EXPECT_EQ(blits, 1) << "nothing left for the frame's end";

    // The count goes from 1 to 2 with the failed copy. Sync tries again and makes it 3, and the
    // next Sync finds no copy due. A failed copy must therefore keep its mark, while the region
    // still ends.
    blitWorks = false;
    EXPECT_FALSE(Run(true)) << "a failed copy fails the end";
    EXPECT_FALSE(region->started) << "the region is ended all the same";
    blitWorks = true;
    EXPECT_TRUE(ZiDrawContext_Sync(dc));
    EXPECT_EQ(blits, 3) << "the frame's end copies what its end could not";
    EXPECT_TRUE(ZiDrawContext_Sync(dc));
    EXPECT_EQ(blits, 3) << "a second sync after the recovered copy finds nothing to copy";

    TVgXDrawRegionDescriptor *descriptor;
    void *pixels;
    // The image was handed out here, so a normal end would copy it. The cancel has to drop that
    // mark too, or the Sync below would put a half-drawn image on show.
    ASSERT_TRUE(ZiDrawRegion_Start(region, 0, &descriptor, &pixels));
    ASSERT_TRUE(ZiDrawContext_Cancel(dc));
    EXPECT_FALSE(region->started);
    EXPECT_TRUE(ZiDrawContext_Sync(dc));
    EXPECT_EQ(blits, 3) << "a cancelled region is not copied";
}

TEST_F(DrawContextTest, FlushCopiesEveryActiveStartedRegionAndAnswersWhetherAllCopied) {
    /* Regions in the order of the list: which ones are active, started,
     * have a copy method, and whether it works. */
    struct Region {
        // The first three are the conditions for a copy, works is what the copy method answers,
        // and copied is what the test expects. Only a region with all three conditions is copied,
        // whether or not the copy works.
        bool active, started, blits, works, copied;
    };
    // Static so that the copy method, a lambda without captures, can reach them. They are
    // therefore emptied at the start of each case.
    static std::vector<TVgXDrawRegion> list;
    static std::vector<int> copies;
    static std::vector<bool> works;
    struct Case {
        const char *what;
        std::vector<Region> regions;
        bool ok;
    } const cases[] = {
        {"no region", {}, true},
        {"one of each kind",
         {{true, true, true, true, true},
          {false, true, true, true, false},
          {true, false, true, true, false},
          {true, true, false, true, false}},
         true},
        {"a failed copy fails the flush, the rest are copied",
         {{true, true, true, false, true}, {true, true, true, true, true}},
         false},
    };
    for (const Case &c : cases) {
        list.clear();
        copies.clear();
        works.clear();
        for (const Region &want : c.regions) {
            TVgXDrawRegion r = ZiDrawRegion_New(nullptr);
            ASSERT_NE(r, nullptr);
            r->active = want.active;
            r->started = want.started;
            // Every region counts as drawn into, so a region that is skipped is skipped for one of
            // the other conditions.
            r->drawn = kVgTrue;
            if (want.blits)
                r->blitMethod = [](TVgXDrawRegion region) {
                    // The method gets only the region, so its place in the list is looked up to
                    // find the answer set for it and to record the order.
                    const int index = (int)(std::find(list.begin(), list.end(), region) - list.begin());
                    copies.push_back(index);
                    return works[(size_t)index] ? (TVgBoolean)kVgTrue : (TVgBoolean)kVgFalse;
                };
            // Pushed for every region, even one without a copy method, so that the index in works
            // matches the one in list.
            works.push_back(want.works);
            if (!list.empty()) list.back()->next = r;
            list.push_back(r);
        }
        std::vector<int> expected;
        for (size_t i = 0; i < c.regions.size(); ++i)
            if (c.regions[i].copied) expected.push_back((int)i);
        // An empty list is passed as null and counts as all copied. In the last case the first
        // copy fails and the answer is false, but the second region must still be copied.
        EXPECT_EQ(ZiDrawRegion_FlushList(list.empty() ? nullptr : list[0]), c.ok ? kVgTrue : kVgFalse) << c.what;
        EXPECT_EQ(copies, expected) << c.what << ": the regions copied, in list order";
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->started, c.regions[i].started ? kVgTrue : kVgFalse)
                << c.what << ": a flush ends nothing";
        for (TVgXDrawRegion r : list) ZiDrawRegion_Delete(r);
    }
}

TEST_F(RegionRulesTest, AStartThatFailsAfterTheStartMethodEndsTheRegion) {
    // The image is taken away by hand, so the start method succeeds and the failure comes only
    // afterwards, when there is nothing to hand out.
    region->image = nullptr;
    TVgXDrawRegionDescriptor *descriptor = nullptr;
    // Preset to a non-null address, so the null below shows that a failed start clears the
    // caller's pointer.
    void *pixels = &pixels;
    EXPECT_FALSE(ZiDrawRegion_Start(region, 0, &descriptor, &pixels)) << "no image to hand out";
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1) << "what the start method took is given back";
    EXPECT_FALSE(region->started);

    // The image is put back so that the next failure can only come from the clear. The first
    // attempt did not ask for a clear, which is why clears stands at 1 and ends at 2 after this
    // one.
    region->image = image.Pixmap().image;
    clearWorks = false;
    EXPECT_FALSE(ZiDrawRegion_Start(region, kVgXDrawRegionStartClear, &descriptor, &pixels)) << "the clear fails";
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(ends, 2) << "a failed clear ends the region";
    EXPECT_FALSE(region->started);
    clearWorks = true;
    // The same start works once the clear does, so neither failed attempt left the region
    // unusable.
    EXPECT_TRUE(ZiDrawRegion_Start(region, kVgXDrawRegionStartClear, &descriptor, &pixels));
    EXPECT_TRUE(ZiDrawRegion_End(region));
}

TEST_F(PixmapContextTest, RendererPrivateDataIsReleasedByEmptyingNotByReplacing) {
    // Static because the release function is a plain pointer and its lambda can capture nothing.
    // It is emptied first, as it would keep its entries if the test ran again.
    static std::vector<int> released;
    released.clear();
    auto release = [](void *data) { released.push_back(*static_cast<int *>(data)); };
    static int first = 1, second = 2, third = 3;
    TVgObject dc = NewPixmap();
    ASSERT_TRUE(ZiDrawContext_Validate(dc));
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    ASSERT_EQ(VgXDrawRegion_SetRendererPrivate(region, &first, release), kVgSuccess);
    // Replacing the data drops the pointer to first without a call to release, so a renderer that
    // replaces its data has to free the old one itself.
    ASSERT_EQ(VgXDrawRegion_SetRendererPrivate(region, &second, release), kVgSuccess);
    EXPECT_TRUE(released.empty()) << "replacing does not release the old data";
    // Only the data held now is released, so 2 is recorded and 1 is not. The pointer is also reset
    // to null, or disposal would release the same data again.
    ASSERT_TRUE(ZiDrawContext_Invalidate(dc));
    EXPECT_EQ(released, std::vector<int>{2}) << "invalidation releases the current data";
    void *current = &current;
    VgXDrawRegion_GetRendererPrivate(region, &current);
    EXPECT_EQ(current, nullptr);
    ASSERT_EQ(VgXDrawRegion_SetRendererPrivate(region, &third, release), kVgSuccess);
    // The test disposes the context itself, so it is taken off the list that TearDown would
    // otherwise dispose a second time.
    owned.clear();
    ASSERT_EQ(VgObject_Dispose(dc), kVgSuccess);
    // Disposal releases the data set after the invalidation, which adds 3. The 2 appears only
    // once, so nothing was released twice.
    EXPECT_EQ(released, (std::vector<int>{2, 3})) << "disposal releases it";
}

TEST_F(PixmapContextTest, AMaskThatCannotBeCopiedLeavesTheOldOne) {
    TVgObject dc = NewPixmap();
    uint8_t first = 0xC0, second = 0x03;
    TVgBitmap mask = {&first, 8, 1, 1, kVgEndianBig};
    ASSERT_EQ(VgDrawContext_SetMask(dc, &mask), kVgSuccess);
    mask.image = &second;
    // The copy of the new mask is what runs out of memory. It has to be made before the old mask
    // is freed, or the context would be left without one.
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(VgDrawContext_SetMask(dc, &mask), kVgFailure);
    // Switched off before the mask is read back, because GetMask needs memory for the copy it
    // hands out.
    ZiMemory_FailAllocationAfter(0);
    EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory));
    TVgBitmap copy;
    ASSERT_EQ(VgDrawContext_GetMask(dc, &copy), kVgSuccess);
    ASSERT_NE(copy.image, nullptr);
    EXPECT_EQ(copy.image[0], 0xC0) << "the context keeps its mask";
    ZiBitmap_Empty(&copy);
}

TEST_F(PixmapContextTest, OutOfMemoryAtCreationMakesNothing) {
    uint8_t maskBytes[2] = {0xF0, 0x0F};
    TVgDrawContextData data = NoPaneData();
    data.maskState = kVgTrue;
    // Sixteen mask pixels in one row of two bytes, so the copy has a second byte that can be
    // checked.
    data.mask = {maskBytes, 16, 1, 2, kVgEndianBig};
    // Makes the first, second and third allocation fail in turn. The test does not fix how many
    // creation needs: each round must end either with no object and an out-of-memory error, or
    // with a complete context.
    for (uint32_t n = 1; n <= 3; ++n) {
        ZiMemory_FailAllocationAfter(n);
        TVgObject dc = NewPixmap(data);
        ZiMemory_FailAllocationAfter(0);
        if (dc == nullptr) {
            EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory)) << "allocation " << n;
            continue;
        }
        TVgBitmap mask;
        ASSERT_EQ(VgDrawContext_GetMask(dc, &mask), kVgSuccess);
        // The last byte of the mask shows that a context which was made despite the armed failure
        // holds the whole mask and not part of it.
        EXPECT_EQ(mask.image[1], 0x0F);
        ZiBitmap_Empty(&mask);
    }
}

}  // namespace
