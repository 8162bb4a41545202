/*
 * The software engine's registration answers and its draw contexts: the
 * gestalt and device check, binding to memory buffers, window DCs of every
 * depth (the 16-bit probe among them) and DirectDraw surfaces, the palette
 * map against a brute-force search, and creation failures that must leave
 * nothing behind.
 */
#include "EngineTestSupport.h"

#include "DebugCapture.h"

#include <random>
#include <string.h>

namespace {

// A snapshot of the GDI objects alive at one moment. The defaulted comparison looks at the three
// counts separately, so a leaked DC cannot be hidden by a bitmap released elsewhere.
struct GdiCounts {
    DWORD dcs = 0, bitmaps = 0, regions = 0;
    bool operator==(const GdiCounts &) const = default;
};

GdiCounts CountGdi() {
    GdiCounts counts;
    ZpGdi_CountObjects(&counts.dcs, &counts.bitmaps, &counts.regions);
    return counts;
}

// Asks for the fixed answers through one table. Selectors 6 and 7 are taken apart from it, as the
// first writes text and the second follows the memory the platform reports.
TEST_F(SoftwareTest, RegistersFirstWithItsGestaltAnswers) {
    EXPECT_EQ(engine_->enabled, 1u);
    EXPECT_NE(engine_->bitmapBindColorTable, nullptr) << "it has the colour-table methods";
    struct Case {
        uint32_t selector;
        TKyStatus status;
        uint32_t answer;
    };
    // An unknown selector must fail and also leave the caller's variable alone, which is why those
    // rows expect the 0xABCD that the loop puts there before each call.
    const Case cases[] = {
        {0, kKyStatusOK, 0x1E003},
        {1, kKyStatusOK, 0},
        {2, kKyStatusOK, 0},
        {3, kKyStatusOK, 0},
        {4, kKyStatusOK, 3},
        {5, kKyStatusOK, 15},
        {8, kKyStatusOK, 0},
        {9, kKyStatusUnknownSelector, 0xABCD},
        {0xFFFFFFFF, kKyStatusUnknownSelector, 0xABCD},
    };
    for (const Case &c : cases) {
        uint32_t answer = 0xABCD;
        EXPECT_EQ(KyEngineGestalt(engine_, c.selector, &answer), c.status) << "selector " << c.selector;
        EXPECT_EQ(answer, c.answer) << "selector " << c.selector;
    }
    // The buffer is filled with x first, so the comparison of 16 bytes succeeds only if the call
    // itself writes the 15 characters and the closing NUL.
    char name[16];
    memset(name, 'x', sizeof name);
    EXPECT_EQ(KyEngineGestalt(engine_, 6, name), kKyStatusOK);
    EXPECT_EQ(memcmp(name, "Tavrin Software", 16), 0) << "the name and its NUL fill 16 bytes";

    struct Memory {
        uint64_t available;
        uint32_t answer;
    };
    // The third amount, 5 x 2^30 bytes, does not fit 32 bits and must give 0xFFFFFFFF, not its low
    // word 0x40000000. The answer starts at 1, so that the 0 expected for no memory has to be
    // written by the call.
    for (Memory m : {Memory{123456789, 123456789}, Memory{0xFFFFFFFFull, 0xFFFFFFFF}, Memory{5ull << 30, 0xFFFFFFFF},
                     Memory{0, 0}}) {
        ZpMemoryStatus_SetAvailablePhysical(m.available);
        uint32_t answer = 1;
        EXPECT_EQ(KyEngineGestalt(engine_, 7, &answer), kKyStatusOK);
        EXPECT_EQ(answer, m.answer) << m.available << " bytes available: saturates at 32 bits";
    }
}

// The check and the creation of a context do not agree on what they take. Memory of pixel types 1
// and 3 is refused here, though MemoryContextsAddressTheRectanglesCorner makes contexts on both,
// and device type 1 passes here but no context can be made on it.
TEST_F(SoftwareTest, DeviceCheckTakesEveryDeviceButMemoryOfOtherLayouts) {
    for (TKyPixelType pixelType = 0; pixelType <= 9; ++pixelType) {
        const bool accepted = pixelType == 2 || pixelType == 4 || pixelType == 7 || pixelType == 8;
        // No buffer is given, so the verdict for memory has to come from the pixel type, not from
        // the address or the row length.
        TKyDevice device = MemoryDevice(nullptr, 0, pixelType);
        EXPECT_EQ(KyEngineCheckDevice(engine_, &device), accepted ? kKyStatusOK : kKyStatusBadParameter)
            << "memory of pixel type " << pixelType;
    }
    for (TKyDeviceType type : {kKyDeviceType1, kKyDeviceWin32DC, kKyDeviceDirectDraw}) {
        TKyDevice device{};
        device.deviceType = type;
        EXPECT_EQ(KyEngineCheckDevice(engine_, &device), kKyStatusOK) << "device type " << type;
    }
    TKyDevice type1{};
    type1.deviceType = kKyDeviceType1;
    EXPECT_EQ(New(type1, Rect(0, 4, 0, 4)), nullptr);
    EXPECT_EQ(status_, kKyStatusBadParameter) << "no context is made on device type 1";
}

// The context must point at the rectangle's corner, not at the buffer's start. Rect takes left,
// right, top, bottom, so (3, 10, 5, 9) is 7 pixels wide and 4 high. With 4 bytes a pixel its
// corner lies 5 x 64 + 3 x 4 = 332 bytes into the buffer.
TEST_F(SoftwareTest, MemoryContextsAddressTheRectanglesCorner) {
    struct Case {
        TKyPixelType pixelType;
        TKyStatus status;
        int32_t bytesPerPixel;
    };
    const Case cases[] = {
        {1, kKyStatusOK, 2},           {2, kKyStatusOK, 2},           {3, kKyStatusOK, 4},
        {4, kKyStatusOK, 4},           {7, kKyStatusOK, 2},           {8, kKyStatusOK, 3},
        {0, kKyStatusBadParameter, 0}, {5, kKyStatusBadParameter, 0}, {6, kKyStatusBadParameter, 0},
        {9, kKyStatusBadParameter, 0},
    };
    static uint8_t buffer[64 * 40];
    for (const Case &c : cases) {
        TKyDrawContext *context = New(MemoryDevice(buffer, 64, c.pixelType), Rect(3, 10, 5, 9));
        EXPECT_EQ(status_, c.status) << "pixel type " << c.pixelType;
        // A refused pixel type has no private record to look at; its status has been compared
        // already.
        if (!context) continue;
        TKyDrawPrivate *p = Private(context);
        EXPECT_EQ(p->bytesPerPixel, c.bytesPerPixel) << "pixel type " << c.pixelType;
        EXPECT_EQ(p->baseAddr, buffer + 5 * 64 + 3 * c.bytesPerPixel) << "pixel type " << c.pixelType;
        EXPECT_EQ(p->width, 7);
        EXPECT_EQ(p->height, 4);
        EXPECT_EQ(p->pixelType, c.pixelType);
        EXPECT_EQ(p->drawContext, context);
        KyDrawContextDelete(context);
    }
}

TEST_F(SoftwareTest, CreationChecksClipRectangleAndFlags) {
    static uint8_t buffer[16 * 16 * 4];
    const TKyDevice device = MemoryDevice(buffer, 64, kKyPixelARGB32);
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    // The two clips share one region and differ in their type alone, so the refusal of the first
    // is due to the type.
    const TKyClip badClip{2, region}, clip{kKyClipWin32Region, region};
    EXPECT_EQ(New(device, Rect(0, 4, 0, 4), 0, &badClip), nullptr);
    EXPECT_EQ(status_, kKyStatusBadParameter) << "clip type 2";
    TKyDrawContext *clipped = New(device, Rect(0, 4, 0, 4), 0, &clip);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(Private(clipped)->clipRegion, region);
    // Only a right side left of the left side, or a bottom above the top, is an error. Equal
    // sides, as in the loop after this one, make a context of no width or no height.
    for (TKyRect inverted : {Rect(4, 3, 0, 4), Rect(0, 4, 4, 3)}) {
        EXPECT_EQ(New(device, inverted), nullptr);
        EXPECT_EQ(status_, kKyStatusBadParameter) << "an inverted rectangle";
    }
    for (TKyRect empty : {Rect(2, 2, 0, 4), Rect(0, 4, 3, 3)})
        EXPECT_NE(New(device, empty), nullptr) << "an empty rectangle is accepted";

    // What a context makes of its creation flags: the flags it keeps, the bytes of a depth, and
    // the z function it starts with.
    struct Case {
        uint32_t flags;
        uint32_t kept;
        int32_t zElementSize;
        uint32_t zFunction;
    };
    // Flag 0x8 brings 0x4 with it, so 0xC is kept. Without 0x1 or 0x2 a depth takes 2 bytes, and
    // with 0x2 it takes 4. Flag 0x1 does away with the z buffer and wins over 0x2: 0x13 holds both
    // and still gives an element size of 0, no buffer and z function 0.
    for (Case c :
         {Case{0, 0, 2, 1}, Case{0x8, 0xC, 2, 1}, Case{0x1, 0x1, 0, 0}, Case{0x2, 0x2, 4, 1}, Case{0x13, 0x13, 0, 0}}) {
        TKyDrawContext *context = New(device, Rect(0, 4, 0, 4), c.flags);
        ASSERT_NE(context, nullptr) << "flags " << c.flags;
        EXPECT_EQ(Private(context)->flags, c.kept) << "flags " << c.flags;
        EXPECT_EQ(Private(context)->zElementSize, c.zElementSize) << "flags " << c.flags;
        EXPECT_EQ(Private(context)->zBuffer != nullptr, c.zElementSize != 0) << "flags " << c.flags;
        EXPECT_EQ(GetInt(context, kKyTagZFunction), c.zFunction) << "flags " << c.flags;
    }
    DeleteObject(region);
}

TEST_F(SoftwareTest, SizesBeyondWhatCanBeHeldAreRefusedBeforeAnythingIsMade) {
    static uint8_t buffer[16];
    Display window(ZpPixelFormat_RGB32, 8, 8);
    // Both counts are taken once the window exists, so whatever it needs is part of the baseline
    // and a difference can only come from the refused creations.
    const GdiCounts gdi = CountGdi();
    const size_t live = KyMgrLiveAllocations();
    struct Case {
        const char *what;
        TKyDevice device;
        TKyRect rect;
        TKyStatus status;
    };
    // Each size overflows in its own way. 0x40000000 pixels of 4 bytes make 2^32 bytes, which
    // would wrap to 0 in 32 bits. INT32_MAX squared is just under 2^62 depths, before their size
    // is multiplied in. INT32_MAX - INT32_MIN is 2^32 - 1, more than a signed width can hold, and
    // that counts as a bad parameter, not as a lack of memory.
    const Case cases[] = {
        {"a window row of 4 GB", WindowDevice(window.DC()), Rect(0, 0x40000000, 0, 1), kKyStatusOutOfMemory},
        {"a z buffer of 2^62 elements", MemoryDevice(buffer, 4, kKyPixelARGB32), Rect(0, INT32_MAX, 0, INT32_MAX),
         kKyStatusOutOfMemory},
        {"a width past 32 bits", MemoryDevice(buffer, 4, kKyPixelARGB32), Rect(INT32_MIN, INT32_MAX, 0, 1),
         kKyStatusBadParameter},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(New(c.device, c.rect), nullptr) << c.what;
        EXPECT_EQ(status_, c.status) << c.what;
        EXPECT_EQ(CountGdi(), gdi) << c.what;
        EXPECT_EQ(KyMgrLiveAllocations(), live) << c.what;
    }
}

// A window is not drawn into directly: the context gets a section of the rectangle's size, here 5
// x 3 pixels, and its base address is the section's first byte.
TEST_F(SoftwareTest, WindowContextsDrawIntoADIBSectionOfTheWindowsLayout) {
    struct Case {
        TZpPixelFormat format;
        TKyPixelType pixelType;
        int32_t bytesPerPixel;
        uint32_t eightBitDevice;
        DWORD compression;
        DWORD masks[3];
    };
    // An 8-bit window is drawn in 32 bits and only marked by eightBitDevice. The 5-5-5 and 5-6-5
    // sections must name their channel masks, because BI_RGB at 16 bits means 5-5-5 and could not
    // express the other. A 4-4-4 window is still accepted, with the pixel type for an unknown
    // layout and no masks.
    const Case cases[] = {
        {ZpPixelFormat_RGB32, kKyPixelARGB32, 4, 0, BI_RGB, {0, 0, 0}},
        {ZpPixelFormat_RGB24, kKyPixelRGB24, 3, 0, BI_RGB, {0, 0, 0}},
        {ZpPixelFormat_Palette8, kKyPixelARGB32, 4, 1, BI_RGB, {0, 0, 0}},
        {ZpPixelFormat_RGB16_555, kKyPixelARGB16, 2, 0, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}},
        {ZpPixelFormat_RGB16_565, kKyPixelRGB16_565, 2, 0, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
        {ZpPixelFormat_RGB16_444, kKyPixelRGB16, 2, 0, BI_RGB, {0, 0, 0}},
    };
    // Counted before any window is made but compared while one is still open, so the comparison
    // relies on a Display adding nothing to these counts.
    const GdiCounts before = CountGdi();
    for (const Case &c : cases) {
        Display window(c.format, 32, 16);
        TKyDrawContext *context = New(WindowDevice(window.DC()), Rect(2, 7, 1, 4));
        ASSERT_NE(context, nullptr) << "format " << c.format;
        TKyDrawPrivate *p = Private(context);
        EXPECT_EQ(p->pixelType, c.pixelType) << "format " << c.format;
        EXPECT_EQ(p->bytesPerPixel, c.bytesPerPixel) << "format " << c.format;
        EXPECT_EQ(p->eightBitDevice, c.eightBitDevice) << "format " << c.format;
        EXPECT_EQ(p->offscreenDIB, 1u);
        EXPECT_EQ(p->windowDC, window.DC());
        // Integer division rounds up to a multiple of 4: five pixels of 3 bytes are 15, and (15 +
        // 3) / 4 * 4 gives 16; five of 2 bytes are 10 and give 12.
        EXPECT_EQ(p->rowBytes, (5 * c.bytesPerPixel + 3) / 4 * 4) << "rows padded to 4 bytes";
        DIBSECTION section{};
        // GetObject fills a whole DIBSECTION only for a bitmap made as a section, so the returned
        // size also proves the kind of the handle. The test stops here otherwise, since the lines
        // below read the structure.
        ASSERT_EQ(GetObjectA(p->dibSection, sizeof section, &section), (int)sizeof section);
        EXPECT_EQ(section.dsBm.bmBits, p->baseAddr) << "drawing goes to the section";
        EXPECT_EQ(section.dsBmih.biWidth, 5);
        EXPECT_EQ(section.dsBmih.biHeight, -3) << "rows top-down";
        EXPECT_EQ(section.dsBmih.biBitCount, 8 * c.bytesPerPixel);
        EXPECT_EQ(section.dsBmih.biCompression, c.compression) << "format " << c.format;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(section.dsBitfields[i], c.masks[i]) << "format " << c.format;
        KyDrawContextDelete(context);
        EXPECT_EQ(CountGdi(), before) << "deletion releases the DC and the section";
    }
}

// A failed probe costs the context its exact layout but not its existence. The same 5-6-5 format
// gives kKyPixelRGB16_565 when the probe works; here it gives kKyPixelRGB16 and one debug message.
TEST_F(SoftwareTest, ASixteenBitWindowWhoseProbeCannotBeMadeIsOfTheUnknownLayout) {
    Display window(ZpPixelFormat_RGB16_565, 8, 8);
    DebugCapture capture;
    ZpGdi_InjectFailure(ZpGdiCall_CreateDIBitmap, 0, 1);
    TKyDrawContext *context = New(WindowDevice(window.DC()), Rect(0, 8, 0, 8));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Private(context)->pixelType, kKyPixelRGB16);
    EXPECT_EQ(capture.Count("CreateDIBitmap failed"), 1u);
}

