/*
 * The software engine's draw contexts: binding a private context to a
 * memory buffer, a window DC (through an offscreen DIB section in the
 * window's layout) or a DirectDraw surface, its z buffer and draw methods,
 * and its release.
 */
#include "engine/Software/SoftwareEngine.h"

#include "engine/Manager/Memory.h"
#include "engine/Software/SWTriMesh.h"

namespace {

// Head of the list of contexts that were set up completely. KySWDrawPrivateNew adds a record as
// its last step, so a half-built one is never found here.
TKyDrawPrivate *gLivePrivates;

/* A BITMAPINFO with room for the three masks of BI_BITFIELDS. */
struct KySWSectionInfo {
    // GDI reads the masks right behind the header when biCompression is BI_BITFIELDS, so the two
    // members must stay adjacent and in this order.
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

// Walks the links rather than the records, so the head needs no case of its own. A record that was
// never linked leaves the list as it is.
void iPrivate_Unlink(TKyDrawPrivate *drawPrivate) {
    for (TKyDrawPrivate **p = &gLivePrivates; *p; p = &(*p)->nextLive) {
        if (*p == drawPrivate) {
            *p = drawPrivate->nextLive;
            return;
        }
    }
}

/* Releases everything the record holds, and the record. */
void iPrivate_Release(TKyDrawPrivate *drawPrivate) {
    // Also runs on records whose setup stopped halfway. KyMgrAllocate hands out zeroed memory, so
    // whatever was not reached yet is null or 0 and is skipped by these tests.
    if (drawPrivate->surfaceLocked) KySWUnlockSurface(drawPrivate);
    if (drawPrivate->memoryDC) {
        // GDI does not delete a bitmap that is still selected into a DC, so the DC's first bitmap
        // goes back in before the section is deleted.
        if (drawPrivate->previousBitmap) SelectObject(drawPrivate->memoryDC, drawPrivate->previousBitmap);
        if (!drawPrivate->dibSection || DeleteObject(drawPrivate->dibSection)) DeleteDC(drawPrivate->memoryDC);
    }
    if (drawPrivate->paletteMap) KySWPaletteMapDelete(drawPrivate->paletteMap);
    // The block is freed through zBlock, since zBuffer points 4 bytes into it.
    KyMgrFree(drawPrivate->zBlock);
    KySWMeshCacheFree(drawPrivate->meshCache);
    KyMgrFree(drawPrivate);
}

// Makes baseAddr the address of the rectangle's top left pixel, so drawing counts x and y from 0.
// With left 10, top 2, rows of 256 bytes and 2 bytes a pixel, the offset is 2 * 256 + 10 * 2 =
// 532. Indexed and 1-bit buffers are refused.
TKyStatus iPrivate_BindMemory(TKyDrawPrivate *drawPrivate, const TKyMemoryDevice &memory, const TKyRect &rect) {
    switch (memory.pixelType) {
        case kKyPixelRGB16:
        case kKyPixelARGB16:
        case kKyPixelRGB16_565: drawPrivate->bytesPerPixel = 2; break;
        case kKyPixelRGB32:
        case kKyPixelARGB32: drawPrivate->bytesPerPixel = 4; break;
        case kKyPixelRGB24: drawPrivate->bytesPerPixel = 3; break;
        default: return kKyStatusBadParameter;
    }
    drawPrivate->deviceRect = rect;
    drawPrivate->rowBytes = memory.rowBytes;
    drawPrivate->pixelType = memory.pixelType;
    /* computed on the address's value, so that no pointer ever leaves its buffer */
    intptr_t offset = (intptr_t)rect.top * memory.rowBytes + (intptr_t)rect.left * drawPrivate->bytesPerPixel;
    drawPrivate->baseAddr = reinterpret_cast<uint8_t *>(reinterpret_cast<uintptr_t>(memory.baseAddr) + offset);
    return kKyStatusOK;
}

/* The palette of an 8-bit surface becomes the context's palette map; the
 * palette reference is given back whether its entries could be read or not. */
TKyStatus iPrivate_ReadPalette(TKyDrawPrivate *drawPrivate, LPDIRECTDRAWSURFACE surface) {
    LPDIRECTDRAWPALETTE palette = nullptr;
    if (surface->lpVtbl->GetPalette(surface, &palette) != DD_OK || !palette) return kKyStatusDeviceError;
    PALETTEENTRY entries[kKySWPaletteColors];
    HRESULT read = palette->lpVtbl->GetEntries(palette, 0, 0, kKySWPaletteColors, entries);
    palette->lpVtbl->Release(palette);
    if (read != DD_OK) return kKyStatusDeviceError;
    uint32_t colors[kKySWPaletteColors];
    // Packed as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456.
    for (int i = 0; i < kKySWPaletteColors; ++i)
        colors[i] = (uint32_t)entries[i].peRed << 16 | (uint32_t)entries[i].peGreen << 8 | entries[i].peBlue;
    // The map is stored in the record at once, so if the build below fails, iPrivate_Release
    // deletes it with the rest.
    TKyStatus status = KySWPaletteMapNew(&drawPrivate->paletteMap);
    if (status != kKyStatusOK) return status;
    return KySWPaletteMapBuild(colors, drawPrivate->paletteMap);
}

// Takes only the surface's pixel format and, for 8 bits, its palette. Neither baseAddr nor
// rowBytes is set here, so baseAddr stays null after binding, and KySWDrawBitmap returns without
// drawing while it is null.
TKyStatus iPrivate_BindSurface(TKyDrawPrivate *drawPrivate, const TKyDirectDrawDevice &device, const TKyRect &rect) {
    drawPrivate->offscreenDIB = 0;
    drawPrivate->deviceRect = rect;
    auto kindKnown = [](uint32_t kind) { return kind == 1 || kind == 2; };
    if (!kindKnown(device.objectKind) || !kindKnown(device.surfaceKind) || !device.surface)
        return kKyStatusBadParameter;
    drawPrivate->ddObjectKind = device.objectKind;
    drawPrivate->ddObject = device.object;
    drawPrivate->ddSurfaceKind = device.surfaceKind;
    drawPrivate->ddSurface = device.surface;
    DDSURFACEDESC description{};
    // DirectDraw checks dwSize to recognise the structure, so it must be filled in before the
    // call.
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_PIXELFORMAT;
    if (device.surface->lpVtbl->GetSurfaceDesc(device.surface, &description) != DD_OK) return kKyStatusBadParameter;
    const DDPIXELFORMAT &format = description.ddpfPixelFormat;
    if (!(format.dwFlags & DDPF_RGB)) return kKyStatusBadParameter;
    switch (format.dwRGBBitCount) {
        case 8:
            if (!(format.dwFlags & DDPF_PALETTEINDEXED8)) return kKyStatusBadParameter;
            drawPrivate->bytesPerPixel = 1;
            drawPrivate->pixelType = kKyPixelIndexed8;
            drawPrivate->eightBitDevice = 1;
            return iPrivate_ReadPalette(drawPrivate, device.surface);
        case 16:
            drawPrivate->bytesPerPixel = 2;
            // Bit count alone cannot tell the two 16-bit layouts apart. Red 0x7C00 with green
            // 0x03E0 is 5-5-5, red 0xF800 with green 0x07E0 is 5-6-5, and any other pair is
            // refused.
            if (format.dwRBitMask == 0x7C00 && format.dwGBitMask == 0x03E0)
                drawPrivate->pixelType = kKyPixelARGB16;
            else if (format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x07E0)
                drawPrivate->pixelType = kKyPixelRGB16_565;
            else
                return kKyStatusBadParameter;
            return kKyStatusOK;
        case 24:
            drawPrivate->bytesPerPixel = 3;
            drawPrivate->pixelType = kKyPixelRGB24;
            return kKyStatusOK;
        case 32:
            drawPrivate->bytesPerPixel = 4;
            drawPrivate->pixelType = kKyPixelARGB32;
            return kKyStatusOK;
        default: return kKyStatusBadParameter;
    }
}

/* Drawing goes to a top-down DIB section in the window's layout, selected
 * into a memory DC that render end and flush copy from. An empty rectangle
 * has nothing to draw into and gets neither. */
TKyStatus iPrivate_BindWindowDC(TKyDrawPrivate *drawPrivate, HDC hdc, const TKyRect &rect) {
    const int depth = GetDeviceCaps(hdc, BITSPIXEL);
    switch (depth) {
        case 32:
            drawPrivate->pixelType = kKyPixelARGB32;
            drawPrivate->bytesPerPixel = 4;
            break;
        case 24:
            drawPrivate->pixelType = kKyPixelRGB24;
            drawPrivate->bytesPerPixel = 3;
            break;
        case 16:
            drawPrivate->bytesPerPixel = 2;
            drawPrivate->pixelType = KySWProbe16BitFormat(hdc);
            break;
        // Other depths, 8 bits among them, are drawn in a 32-bit section. The 8-bit case is marked
        // as such just below, but no palette map is built here.
        default:
            drawPrivate->pixelType = kKyPixelARGB32;
            drawPrivate->bytesPerPixel = 4;
            break;
    }
    if (depth == 8) drawPrivate->eightBitDevice = 1;
    drawPrivate->offscreenDIB = 1;
    drawPrivate->windowDC = hdc;
    drawPrivate->deviceRect = rect;
    // DIB rows are padded to 4 bytes: 5 pixels of 3 bytes are 15, and (15 + 3) / 4 * 4 gives 16.
    // The product is taken in 64 bits because a large width times 4 would overflow 32.
    const int64_t rowBytes = ((int64_t)drawPrivate->bytesPerPixel * drawPrivate->width + 3) / 4 * 4;
    if (rowBytes > INT32_MAX) return kKyStatusOutOfMemory;
    drawPrivate->rowBytes = (int32_t)rowBytes;
    if (drawPrivate->width == 0 || drawPrivate->height == 0) return kKyStatusOK;

    if (!(drawPrivate->memoryDC = CreateCompatibleDC(hdc))) return kKyStatusOutOfMemory;
    KySWSectionInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = drawPrivate->width;
    // A negative height makes the section top-down, so the bits start with the top row and
    // baseAddr + y * rowBytes moves down the picture, as for a memory buffer.
    info.header.biHeight = -drawPrivate->height;
    info.header.biPlanes = 1;
    info.header.biBitCount = (WORD)(8 * drawPrivate->bytesPerPixel);
    info.header.biCompression = BI_RGB;
    if (drawPrivate->pixelType == kKyPixelRGB16_565 || drawPrivate->pixelType == kKyPixelARGB16) {
        const bool wideGreen = drawPrivate->pixelType == kKyPixelRGB16_565;
        // A 16-bit BI_RGB section is 5-5-5, so 5-6-5 can only be asked for through masks. Both
        // layouts state theirs.
        info.header.biCompression = BI_BITFIELDS;
        info.masks[0] = wideGreen ? 0xF800 : 0x7C00;
        info.masks[1] = wideGreen ? 0x07E0 : 0x03E0;
        info.masks[2] = 0x001F;
    }
    void *bits = nullptr;
    drawPrivate->dibSection =
        CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO *>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!drawPrivate->dibSection) return kKyStatusOutOfMemory;
    drawPrivate->baseAddr = static_cast<uint8_t *>(bits);
    // The bitmap that was selected before is kept for iPrivate_Release to put back. A null result
    // means that the selection failed; the section is then still held by the record and goes when
    // the caller releases it.
    drawPrivate->previousBitmap = SelectObject(drawPrivate->memoryDC, drawPrivate->dibSection);
    return drawPrivate->previousBitmap ? kKyStatusOK : kKyStatusOutOfMemory;
}

TKyStatus iPrivate_BindDevice(TKyDrawPrivate *drawPrivate, const TKyDevice *device, const TKyRect &rect) {
    switch (device->deviceType) {
        case kKyDeviceMemory: return iPrivate_BindMemory(drawPrivate, device->memory, rect);
        case kKyDeviceDirectDraw: return iPrivate_BindSurface(drawPrivate, device->directDraw, rect);
        case kKyDeviceWin32DC: return iPrivate_BindWindowDC(drawPrivate, device->win32DC.hdc, rect);
        default: return kKyStatusBadParameter;
    }
}

/* width x height elements, 4 spare bytes before and after them. */
TKyStatus iPrivate_MakeZBuffer(TKyDrawPrivate *drawPrivate) {
    const uint32_t flags = drawPrivate->flags;
    // The no-z flag wins over the deep one. Size 0 leaves zBuffer null, which the depth stage
    // takes as no test and no store.
    drawPrivate->zElementSize = (flags & kKyContextNoZBuffer) ? 0 : (flags & kKyContextDeepZ) ? 4 : 2;
    if (drawPrivate->zElementSize == 0) return kKyStatusOK;
    const uint64_t elements = (uint64_t)drawPrivate->width * (uint64_t)drawPrivate->height;
    // The bound assumes 4-byte elements even when they are 2 bytes, so the size with its 8 spare
    // bytes fits ptrdiff_t either way. Both sides are at most INT32_MAX, so their 64-bit product
    // cannot wrap.
    if (elements > (PTRDIFF_MAX - 8) / 4) return kKyStatusOutOfMemory;
    drawPrivate->zBlock = static_cast<uint8_t *>(KyMgrAllocate((size_t)(elements * drawPrivate->zElementSize + 8)));
    if (!drawPrivate->zBlock) return kKyStatusOutOfMemory;
    drawPrivate->zBuffer = drawPrivate->zBlock + 4;
    return kKyStatusOK;
}

// Brings methods of different signatures to the one type the registration takes. Whoever calls
// such a pointer must first cast it back to the method's exact type.
template <typename F>
TKyDrawMethod iMethod(F f) {
    return reinterpret_cast<TKyDrawMethod>(f);
}

void iPrivate_RegisterMethods(TKyDrawContext *drawContext) {
    struct Registration {
        uint32_t tag;
        TKyDrawMethod method;
    };
    const Registration registrations[] = {
        {kKyDrawMethodSetFloat, iMethod(&KySWSetFloat)},
        {kKyDrawMethodSetInt, iMethod(&KySWSetInt)},
        {kKyDrawMethodSetPtr, iMethod(&KySWSetPtr)},
        {kKyDrawMethodGetFloat, iMethod(&KySWGetFloat)},
        {kKyDrawMethodGetInt, iMethod(&KySWGetInt)},
        {kKyDrawMethodGetPtr, iMethod(&KySWGetPtr)},
        {kKyDrawMethodDrawPoint, iMethod(&KySWDrawPoint)},
        {kKyDrawMethodDrawLine, iMethod(&KySWDrawLine)},
        {kKyDrawMethodDrawBitmap, iMethod(&KySWDrawBitmap)},
        {kKyDrawMethodRenderStart, iMethod(&KySWRenderStart)},
        {kKyDrawMethodRenderEnd, iMethod(&KySWRenderEnd)},
        {kKyDrawMethodRenderAbort, iMethod(&KySWRenderAbort)},
        {kKyDrawMethodFlush, iMethod(&KySWFlush)},
        {kKyDrawMethodSync, iMethod(&KySWSync)},
        {kKyDrawMethodSetNoticeMethod, iMethod(&KySWSetNoticeMethod)},
        {kKyDrawMethodGetNoticeMethod, iMethod(&KySWGetNoticeMethod)},
        {kKyDrawMethodDrawTriMeshGouraud, iMethod(&KySWDrawTriMeshGouraud)},
    };
    for (const Registration &r : registrations) KyRegisterDrawMethod(drawContext, r.tag, r.method);
}

/* The z function first (it and the texture operation choose the triangle
 * routines), then every other tag's default. */
void iPrivate_SetDefaults(TKyDrawContext *drawContext, uint32_t flags) {
    KySWSetInt(drawContext, kKyTagZFunction, (flags & kKyContextNoZBuffer) ? kKyZFunctionNone : kKyZFunctionLess);
    KySWSetInt(drawContext, kKyTagTextureOp, 0);
    const float kFloats[] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0x1p-22f, 1.0f}; /* tags 1 to 7 */
    // The tags index the array by their distance from the first, so the array must hold a value
    // for each tag of the range, in tag order: tag 6 takes kFloats[5], 0x1p-22f.
    for (uint32_t tag = kKyTagBackgroundAlpha; tag <= kKyTagFloat7; ++tag)
        KySWSetFloat(drawContext, tag, kFloats[tag - kKyTagBackgroundAlpha]);
    KySWSetInt(drawContext, kKyTagAntialias, 1);
    KySWSetInt(drawContext, kKyTagInt9, 0);
    KySWSetInt(drawContext, kKyTagPerspective, 0);
    KySWSetInt(drawContext, kKyTagTextureFilter, 0);
    KySWSetInt(drawContext, kKyTagTextureOp, 0);
    KySWSetPtr(drawContext, kKyTagTexture, nullptr);
}

}  // namespace

