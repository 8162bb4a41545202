/*
 * The software engine's frame: clears checked against pixman as an
 * independent packer (and the brute-force cube cell for 8 bits) on
 * canary-bordered buffers, depth clears, initial contexts, the notices,
 * the window copies of each buffering mode, and the surface lock.
 */
#include "EngineTestSupport.h"

#include "PixmanPack.h"

#include <random>
#include <string.h>

namespace {

// Checks what software contexts write into memory buffers, windows and surfaces, and when. The
// fixtures MemoryFrame, WindowFrame and SurfaceFrame each build a context over a target the test
// can read back; a test sets the background, starts and ends frames, and compares pixels, depth,
// locks or notices with expected values. Expected clear colours begin with Channel8, which scales
// by 255.99 and truncates, so 1.0 gives 255 and 0.5 gives 127. Notices append to the file-wide
// lists gNotices and gOrder, which must be cleared before the frame under test.
uint32_t Channel8(float c) { return (uint32_t)(c * 255.99f); }

// Puts the lowest byte first, so pixels of 1 to 4 bytes compare as plain integers whatever their
// alignment: bytes 34 12 read as 0x1234.
uint32_t ReadPixel(const uint8_t *at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= (uint32_t)at[i] << (8 * i);
    return value;
}

void SetBackground(TKyDrawContext *c, float a, float r, float g, float b) {
    SetFloat(c, kKyTagBackgroundAlpha, a);
    SetFloat(c, kKyTagBackgroundRed, r);
    SetFloat(c, kKyTagBackgroundGreen, g);
    SetFloat(c, kKyTagBackgroundBlue, b);
}

/* A caller's buffer of 16 rows of 64 bytes, every byte a canary, with a
 * context of 10 x 7 pixels at (3, 2). */
class MemoryFrame : public SoftwareTest {
protected:
    // Even at 4 bytes a pixel the rectangle ends at byte (3 + 10) * 4 = 52 of 64 and at row 9 of
    // 16, so canaries surround it on every side.
    enum { kRowBytes = 64, kRows = 16, kLeft = 3, kTop = 2, kWidth = 10, kHeight = 7 };
    static constexpr uint8_t kCanary = 0xA5;
    // The canaries go in before the context is made, so a write during creation would be noticed
    // too. Each call wipes the image of a context made earlier on the same buffer.
    TKyDrawContext *Make(TKyPixelType pixelType, uint32_t flags = 0) {
        memset(buffer_, kCanary, sizeof buffer_);
        return New(MemoryDevice(buffer_, kRowBytes, pixelType), Rect(kLeft, kLeft + kWidth, kTop, kTop + kHeight),
                   flags);
    }
    /* The bytes of pixel (x, y) of the context's rectangle. */
    uint8_t *At(int x, int y, int bytes) { return buffer_ + (kTop + y) * kRowBytes + (kLeft + x) * bytes; }
    /* Counts the bytes outside the area of the rectangle that are no longer canaries. */
    int CanariesLost(int bytes, const TKyRect &area) {
        int lost = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kRowBytes; ++column) {
                // The area is in context coordinates, so byte columns become pixels first: at 3
                // bytes a pixel, columns 9 to 11 are pixel 0. An empty area demands that the
                // entire buffer still hold canaries.
                const int x = (column / bytes) - kLeft, y = row - kTop;
                const bool inside = column >= kLeft * bytes && column < (kLeft + kWidth) * bytes && x >= area.left &&
                                    x < area.right && y >= area.top && y < area.bottom;
                lost += !inside && buffer_[row * kRowBytes + column] != kCanary;
            }
        }
        return lost;
    }
    uint8_t buffer_[kRowBytes * kRows];
};

