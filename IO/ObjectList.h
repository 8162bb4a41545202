/*
 * Object lists: the compact file form of an array of optional sub-objects
 * (one slot per face, vertex or triangle, most of them empty): how many
 * slots there are and which are filled, the filled slots' objects
 * following as sub-objects in slot order.
 */
#ifndef ZI_IO_OBJECT_LIST_H
#define ZI_IO_OBJECT_LIST_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcObjectListPacking_Include = 0, ZcObjectListPacking_Exclude = 1, ZcObjectListLabelType = 14 };

typedef struct TVgObjectList {
    uint32_t nObjects;
    uint32_t packing;
    uint32_t nIndices;
    uint32_t *indices; /* owned after reading, NULL on writing */
} TVgObjectList;

typedef TVgStatus (*TVgObjectListWriteMethod)(const void *writeData, TVgObject file);

/* What a writer submits for a list: a write method with its data, or an
 * array of object pointers `stepSize` bytes apart (NULL for an empty slot). */
typedef struct TVgObjectListWriteData {
    TVgObjectListWriteMethod writeMethod;
    const void *writeData;
    uint32_t count;
    const void *objects;
    uint32_t stepSize;
} TVgObjectListWriteData;

uint32_t ZiObjectList_SetCounts(TVgObjectList *list, uint32_t nObjects, uint32_t filled);
/* 0 when no slot is filled (nothing to write), else the data size. */
uint32_t ZiObjectList_Prepare(TVgObjectList *list, uint32_t nObjects, const void *objects, uint32_t stepSize);
TVgStatus ZiObjectList_SubmitObjects(const TVgObjectList *list, const void *objects, uint32_t stepSize, TVgObject view);
TVgStatus ZiObjectList_WriteHeader(TVgObjectList *list, TVgObject file);
TVgStatus ZiObjectList_WriteIndices(const TVgObjectList *list, const void *objects, uint32_t stepSize, TVgObject file);
TVgStatus ZiObjectList_Read(TVgObjectList *list, TVgObject file);
void ZiObjectList_Empty(TVgObjectList *list);
uint32_t ZiObjectList_GetNumPresent(const TVgObjectList *list);
/* Reads the filled slots' objects into the array (of `nSlots` pointers,
 * each a new reference or NULL). */
TVgStatus ZiObjectList_ReadObjects(const TVgObjectList *list, TVgObjectType objectType, uint32_t nSlots, void *array,
                                   uint32_t stepSize, TVgObject file);

void ZiObjectList_Init(TVgObjectListWriteData *writeData, TVgObjectListWriteMethod writeMethod, const void *methodData);
void ZiObjectList_InitFromArray(TVgObjectListWriteData *writeData, uint32_t count, const void *objects,
                                uint32_t stepSize);
TVgStatus ZiObjectList_SubmitWriteData(uint32_t size, TVgObjectListWriteMethod writeMethod, const void *methodData,
                                       TVgObject view);
TVgStatus ZiObjectList_SubmitArrayWriteData(uint32_t size, uint32_t count, const void *objects, uint32_t stepSize,
                                            TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
