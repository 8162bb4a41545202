/*
 * The store in which the patch tessellator keeps each evaluated point and
 * normal once and refers to it by index: three append-only tables (points,
 * normals and six-word elements) of fixed-size elements in pages of 256
 * that never move. The first 256 pages are found through a page table,
 * later ones along a list of overflow pages with a cursor at the last one
 * looked up.
 */
#ifndef ZI_MESH_STORAGE_H
#define ZI_MESH_STORAGE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcMeshStoragePageSize = 256, ZcMeshStorageDirectPages = 256 };

typedef struct TVgMeshStorageNode {
    void *page;
    struct TVgMeshStorageNode *next;
} TVgMeshStorageNode;

typedef struct TVgMeshStorageTable {
    void *pages[ZcMeshStorageDirectPages];
    TVgMeshStorageNode *overflow;
    int32_t count;
    TVgMeshStorageNode *writeNode;
    int32_t writePage;
    TVgMeshStorageNode *readNode;
    int32_t readPage;
} TVgMeshStorageTable;

typedef struct TVgMeshStorage {
    TVgMeshStorageTable tables[3]; /* points, normals, wide elements */
} TVgMeshStorage;

void ZiMeshStorage_Init(TVgMeshStorage *storage);
void ZiMeshStorage_Free(TVgMeshStorage *storage);
/* Copies the element in and answers its index; failure leaves the table
 * as it was. */
TVgStatus ZiMeshStorage_AddPoint(const TVgPoint3D *point, int32_t *index, TVgMeshStorage *storage);
TVgStatus ZiMeshStorage_AddNormal(const TVgVector3D *normal, int32_t *index, TVgMeshStorage *storage);
TVgStatus ZiMeshStorage_AddWideElement(const uint32_t *element, int32_t *index, TVgMeshStorage *storage);
/* The stored element; the index must be below the table's count. */
TVgPoint3D *ZiMeshStorage_GetPoint(int32_t index, TVgMeshStorage *storage);
TVgVector3D *ZiMeshStorage_GetNormal(int32_t index, TVgMeshStorage *storage);
uint32_t *ZiMeshStorage_GetWideElement(int32_t index, TVgMeshStorage *storage);

#ifdef __cplusplus
}
#endif

#endif