TEST_F(MemoryFrame, ClearsEqualPixmansPackingInEveryLayoutAndOnlyInsideTheDirtyRectangle) {
    struct Layout {
        TKyPixelType pixelType;
        pixman_format_code_t pixman;
        int bytes;
    };
    // RGB16 and RGB32 are paired with the same alpha-carrying formats as ARGB16 and ARGB32, so the
    // background's alpha is expected in their top bits too.
    const Layout layouts[] = {
        {kKyPixelRGB16, PIXMAN_a1r5g5b5, 2},   {kKyPixelARGB16, PIXMAN_a1r5g5b5, 2},
        {kKyPixelRGB32, PIXMAN_a8r8g8b8, 4},   {kKyPixelARGB32, PIXMAN_a8r8g8b8, 4},
        {kKyPixelRGB16_565, PIXMAN_r5g6b5, 2}, {kKyPixelRGB24, PIXMAN_r8g8b8, 3},
    };
    struct Dirty {
        const char *what;
        bool given;
        TKyRect rect; /* as passed */
        TKyRect area; /* what it covers, cut to the context */
    };
    // The partly outside case is cut from columns -3 to 4 and rows 3 to 20 down to columns 0 to 4
    // and rows 3 to 7, 16 pixels. An inverted rectangle must cover nothing rather than be swapped
    // round.
    const Dirty dirties[] = {
        {"none", false, {}, Rect(0, kWidth, 0, kHeight)},
        {"inside", true, Rect(2, 9, 1, 5), Rect(2, 9, 1, 5)},
        {"partly outside", true, Rect(-3, 4, 3, 20), Rect(0, 4, 3, kHeight)},
        {"empty", true, Rect(5, 5, 1, 6), Rect(5, 5, 1, 6)},
        {"inverted", true, Rect(8, 3, 1, 6), Rect(0, 0, 0, 0)},
        {"outside", true, Rect(40, 50, 1, 6), Rect(0, 0, 0, 0)},
    };
    // The fixed seed gives the same colours on each run of the same library, so a failure can be
    // repeated.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const Layout &layout : layouts) {
        for (int colour = 0; colour < 6; ++colour) {
            float c[4] = {unit(random), unit(random), unit(random), unit(random)};
            // The first two rounds replace the random colour with all ones and all zeros, the ends
            // of the range; the other four keep it.
            if (colour == 0) c[0] = c[1] = c[2] = c[3] = 1.0f;
            if (colour == 1) c[0] = c[1] = c[2] = c[3] = 0.0f;
            const uint32_t argb = Channel8(c[0]) << 24 | Channel8(c[1]) << 16 | Channel8(c[2]) << 8 | Channel8(c[3]);
            const uint32_t expected = PixmanPack(argb, layout.pixman);
            for (const Dirty &dirty : dirties) {
                // A new context and fresh canaries for each of the 6 x 6 x 6 combinations, so no
                // earlier clear can hide a missing or stray one.
                TKyDrawContext *context = Make(layout.pixelType);
                ASSERT_NE(context, nullptr);
                SetBackground(context, c[0], c[1], c[2], c[3]);
                RenderStart(context, dirty.given ? &dirty.rect : nullptr);
                // The pixels are read before render end: on a memory device the clear is already
                // in the caller's buffer when render start returns.
                int wrong = 0;
                for (int y = dirty.area.top; y < dirty.area.bottom; ++y)
                    for (int x = dirty.area.left; x < dirty.area.right; ++x)
                        wrong += ReadPixel(At(x, y, layout.bytes), layout.bytes) != expected;
                EXPECT_EQ(wrong, 0) << "pixel type " << layout.pixelType << std::hex << ", colour 0x" << argb
                                    << ", dirty rectangle " << dirty.what << ": pixman packs 0x" << expected;
                EXPECT_EQ(CanariesLost(layout.bytes, dirty.area), 0)
                    << "pixel type " << layout.pixelType << ", dirty rectangle " << dirty.what;
                EXPECT_EQ(RenderEnd(context), kKyStatusOK);
                KyDrawContextDelete(context);
            }
        }
    }
}

TEST_F(MemoryFrame, FiveSixFiveWhiteIsAllOnesAndTheOneFiveFiveFiveAlphaBitFollowsAlpha) {
    TKyDrawContext *context = Make(kKyPixelRGB16_565);
    SetBackground(context, 1, 1, 1, 1);
    RenderStart(context);
    EXPECT_EQ(ReadPixel(At(0, 0, 2), 2), 0xFFFFu) << "six green bits";
    struct Case {
        float alpha;
        uint32_t bit15;
    };
    // By Channel8's scaling 0.5 becomes 127, whose top bit is clear, while 0.51 becomes 130, whose
    // top bit is set. The bit therefore switches between these two values.
    for (Case c : {Case{0.4f, 0}, Case{0.6f, 0x8000}, Case{0.5f, 0}, Case{0.51f, 0x8000}}) {
        context = Make(kKyPixelARGB16);
        SetBackground(context, c.alpha, 0, 0, 0);
        RenderStart(context);
        EXPECT_EQ(ReadPixel(At(4, 4, 2), 2), c.bit15) << "alpha " << c.alpha;
    }
    context = Make(kKyPixelARGB32);
    // Values above 1 must give 0xFF, and negative values and NaN must give 0. Unclamped, a blue of
    // 1.5 would scale to 383, or 0x17F, and its ninth bit would land in green.
    SetBackground(context, 2.0f, -1.0f, NAN, 1.5f);
    RenderStart(context);
    EXPECT_EQ(ReadPixel(At(1, 1, 4), 4), 0xFF0000FFu) << "channels outside 0 to 1 stay in their own bits";
}

/* The z buffer with its spare bytes, as the engine laid it out. */
struct ZView {
    // Borrowed from the context and read afresh on each call, so a view must not be used after its
    // context is deleted.
    TKyDrawPrivate *p;
    uint32_t At(int x, int y) const {
        // Elements are stored row after row without padding: in a 10-wide buffer of 2-byte
        // elements, (2, 1) lies at byte (10 + 2) * 2 = 24.
        const uint8_t *e = p->zBuffer + ((size_t)y * p->width + x) * p->zElementSize;
        return ReadPixel(e, p->zElementSize);
    }
    // Starts at the block, not at the first element, and includes 8 spare bytes: 10 x 7 elements
    // of 2 bytes make 148 bytes. Any element then reads as the value repeated, such as 0x2222.
    void Fill(uint8_t value) const { memset(p->zBlock, value, (size_t)p->width * p->height * p->zElementSize + 8); }
    // Looks at the first four bytes of the block and the four just after the last element, so a
    // depth clear that runs over either end is noticed.
    bool SparesAre(uint8_t value) const {
        const uint8_t *end = p->zBuffer + (size_t)p->width * p->height * p->zElementSize;
        for (int i = 0; i < 4; ++i)
            if (p->zBlock[i] != value || end[i] != value) return false;
        return true;
    }
};

