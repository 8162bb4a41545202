/*
 * The interactive renderer as an application meets it through the exports:
 * the plug-in registers its class, a renderer keeps its five settings and
 * copies them to a duplicate, and frames go through engine draw contexts
 * that are made once, rebuilt when a setting or the draw context changes,
 * and driven pass by pass.
 */
#include "LyrelScene.h"

#include "DirectDraw.h"
#include "Kernel.h"
#include "User.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

using RecordingEngine::Events;
using RecordingEngine::Of;
using RecordingEngine::Sequence;

TEST_F(LyrelTest, ThePlugInRegistersTheInteractiveRendererWithItsNickName) {
    ASSERT_TRUE(VgObjectHierarchy_IsTypeRegistered(kVgRendererTypeInteractive));
    char name[256] = {};
    ASSERT_EQ(VgObjectHierarchy_GetStringFromType(kVgRendererTypeInteractive, name), kVgSuccess);
    EXPECT_STREQ(name, "InteractiveRenderer");
    // The caller supplies the buffer, so its length comes from the library's own constant for
    // nicknames and not from the text expected here.
    char nickName[kVgRendererNickNameLength] = {};
    ASSERT_TRUE(VgRendererClass_GetNickNameString(kVgRendererTypeInteractive, nickName));
    EXPECT_STREQ(nickName, "Velograph 3D Interactive");
    TVgObject renderer = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(VgRenderer_GetType(renderer), (TVgObjectType)kVgRendererTypeInteractive);
    EXPECT_TRUE(VgRenderer_IsInteractive(renderer)) << "'isin' is answered with the value 1";
}

// A snapshot of the renderer's five settings in six fields, as the preference is a vendor and
// engine pair. The defaults -1 for the vendor and 2 for filter and hints differ from these initial
// zeros, so they can only come from the getters. For engine, bypass and csg, whose defaults are
// zero too, the status checks in iRead carry the proof.
struct Settings {
    int32_t vendor = 0, engine = 0;
    TVgBoolean bypass = 0;
    uint32_t csg = 0, filter = 0, hints = 0;
};

// Uses EXPECT and not ASSERT because a googletest ASSERT returns without a value and so compiles
// only in a void function. A getter that fails marks the test as failed, and its field keeps the
// zero it started with.
Settings iRead(TVgObject renderer) {
    Settings s;
    EXPECT_EQ(VgInteractiveRenderer_GetPreferences(renderer, &s.vendor, &s.engine), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_GetDoubleBufferBypass(renderer, &s.bypass), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_GetCSGEquation(renderer, &s.csg), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_GetKyvexTextureFilter(renderer, &s.filter), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_GetKyvexContextHints(renderer, &s.hints), kVgSuccess);
    return s;
}

// Checks the settings in three steps: fresh, after setting, and on a duplicate. The setters store
// odd values as given, here a negative engine and the filter 77, so range checks are not theirs;
// only the hints are filtered.
TEST_F(LyrelTest, SettingsStartAtTheirDefaultsAndReadBackWhatWasSet) {
    TVgObject renderer = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
    Settings fresh = iRead(renderer);
    EXPECT_EQ(fresh.vendor, -1);
    EXPECT_EQ(fresh.engine, 0);
    EXPECT_EQ(fresh.bypass, 0u);
    EXPECT_EQ(fresh.csg, 0u);
    EXPECT_EQ(fresh.filter, 2u);
    EXPECT_EQ(fresh.hints, 2u);

    EXPECT_EQ(VgInteractiveRenderer_SetPreferences(renderer, 5, -9), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_SetDoubleBufferBypass(renderer, kVgTrue), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_SetCSGEquation(renderer, 0xDEADBEEF), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_SetKyvexTextureFilter(renderer, 77), kVgSuccess);
    // 0xF is 1 + 2 + 4 + 8. The renderer drops 4 and 8, so 3 reads back.
    EXPECT_EQ(VgInteractiveRenderer_SetKyvexContextHints(renderer, 0xF), kVgSuccess);
    Settings set = iRead(renderer);
    EXPECT_EQ(set.vendor, 5);
    EXPECT_EQ(set.engine, -9);
    EXPECT_EQ(set.bypass, 1u);
    EXPECT_EQ(set.csg, 0xDEADBEEFu);
    EXPECT_EQ(set.filter, 77u);
    EXPECT_EQ(set.hints, 3u) << "the double-buffer flags 0x4 and 0x8 are the renderer's own";

    // The duplicate is taken when the settings have all moved off their defaults, so one that the
    // copy left out would show up as its default, for example a filter of 2 in place of 77.
    TVgObject copy = Own(VgObject_Duplicate(renderer));
    ASSERT_NE(copy, nullptr);
    Settings copied = iRead(copy);
    EXPECT_EQ(copied.vendor, 5);
    EXPECT_EQ(copied.engine, -9);
    EXPECT_EQ(copied.bypass, 1u);
    EXPECT_EQ(copied.csg, 0xDEADBEEFu);
    EXPECT_EQ(copied.filter, 77u);
    EXPECT_EQ(copied.hints, 3u);
}

