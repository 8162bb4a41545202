/*
 * Reading a scene into the viewer and writing its model back: the drawable
 * objects of a scene file go into the model group and its view hints into
 * the scene; writing submits the model's objects and then view hints made
 * from the view, through a writing loop into a storage.
 */
#include "ViewerPrivate.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

namespace {

enum { kCameraStep = 3, kCameraLimit = 255 };

void iCursor_Show(LPCSTR cursor) { SetCursor(LoadCursorA(NULL, cursor)); }

/* Grows the gathered camera list by a step (to 255 at most); false when
 * there is no memory. */
bool pvMemory_Grow(TVgViewerRead *read) {
    uint32_t capacity = read->cameraCapacity + kCameraStep;
    if (capacity > kCameraLimit) capacity = kCameraLimit;
    TVgObject *cameras = static_cast<TVgObject *>(calloc(capacity, sizeof(TVgObject)));
    if (!cameras) return false;
    if (read->cameraCount) memcpy(cameras, read->cameras, read->cameraCount * sizeof(TVgObject));
    free(read->cameras);
    read->cameras = cameras;
    read->cameraCapacity = capacity;
    return true;
}

/* A read starts from what the scene holds where the hints may say nothing. */
void iRead_Init(TVgViewerRead *read, const TVgViewerScene *scene) {
    *read = TVgViewerRead{};
    read->widthHint = scene->widthHint;
    read->heightHint = scene->heightHint;
    read->rendererType = scene->rendererType;
    read->clearColor = scene->clearColor;
}

void iRead_Release(TVgViewerRead *read) {
    pvObject_Release(&read->model);
    pvObject_Release(&read->lights);
    for (uint32_t i = 0; i < read->cameraCount; ++i) pvObject_Release(&read->cameras[i]);
    free(read->cameras);
    *read = TVgViewerRead{};
}

/* The lights of the last hints that carry a light group. */
void iHints_TakeLights(TVgViewerRead *read, TVgObject hints) {
    TVgObject fileLights = NULL;
    if (VgViewHints_GetLightGroup(hints, &fileLights) != kVgSuccess || !fileLights) return;
    read->hintFlags |= kVgViewerHintsLights;
    pvObject_Release(&read->lights);
    read->lights = fileLights;
}

bool iHints_TakeCamera(TVgViewerRead *read, TVgObject hints) {
    TVgObject camera = NULL;
    if (VgViewHints_GetCamera(hints, &camera) != kVgSuccess || !camera) return true;
    if (VgCamera_GetType(camera) != kVgCameraTypeViewAngleAspect) {
        VgObject_Dispose(camera);
        return true;
    }
    /* The scene counts its cameras in a byte: cameras past the 255th are
     * not kept, and the model is read on. */
    if (read->cameraCount == kCameraLimit) {
        VgObject_Dispose(camera);
        return true;
    }
    if (read->cameraCount >= read->cameraCapacity && !pvMemory_Grow(read)) {
        VgObject_Dispose(camera);
        return false;
    }
    read->hintFlags |= kVgViewerHintsCamera;
    read->cameras[read->cameraCount++] = camera;
    return true;
}

/* Takes `count` objects off one end of a group. */
void iGroup_Remove(TVgObject group, uint32_t count, bool fromFront) {
    for (; count > 0; --count) {
        TVgGroupPosition position = NULL;
        if (fromFront)
            VgGroup_GetFirstPosition(group, &position);
        else
            VgGroup_GetLastPosition(group, &position);
        if (!position) return;
        TVgObject removed = VgGroup_RemovePosition(group, position);
        if (removed) VgObject_Dispose(removed);
    }
}

/* Appends every object of `source` to `group` and counts what it held
 * before; on a failure the objects appended are taken out again, so the
 * group is as it was. */
bool iGroup_Append(TVgObject group, TVgObject source, uint32_t *held) {
    if (VgGroup_CountObjects(group, held) != kVgSuccess) return false;
    uint32_t added = 0;
    TVgGroupPosition position = NULL;
    for (VgGroup_GetFirstPosition(source, &position); position; VgGroup_GetNextPosition(source, &position)) {
        TVgObject object = NULL;
        if (VgGroup_GetPositionObject(source, position, &object) != kVgSuccess || !object) break;
        bool appended = VgGroup_AddObject(group, object) != NULL;
        VgObject_Dispose(object);
        if (!appended) break;
        ++added;
    }
    if (!position) return true;
    iGroup_Remove(group, added, false);
    return false;
}

/* The scene takes what a whole read gathered. The model group and the
 * view's light group are kept as objects (a caller may hold them) and get
 * the new contents: everything that can fail is done first, and undone
 * when it fails, so the scene is then as it was. */
bool iRead_Apply(TVgViewerScene *scene, TVgViewerRead *read) {
    uint32_t oldModel = 0, oldLights = 0;
    if (scene->model && !iGroup_Append(scene->model, read->model, &oldModel)) return false;
    TVgObject viewLights = NULL;
    if (read->lights && VgView_GetLightGroup(scene->view, &viewLights) == kVgSuccess && viewLights &&
        !iGroup_Append(viewLights, read->lights, &oldLights)) {
        VgObject_Dispose(viewLights);
        if (scene->model) {
            uint32_t held = 0;
            VgGroup_CountObjects(scene->model, &held);
            iGroup_Remove(scene->model, held - oldModel, false);
        }
        return false;
    }
    if (scene->model)
        iGroup_Remove(scene->model, oldModel, true);
    else
        std::swap(scene->model, read->model);
    if (viewLights) {
        iGroup_Remove(viewLights, oldLights, true);
        VgView_SetLightGroup(scene->view, viewLights);
        VgObject_Dispose(viewLights);
    }
    pvScene_ReleaseCameras(scene);
    if (read->cameras) {
        free(scene->cameras);
        scene->cameras = read->cameras;
        scene->cameraCapacity = (uint8_t)read->cameraCapacity;
        scene->cameraCount = (uint8_t)read->cameraCount;
        read->cameras = NULL;
        read->cameraCapacity = read->cameraCount = 0;
    }
    scene->hintFlags = read->hintFlags;
    scene->widthHint = read->widthHint;
    scene->heightHint = read->heightHint;
    scene->rendererType = read->rendererType;
    scene->clearColor = read->clearColor;
    return true;
}

/* Reads the root objects of an open file into `read`: the drawable ones
 * into its model, view hints into its hints. True when the whole file was
 * read. */
bool iRead_Objects(TVgObject file, TVgViewerRead *read) {
    for (;;) {
        TVgObject object = VgFile_ReadObject(file);
        if (!object) return false;
        bool kept = true;
        if (VgObject_IsType(object, kVgSharedTypeViewHints) == kVgTrue)
            kept = pvFile_ReadViewHints(read, object);
        else if (VgObject_IsDrawable(object) == kVgTrue)
            kept = VgGroup_AddObject(read->model, object) != NULL;
        VgObject_Dispose(object);
        if (!kept) return false;
        if (VgFile_IsEndOfFile(file) == kVgTrue) return true;
    }
}

/* One pass of the writing loop: the model's objects, then the view hints. */
void iWrite_Pass(TVgViewerScene *scene) {
    TVgObject view = scene->view;
    if (scene->model) {
        TVgGroupPosition position = NULL;
        for (VgGroup_GetFirstPosition(scene->model, &position); position;
             VgGroup_GetNextPosition(scene->model, &position)) {
            TVgObject object = NULL;
            if (VgGroup_GetPositionObject(scene->model, position, &object) != kVgSuccess || !object) continue;
            TVgStatus submitted = VgObject_Submit(object, view);
            VgObject_Dispose(object);
            if (submitted != kVgSuccess) {
                VgView_Cancel(view);
                break;
            }
        }
    }
    if (scene->cameraCount > 0) {
        TVgObject hints = VgViewHints_New(view);
        if (!hints || VgObject_Submit(hints, view) != kVgSuccess) VgView_Cancel(view);
        if (hints) VgObject_Dispose(hints);
    }
}

}  // namespace

