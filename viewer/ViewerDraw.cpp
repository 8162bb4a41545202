/*
 * Viewer drawing: the window draw context, the render loop of one picture
 * with its adaptive subdivision, the rotation circle around the orbit
 * sphere, the badge, the draws the exports and the other parts of the
 * viewer ask for, and the off-screen render into a DIB section.
 */
#include "ViewerPrivate.h"
#include "ViewerResources.h"

#include <math.h>

namespace {

// Draws the viewer's picture into whatever draw context the view currently holds, then adds the
// window-only parts. pvDraw_Frame is the centre: it submits the scene until the view asks for no
// further pass, times the picture, and may change the subdivision style and start again. The
// window draws follow it with pvDraw_Finish, while pvDraw_RenderToBitmap puts a pixmap context
// into the same view, runs the same frame and gives the window's context back. The subdivision
// style belongs to the scene, so what one picture adapted stays in force for the next. Both limits
// are milliseconds of GetTickCount time.
enum { kFastPicture = 65, kSlowPicture = 1000 };

/* One pass of the picture: the illumination, styles and model, and with the
 * circle flag the NULL illumination and the rotation circle. */
bool iFrame_Submit(TVgWinViewer *viewer, TVgViewerScene *scene, uint32_t drawFlags) {
    TVgObject view = scene->view;
    // Each part of the scene may be missing and is then skipped; the first submit that fails ends
    // the pass, and pvDraw_Frame cancels the rendering. Illumination and styles go in ahead of the
    // model they are to affect.
    if (scene->phong && VgShader_Submit(scene->phong, view) != kVgSuccess) return false;
    if (scene->interpolation && VgStyle_Submit(scene->interpolation, view) != kVgSuccess) return false;
    if (scene->subdivision && VgStyle_Submit(scene->subdivision, view) != kVgSuccess) return false;
    if (scene->model && VgDisplayGroup_Submit(scene->model, view) != kVgSuccess) return false;
    if ((drawFlags & kVgViewerDrawCircle) && !(viewer->state & kVgViewerStateConstrained)) {
        // The circle comes after the model, so that the NULL illumination replaces the scene's own
        // only for the circle.
        if (scene->nullIllumination && VgShader_Submit(scene->nullIllumination, view) != kVgSuccess) return false;
        if (!pvDraw_OrbitCircle(viewer, view)) return false;
    }
    return true;
}

enum TAdaptation { kAdaptNone, kAdaptFiner, kAdaptCoarser };

/* Finer subdivision after a fast picture (when `mayRefine`), the coarsest
 * after a slow one; what changed, when the data changed and the picture is
 * to be made again. */
TAdaptation iSubdivision_Adapt(TVgObject style, uint32_t elapsed, bool mayRefine) {
    TVgSubdivisionStyleData data;
    // 66 to 1000 ms leaves the style alone; 65 still counts as fast and 1001 is the first slow
    // value.
    if (elapsed > kFastPicture && elapsed <= kSlowPicture) return kAdaptNone;
    if (elapsed <= kFastPicture && !mayRefine) return kAdaptNone;
    if (VgSubdivisionStyle_GetData(style, &data) != kVgSuccess) return kAdaptNone;
    // The two kinds of method run in opposite directions: with the constant method larger c1 and
    // c2 are finer, with the others a smaller c1 is finer.
    bool constant = data.method == kVgSubdivisionMethodConstant;
    bool changed = false;
    if (elapsed <= kFastPicture) {
        // Both values must be below 100 and grow by half together: 2 becomes 3, then 4.5, then
        // 6.75. The limit decides whether a step is taken and does not cap its result, so 99 still
        // becomes 148.5.
        if (constant && data.c1 < 100.0f && data.c2 < 100.0f) {
            data.c1 = data.c1 + data.c1 * 0.5f;
            data.c2 = data.c2 + data.c2 * 0.5f;
            changed = true;
        } else if (!constant && data.c1 > 2.0f) {
            // From 24 the steps are 12, 6, 3 and 1.5; at 2 or less no further step is taken.
            data.c1 = data.c1 / 2.0f;
            changed = true;
        }
    } else {
        // Coarsening goes to the end value in one step. A style already there is left unchanged,
        // which is what lets pvDraw_Frame stop on a scene that stays slow.
        if (constant && (data.c1 > 2.0f || data.c2 > 2.0f)) {
            data.c1 = data.c2 = 2.0f;
            changed = true;
        } else if (!constant && data.c1 < 24.0f) {
            data.c1 = 24.0f;
            changed = true;
        }
    }
    // A style that could not be set counts as unchanged, otherwise the same picture would be made
    // again for nothing.
    if (!changed || VgSubdivisionStyle_SetData(style, &data) != kVgSuccess) return kAdaptNone;
    return elapsed <= kFastPicture ? kAdaptFiner : kAdaptCoarser;
}

}  // namespace

