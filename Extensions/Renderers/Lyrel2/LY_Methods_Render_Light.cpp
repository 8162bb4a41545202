/*
 * The camera and light caches, refreshed at every pass start: what the
 * per-vertex code needs of the pass camera (location, projection kind,
 * viewing direction, world-to-frustum matrix), re-read only when the camera
 * was edited, and the lights of the pass group in world space with their
 * colours premultiplied by brightness, unit directions and spot-cone terms,
 * beside the summed ambient light.
 */
#include "LY_Methods.h"

#include <math.h>

namespace {

// A negative length also turns the vector round, which the directional light relies on.
TVgVector3D iScaled(const TVgVector3D &v, double length) {
    const float s = (float)(1.0 / length);
    return TVgVector3D{v.x * s, v.y * s, v.z * s};
}

// The squares are taken in double, so large float components cannot overflow.
double iLength(const TVgVector3D &v) { return sqrt((double)v.x * v.x + (double)v.y * v.y + (double)v.z * v.z); }

TVgColorRGB iLightColor(const TVgLightData &light) {
    return TVgColorRGB{light.brightness * light.color.r, light.brightness * light.color.g,
                       light.brightness * light.color.b};
}

/* The record for one light of the group, when it is on and of a kind that
 * lights; `others` counts the group's objects not yet known to be ambient. */
bool iLight_Read(TLYLightData &lights, TVgObject light, uint32_t &others, TLYLight *record) {
    // True means that record was filled and its slot is to be kept. An ambient light only adds to
    // the sum and returns false, so it takes no slot.
    switch (VgLight_GetType(light)) {
        case kVgLightTypeAmbient: {
            TVgLightData data;
            if (VgAmbientLight_GetData(light, &data) != kVgSuccess || !data.isOn) return false;
            const TVgColorRGB c = iLightColor(data);
            lights.ambientColor.r += c.r;
            lights.ambientColor.g += c.g;
            lights.ambientColor.b += c.b;
            others--;
            return false;
        }
        case kVgLightTypeDirectional: {
            TVgDirectionalLightData data;
            if (VgDirectionalLight_GetData(light, &data) != kVgSuccess || !data.lightData.isOn) return false;
            // In a group of two lit ambient lights followed by a directional one, others goes from
            // 3 to 1 before this test, and the flag is set.
            if (others == 1) lights.singleDirectional = 1;
            record->type = kVgLightTypeDirectional;
            record->color = iLightColor(data.lightData);
            // Stored reversed, pointing to the light, so that LYiLight_Sum gets a positive dot on
            // lit faces. A direction of (0, 0, -2) has length 2, is scaled by -0.5 and becomes (0,
            // 0, 1).
            const TVgVector3D toward = iScaled(data.direction, -iLength(data.direction));
            record->position = TVgPoint3D{toward.x, toward.y, toward.z};
            record->attenuation = kVgAttenuationTypeNone;
            return true;
        }
        case kVgLightTypePoint: {
            TVgPointLightData data;
            if (VgPointLight_GetData(light, &data) != kVgSuccess || !data.lightData.isOn) return false;
            record->type = kVgLightTypePoint;
            record->color = iLightColor(data.lightData);
            record->position = data.location;
            record->attenuation = data.attenuation;
            return true;
        }
        case kVgLightTypeSpot: {
            TVgSpotLightData data;
            if (VgSpotLight_GetData(light, &data) != kVgSuccess || !data.lightData.isOn) return false;
            record->type = kVgLightTypeSpot;
            record->color = iLightColor(data.lightData);
            record->position = data.location;
            // Unlike the directional case this keeps its sense, away from the light; LYiLight_Sum
            // negates the dot instead.
            record->spotDirection = iScaled(data.direction, iLength(data.direction));
            // Cosines let the cone be tested without an arc cosine per vertex. The order turns
            // round: the wider outer angle has the smaller cosine.
            record->cosHotAngle = (float)cos((double)data.hotAngle);
            record->cosOuterAngle = (float)cos((double)data.outerAngle);
            // Scale and offset form a line in the cosine, 0 at the outer and 1 at the hot angle.
            // Cosines 0.9 and 0.7 give 5 and -3.5, so 0.8 maps to 0.5. With equal angles the terms
            // are not finite, but no cosine then falls between the two and LYiLight_Sum does not
            // use them.
            record->fallOffScale = 1.0f / (record->cosHotAngle - record->cosOuterAngle);
            record->fallOffOffset = -record->cosOuterAngle * record->fallOffScale;
            record->fallOff = data.fallOff;
            record->attenuation = data.attenuation;
            return true;
        }
        default: return false;
    }
}

}  // namespace