/* The model, its cameras and the hints are gathered aside and given to the
 * scene only when the whole file was read: a failed, cut or damaged file
 * leaves the scene as it was. */
TVgViewerScene *pvFile_Read(TVgObject storage, TVgViewerScene *scene) {
    TVgObject file = VgFile_New();
    if (!file) return NULL;
    if (VgFile_SetStorage(file, storage) != kVgSuccess) {
        VgObject_Dispose(file);
        return NULL;
    }
    iCursor_Show(IDC_WAIT);
    TVgViewerRead read;
    iRead_Init(&read, scene);
    bool done = false;
    if (VgFile_OpenRead(file, NULL) == kVgSuccess) {
        read.model = VgDisplayGroup_New();
        done = read.model && iRead_Objects(file, &read);
        VgFile_Close(file);
    }
    VgObject_Dispose(file);
    done = done && iRead_Apply(scene, &read);
    iRead_Release(&read);
    iCursor_Show(IDC_ARROW);
    return done ? scene : NULL;
}

TVgViewerScene *pvFile_ReadStorage(TVgObject storage, TVgViewerScene *scene) { return pvFile_Read(storage, scene); }

TVgViewerScene *pvFile_ReadFromData(const void *data, uint32_t size, TVgViewerScene *scene) {
    TVgObject storage = VgMemoryStorage_New(static_cast<const unsigned char *>(data), size);
    if (!storage) return NULL;
    TVgViewerScene *read = pvFile_Read(storage, scene);
    VgObject_Dispose(storage);
    return read;
}

