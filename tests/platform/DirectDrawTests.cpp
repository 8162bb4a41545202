/*
 * DirectDraw surfaces: description, lock count and the busy rules, colour
 * fills, the surface DC and the pixel values it writes, reference counts,
 * injected failures and refused pixel formats.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string.h>

namespace {

// Five bits of red, six of green and five of blue. The masks cover all 16 bits, so a raw pixel has
// no bits left over.
const DDPIXELFORMAT k565 = MakeFormat(DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F);

/* A surface released at the end of the scope. */
class Surface {
public:
    // Creation can fail and leave null, so a test checks Get() before it relies on the surface.
    Surface(DWORD width, DWORD height, const DDPIXELFORMAT &format, DWORD caps = 0)
        : surface_(ZpDirectDrawSurface_Create(width, height, &format, caps)) {}
    // Gives back the one reference that creation handed out. References a test adds itself are its
    // own to release.
    ~Surface() {
        if (surface_) surface_->lpVtbl->Release(surface_);
    }
    // A copy would hold the same pointer without a reference of its own, and the surface would be
    // released twice.
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    // Gives the interface pointer, so calls read surface->lpVtbl->Method(surface.Get(), ...); the
    // object still has to be passed by hand.
    LPDIRECTDRAWSURFACE operator->() const { return surface_; }
    LPDIRECTDRAWSURFACE Get() const { return surface_; }
    // Reads the description of the pixels without taking a lock, so tests can look at the memory
    // whatever the lock count is. The result is a snapshot: after a restore it has to be asked for
    // again.
    TZpPixels Pixels() const {
        TZpPixels pixels{};
        ZpDirectDrawSurface_GetPixels(surface_, &pixels);
        return pixels;
    }
    // Starts the description afresh and sets its size field, without which Lock refuses the call.
    // Each DD_OK needs an Unlock, or the next lock, fill or DC finds the surface busy.
    HRESULT Lock(DDSURFACEDESC *description, LPRECT rect = nullptr) const {
        *description = DDSURFACEDESC{};
        description->dwSize = sizeof *description;
        return surface_->lpVtbl->Lock(surface_, rect, description, DDLOCK_WAIT, nullptr);
    }
    // The value is a raw pixel in the surface's own format, not a COLORREF. Without a rectangle
    // the whole surface is filled.
    HRESULT Fill(DWORD value, LPRECT rect = nullptr) const {
        DDBLTFX effects{};
        effects.dwSize = sizeof effects;
        effects.dwFillColor = value;
        return surface_->lpVtbl->Blt(surface_, rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    }

private:
    LPDIRECTDRAWSURFACE surface_;
};

TEST(Surface, DescribesItsSizePitchAndFormat) {
    struct Case {
        DDPIXELFORMAT format;
        DWORD width;
        LONG pitch;
    };
    // Pitch is the width times the bytes of a pixel, rounded up to a multiple of 4. Ten pixels of
    // 3 bytes make 30 and become 32, five of 1 byte become 8, while 20 and 12 fit already.
    const Case cases[] = {
        {k565, 10, 20},
        {MakeFormat(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF), 10, 32},
        {MakeFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 3, 12},
        {MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8), 5, 8},
    };
    for (const Case &c : cases) {
        Surface surface(c.width, 7, c.format, DDSCAPS_PRIMARYSURFACE);
        ASSERT_NE(surface.Get(), nullptr) << c.format.dwRGBBitCount << " bits";
        DDSURFACEDESC description{};
        description.dwSize = sizeof description;
        ASSERT_EQ(surface->lpVtbl->GetSurfaceDesc(surface.Get(), &description), DD_OK);
        EXPECT_EQ(description.dwWidth, c.width);
        EXPECT_EQ(description.dwHeight, 7u);
        EXPECT_EQ(description.lPitch, c.pitch) << c.format.dwRGBBitCount << " bits: rows padded to DWORDs";
        EXPECT_EQ(description.lpSurface, nullptr) << "no address while unlocked";
        EXPECT_EQ(description.ddsCaps.dwCaps, (DWORD)DDSCAPS_PRIMARYSURFACE);
        // Compared byte for byte, so the flags, the size field and the masks a format leaves at
        // zero must come back as well.
        EXPECT_EQ(memcmp(&description.ddpfPixelFormat, &c.format, sizeof c.format), 0) << "the format as given";
        EXPECT_EQ(surface.Pixels().pitch, c.pitch);
        description.dwSize = 108;
        EXPECT_EQ(surface->lpVtbl->GetSurfaceDesc(surface.Get(), &description), DDERR_INVALIDPARAMS)
            << "the size field must be that of the record";
    }
}