TEST_F(SoftwareTest, SurfaceContextsTakeTheSurfaceFormat) {
    struct Case {
        const char *what;
        DDPIXELFORMAT format;
        TKyStatus status;
        TKyPixelType pixelType;
        int32_t bytesPerPixel;
    };
    // A palette surface needs both the RGB and the palette flag. Unlike a 4-4-4 window, which gets
    // the unknown layout, a 4-4-4 surface is refused.
    const Case cases[] = {
        {"8-bit palette", MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8), kKyStatusOK, 6, 1},
        {"8-bit palette without the RGB flag", MakeFormat(DDPF_PALETTEINDEXED8, 8), kKyStatusBadParameter, 0, 0},
        {"8-bit RGB", MakeFormat(DDPF_RGB, 8, 0xE0, 0x1C, 0x03), kKyStatusBadParameter, 0, 0},
        {"5-5-5", MakeFormat(DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F), kKyStatusOK, 2, 2},
        {"5-6-5", MakeFormat(DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F), kKyStatusOK, 7, 2},
        {"4-4-4", MakeFormat(DDPF_RGB, 16, 0x0F00, 0x00F0, 0x000F), kKyStatusBadParameter, 0, 0},
        {"24-bit", MakeFormat(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF), kKyStatusOK, 8, 3},
        {"32-bit", MakeFormat(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF), kKyStatusOK, 4, 4},
    };
    for (const Case &c : cases) {
        Surface surface(16, 8, c.format);
        ASSERT_NE(surface.Get(), nullptr) << c.what;
        TKyDrawContext *context = New(SurfaceDevice(surface.Get(), 2, 1), Rect(1, 9, 2, 6));
        EXPECT_EQ(status_, c.status) << c.what;
        if (!context) continue;
        TKyDrawPrivate *p = Private(context);
        EXPECT_EQ(p->pixelType, c.pixelType) << c.what;
        EXPECT_EQ(p->bytesPerPixel, c.bytesPerPixel) << c.what;
        EXPECT_EQ(p->eightBitDevice, c.pixelType == 6 ? 1u : 0u) << c.what;
        EXPECT_EQ(p->offscreenDIB, 0u);
        EXPECT_EQ(p->baseAddr, nullptr) << c.what << ": addressed only while locked";
        EXPECT_EQ(p->ddSurface, surface.Get());
        EXPECT_EQ(p->ddObjectKind, 2u);
        EXPECT_EQ(p->paletteMap != nullptr, c.pixelType == 6) << c.what;
        // The count is 0 for a palette surface whose references have all been released, and -1 for
        // a surface of the other formats, which has no palette.
        EXPECT_EQ(ZpDirectDrawSurface_PaletteRefs(surface.Get()), c.pixelType == 6 ? 0 : -1)
            << c.what << ": the palette was given back";
        KyDrawContextDelete(context);
    }
}