TEST_F(LyrelTest, SettingsOfAnObjectThatIsNotThisRendererAreRefused) {
    TVgObject wireFrame = Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame));
    // If no wire frame renderer can be made, an attribute set serves as the object of the wrong
    // type, so the refusal is tested either way.
    TVgObject other = wireFrame ? wireFrame : Own(VgAttributeSet_New());
    uint32_t hints = 0;
    EXPECT_EQ(VgInteractiveRenderer_GetKyvexContextHints(other, &hints), kVgFailure);
    EXPECT_FALSE(Errors::calls.empty()) << "the refusal is posted";
}

TEST_F(LyrelTest, AFrameClearsThePixmapToItsClearColour) {
    MakeView(8, 6, false);
    // The order is alpha, red, green, blue: full red, no green and full blue make the pixel
    // 0xFF00FF expected below.
    TVgColorARGB colour = {1, 1.0f, 0.0f, 1.0f};
    ASSERT_EQ(VgDrawContext_SetClearImageColor(drawContext, &colour), kVgSuccess);
    // The fill differs from the clear colour, so a pixel the frame missed would show. Assigning
    // the same number of elements keeps the vector's storage, which matters because the draw
    // context holds the address of these pixels.
    pixels.assign(pixels.size(), 0x12345678u);
    EXPECT_EQ(Frame(), kVgViewStatusDone);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) ASSERT_EQ(Pixel(x, y), 0xFF00FFu) << "pixel " << x << "," << y;
    EXPECT_TRUE(Errors::calls.empty());
}

/* Two triangles, the second wholly inside the first, and the frame that
 * draws one of them. */
struct Nested {
    // Fields that are not set stay zero, so the triangles carry points only. At y = -1, where the
    // small one is widest and reaches 1 to either side, the large one still reaches about 2.8; at
    // the small one's tip, y = 1, it reaches about 1.5.
    TVgTriangleData large = {}, small = {};
    Nested() {
        large.vertices[0].point = {-4, -3, 0};
        large.vertices[1].point = {4, -3, 0};
        large.vertices[2].point = {0, 3.5f, 0};
        small.vertices[0].point = {-1, -1, 0};
        small.vertices[1].point = {1, -1, 0};
        small.vertices[2].point = {0, 1, 0};
    }
};

/* Every frame starts from the clear colour wherever the region reaches,
 * not only the first one that builds the engine draw context: a frame
 * drawn after a larger picture keeps nothing of it, and its pixels are
 * those of the same frame drawn first. Pixels outside a pane are left as
 * the caller had them. */
