/*
 * What the engine layer's tests of internals share: a fixture that starts
 * each test with empty engine lists and registry, calls of a context's draw
 * methods by tag, device records, and configurable fake engines whose
 * methods answer as a table says and log what they are asked.
 */
#ifndef VG_TEST_ENGINE_SUPPORT_H
#define VG_TEST_ENGINE_SUPPORT_H

#include "KYVEX.h"
#include "Platform.h"
#include "PlatformTestSupport.h"
#include "engine/Manager/Manager.h"
#include "engine/Manager/Memory.h"
#include "engine/Software/SoftwareEngine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

/* Draw methods by tag, cast to their signature. */
template <typename Method, typename... Arguments>
auto CallSlot(TKyDrawContext *context, uint32_t tag, Arguments... arguments) {
    return reinterpret_cast<Method>(context->methods[tag])(context, arguments...);
}
inline void SetFloat(TKyDrawContext *c, uint32_t tag, float v) {
    CallSlot<TKyDrawSetFloatMethod>(c, kKyDrawMethodSetFloat, tag, v);
}
inline void SetInt(TKyDrawContext *c, uint32_t tag, uint32_t v) {
    CallSlot<TKyDrawSetIntMethod>(c, kKyDrawMethodSetInt, tag, v);
}
inline void SetPtr(TKyDrawContext *c, uint32_t tag, void *v) {
    CallSlot<TKyDrawSetPtrMethod>(c, kKyDrawMethodSetPtr, tag, v);
}
inline float GetFloat(TKyDrawContext *c, uint32_t tag) {
    return CallSlot<TKyDrawGetFloatMethod>(c, kKyDrawMethodGetFloat, tag);
}
inline uint32_t GetInt(TKyDrawContext *c, uint32_t tag) {
    return CallSlot<TKyDrawGetIntMethod>(c, kKyDrawMethodGetInt, tag);
}
inline void *GetPtr(TKyDrawContext *c, uint32_t tag) {
    return CallSlot<TKyDrawGetPtrMethod>(c, kKyDrawMethodGetPtr, tag);
}
inline void RenderStart(TKyDrawContext *c, const TKyRect *dirty = nullptr, TKyDrawContext *initial = nullptr) {
    CallSlot<TKyDrawRenderStartMethod>(c, kKyDrawMethodRenderStart, dirty, initial);
}
inline TKyStatus RenderEnd(TKyDrawContext *c, const TKyRect *dirty = nullptr) {
    return CallSlot<TKyDrawRenderEndMethod>(c, kKyDrawMethodRenderEnd, dirty);
}
inline TKyStatus Flush(TKyDrawContext *c) { return CallSlot<TKyDrawFrameMethod>(c, kKyDrawMethodFlush); }
inline TKyStatus Abort(TKyDrawContext *c) { return CallSlot<TKyDrawFrameMethod>(c, kKyDrawMethodRenderAbort); }
inline TKyStatus SetNotice(TKyDrawContext *c, uint32_t slot, TKyNoticeMethod method, uintptr_t userData) {
    return CallSlot<TKyDrawSetNoticeMethodMethod>(c, kKyDrawMethodSetNoticeMethod, slot, method, userData);
}
inline TKyStatus GetNotice(TKyDrawContext *c, uint32_t slot, TKyNoticeMethod *method, uintptr_t *userData) {
    return CallSlot<TKyDrawGetNoticeMethodMethod>(c, kKyDrawMethodGetNoticeMethod, slot, method, userData);
}

template <typename F>
TKyNoticeMethod Notice(F f) {
    return reinterpret_cast<TKyNoticeMethod>(f);
}

/* left, right, top, bottom, as the record holds them */
inline TKyRect Rect(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    return TKyRect{left, right, top, bottom};
}

inline TKyDevice MemoryDevice(void *base, int32_t rowBytes, TKyPixelType pixelType) {
    TKyDevice device{};
    device.deviceType = kKyDeviceMemory;
    device.memory = TKyMemoryDevice{rowBytes, pixelType, 0, 0, base};
    return device;
}

inline TKyDevice WindowDevice(HDC hdc) {
    TKyDevice device{};
    device.deviceType = kKyDeviceWin32DC;
    device.win32DC.hdc = hdc;
    return device;
}

inline TKyDevice SurfaceDevice(LPDIRECTDRAWSURFACE surface, uint32_t objectKind = 1, uint32_t surfaceKind = 1) {
    TKyDevice device{};
    device.deviceType = kKyDeviceDirectDraw;
    device.directDraw = TKyDirectDrawDevice{objectKind, nullptr, surfaceKind, surface};
    return device;
}

/* Fake engines: up to kFakeEngines of them, each answering from its entry
 * of the table below. */
enum { kFakeEngines = 8 };

struct FakeEngine {
    uint32_t vendorID = 0, engineID = 0, revision = 1;
    uint32_t fastFeatures = 0, optionalFeatures = 0;
    uint32_t failingSelectors = 0; /* bit n: gestalt selector n fails */
    uint32_t answeredMethods = 0x3FFF; /* bit n: the callback answers method n */
    bool acceptsDevice = true;
    TKyStatus privateNewStatus = kKyStatusOK;
    /* draw methods method 0 registers: tag -> function */
    std::vector<std::pair<uint32_t, TKyDrawMethod>> drawMethods;
};