TEST_F(SoftwareTest, SurfaceContextsRefuseUnknownKindsAndUnreadableSurfaces) {
    const DDPIXELFORMAT palette = MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8);
    struct Case {
        const char *what;
        uint32_t objectKind, surfaceKind;
        TZpSurfaceMethod failing;
        TKyStatus status;
    };
    // The status tells the causes apart: a wrong kind or a surface that cannot be described is a
    // bad parameter, while a palette that cannot be read is a device error. The loop injects a
    // failure for each row, so the two rows about kinds name Lock, and they expect the bad
    // parameter all the same.
    const Case cases[] = {
        {"object kind 3", 3, 1, ZpSurfaceMethod_Lock, kKyStatusBadParameter},
        {"surface kind 0", 1, 0, ZpSurfaceMethod_Lock, kKyStatusBadParameter},
        {"no description", 1, 1, ZpSurfaceMethod_GetSurfaceDesc, kKyStatusBadParameter},
        {"no palette", 1, 1, ZpSurfaceMethod_GetPalette, kKyStatusDeviceError},
        {"no palette entries", 1, 1, ZpSurfaceMethod_GetEntries, kKyStatusDeviceError},
    };
    for (const Case &c : cases) {
        Surface surface(8, 8, palette);
        ZpDirectDrawSurface_InjectFailure(surface.Get(), c.failing, DDERR_GENERIC, 0, ZpSurfaceFailForever);
        const size_t live = KyMgrLiveAllocations();
        EXPECT_EQ(New(SurfaceDevice(surface.Get(), c.objectKind, c.surfaceKind), Rect(0, 8, 0, 8)), nullptr) << c.what;
        EXPECT_EQ(status_, c.status) << c.what;
        EXPECT_EQ(KyMgrLiveAllocations(), live) << c.what << ": nothing is kept";
        EXPECT_EQ(ZpDirectDrawSurface_PaletteRefs(surface.Get()), 0) << c.what << ": the palette was given back";
    }
}

