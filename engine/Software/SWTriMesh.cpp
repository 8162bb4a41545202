/*
 * The mesh routines of the software engine's draw contexts and the cache
 * of scaled vertices they share.
 */
#include "engine/Software/SWTriMesh.h"

#include "engine/Manager/Manager.h"
#include "engine/Manager/Memory.h"

#include <string.h>

// Draws an indexed mesh in one call by finding the mesh routine that matches the triangle routine
// installed in the context, or hands the mesh to the manager's default method when there is no
// match. The mesh routine receives a KySWMeshCall and may ask for the context's vertex cache,
// which is kept in meshCache between calls and grows to the largest request. A null cache is not
// an error: the Gouraud walk then scales vertices triangle by triangle.
KySWMeshCache *KySWMeshCacheBegin(TKyDrawPrivate *p, const KySWMeshCall &call, uint32_t entryBytes) {
    if (!call.bounded || call.vertexCount == 0) return nullptr;
    /* a mesh whose triangles have vertices of their own scales each once
     * without the cache, which would only cost its memory */
    if (3 * (uint64_t)call.count < 4 * (uint64_t)call.vertexCount) return nullptr;
    // With 100 vertices, 134 triangles get here (402 against 400) and 133 do not.
    KySWMeshCache *cache = p->meshCache;
    if (!cache) {
        cache = static_cast<KySWMeshCache *>(KyMgrAllocate(sizeof *cache));
        if (!cache) return nullptr;
        p->meshCache = cache;
    }
    // Both sizes keep their maximum, so meshes alternating between many vertices and large entries
    // settle on one block.
    if (call.vertexCount > cache->capacity || entryBytes > cache->entryBytes) {
        const uint32_t capacity = call.vertexCount > cache->capacity ? call.vertexCount : cache->capacity;
        const uint32_t bytes = entryBytes > cache->entryBytes ? entryBytes : cache->entryBytes;
        /* the stamps, then the entries from a 16-byte boundary */
        const size_t stampBytes = ((size_t)capacity * 4 + 15) & ~(size_t)15;
        // Five vertices take 20 stamp bytes, rounded up to 32 before the entries.
        uint8_t *block = static_cast<uint8_t *>(KyMgrAllocate(stampBytes + (size_t)capacity * bytes));
        // The old block goes even if the new allocation failed; the reset leaves capacity 0, so a
        // later call allocates again.
        KyMgrFree(cache->block);
        *cache = KySWMeshCache{};
        if (!block) return nullptr;
        cache->block = block;
        cache->stamps = reinterpret_cast<uint32_t *>(block);
        cache->entries = block + stampBytes;
        cache->capacity = capacity;
        cache->entryBytes = bytes;
    }
    // A new number each call makes earlier stamps stale without clearing them.
    if (++cache->stamp == 0) {
        /* after 2^32 calls the stamps start again */
        memset(cache->stamps, 0, (size_t)cache->capacity * 4);
        cache->stamp = 1;
    }
    return cache;
}

// The caller's pointer to the cache is left dangling.
void KySWMeshCacheFree(KySWMeshCache *cache) {
    if (!cache) return;
    KyMgrFree(cache->block);
    KyMgrFree(cache);
}

void KySWDrawTriMeshGouraud(TKyDrawContext *drawContext, uint32_t count, const TKyIndexedTriangle *triangles) {
    if (!drawContext->gouraudVertices || !triangles) return;
    const KySWMeshMethod mesh = KySWGouraudMeshFor(drawContext->methods[kKyDrawMethodDrawTriGouraud]);
    if (!mesh) {
        reinterpret_cast<TKyDrawTriMeshMethod>(KyMgrDefaultMethod(kKyDrawMethodDrawTriMeshGouraud))(drawContext, count,
                                                                                                    triangles);
        return;
    }
    KySWMeshCall call{drawContext->gouraudVertices, false, 0, count, triangles};
    // If this gives false, the cache is declined and the Gouraud walk skips its index check.
    call.bounded = KyMgrSubmittedGouraudCount(drawContext, &call.vertexCount);
    mesh(drawContext, call);
}

void KySWDrawTriMeshTexture(TKyDrawContext *drawContext, uint32_t count, const TKyIndexedTriangle *triangles) {
    if (!drawContext->textureVertices || !triangles) return;
    const TKyDrawMethod routine = drawContext->methods[kKyDrawMethodDrawTriTexture];
    // The first lookup that knows the routine wins.
    KySWMeshMethod mesh = KySWTexturePlainMeshFor(routine);
    if (!mesh) mesh = KySWTextureLitMeshFor(routine);
    if (!mesh) mesh = KySWTextureDecalMeshFor(routine);
    if (!mesh) {
        reinterpret_cast<TKyDrawTriMeshMethod>(KyMgrDefaultMethod(kKyDrawMethodDrawTriMeshTexture))(drawContext, count,
                                                                                                    triangles);
        return;
    }
    KySWMeshCall call{drawContext->textureVertices, false, 0, count, triangles};
    call.bounded = KyMgrSubmittedTextureCount(drawContext, &call.vertexCount);
    mesh(drawContext, call);
}
