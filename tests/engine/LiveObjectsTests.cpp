/*
 * An engine plug-in whose engine a newer revision replaces while a context,
 * a texture and a bitmap of it live: its library stays loaded and each is
 * deleted by the old engine's code; the last deletion unloads it.
 */
#include "EngineScenario.h"

namespace {

using LiveObjects = EngineScenario;

TEST_F(LiveObjects, AReplacedEngineKeepsItsLibraryUntilItsLastObjectIsDeleted) {
    ASSERT_EQ(StartupCount("old: register 0 -> 0"), 1u);
    TKyEngine *engine = Find("old#0");
    ASSERT_NE(engine, nullptr);
    TKyDevice device{};
    device.deviceType = kKyDeviceMemory;
    TKyRect rect{0, 1, 0, 1};
    TKyDrawContext *context = nullptr;
    TKyTexture *texture = nullptr;
    TKyBitmap *bitmap = nullptr;
    ASSERT_EQ(ky_.DrawContextNew(&device, &rect, nullptr, engine, 0, &context), kKyStatusOK);
    ASSERT_EQ(ky_.TextureNew(engine, 0, kKyPixelARGB32, nullptr, &texture), kKyStatusOK);
    ASSERT_EQ(ky_.BitmapNew(engine, 0, kKyPixelARGB32, nullptr, &bitmap), kKyStatusOK);

    HMODULE newer = LoadLibraryA((Directory() + "later/newer.KYV").c_str());
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(Count("newer: register 0 -> 0"), 1u);
    EXPECT_EQ(Name(engine), "newer#0") << "the newer revision took the record";
    EXPECT_EQ(Count("old: detach"), 0u) << "its objects still need the old code";

    ky_.DrawContextDelete(context);
    ky_.TextureDelete(engine, texture);
    EXPECT_EQ(Count("old: private delete"), 1u);
    EXPECT_EQ(Count("old: texture delete"), 1u);
    EXPECT_EQ(Count("old: detach"), 0u) << "the bitmap still lives";
    ky_.BitmapDelete(engine, bitmap);
    EXPECT_EQ(Count("old: bitmap delete"), 1u);
    EXPECT_EQ(Count("old: detach"), 1u) << "unloaded with the last object";

    ASSERT_EQ(ky_.DrawContextNew(&device, &rect, nullptr, engine, 0, &context), kKyStatusOK);
    ky_.DrawContextDelete(context);
    EXPECT_EQ(Count("newer: private delete"), 1u) << "new contexts are the newer engine's";
    EXPECT_EQ(Count("newer: detach"), 0u);
}

}  // namespace