// Clears the texture from each live context that has it bound, so that no context keeps a pointer
// to it. The state is written directly, without going through KySWSetPtr.
void KySWForgetTexture(const TKyTexture *texture) {
    for (TKyDrawPrivate *p = gLivePrivates; p; p = p->nextLive)
        if (p->state[kKyTagTexture] == reinterpret_cast<uintptr_t>(texture)) p->state[kKyTagTexture] = 0;
}

// Compares addresses only, so it may be asked about a record that has already been freed.
bool KySWIsLivePrivate(const TKyDrawPrivate *drawPrivate) {
    for (const TKyDrawPrivate *p = gLivePrivates; p; p = p->nextLive)
        if (p == drawPrivate) return true;
    return false;
}

TKyStatus KySWDrawPrivateNew(TKyDrawContext *drawContext, const TKyDevice *device, const TKyRect *rect,
                             const TKyClip *clip, uint32_t flags) {
    if (flags & kKyContextDoubleBufferNoBlit) flags |= kKyContextDoubleBuffer;
    if (!drawContext || !device || !rect) return kKyStatusBadParameter;
    TKyDrawPrivate *drawPrivate = static_cast<TKyDrawPrivate *>(KyMgrAllocate(sizeof(TKyDrawPrivate)));
    if (!drawPrivate) return kKyStatusOutOfMemory;
    drawPrivate->frameStarted = 1;
    TKyStatus status = kKyStatusOK;
    if (clip) {
        // From here on an error is kept in status instead of returned. The later steps are then
        // skipped, and the record is released in one place.
        if (clip->clipType != kKyClipWin32Region) status = kKyStatusBadParameter;
        drawPrivate->clipRegion = clip->region;
    }
    drawPrivate->flags = flags;
    drawPrivate->deviceType = device->deviceType;
    /* sizes in 64 bits: an inverted rectangle is refused, an empty one draws nothing */
    const int64_t width = (int64_t)rect->right - rect->left, height = (int64_t)rect->bottom - rect->top;
    // With left -1 and right 2147483647 the width is 2147483648, which 64 bits hold and this test
    // refuses. The narrowed values stored below are used only when the test passed.
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) status = kKyStatusBadParameter;
    drawPrivate->width = (int32_t)width;
    drawPrivate->height = (int32_t)height;
    if (status == kKyStatusOK) status = iPrivate_BindDevice(drawPrivate, device, *rect);
    if (status == kKyStatusOK) status = iPrivate_MakeZBuffer(drawPrivate);
    if (status != kKyStatusOK) {
        // The draw context has not been touched and the record is not in the live list yet, so
        // releasing it leaves no pointer to it behind.
        iPrivate_Release(drawPrivate);
        return status;
    }
    drawPrivate->dirtyRect = drawPrivate->deviceRect;
    // The setters that give the defaults receive only the draw context, so the record has to be
    // attached before they run.
    drawContext->drawPrivate = drawPrivate;
    drawPrivate->drawContext = drawContext;
    iPrivate_RegisterMethods(drawContext);
    iPrivate_SetDefaults(drawContext, flags);
    KySWInitTables();
    drawPrivate->nextLive = gLivePrivates;
    gLivePrivates = drawPrivate;
    return kKyStatusOK;
}

void KySWDrawPrivateDelete(TKyDrawPrivate *drawPrivate) {
    if (!drawPrivate) return;
    // Unlinked first, because the list runs through nextLive inside the record and would otherwise
    // lead into freed memory.
    iPrivate_Unlink(drawPrivate);
    iPrivate_Release(drawPrivate);
}
