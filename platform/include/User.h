/*
 * Window services of the platform layer: in-memory windows with a class
 * style, a client area and a framebuffer, and their device contexts. Tests
 * make, resize and destroy windows and read their framebuffers.
 */
#ifndef ZP_USER_H
#define ZP_USER_H

#include "Gdi.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { CS_OWNDC = 0x20 };
enum { GCL_STYLE = -26 };

/* With CS_OWNDC every call answers the window's own DC, which ReleaseDC
 * leaves alone; otherwise each call makes a DC that ReleaseDC ends. */
ZP_API HDC GetDC(HWND window);
ZP_API int ReleaseDC(HWND window, HDC hdc);
/* The window of a window DC; NULL for memory and surface DCs. */
ZP_API HWND WindowFromDC(HDC hdc);
ZP_API DWORD GetClassLongA(HWND window, int index);
/* (0, 0) to the client area's width and height. */
ZP_API BOOL GetClientRect(HWND window, LPRECT rect);

/* A window with the class style given and a client area of width x height
 * pixels (either may be 0) in the device pixel format given, all black. */
ZP_API HWND ZpWindow_Create(DWORD classStyle, LONG width, LONG height, TZpPixelFormat format);
/* A new client size; the framebuffer starts black again. */
ZP_API BOOL ZpWindow_Resize(HWND window, LONG width, LONG height);
/* Ends the window and every DC it gave out. */
ZP_API BOOL ZpWindow_Destroy(HWND window);
/* The framebuffer, top row first; valid until the next resize or destroy. */
ZP_API BOOL ZpWindow_GetPixels(HWND window, TZpPixels *pixels);

#ifdef __cplusplus
}
#endif

#endif
