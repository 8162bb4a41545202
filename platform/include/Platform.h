/*
 * The whole platform layer in one include: kernel, file, graphics, window,
 * DirectDraw, registry, memory-status, shell, dialog, version and display
 * services.
 */
#ifndef ZP_PLATFORM_H
#define ZP_PLATFORM_H

#include "WinTypes.h"
#include "Kernel.h"
#include "FileIO.h"
#include "Gdi.h"
#include "User.h"
#include "DirectDraw.h"
#include "Registry.h"
#include "MemoryStatus.h"
#include "StringTable.h"
#include "CommCtrl.h"
#include "Shell.h"
#include "CommDlg.h"
#include "Version.h"
#include "Display.h"

#endif