TEST_F(LyrelTest, EveryFrameStartsFromTheClearColourWithinItsRegion) {
    const Nested n;
    // The edges are fractional, and the pixels probed below keep clear of them: 4,3 lies past the
    // left and top edges at 3.5 and 2.25, while 31,23 lies beyond the right and bottom edges at
    // 27.75 and 21.5.
    const TVgArea pane = {{3.5f, 2.25f}, {27.75f, 21.5f}};
    for (bool withPane : {false, true}) {
        MakeView(32, 24, false);
        if (withPane) {
            ASSERT_EQ(VgDrawContext_SetPane(drawContext, &pane), kVgSuccess);
            ASSERT_EQ(VgDrawContext_SetPaneState(drawContext, kVgTrue), kVgSuccess);
        }
        // Filled once, before the first of four frames, so the colour must outlive all four
        // outside the pane.
        pixels.assign(pixels.size(), 0x00ABCDEFu);
        // A failed ASSERT in here leaves only the lambda, not the test; the comparisons after the
        // call still run.
        auto draw = [&](const TVgTriangleData &t) {
            ASSERT_EQ(Frame([&] { VgTriangle_Submit(&t, view); }), kVgViewStatusDone);
        };
        draw(n.small);
        // The reference is a copy, since the next frames draw over the same buffer.
        const std::vector<uint32_t> first = pixels;
        draw(n.large);
        // Guards the loop below: if both triangles gave the same picture, leftovers of the large
        // one could not be seen.
        ASSERT_NE(pixels, first) << "the large triangle covers more";
        // The first round follows the larger picture, the second follows a frame like itself, so
        // both a changed and an unchanged picture are cleared.
        for (int frame = 0; frame < 2; ++frame) {
            draw(n.small);
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    ASSERT_EQ(Pixel(x, y), first[(size_t)y * width + x] & 0xFFFFFFu)
                        << "pixel " << x << "," << y << (withPane ? " with the pane" : "") << ", frame " << frame;
        }
        if (withPane) {
            EXPECT_EQ(Pixel(0, 0), 0xABCDEFu) << "outside the pane";
            EXPECT_EQ(Pixel(31, 23), 0xABCDEFu) << "outside the pane";
            EXPECT_EQ(Pixel(4, 3), 0u) << "inside the pane, cleared";
        }
        EXPECT_TRUE(Errors::calls.empty());
    }
}

/* A DirectDraw surface is locked by the engine for each frame and by
 * nothing else, so that every frame draws into it: the surface shows what
 * a pixmap of the same size shows, and is unlocked between frames. */
TEST_F(LyrelTest, FramesDrawIntoADirectDrawSurfaceLockedOnlyByTheEngine) {
    const Nested n;
    MakeView(32, 24, false);
    // The pixmap's picture of the small triangle is the reference; it is copied before the view
    // turns to the surface.
    ASSERT_EQ(Frame([&] { VgTriangle_Submit(&n.small, view); }), kVgViewStatusDone);
    const std::vector<uint32_t> expected = pixels;

    // 32 bits a pixel with red, green and blue in the low three bytes and no alpha mask, the
    // layout in which the pixmap's values are compared below.
    const DDPIXELFORMAT format = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    LPDIRECTDRAWSURFACE surface = ZpDirectDrawSurface_Create(width, height, &format, 0);
    ASSERT_NE(surface, nullptr);
    // No DirectDraw object is made here; the descriptor just gets the address of this local.
    int directDraw = 0;
    TVgDDSurfaceDrawContextData data = {};
    data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    data.drawContextData.clearImageColor = {1, 0, 0, 0};
    data.ddSurfaceDescriptor = {1, reinterpret_cast<LPDIRECTDRAW>(&directDraw), 1, surface};
    TVgObject surfaceContext = Own(VgDDSurfaceDrawContext_New(&data));
    ASSERT_NE(surfaceContext, nullptr);
    ASSERT_EQ(VgView_SetDrawContext(view, surfaceContext), kVgSuccess);
    TZpPixels shown = {};
    // The address and pitch are fetched once, without a lock, and read after the last frame, so
    // the surface's memory has to stay where it is meanwhile.
    ASSERT_TRUE(ZpDirectDrawSurface_GetPixels(surface, &shown));
    // The large triangle goes first: if only the first frame reached the surface, or a later one
    // were not cleared, the large shape would remain and the comparison with the small one would
    // fail.
    for (const TVgTriangleData *t : {&n.large, &n.small, &n.small}) {
        ASSERT_EQ(Frame([&] { VgTriangle_Submit(t, view); }), kVgViewStatusDone);
        EXPECT_EQ(ZpDirectDrawSurface_GetLockCount(surface), 0);
    }
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Rows are stepped by the surface's own pitch, which may be more than the 32 * 4 = 128
            // bytes of pixels in a row. The value is copied out bytewise, so no alignment is
            // assumed.
            uint32_t value;
            memcpy(&value, static_cast<const uint8_t *>(shown.bits) + (size_t)y * shown.pitch + x * 4, 4);
            ASSERT_EQ(value & 0xFFFFFFu, expected[(size_t)y * width + x] & 0xFFFFFFu) << "pixel " << x << "," << y;
        }
    EXPECT_TRUE(Errors::calls.empty());
    // The order matters: the view goes back to the pixmap before the surface context is disposed,
    // and the surface is released last. The context was the latest object given to Own, so
    // pop_back takes exactly its entry off the list and it is not disposed a second time.
    ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
    VgObject_Dispose(surfaceContext);
    owned.pop_back();
    surface->lpVtbl->Release(surface);
}