uint32_t pvDraw_DefaultFlags(const TVgWinViewer *viewer) {
    return (viewer->flags & kVgViewerFlagShowBadge) ? (kVgViewerDrawStrip | kVgViewerDrawBadge) : kVgViewerDrawStrip;
}

uint32_t pvDraw_EditFlags(const TVgWinViewer *viewer) {
    // At most the badge flag is left.
    return pvDraw_DefaultFlags(viewer) & ~(uint32_t)(kVgViewerDrawStrip | kVgViewerDrawCircle);
}

bool pvDraw_RendererIsInteractive(TVgObject view) {
    TVgObject renderer = NULL;
    // Without a renderer the answer is false, and pvDraw_Frame then accepts its first picture
    // without adapting.
    if (VgView_GetRenderer(view, &renderer) != kVgSuccess || !renderer) return false;
    bool interactive = VgRenderer_IsInteractive(renderer) == kVgTrue;
    VgObject_Dispose(renderer);
    return interactive;
}

/* A picture is made again while its subdivision adapts. After the first
 * coarsening it is refined at most once more, so pictures whose time
 * swings between fast and slow still end the draw. A frame that ends in an
 * error or is cancelled is no picture. */
bool pvDraw_Frame(TVgWinViewer *viewer, uint32_t drawFlags) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene || !scene->view) return false;
    bool coarsened = false, refinedSince = false;
    // The loop ends because refining runs into its limits and is cut off after a coarsening. For
    // example, a slow constant picture is set to 2, a fast one then refines it to 3; another fast
    // one ends the draw, and a slow one sets 2 again, from where neither direction changes
    // anything.
    for (;;) {
        DWORD start = GetTickCount();
        if (VgView_StartRendering(scene->view) != kVgSuccess) return false;
        TVgViewStatus status;
        // One picture may take several passes; each submits the same content, and the measured
        // time covers them all.
        do {
            if (!iFrame_Submit(viewer, scene, drawFlags)) {
                // The rendering is ended even after a cancel, so each successful
                // VgView_StartRendering is paired with a VgView_EndRendering.
                VgView_Cancel(scene->view);
                VgView_EndRendering(scene->view);
                return false;
            }
            status = VgView_EndRendering(scene->view);
        } while (status == kVgViewStatusRetraverse);
        if (status != kVgViewStatusDone) return false;
        if (!scene->subdivision || !pvDraw_RendererIsInteractive(scene->view)) return true;
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        TAdaptation adapted = iSubdivision_Adapt(scene->subdivision, (uint32_t)(GetTickCount() - start),
                                                 !(coarsened && refinedSince));
        if (adapted == kAdaptNone) return true;
        if (adapted == kAdaptCoarser) coarsened = true;
        if (adapted == kAdaptFiner && coarsened) refinedSince = true;
    }
}