TEST_F(MemoryFrame, DepthIsClearedToTheFarthestValueOverTheDirtyRectangle) {
    for (uint32_t flags : {0u, (uint32_t)kKyContextDeepZ}) {
        TKyDrawContext *context = Make(kKyPixelARGB32, flags);
        const ZView z{Private(context)};
        // Deep z elements have 4 bytes and the default ones 2, so the farthest value is all ones
        // at either width.
        const uint32_t far = flags ? 0xFFFFFFFFu : 0xFFFFu;
        z.Fill(0x22);
        RenderStart(context);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) wrong += z.At(x, y) != far;
        EXPECT_EQ(wrong, 0) << "flags " << flags;
        EXPECT_TRUE(z.SparesAre(0x22)) << "the spare bytes around the elements stay";

        // Filled again because the first frame left the farthest value everywhere, which would
        // hide a clear that ignores the dirty rectangle.
        z.Fill(0x22);
        const TKyRect dirty = Rect(2, 5, 1, 3);
        RenderStart(context, &dirty);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                ASSERT_EQ(z.At(x, y), inside ? far : (flags ? 0x22222222u : 0x2222u))
                    << "flags " << flags << " at (" << x << ", " << y << ")";
            }
        }
    }
}

struct NoticeCall {
    // Stamped by the recording function itself (3, 4 or 0), since the engine passes no slot number
    // to a notice.
    int slot;
    TKyDrawContext *context;
    // Copied, so that it can be examined after the notice has returned. The dirty rectangle stays
    // a pointer because the tests compare its address.
    TKyBuffer buffer;
    const TKyRect *dirty;
    uintptr_t userData;
};
// Shared by all tests in the file, so a test clears it before the frame whose notices it counts.
std::vector<NoticeCall> gNotices;

void BufferNotice3(TKyDrawContext *c, const TKyBuffer *b, const TKyRect *d, uintptr_t u) {
    gNotices.push_back({3, c, *b, d, u});
}
void BufferNotice4(TKyDrawContext *c, const TKyBuffer *b, const TKyRect *d, uintptr_t u) {
    gNotices.push_back({4, c, *b, d, u});
}
// This notice receives neither buffer nor rectangle, so the entry holds an empty buffer and a null
// rectangle.
void CompletedNotice(TKyDrawContext *c, uintptr_t u) { gNotices.push_back({0, c, {}, nullptr, u}); }

TEST_F(MemoryFrame, TheBufferNoticeTakesThePlaceOfTheColourClearOnly) {
    gNotices.clear();
    TKyDrawContext *context = Make(kKyPixelRGB24);
    // Uses the upper 32 bits as well, so a word cut to 32 bits would not compare equal. The braces
    // refuse a constant that doesn't fit, so this compiles only where uintptr_t has 64 bits.
    const uintptr_t userData = uintptr_t{0xFEDCBA9876543210u};
    ASSERT_EQ(SetNotice(context, kKyNoticeBufferInitialize, Notice(&BufferNotice3), userData), kKyStatusOK);
    // White differs from the canary, so a colour clear that ran in spite of the notice would be
    // seen below.
    SetBackground(context, 1, 1, 1, 1);
    const ZView z{Private(context)};
    z.Fill(0);
    const TKyRect dirty = Rect(1, 4, 1, 4);
    RenderStart(context, &dirty);
    ASSERT_EQ(gNotices.size(), 1u);
    const NoticeCall &call = gNotices[0];
    EXPECT_EQ(call.context, context);
    EXPECT_EQ(call.dirty, &dirty) << "the dirty rectangle as it was passed";
    EXPECT_EQ(call.userData, userData) << "a whole pointer-sized word";
    EXPECT_EQ(call.buffer.kind, 0u);
    EXPECT_EQ(call.buffer.rowBytes, kRowBytes);
    EXPECT_EQ(call.buffer.pixelType, kKyPixelRGB24);
    EXPECT_EQ(call.buffer.width, kWidth);
    EXPECT_EQ(call.buffer.height, kHeight);
    // The buffer describes the whole context: its base is the rectangle's corner, not the corner
    // of the dirty rectangle at (1, 1).
    EXPECT_EQ(call.buffer.baseAddr, At(0, 0, 3));
    EXPECT_EQ(CanariesLost(3, Rect(0, 0, 0, 0)), 0) << "no colour was written";
    // (2, 2) lies inside the dirty rectangle, and the depth there was 0 before the frame, so
    // 0xFFFF can only come from the clear.
    EXPECT_EQ(z.At(2, 2), 0xFFFFu) << "depth is still cleared";
}

TEST_F(MemoryFrame, RenderStartWithItselfKeepsImageAndDepth) {
    TKyDrawContext *context = Make(kKyPixelARGB32);
    const ZView z{Private(context)};
    z.Fill(0x31);
    SetBackground(context, 1, 1, 1, 1);
    // Naming the context as its own initial context means keeping what it holds: the white
    // background must not appear, and depth must keep the filled 0x3131.
    RenderStart(context, nullptr, context);
    EXPECT_EQ(CanariesLost(4, Rect(0, 0, 0, 0)), 0);
    EXPECT_EQ(z.At(3, 3), 0x3131u);
}

