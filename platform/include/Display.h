/*
 * The desktop: a program that shows its windows on a real display opens it
 * first. The layer then keeps owning windows, messages and framebuffers,
 * and a display backend (GTK 3, in libVgDisplayGtk.so beside the platform
 * library) shows them, with their menus, boxes and dialogs, and turns the
 * desktop's input into messages. Without it everything stays in memory.
 */
#ifndef ZP_DISPLAY_H
#define ZP_DISPLAY_H

#include "WinTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the display named by the environment; FALSE with the reason (the
 * toolkit's, or why its library did not load) when none opens. */
ZP_API BOOL ZpDisplay_Open(LPSTR reason, DWORD reasonSize);
ZP_API BOOL ZpDisplay_IsOpen(void);

#ifdef __cplusplus
}
#endif

#endif