/* Camera ------------------------------------------------------------------------------------ */

int LYiCamera_Init(TLYRendererPrivate *lyrelData) {
    lyrelData->renderData.cameraData.cameraEditIndex = 0;
    lyrelData->renderData.cameraData.isPerspective = 1;
    return 1;
}

void LYiCamera_Exit(TLYRendererPrivate *) {}

int LYiCamera_StartPass(TLYRendererPrivate *lyrelData, TVgObject camera) {
    TLYCameraData &cache = lyrelData->renderData.cameraData;
    // A pass without a camera keeps the cached values.
    if (camera == NULL) return 1;
    const uint32_t editIndex = VgShared_GetEditIndex(camera);
    if (editIndex == cache.cameraEditIndex) return 1;
    cache.cameraEditIndex = editIndex;
    TVgCameraData data;
    if (VgCamera_GetData(camera, &data) != kVgSuccess) return 1;
    cache.cameraLocation = data.placement.cameraLocation;
    if (VgCamera_GetType(camera) == kVgCameraTypeOrthographic) {
        cache.isPerspective = 0;
        // Set for orthographic cameras only, and not of unit length. Under perspective it keeps an
        // old value, so check isPerspective before reading it.
        cache.viewVector = TVgVector3D{data.placement.pointOfInterest.x - data.placement.cameraLocation.x,
                                       data.placement.pointOfInterest.y - data.placement.cameraLocation.y,
                                       data.placement.pointOfInterest.z - data.placement.cameraLocation.z};
    } else {
        cache.isPerspective = 1;
    }
    (void)VgCamera_GetWorldToFrustum(camera, &cache.worldToFrustum);
    return 1;
}

/* Lights ------------------------------------------------------------------------------------ */

int LYiLight_Init(TLYRendererPrivate *lyrelData) {
    // An array of zero elements allocates nothing, so the result can be ignored;
    // LYiLight_StartPass grows it.
    TLYLightData &lights = lyrelData->renderData.lightData;
    (void)LYmArrayInit(lyrelData, &lights.lightArray, (uint32_t)sizeof(TLYLight), 0);
    lights.ambientColor = TVgColorRGB{0, 0, 0};
    lights.singleDirectional = 0;
    return 1;
}

void LYiLight_Exit(TLYRendererPrivate *lyrelData) {
    LYmArrayFree(lyrelData, &lyrelData->renderData.lightData.lightArray);
}

int LYiLight_StartPass(TLYRendererPrivate *lyrelData, TVgObject lightGroup) {
    TLYLightData &lights = lyrelData->renderData.lightData;
    // Reset before the group is looked at, so a pass with no group has no lights left over from
    // the last one.
    lights.singleDirectional = 0;
    lights.lightArray.numElemsUsed = 0;
    lights.ambientColor = TVgColorRGB{0, 0, 0};
    if (lightGroup == NULL) return 1;

    uint32_t numLights = 0;
    (void)VgGroup_CountObjects(lightGroup, &numLights);
    TVgGroupPosition position = NULL;
    (void)VgGroup_GetFirstPosition(lightGroup, &position);
    if (position == NULL)
        LYmAssert(numLights == 0);
    else
        LYmAssert(numLights > 0);
    // iLight_Read lowers this copy as it meets ambient lights that are on.
    uint32_t n = numLights;
    // The object count is an upper bound, since ambient and switched-off lights take no slot. On
    // failure the array is freed, which leaves it empty, and 0 is returned.
    if (!LYmArrayGrow(lyrelData, &lights.lightArray, n)) {
        LYmArrayFree(lyrelData, &lights.lightArray);
        return 0;
    }
    uint32_t made = 0;
    for (; position; (void)VgGroup_GetNextPosition(lightGroup, &position)) {
        TVgObject light = NULL;
        if (VgGroup_GetPositionObject(lightGroup, position, &light) != kVgSuccess || light == NULL) continue;
        // The slot's address is taken only after the bound is checked. A light that yields no
        // record leaves made as it is, so the next light reuses the slot. The reference got from
        // the group is disposed of either way.
        if (made < lights.lightArray.numElemsAlloced &&
            iLight_Read(lights, light, n, LYiArray_At<TLYLight>(lights.lightArray, made)))
            made++;
        (void)VgObject_Dispose(light);
    }
    lights.lightArray.numElemsUsed = made;
    return 1;
}
