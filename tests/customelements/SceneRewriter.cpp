/*
 * A program that knows nothing of the custom elements plug-in: it reads
 * every root object of a scene file and writes them to another file in
 * the form asked for. It runs beside a core library without the plug-in,
 * so the plug-in's records reach it as objects of unknown types.
 *
 *     SceneRewriter <from> <to> <binary|text>
 */
#include "VG3D.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include <vector>

namespace {

bool Rewrite(const char *from, const char *to, TVgFileMode mode) {
    std::vector<TVgObject> roots;
    TVgObject in = VgUnixPathStorage_New(from), reader = VgFile_New();
    bool read = in && reader && VgFile_SetStorage(reader, in) == kVgSuccess &&
                VgFile_OpenRead(reader, nullptr) == kVgSuccess;
    while (read && !VgFile_IsEndOfFile(reader)) {
        TVgObject object = VgFile_ReadObject(reader);
        if (object == nullptr) {
            read = false;
            break;
        }
        roots.push_back(object);
    }
    if (reader) VgFile_Close(reader);
    TVgObject out = VgUnixPathStorage_New(to), writer = VgFile_New(), view = VgView_New();
    bool written = read && out && writer && view && VgFile_SetStorage(writer, out) == kVgSuccess &&
                   VgFile_OpenWrite(writer, mode) == kVgSuccess && VgView_StartWriting(view, writer) == kVgSuccess;
    if (written) {
        TVgViewStatus status;
        do {
            for (TVgObject object : roots)
                if (VgObject_Submit(object, view) != kVgSuccess) written = false;
            status = VgView_EndWriting(view);
        } while (status == kVgViewStatusRetraverse);
        written = written && status == kVgViewStatusDone;
    }
    if (writer && VgFile_Close(writer) != kVgSuccess) written = false;
    for (TVgObject object : roots) VgObject_Dispose(object);
    for (TVgObject object : {view, writer, out, reader, in})
        if (object) VgObject_Dispose(object);
    return written;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4 || (strcmp(argv[3], "binary") != 0 && strcmp(argv[3], "text") != 0)) {
        fprintf(stderr, "usage: SceneRewriter <from> <to> <binary|text>\n");
        return 2;
    }
    if (VgInitialize() != kVgSuccess) return 1;
    bool rewritten = Rewrite(argv[1], argv[2], strcmp(argv[3], "text") == 0 ? kVgFileModeText : kVgFileModeNormal);
    VgExit();
    return rewritten ? 0 : 1;
}
