/*
 * Texture maps and engine textures: per renderer instance a cache of one map
 * per texture in use, holding the images the engines take, one engine
 * texture per engine and what tells when the map is stale.
 */
#include "LY_Methods.h"

namespace {

TLYTextureMap *iMap(TLYRendererPrivate *lyrelData, uint32_t i) {
    return LYiArray_At<TLYTextureMap>(lyrelData->drawData.textureData.textureMapList, i);
}

void iMap_Delete(TLYRendererPrivate *lyrelData, TLYTextureMap *map) {
    if (!map->inUse) return;
    map->inUse = 0;
    for (uint32_t e = 0; e < map->kyvexTextureList.numElemsUsed; ++e) {
        TLYKyvexTexture *t = LYiArray_At<TLYKyvexTexture>(map->kyvexTextureList, e);
        if (t->kyvexTexture) KyTextureDelete(t->lyDrawEngine->kyvexDrawEngine, t->kyvexTexture);
        t->kyvexTexture = NULL;
    }
    map->loaded = 0;
    if (map->imageOwned && map->imageMemory) LYmFree(lyrelData, map->imageMemory);
    map->imageMemory = NULL;
    LYmArrayFree(lyrelData, &map->kyvexTextureList);
    TVgObject *references[] = {&map->texture, &map->storage, &map->textureShader};
    for (TVgObject *r : references) {
        if (*r) (void)VgObject_Dispose(*r);
        *r = NULL;
    }
}

}  // namespace

int LYiTexture_Init(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    (void)LYmArrayInit(lyrelData, &textures.textureMapList, (uint32_t)sizeof(TLYTextureMap), 0);
    textures.activeLYTextureMap = NULL;
    textures.uvTransformUsed = 0;
    textures.uvTransform = TVgMatrix3x3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    return 1;
}

void LYiTexture_Exit(TLYRendererPrivate *lyrelData) {
    LYiTexture_DeleteAll(lyrelData);
    LYmArrayFree(lyrelData, &lyrelData->drawData.textureData.textureMapList);
}

void LYiTexture_DeleteAll(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    for (uint32_t i = 0; i < textures.textureMapList.numElemsUsed; ++i) iMap_Delete(lyrelData, iMap(lyrelData, i));
    textures.activeLYTextureMap = NULL;
}

int LYiTexture_StartFrame(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    for (uint32_t i = 0; i < textures.textureMapList.numElemsUsed; ++i) {
        TLYTextureMap *map = iMap(lyrelData, i);
        if (!map->inUse) continue;
        if (!VgShared_IsReferenced(map->textureShader))
            iMap_Delete(lyrelData, map);
        else
            map->usedThisFrame = 0;
    }
    return 1;
}

void LYiTexture_EndPass(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    for (uint32_t i = 0; i < textures.textureMapList.numElemsUsed; ++i) {
        TLYTextureMap *map = iMap(lyrelData, i);
        if (!map->usedThisFrame) map->idlePasses++;
    }
}

int LYiTexture_Map_SetActive(TLYRendererPrivate *lyrelData, TVgObject) {
    lyrelData->drawData.textureData.activeLYTextureMap = NULL;
    return 0;
}
