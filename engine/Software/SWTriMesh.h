/*
 * What the software engine's mesh routines share: the scaled values of a
 * mesh's vertices, each computed the first time a triangle that draws
 * needs it and kept for the rest of the call, so a vertex shared by six
 * triangles is scaled once and one that only empty triangles use never.
 */
#ifndef KY_SW_TRI_MESH_H
#define KY_SW_TRI_MESH_H

#include "engine/Software/SoftwareEngine.h"

/* One mesh call as the routines of slots 20 and 21 hand it on: the
 * submitted vertices, their count when it is known (a triangle indexing at
 * or past it is skipped), and the triangles. */
struct KySWMeshCall {
    const void *vertices;
    bool bounded;
    uint32_t vertexCount;
    uint32_t count;
    const TKyIndexedTriangle *triangles;
};

/* The values of one call, entry i for vertex i; an entry holds values while
 * its stamp is the call's. Kept by the context between calls and grown as
 * meshes grow. */
struct KySWMeshCache {
    uint8_t *block;
    uint32_t *stamps;
    uint8_t *entries;
    uint32_t capacity; /* entries */
    uint32_t entryBytes;
    uint32_t stamp; /* of the current call */
};

/* Starts a call over `vertexCount` vertices with entries of `entryBytes`:
 * the context's cache with every entry empty, or NULL when the call has no
 * count, when its triangles use each vertex little more than once, or when
 * memory runs out (the routine then scales per triangle). */
KySWMeshCache *KySWMeshCacheBegin(TKyDrawPrivate *p, const KySWMeshCall &call, uint32_t entryBytes);
void KySWMeshCacheFree(KySWMeshCache *cache);

/* The entry of vertex i, made by make(entry) the first time in the call. */
template <typename Entry, typename Make>
inline const Entry &KySWMeshEntry(KySWMeshCache *cache, uint32_t i, Make &&make) {
    Entry *entry = reinterpret_cast<Entry *>(cache->entries) + i;
    if (cache->stamps[i] != cache->stamp) {
        make(entry);
        cache->stamps[i] = cache->stamp;
    }
    return *entry;
}

/* The software engine's routines of slots 20 and 21: the mesh routine of
 * the triangle routine the chooser installed, or the manager's loop through
 * the triangle slot for any other. */
void KySWDrawTriMeshGouraud(TKyDrawContext *drawContext, uint32_t count, const TKyIndexedTriangle *triangles);
void KySWDrawTriMeshTexture(TKyDrawContext *drawContext, uint32_t count, const TKyIndexedTriangle *triangles);

/* A triangle routine and its mesh twin, which draws a mesh as the routine
 * draws each of its triangles in turn. */
typedef void (*KySWMeshMethod)(TKyDrawContext *drawContext, const KySWMeshCall &call);
struct KySWMeshTwin {
    TKyDrawMethod routine;
    KySWMeshMethod mesh;
};
template <size_t N>
KySWMeshMethod KySWMeshTwinOf(const KySWMeshTwin (&twins)[N], TKyDrawMethod routine) {
    for (const KySWMeshTwin &twin : twins)
        if (twin.routine == routine) return twin.mesh;
    return nullptr;
}

/* The mesh twin of a Gouraud routine (SWTriGouraud.cpp) and of a plain,
 * lit or decal routine (their files); NULL for any other. */
KySWMeshMethod KySWGouraudMeshFor(TKyDrawMethod routine);
KySWMeshMethod KySWTexturePlainMeshFor(TKyDrawMethod routine);
KySWMeshMethod KySWTextureLitMeshFor(TKyDrawMethod routine);
KySWMeshMethod KySWTextureDecalMeshFor(TKyDrawMethod routine);

#endif