TEST_F(LyrelTest, EngineDrawContextsAreMadeOnceAndRebuiltWhenASettingChanges) {
    MakeView(16, 12, true);
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    // Sequence leaves the state setters out, so this is the bare life of a frame: the context is
    // made, two notices are registered on it, then the region is started, ended and synced.
    EXPECT_EQ(Sequence(), "new notice notice renderStart renderEnd sync");
    const std::vector<RecordingEngine::Event> made = Of("new");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].device.deviceType, kKyDeviceMemory);
    EXPECT_EQ(made[0].device.memory.baseAddr, (void *)pixels.data());
    EXPECT_EQ(made[0].device.memory.pixelType, kKyPixelARGB32);
    // 16 pixels of 4 bytes each.
    EXPECT_EQ(made[0].device.memory.rowBytes, 64);
    EXPECT_EQ(made[0].rect.left, 0);
    EXPECT_EQ(made[0].rect.top, 0);
    EXPECT_EQ(made[0].rect.right, 16);
    EXPECT_EQ(made[0].rect.bottom, 12);
    // An exact comparison, so it also shows that no double-buffer flag is asked for.
    EXPECT_EQ(made[0].flags, (uint32_t)kKyContextDeepZ);

    // The log grows until it is cleared; without this the second frame's calls would be read after
    // the first's.
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    EXPECT_EQ(Sequence(), "renderStart renderEnd sync") << "an unchanged frame only restarts its region";

    RecordingEngine::Events().clear();
    ASSERT_EQ(VgInteractiveRenderer_SetPreferences(renderer, (int32_t)RecordingEngine::kVendor,
                                                   (int32_t)RecordingEngine::kEngine),
              kVgSuccess);
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    // The old context is synced and deleted before the new one is made, so the two do not exist
    // side by side. The notices belong to the context and are registered again.
    EXPECT_EQ(Sequence(), "sync delete new notice notice renderStart renderEnd sync")
        << "the same preference again still rebuilds";
}

/* Moving the pane moves the region: the next frame rebuilds the engine
 * draw context at the new place, and the region's index still names it. */
TEST_F(LyrelTest, APaneChangeRebuildsTheContextAtTheNewPlace) {
    MakeView(16, 12, true);
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    RecordingEngine::Events().clear();
    // Whole numbers, so the region can be compared exactly: 4 to 12 across and 2 to 10 down, an 8
    // by 8 part of the 16 by 12 pixmap.
    const TVgArea pane = {{4, 2}, {12, 10}};
    ASSERT_EQ(VgDrawContext_SetPane(drawContext, &pane), kVgSuccess);
    ASSERT_EQ(VgDrawContext_SetPaneState(drawContext, kVgTrue), kVgSuccess);
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    const std::vector<RecordingEngine::Event> made = Of("new");
    ASSERT_EQ(made.size(), 1u) << Sequence();
    EXPECT_EQ(made[0].rect.left, 4);
    EXPECT_EQ(made[0].rect.top, 2);
    EXPECT_EQ(made[0].rect.right, 12);
    EXPECT_EQ(made[0].rect.bottom, 10);
    // A third frame with nothing changed shows that the rebuild has used up the pane change;
    // otherwise new would appear here again.
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    EXPECT_EQ(Sequence(), "renderStart renderEnd sync") << "and the frame after draws there without a rebuild";
}

/* The texture filter and the CSG equation are settings, not scene state
 * the view submits again: a context made anew (here after a pane change)
 * gets both before the first geometry drawn into it. */
