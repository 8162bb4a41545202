/*
 * Rectangular regions and the clip region of a DC, the GDI batch flush,
 * and the graphics hooks of the tests: injected failures of the calls that
 * make DCs and bitmaps, and counts of what is live.
 */
#include "GdiObjects.h"
#include "Kernel.h"

#include <new>
#include <utility>

// Keeps the live regions in one linked list whose nodes serve as their own HRGN handles. Finding
// or deleting a region walks the list and compares addresses, so an unknown handle is rejected
// without being followed. SelectClipRgn copies the rectangle into the DC, so the region may be
// deleted afterwards without changing the clip. Apart from that, the tests arm failures that
// ZpiGdi_Fails then uses up call by call, and read counts of flushes and live objects.
struct ZpRegion {
    RECT rect;
    ZpRegion *next;
};

namespace {

ZpRegion *gRegions;
DWORD gFlushes;

struct ZpGdiFailure {
    DWORD skipCalls;
    DWORD failCalls; /* 0: none injected */
};

// Indexed by TZpGdiCall, so ZpGdiCall_CreateDIBitmap has to stay the highest value.
ZpGdiFailure gFailures[ZpGdiCall_CreateDIBitmap + 1];

}  // namespace

ZpRegion *ZpiRegion_Find(HGDIOBJ object) {
    for (ZpRegion *region = gRegions; region; region = region->next)
        if (region == object) return region;
    return nullptr;
}

bool ZpiRegion_Delete(HGDIOBJ object) {
    for (ZpRegion **p = &gRegions; *p; p = &(*p)->next) {
        if (*p == object) {
            ZpRegion *region = *p;
            *p = region->next;
            delete region;
            return true;
        }
    }
    return false;
}

DWORD ZpiRegion_Count(void) {
    DWORD count = 0;
    for (ZpRegion *region = gRegions; region; region = region->next) ++count;
    return count;
}

bool ZpiGdi_Fails(TZpGdiCall call) {
    ZpGdiFailure &failure = gFailures[call];
    if (failure.failCalls == 0) return false;
    // Skipped calls are used up before failing ones: with skipCalls 2 and failCalls 1, two calls
    // pass, the third fails and the fourth passes again.
    if (failure.skipCalls > 0) {
        --failure.skipCalls;
        return false;
    }
    if (failure.failCalls != ZpGdiFailForever) --failure.failCalls;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

extern "C" {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    /* an inverted rectangle is the same region as its normalised one */
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    ZpRegion *region = new (std::nothrow) ZpRegion{RECT{left, top, right, bottom}, gRegions};
    if (!region) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    gRegions = region;
    return region;
}

int SelectClipRgn(HDC hdc, HRGN handle) {
    ZpDC *dc = ZpiDC_Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (!handle) {
        // A null handle lifts the clip; the old rectangle stays in dc->clip, with the flag marking
        // it as not in force.
        dc->clipped = false;
        return SIMPLEREGION;
    }
    ZpRegion *region = ZpiRegion_Find(handle);
    if (!region) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    dc->clipped = true;
    dc->clip = region->rect;
    const RECT &r = region->rect;
    // CreateRectRgn orders the edges, so a region is empty only when two opposite edges are equal.
    // The DC then still counts as clipped, to nothing.
    return r.left < r.right && r.top < r.bottom ? SIMPLEREGION : NULLREGION;
}

BOOL GdiFlush(void) {
    ++gFlushes;
    return TRUE;
}

DWORD ZpGdi_FlushCount(void) { return gFlushes; }

BOOL ZpGdi_InjectFailure(TZpGdiCall call, DWORD skipCalls, DWORD failCalls) {
    if (call > ZpGdiCall_CreateDIBitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Replaces whatever was armed for this call; a failCalls of 0 disarms it.
    gFailures[call] = ZpGdiFailure{failCalls ? skipCalls : 0, failCalls};
    return TRUE;
}

void ZpGdi_CountObjects(DWORD *memoryDCs, DWORD *bitmaps, DWORD *regions) {
    if (memoryDCs) *memoryDCs = ZpiDC_CountMemory();
    if (bitmaps) *bitmaps = ZpiBitmap_Count();
    if (regions) *regions = ZpiRegion_Count();
}

}  // extern "C"
