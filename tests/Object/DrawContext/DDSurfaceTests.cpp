/*
 * The DirectDraw surface draw context on in-memory surfaces: pixel types
 * from surface formats, lock and unlock around every start, the colour-fill
 * clear of the region only (checked against pixman), the surface left
 * unlocked after every frame that fails, and rebuilding only on a change.
 */
#include "DrawContextFixture.h"

namespace {

// Only the address of this int is used: it gives the surface descriptors a non-null DirectDraw
// pointer without a real DirectDraw object. There is no method table behind it, so a call through
// the pointer would crash.
int gDirectDrawStandIn;
LPDIRECTDRAW DirectDraw() { return reinterpret_cast<LPDIRECTDRAW>(&gDirectDrawStandIn); }

// Fills the record in declaration order: its own size first, as DirectDraw records carry it, then
// the flags, a zero FourCC, the bit count and the channel masks. The alpha mask defaults to 0, so
// only a format that also passes DDPF_ALPHAPIXELS needs to name one.
DDPIXELFORMAT Format(DWORD flags, DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a = 0) {
    return DDPIXELFORMAT{sizeof(DDPIXELFORMAT), flags, 0, bits, r, g, b, a};
}

const DDPIXELFORMAT k565 = Format(DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F);
// The three masks cover 15 bits and leave bit 15 outside every channel. That is why the clear test
// expects 0x7FFF and not 0xFFFF for white in this format.
const DDPIXELFORMAT k555 = Format(DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F);
const DDPIXELFORMAT k24 = Format(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF);
// Same masks as k24; only the bit count tells the two apart, so the pixel type cannot be chosen
// from the masks alone.
const DDPIXELFORMAT k32 = Format(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF);

// The pixel a clear with this colour should leave, packed by pixman so that the expectation does
// not come from the code under test. The colour's own alpha is not used: the source is built
// opaque, so {0, 1, 0, 0} still stands for full red.
uint32_t PixmanPixel(const TVgColorARGB &c, pixman_format_code_t format) {
    /* The surface's colour reference truncates each channel. */
    auto byte = [](float v) { return (uint32_t)(uint8_t)(int)(v * 255.0f); };
    // For the colour {1, 0.2, 0.6, 0.8} the channels become 51, 153 and 204, which gives the
    // source 0xFF3399CC.
    uint32_t source = 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    return PixmanPack(source, format);
}

// Steps by the pitch between rows, not by width times pixel size, because a surface may pad its
// rows. In a 24-bit surface pixel (2, 1) lies at pitch + 6. There is no bounds check, so callers
// keep x and y inside the surface.
uint8_t *PixelAt(const TZpPixels &p, LONG x, LONG y) {
    return static_cast<uint8_t *>(p.bits) + (size_t)y * p.pitch + (size_t)x * (p.bitCount / 8);
}
// Assembles the pixel byte by byte, lowest byte first, so a 24-bit pixel is read as exactly three
// bytes without touching its neighbour. The bytes A5 25 of a 16-bit pixel read as 0x25A5.
uint32_t Read(const TZpPixels &p, LONG x, LONG y) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < p.bitCount / 8; ++i) value |= (uint32_t)PixelAt(p, x, y)[i] << (8 * i);
    return value;
}
// The inverse of Read: it stores bitCount / 8 bytes, lowest first, and drops any higher bits of
// the value.
void Write(const TZpPixels &p, LONG x, LONG y, uint32_t value) {
    for (uint32_t i = 0; i < p.bitCount / 8; ++i) PixelAt(p, x, y)[i] = (uint8_t)(value >> (8 * i));
}

