/*
 * A program of its own that writes a scene with names and URLs, beside the
 * core library and the plug-in: a set carrying a name and a described URL,
 * and a box whose set carries a name. Before the plug-in's
 * classes are used it registers one element class more, so its element
 * types are not those of the process that reads the file.
 *
 *     ElementWriter <to> <binary|text>
 */
#include "VG3D.h"
#include "VgCustomElements.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>

namespace {

TVgXFunctionPointer iNothing(TVgXMethodType) { return nullptr; }

bool Write(const char *to, TVgFileMode mode) {
    TVgElementType shifted = 0;
    if (!VgXElementClass_Register(&shifted, "ElementWriter:Shift", 4, iNothing)) return false;
    TVgObject set = VgSet_New(), boxSet = VgSet_New();
    TCEUrlElementData url = {const_cast<char *>("http://example.org/other-process"),
                             const_cast<char *>("written elsewhere"), 0x80000001u};
    TVgBoxData boxData = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
    TVgObject box = VgBox_New(&boxData);
    bool made = set && boxSet && box && VgShape_SetSet(box, boxSet) == kVgSuccess &&
                CENameElement_SetData(set, "from another process") == kVgSuccess &&
                CEUrlElement_SetData(set, &url) == kVgSuccess &&
                CENameElement_SetData(boxSet, "the box's set") == kVgSuccess;
    TVgObject storage = VgUnixPathStorage_New(to), file = VgFile_New(), view = VgView_New();
    bool written = made && storage && file && view && VgFile_SetStorage(file, storage) == kVgSuccess &&
                   VgFile_OpenWrite(file, mode) == kVgSuccess && VgView_StartWriting(view, file) == kVgSuccess;
    if (written) {
        TVgViewStatus status;
        do {
            if (VgObject_Submit(set, view) != kVgSuccess || VgObject_Submit(box, view) != kVgSuccess) written = false;
            status = VgView_EndWriting(view);
        } while (status == kVgViewStatusRetraverse);
        written = written && status == kVgViewStatusDone;
    }
    if (file && VgFile_Close(file) != kVgSuccess) written = false;
    for (TVgObject object : {view, file, storage, box, boxSet, set})
        if (object) VgObject_Dispose(object);
    return written;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3 || (strcmp(argv[2], "binary") != 0 && strcmp(argv[2], "text") != 0)) {
        fprintf(stderr, "usage: ElementWriter <to> <binary|text>\n");
        return 2;
    }
    if (VgInitialize() != kVgSuccess) return 1;
    bool written = Write(argv[1], strcmp(argv[2], "text") == 0 ? kVgFileModeText : kVgFileModeNormal);
    VgExit();
    return written ? 0 : 1;
}