// Fits the camera to viewer->modelBox before the draw. If the camera data cannot be read or the
// fit fails, the camera takes the data of standard view 2 instead; if that is not to be had
// either, the draw goes on with the camera as it is. Unlike pvDraw_Content it does not call
// pvNotify_Drawn.
bool pvDraw_WithCameraFit(TVgWinViewer *viewer, uint32_t drawFlags) {
    TVgViewerScene *scene = viewer->scene;
    if (!scene || !scene->view) return false;
    TVgObject camera = NULL;
    if (VgView_GetCamera(scene->view, &camera) != kVgSuccess || !camera) return false;
    TVgViewAngleAspectCameraData data;
    bool read = VgViewAngleAspectCamera_GetData(camera, &data) == kVgSuccess;
    if (read && pvCamera_FitRange(&data, &viewer->modelBox)) {
        VgViewAngleAspectCamera_SetData(camera, &data);
    } else if (TVgObject front = pvCamera_NewStandardView(viewer, 2)) {
        TVgViewAngleAspectCameraData frontData;
        if (VgViewAngleAspectCamera_GetData(front, &frontData) == kVgSuccess)
            VgViewAngleAspectCamera_SetData(camera, &frontData);
        VgObject_Dispose(front);
    }
    VgObject_Dispose(camera);
    // The badge is blitted over the finished picture, so pvDraw_Finish has to come second.
    if (!pvDraw_Frame(viewer, drawFlags)) return false;
    return pvDraw_Finish(viewer, drawFlags);
}

bool pvDraw_Content(TVgWinViewer *viewer) {
    if (!pvDraw_Frame(viewer, 0)) return false;
    // The flag only permits the badge; pvDraw_Badge still leaves it out when the viewer's own
    // badge flag is off.
    bool finished = pvDraw_Finish(viewer, kVgViewerDrawBadge);
    if (finished) pvNotify_Drawn(viewer);
    return finished;
}

bool pvDraw_ControlStrip(TVgWinViewer *viewer) {
    // Nothing is rendered here, yet a viewer without a view is refused and the parent is not
    // notified.
    if (!viewer->scene || !viewer->scene->view) return false;
    bool finished = pvDraw_Finish(viewer, kVgViewerDrawStrip);
    if (finished) pvNotify_Drawn(viewer);
    return finished;
}

bool pvDraw_Finish(TVgWinViewer *viewer, uint32_t drawFlags) {
    if (!viewer->window) return false;
    // UpdateWindow paints the strip at once, but only if part of it has been invalidated before.
    if ((drawFlags & kVgViewerDrawStrip) && viewer->strip) UpdateWindow(viewer->strip);
    if (drawFlags & kVgViewerDrawBadge) pvDraw_Badge(viewer);
    return true;
}

void pvViewer_GetBadgeRect(const TVgWinViewer *viewer, TVgViewerRect *rect) {
    // A 32 by 32 square near the lower left corner: with content.left 0 and content.bottom 300 it
    // spans 20 to 52 across and 260 to 292 down.
    rect->top = viewer->content.bottom - 40;
    rect->left = viewer->content.left + 20;
    rect->bottom = viewer->content.bottom - 8;
    rect->right = viewer->content.left + 52;
}

bool pvDraw_Badge(TVgWinViewer *viewer) {
    if (!(viewer->flags & kVgViewerFlagShowBadge)) return true;
    TVgViewerRect badge;
    pvViewer_GetBadgeRect(viewer, &badge);
    return pvDraw_BlitBadge(viewer, pvRect_ToWindowRect(badge));
}

bool pvDraw_BlitBadge(TVgWinViewer *viewer, const RECT &rect) {
    HDC hdc = GetDC(viewer->window);
    if (!hdc) return false;
    HDC memory = CreateCompatibleDC(hdc);
    if (!memory) return false;
    HBITMAP bitmap = LoadBitmapA(pvLibrary_Module(), MAKEINTRESOURCEA(kVgViewerBitmapBadge));
    HGDIOBJ old = bitmap ? SelectObject(memory, bitmap) : NULL;
    // This covers both a bitmap that did not load and one that could not be selected.
    if (!old) {
        if (bitmap) DeleteObject(bitmap);
        DeleteDC(memory);
        return false;
    }
    // SRCAND combines the bits with the picture: white badge pixels leave it as it is, black ones
    // turn it black.
    BitBlt(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0, SRCAND);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return true;
}