TEST(Surface, LockCountFollowsLockAndUnlockAndALockedSurfaceIsBusy) {
    Surface surface(16, 8, k565);
    // Taken before the first lock, to be compared with the address that Lock gives.
    TZpPixels pixels = surface.Pixels();
    DDSURFACEDESC description;
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 0);
    ASSERT_EQ(surface.Lock(&description), DD_OK);
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 1);
    EXPECT_EQ(description.lpSurface, pixels.bits) << "the whole surface starts at its top-left pixel";
    EXPECT_EQ(description.lPitch, 32);
    EXPECT_TRUE(description.dwFlags & DDSD_LPSURFACE);

    DDSURFACEDESC again;
    HDC hdc = nullptr;
    // Three ways to use the surface while it is locked. Each is refused and leaves the count at 1,
    // so the single Unlock below is enough.
    EXPECT_EQ(surface.Lock(&again), DDERR_SURFACEBUSY) << "a second lock";
    EXPECT_EQ(surface.Fill(0x1234), DDERR_SURFACEBUSY) << "a fill while locked";
    EXPECT_EQ(surface->lpVtbl->GetDC(surface.Get(), &hdc), DDERR_SURFACEBUSY) << "a DC while locked";
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 1);

    EXPECT_EQ(surface->lpVtbl->Unlock(surface.Get(), nullptr), DD_OK);
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 0);
    EXPECT_EQ(surface->lpVtbl->Unlock(surface.Get(), nullptr), DDERR_NOTLOCKED) << "unlocking an unlocked surface";
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 0);

    RECT rect{3, 2, 5, 4};
    ASSERT_EQ(surface.Lock(&description, &rect), DD_OK);
    // Two rows of 32 bytes and three pixels of 2 bytes: 70 bytes past the first pixel.
    EXPECT_EQ(description.lpSurface, static_cast<uint8_t *>(pixels.bits) + 2 * 32 + 3 * 2) << "a rectangle's top-left";
    surface->lpVtbl->Unlock(surface.Get(), nullptr);
    // The right edge of 17 lies one past the width of 16.
    RECT outside{10, 2, 17, 4};
    EXPECT_EQ(surface.Lock(&description, &outside), DDERR_INVALIDRECT);
    description.dwSize = 0;
    // Calls the method directly, because the Lock helper would set the size field again.
    EXPECT_EQ(surface->lpVtbl->Lock(surface.Get(), nullptr, &description, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 0) << "failed locks lock nothing";
}

TEST(Surface, ColourFillCoversItsRectangleOnly) {
    struct Case {
        DDPIXELFORMAT format;
        DWORD fill, stored;
    };
    // Only the low bits that fit a pixel are stored: 0xABCD1234 leaves 0x1234 in 16 bits, and
    // 0x1F5 leaves 0xF5 in 8.
    const Case cases[] = {
        {k565, 0xABCD1234, 0x1234}, /* the fill value is cut to the pixel */
        {MakeFormat(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF), 0x11223344, 0x223344},
        {MakeFormat(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF), 0x11223344, 0x11223344},
        {MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8), 0x1F5, 0xF5},
    };
    for (const Case &c : cases) {
        const DWORD bits = c.format.dwRGBBitCount;
        Surface surface(9, 6, c.format);
        TZpPixels pixels = surface.Pixels();
        // Right and bottom are not part of the rectangle: columns 2 to 6 and rows 1 to 3, 15
        // pixels in all.
        RECT rect{2, 1, 7, 4};
        ASSERT_EQ(surface.Fill(c.fill, &rect), DD_OK) << bits << " bits";
        int inside = 0, outside = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) {
                uint32_t value = RawPixel(pixels.bits, pixels.pitch, bits, x, y);
                // A pixel that is neither the fill nor 0 is counted nowhere. The two totals, 15
                // and 39, add up to all 54 pixels only if nothing else was written, which also
                // needs a new surface to start at zero.
                if (value == c.stored)
                    ++inside;
                else if (value == 0)
                    ++outside;
            }
        EXPECT_EQ(inside, 5 * 3) << bits << " bits: the rectangle's pixels hold the fill";
        EXPECT_EQ(outside, 9 * 6 - 5 * 3) << bits << " bits: no other pixel changed";
        ASSERT_EQ(surface.Fill(c.fill), DD_OK) << "no rectangle: the whole surface";
        // The two opposite corners stand for the whole: the earlier rectangle reached neither of
        // them.
        EXPECT_EQ(RawPixel(pixels.bits, pixels.pitch, bits, 8, 5), c.stored);
        EXPECT_EQ(RawPixel(pixels.bits, pixels.pitch, bits, 0, 0), c.stored);
    }
    Surface surface(4, 4, k565);
    // The first has its left edge beyond its right. The second is one column wider than the
    // surface, and is refused rather than clipped.
    RECT flipped{3, 0, 1, 2}, past{0, 0, 5, 4};
    EXPECT_EQ(surface.Fill(1, &flipped), DDERR_INVALIDRECT);
    EXPECT_EQ(surface.Fill(1, &past), DDERR_INVALIDRECT);
    DDBLTFX effects{};
    effects.dwSize = 100;
    EXPECT_EQ(surface->lpVtbl->Blt(surface.Get(), nullptr, nullptr, nullptr, DDBLT_COLORFILL, &effects),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface->lpVtbl->Blt(surface.Get(), nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr),
              DDERR_INVALIDPARAMS);
    effects.dwSize = sizeof effects;
    // The size field is right this time, so what is refused is the copy from a source surface.
    EXPECT_EQ(surface->lpVtbl->Blt(surface.Get(), nullptr, surface.Get(), nullptr, DDBLT_WAIT, &effects),
              DDERR_UNSUPPORTED)
        << "only colour fills";
}