/* Every allocation and every DC or section a creation needs can fail: the
 * answer is 2 and nothing stays behind. */
TEST_F(SoftwareTest, FailuresDuringCreationLeaveNothingBehind) {
    // Window and surface are made once and outlive the loops, so the counts taken below stay valid
    // as a baseline for every attempt.
    Display window16(ZpPixelFormat_RGB16_565, 16, 16);
    Surface surface(16, 16, MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8));
    static uint8_t buffer[16 * 64];
    const TKyDevice devices[] = {MemoryDevice(buffer, 64, kKyPixelARGB32), WindowDevice(window16.DC()),
                                 SurfaceDevice(surface.Get())};
    const GdiCounts gdi = CountGdi();
    for (const TKyDevice &device : devices) {
        const size_t live = KyMgrLiveAllocations();
        // Fails the first allocation, then the second, and so on until a creation succeeds because
        // it needs fewer than n. With three allocations, n = 1, 2 and 3 fail and n = 4 ends the
        // loop. The limit of 20 keeps a creation that never succeeds from looping forever.
        for (uint32_t n = 1;; ++n) {
            ASSERT_LT(n, 20u) << "device type " << device.deviceType;
            KyMgrFailAllocationAfter(n);
            TKyDrawContext *context = New(device, Rect(0, 16, 0, 16));
            // Disarmed at once: when the creation succeeded, the countdown has not run out and
            // would otherwise hit some later allocation.
            KyMgrFailAllocationAfter(0);
            if (context) {
                EXPECT_GT(n, 2u) << "the context, its private record and its z buffer are allocations";
                KyDrawContextDelete(context);
                break;
            }
            EXPECT_EQ(status_, kKyStatusOutOfMemory) << "device type " << device.deviceType << ", allocation " << n;
            EXPECT_EQ(KyMgrLiveAllocations(), live) << "device type " << device.deviceType << ", allocation " << n;
            EXPECT_EQ(CountGdi(), gdi) << "device type " << device.deviceType << ", allocation " << n;
        }
        EXPECT_EQ(KyMgrLiveAllocations(), live);
    }
    // Only a window context needs these two calls. CreateDIBitmap is not among them, since its
    // failure does not prevent a context, as the test of the 16-bit probe shows.
    for (TZpGdiCall call : {ZpGdiCall_CreateCompatibleDC, ZpGdiCall_CreateDIBSection}) {
        ZpGdi_InjectFailure(call, 0, 1);
        EXPECT_EQ(New(WindowDevice(window16.DC()), Rect(0, 16, 0, 16)), nullptr) << "GDI call " << call;
        EXPECT_EQ(status_, kKyStatusOutOfMemory) << "GDI call " << call;
        EXPECT_EQ(CountGdi(), gdi) << "GDI call " << call;
    }
    EXPECT_EQ(ZpDirectDrawSurface_PaletteRefs(surface.Get()), 0);
}