TEST_F(LyrelTest, AContextMadeAnewGetsTheTextureFilterAndTheCSGEquation) {
    MakeView(16, 12, true);
    // Both values differ from the defaults, 2 and 0, so a context given the defaults would not
    // pass.
    ASSERT_EQ(VgInteractiveRenderer_SetKyvexTextureFilter(renderer, 1), kVgSuccess);
    ASSERT_EQ(VgInteractiveRenderer_SetCSGEquation(renderer, 3), kVgSuccess);
    TVgTriangleData triangle = {};
    triangle.vertices[0].point = {-1, -1, 0};
    triangle.vertices[1].point = {1, -1, 0};
    triangle.vertices[2].point = {0, 1, 0};
    /* the values of a tag sent to the context the triangle went to, before it */
    auto sent = [](uint32_t tag) {
        // Collects values up to the first triangle, and only those sent to that triangle's
        // context. For new, filter 1, equation 3, tri the filter's list is {1}; a filter sent
        // after the triangle gives an empty list, and one sent twice gives {1, 1}, so both fail
        // the comparison.
        std::vector<uint32_t> values;
        const std::vector<RecordingEngine::Event> tris = Of("tri");
        EXPECT_EQ(tris.size(), 1u);
        for (const RecordingEngine::Event &e : Events()) {
            if (e.what == "tri") break;
            // The emptiness check keeps tris[0] from being read when no triangle was recorded, as
            // the EXPECT above does not stop the lambda.
            if (e.what == "setInt" && e.tag == tag && !tris.empty() && e.context == tris[0].context)
                values.push_back(e.value);
        }
        return values;
    };
    ASSERT_EQ(Frame([&] { VgTriangle_Submit(&triangle, view); }), kVgViewStatusDone);
    EXPECT_EQ(sent(kKyTagTextureFilter), std::vector<uint32_t>{1});
    EXPECT_EQ(sent(kKyTagCSGEquation), std::vector<uint32_t>{3});

    // Dropping the first frame's events leaves one triangle in the log, which the lambda expects,
    // and lets the new context be counted alone.
    Events().clear();
    const TVgArea pane = {{4, 2}, {12, 10}};
    ASSERT_EQ(VgDrawContext_SetPane(drawContext, &pane), kVgSuccess);
    ASSERT_EQ(VgDrawContext_SetPaneState(drawContext, kVgTrue), kVgSuccess);
    ASSERT_EQ(Frame([&] { VgTriangle_Submit(&triangle, view); }), kVgViewStatusDone);
    ASSERT_EQ(Of("new").size(), 1u) << Sequence();
    EXPECT_EQ(sent(kKyTagTextureFilter), std::vector<uint32_t>{1}) << "the new context's filter";
    EXPECT_EQ(sent(kKyTagCSGEquation), std::vector<uint32_t>{3}) << "the new context's equation";
}

TEST_F(LyrelTest, APassStartsWithTheClearColourAndEndsTheRegion) {
    MakeView(4, 4, true);
    TVgColorARGB colour = {0.5f, 0.25f, 0.75f, 1.0f};
    ASSERT_EQ(VgDrawContext_SetClearImageColor(drawContext, &colour), kVgSuccess);
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> floats = Of("setFloat");
    // Exactly four: an empty frame sends no float state besides the background colour.
    ASSERT_EQ(floats.size(), 4u);
    const uint32_t tags[] = {kKyTagBackgroundAlpha, kKyTagBackgroundRed, kKyTagBackgroundGreen, kKyTagBackgroundBlue};
    const float values[] = {0.5f, 0.25f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(floats[i].tag, tags[i]);
        // Exact equality is fine here, as 0.5, 0.25, 0.75 and 1 have exact float representations
        // and are passed through without arithmetic.
        EXPECT_EQ(floats[i].number, values[i]);
    }
}

// A preference needs both numbers to match. The right vendor with engine 99 is not enough, and
// like the unknown vendor 12345 it falls back to the default engine instead of failing the frame.
TEST_F(LyrelTest, TheEngineIsTheFirstForTheDeviceUnlessAPreferenceMatchesOneAfterIt) {
    struct Case {
        int32_t vendor, engine;
        bool recording;
    } cases[] = {
        {-1, 0, false},
        {(int32_t)RecordingEngine::kVendor, (int32_t)RecordingEngine::kEngine, true},
        {(int32_t)RecordingEngine::kVendor, 99, false},
        {12345, 0, false},
    };
    MakeView(4, 4, false);
    for (const Case &c : cases) {
        RecordingEngine::Events().clear();
        ASSERT_EQ(VgInteractiveRenderer_SetPreferences(renderer, c.vendor, c.engine), kVgSuccess);
        ASSERT_EQ(Frame(), kVgViewStatusDone);
        // The recording engine logs only its own contexts, so no new event means that another
        // engine drew the frame. This holds because setting the preference forces a rebuild in
        // each round.
        EXPECT_EQ(!Of("new").empty(), c.recording) << "preference " << c.vendor << "/" << c.engine;
    }
}

