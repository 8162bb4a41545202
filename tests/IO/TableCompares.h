/*
 * The comparisons a file's tables of contents make, counted: a compare put
 * on each table that counts and passes each comparison to the table's own
 * compare, which is one for every table of a file.
 */
#ifndef VG_TEST_TABLE_COMPARES_H
#define VG_TEST_TABLE_COMPARES_H

#include "IO/File.h"
#include "IO/TOC.h"
#include "Utility/SplayTree.h"

#include <gtest/gtest.h>

namespace table_compares {

/* The tables' own compare (none until a table is counted) and the count. */
inline TVgTreeCompareMethod gCompare;
inline uint64_t gCompares;

inline int32_t Counted(const void *key, const TVgTreeNode *node) {
    ++gCompares;
    return gCompare(key, node);
}

template <typename Action>
void ForEachTable(TVgObject file, Action action) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    for (TVgDLListNode *n = ZiDLList_First(&f->tocList); n; n = ZiDLList_Next(&f->tocList, n))
        if (TVgTOCPrivate *p = ZiTOC_GetPrivate(((TVgTOCListNode *)n)->toc); p->entryTree) action(p);
}

/* Puts the counter on every table of the file that has none yet. */
inline void CountTables(TVgObject file) {
    ForEachTable(file, [](TVgTOCPrivate *p) {
        TVgTreeCompareMethod compare = nullptr;
        ZiTree_GetCompare(p->entryTree, &compare);
        if (compare == Counted) return;
        EXPECT_TRUE(gCompare == nullptr || gCompare == compare) << "one compare for every table of a file";
        gCompare = compare;
        ZiTree_SetCompare(p->entryTree, Counted);
    });
}

}  // namespace table_compares

#endif
