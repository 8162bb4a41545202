/*
 * The wireframe view fixture, its marker helpers and the region doubles.
 */
#include "WireFrameFixture.h"

#include "SceneDoubles.h"

#include "Object/DrawContext/DrawRegion.h"
#include "Math/Matrix.h"
#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/Marker.h"
#include "System/Memory.h"

namespace wftest {

TVgObject NewMarker(const TVgMarkerData &data) { return ZiMarker_New(&data); }
TVgObject NewPixmapMarker(const TVgPixmapMarkerData &data) { return ZiPixmapMarker_New(&data); }
TVgStatus SubmitMarker(TVgObject view, const TVgMarkerData &data) { return ZiMarker_Submit(&data, view); }
TVgStatus SubmitPixmapMarker(TVgObject view, const TVgPixmapMarkerData &data) {
    return ZiPixmapMarker_Submit(&data, view);
}

// Fills the region in as a draw context would, then hangs it at the tail, so it comes after the
// regions already listed. rowBytes is taken as given and not worked out from the width, so rows
// may be padded but must hold width times BitsOf(type) bits.
TVgXDrawRegion AppendRegion(TVgObject drawContext, TVgXDevicePixelType type, void *image, uint32_t width,
                            uint32_t height, uint32_t rowBytes, float offsetX, float offsetY) {
    TVgXDrawRegion r = ZiDrawRegion_New(drawContext);
    r->active = kVgTrue;
    r->clipMaskState = kVgXClipMaskStateUnclipped;
    r->image = image;
    r->deviceOffset = {offsetX, offsetY};
    r->deviceScale = r->windowScale = {(float)width, (float)height};
    ZiDrawRegion_SetDeviceTransform(r, (float)width, (float)height);
    r->descriptor.width = width;
    r->descriptor.height = height;
    r->descriptor.rowBytes = rowBytes;
    r->descriptor.pixelSize = BitsOf(type);
    r->descriptor.pixelType = type;
    // Following the address of each link rather than the nodes lets an empty list and a filled one
    // take the new region in the same way.
    TVgXDrawRegion *slot = &ZiDrawContext_GetPrivate(drawContext)->drawRegions;
    while (*slot) slot = &(*slot)->next;
    *slot = r;
    return r;
}

// The order matters: validating does the pending layout, and clearing the flags afterwards keeps
// the next frame from doing it again over the test's changes.
void SettleRegions(TVgObject drawContext) {
    ZiDrawContext_Validate(drawContext);
    ZiDrawContext_ClearValidationFlags(drawContext);
}

// The mask takes its width and height from the region's descriptor, so the region must have its
// size first, as AppendRegion gives it. A second call refills the record already there instead of
// allocating another.
void MaskRegion(TVgXDrawRegion region, uint8_t *bits, uint32_t rowBytes) {
    TVgBitmap *mask = region->descriptor.clipMask;
    if (mask == NULL) mask = (TVgBitmap *)ZiMemory_Allocate(sizeof(TVgBitmap));
    *mask = {bits, region->descriptor.width, region->descriptor.height, rowBytes, kVgEndianBig};
    region->descriptor.clipMask = mask;
    region->clipMaskState = kVgXClipMaskStateMasked;
}

// The palette cases carry no colour masks and the same bit count of 8, so only their flag tells
// the index depth. Cases 4 and 5 share the 5-5-5 masks and differ in the alpha bit 0x8000; case 6
// gives green six bits. A type not listed gets the 1-bit palette format.
DDPIXELFORMAT SurfaceFormat(TVgXDevicePixelType type) {
    auto format = [](DWORD flags, DWORD bits, DWORD r = 0, DWORD g = 0, DWORD b = 0, DWORD a = 0) {
        return DDPIXELFORMAT{sizeof(DDPIXELFORMAT), flags, 0, bits, r, g, b, a};
    };
    switch (type) {
        case 1: return format(DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF);
        case 2: return format(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        case 3: return format(DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF);
        case 4: return format(DDPF_RGB, 16, 0x7C00, 0x3E0, 0x1F);
        case 5: return format(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x3E0, 0x1F, 0x8000);
        case 6: return format(DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F);
        case 7: return format(DDPF_RGB | DDPF_PALETTEINDEXED8, 8);
        case 8: return format(DDPF_RGB | DDPF_PALETTEINDEXED4, 8);
        case 9: return format(DDPF_RGB | DDPF_PALETTEINDEXED2, 8);
        default: return format(DDPF_RGB | DDPF_PALETTEINDEXED1, 8);
    }
}

namespace {
// Lends its address as a non-null DirectDraw pointer. No interface stands behind it, so a method
// must not be called through that pointer.
int gDirectDraw;
}

// When the surface can't be made no context is tried, and both accessors then answer null, which a
// test should check before drawing.
SurfaceContext::SurfaceContext(TVgXDevicePixelType type, uint32_t width, uint32_t height) {
    const DDPIXELFORMAT format = SurfaceFormat(type);
    surface_ = ZpDirectDrawSurface_Create(width, height, &format, 0);
    TVgDDSurfaceDrawContextData data = {};
    data.ddSurfaceDescriptor = {1, reinterpret_cast<LPDIRECTDRAW>(&gDirectDraw), 2, surface_};
    context_ = surface_ ? VgDDSurfaceDrawContext_New(&data) : NULL;
}

SurfaceContext::~SurfaceContext() {
    // The context goes first because it was made over the surface, which must outlive it.
    if (context_) ZiObject_Dispose(context_);
    if (surface_) surface_->lpVtbl->Release(surface_);
}

void WireFrameViewTest::SetUp() {
    LibraryTest::SetUp();
    // Zero is the background that Drawn counts against. The pixmap below points into this vector,
    // so it must not be resized while the draw context lives.
    pixels.assign((size_t)kWidth * kHeight, 0);
    TVgPixmapDrawContextData data = {};
    data.pixmap = {pixels.data(), kWidth, kHeight, kWidth * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    drawContext = VgPixmapDrawContext_New(&data);
    view = VgView_New();
    renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
    TVgOrthographicCameraData c = {};
    // The eye is at z = 10 looking at the origin with a range of 1 to 20, so world depths from 9
    // down to -10 are in view and markers at z = 0 lie well inside.
    c.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
    c.cameraData.range = {1, 20};
    c.cameraData.viewPort = {{-1, 1}, 2, 2};
    c.left = -1, c.top = 1, c.right = 1, c.bottom = -1;
    camera = VgOrthographicCamera_New(&c);
    ASSERT_TRUE(drawContext && view && renderer && camera);
    ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
    ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
    // 512 bytes, enough for 64 rows of 64 set bits; Marker hands out the top left part.
    markerBits.assign(64 * 64 / 8, 0xFF);
}

void WireFrameViewTest::TearDown() {
    // TearDown runs even when an assertion ended SetUp early, so an object may still be null. They
    // must go before the library is shut down.
    for (TVgObject o : {view, renderer, camera, drawContext})
        if (o) ZiObject_Dispose(o);
    LibraryTest::TearDown();
    ResetSceneDoubles();
}

// A start that fails answers an error without calling the pass. Otherwise the pass runs at least
// once and again for each retraverse, so it should submit the same things every time.
TVgViewStatus WireFrameViewTest::Frame(const std::function<void()> &pass) {
    if (VgView_StartRendering(view) != kVgSuccess) return kVgViewStatusError;
    TVgViewStatus status;
    do {
        pass();
    } while ((status = VgView_EndRendering(view)) == kVgViewStatusRetraverse);
    return status;
}

TVgMarkerData WireFrameViewTest::Marker(float x, float y, uint32_t w, uint32_t h) {
    TVgMarkerData m = {};
    m.location = {x, y, 0};
    // The row size is fixed at 8 bytes, so w and h may each go up to 64. The record points at
    // markerBits rather than holding the bits.
    m.bitmap = {markerBits.data(), w, h, 8, kVgEndianBig};
    return m;
}

size_t WireFrameViewTest::Drawn() const {
    size_t n = 0;
    for (uint32_t p : pixels) n += p != 0;
    return n;
}

}  // namespace wftest

namespace wftest {

// One list serves every bench, which is why PipeBench empties it both when made and when
// destroyed.
std::vector<RasterCall> &RecordedCalls() {
    static std::vector<RasterCall> calls;
    return calls;
}

namespace {

void iRecordLine(const TVgWFRenderInfo *, const TVgRationalPoint4D *p0, const TVgRationalPoint4D *p1,
                 const TVgColorRGB *color) {
    // The colour is kept by value and by address, so a test can tell which colour record was
    // passed even when two hold equal values.
    RecordedCalls().push_back({'l', *p0, *p1, *color, color});
}
void iRecordPoint(const TVgWFRenderInfo *, const TVgRationalPoint4D *p, const TVgColorRGB *color) {
    RecordedCalls().push_back({'p', *p, *p, *color, color});
}
void iRecordBitmap(const TVgWFRenderInfo *, const TVgRationalPoint4D *p, const TVgWFBitmapClip *,
                   const TVgColorRGB *color) {
    RecordedCalls().push_back({'b', *p, *p, *color, color});
}
void iRecordPixmap(const TVgWFRenderInfo *, const TVgRationalPoint4D *p, const TVgWFPixmapClip *,
                   const TVgColorRGB *color) {
    // A pixmap may come without a colour; -1 in each channel marks that, apart from any real
    // colour.
    RecordedCalls().push_back({'x', *p, *p, color ? *color : TVgColorRGB{-1, -1, -1}, color});
}

}  // namespace

const TVgWFRasterGroup &RecordingGroup() {
    static const TVgWFRasterGroup group = {iRecordLine, iRecordPoint, iRecordBitmap, iRecordPixmap};
    return group;
}

// The private data belongs to the renderer, while the region is the bench's own and is only lent
// to the render info.
PipeBench::PipeBench(float xMax, float yMax, uint32_t clipState) {
    renderer_ = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
    w_ = (TVgWireFramePrivate *)ZiRenderer_GetLeafPrivate(renderer_);
    TVgWFRenderInfo &ri = w_->renderInfo;
    for (TVgMatrix4x4 *m :
         {&ri.localToWorld, &ri.localToFrustum, &ri.worldToFrustum, &ri.frustumToDevice, &ri.localToDevice})
        ZiMatrix4x4_SetIdentity(m);
    ZiMatrix3x3_SetIdentity(&ri.normalMatrix);
    // Lower and upper bounds in pairs for x, y and z; the default 99 and 79 bound a picture of 100
    // by 80 pixels.
    const float planes[6] = {0, xMax, 0, yMax, -1, 1};
    memcpy(ri.clipPlanesInDC, planes, sizeof planes);
    // Both slots hold the recorder, so calls are caught whichever one the renderer picks.
    w_->rasterRoutines[0] = w_->rasterRoutines[1] = RecordingGroup();
    ri.rasterGroup = &w_->rasterRoutines[0];
    region_ = ZiDrawRegion_New(nullptr);
    region_->active = region_->started = kVgTrue;
    region_->clipMaskState = clipState;
    ri.drawRegion = region_;
    w_->diffuseColor = {0.5f, 0.5f, 0.5f};
    RecordedCalls().clear();
}

PipeBench::~PipeBench() {
    // The lent region is taken back before it is deleted, so that disposing the renderer can't
    // meet a dangling pointer.
    w_->renderInfo.drawRegion = NULL;
    ZiDrawRegion_Delete(region_);
    ZiObject_Dispose(renderer_);
    RecordedCalls().clear();
}

TVgWFPrimitive PipeBench::Primitive(uint32_t n) {
    // Reserve comes before the pointers are read because growing may move the arrays. For the same
    // reason a primitive from an earlier call may be stale after a larger one.
    ZiPipelineData_Reserve(&w_->pipelineData, n);
    TVgWFPrimitive p = {};
    p.dcPoints = (TVgRationalPoint4D *)w_->pipelineData.arrays[ZcPipelineArray_DevicePoints];
    p.clipCodes = (uint32_t *)w_->pipelineData.arrays[ZcPipelineArray_ClipCodes];
    return p;
}

}  // namespace wftest

namespace wftest {

void BenchTest::SetUp() {
    LibraryTest::SetUp();
    bench = std::make_unique<PipeBench>(xMax_, yMax_);
    TVgWFRenderInfo &ri = bench->W()->renderInfo;
    ri.cameraType = kVgCameraTypeOrthographic;
    ri.localViewVector = {0, 0, 1, 0};
    ri.localToWorldRank = 3;
}

void BenchTest::TearDown() {
    // The bench disposes a renderer, so it must go while the library is still up.
    bench.reset();
    LibraryTest::TearDown();
}

// A null colour or a highlight of 2 leaves that attribute out altogether, so Set(nullptr) gives an
// empty set, while a highlight of 0 is added as an explicit value.
TVgObject BenchTest::Set(const TVgColorRGB *color, uint32_t highlight) {
    TVgObject set = Own(ZiAttributeSet_New());
    if (color) ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, color);
    if (highlight != 2) ZiAttributeSet_Add(set, kVgAttributeTypeHighlightState, &highlight);
    return set;
}

}  // namespace wftest
