/*
 * The viewer application's resources: its string table, menu bar,
 * accelerator table, About box template, icon and version record, handed to
 * the program's module record before the program starts.
 */
#include "ViewerApp.h"

namespace {

// Holds the program's resources as constant tables and hands them to the platform layer, in place
// of a compiled resource file. A constructor function calls vaResources_Install before main
// starts, so string, menu and dialog loads find them from the first call. The destructor function
// takes each table out again in the reverse order. The platform layer is given pointers to these
// tables, so they have static storage, and most counts come from sizeof so that a new row needs no
// second change.
const ZpStringResource kStrings[] = {
    {kVaStringTitle, "Velograph 3D Viewer"},
    {kVaStringUndoKey, "\tCtrl+Z"},
    {kVaStringUndo, "Undo\tCtrl+Z"},
    {kVaStringDescriptionKey, "\\StringFileInfo\\040904e4\\FileDescription"},
    {kVaStringUnknown, "unknown"},
    {kVaStringVersionBlock, "\\StringFileInfo\\040904e4\\"},
    {kVaStringOpenFilter, "Velograph 3D Metafiles\t*.vgsc;*.vgs\tAll Files\t*.*\t\t"},
    {kVaStringSaveFilter, "Velograph 3D Metafile\t*.vgsc;*.vgs;*.*\t\t"},
    {kVaStringNotAScene, "Velograph 3D Viewer cannot read this file.\nThis is not a valid Velograph 3D Metafile."},
};

// A flat list read in order: a row with MF_POPUP opens a submenu, and the rows after it belong to
// it up to and including the one with MF_END. A row added after Close must therefore take MF_END
// over from it. Help carries MF_END itself as the last entry of the bar. The text after a tab only
// shows a shortcut; the key works through kKeys.
const ZpMenuTemplateItem kMenuItems[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, kVaCmdNew, "&New Velograph 3D Viewer\tCtrl+N"},
    {MF_STRING, kVaCmdOpen, "&Open...\tCtrl+O"},
    {MF_STRING, kVaCmdSaveAs, "&Save As...\tCtrl+S"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, kVaCmdClose, "&Close"},
    {MF_POPUP, 0, "&Edit"},
    {MF_STRING, kVaCmdUndo, "&Undo\tCtrl+Z"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, kVaCmdCut, "Cu&t\tCtrl+X"},
    {MF_STRING, kVaCmdCopy, "&Copy\tCtrl+C"},
    {MF_STRING, kVaCmdPaste, "&Paste\tCtrl+V"},
    {MF_STRING | MF_END, kVaCmdClear, "C&lear"},
    {MF_POPUP, 0, "&View"},
    {MF_STRING, kVaCmdControlStrip, "&Control Strip"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, kVaCmdBackground, "Set &Background Color..."},
    {MF_POPUP | MF_RIGHTJUSTIFY | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, kVaCmdAbout, "&About Velograph 3D Viewer..."},
};
const ZpMenuResource kMenus[] = {{kVaMenu, kMenuItems, sizeof kMenuItems / sizeof kMenuItems[0]}};

// With FVIRTKEY the key is a virtual key, and without it a character, as for '/' and '?'. Shift
// must match the row, so Ctrl+Shift+S needs a row beside Ctrl+S. F10 and Space are turned into
// commands that iWindow_Command has no case for: the key press is used up, so F10 does not
// activate the menu bar and Space does not reach the viewer's window.
const ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'N', kVaCmdNew},
    {FVIRTKEY | FCONTROL, 'O', kVaCmdOpen},
    {FVIRTKEY | FCONTROL, 'S', kVaCmdSaveAs},
    {FVIRTKEY | FCONTROL | FSHIFT, 'S', kVaCmdSaveAs},
    {FVIRTKEY | FCONTROL, 'W', kVaCmdClose},
    {FVIRTKEY | FCONTROL, 'Q', kVaCmdClose},
    {FVIRTKEY | FCONTROL, 'Z', kVaCmdUndo},
    {FVIRTKEY | FCONTROL, 'X', kVaCmdCut},
    {FVIRTKEY | FCONTROL, 'C', kVaCmdCopy},
    {FVIRTKEY | FCONTROL, 'V', kVaCmdPaste},
    {FVIRTKEY, VK_F1, kVaCmdAbout},
    {FALT, '/', kVaCmdAbout},
    {FALT, '?', kVaCmdAbout},
    {FVIRTKEY, VK_F10, kVaCmdNothingF10},
    {FVIRTKEY, VK_SPACE, kVaCmdNothingSpace},
};
const ZpAcceleratorResource kAccelerators[] = {{kVaAccelerators, kKeys, sizeof kKeys / sizeof kKeys[0]}};