class DDSurfaceTest : public DrawContextTest {
protected:
    // The order matters: contexts go first because they refer to the surfaces, then the surfaces
    // are released, and the base class comes last because disposal still needs the library.
    // Clearing the list keeps the base class from meeting the disposed objects again.
    void TearDown() override {
        for (TVgObject o : owned) ZiObject_Dispose(o);
        owned.clear();
        for (LPDIRECTDRAWSURFACE s : surfaces) s->lpVtbl->Release(s);
        DrawContextTest::TearDown();
    }
    // Keeps the surface for release in TearDown, so a test must not release it itself. A surface
    // that could not be made is returned as null and not recorded, which keeps TearDown from
    // calling through a null pointer.
    LPDIRECTDRAWSURFACE NewSurface(DWORD width, DWORD height, const DDPIXELFORMAT &format, DWORD caps = 0) {
        LPDIRECTDRAWSURFACE surface = ZpDirectDrawSurface_Create(width, height, &format, caps);
        if (surface) surfaces.push_back(surface);
        return surface;
    }
    // Passes the surface on unchecked, null included, so that a test can see the context's own
    // refusal. The 2 in the descriptor is the surface kind, which a later test reads back.
    TVgObject NewContext(LPDIRECTDRAWSURFACE surface, const TVgDrawContextData &common = NoPaneData()) {
        TVgDDSurfaceDrawContextData data = {common, {1, DirectDraw(), 2, surface}};
        return Own(VgDDSurfaceDrawContext_New(&data));
    }
    /* One frame; answers whether the region started. */
    bool Frame(TVgObject dc, uint32_t flags, bool access = false) {
        // A context that did not start has nothing to end, so this return skips ZiDrawContext_End.
        if (!ZiDrawContext_Start(dc, StandInView())) return false;
        TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        TVgXDrawRegionDescriptor *descriptor = nullptr;
        void *pixels = nullptr;
        // Passing null for the image asks for a start without pixel access; with access set, the
        // start must also hand out the locked memory or fail.
        bool started = ZiDrawRegion_Start(region, flags, &descriptor, access ? &pixels : nullptr);
        if (started) ZiDrawRegion_End(region);
        // The context is ended even when its region did not start. Otherwise it would stay bound
        // to the view and the next frame in the same test would be refused.
        ZiDrawContext_End(dc, StandInView());
        return started;
    }
    std::vector<LPDIRECTDRAWSURFACE> surfaces;
};

TEST_F(DDSurfaceTest, PixelTypeAndSizeComeFromTheSurfaceFormat) {
    struct Case {
        const char *what;
        DDPIXELFORMAT format;
        uint32_t type, size; /* 0: refused */
    } cases[] = {
        {"5-6-5", k565, kVgXDevicePixelTypeRGB16_565, 16},
        {"5-5-5", k555, kVgXDevicePixelTypeRGB16, 16},
        {"5-5-5 with alpha", Format(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000),
         kVgXDevicePixelTypeARGB16, 16},
        {"24-bit", k24, kVgXDevicePixelTypeRGB24, 24},
        {"32-bit", k32, kVgXDevicePixelTypeRGB32, 32},
        {"32-bit with alpha", Format(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
         kVgXDevicePixelTypeARGB32, 32},
        {"8-bit palette", Format(DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0), kVgXDevicePixelTypeGray8, 8},
        {"4-4-4", Format(DDPF_RGB, 16, 0x0F00, 0x00F0, 0x000F), 0, 0},
        {"palette without the RGB flag", Format(DDPF_PALETTEINDEXED8, 8, 0, 0, 0), 0, 0},
    };
    for (const Case &c : cases) {
        log->Clear();
        LPDIRECTDRAWSURFACE surface = NewSurface(6, 4, c.format);
        ASSERT_NE(surface, nullptr) << c.what;
        TVgObject dc = NewContext(surface);
        ASSERT_NE(dc, nullptr) << c.what;
        // An unsupported format does not stop creation, which is asserted just above. It shows up
        // at validation, the step that derives the region's pixel type from the surface.
        EXPECT_EQ(ZiDrawContext_Validate(dc), c.type != 0) << c.what;
        // For a refused format this pointer is only fetched and not followed, because validation
        // may have left no usable region.
        const TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        if (c.type) {
            EXPECT_EQ(region->descriptor.pixelType, c.type) << c.what;
            EXPECT_EQ(region->descriptor.pixelSize, c.size) << c.what;
        } else {
            EXPECT_TRUE(
                Posted(log->errors, kVgErrorDrawContextFailure, "DDSurfaceDrawContext: Unsupported pixel depth/format"))
                << c.what;
        }
    }
}

TEST_F(DDSurfaceTest, StartLocksTheSurfaceAndEndUnlocksIt) {
    LPDIRECTDRAWSURFACE surface = NewSurface(7, 5, k565);
    TVgObject dc = NewContext(surface);
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
    TVgXDrawRegionDescriptor *descriptor = nullptr;
    void *pixels = nullptr;
    ASSERT_TRUE(ZiDrawRegion_Start(region, 0, &descriptor, &pixels));
    TZpPixels frame;
    // Reads the surface's memory directly and without a lock of its own, so the lock count checked
    // next is the region's alone.
    ZpDirectDrawSurface_GetPixels(surface, &frame);
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 1);
    EXPECT_EQ(pixels, frame.bits) << "the locked surface memory is handed out";
    EXPECT_EQ(descriptor->rowBytes, (uint32_t)frame.pitch) << "with the surface's pitch";
    ASSERT_TRUE(ZiDrawRegion_End(region));
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0);
    // The image pointer must go with the lock: surface memory is only valid while locked, and a
    // pointer kept here could be written through after the unlock.
    EXPECT_EQ(region->image, nullptr);

    // A renderer that does not need the pixels passes null for the image, and then a start without
    // a lock is legal. The same flag together with a request for the image, tried below, has to
    // fail because there is no address to give.
    ASSERT_TRUE(ZiDrawRegion_Start(region, kVgXDrawRegionStartNoLock, &descriptor, nullptr));
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0) << "told not to lock";
    ASSERT_TRUE(ZiDrawRegion_End(region));
    EXPECT_FALSE(ZiDrawRegion_Start(region, kVgXDrawRegionStartNoLock, &descriptor, &pixels))
        << "no image without the lock";
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0);
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
}

