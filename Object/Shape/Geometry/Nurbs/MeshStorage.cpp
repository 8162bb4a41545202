/*
 * Paged tables of the patch tessellator's evaluated points and normals.
 */
#include "Object/Shape/Geometry/Nurbs/MeshStorage.h"

#include "System/Memory.h"

#include <string.h>

namespace {

// Appends fixed-size elements to three independent tables, each split into pages of 256. The low
// pages sit in a direct array and later ones in a linked list, where adding and reading each
// remember their last node. A storage must be initialised before the first add. Pages never move,
// so element pointers stay valid until the storage is freed.
enum { kPoints, kNormals, kWide };
const uint32_t kWords[3] = {3, 3, 6};

uint32_t iPageBytes(int table) { return ZcMeshStoragePageSize * kWords[table] * 4; }

TVgStatus iAdd(TVgMeshStorage *storage, int table, const void *element, int32_t *index) {
    TVgMeshStorageTable &t = storage->tables[table];
    // Index 600 falls in page 2 at slot 88, since 600 - 2 * 256 = 88.
    const int32_t i = t.count, p = i >> 8, s = i & 255;
    char *page;
    if (p < ZcMeshStorageDirectPages) {
        if (t.pages[p] == NULL && (t.pages[p] = ZiMemory_Allocate(iPageBytes(table))) == NULL) return kVgFailure;
        page = (char *)t.pages[p];
    } else {
        // Indices only grow, so a page number other than the last written one always means a new
        // page at the end of the list.
        if (t.writeNode == NULL || p != t.writePage) {
            TVgMeshStorageNode *node = (TVgMeshStorageNode *)ZiMemory_Allocate(sizeof *node);
            void *fresh = node ? ZiMemory_Allocate(iPageBytes(table)) : NULL;
            // Nothing is linked until both allocations succeed, so a failure leaves the list and
            // the count as they were.
            if (fresh == NULL) {
                ZiMemory_Free(node);
                return kVgFailure;
            }
            node->page = fresh;
            node->next = NULL;
            if (t.writeNode)
                t.writeNode->next = node;
            else
                t.overflow = node;
            t.writeNode = node;
            t.writePage = p;
        }
        page = (char *)t.writeNode->page;
    }
    memcpy(page + (size_t)s * kWords[table] * 4, element, kWords[table] * 4);
    t.count = i + 1;
    *index = i;
    return kVgSuccess;
}

// The index must be one that an add to the same table has answered.
void *iGet(TVgMeshStorage *storage, int table, int32_t index) {
    TVgMeshStorageTable &t = storage->tables[table];
    const int32_t p = index >> 8, s = index & 255;
    char *page;
    if (p < ZcMeshStorageDirectPages) {
        page = (char *)t.pages[p];
    } else {
        // Repeated reads within one overflow page reuse the remembered node instead of walking the
        // list again.
        if (t.readNode == NULL || p != t.readPage) {
            TVgMeshStorageNode *node = t.overflow;
            // The first overflow page is the list head and takes no steps.
            for (int32_t step = 0; step < p - ZcMeshStorageDirectPages && node && node->next; ++step) node = node->next;
            t.readNode = node;
            t.readPage = p;
        }
        page = (char *)t.readNode->page;
    }
    return page + (size_t)s * kWords[table] * 4;
}

}  // namespace

extern "C" {

void ZiMeshStorage_Init(TVgMeshStorage *storage) { memset(storage, 0, sizeof *storage); }

// The tables keep their old pointers and counts, so the storage must be initialised again before
// reuse.
void ZiMeshStorage_Free(TVgMeshStorage *storage) {
    for (TVgMeshStorageTable &t : storage->tables) {
        for (void *page : t.pages) ZiMemory_Free(page);
        for (TVgMeshStorageNode *node = t.overflow; node;) {
            TVgMeshStorageNode *next = node->next;
            ZiMemory_Free(node->page);
            ZiMemory_Free(node);
            node = next;
        }
    }
}

TVgStatus ZiMeshStorage_AddPoint(const TVgPoint3D *point, int32_t *index, TVgMeshStorage *storage) {
    return iAdd(storage, kPoints, point, index);
}
// Each table counts for itself, so the first normal gets index 0 whatever the number of points.
TVgStatus ZiMeshStorage_AddNormal(const TVgVector3D *normal, int32_t *index, TVgMeshStorage *storage) {
    return iAdd(storage, kNormals, normal, index);
}
TVgStatus ZiMeshStorage_AddWideElement(const uint32_t *element, int32_t *index, TVgMeshStorage *storage) {
    return iAdd(storage, kWide, element, index);
}

TVgPoint3D *ZiMeshStorage_GetPoint(int32_t index, TVgMeshStorage *storage) {
    return (TVgPoint3D *)iGet(storage, kPoints, index);
}
TVgVector3D *ZiMeshStorage_GetNormal(int32_t index, TVgMeshStorage *storage) {
    return (TVgVector3D *)iGet(storage, kNormals, index);
}
uint32_t *ZiMeshStorage_GetWideElement(int32_t index, TVgMeshStorage *storage) {
    return (uint32_t *)iGet(storage, kWide, index);
}

}  // extern "C"