// The outline of a sphere seen from a point is the circle where the sight lines touch it. Its
// centre lies on the line from the eye to the orbit centre; a and b span its plane, at right
// angles to the viewing direction d.
bool pvDraw_OrbitCircle(TVgWinViewer *viewer, TVgObject view) {
    TVgObject camera = NULL;
    if (VgView_GetCamera(view, &camera) != kVgSuccess || !camera) return false;
    TVgCameraPlacement placement;
    TVgStatus read = VgCamera_GetPlacement(camera, &placement);
    VgObject_Dispose(camera);
    if (read != kVgSuccess) return false;
    const TVgPoint3D &eye = placement.cameraLocation;
    TVgVector3D d;
    VgPoint3D_Subtract(&placement.pointOfInterest, &eye, &d);
    // The starting axis is z when x is the largest part of d, otherwise x, so it is not parallel
    // to d. Taking away its share along d makes it perpendicular: for d = (0, 0, -5), a stays (1,
    // 0, 0) and b becomes (0, -5, 0).
    TVgVector3D a = (d.x * d.x > d.y * d.y && d.x * d.x > d.z * d.z) ? TVgVector3D{0.0f, 0.0f, 1.0f}
                                                                     : TVgVector3D{1.0f, 0.0f, 0.0f};
    float along = VgVector3D_Dot(&d, &a) / VgVector3D_Dot(&d, &d);
    TVgVector3D part;
    VgVector3D_Scale(&d, along, &part);
    VgVector3D_Subtract(&a, &part, &a);
    TVgVector3D b;
    VgVector3D_Cross(&d, &a, &b);
    TVgVector3D v;
    VgPoint3D_Subtract(&viewer->orbitCentre, &eye, &v);
    float length = VgVector3D_Length(&v);
    if (length == 0.0f) return false;
    /* From inside the orbit sphere its outline cannot be seen. */
    if (viewer->orbitRadius >= length) return true;
    float r2 = viewer->orbitRadius * viewer->orbitRadius;
    // With radius 3 and distance 5, r2 is 9 and s is sqrt(9 - 3.24) = 2.4; the circle's centre
    // lies at 1 - 9/25 = 0.64 of the way, 3.2 from the eye.
    float s = sqrtf(r2 - (r2 / length) * (r2 / length));
    TVgVector3D toCentre;
    VgVector3D_Scale(&v, 1.0f - r2 / (length * length), &toCentre);
    TVgPoint3D centre;
    VgPoint3D_Vector3D_Add(&eye, &toCentre, &centre);
    float aLength = VgVector3D_Length(&a), bLength = VgVector3D_Length(&b);
    // Scaled to length s, the axes carry the circle's radius as well as its directions.
    if (aLength > 0.0f) VgVector3D_Scale(&a, s / aLength, &a);
    if (bLength > 0.0f) VgVector3D_Scale(&b, s / bLength, &b);
    return pvDraw_RotationCircle(view, centre, a, b);
}

TVgObject pvDraw_NewWindowDrawContext(TVgWinViewer *viewer) {
    TVgWin32DCDrawContextData data{};
    data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    data.drawContextData.clearImageColor = viewer->background;
    // The pane keeps the picture inside the content rectangle, clear of the rest of the window.
    data.drawContextData.pane = TVgArea{{(float)viewer->content.left, (float)viewer->content.top},
                                        {(float)(viewer->content.left + pvViewer_GetContentWidth(viewer)),
                                         (float)(viewer->content.top + pvViewer_GetContentHeight(viewer))}};
    data.drawContextData.paneState = kVgTrue;
    data.drawContextData.maskState = kVgFalse;
    data.drawContextData.doubleBufferState = kVgTrue;
    data.hdc = GetDC(viewer->window);
    if (!data.hdc) return NULL;
    return VgWin32DCDrawContext_New(&data);
}