/* Idle progress cancels a frame with its region started: the surface is
 * unlocked, in the first pass and in a later one, and the next frame runs. */
TEST_F(DDSurfaceTest, ACancelledFrameLeavesTheSurfaceUnlocked) {
    LPDIRECTDRAWSURFACE surface = NewSurface(7, 5, k565);
    TVgObject dc = NewContext(surface);
    // Both passes use one context, so the second also shows that a cancel leaves the context free
    // to start again.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
        TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        TVgXDrawRegionDescriptor *descriptor = nullptr;
        void *pixels = nullptr;
        if (pass == 1) { /* a first pass that ended as usual */
            ASSERT_TRUE(ZiDrawRegion_Start(region, 0, &descriptor, &pixels));
            ASSERT_TRUE(ZiDrawRegion_End(region));
        }
        ASSERT_TRUE(ZiDrawRegion_Start(region, 0, &descriptor, &pixels));
        ASSERT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 1);
        // Neither the region nor the context is ended by the test here. The cancel alone has to
        // end the started region, which gives the lock back, and release the context from its
        // view.
        EXPECT_TRUE(ZiDrawContext_Cancel(dc));
        EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0) << "pass " << pass;
        EXPECT_FALSE(region->started);
    }
    EXPECT_TRUE(Frame(dc, 0, true)) << "the next frame starts";
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0);
}