bool pvFile_ReadViewHints(TVgViewerRead *read, TVgObject hints) {
    read->widthHint = read->heightHint = 0;
    read->hintFlags |= kVgViewerHintsSeen;
    iHints_TakeLights(read, hints);
    if (!iHints_TakeCamera(read, hints)) return false;
    TVgBoolean dimensions = kVgFalse;
    uint32_t width = 0, height = 0;
    if (VgViewHints_GetDimensionsState(hints, &dimensions) == kVgSuccess && dimensions == kVgTrue &&
        VgViewHints_GetDimensions(hints, &width, &height) == kVgSuccess) {
        read->widthHint = (int32_t)width;
        read->heightHint = (int32_t)height;
    }
    TVgObject renderer = NULL;
    if (VgViewHints_GetRenderer(hints, &renderer) == kVgSuccess && renderer) {
        read->rendererType = VgRenderer_GetType(renderer);
        VgObject_Dispose(renderer);
    }
    TVgColorARGB clear;
    if (VgViewHints_GetClearImageColor(hints, &clear) == kVgSuccess) read->clearColor = clear;
    return true;
}

bool pvFile_Write(TVgViewerScene *scene, TVgObject storage, uint32_t fileMode) {
    TVgObject file = VgFile_New();
    if (!file) return false;
    if (VgFile_SetStorage(file, storage) != kVgSuccess || VgFile_OpenWrite(file, fileMode) != kVgSuccess) {
        VgObject_Dispose(file);
        return false;
    }
    iCursor_Show(IDC_WAIT);
    if (VgView_StartWriting(scene->view, file) != kVgSuccess) {
        VgFile_Close(file);
        VgObject_Dispose(file);
        iCursor_Show(IDC_ARROW);
        return false;
    }
    TVgViewStatus status;
    do {
        iWrite_Pass(scene);
        status = VgView_EndWriting(scene->view);
    } while (status == kVgViewStatusRetraverse);
    /* A storage that failed a write fails its close. */
    bool closed = VgFile_Close(file) == kVgSuccess;
    VgObject_Dispose(file);
    iCursor_Show(IDC_ARROW);
    return status == kVgViewStatusDone && closed;
}

TVgObject pvFile_WriteToMemory(TVgViewerScene *scene, uint32_t fileMode) {
    TVgObject storage = VgMemoryStorage_New(NULL, 0);
    if (!storage) return NULL;
    if (!pvFile_Write(scene, storage, fileMode)) {
        VgObject_Dispose(storage);
        return NULL;
    }
    return storage;
}

bool pvFile_WriteViewer(TVgWinViewer *viewer, TVgObject storage, uint32_t fileMode) {
    return viewer->scene && pvFile_Write(viewer->scene, storage, fileMode);
}

bool pvViewer_ReadStorage(TVgWinViewer *viewer, TVgObject storage) {
    if (!viewer->scene) return false;
    viewer->state |= kVgViewerStateReading;
    TVgViewerScene *read = pvFile_ReadStorage(storage, viewer->scene);
    viewer->state &= ~(uint32_t)kVgViewerStateReading;
    return read && pvViewer_SetContent(viewer, read);
}

bool pvViewer_ReadData(TVgWinViewer *viewer, const void *data, uint32_t size) {
    if (!viewer->scene) return false;
    viewer->state |= kVgViewerStateReading;
    TVgViewerScene *read = pvFile_ReadFromData(data, size, viewer->scene);
    viewer->state &= ~(uint32_t)kVgViewerStateReading;
    return read && pvViewer_SetContent(viewer, read);
}

