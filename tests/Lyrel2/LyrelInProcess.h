/*
 * The interactive renderer in the test program's own process, from its
 * static twin: the core library up, the software engine registered, the
 * renderer class registered by hand, and a view drawing into a 32-bit
 * pixmap through the software engine. Tests of the trimesh paths reach the
 * renderer's internals from here (the case it took, its allocator).
 */
#ifndef LY_TEST_LYREL_IN_PROCESS_H
#define LY_TEST_LYREL_IN_PROCESS_H

#include "VG3D.h"

#include "LY_Memory.h"
#include "LY_Methods.h"
#include "LY_TriMesh.h"

#include "Deliveries.h"
#include "engine/Manager/Manager.h"
#include "engine/Software/SoftwareEngine.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

class LyrelInProcess : public ::testing::Test {
protected:
    using Errors = DeliveryLog<50>;

    void SetUp() override {
        Errors::calls.clear();
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        ASSERT_EQ(VgError_Register(Errors::Record, 0), kVgSuccess);
        if (KyMgrGlobals.head == nullptr) {
            ASSERT_EQ(KySWRegister(), kKyStatusOK);
        }
        if (!VgObjectHierarchy_IsTypeRegistered(kVgRendererTypeInteractive)) {
            ASSERT_EQ(LYiPlugIn_Register(), kVgSuccess);
        }
    }
    void TearDown() override {
        LYiMemory_FailAfter(0);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
        owned.clear();
        while (VgIsInitialized()) VgExit();
    }

    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }

    /* A view on a width x height 32-bit pixmap cleared to `clear`, with a
     * renderer of its own (so its work arrays start empty). */
    void MakeView(uint32_t w, uint32_t h, TVgColorARGB clear = {1, 0.25f, 0.0f, 0.75f}) {
        width = w, height = h;
        pixels.assign((size_t)w * h, 0);
        TVgPixmapDrawContextData data = {};
        data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        data.drawContextData.clearImageColor = clear;
        data.pixmap = {pixels.data(), w, h, w * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = Own(VgPixmapDrawContext_New(&data));
        view = Own(VgView_New());
        NewRenderer();
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        background = (uint32_t)(clear.r * 255.99f) << 16 | (uint32_t)(clear.g * 255.99f) << 8 |
                     (uint32_t)(clear.b * 255.99f);
    }
    /* A renderer of its own for the view; the one before it is let go. */
    void NewRenderer() {
        TVgObject previous = renderer;
        renderer = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
        if (previous) {
            owned.erase(std::find(owned.begin(), owned.end(), previous));
            VgObject_Dispose(previous);
        }
    }

    void SetCamera(TVgPoint3D eye, TVgPoint3D at, float fov) {
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {eye, at, {0, 1, 0}};
        c.cameraData.range = {0.5f, 100};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = fov;
        c.aspectRatioXToY = (float)width / (float)height;
        camera = Own(VgViewAngleAspectCamera_New(&c));
        ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    }

    void ClearLights() {
        lightGroup = Own(VgLightGroup_New());
        ASSERT_EQ(VgView_SetLightGroup(view, lightGroup), kVgSuccess);
    }
    void AddLight(TVgObject light) {
        ASSERT_NE(light, nullptr);
        if (lightGroup == nullptr) ClearLights();
        ASSERT_NE(VgGroup_AddObject(lightGroup, light), nullptr);
        VgObject_Dispose(light);
    }
    void AddAmbient(float brightness, TVgColorRGB color) {
        TVgLightData d = {kVgTrue, brightness, color};
        AddLight(VgAmbientLight_New(&d));
    }
    void AddDirectional(TVgVector3D direction, float brightness, TVgColorRGB color) {
        TVgDirectionalLightData d = {};
        d.lightData = {kVgTrue, brightness, color};
        d.direction = direction;
        AddLight(VgDirectionalLight_New(&d));
    }
    void AddPoint(TVgPoint3D at, TVgAttenuationType attenuation, float brightness, TVgColorRGB color) {
        TVgPointLightData d = {};
        d.lightData = {kVgTrue, brightness, color};
        d.attenuation = attenuation;
        d.location = at;
        AddLight(VgPointLight_New(&d));
    }
    void AddSpot(TVgPoint3D at, TVgVector3D direction, float hot, float outer, TVgFallOffType fallOff,
                 TVgAttenuationType attenuation, float brightness, TVgColorRGB color) {
        TVgSpotLightData d = {};
        d.lightData = {kVgTrue, brightness, color};
        d.attenuation = attenuation;
        d.location = at;
        d.direction = direction;
        d.hotAngle = hot, d.outerAngle = outer, d.fallOff = fallOff;
        AddLight(VgSpotLight_New(&d));
    }

    /* One frame: the submits run once per pass. */
    TVgViewStatus Frame(const std::function<void()> &submit) {
        if (VgView_StartRendering(view) != kVgSuccess) return kVgViewStatusError;
        TVgViewStatus status;
        do {
            submit();
            status = VgView_EndRendering(view);
        } while (status == kVgViewStatusRetraverse);
        if (status == kVgViewStatusDone) (void)VgView_Sync(view);
        return status;
    }

    uint32_t Pixel(uint32_t x, uint32_t y) const { return pixels[(size_t)y * width + x] & 0x00FFFFFFu; }
    bool Posted(TVgError error) const {
        for (const Delivery &d : Errors::calls)
            if (d.first == error || d.last == error) return true;
        return false;
    }

    std::vector<TVgObject> owned;
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0, background = 0;
    TVgObject view = nullptr, renderer = nullptr, drawContext = nullptr, camera = nullptr, lightGroup = nullptr;
};

/* How two pictures of the same scene differ: pixels drawn in one and not
 * the other, and the largest channel difference where both are drawn. */
struct PictureDifference {
    int coverage = 0, worstChannel = 0, drawn = 0;
};
inline PictureDifference Compare(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, uint32_t background) {
    PictureDifference d;
    for (size_t i = 0; i < a.size(); ++i) {
        const uint32_t p = a[i] & 0xFFFFFF, q = b[i] & 0xFFFFFF;
        if ((p == background) != (q == background)) {
            ++d.coverage;
            continue;
        }
        if (p == background) continue;
        ++d.drawn;
        for (int shift = 0; shift < 24; shift += 8) {
            const int c = abs((int)(p >> shift & 255) - (int)(q >> shift & 255));
            if (c > d.worstChannel) d.worstChannel = c;
        }
    }
    return d;
}

#endif