// Puts the arguments in the order of the template's fields, where the text comes before the
// number, and fills in the STATIC class.
#define VA_TEXT(id, text, style, x, y, cx, cy) {"STATIC", text, id, style, x, y, cx, cy}
const ZpDialogItemTemplate kAboutItems[] = {
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP, 209, 6, 32, 14},
    {"STATIC", MAKEINTRESOURCEA(kVaIcon), 0xFFFF, SS_ICON, 12, 6, 18, 20},
    VA_TEXT(kVaItemCompany, "CompanyName", SS_LEFT, 40, 6, 163, 8),
    VA_TEXT(kVaItemDescription, "FileDescription", SS_LEFT, 40, 14, 163, 8),
    VA_TEXT(kVaItemProductVersion, "ProductVersion", SS_LEFT, 40, 22, 116, 8),
    VA_TEXT(kVaItemCopyright, "LegalCopyright", SS_LEFT, 16, 160, 213, 8),
    VA_TEXT(kVaItemTrademarks, "LegalTrademarks", SS_LEFT, 16, 172, 193, 20),
    VA_TEXT(kVaItemCoreDescription, "Velograph 3D", SS_LEFT, 16, 32, 225, 8),
    VA_TEXT(0xFFFF, "", SS_BLACKFRAME, 12, 40, 229, 20),
    VA_TEXT(kVaItemCorePath, "VG3D.DLL", SS_LEFT, 24, 46, 160, 8),
    VA_TEXT(kVaItemCoreVersion, "unknown", SS_RIGHT, 184, 46, 45, 8),
    VA_TEXT(kVaItemRendererDescription, "Velograph 3D Interactive Renderer Plug-in", SS_LEFT, 16, 64, 225, 8),
    VA_TEXT(0xFFFF, "", SS_BLACKFRAME, 12, 72, 229, 20),
    VA_TEXT(kVaItemRendererPath, "VG3D_IR2.VGX", SS_LEFT, 24, 78, 160, 8),
    VA_TEXT(kVaItemRendererVersion, "unknown", SS_RIGHT, 184, 78, 45, 8),
    VA_TEXT(kVaItemEngineDescription, "Velograph 3D Kyvex", SS_LEFT, 16, 96, 225, 8),
    VA_TEXT(0xFFFF, "", SS_BLACKFRAME, 12, 104, 229, 20),
    VA_TEXT(kVaItemEnginePath, "KYVEX.DLL", SS_LEFT, 24, 110, 160, 8),
    VA_TEXT(kVaItemEngineVersion, "unknown", SS_RIGHT, 184, 110, 45, 8),
    VA_TEXT(kVaItemViewerDescription, "Velograph 3D Viewer Controller", SS_LEFT, 16, 128, 225, 8),
    VA_TEXT(0xFFFF, "", SS_BLACKFRAME, 12, 136, 229, 20),
    VA_TEXT(kVaItemViewerPath, "VgViewer.DLL", SS_LEFT, 24, 142, 160, 8),
    VA_TEXT(kVaItemViewerVersion, "unknown", SS_RIGHT, 184, 142, 45, 8),
};
#undef VA_TEXT
// Sizes are in dialog units, which follow the font, so another font or point size scales the whole
// box. The frames end at 12 + 229 = 241, which leaves the same 12 units at the right of the 253 as
// at the left.
const ZpDialogResource kDialogs[] = {{kVaAboutDialog, "About Velograph 3D Viewer", "MS Sans Serif", 8,
                                      DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 253, 204, kAboutItems,
                                      sizeof kAboutItems / sizeof kAboutItems[0]}};

