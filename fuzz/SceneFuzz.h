/*
 * What the scene file fuzz targets share: the library started once with the
 * test classes registered (or the run ended), and the loop an application
 * reads a file with: every root object read and disposed, a failed read
 * skipped, a failed skip the end.
 */
#ifndef VG_FUZZ_SCENE_FUZZ_H
#define VG_FUZZ_SCENE_FUZZ_H

#include "FuzzSupport.h"
#include "SceneTest.h"

#include <vector>

inline void SceneFuzzStart() {
    FuzzStartLibrary();
    static bool registered = scene_test::RegisterClasses();
    if (!registered) FuzzSetUpFailed("the test classes are not registered");
}

/* The root objects of the bytes (new references, for the caller). */
inline std::vector<TVgObject> SceneFuzzRead(const uint8_t *data, size_t size) {
    std::vector<TVgObject> roots;
    FuzzFile in(data, size);
    if (in.file == nullptr || ZiFile_OpenRead(in.file, nullptr) != kVgSuccess) return roots;
    for (int guard = 0; guard < 100000 && !ZiFile_IsEndOfFile(in.file); ++guard) {
        if (TVgObject object = ZiFile_ReadObject(in.file))
            roots.push_back(object);
        else if (ZiFile_SkipObject(in.file) != kVgSuccess)
            break;
    }
    ZiFile_Close(in.file);
    return roots;
}

inline void SceneFuzzDispose(std::vector<TVgObject> &roots) {
    for (TVgObject object : roots) ZiObject_Dispose(object);
    roots.clear();
}

#endif