TEST_F(MemoryFrame, AnInitialContextLendsImageAndDepthOnlyWhenItCanStandForThisOne) {
    static uint8_t other[kRowBytes * kRows];
    auto makeInitial = [&](TKyPixelType pixelType, const TKyRect &rect, uint32_t flags) {
        // Because 7 is odd, the byte pattern repeats only after 256 bytes, or four rows, so a copy
        // from a wrong column or a neighbouring row doesn't match.
        for (size_t i = 0; i < sizeof other; ++i) other[i] = (uint8_t)(i * 7);
        TKyDrawContext *initial = New(MemoryDevice(other, kRowBytes, pixelType), rect, flags);
        // A context made without a z buffer has a null zBuffer, and there is then nothing to fill.
        if (initial && Private(initial)->zBuffer) ZView{Private(initial)}.Fill(0x44);
        return initial;
    };
    const TKyRect same = Rect(0, kWidth, 0, kHeight);
    TKyDrawContext *initial = makeInitial(kKyPixelARGB32, same, 0);
    TKyDrawContext *context = Make(kKyPixelARGB32);
    SetBackground(context, 1, 1, 1, 1);
    // The two rectangles have equal size but different places, (0, 0) in one buffer and (3, 2) in
    // the other. Pixels correspond by their position within each rectangle.
    RenderStart(context, nullptr, initial);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            wrong += memcmp(At(x, y, 4), other + y * kRowBytes + x * 4, 4) != 0 ||
                     ZView{Private(context)}.At(x, y) != 0x4444;
    EXPECT_EQ(wrong, 0) << "image and depth copied";
    EXPECT_EQ(CanariesLost(4, same), 0);

    memset(buffer_, kCanary, sizeof buffer_);
    const TKyRect dirty = Rect(1, 3, 2, 4);
    RenderStart(context, &dirty, initial);
    // The dirty rectangle applies to the source and the destination alike: context pixel (2, 3)
    // comes from byte 3 * 64 + 2 * 4 = 200 of the other buffer.
    EXPECT_EQ(memcmp(At(2, 3, 4), other + 3 * kRowBytes + 2 * 4, 4), 0) << "inside the dirty rectangle";
    EXPECT_EQ(CanariesLost(4, dirty), 0) << "nothing outside it";

    /* initial contexts that cannot stand for this one count as none: the frame is cleared */
    gFakes[0] = Fake(9, 9, 1);
    ASSERT_EQ(RegisterFake(0), kKyStatusOK);
    TKyDrawContext *foreign = nullptr;
    TKyDevice device = MemoryDevice(other, kRowBytes, kKyPixelARGB32);
    // Takes the second engine in the list, so the fake just registered must stand right behind the
    // head.
    ASSERT_EQ(KyDrawContextNew(&device, &same, nullptr, KyMgrGlobals.head->next, 0, &foreign), kKyStatusOK);
    Surface surface(kWidth, kHeight, MakeFormat(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF));
    struct Case {
        const char *what;
        TKyDrawContext *initial;
    };
    // Each makeInitial call rewrites the shared buffer, so only the last pattern remains. That
    // does no harm, since a refused initial context must leave a white clear and none of its
    // bytes.
    const Case cases[] = {
        {"another size", makeInitial(kKyPixelARGB32, Rect(0, kWidth, 0, kHeight + 1), 0)},
        {"another layout", makeInitial(kKyPixelRGB24, same, 0)},
        {"another z size", makeInitial(kKyPixelARGB32, same, kKyContextDeepZ)},
        {"no z buffer", makeInitial(kKyPixelARGB32, same, kKyContextNoZBuffer)},
        {"another engine", foreign},
        {"an unlocked surface", New(SurfaceDevice(surface.Get()), same)},
    };
    // Image and depth are accepted or refused together: an initial context that differs only in
    // its z buffer must not lend its image either.
    for (const Case &c : cases) {
        ASSERT_NE(c.initial, nullptr) << c.what;
        memset(buffer_, kCanary, sizeof buffer_);
        RenderStart(context, nullptr, c.initial);
        EXPECT_EQ(ReadPixel(At(5, 5, 4), 4), 0xFFFFFFFFu) << c.what << ": cleared";
        EXPECT_EQ(ZView{Private(context)}.At(5, 5), 0xFFFFu) << c.what;
    }
}

TEST_F(MemoryFrame, NoticeSlotsTakeFourMethodsAndRefuseTheRest) {
    TKyDrawContext *context = Make(kKyPixelARGB32);
    TKyNoticeMethod method = Notice(&CompletedNotice);
    uintptr_t userData = 9;
    EXPECT_EQ(SetNotice(context, kKyNoticeSlot1, Notice(&CompletedNotice), 1), kKyStatusUnsupported);
    // Reading slot 1 succeeds although setting it is unsupported. The method variable starts out
    // non-null, so the null found afterwards was written by the call.
    EXPECT_EQ(GetNotice(context, kKyNoticeSlot1, &method, &userData), kKyStatusOK);
    EXPECT_EQ(method, nullptr) << "slot 1 stores nothing";
    EXPECT_EQ(SetNotice(context, kKyNoticeSlot2, Notice(&CompletedNotice), 2), kKyStatusOK);
    EXPECT_EQ(GetNotice(context, kKyNoticeSlot2, &method, &userData), kKyStatusOK);
    EXPECT_EQ(method, Notice(&CompletedNotice));
    EXPECT_EQ(userData, 2u);
    for (uint32_t slot : {5u, 6u, 0xFFFFFFFFu}) {
        EXPECT_EQ(SetNotice(context, slot, Notice(&CompletedNotice), 3), kKyStatusBadParameter) << "slot " << slot;
        // Known values go in first, so that a refused call which still touched its out parameters
        // would be noticed.
        method = Notice(&BufferNotice3);
        userData = 4;
        EXPECT_EQ(GetNotice(context, slot, &method, &userData), kKyStatusBadParameter) << "slot " << slot;
        EXPECT_EQ(method, Notice(&BufferNotice3)) << "slot " << slot << ": the out values stay";
        EXPECT_EQ(userData, 4u);
    }
    gNotices.clear();
    // Setting a null method empties slot 2, which leaves only the two notices set next to be
    // recorded.
    SetNotice(context, kKyNoticeSlot2, nullptr, 0);
    SetNotice(context, kKyNoticeImageBuffer, Notice(&BufferNotice4), 44);
    SetNotice(context, kKyNoticeRenderCompleted, Notice(&CompletedNotice), 40);
    RenderStart(context);
    const TKyRect dirty = Rect(0, 2, 0, 2);
    EXPECT_EQ(RenderEnd(context, &dirty), kKyStatusOK);
    ASSERT_EQ(gNotices.size(), 2u);
    EXPECT_EQ(gNotices[0].slot, 4);
    // The rectangle given to render end reaches the image notice as the same pointer, not as a
    // copy.
    EXPECT_EQ(gNotices[0].dirty, &dirty);
    EXPECT_EQ(gNotices[0].userData, 44u);
    EXPECT_EQ(gNotices[1].slot, 0) << "render completed comes last";
    EXPECT_EQ(gNotices[1].userData, 40u);
    // The frame has already ended, so abort and sync find no frame in progress and must still
    // report success.
    EXPECT_EQ(Abort(context), kKyStatusOK);
    EXPECT_EQ(CallSlot<TKyDrawFrameMethod>(context, kKyDrawMethodSync), kKyStatusOK);
}

