/*
 * Method tables: a small dense index (a subclass's sibling index) mapped to
 * a function pointer, filled by watchers as the subclasses of a watched type
 * come and go, and read on the view's submit paths with one bounds check.
 */
#ifndef ZI_METHOD_TABLE_H
#define ZI_METHOD_TABLE_H

#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZcMethodTableMagic 0xFFFEEFABu

/* count is 0 exactly when methods is null; empty slots hold null. */
typedef struct TVgMethodTable {
    uint32_t magic;
    uint32_t count;
    TVgXFunctionPointer *methods;
} TVgMethodTable;

TVgMethodTable *ZiMethodTable_New(void);
void ZiMethodTable_Delete(TVgMethodTable *table);
uint32_t ZiMethodTable_GetCount(const TVgMethodTable *table);
TVgStatus ZiMethodTable_Add(TVgMethodTable *table, int32_t index, TVgXFunctionPointer method);
void ZiMethodTable_Remove(TVgMethodTable *table, int32_t index);
TVgXFunctionPointer ZiMethodTable_Get(const TVgMethodTable *table, int32_t index);

#ifdef __cplusplus
}
#endif

#endif