// Compares the map with a brute-force search. The 4096 cells are 16 levels each of red, green and
// blue, with red in the top four bits: cell 0x5A3 stands for red 5, green 10, blue 3. One map
// serves all four palettes, so each build must replace everything the previous one left.
TEST(PaletteMap, CubeHoldsTheNearestColourOfRandomPalettes) {
    std::mt19937 random(5);
    uint8_t *map = nullptr;
    ASSERT_EQ(KySWPaletteMapNew(&map), kKyStatusOK);
    for (int palette = 0; palette < 4; ++palette) {
        // The first two palettes are random. The other two draw their 256 entries from nine greys,
        // from 0 to 0xF8F8F8, so many indices hold the same colour. Since indices are compared and
        // not colours, the map must settle ties as Nearest does.
        uint32_t colors[256];
        /* the later palettes repeat colours, so that ties occur */
        for (uint32_t &c : colors) c = palette < 2 ? (random() & 0xFFFFFF) : (random() % 9) * 0x1F1F1F;
        ASSERT_EQ(KySWPaletteMapBuild(colors, map), kKyStatusOK);
        EXPECT_EQ(memcmp(map, colors, sizeof colors), 0) << "the colours lead the map";
        // Mismatches are counted and checked once, so a wrong cube gives one failure per palette,
        // not thousands.
        int wrong = 0;
        for (int cell = 0; cell < 4096; ++cell)
            wrong += KySWPaletteCube(map)[cell] != Nearest(colors, cell >> 8, (cell >> 4) & 15, cell & 15);
        EXPECT_EQ(wrong, 0) << "palette " << palette;
        // A lookup drops the top bit and the lowest bit of each five-bit channel, which leaves the
        // four-bit levels of a cell. 0x56B5 has 21 in every channel, 21 >> 1 is 10, and so it must
        // give the entry of cell 0xAAA.
        for (int i = 0; i < 50; ++i) {
            const uint16_t color = (uint16_t)random();
            uint8_t index = 0;
            KySWPaletteMapLookup(map, color, &index);
            EXPECT_EQ(index, Nearest(colors, (color >> 11) & 15, (color >> 6) & 15, (color >> 1) & 15))
                << std::hex << "1-5-5-5 colour 0x" << color;
        }
    }
    KySWPaletteMapDelete(map);
}

// Joins the two halves tested apart: the colours read from the surface's palette must lead the
// context's map, and the cube must be built from them.
TEST_F(SoftwareTest, ASurfacePaletteBecomesTheContextsMap) {
    Surface surface(4, 4, MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8));
    const std::vector<uint32_t> colors = PaletteColors(surface.Get());
    // The comparison below reads 1024 bytes, 256 colours of 4 bytes, so the test must not go on
    // with fewer.
    ASSERT_EQ(colors.size(), 256u);
    TKyDrawContext *context = New(SurfaceDevice(surface.Get()), Rect(0, 4, 0, 4));
    ASSERT_NE(context, nullptr);
    const uint8_t *map = Private(context)->paletteMap;
    EXPECT_EQ(memcmp(map, colors.data(), 1024), 0);
    int wrong = 0;
    for (int cell = 0; cell < 4096; ++cell)
        wrong += KySWPaletteCube(map)[cell] != Nearest(colors.data(), cell >> 8, (cell >> 4) & 15, cell & 15);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