TEST_F(MemoryFrame, AnEmptyRectangleDrawsNothing) {
    TKyDrawContext *context = Make(kKyPixelARGB32);
    // Make was called only to fill the buffer with canaries. Its context gives way to one of zero
    // width, with left and right both 4.
    KyDrawContextDelete(context);
    context = New(MemoryDevice(buffer_, kRowBytes, kKyPixelARGB32), Rect(4, 4, 2, 9));
    ASSERT_NE(context, nullptr);
    SetBackground(context, 1, 1, 1, 1);
    RenderStart(context);
    EXPECT_EQ(RenderEnd(context), kKyStatusOK);
    EXPECT_EQ(CanariesLost(4, Rect(0, 0, 0, 0)), 0);

    Display window(ZpPixelFormat_RGB32, 16, 16);
    // Empty the other way: six columns wide, but top and bottom are both 5.
    TKyDrawContext *onWindow = New(WindowDevice(window.DC()), Rect(2, 8, 5, 5));
    ASSERT_NE(onWindow, nullptr);
    EXPECT_EQ(Private(onWindow)->memoryDC, nullptr) << "nothing to draw into";
    SetBackground(onWindow, 1, 1, 1, 1);
    RenderStart(onWindow);
    EXPECT_EQ(Flush(onWindow), kKyStatusOK);
    EXPECT_EQ(RenderEnd(onWindow), kKyStatusOK);
    EXPECT_EQ(ColourAt(window, 4, 5), 0u);

    Surface surface(8, 8, MakeFormat(DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F));
    TKyDrawContext *onSurface = New(SurfaceDevice(surface.Get()), Rect(3, 3, 0, 8));
    ASSERT_NE(onSurface, nullptr);
    RenderStart(onSurface);
    EXPECT_EQ(surface.Locks(), 0) << "nothing to lock";
    // No lock was taken because none was needed, so render end succeeds, unlike a frame whose lock
    // failed.
    EXPECT_EQ(RenderEnd(onSurface), kKyStatusOK);
}

TEST(Fills, WordsRepeatFromTheDestinationWhateverItsAlignment) {
    alignas(8) uint8_t buffer[128], expected[128];
    const uint32_t patterns[] = {0x11223344u, 0xBEEFBEEFu, 0xFFFFFFFFu, 0u};
    for (uint32_t pattern : patterns) {
        // The buffer is aligned to 8 bytes, so offsets 0 to 7 try each alignment within a
        // quadword. The furthest write ends at 7 + 104 = 111 of 128, leaving guard bytes behind
        // it.
        for (size_t offset = 0; offset < 8; ++offset) {
            for (size_t count = 0; count <= 104; ++count) {
                memset(buffer, 0x77, sizeof buffer);
                memset(expected, 0x77, sizeof expected);
                // The pattern starts with its low byte at the destination, not at an aligned
                // address: five bytes of 0x11223344 are 44 33 22 11 44 at any offset.
                for (size_t i = 0; i < count; ++i) expected[offset + i] = (uint8_t)(pattern >> (8 * (i % 4)));
                KySWFillWords(buffer + offset, count, pattern);
                ASSERT_EQ(memcmp(buffer, expected, sizeof buffer), 0)
                    << std::hex << "pattern 0x" << pattern << std::dec << ", offset " << offset << ", " << count
                    << " bytes";
            }
        }
    }
    uint32_t blocks[17];
    memset(blocks, 0x77, sizeof blocks);
    // The count is in blocks of 32 bytes, so 2 fills 16 words, with the first value in even words
    // and the second in odd ones. The 17th word is a guard.
    KySWFillBlocks(blocks, 2, 0xA, 0xB);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(blocks[i], i % 2 ? 0xBu : 0xAu) << "word " << i;
    EXPECT_EQ(blocks[16], 0x77777777u) << "two blocks of 32 bytes and no more";
    uint8_t bytes[6] = {1, 1, 1, 1, 1, 1};
    KySWFillBytes(bytes + 1, 4, 9);
    EXPECT_EQ(memcmp(bytes, "\x01\x09\x09\x09\x09\x01", 6), 0);
}

