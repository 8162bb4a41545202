/*
 * The fixture of the wireframe renderer's tests through a view: the library
 * up, a view with a 'wrfr' renderer, an orthographic camera that maps the
 * world's x-y square [-1, 1] onto the draw context, and a 32-bit pixmap draw
 * context; frames run with a callback per pass. Beside it the marker
 * classes' stand-in (objects holding a marker or pixmap marker record that
 * submit it as their class's geometry), and regions made by the test and
 * hung into a draw context's list (masked, inactive, failing, extra ones),
 * which no built-in draw context makes.
 */
#ifndef VG_TEST_WIRE_FRAME_FIXTURE_H
#define VG_TEST_WIRE_FRAME_FIXTURE_H

#include "Object/DrawContext/DrawContext.h"
#include "Object/Renderer/Renderer.h"
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewRenderer.h"
#include "VG3D.h"

#include "DebugCapture.h"
#include "LibraryTest.h"
#include "RasterFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wftest {

/* An object of the class holding a copy of the record. */
TVgObject NewMarker(const TVgMarkerData &data);
TVgObject NewPixmapMarker(const TVgPixmapMarkerData &data);
/* Immediate submits. */
TVgStatus SubmitMarker(TVgObject view, const TVgMarkerData &data);
TVgStatus SubmitPixmapMarker(TVgObject view, const TVgPixmapMarkerData &data);

/* A region at the end of the draw context's list, active, fully exposed,
 * of the type, over the image given (width x height pixels, rowBytes), at
 * the device offset, with the device transform every draw context gives. */
TVgXDrawRegion AppendRegion(TVgObject drawContext, TVgXDevicePixelType type, void *image, uint32_t width,
                            uint32_t height, uint32_t rowBytes, float offsetX = 0, float offsetY = 0);
/* Lays the draw context's regions out now, so that a frame keeps what a
 * test changes in them. */
void SettleRegions(TVgObject drawContext);
/* A clip mask for the region (clip state 1), of the bits given, rows of
 * rowBytes; the region frees the record, the bits stay the caller's. */
void MaskRegion(TVgXDrawRegion region, uint8_t *bits, uint32_t rowBytes);

/* The surface format a DirectDraw surface draw context presents as the
 * device pixel type. */
DDPIXELFORMAT SurfaceFormat(TVgXDevicePixelType type);

/* A surface of the type with its draw context. */
class SurfaceContext {
public:
    SurfaceContext(TVgXDevicePixelType type, uint32_t width, uint32_t height);
    ~SurfaceContext();
    SurfaceContext(const SurfaceContext &) = delete;
    SurfaceContext &operator=(const SurfaceContext &) = delete;
    LPDIRECTDRAWSURFACE Surface() const { return surface_; }
    TVgObject Context() const { return context_; }
    TZpPixels Pixels() const {
        TZpPixels p = {};
        ZpDirectDrawSurface_GetPixels(surface_, &p);
        return p;
    }
    LONG Locks() const { return ZpDirectDrawSurface_GetLockCount(surface_); }

private:
    LPDIRECTDRAWSURFACE surface_;
    TVgObject context_;
};

class WireFrameViewTest : public LibraryTest {
protected:
    static constexpr int32_t kWidth = 32, kHeight = 24;

    void SetUp() override;
    void TearDown() override;

    /* The renderer's instance data. */
    TVgWireFramePrivate *Private() const { return (TVgWireFramePrivate *)ZiRenderer_GetLeafPrivate(renderer); }
    /* Runs one frame, the callback once per pass; answers the last end. */
    TVgViewStatus Frame(const std::function<void()> &pass = [] {});
    /* A marker record of a w x h bitmap of all bits set at the location. */
    TVgMarkerData Marker(float x, float y, uint32_t w = 1, uint32_t h = 1);
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[(size_t)y * kWidth + x]; }
    /* How many pixels are not the background 0. */
    size_t Drawn() const;
    TVgRendererClass *RendererClass() const { return ZiRendererClass_GetPrivate(renderer->header.objectClass); }

    std::vector<uint32_t> pixels;
    std::vector<uint8_t> markerBits;
    TVgObject view = nullptr, renderer = nullptr, camera = nullptr, drawContext = nullptr;
};

}  // namespace wftest

#endif

namespace wftest {

/* A raster group that records its calls: each line and point with its
 * device points and colour, in call order. */
struct RasterCall {
    char kind; /* 'l' line, 'p' point, 'b' bitmap, 'x' pixmap */
    TVgRationalPoint4D p0, p1;
    TVgColorRGB color;
    const TVgColorRGB *colorAddress;
};
std::vector<RasterCall> &RecordedCalls();
const TVgWFRasterGroup &RecordingGroup();

/* A renderer's instance data set up for drawing straight through its
 * pipes: identity matrices, clip planes given, the recording group in both
 * slots and a started region double of the clip state given. */
class PipeBench {
public:
    PipeBench(float xMax = 99, float yMax = 79, uint32_t clipState = kVgXClipMaskStateUnclipped);
    ~PipeBench();
    PipeBench(const PipeBench &) = delete;
    PipeBench &operator=(const PipeBench &) = delete;
    TVgWireFramePrivate *W() const { return w_; }
    /* A primitive over the pipeline arrays, grown for n vertices. */
    TVgWFPrimitive Primitive(uint32_t n);

private:
    TVgObject renderer_;
    TVgWireFramePrivate *w_;
    TVgXDrawRegion region_;
};

}  // namespace wftest

namespace wftest {

/* The fixture of the tests that drive the renderer's methods straight: the
 * library up, a PipeBench of the clip bounds given, looked at down -z as by
 * an orthographic camera, and attribute sets made to order. */
class BenchTest : public LibraryTest {
protected:
    explicit BenchTest(float xMax = 99, float yMax = 79) : xMax_(xMax), yMax_(yMax) {}
    void SetUp() override;
    void TearDown() override;
    /* A set with the colour (when given) and the highlight state (2: none). */
    TVgObject Set(const TVgColorRGB *color, uint32_t highlight = 2);
    std::unique_ptr<PipeBench> bench;

private:
    float xMax_, yMax_;
};

}  // namespace wftest