/* A colour written through the surface's DC and read through a lock is the
 * surface's own pixel value for that colour; the old pixel goes back. */
TEST(Surface, DCWritesThePixelValueALockReads) {
    struct Case {
        DDPIXELFORMAT format;
        uint32_t value; /* of the colour 0x00007FFF */
    };
    // The colour has red 0xFF, green 0x7F and blue 0, and each part keeps its top bits. With five,
    // six and five bits, red gives 0xF800 and green 0x7F >> 2 = 0x1F, moved up five places to
    // 0x03E0, together 0xFBE0. With four bits each, 0xF and 0x7 give 0x0F70.
    const Case cases[] = {
        {k565, 0xFBE0},
        {MakeFormat(DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F), 0x7DE0},
        {MakeFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000), 0x7DE0},
        {MakeFormat(DDPF_RGB, 16, 0x0F00, 0x00F0, 0x000F), 0x0F70},
        {MakeFormat(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF), 0xFF7F00},
        {MakeFormat(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF), 0xFF7F00},
        {MakeFormat(DDPF_RGB, 32, 0xFF, 0xFF00, 0xFF0000), 0x7FFF},
        {MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8), 0xEC},
    };
    for (const Case &c : cases) {
        const DWORD bits = c.format.dwRGBBitCount;
        // Marks the bits that belong to the pixel. 32 bits are taken apart from the rest because
        // shifting a 32-bit value by 32 is undefined in C++.
        const uint32_t used = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        /* a DC keeps colour bits only, so the old pixel has no others */
        const uint32_t old = 0xA5A5A5A5u & (c.format.dwRBitMask | c.format.dwGBitMask | c.format.dwBBitMask |
                                            (c.format.dwFlags & DDPF_PALETTEINDEXED8 ? 0xFFu : 0u));
        Surface surface(1, 1, c.format);
        ASSERT_NE(surface.Get(), nullptr);
        ASSERT_EQ(surface.Fill(old), DD_OK);

        HDC hdc = nullptr;
        ASSERT_EQ(surface->lpVtbl->GetDC(surface.Get(), &hdc), DD_OK);
        EXPECT_TRUE(ZpDirectDrawSurface_HasDC(surface.Get()));
        EXPECT_EQ(GetDeviceCaps(hdc, BITSPIXEL), (int)bits);
        EXPECT_EQ(WindowFromDC(hdc), nullptr);
        HDC second = nullptr;
        EXPECT_EQ(surface->lpVtbl->GetDC(surface.Get(), &second), DDERR_SURFACEBUSY) << "one DC at a time";
        DDSURFACEDESC description;
        EXPECT_EQ(surface.Lock(&description), DDERR_SURFACEBUSY) << "no lock while the DC is out";
        // The old pixel as a COLORREF. Writing it back further down checks that the way to a
        // colour and back loses nothing in any of the formats.
        COLORREF kept = GetPixel(hdc, 0, 0);
        SetPixel(hdc, 0, 0, 0x00007FFF);
        ASSERT_EQ(surface->lpVtbl->ReleaseDC(surface.Get(), hdc), DD_OK);
        // The handle is used after its release on purpose, to see that it no longer reaches the
        // pixels.
        EXPECT_EQ(GetPixel(hdc, 0, 0), CLR_INVALID) << "a released surface DC is gone";

        ASSERT_EQ(surface.Lock(&description), DD_OK);
        uint32_t word;
        // Four bytes are read whatever the format. Rows are padded to DWORDs, so even a single
        // pixel of 8 bits has them, and the mask then removes the padding.
        memcpy(&word, description.lpSurface, sizeof word);
        EXPECT_EQ(word & used, c.value) << bits << " bits, red mask 0x" << std::hex << c.format.dwRBitMask;
        surface->lpVtbl->Unlock(surface.Get(), nullptr);

        ASSERT_EQ(surface->lpVtbl->GetDC(surface.Get(), &hdc), DD_OK);
        SetPixel(hdc, 0, 0, kept);
        // The refused release leaves the real DC out, so the next line can still give it back.
        EXPECT_EQ(surface->lpVtbl->ReleaseDC(surface.Get(), second), DDERR_INVALIDPARAMS) << "not the surface's DC";
        surface->lpVtbl->ReleaseDC(surface.Get(), hdc);
        // The pitch may be 0 here, since only row 0 is read.
        EXPECT_EQ(RawPixel(surface.Pixels().bits, 0, bits, 0, 0), old)
            << bits << " bits: writing the kept colour back restores the pixel";
        EXPECT_FALSE(ZpDirectDrawSurface_HasDC(surface.Get()));
    }
}

