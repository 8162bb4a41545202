/*
 * The fixture of the interactive renderer's tests through the exports: the
 * library up (it loads VG3D_IR2.vgx from beside itself), the recording
 * engine registered, a view with an interactive renderer, a camera and a
 * 32-bit pixmap draw context, and the errors and warnings posted during the
 * test. Frame() runs one whole frame (passes while the view asks for them,
 * then the sync that ends it).
 */
#ifndef LY_TEST_LYREL_SCENE_H
#define LY_TEST_LYREL_SCENE_H

#include "VG3D.h"

#include "Deliveries.h"
#include "RecordingEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class LyrelTest : public ::testing::Test {
protected:
    using Errors = DeliveryLog<40>;
    using Warnings = DeliveryLog<41>;

    void SetUp() override {
        Errors::calls.clear();
        Warnings::calls.clear();
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        ASSERT_EQ(VgError_Register(Errors::Record, 0), kVgSuccess);
        ASSERT_EQ(VgWarning_Register(Warnings::Record, 0), kVgSuccess);
        RecordingEngine::Register();
        RecordingEngine::Reset();
    }
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
        owned.clear();
        RecordingEngine::Reset();
        while (VgIsInitialized()) VgExit();
    }

    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }

    /* The view and its pixels; the recording engine when `recording`. */
    void MakeView(uint32_t width, uint32_t height, bool recording) {
        this->width = width;
        this->height = height;
        pixels.assign((size_t)width * height, 0);
        TVgPixmapDrawContextData data = {};
        data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        data.drawContextData.clearImageColor = {1, 0, 0, 0};
        data.pixmap = {pixels.data(), width, height, width * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = Own(VgPixmapDrawContext_New(&data));
        view = Own(VgView_New());
        renderer = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
        ASSERT_TRUE(drawContext && view && renderer);
        ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        if (recording) {
            ASSERT_EQ(VgInteractiveRenderer_SetPreferences(renderer, (int32_t)RecordingEngine::kVendor,
                                                           (int32_t)RecordingEngine::kEngine),
                      kVgSuccess);
        }
        SetPerspectiveCamera({0, 0, 10}, 1.0f);
    }

    /* A camera at `eye` looking at the origin, up +y, hither 1, yon 100. */
    void SetPerspectiveCamera(TVgPoint3D eye, float fov) {
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {eye, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 100};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = fov;
        c.aspectRatioXToY = (float)width / (float)height;
        camera = Own(VgViewAngleAspectCamera_New(&c));
        ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    }

    /* One frame: the submits run once per pass. */
    TVgViewStatus Frame(const std::function<void()> &submit = [] {}) {
        if (VgView_StartRendering(view) != kVgSuccess) return kVgViewStatusError;
        TVgViewStatus status;
        do {
            submit();
            status = VgView_EndRendering(view);
        } while (status == kVgViewStatusRetraverse);
        if (status == kVgViewStatusDone) (void)VgView_Sync(view);
        return status;
    }

    /* Lights: a light group on the view, made on first use. */
    void AddLight(TVgObject light) {
        ASSERT_NE(light, nullptr);
        if (lightGroup == nullptr) {
            lightGroup = Own(VgLightGroup_New());
            ASSERT_EQ(VgView_SetLightGroup(view, lightGroup), kVgSuccess);
        }
        ASSERT_NE(VgGroup_AddObject(lightGroup, light), nullptr);
        VgObject_Dispose(light);
    }
    void AddDirectional(TVgVector3D direction, float brightness, TVgColorRGB color) {
        TVgDirectionalLightData d = {};
        d.lightData = {kVgTrue, brightness, color};
        d.direction = direction;
        AddLight(VgDirectionalLight_New(&d));
    }
    void AddAmbient(float brightness, TVgColorRGB color) {
        TVgLightData d = {kVgTrue, brightness, color};
        AddLight(VgAmbientLight_New(&d));
    }

    /* The device position of a world point, in double. */
    struct DevicePoint {
        double x, y, z;
    };
    DevicePoint Project(const TVgPoint3D &p) const {
        TVgMatrix4x4 m;
        EXPECT_EQ(VgCamera_GetWorldToFrustum(camera, &m), kVgSuccess);
        double c[4];
        for (int j = 0; j < 4; ++j)
            c[j] =
                p.x * (double)m.value[0][j] + p.y * (double)m.value[1][j] + p.z * (double)m.value[2][j] + m.value[3][j];
        const double sx = (width - 0.01) / 2, sy = -(height - 0.01) / 2;
        return DevicePoint{(c[0] / c[3] + 1) * sx, (c[1] / c[3] - 1) * sy, -c[2] / c[3]};
    }

    uint32_t Pixel(uint32_t x, uint32_t y) const { return pixels[(size_t)y * width + x] & 0x00FFFFFFu; }

    bool Posted(TVgError error) const {
        for (const Delivery &d : Errors::calls)
            if (d.first == error || d.last == error) return true;
        return false;
    }
    bool Warned(TVgWarning warning) const {
        for (const Delivery &d : Warnings::calls)
            if (d.first == warning || d.last == warning) return true;
        return false;
    }

    std::vector<TVgObject> owned;
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    TVgObject view = nullptr, renderer = nullptr, drawContext = nullptr, camera = nullptr, lightGroup = nullptr;
};

#endif
