/*
 * Clearing a 640 x 480 pixmap region in memory, whole and through a mask,
 * for 16- and 32-bit pixels. The masks: every bit set, bytes alternately
 * full and empty, and random bits. Figures are per pixel (items per second).
 */
#include "Object/DrawContext/DrawContext.h"
#include "Object/DrawContext/RegionClear.h"
#include "System/System.h"
#include "VgDrawContext.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <random>
#include <vector>

namespace {

// Each benchmark builds a pixmap draw context around its own pixel and mask vectors, validates it,
// fetches its draw region once, and then times repeated clears of that region. The context data
// points into the vectors, so they are declared before the context and outlive its disposal. The
// library is initialized before the context is made and exited after it is disposed.
constexpr uint32_t kWidth = 640, kHeight = 480;

enum Mask { kNoMask, kFullMask, kStripedMask, kRandomMask };

// A row is 640 / 8 = 80 bytes, an even number, so the striped mask starts every row with a full
// byte and forms vertical bands 8 pixels wide. kNoMask also gets full bits, which Clear leaves
// switched off through maskState.
std::vector<uint8_t> MaskBits(Mask kind) {
    std::vector<uint8_t> bits(kWidth / 8 * kHeight, 0xFF);
    // The fixed seed gives the same random mask on every run, so results stay comparable.
    std::mt19937 random(3);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (kind == kStripedMask) bits[i] = (i & 1) ? 0x00 : 0xFF;
        if (kind == kRandomMask) bits[i] = (uint8_t)random();
    }
    return bits;
}

void Clear(benchmark::State &state, uint32_t pixelSize, Mask kind) {
    ZiSystem_Initialize();
    std::vector<uint8_t> pixels((size_t)kWidth * kHeight * pixelSize / 8);
    std::vector<uint8_t> bits = MaskBits(kind);
    TVgPixmapDrawContextData data;
    memset(&data, 0, sizeof data);
    data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    data.drawContextData.clearImageColor = TVgColorARGB{1, 0.2f, 0.6f, 0.8f};
    data.drawContextData.maskState = kind == kNoMask ? kVgFalse : kVgTrue;
    data.drawContextData.mask = TVgBitmap{bits.data(), kWidth, kHeight, kWidth / 8, kVgEndianBig};
    data.pixmap =
        TVgPixmap{pixels.data(),          kWidth,         kHeight,
                  kWidth * pixelSize / 8, pixelSize,      pixelSize == 16 ? kVgPixelTypeRGB16_565 : kVgPixelTypeRGB32,
                  kVgEndianBig,           kVgEndianLittle};
    TVgObject dc = VgPixmapDrawContext_New(&data);
    // On failure the timing loop is skipped, but the cleanup below still runs, with dc possibly
    // null.
    if (dc == nullptr || !ZiDrawContext_Validate(dc)) {
        state.SkipWithError("no pixmap draw context");
    } else {
        TVgXDrawRegion region = ZiDrawContext_GetDrawRegion(dc);
        const TVgColorARGB color = data.drawContextData.clearImageColor;
        for (auto _ : state) {
            ZiMemoryRegion_Clear(&color, region);
            benchmark::ClobberMemory();
        }
        // Each clear counts as 640 * 480 = 307,200 items, masked-out pixels included.
        state.SetItemsProcessed((int64_t)state.iterations() * kWidth * kHeight);
    }
    if (dc) ZiObject_Dispose(dc);
    ZiSystem_Exit();
}

}  // namespace

BENCHMARK_CAPTURE(Clear, 16 bits, 16, kNoMask);
BENCHMARK_CAPTURE(Clear, 32 bits, 32, kNoMask);
BENCHMARK_CAPTURE(Clear, 16 bits full mask, 16, kFullMask);
BENCHMARK_CAPTURE(Clear, 32 bits full mask, 32, kFullMask);
BENCHMARK_CAPTURE(Clear, 16 bits striped mask, 16, kStripedMask);
BENCHMARK_CAPTURE(Clear, 32 bits striped mask, 32, kStripedMask);
BENCHMARK_CAPTURE(Clear, 16 bits random mask, 16, kRandomMask);
BENCHMARK_CAPTURE(Clear, 32 bits random mask, 32, kRandomMask);