TEST(Surface, ARestoredSurfaceIsTheSameObjectWithItsNewSizeAndFormat) {
    Surface surface(4, 3, k565);
    ASSERT_EQ(surface.Fill(0x1234), DD_OK);
    const DDPIXELFORMAT k32 = MakeFormat(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF);
    DDSURFACEDESC locked;
    ASSERT_EQ(surface.Lock(&locked), DD_OK);
    // Each refusal is tried before the restore that succeeds, so the checks after them can still
    // find the old size and contents.
    EXPECT_EQ(ZpDirectDrawSurface_Restore(surface.Get(), 6, 3, &k32), DDERR_SURFACEBUSY) << "locked";
    surface->lpVtbl->Unlock(surface.Get(), nullptr);
    EXPECT_EQ(ZpDirectDrawSurface_Restore(surface.Get(), 0, 3, &k32), DDERR_INVALIDPARAMS) << "no width";
    // Red 0xFF00 and green 0x0FF0 share the bits 0x0F00.
    const DDPIXELFORMAT overlapping = MakeFormat(DDPF_RGB, 16, 0xFF00, 0x0FF0, 0x000F);
    EXPECT_EQ(ZpDirectDrawSurface_Restore(surface.Get(), 6, 3, &overlapping), DDERR_INVALIDPARAMS);
    EXPECT_EQ(ZpDirectDrawSurface_Restore(nullptr, 6, 3, &k32), DDERR_INVALIDOBJECT);
    EXPECT_EQ(surface.Pixels().width, 4) << "a refused restore changes nothing";
    // The last pixel of the old 4 by 3 surface still holds the fill.
    EXPECT_EQ(RawPixel(surface.Pixels().bits, surface.Pixels().pitch, 16, 3, 2), 0x1234u);

    ASSERT_EQ(ZpDirectDrawSurface_Restore(surface.Get(), 6, 3, &k32), DD_OK);
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    ASSERT_EQ(surface->lpVtbl->GetSurfaceDesc(surface.Get(), &description), DD_OK);
    EXPECT_EQ(description.dwWidth, 6u);
    EXPECT_EQ(description.dwHeight, 3u);
    EXPECT_EQ(description.lPitch, 24);
    EXPECT_EQ(memcmp(&description.ddpfPixelFormat, &k32, sizeof k32), 0);
    // Asked for again, because the size and pitch have changed and the old address need not hold.
    const TZpPixels pixels = surface.Pixels();
    // All pixels of the new size are zero, so nothing of the 0x1234 fill is carried over.
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 6; ++x) EXPECT_EQ(RawPixel(pixels.bits, pixels.pitch, 32, x, y), 0u) << x << ", " << y;
    // Column 5 did not exist in the old width of 4, so this fill succeeds only if rectangles are
    // checked against the new size.
    RECT last = {5, 2, 6, 3};
    ASSERT_EQ(surface.Fill(0xABCDEF, &last), DD_OK) << "the new size is the surface's";
    EXPECT_EQ(RawPixel(pixels.bits, pixels.pitch, 32, 5, 2), 0xABCDEFu);
}