TEST_F(DDSurfaceTest, ClearFillsOnlyTheRegionWithTheSurfacesOwnPixel) {
    struct Case {
        const char *what;
        DDPIXELFORMAT format;
        pixman_format_code_t pixman;
        uint32_t canary; /* a value the surface holds exactly */
        uint32_t colourBits; /* the surface writes 0 outside its colour masks */
    } cases[] = {
        {"5-6-5", k565, PIXMAN_r5g6b5, 0xA5A5, 0xFFFF},
        {"5-5-5", k555, PIXMAN_x1r5g5b5, 0x25A5, 0x7FFF},
        {"24-bit", k24, PIXMAN_r8g8b8, 0xA5A5A5, 0xFFFFFF},
        {"32-bit", k32, PIXMAN_x8r8g8b8, 0x00A5A5A5, 0xFFFFFF},
    };
    const TVgColorARGB colors[] = {{1, 1, 1, 1}, {1, 0.2f, 0.6f, 0.8f}, {0, 1, 0, 0}};
    for (const Case &c : cases) {
        for (const TVgColorARGB &color : colors) {
            SCOPED_TRACE(c.what);
            LPDIRECTDRAWSURFACE surface = NewSurface(9, 7, c.format);
            TZpPixels frame;
            ZpDirectDrawSurface_GetPixels(surface, &frame);
            // The whole surface is painted with the canary first, so that a fill reaching past the
            // pane changes a pixel the check below looks at.
            for (LONG y = 0; y < frame.height; ++y)
                for (LONG x = 0; x < frame.width; ++x) Write(frame, x, y, c.canary);
            TVgDrawContextData data = ClearData(color.a, color.r, color.g, color.b);
            data.paneState = kVgTrue;
            // The maximum edge is exclusive: x runs from 2 to 7 and y from 1 to 4, so 24 of the 63
            // pixels are filled.
            data.pane = {{2, 1}, {8, 5}};
            TVgObject dc = NewContext(surface, data);
            ASSERT_TRUE(Frame(dc, kVgXDrawRegionStartClear));
            // The colour match may lock the surface or take its DC during the clear; neither may
            // be left behind once the frame is over.
            EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0);
            EXPECT_FALSE(ZpDirectDrawSurface_HasDC(surface));
            // The source is opaque, so the packed value may carry set bits outside the colour
            // masks. The mask removes them: in 5-5-5 white becomes 0x7FFF, and in 32 bits the top
            // byte becomes 0.
            const uint32_t fill = PixmanPixel(color, c.pixman) & c.colourBits;
            for (LONG y = 0; y < frame.height; ++y)
                for (LONG x = 0; x < frame.width; ++x) {
                    const bool inside = x >= 2 && x < 8 && y >= 1 && y < 5;
                    ASSERT_EQ(Read(frame, x, y), inside ? fill : c.canary)
                        << "pixel (" << x << ", " << y << ")" << (inside ? " in the pane" : " outside the pane");
                }
            uint32_t width = 0, height = 0;
            // For a surface context the pane does not narrow the window size, which stays 9 wide,
            // while the region's scale is 8 - 2 = 6. A pixmap context answers the pane instead.
            ZiDrawContext_GetWindowSize(dc, &width, &height);
            EXPECT_EQ(width, 9u) << "the window is the whole surface";
            EXPECT_EQ(ZiDrawContext_GetDrawRegion(dc)->deviceScale.x, 6) << "the region is the pane";
        }
    }
}

TEST_F(DDSurfaceTest, ColourReferenceTruncatesTheChannels) {
    LPDIRECTDRAWSURFACE surface = NewSurface(3, 2, k32);
    // 0.5 * 255 is 127.5, which truncates to 127 or 0x7F; rounding would give 0x80. A colour
    // reference holds red in its low byte, so 0x00007FFF there is 0x00FF7F00 in the surface's
    // red-first masks.
    TVgObject dc = NewContext(surface, ClearData(1, 1, 0.5f, 0));
    ASSERT_TRUE(Frame(dc, kVgXDrawRegionStartClear));
    TZpPixels frame;
    ZpDirectDrawSurface_GetPixels(surface, &frame);
    EXPECT_EQ(Read(frame, 2, 1), 0x00FF7F00u) << "(1, 0.5, 0) is the reference 0x00007FFF";
    // 3 * 255 is 765, or 0x2FD. Without the clamp its low byte would give a blue of 0xFD instead
    // of 0xFF.
    TVgObject bright = NewContext(surface, ClearData(1, 1.002f, 0, 3));
    ASSERT_TRUE(Frame(bright, kVgXDrawRegionStartClear));
    EXPECT_EQ(Read(frame, 2, 1), 0x00FF00FFu) << "channels above 1 clamp to 255";
}

