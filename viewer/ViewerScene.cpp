/*
 * The viewer's scene: the view with its fixed default camera, lights,
 * illumination, interpolation, subdivision and renderer; the model and its
 * own cameras; emptying and disposal; and the brightness of the lights.
 */
#include "ViewerPrivate.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Slots allocated for the model's cameras when a scene is made; the scene records this capacity
// beside the camera count.
enum { kCameraStep = 3 };

// Builds the camera a new scene starts with: 45 units out on the z axis, looking at the origin
// with y up. At that distance the 7.5 degree angle shows about 5.9 units from top to bottom, since
// 2 * 45 * tan(3.75 degrees) is 5.9. The caller owns the returned reference.
TVgObject iScene_NewDefaultCamera(void) {
    TVgViewAngleAspectCameraData data{};
    data.cameraData.placement.cameraLocation = TVgPoint3D{0.0f, 0.0f, 45.0f};
    data.cameraData.placement.pointOfInterest = TVgPoint3D{0.0f, 0.0f, 0.0f};
    data.cameraData.placement.upVector = TVgVector3D{0.0f, 1.0f, 0.0f};
    data.cameraData.range = TVgCameraRange{0.1f, 10000.0f};
    data.cameraData.viewPort = TVgCameraViewPort{{-1.0f, 1.0f}, 2.0f, 2.0f};
    /* 7.5 degrees, to the bit the viewer has always used. */
    const uint32_t fovBits = 0x3E060A92u;
    // The bits are copied, not converted: assigning the integer to the float would store its huge
    // numeric value instead of the angle.
    memcpy(&data.fov, &fovBits, sizeof data.fov);
    data.aspectRatioXToY = 1.0f;
    return VgViewAngleAspectCamera_New(&data);
}

/* Adds a light to the group and lets go of the caller's reference. */
bool iLights_Add(TVgObject group, TVgObject light) {
    // A null light counts as a failed addition, so callers can pass a constructor's result
    // straight in without testing it.
    if (!light) return false;
    bool added = VgGroup_AddObject(group, light) != NULL;
    VgObject_Dispose(light);
    return added;
}

TVgStatus iScene_Idle(TVgObject, const void *) { return kVgSuccess; }

}  // namespace

// Builds three white directional lights of brightness 0.6, along -z, +z and -y, and a grey ambient
// light of 0.3. If one of them cannot be made or added, the group is disposed of and the result is
// NULL, so a caller gets the full set or nothing. The caller owns the returned group.
TVgObject pvScene_NewDefaultLights(void) {
    TVgObject group = VgLightGroup_New();
    if (!group) return NULL;
    const TVgVector3D directions[3] = {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}};
    for (const TVgVector3D &direction : directions) {
        TVgDirectionalLightData data{{kVgTrue, 0.6f, {1.0f, 1.0f, 1.0f}}, kVgFalse, direction};
        if (!iLights_Add(group, VgDirectionalLight_New(&data))) {
            VgObject_Dispose(group);
            return NULL;
        }
    }
    TVgLightData ambient{kVgTrue, 0.3f, {0.5f, 0.5f, 0.5f}};
    if (!iLights_Add(group, VgAmbientLight_New(&ambient))) {
        VgObject_Dispose(group);
        return NULL;
    }
    return group;
}

TVgViewerScene *pvScene_New(TVgObject drawContext, TVgObjectType rendererType) {
    // The zeroed memory matters: a failure further down hands the half-built scene to
    // pvScene_Dispose, which must find null in the fields that were not reached.
    TVgViewerScene *scene = static_cast<TVgViewerScene *>(calloc(1, sizeof(TVgViewerScene)));
    if (!scene) return NULL;
    scene->rendererType = 'lyrl';
    scene->clearColor = TVgColorARGB{1.0f, 1.0f, 1.0f, 1.0f};
    scene->cameras = static_cast<TVgObject *>(calloc(kCameraStep, sizeof(TVgObject)));
    if (!scene->cameras) {
        free(scene);
        return NULL;
    }
    scene->cameraCapacity = kCameraStep;
    TVgObject lights = NULL;
    bool made = false;
    // Runs once. A break at any step skips to the shared clean-up with made still false. The view
    // comes first because the camera, renderer, draw context and lights are all set on it.
    do {
        if (!(scene->view = VgView_New())) break;
        TVgObject camera = iScene_NewDefaultCamera();
        if (!camera) break;
        TVgStatus set = VgView_SetCamera(scene->view, camera);
        // The local reference goes before the status is tested, so neither outcome leaks the
        // camera.
        VgObject_Dispose(camera);
        if (set != kVgSuccess) break;
        if (!(lights = pvScene_NewDefaultLights())) break;
        if (!(scene->phong = VgPhongIllumination_New())) break;
        if (!(scene->nullIllumination = VgNULLIllumination_New())) break;
        if (!(scene->interpolation = VgInterpolationStyle_New(1))) break;
        TVgSubdivisionStyleData subdivision{kVgSubdivisionMethodConstant, 8.0f, 8.0f};
        if (!(scene->subdivision = VgSubdivisionStyle_New(&subdivision))) break;
        if (!pvScene_SetRenderer(scene, rendererType)) break;
        if (drawContext && VgView_SetDrawContext(scene->view, drawContext) != kVgSuccess) break;
        if (VgView_SetLightGroup(scene->view, lights) != kVgSuccess) break;
        if (VgView_SetIdleMethod(scene->view, iScene_Idle, NULL) != kVgSuccess) break;
        made = true;
    } while (false);
    // Released on success and failure alike: once set, the view holds the light group for itself.
    pvObject_Release(&lights);
    if (!made) {
        pvScene_Dispose(scene);
        return NULL;
    }
    return scene;
}