TEST(Surface, InjectedFailuresAnswerForTheirCallsAndThenStop) {
    using Call = std::function<HRESULT(const Surface &)>;
    // Makes one call of the method under test and gives its result. A call that succeeds undoes
    // its lock or DC at once; otherwise the next call would be busy for a reason of its own and
    // hide the injected result.
    struct Case {
        const char *name;
        TZpSurfaceMethod method;
        Call call;
    };
    const Case cases[] = {
        {"GetSurfaceDesc", ZpSurfaceMethod_GetSurfaceDesc,
         [](const Surface &s) {
             DDSURFACEDESC d{};
             d.dwSize = sizeof d;
             return s->lpVtbl->GetSurfaceDesc(s.Get(), &d);
         }},
        {"Lock", ZpSurfaceMethod_Lock,
         [](const Surface &s) {
             DDSURFACEDESC d;
             HRESULT result = s.Lock(&d);
             if (result == DD_OK) s->lpVtbl->Unlock(s.Get(), nullptr);
             return result;
         }},
        {"Blt", ZpSurfaceMethod_Blt, [](const Surface &s) { return s.Fill(0x1F); }},
        {"GetDC", ZpSurfaceMethod_GetDC,
         [](const Surface &s) {
             HDC hdc = nullptr;
             HRESULT result = s->lpVtbl->GetDC(s.Get(), &hdc);
             if (result == DD_OK) s->lpVtbl->ReleaseDC(s.Get(), hdc);
             return result;
         }},
    };
    for (const Case &c : cases) {
        Surface surface(4, 4, k565, DDSCAPS_PRIMARYSURFACE);
        // The last two numbers are the calls to let through and the calls to fail. With 1 and 2
        // the four calls below give DD_OK, lost, lost, DD_OK.
        ASSERT_TRUE(ZpDirectDrawSurface_InjectFailure(surface.Get(), c.method, DDERR_SURFACELOST, 1, 2));
        EXPECT_EQ(c.call(surface), DD_OK) << c.name << ": the skipped call";
        EXPECT_EQ(c.call(surface), DDERR_SURFACELOST) << c.name << ": first failing call";
        EXPECT_EQ(c.call(surface), DDERR_SURFACELOST) << c.name << ": second failing call";
        EXPECT_EQ(c.call(surface), DD_OK) << c.name << ": after the failing calls";
        // The failed calls must not have taken a lock or a DC on their way out.
        EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 0) << c.name;
        EXPECT_FALSE(ZpDirectDrawSurface_HasDC(surface.Get())) << c.name;

        ASSERT_TRUE(
            ZpDirectDrawSurface_InjectFailure(surface.Get(), c.method, DDERR_SURFACEBUSY, 0, ZpSurfaceFailForever));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(c.call(surface), DDERR_SURFACEBUSY) << c.name << ": call " << i;
        // DD_OK with a count of 0 takes away the failure that would otherwise go on for ever.
        ASSERT_TRUE(ZpDirectDrawSurface_InjectFailure(surface.Get(), c.method, DD_OK, 0, 0));
        EXPECT_EQ(c.call(surface), DD_OK) << c.name << ": taken away";
    }

    /* a failing Unlock or ReleaseDC leaves the lock or the DC in place */
    Surface surface(4, 4, k565);
    DDSURFACEDESC description;
    ASSERT_EQ(surface.Lock(&description), DD_OK);
    // Injected while the lock is held, to fail once. The count stays at 1, and the second Unlock
    // does the real work.
    ZpDirectDrawSurface_InjectFailure(surface.Get(), ZpSurfaceMethod_Unlock, DDERR_GENERIC, 0, 1);
    EXPECT_EQ(surface->lpVtbl->Unlock(surface.Get(), nullptr), DDERR_GENERIC);
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface.Get()), 1);
    EXPECT_EQ(surface->lpVtbl->Unlock(surface.Get(), nullptr), DD_OK);
    HDC hdc = nullptr;
    ASSERT_EQ(surface->lpVtbl->GetDC(surface.Get(), &hdc), DD_OK);
    ZpDirectDrawSurface_InjectFailure(surface.Get(), ZpSurfaceMethod_ReleaseDC, DDERR_GENERIC, 0, 1);
    EXPECT_EQ(surface->lpVtbl->ReleaseDC(surface.Get(), hdc), DDERR_GENERIC);
    EXPECT_TRUE(ZpDirectDrawSurface_HasDC(surface.Get()));
    EXPECT_EQ(surface->lpVtbl->ReleaseDC(surface.Get(), hdc), DD_OK);
    // The value just past ZpSurfaceMethod_GetEntries is refused, so nothing is armed.
    EXPECT_FALSE(ZpDirectDrawSurface_InjectFailure(surface.Get(), ZpSurfaceMethod_GetEntries + 1, DDERR_GENERIC, 0, 1))
        << "no such method";
}