/* Window contexts: a 40 x 30 window of 32 bits, black until the engine copies. */
class WindowFrame : public SoftwareTest {
protected:
    // 160 x 260 pixels, enough for the rectangle reaching to (150, 250) that one of the tests
    // places far from the origin.
    WindowFrame() : window_(ZpPixelFormat_RGB32, 160, 260) {}
    // Sets a white background so that a copied clear stands out from the black window. A null
    // context is passed on for the caller to check.
    TKyDrawContext *Make(const TKyRect &rect, uint32_t flags, const TKyClip *clip = nullptr) {
        TKyDrawContext *context = New(WindowDevice(window_.DC()), rect, flags, clip);
        if (context) SetBackground(context, 1, 1, 1, 1);
        return context;
    }
    Display window_;
};

TEST_F(WindowFrame, TheImageReachesTheWindowAsItsBufferingSays) {
    struct Case {
        const char *what;
        uint32_t flags;
        bool afterFlush, afterEnd;
    };
    const Case cases[] = {
        {"single-buffered", 0, true, true},
        {"double-buffered", kKyContextDoubleBuffer, false, true},
        {"double-buffered without blit", kKyContextDoubleBufferNoBlit, false, false},
    };
    for (const Case &c : cases) {
        Display window(ZpPixelFormat_RGB32, 40, 30);
        TKyDrawContext *context = New(WindowDevice(window.DC()), Rect(4, 24, 3, 18), c.flags);
        ASSERT_NE(context, nullptr) << c.what;
        SetBackground(context, 1, 1, 1, 1);
        // The flush count keeps running across contexts, so only its growth from here on is
        // compared.
        const DWORD flushes = ZpGdi_FlushCount();
        RenderStart(context);
        EXPECT_EQ(ColourAt(window, 10, 10), 0u) << c.what << ": render start copies nothing";
        EXPECT_EQ(Flush(context), kKyStatusOK);
        EXPECT_EQ(ColourAt(window, 10, 10), c.afterFlush ? 0xFFFFFFu : 0u) << c.what << ": after a flush";
        EXPECT_EQ(RenderEnd(context), kKyStatusOK);
        EXPECT_EQ(ColourAt(window, 10, 10), c.afterEnd ? 0xFFFFFFu : 0u) << c.what << ": after render end";
        // (3, 10) is one column left of the rectangle, and (24, 17) one column past its right edge
        // in its last row.
        EXPECT_EQ(ColourAt(window, 3, 10), 0u) << c.what << ": only the context's rectangle";
        EXPECT_EQ(ColourAt(window, 24, 17), 0u) << c.what;
        // Single buffering copies at the flush and again at render end, so 2; double buffering
        // only at render end, so 1; without blit there is no copy at all.
        EXPECT_EQ(ZpGdi_FlushCount() - flushes, (DWORD)(c.afterFlush ? 2 : c.afterEnd ? 1 : 0)) << c.what;
        // A flush after render end still reports success, but the count must stay where it was.
        EXPECT_EQ(Flush(context), kKyStatusOK);
        EXPECT_EQ(ZpGdi_FlushCount() - flushes, (DWORD)(c.afterFlush ? 2
                                                        : c.afterEnd ? 1
                                                                     : 0))
            << c.what << ": no copy between frames";
    }
}

TEST_F(WindowFrame, AFreshContextsFlushCopiesItsWholeRectangle) {
    TKyDrawContext *context = Make(Rect(10, 20, 30, 35), 0);
    ASSERT_NE(context, nullptr);
    TKyDrawPrivate *p = Private(context);
    // Writes the image directly and starts no frame, so what the flush copies depends only on the
    // dirty rectangle set at creation.
    for (int y = 0; y < 5; ++y) memset(p->baseAddr + y * p->rowBytes, 0x80, 10 * 4);
    EXPECT_EQ(Flush(context), kKyStatusOK);
    int shown = 0;
    // The scan reaches two pixels beyond the rectangle on each side, so 50 matches mean exactly
    // its 10 x 5 pixels.
    for (int y = 28; y < 37; ++y)
        for (int x = 8; x < 22; ++x) shown += ColourAt(window_, x, y) == 0x808080;
    EXPECT_EQ(shown, 50) << "the dirty rectangle starts as the whole rectangle";
}