// Gives the view a new renderer. The scene's rendererType changes only after the view has accepted
// it, so it names the renderer in use: a request for 'lyrl' that falls back is recorded as 'wrfr',
// and a failed call leaves the old value.
bool pvScene_SetRenderer(TVgViewerScene *scene, TVgObjectType rendererType) {
    TVgObject renderer = VgRenderer_NewFromType(rendererType);
    if (!renderer) {
        /* The interactive renderer is a plug-in that may be missing. */
        if (rendererType != 'lyrl' || !(renderer = VgRenderer_NewFromType('wrfr'))) return false;
        rendererType = 'wrfr';
    }
    if (rendererType == 'lyrl') {
        VgInteractiveRenderer_SetPreferences(renderer, -1, -1);
        VgInteractiveRenderer_SetDoubleBufferBypass(renderer, kVgTrue);
    }
    TVgStatus set = VgView_SetRenderer(scene->view, renderer);
    VgObject_Dispose(renderer);
    if (set != kVgSuccess) return false;
    scene->rendererType = rendererType;
    return true;
}

// Shifts each light by 0.05, up when direction is 1 and down for any other value, held within 0 to
// 1. The ends lose the balance between lights: from 0.6 and 0.3, twelve steps down bring both to
// 0, and steps up then raise them equally.
bool pvScene_AdjustBrightness(TVgViewerScene *scene, int direction) {
    TVgObject lights = NULL;
    if (!scene || !scene->view || VgView_GetLightGroup(scene->view, &lights) != kVgSuccess || !lights) return false;
    TVgGroupPosition position = NULL;
    for (VgGroup_GetFirstPosition(lights, &position); position; VgGroup_GetNextPosition(lights, &position)) {
        TVgObject light = NULL;
        if (VgGroup_GetPositionObject(lights, position, &light) != kVgSuccess || !light) continue;
        float brightness = 0.0f;
        if (VgLight_GetBrightness(light, &brightness) == kVgSuccess) {
            if (direction == 1) {
                brightness += 0.05f;
                if (brightness >= 1.0f) brightness = 1.0f;
            } else {
                brightness -= 0.05f;
                if (brightness <= 0.0f) brightness = 0.0f;
            }
            VgLight_SetBrightness(light, brightness);
        }
        VgObject_Dispose(light);
    }
    VgView_SetLightGroup(scene->view, lights);
    VgObject_Dispose(lights);
    return true;
}

// Empties the list but keeps its array and capacity, so the scene can take new cameras without
// allocating again.
void pvScene_ReleaseCameras(TVgViewerScene *scene) {
    for (uint32_t i = 0; i < scene->cameraCount; ++i) pvObject_Release(&scene->cameras[i]);
    scene->cameraCount = 0;
}

// Without a source this empties the scene of its model, hints and cameras, while the view, lights
// and styles stay for the next model.
bool pvScene_SetContent(TVgViewerScene *scene, TVgViewerScene *source) {
    if (!scene) return false;
    if (source) return true; /* a read fills the scene in place */
    pvObject_Release(&scene->model);
    scene->hintFlags = 0;
    pvScene_ReleaseCameras(scene);
    return true;
}

// Also serves scenes that were only partly built. The cameras are released before the array that
// holds them is freed.
void pvScene_Dispose(TVgViewerScene *scene) {
    if (!scene) return;
    pvObject_Release(&scene->phong);
    pvObject_Release(&scene->nullIllumination);
    pvObject_Release(&scene->interpolation);
    pvObject_Release(&scene->subdivision);
    pvObject_Release(&scene->model);
    pvObject_Release(&scene->view);
    if (scene->cameras) pvScene_ReleaseCameras(scene);
    free(scene->cameras);
    scene->cameras = NULL;
    scene->cameraCapacity = 0;
    free(scene);
}