TEST_F(DDSurfaceTest, EveryFailedFrameLeavesTheSurfaceUnlocked) {
    // Each case makes one surface call fail once. skip is the number of calls of that method let
    // through first, starts is whether the region still starts, and a code of 0 means that no post
    // is looked for. The two Lock cases differ only in skip: the colour match locks first and the
    // start's own lock is the second. A failed colour match posts or is passed over, but it does
    // not stop the start.
    struct Case {
        const char *what;
        TZpSurfaceMethod method;
        HRESULT result;
        DWORD skip;
        DWORD caps;
        bool starts;
        int32_t code;
        const char *text;
    } cases[] = {
        {"the start's lock", ZpSurfaceMethod_Lock, DDERR_SURFACEBUSY, 1, 0, false, 0, ""},
        {"the fill", ZpSurfaceMethod_Blt, DDERR_SURFACELOST, 0, 0, false, kVgErrorDrawContextFailure,
         "DDSurfaceDrawContext (Blt Clear): DDERR_SURFACELOST"},
        {"the fill, unnamed", ZpSurfaceMethod_Blt, DDERR_OUTOFMEMORY, 0, 0, false, kVgErrorDrawContextFailure,
         "DDSurfaceDrawContext (Blt Clear): Other error!"},
        {"the colour match's lock", ZpSurfaceMethod_Lock, DDERR_SURFACEBUSY, 0, 0, true, kVgErrorDrawContextFailure,
         "DDSurfaceDrawContext: Failed to lock NON-PRIMARY Surface"},
        {"a primary surface's colour match", ZpSurfaceMethod_Lock, DDERR_SURFACEBUSY, 0, DDSCAPS_PRIMARYSURFACE, true,
         kVgErrorDrawContextFailure, "DDSurfaceDrawContext: Failed to lock Primary Surface"},
        {"the colour match's DC", ZpSurfaceMethod_GetDC, DDERR_GENERIC, 0, 0, true, 0, ""},
        {"the description", ZpSurfaceMethod_GetSurfaceDesc, DDERR_INVALIDPARAMS, 0, 0, false,
         kVgErrorDrawContextFailure, "DDSurfaceDrawContext: invalid params"},
    };
    for (const Case &c : cases) {
        log->Clear();
        LPDIRECTDRAWSURFACE surface = NewSurface(4, 3, k565, c.caps);
        TVgObject dc = NewContext(surface, ClearData(1, 0, 1, 0));
        ASSERT_NE(dc, nullptr) << c.what;
        // The failure is armed after the context exists, because creation also asks the surface
        // for its description and would otherwise use it up.
        ASSERT_TRUE(ZpDirectDrawSurface_InjectFailure(surface, c.method, c.result, c.skip, 1));
        // Access is requested so that the start also has to lock the surface after the clear.
        EXPECT_EQ(Frame(dc, kVgXDrawRegionStartClear, true), c.starts) << c.what;
        EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0) << c.what;
        EXPECT_FALSE(ZpDirectDrawSurface_HasDC(surface)) << c.what;
        if (c.code) {
            EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what;
        }
        // The failure was armed for one call only, so this frame runs without it. It would be
        // refused if the failed frame had left the context or the region started.
        EXPECT_TRUE(Frame(dc, kVgXDrawRegionStartClear, true)) << c.what << ": the next frame works";
        EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0) << c.what;
    }
}

TEST_F(DDSurfaceTest, CreationFailsForASurfaceThatCannotDescribeItself) {
    LPDIRECTDRAWSURFACE surface = NewSurface(4, 3, k565);
    // Armed before the context is made, so creation itself meets the failure. A later failure of
    // the same call is only met by a validation.
    ZpDirectDrawSurface_InjectFailure(surface, ZpSurfaceMethod_GetSurfaceDesc, DDERR_INVALIDOBJECT, 0, 1);
    EXPECT_EQ(NewContext(surface), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorDrawContextFailure, "DDSurfaceDrawContext: invalid object"));
    log->Clear();
    EXPECT_EQ(NewContext(nullptr), nullptr) << "no surface at all";
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "ddSurfaceDescriptor->lpDirectDrawSurface"));
}