// Renders the current scene without strip, badge or circle. The caller owns the returned bitmap
// and has to delete it; NULL means that no complete picture was made.
HBITMAP pvDraw_RenderToBitmap(TVgWinViewer *viewer, bool deviceDepth) {
    TVgViewerScene *scene = viewer->scene;
    HDC hdc = viewer->window ? GetDC(viewer->window) : NULL;
    if (!hdc || !scene || !scene->view) return NULL;
    HDC memory = CreateCompatibleDC(hdc);
    if (!memory) return NULL;
    int32_t width = pvViewer_GetContentWidth(viewer), height = pvViewer_GetContentHeight(viewer);
    WORD bits = 32;
    if (deviceDepth && GetDeviceCaps(hdc, BITSPIXEL) != 32) bits = 16;
    BITMAPINFO info{};
    // The negative height makes the rows run from top to bottom, so the first byte of pixels
    // belongs to the top row.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
    void *pixels = NULL;
    HBITMAP section = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
    HGDIOBJ old = section ? SelectObject(memory, section) : NULL;
    if (!old) {
        if (section) DeleteObject(section);
        DeleteDC(memory);
        return NULL;
    }
    TVgPixmapDrawContextData data{};
    data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    data.drawContextData.clearImageColor = TVgColorARGB{1.0f, 1.0f, 1.0f, 1.0f};
    data.drawContextData.paneState = kVgFalse;
    data.drawContextData.maskState = kVgFalse;
    data.drawContextData.doubleBufferState = kVgFalse;
    data.pixmap.image = pixels;
    data.pixmap.width = (uint32_t)width;
    data.pixmap.height = (uint32_t)height;
    // DIB rows are padded to a multiple of four bytes: 5 pixels of 16 bits take 10 bytes, and (10
    // + 3) & ~3 gives 12. Rows of 32-bit pixels need no padding.
    data.pixmap.rowBytes = bits == 32 ? 4u * (uint32_t)width : ((2u * (uint32_t)width + 3u) & ~3u);
    data.pixmap.pixelSize = bits;
    data.pixmap.pixelType = bits == 32 ? kVgPixelTypeRGB32 : kVgPixelTypeRGB16;
    data.pixmap.bitOrder = kVgEndianBig;
    data.pixmap.byteOrder = kVgEndianLittle;
    TVgObject pixmapContext = VgPixmapDrawContext_New(&data);
    TVgObject previous = NULL;
    bool drawn = false;
    if (pixmapContext && VgView_GetDrawContext(scene->view, &previous) == kVgSuccess &&
        VgView_SetDrawContext(scene->view, pixmapContext) == kVgSuccess) {
        pvObject_Release(&pixmapContext);
        drawn = pvDraw_Frame(viewer, 0);
        /* The window gets its draw context back whatever the picture did. */
        if (previous) VgView_SetDrawContext(scene->view, previous);
    }
    pvObject_Release(&pixmapContext);
    pvObject_Release(&previous);
    // The section must leave the memory context before it is deleted or handed to the caller.
    SelectObject(memory, old);
    DeleteDC(memory);
    if (!drawn) {
        DeleteObject(section);
        return NULL;
    }
    return section;
}

/* ---- Exported draws ---- */

TVgStatus VgWinViewerDraw(TVgWinViewer *viewer) {
    if (!viewer) return kVgFailure;
    return pvDraw_WithCameraFit(viewer, pvDraw_DefaultFlags(viewer)) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerDrawContent(TVgWinViewer *viewer) {
    if (!viewer) return kVgFailure;
    TVgViewerHold hold(viewer);
    return pvDraw_Content(viewer) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerDrawControlStrip(TVgWinViewer *viewer) {
    if (!viewer) return kVgFailure;
    TVgViewerHold hold(viewer);
    return pvDraw_ControlStrip(viewer) ? kVgSuccess : kVgFailure;
}

// Passing false gives 32 bits per pixel whatever the depth of the screen.
HBITMAP VgWinViewerGetBitmap(TVgWinViewer *viewer) { return viewer ? pvDraw_RenderToBitmap(viewer, false) : NULL; }