namespace {

/* The bytes a memory storage holds, or none. */
std::vector<unsigned char> iStorage_Bytes(TVgObject storage) {
    uint32_t size = 0, copied = 0;
    if (!storage || VgStorage_GetSize(storage, &size) != kVgSuccess) return {};
    std::vector<unsigned char> bytes(size);
    if (size > 0 && (VgStorage_GetData(storage, 0, size, bytes.data(), &copied) != kVgSuccess || copied != size))
        return {};
    return bytes;
}

/* Two text forms of one scene, equal but for the numbers of their
 * automatic labels (a lower-case name, its number, then ':' where it is
 * defined or '>' where it is referred to). */
bool iText_SameButForLabels(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (i > 0 && j > 0 && islower(a[i - 1]) && isdigit(a[i]) && isdigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && isdigit(a[endA])) ++endA;
            while (endB < b.size() && isdigit(b[endB])) ++endB;
            if (endA < a.size() && endB < b.size() && a[endA] == b[endB] && (a[endA] == ':' || a[endA] == '>')) {
                i = endA;
                j = endB;
                continue;
            }
        }
        if (a[i++] != b[j++]) return false;
    }
    return i == a.size() && j == b.size();
}

}  // namespace

/* The scene is written whole into memory first: a caller's buffer takes it
 * only when it fits, so a buffer too small never holds a cut scene that
 * reads as a shorter one (and then nothing counts as written). Asked for
 * its size, the viewer keeps what it wrote: when the text form of the same
 * scene comes out longer on the call that follows (its labels went past a
 * power of ten), the buffer of the size told takes the bytes the size was
 * told of. */
bool pvViewer_WriteData(TVgWinViewer *viewer, void *buffer, uint32_t bufferSize, uint32_t *size, uint32_t fileMode) {
    *size = 0;
    if (!viewer->scene) return false;
    TVgObject storage = pvFile_WriteToMemory(viewer->scene, fileMode);
    if (!storage) return false;
    std::vector<unsigned char> bytes = iStorage_Bytes(storage);
    uint32_t stored = 0;
    const bool whole = VgStorage_GetSize(storage, &stored) == kVgSuccess && stored == bytes.size();
    if (!buffer) {
        pvObject_Release(&viewer->sizedScene);
        if (whole) {
            viewer->sizedScene = storage;
            viewer->sizedMode = fileMode;
            *size = stored;
        } else {
            VgObject_Dispose(storage);
        }
        return whole;
    }
    VgObject_Dispose(storage);
    if (whole && bytes.size() > bufferSize && viewer->sizedScene && viewer->sizedMode == kVgFileModeText &&
        fileMode == kVgFileModeText) {
        std::vector<unsigned char> sized = iStorage_Bytes(viewer->sizedScene);
        if (sized.size() <= bufferSize && iText_SameButForLabels(bytes, sized)) bytes.swap(sized);
    }
    pvObject_Release(&viewer->sizedScene);
    if (!whole || bytes.size() > bufferSize) return false;
    if (!bytes.empty()) memcpy(buffer, bytes.data(), bytes.size());
    *size = (uint32_t)bytes.size();
    return true;
}

uint32_t pvViewer_FileMode(const TVgWinViewer *viewer) {
    return (viewer->flags & kVgViewerFlagTextFiles) ? kVgFileModeText : kVgFileModeNormal;
}

bool pvViewer_UseFile(TVgWinViewer *viewer, HANDLE file) {
    TVgObject storage = VgWin32Storage_New(file);
    if (!storage) return false;
    bool read = pvViewer_ReadStorage(viewer, storage);
    VgObject_Dispose(storage);
    return read;
}

/* ---- Exported reading and writing ---- */

TVgStatus VgWinViewerUseFile(TVgWinViewer *viewer, HANDLE file) {
    if (!viewer) return kVgFailure;
    return pvViewer_UseFile(viewer, file) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerUseData(TVgWinViewer *viewer, const void *data, uint32_t size) {
    if (!viewer || !data) return kVgFailure;
    return pvViewer_ReadData(viewer, data, size) ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerWriteFile(TVgWinViewer *viewer, HANDLE file) {
    if (!viewer) return kVgFailure;
    TVgObject storage = VgWin32Storage_New(file);
    if (!storage) return kVgFailure;
    bool written = pvFile_WriteViewer(viewer, storage, pvViewer_FileMode(viewer));
    VgObject_Dispose(storage);
    return written ? kVgSuccess : kVgFailure;
}

TVgStatus VgWinViewerWriteData(TVgWinViewer *viewer, void *buffer, uint32_t bufferSize, uint32_t *size) {
    if (!viewer || !size) return kVgFailure;
    return pvViewer_WriteData(viewer, buffer, bufferSize, size, pvViewer_FileMode(viewer)) ? kVgSuccess : kVgFailure;
}
