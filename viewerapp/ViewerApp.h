/*
 * What the viewer application's files share: the process-wide state (the
 * module instance, the main window, the viewer and the no-name flag), the
 * resource numbers, and the program's routines.
 */
#ifndef VA_VIEWER_APP_H
#define VA_VIEWER_APP_H

#include "Platform.h"
#include "VG3D.h"
#include "VgViewer.h"

/* Resources of the program. */
enum {
    kVaStringTitle = 1,
    kVaStringUndoKey = 2,
    kVaStringUndo = 3,
    kVaStringDescriptionKey = 4,
    kVaStringUnknown = 5,
    kVaStringVersionBlock = 6,
    kVaStringOpenFilter = 7,
    kVaStringSaveFilter = 8,
    kVaStringNotAScene = 9,
    kVaMenu = 101,
    kVaAccelerators = 101,
    kVaIcon = 102,
    kVaAboutDialog = 103
};

/* Menu commands. */
enum {
    kVaCmdOpen = 40002,
    kVaCmdSaveAs = 40004,
    kVaCmdClose = 40007,
    kVaCmdAbout = 40017,
    kVaCmdControlStrip = 40020,
    kVaCmdNew = 40040,
    kVaCmdCut = 40041,
    kVaCmdCopy = 40042,
    kVaCmdPaste = 40043,
    kVaCmdClear = 40044,
    kVaCmdUndo = 40045,
    kVaCmdBackground = 40057,
    kVaCmdNothingF10 = 40059,
    kVaCmdNothingSpace = 40060,
    /* Paste and Clear of the viewer's own edit menu, commands of the viewer
     * window. */
    kVaViewerCmdPaste = 10009,
    kVaViewerCmdClear = 10010
};

/* About box items. */
enum {
    kVaItemDescription = 1000,
    kVaItemProductVersion = 1001,
    kVaItemCopyright = 1002,
    kVaItemCompany = 1003,
    kVaItemTrademarks = 1004,
    kVaItemCoreVersion = 1005,
    kVaItemCorePath = 1006,
    kVaItemRendererPath = 1007,
    kVaItemEnginePath = 1008,
    kVaItemViewerPath = 1009,
    kVaItemRendererVersion = 1010,
    kVaItemEngineVersion = 1011,
    kVaItemViewerVersion = 1012,
    kVaItemCoreDescription = 1048,
    kVaItemRendererDescription = 1049,
    kVaItemEngineDescription = 1050,
    kVaItemViewerDescription = 1051
};

extern const char kVaClassName[];

/* Hands the program's module record its resources (done before the
 * program runs). */
void vaResources_Install(void);

struct TVaApplication {
    HINSTANCE instance;
    HWND mainWindow;
    TVgWinViewer *viewer;
    uint32_t noName; /* the next title shows the program name only */
    uint32_t errorsPosted; /* counts the core's error reports */
    WNDPROC viewerProcedure; /* the viewer window's own procedure, which the program's runs before */
    uint32_t dropErrors; /* the error count when the viewer began to read a dropped file */
    char shown[ZP_MAX_PATH]; /* the file the title names, empty for none */
};
extern TVaApplication vaApp;

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
BOOL vaInitInstance(HINSTANCE instance, int show);
LRESULT vaMainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void vaErrorHandler(TVgError firstError, TVgError lastError, int32_t reference);
int vaReport(const char *text, const char *caption, UINT type);

void vaSetTitle(HWND window, const char *fileName);
void vaInitMenu(HWND window);
void vaToggleControlStrip(uint32_t flag);
/* The viewer window as the program sees it: the viewer's own procedure,
 * with what the program does after a drop, the edit menu's Paste that
 * fails and its Clear. */
LRESULT vaViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Draws the viewer's picture anew on the next paint, the main window's
 * with it. */
void vaRepaint(void);
/* A box for a file that could not be opened or made: the text, then the
 * name and the system's reason on a second line. */
void vaReportFile(const char *text, const char *caption, const char *name, DWORD error);
/* The box for a name longer than the longest path. */
void vaReportPathTooLong(const char *caption);
void vaFileDropped(HWND window, HDROP drop);
/* Reads the open file into the viewer; the title names it when it was read. */
void vaUseFile(HANDLE file, const char *name);
void vaOpenFile(void);
void vaSaveFileAs(void);
void vaNewInstance(void);
/* Whether the clipboard holds the format; the viewer's own test, as the
 * program reaches the viewer only through its exports. */
bool vaClipboard_HasFormat(UINT format);

/* `fileName` is a buffer of ZP_MAX_PATH bytes. */
BOOL vaFileDialog(char *fileName, BOOL open);
void vaChooseBackground(void);
INT_PTR vaAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void vaCenterDialog(HWND dialog, HWND owner);
void vaShowModuleVersion(HWND dialog, const char *moduleName, int descriptionItem, int versionItem, int pathItem);

#endif