TEST_F(WindowFrame, ADirtyRectangleIsCopiedFromItsPlaceInTheImageToItsPlaceInTheWindow) {
    TKyDrawContext *context = Make(Rect(100, 150, 200, 250), kKyContextDoubleBuffer);
    ASSERT_NE(context, nullptr);
    RenderStart(context);
    TKyDrawPrivate *p = Private(context);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            // Each pixel encodes its own column and row, so a shifted copy is noticed: (10, 20)
            // becomes 0x140A40. The constant 0x40 keeps (0, 0) from looking like the black window.
            const uint32_t value = (uint32_t)(x << 8 | y << 16 | 0x40);
            memcpy(p->baseAddr + y * p->rowBytes + x * 4, &value, 4);
        }
    const TKyRect dirty = Rect(10, 30, 20, 40);
    EXPECT_EQ(RenderEnd(context, &dirty), kKyStatusOK);
    // Render end takes the rectangle relative to the context but stores it in window coordinates:
    // 100 + 10 = 110 and 200 + 20 = 220.
    EXPECT_EQ(p->dirtyRect.left, 110);
    EXPECT_EQ(p->dirtyRect.top, 220);
    int wrong = 0, outside = 0;
    for (int y = 195; y < 255; ++y) {
        for (int x = 95; x < 155; ++x) {
            const bool inside = x >= 110 && x < 130 && y >= 220 && y < 240;
            const uint32_t expected = inside ? (uint32_t)((x - 100) << 8 | (y - 200) << 16 | 0x40) : 0;
            (inside ? wrong : outside) += ColourAt(window_, x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0) << "(110, 220) holds the image's (10, 20), and so on";
    EXPECT_EQ(outside, 0) << "nothing else reaches the window";
}

TEST_F(WindowFrame, TheClipRegionHolds) {
    // The region is in window coordinates, not relative to the context. It lies wholly inside the
    // context's rectangle, so 10 x 4 = 40 pixels may change.
    HRGN region = CreateRectRgn(10, 12, 20, 16);
    const TKyClip clip{kKyClipWin32Region, region};
    TKyDrawContext *context = Make(Rect(5, 30, 5, 30), 0, &clip);
    ASSERT_NE(context, nullptr);
    RenderStart(context);
    EXPECT_EQ(RenderEnd(context), kKyStatusOK);
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            (x >= 10 && x < 20 && y >= 12 && y < 16 ? inside : outside) += ColourAt(window_, x, y) != 0;
    EXPECT_EQ(inside, 40);
    EXPECT_EQ(outside, 0);
    // The context goes first, so the region still exists for as long as the context could use it.
    KyDrawContextDelete(context);
    DeleteObject(region);
}

/* When each notice runs, the window's state at that moment. */
Display *gWatched;
std::vector<std::string> gOrder;
void WatchImage(TKyDrawContext *, const TKyBuffer *buffer, const TKyRect *, uintptr_t) {
    // Samples one pixel inside the context's rectangle as the notice runs: any colour but black
    // means that the copy has already reached the window.
    gOrder.push_back(std::string("image ") + (ColourAt(*gWatched, 10, 10) ? "shown" : "not shown") +
                     (buffer->baseAddr ? "" : " null"));
}
void WatchCompleted(TKyDrawContext *, uintptr_t) {
    gOrder.push_back(std::string("completed ") + (ColourAt(*gWatched, 10, 10) ? "shown" : "not shown"));
}

TEST_F(WindowFrame, DoubleBufferingHandsTheImageOutBeforeItsCopyAndCompletesLast) {
    struct Case {
        uint32_t flags;
        std::vector<std::string> order;
    };
    // With single buffering the copy comes before the image notice; with double buffering it comes
    // between the image notice and render completed, so the notice can still change what will be
    // shown.
    const Case cases[] = {
        {kKyContextDoubleBuffer, {"image not shown", "completed shown"}},
        {0, {"image shown", "completed shown"}},
        {kKyContextDoubleBufferNoBlit, {"image not shown", "completed not shown"}},
    };
    for (const Case &c : cases) {
        Display window(ZpPixelFormat_RGB32, 40, 30);
        // Points at a window local to this round, so it is set again each time, before any notice
        // can run.
        gWatched = &window;
        gOrder.clear();
        TKyDrawContext *context = New(WindowDevice(window.DC()), Rect(4, 24, 3, 18), c.flags);
        SetBackground(context, 1, 1, 1, 1);
        SetNotice(context, kKyNoticeImageBuffer, Notice(&WatchImage), 0);
        SetNotice(context, kKyNoticeRenderCompleted, Notice(&WatchCompleted), 0);
        RenderStart(context);
        EXPECT_EQ(RenderEnd(context), kKyStatusOK);
        EXPECT_EQ(gOrder, c.order) << "flags " << c.flags;
        KyDrawContextDelete(context);
    }
}

/* Surface contexts: a 24 x 16 surface of 5-6-5 pixels. */
class SurfaceFrame : public SoftwareTest {
protected:
    SurfaceFrame() : surface_(24, 16, MakeFormat(DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F)) {}
    TKyDrawContext *Make() {
        TKyDrawContext *context = New(SurfaceDevice(surface_.Get()), Rect(4, 20, 3, 13));
        if (context) {
            SetBackground(context, 1, 1, 1, 1);
            // Forgets the entries of earlier tests, so the order checked later belongs to this
            // context alone.
            gOrder.clear();
            SetNotice(context, kKyNoticeImageBuffer, Notice(&Log4), 0);
            SetNotice(context, kKyNoticeRenderCompleted, Notice(&Log0), 0);
        }
        return context;
    }
    // Takes surface coordinates, unlike At in MemoryFrame: the context's pixel (0, 0) is (4, 3)
    // here.
    uint32_t Pixel(int x, int y) const {
        TZpPixels pixels = surface_.Pixels();
        return ReadPixel(static_cast<uint8_t *>(pixels.bits) + y * pixels.pitch + x * 2, 2);
    }
    // The address of the context's top left pixel: 3 rows down and 4 pixels of 2 bytes across.
    uint8_t *Corner() const {
        TZpPixels pixels = surface_.Pixels();
        return static_cast<uint8_t *>(pixels.bits) + 3 * pixels.pitch + 4 * 2;
    }
    static void Log4(TKyDrawContext *, const TKyBuffer *b, const TKyRect *, uintptr_t) {
        gOrder.push_back(b->baseAddr ? "image" : "image null");
    }
    static void Log0(TKyDrawContext *, uintptr_t) { gOrder.push_back("completed"); }
    Surface surface_;
};

TEST_F(SurfaceFrame, RenderStartLocksTheWholeRectangleAndRenderEndUnlocksIt) {
    TKyDrawContext *context = Make();
    ASSERT_NE(context, nullptr);
    const TKyRect dirty = Rect(2, 5, 1, 3);
    // The lock lasts from render start to render end or abort, and baseAddr is valid only while it
    // is held.
    RenderStart(context, &dirty);
    EXPECT_EQ(surface_.Locks(), 1);
    EXPECT_EQ(Private(context)->baseAddr, Corner()) << "the rectangle's corner, whatever the dirty rectangle";
    EXPECT_EQ(Private(context)->rowBytes, surface_.Pixels().pitch);
    // The context's pixel (2, 1), the first of the dirty rectangle, is surface pixel (6, 4).
    EXPECT_EQ(Pixel(4 + 2, 3 + 1), 0xFFFFu) << "cleared inside the dirty rectangle";
    EXPECT_EQ(Pixel(4, 3), 0u) << "and nowhere else";
    RenderStart(context);
    EXPECT_EQ(surface_.Locks(), 1) << "a second render start keeps the lock it holds";
    EXPECT_EQ(Pixel(4, 3), 0xFFFFu);
    EXPECT_EQ(RenderEnd(context), kKyStatusOK);
    EXPECT_EQ(surface_.Locks(), 0);
    EXPECT_EQ(Private(context)->baseAddr, nullptr) << "unlocked: nothing is addressed";
    // Two render starts were followed by a single render end, so each notice ran just once.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"image", "completed"}));

    RenderStart(context, nullptr, context);
    EXPECT_EQ(surface_.Locks(), 1) << "a frame that keeps its image is locked too";
    EXPECT_EQ(Private(context)->baseAddr, Corner());
    EXPECT_EQ(Abort(context), kKyStatusOK);
    EXPECT_EQ(surface_.Locks(), 0) << "abort unlocks";
    EXPECT_EQ(Private(context)->baseAddr, nullptr);
    // Leaves the frame open on purpose, so that the deletion below happens while the lock is held.
    RenderStart(context);
    KyDrawContextDelete(context);
    EXPECT_EQ(surface_.Locks(), 0) << "deleting a context gives its lock back";
}

TEST_F(SurfaceFrame, AFrameWithoutItsLockDrawsNothingAndFails) {
    TKyDrawContext *context = Make();
    ASSERT_NE(context, nullptr);
    // Makes the next Lock fail once; the render start further down gets its lock again.
    ZpDirectDrawSurface_InjectFailure(surface_.Get(), ZpSurfaceMethod_Lock, DDERR_SURFACELOST, 0, 1);
    RenderStart(context);
    EXPECT_EQ(surface_.Locks(), 0);
    EXPECT_EQ(Pixel(8, 8), 0u) << "nothing drawn";
    // The failed lock is reported here, as the status of render end, so a caller has to check that
    // status to learn that the frame was lost.
    EXPECT_EQ(RenderEnd(context), kKyStatusDeviceError);
    EXPECT_TRUE(gOrder.empty()) << "no notice runs, and no null buffer is handed out";
    EXPECT_EQ(RenderEnd(context), kKyStatusDeviceError) << "render end without any render start";

    RenderStart(context);
    // The image notice runs while the surface is still locked, so it is logged before this
    // failure. Render completed comes after the unlock and is therefore left out.
    ZpDirectDrawSurface_InjectFailure(surface_.Get(), ZpSurfaceMethod_Unlock, DDERR_GENERIC, 0, 1);
    EXPECT_EQ(RenderEnd(context), kKyStatusDeviceError) << "unlocking failed";
    EXPECT_EQ(gOrder, (std::vector<std::string>{"image"})) << "render completed is not reported";
    EXPECT_EQ(surface_.Locks(), 1);
    // The failure was injected for one call only, so the unlock that abort attempts goes through.
    EXPECT_EQ(Abort(context), kKyStatusOK);
    EXPECT_EQ(surface_.Locks(), 0) << "the lock is not lost: abort gives it back";
}

TEST_F(SurfaceFrame, EightBitSurfacesClearToTheCubeCellOfTheColour) {
    Surface surface(12, 8, MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8));
    const std::vector<uint32_t> colors = PaletteColors(surface.Get());
    ASSERT_EQ(colors.size(), 256u);
    TZpPixels pixels = surface.Pixels();
    std::mt19937 random(8);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    TKyDrawContext *context = New(SurfaceDevice(surface.Get()), Rect(2, 10, 1, 7));
    ASSERT_NE(context, nullptr);
    for (int colour = 0; colour < 8; ++colour) {
        const float r = unit(random), g = unit(random), b = unit(random);
        // Refilled for each colour, so a clear that wrote nothing can't pass on the pixels of the
        // round before.
        memset(pixels.bits, 0x5A, (size_t)pixels.pitch * pixels.height);
        SetBackground(context, 1, r, g, b);
        RenderStart(context);
        // The cube has 16 steps per channel, so only the top four bits count: a channel of 200
        // falls in step 12. The index must be the one the exhaustive search over the 256 palette
        // colours finds for that cell.
        const uint8_t expected = Nearest(colors.data(), Channel8(r) >> 4, Channel8(g) >> 4, Channel8(b) >> 4);
        int wrong = 0, outside = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const uint8_t value = static_cast<uint8_t *>(pixels.bits)[y * pixels.pitch + x];
                // Covers 8 x 6 pixels in surface coordinates. Everything around them, including
                // the surface's outermost rows and columns, must keep 0x5A.
                const bool inside = x >= 2 && x < 10 && y >= 1 && y < 7;
                (inside ? wrong : outside) += value != (inside ? expected : 0x5A);
            }
        EXPECT_EQ(wrong, 0) << "colour (" << r << ", " << g << ", " << b << "): cell index " << (int)expected;
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(RenderEnd(context), kKyStatusOK);
        EXPECT_EQ(surface.Locks(), 0);
    }
}

}  // namespace