TEST_F(DDSurfaceTest, ANewSurfaceHeightRebuildsTheRegionOnce) {
    // The two surfaces differ in height alone, so nothing but the height can trigger the rebuild.
    LPDIRECTDRAWSURFACE small = NewSurface(8, 4, k32), tall = NewSurface(8, 12, k32);
    TVgObject dc = NewContext(small);
    ASSERT_TRUE(Frame(dc, 0));
    TVgDDSurfaceDescriptor descriptor = {1, DirectDraw(), 2, tall};
    ASSERT_EQ(VgDDSurfaceDrawContext_SetDirectDrawSurface(dc, &descriptor), kVgSuccess);
    ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
    // The flags are read between start and end, while they still show what this frame's validation
    // found.
    EXPECT_NE(ZiDrawContext_GetValidationFlags(dc) & kVgXDrawContextChangedDeviceSize, 0u);
    EXPECT_EQ(ZiDrawContext_GetDrawRegion(dc)->descriptor.height, 12u);
    ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    // Several frames are run because a height that was compared but not stored would raise the
    // flag again in each one.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
        EXPECT_EQ(ZiDrawContext_GetValidationFlags(dc), 0u) << "frame " << frame << ": an unchanged surface";
        ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    }
    TVgDDSurfaceDescriptor back;
    ASSERT_EQ(VgDDSurfaceDrawContext_GetDirectDrawSurface(dc, &back), kVgSuccess);
    EXPECT_EQ(back.lpDirectDrawSurface, tall);
    EXPECT_EQ(back.surfaceKind, 2u);

    log->Clear();
    // The descriptor is complete but for the surface, so the refusal must come from that field,
    // and it must come before anything in the context is replaced.
    TVgDDSurfaceDescriptor missing = {1, DirectDraw(), 2, nullptr};
    EXPECT_EQ(VgDDSurfaceDrawContext_SetDirectDrawSurface(dc, &missing), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "ddSurfaceDescriptor->lpDirectDrawSurface"));
    ASSERT_EQ(VgDDSurfaceDrawContext_GetDirectDrawSurface(dc, &back), kVgSuccess);
    EXPECT_EQ(back.lpDirectDrawSurface, tall) << "a refused surface changes nothing";
}

/* Setting a surface takes no description it cannot have: the call succeeds
 * and the next validation reports the surface, or builds the region from
 * it once it describes itself again. */
TEST_F(DDSurfaceTest, ASurfaceThatCannotDescribeItselfIsTakenAndLeftToTheNextValidation) {
    const struct {
        const char *what;
        // With 1 the set uses up the failure and the first start succeeds. With 2 the first start
        // meets the second failure and is refused, and the start after it succeeds.
        DWORD failures; /* of GetSurfaceDesc, from the set on */
        bool firstStarts;
    } cases[] = {
        {"fails at the set only", 1, true},
        {"fails at the set and the next validation", 2, false},
    };
    for (const auto &c : cases) {
        LPDIRECTDRAWSURFACE small = NewSurface(8, 4, k32), tall = NewSurface(8, 12, k32);
        TVgObject dc = NewContext(small);
        ASSERT_TRUE(Frame(dc, 0)) << c.what;
        ASSERT_TRUE(ZpDirectDrawSurface_InjectFailure(tall, ZpSurfaceMethod_GetSurfaceDesc, DDERR_INVALIDOBJECT, 0,
                                                      c.failures));
        log->Clear();
        TVgDDSurfaceDescriptor descriptor = {1, DirectDraw(), 2, tall}, back = {};
        EXPECT_EQ(VgDDSurfaceDrawContext_SetDirectDrawSurface(dc, &descriptor), kVgSuccess) << c.what;
        // The message is evaluated only when the check fails, so front() is reached only with an
        // entry in the list.
        EXPECT_TRUE(log->errors.empty()) << c.what << ": " << log->errors.front().text;
        ASSERT_EQ(VgDDSurfaceDrawContext_GetDirectDrawSurface(dc, &back), kVgSuccess);
        EXPECT_EQ(back.lpDirectDrawSurface, tall) << c.what << ": the surface is taken";

        EXPECT_EQ(ZiDrawContext_Start(dc, StandInView()), c.firstStarts) << c.what;
        if (!c.firstStarts) {
            EXPECT_TRUE(Posted(log->errors, kVgErrorDrawContextFailure, "DDSurfaceDrawContext: invalid object"))
                << c.what;
            ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView())) << c.what << ": once the surface describes itself";
        }
        EXPECT_EQ(ZiDrawContext_GetDrawRegion(dc)->descriptor.height, 12u) << c.what << ": built from the new surface";
        ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
        // A second frame shows that the size taken from the late description was remembered, so
        // the region is not rebuilt again.
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
        EXPECT_EQ(ZiDrawContext_GetValidationFlags(dc), 0u) << c.what << ": and not again";
        ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    }
}