/* The icon: a blue cube face on white, 32 x 32. */
enum { kIconSize = 32 };
// Not constant, unlike the tables: iIcon_Draw fills it at start. kPictures holds only its address,
// so it can be set up before the pixels are there.
DWORD gIconPixels[kIconSize * kIconSize];
const ZpPictureResource kPictures[] = {{ZpResource_Icon, kVaIcon, kIconSize, kIconSize, gIconPixels}};

// The names are the keys of the version block whose path is in the string table, so renaming one
// here breaks a lookup by that key, as with FileDescription in kVaStringDescriptionKey.
const ZpVersionString kVersionTexts[] = {
    {"CompanyName", "Tavrin"},
    {"FileDescription", "Velograph 3D Viewer Application"},
    {"FileVersion", "1, 5, 4, 9"},
    {"InternalName", "Velograph 3D Viewer Application"},
    {"LegalCopyright", "Copyright (C) Tavrin"},
    {"LegalTrademarks", "Velograph 3D is a trademark of Tavrin"},
    {"OriginalFilename", "vgview"},
    {"ProductName", "Velograph 3D"},
    {"ProductVersion", "1, 5, 4, 9"},
};
// Each pair of numbers packs four 16-bit parts: 0x00010005 and 0x00040009 are 1, 5, 4, 9, the same
// version the texts above spell out, and both must change together. The block name 040904e4 must
// also match the paths in kStrings.
const ZpVersionResource kVersion = {0x00010005, 0x00040009, 0x00010005, 0x00040009, "040904e4", kVersionTexts,
                                    sizeof kVersionTexts / sizeof kVersionTexts[0]};

// Pixels are stored row by row, so x 6, y 6 is at 6 * 32 + 6 = 198. The face covers 6 to 25 in
// both directions, 20 pixels wide with a border of 6 on each side.
void iIcon_Draw(void) {
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            gIconPixels[y * kIconSize + x] = (x > 5 && x < 26 && y > 5 && y < 26) ? 0x3060C0 : 0xFFFFFF;
}

}  // namespace

// The tables belong to the program's own module, which GetModuleHandleA gives for NULL. The icon
// is drawn before its table is handed over, so a picture is never offered with empty pixels. The
// counts of 1 are written out: a second menu, dialog, accelerator table or picture needs them
// raised.
void vaResources_Install(void) {
    HMODULE program = GetModuleHandleA(NULL);
    iIcon_Draw();
    ZpModule_SetStringTable(program, kStrings, sizeof kStrings / sizeof kStrings[0]);
    ZpModule_SetMenuTable(program, kMenus, 1);
    ZpModule_SetAcceleratorTable(program, kAccelerators, 1);
    ZpModule_SetDialogTable(program, kDialogs, 1);
    ZpModule_SetPictureTable(program, kPictures, 1);
    ZpModule_SetVersionInfo((const void *)&kVersion, &kVersion);
}

namespace {

/* The resources are there before the program runs, as a program file's are. */
__attribute__((constructor)) void iResources_Load(void) { vaResources_Install(); }

// Runs after main has returned or exit was called. The version record is withdrawn with the same
// address it was installed under, and the null tables leave the module record with no pointer into
// this program's data.
__attribute__((destructor)) void iResources_Remove(void) {
    HMODULE program = GetModuleHandleA(NULL);
    ZpModule_SetVersionInfo((const void *)&kVersion, nullptr);
    ZpModule_SetPictureTable(program, nullptr, 0);
    ZpModule_SetDialogTable(program, nullptr, 0);
    ZpModule_SetAcceleratorTable(program, nullptr, 0);
    ZpModule_SetMenuTable(program, nullptr, 0);
    ZpModule_SetStringTable(program, nullptr, 0);
}

}  // namespace