// The no-dither hint reaches the engine only if the engine declares that optional feature; the
// no-Z-buffer hint is passed on without any declaration.
TEST_F(LyrelTest, ContextFlagsFollowTheHintsAndWhatTheEngineDeclares) {
    struct Case {
        uint32_t hints, features;
        uint32_t expected;
    } cases[] = {
        {0x2, 0, 0x2},
        {0x2 | kKyContextNoDither, 0, 0x2},
        {0x2 | kKyContextNoDither, kKyOptionalFeatureNoDither, 0x2 | kKyContextNoDither},
        {kKyContextNoZBuffer, 0, kKyContextNoZBuffer},
    };
    MakeView(4, 4, true);
    // The pixmap's draw context asks for double buffering, yet the exact flags expected above do
    // not contain it.
    ASSERT_EQ(VgDrawContext_SetDoubleBufferState(drawContext, kVgTrue), kVgSuccess);
    for (const Case &c : cases) {
        // Reset comes before the answer is set, since it would put the answer back. The single new
        // event expected below also relies on the previous round's events being gone.
        RecordingEngine::Reset();
        RecordingEngine::Answer().optionalFeatures = c.features;
        // Setting the hints makes the next frame rebuild its context, even with an unchanged
        // value, as between the second and third cases. Only then are the engine's changed
        // features taken into account.
        ASSERT_EQ(VgInteractiveRenderer_SetKyvexContextHints(renderer, c.hints), kVgSuccess);
        ASSERT_EQ(Frame(), kVgViewStatusDone);
        std::vector<RecordingEngine::Event> made = Of("new");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].flags, c.expected) << "hints " << c.hints << ", a pixmap never asks for a double buffer";
    }
}

TEST_F(LyrelTest, AWindowContextAsksForADoubleBufferUnlessTheEngineBypassesIt) {
    // CS_OWNDC gives the window a device context of its own, which stays the same one while the
    // frames are drawn.
    HWND window = ZpWindow_Create(CS_OWNDC, 10, 8, ZpPixelFormat_RGB32);
    ASSERT_NE(window, nullptr);
    HDC hdc = GetDC(window);
    TVgWin32DCDrawContextData data = {};
    data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    data.drawContextData.doubleBufferState = kVgTrue;
    data.hdc = hdc;
    // Sets up the view and the recording engine first; the pixmap context it makes is then
    // replaced by the window's.
    MakeView(10, 8, true);
    TVgObject windowContext = Own(VgWin32DCDrawContext_New(&data));
    ASSERT_NE(windowContext, nullptr);
    ASSERT_EQ(VgView_SetDrawContext(view, windowContext), kVgSuccess);
    struct Case {
        TVgBoolean bypass;
        uint32_t features;
        bool doubleBuffer;
    } cases[] = {{kVgFalse, 0, true},
                 {kVgTrue, 0, true},
                 {kVgFalse, kKyOptionalFeatureBypassDoubleBuffer, true},
                 {kVgTrue, kKyOptionalFeatureBypassDoubleBuffer, false}};
    for (const Case &c : cases) {
        RecordingEngine::Reset();
        RecordingEngine::Answer().optionalFeatures = c.features;
        ASSERT_EQ(VgInteractiveRenderer_SetDoubleBufferBypass(renderer, c.bypass), kVgSuccess);
        // On failure the message gives the first posted error and the engine's calls so far, which
        // tell how far the frame got.
        ASSERT_EQ(Frame(), kVgViewStatusDone)
            << (Errors::calls.empty() ? 0 : Errors::calls[0].first) << " " << RecordingEngine::Sequence();
        std::vector<RecordingEngine::Event> made = Of("new");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].device.deviceType, kKyDeviceWin32DC);
        EXPECT_EQ(made[0].device.win32DC.hdc, hdc);
        EXPECT_EQ((made[0].flags & kKyContextDoubleBuffer) != 0, c.doubleBuffer)
            << "bypass " << c.bypass << " features " << c.features;
    }
    // The view lets go of the window's context before the device context is released and the
    // window destroyed.
    ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
    ReleaseDC(window, hdc);
    ZpWindow_Destroy(window);
}

