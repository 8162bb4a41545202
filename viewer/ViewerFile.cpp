/*
 * Reading a scene into the viewer and writing its model back: the drawable
 * objects of a scene file go into the model group and its view hints into
 * the scene; writing submits the model's objects and then view hints made
 * from the view, through a writing loop into a storage.
 */
#include "ViewerPrivate.h"

#include <stdlib.h>
#include <string.h>

namespace {

enum { kCameraStep = 3 };

void iCursor_Show(LPCSTR cursor) { SetCursor(LoadCursorA(NULL, cursor)); }

/* Grows the model camera list by a step (to 255 at most); false when there
 * is no memory. */
bool pvMemory_Grow(TVgViewerScene *scene) {
    uint32_t capacity = (uint32_t)scene->cameraCapacity + kCameraStep;
    if (capacity > 255) capacity = 255;
    TVgObject *cameras = static_cast<TVgObject *>(calloc(capacity, sizeof(TVgObject)));
    if (!cameras) return false;
    if (scene->cameraCount) memcpy(cameras, scene->cameras, scene->cameraCount * sizeof(TVgObject));
    free(scene->cameras);
    scene->cameras = cameras;
    scene->cameraCapacity = (uint8_t)capacity;
    return true;
}

/* The view's own light group takes the lights of the hints' group. */
void iHints_TakeLights(TVgViewerScene *scene, TVgObject hints) {
    TVgObject fileLights = NULL, viewLights = NULL;
    if (VgViewHints_GetLightGroup(hints, &fileLights) != kVgSuccess || !fileLights) return;
    scene->hintFlags |= kVgViewerHintsLights;
    if (VgView_GetLightGroup(scene->view, &viewLights) == kVgSuccess && viewLights) {
        VgGroup_EmptyObjects(viewLights);
        TVgGroupPosition position = NULL;
        for (VgGroup_GetFirstPosition(fileLights, &position); position;
             VgGroup_GetNextPosition(fileLights, &position)) {
            TVgObject light = NULL;
            if (VgGroup_GetPositionObject(fileLights, position, &light) == kVgSuccess && light) {
                VgGroup_AddObject(viewLights, light);
                VgObject_Dispose(light);
            }
        }
        VgView_SetLightGroup(scene->view, viewLights);
        VgObject_Dispose(viewLights);
    }
    VgObject_Dispose(fileLights);
}

bool iHints_TakeCamera(TVgViewerScene *scene, TVgObject hints) {
    TVgObject camera = NULL;
    if (VgViewHints_GetCamera(hints, &camera) != kVgSuccess || !camera) return true;
    if (VgCamera_GetType(camera) != kVgCameraTypeViewAngleAspect) {
        VgObject_Dispose(camera);
        return true;
    }
    /* The count is a byte: cameras past the 255th are not kept, and the
     * model is read on. */
    if (scene->cameraCount == 255) {
        VgObject_Dispose(camera);
        return true;
    }
    if (scene->cameraCount >= scene->cameraCapacity && !pvMemory_Grow(scene)) {
        VgObject_Dispose(camera);
        return false;
    }
    scene->hintFlags |= kVgViewerHintsCamera;
    scene->cameras[scene->cameraCount++] = camera;
    return true;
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

TVgViewerScene *pvFile_Read(TVgObject storage, TVgViewerScene *scene) {
    pvScene_ReleaseCameras(scene);
    TVgObject file = VgFile_New();
    if (!file) return NULL;
    if (VgFile_SetStorage(file, storage) != kVgSuccess) {
        VgObject_Dispose(file);
        return NULL;
    }
    iCursor_Show(IDC_WAIT);
    bool failed = true;
    if (VgFile_OpenRead(file, NULL) == kVgSuccess) {
        if (scene->model)
            VgGroup_EmptyObjects(scene->model);
        else
            scene->model = VgDisplayGroup_New();
        scene->hintFlags = 0;
        if (!scene->model) {
            VgFile_Close(file);
            VgObject_Dispose(file);
            iCursor_Show(IDC_ARROW);
            return scene;
        }
        for (;;) {
            TVgObject object = VgFile_ReadObject(file);
            if (!object) break;
            bool kept = true;
            if (VgObject_IsType(object, kVgSharedTypeViewHints) == kVgTrue)
                kept = pvFile_ReadViewHints(scene, object);
            else if (VgObject_IsDrawable(object) == kVgTrue)
                VgGroup_AddObject(scene->model, object);
            VgObject_Dispose(object);
            if (!kept) break;
            if (VgFile_IsEndOfFile(file) == kVgTrue) {
                failed = false;
                break;
            }
        }
    }
    if (failed) {
        pvObject_Release(&scene->model);
        VgObject_Dispose(file);
        return NULL;
    }
    VgFile_Close(file);
    VgObject_Dispose(file);
    iCursor_Show(IDC_ARROW);
    return scene;
}

TVgViewerScene *pvFile_ReadStorage(TVgObject storage, TVgViewerScene *scene) { return pvFile_Read(storage, scene); }

TVgViewerScene *pvFile_ReadFromData(const void *data, uint32_t size, TVgViewerScene *scene) {
    TVgObject storage = VgMemoryStorage_New(static_cast<const unsigned char *>(data), size);
    if (!storage) return NULL;
    TVgViewerScene *read = pvFile_Read(storage, scene);
    VgObject_Dispose(storage);
    return read;
}

bool pvFile_ReadViewHints(TVgViewerScene *scene, TVgObject hints) {
    scene->widthHint = scene->heightHint = 0;
    scene->hintFlags |= kVgViewerHintsSeen;
    iHints_TakeLights(scene, hints);
    if (!iHints_TakeCamera(scene, hints)) return false;
    TVgBoolean dimensions = kVgFalse;
    uint32_t width = 0, height = 0;
    if (VgViewHints_GetDimensionsState(hints, &dimensions) == kVgSuccess && dimensions == kVgTrue &&
        VgViewHints_GetDimensions(hints, &width, &height) == kVgSuccess) {
        scene->widthHint = (int32_t)width;
        scene->heightHint = (int32_t)height;
    }
    TVgObject renderer = NULL;
    if (VgViewHints_GetRenderer(hints, &renderer) == kVgSuccess && renderer) {
        scene->rendererType = VgRenderer_GetType(renderer);
        VgObject_Dispose(renderer);
    }
    TVgColorARGB clear;
    if (VgViewHints_GetClearImageColor(hints, &clear) == kVgSuccess) scene->clearColor = clear;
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
        return false;
    }
    TVgViewStatus status;
    do {
        iWrite_Pass(scene);
        status = VgView_EndWriting(scene->view);
    } while (status == kVgViewStatusRetraverse);
    VgFile_Close(file);
    VgObject_Dispose(file);
    iCursor_Show(IDC_ARROW);
    return status == kVgViewStatusDone;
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

bool pvViewer_WriteData(TVgWinViewer *viewer, void *buffer, uint32_t bufferSize, uint32_t *size, uint32_t fileMode) {
    if (!viewer->scene) return false;
    TVgObject storage;
    if (!buffer) {
        if (!(storage = pvFile_WriteToMemory(viewer->scene, fileMode))) return false;
    } else {
        if (!(storage = VgMemoryStorage_NewBuffer(static_cast<unsigned char *>(buffer), 0, bufferSize))) return false;
        if (!pvFile_Write(viewer->scene, storage, fileMode)) {
            VgObject_Dispose(storage);
            return false;
        }
    }
    bool sized = VgStorage_GetSize(storage, size) == kVgSuccess;
    VgObject_Dispose(storage);
    return sized;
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