inline FakeEngine Fake(uint32_t vendorID, uint32_t engineID, uint32_t revision, uint32_t fastFeatures = 0) {
    FakeEngine fake;
    fake.vendorID = vendorID;
    fake.engineID = engineID;
    fake.revision = revision;
    fake.fastFeatures = fastFeatures;
    return fake;
}

extern FakeEngine gFakes[kFakeEngines];
/* What the fakes were asked, one line each ("2: private delete"). */
extern std::vector<std::string> gFakeLog;

TKyEngineMethodCallback FakeCallback(int index);
/* Registers fake `index` with the manager; answers KyRegisterEngine's status. */
TKyStatus RegisterFake(int index);
/* A fake's made objects are tokens: this one's address stands for the object. */
void *FakeObject(int index, int serial);

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        KyMgrReset();
        ZpRegistry_Clear();
        for (FakeEngine &fake : gFakes) fake = FakeEngine{};
        gFakeLog.clear();
        baseline_ = KyMgrLiveAllocations();
    }
    void TearDown() override {
        KyMgrFailAllocationAfter(0);
        while (KyMgrGlobals.contexts) KyDrawContextDelete(KyMgrGlobals.contexts);
        KyMgrReset();
        ZpRegistry_Clear();
        ZpMemoryStatus_UseSystem();
        for (TZpGdiCall call : {ZpGdiCall_CreateCompatibleDC, ZpGdiCall_CreateDIBSection, ZpGdiCall_CreateDIBitmap})
            ZpGdi_InjectFailure(call, 0, 0);
    }
    /* Blocks of the engine layer allocated since the test began. */
    long Leaked() const { return (long)KyMgrLiveAllocations() - (long)baseline_; }

    size_t baseline_ = 0;
};

/* The software engine registered alone. */
class SoftwareTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        ASSERT_EQ(KySWRegister(), kKyStatusOK);
        engine_ = KyMgrGlobals.head;
    }
    /* A context on the device, or NULL when creation answers otherwise. */
    TKyDrawContext *New(const TKyDevice &device, const TKyRect &rect, uint32_t flags = 0,
                        const TKyClip *clip = nullptr) {
        TKyDrawContext *context = nullptr;
        status_ = KyDrawContextNew(&device, &rect, clip, engine_, flags, &context);
        return context;
    }
    static TKyDrawPrivate *Private(TKyDrawContext *context) { return context->drawPrivate; }

    TKyEngine *engine_ = nullptr;
    TKyStatus status_ = kKyStatusOK;
};

/* The palette of an 8-bit surface as the engine reads it: words 0x00RRGGBB. */
inline std::vector<uint32_t> PaletteColors(LPDIRECTDRAWSURFACE surface) {
    std::vector<uint32_t> colors(256);
    LPDIRECTDRAWPALETTE palette = nullptr;
    if (surface->lpVtbl->GetPalette(surface, &palette) != DD_OK) return {};
    PALETTEENTRY entries[256];
    palette->lpVtbl->GetEntries(palette, 0, 0, 256, entries);
    palette->lpVtbl->Release(palette);
    for (int i = 0; i < 256; ++i) colors[i] = entries[i].peRed << 16 | entries[i].peGreen << 8 | entries[i].peBlue;
    return colors;
}

/* The nearest palette colour by brute force, as the inverse colour cube
 * should hold it: squared distance over the top four bits of each channel,
 * the first index of equals winning. */
inline uint8_t Nearest(const uint32_t *colors, int r4, int g4, int b4) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = r4 - (int)((colors[i] >> 20) & 15), dg = g4 - (int)((colors[i] >> 12) & 15),
                  db = b4 - (int)((colors[i] >> 4) & 15);
        if (dr * dr + dg * dg + db * db < bestDistance) {
            bestDistance = dr * dr + dg * dg + db * db;
            best = i;
        }
    }
    return (uint8_t)best;
}

/* The colour bits of a window's pixel at (x, y) as its device stores them. */
inline uint32_t ColourAt(const Display &display, int x, int y) {
    const TZpPixels frame = display.Pixels();
    const uint32_t value = RawPixel(frame.bits, frame.pitch, frame.bitCount, x, y);
    return frame.bitCount == 32 ? value & 0xFFFFFF : value;
}

/* A DirectDraw surface released at the end of the scope. */
class Surface {
public:
    Surface(DWORD width, DWORD height, const DDPIXELFORMAT &format)
        : surface_(ZpDirectDrawSurface_Create(width, height, &format, 0)) {}
    ~Surface() {
        if (surface_) surface_->lpVtbl->Release(surface_);
    }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    LPDIRECTDRAWSURFACE Get() const { return surface_; }
    LONG Locks() const { return ZpDirectDrawSurface_GetLockCount(surface_); }
    TZpPixels Pixels() const {
        TZpPixels pixels{};
        ZpDirectDrawSurface_GetPixels(surface_, &pixels);
        return pixels;
    }

private:
    LPDIRECTDRAWSURFACE surface_;
};

#endif