TEST_F(LyrelTest, WithoutClearingTheEngineLeavesThePictureAndARefusalIsAWarning) {
    MakeView(4, 4, true);
    ASSERT_EQ(VgDrawContext_SetClearImageMethod(drawContext, kVgClearImageMethodNone), kVgSuccess);
    // Set before the first frame, because the notices are registered when the context is made. The
    // answer holds for all notices, and the three still arrive, so one refusal does not stop those
    // after it.
    RecordingEngine::Answer().bufferNotice = kKyStatusUnsupported;
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> notices = Of("notice");
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].tag, (uint32_t)kKyNoticeSlot1);
    EXPECT_EQ(notices[1].tag, (uint32_t)kKyNoticeSlot2);
    // This third notice takes the place of clearing: a frame that clears registers just the two
    // slots.
    EXPECT_EQ(notices[2].tag, (uint32_t)kKyNoticeBufferInitialize);
    EXPECT_TRUE(Warned(kVgWarningInternal)) << "the refused notice is a warning; the context stays";
}

TEST_F(LyrelTest, EngineFailuresFailTheFrameAndTheNextFrameTriesAgain) {
    MakeView(4, 4, true);
    // The engine hands out a context that claims version 2, so the failure comes after the context
    // exists, and the renderer has to delete it.
    RecordingEngine::Answer().version = 2;
    EXPECT_EQ(Frame(), kVgViewStatusError) << "a context older than version 3";
    EXPECT_TRUE(Posted(-28485));
    EXPECT_EQ(Of("delete").size(), 1u) << "the old context is deleted again";

    // Puts the version back. No setting is touched, so the new context below comes from the failed
    // build alone.
    RecordingEngine::Reset();
    EXPECT_EQ(Frame(), kVgViewStatusDone) << "a failed rebuild is tried again";
    EXPECT_EQ(Of("new").size(), 1u);

    RecordingEngine::Reset();
    // The context from the frame before is still in place, so this failure arises at the end of
    // the pass and not while building.
    RecordingEngine::Answer().renderEnd = kKyStatusFailed;
    EXPECT_EQ(Frame(), kVgViewStatusError) << "a failed render end fails the pass";
}

// Works between start and end of rendering, while an engine context is current. A flush the engine
// refuses is reported as a failure but does not close the frame.
TEST_F(LyrelTest, FlushAndCancelReachTheCurrentContext) {
    MakeView(4, 4, true);
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    EXPECT_EQ(VgView_Flush(view), kVgSuccess);
    EXPECT_EQ(Of("flush").size(), 1u);
    RecordingEngine::Answer().flush = kKyStatusFailed;
    EXPECT_EQ(VgView_Flush(view), kVgFailure);
    EXPECT_EQ(VgView_Cancel(view), kVgSuccess);
    // A cancelled frame still has to be ended, and the end reports the cancellation. One abort in
    // total shows that cancel and end do not both send it.
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusCancelled);
    EXPECT_EQ(Of("abort").size(), 1u);
}

TEST_F(LyrelTest, ABalancedRunLeavesNoLeakReport) {
    (void)remove("LY_MemLeak.txt");
    MakeView(4, 4, true);
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    // Objects go in the reverse order of their making, so those made later, which may refer to
    // earlier ones, go first.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
    // Emptied so that the objects just disposed are not disposed again through the list, above all
    // once the library has been shut down.
    owned.clear();
    while (VgIsInitialized()) VgExit();
    // The old report was removed at the start, so a file found here was written by this run; that
    // it cannot be opened is the sign of success.
    FILE *report = fopen("LY_MemLeak.txt", "r");
    EXPECT_EQ(report, nullptr) << "the plug-in unloaded with nothing left";
    if (report) fclose(report);
}

}  // namespace