TEST(Surface, LastReleaseEndsTheSurfaceAndItsDC) {
    // Held by a plain pointer and not by the Surface class, whose destructor would release it once
    // more after the test has ended it.
    LPDIRECTDRAWSURFACE surface = ZpDirectDrawSurface_Create(4, 4, &k565, 0);
    ASSERT_NE(surface, nullptr);
    // AddRef and Release return the count after the call: 1 from creation goes to 2, back to 1,
    // and then to 0.
    EXPECT_EQ(surface->lpVtbl->AddRef(surface), 2u);
    EXPECT_EQ(surface->lpVtbl->Release(surface), 1u);
    HDC hdc = nullptr;
    ASSERT_EQ(surface->lpVtbl->GetDC(surface, &hdc), DD_OK);
    // The last release goes through although the DC is still out; the DC does not keep the surface
    // alive.
    EXPECT_EQ(surface->lpVtbl->Release(surface), 0u);
    // The pointer has ended by now and serves only to ask: -1 sets a surface that is gone apart
    // from one with no locks, which gives 0.
    EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), -1) << "no longer a surface";
    EXPECT_EQ(GetPixel(hdc, 0, 0), CLR_INVALID) << "its DC ended with it";
}

TEST(Surface, CreationRefusesFormatsItCannotHold) {
    // A good format in all but its size field, so the refusal can have no other cause.
    DDPIXELFORMAT sized = k565;
    sized.dwSize = 0;
    struct Case {
        const char *what;
        DDPIXELFORMAT format;
        DWORD width, height;
    };
    // The two mask cases clash in a single bit: 0xFC00 and 0x07E0 share 0x0400, and the alpha mask
    // 0x8001 shares bit 0 with blue. The zero sizes use a good format, so only the size can be at
    // fault.
    const Case cases[] = {
        {"no RGB flag", MakeFormat(0, 16, 0xF800, 0x07E0, 0x001F), 4, 4},
        {"12 bits", MakeFormat(DDPF_RGB, 12, 0xF00, 0x0F0, 0x00F), 4, 4},
        {"a palette of 4 bits", MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED4, 4), 4, 4},
        {"overlapping masks", MakeFormat(DDPF_RGB, 16, 0xFC00, 0x07E0, 0x001F), 4, 4},
        {"alpha over colour", MakeFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8001), 4, 4},
        {"no size field", sized, 4, 4},
        {"zero width", k565, 0, 4},
        {"zero height", k565, 4, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZpDirectDrawSurface_Create(c.width, c.height, &c.format, 0), nullptr) << c.what;
    EXPECT_EQ(ZpDirectDrawSurface_Create(4, 4, nullptr, 0), nullptr) << "no format";
    /* formats a draw context may refuse, but a surface can hold */
    for (const DDPIXELFORMAT &format :
         {MakeFormat(DDPF_RGB, 16, 0x0F00, 0x00F0, 0x000F), MakeFormat(DDPF_RGB, 8, 0xE0, 0x1C, 0x03),
          MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED4, 8)}) {
        // Made through the class, so each surface is released before the next format is tried.
        Surface surface(4, 4, format);
        EXPECT_NE(surface.Get(), nullptr) << format.dwRGBBitCount << " bits, flags 0x" << std::hex << format.dwFlags;
    }
}

}  // namespace