TEST_F(DDSurfaceTest, ARestoredSurfaceOfAnotherWidthOrFormatRebuildsTheRegionOnce) {
    /* The same surface object comes back from a mode change with the same
     * height: the region must follow its width and pixel format, or a clear
     * leaves columns behind and a renderer writes pixels of the old size. */
    LPDIRECTDRAWSURFACE surface = NewSurface(8, 4, k32);
    TVgObject dc = NewContext(surface, ClearData(1, 1, 1, 1));
    ASSERT_TRUE(Frame(dc, kVgXDrawRegionStartClear));
    // The steps build on each other, since each restores the same surface: 8 to 12 wide, then 32
    // bits to 5-6-5, then 5 wide in 5-5-5. white is the pixel with every colour bit of the format
    // set.
    struct Step {
        const char *what;
        DWORD width;
        DDPIXELFORMAT format;
        uint32_t flag, pixelType, white;
    } const steps[] = {
        {"wider", 12, k32, kVgXDrawContextChangedDeviceSize, kVgXDevicePixelTypeRGB32, 0x00FFFFFF},
        {"another format", 12, k565, kVgXDrawContextChangedDevice, kVgXDevicePixelTypeRGB16_565, 0xFFFF},
        {"narrower in another format", 5, k555, kVgXDrawContextChangedDeviceSize | kVgXDrawContextChangedDevice,
         kVgXDevicePixelTypeRGB16, 0x7FFF},
    };
    for (const Step &step : steps) {
        ASSERT_EQ(ZpDirectDrawSurface_Restore(surface, step.width, 4, &step.format), DD_OK) << step.what;
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView())) << step.what;
        // Only the step's own flags are tested, so other flags raised in the same validation do
        // not matter.
        EXPECT_EQ(ZiDrawContext_GetValidationFlags(dc) & step.flag, step.flag) << step.what;
        TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        EXPECT_EQ(region->descriptor.width, step.width) << step.what;
        EXPECT_EQ(region->descriptor.pixelType, step.pixelType) << step.what;
        TVgXDrawRegionDescriptor *descriptor = nullptr;
        ASSERT_TRUE(ZiDrawRegion_Start(region, kVgXDrawRegionStartClear, &descriptor, nullptr)) << step.what;
        ZiDrawRegion_End(region);
        ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
        TZpPixels frame;
        ZpDirectDrawSurface_GetPixels(surface, &frame);
        // Counting over the restored width catches a region that kept an old one: with 8 columns
        // instead of 12 the count would be 32, not 48.
        size_t cleared = 0;
        for (LONG y = 0; y < frame.height; ++y)
            for (LONG x = 0; x < frame.width; ++x) cleared += Read(frame, x, y) == step.white;
        EXPECT_EQ(cleared, (size_t)step.width * 4) << step.what << ": every pixel of the restored surface";
        ASSERT_TRUE(ZiDrawContext_Start(dc, StandInView()));
        EXPECT_EQ(ZiDrawContext_GetValidationFlags(dc), 0u) << step.what << ": rebuilt once";
        ASSERT_TRUE(ZiDrawContext_End(dc, StandInView()));
    }
}

TEST_F(DDSurfaceTest, AMaskedContextGetsAnEmptyClipMaskRecord) {
    uint8_t maskByte = 0xF0;
    TVgDrawContextData data = NoPaneData();
    data.maskState = kVgTrue;
    data.mask = {&maskByte, 8, 1, 1, kVgEndianBig};
    TVgObject dc = NewContext(NewSurface(8, 2, k24), data);
    ASSERT_TRUE(ZiDrawContext_Validate(dc));
    // The record is there because the context has a mask, but it is no copy of it: a copied mask
    // would make the sum below 8 + 1 + 1 = 10.
    const TVgBitmap *clip = ZiDrawContext_GetDrawRegion(dc)->descriptor.clipMask;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->image, nullptr);
    EXPECT_EQ(clip->width + clip->height + clip->rowBytes + clip->bitOrder, 0u) << "zero-filled";
}

}  // namespace
