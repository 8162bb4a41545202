/*
 * The class tree: registration of classes under their parents (by type, by
 * name with a run-time type, or from a class-data record), replacement by a
 * newer version, the type and name indexes, unregistration and tear-down.
 */
#include "Object/ObjectHierarchy.h"

#include "IO/IOClassMethods.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Extensions.h"
#include "System/Memory.h"
#include "System/System.h"
#include "Utility/String.h"

#include <stddef.h>
#include <string.h>

// Keeps the class tree and the two indexes that find a class by type or lower-cased name. A
// registration finds the parent, checks a class it would replace, builds a record with room for
// the class data of its whole path, then publishes it step by step; a failed step undoes what went
// before and restores the replaced class. Records, parent tables and both indexes share one global
// table, so ZiObjectHierarchy_Init must succeed before anything registers. ZiObjectHierarchy_Exit
// unregisters the classes still there and clears the table.
TVgObjectClassTable ZgObjectClassTable;

namespace {

// How iClass_Delete treats levels with a replace method: a plain deletion unregisters them too, a
// replacement skips them because that method has already dealt with the old slice.
enum { kDeletePlain = 0, kDeleteReplacement = 1 };

// The types run from the root level to the class itself, so the last entry is its own type. A
// record has at least one type, which keeps the index from wrapping below zero.
TVgObjectType iClass_LeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

// Answers the address of the pointer, not the record, so that callers can create the record or set
// it to NULL in place. A NULL parent stands for the root level, whose record lives in the global
// table.
TVgSubClassRecord **iClass_SubClassSlot(TVgXObjectClass parent) {
    return parent ? &parent->subClassRecord : &ZgObjectClassTable.rootRecord;
}

// A record without children still counts as in use while nUpdates is above zero, since it then
// holds the entries of watching classes.
bool iRecord_IsEmpty(const TVgSubClassRecord *r) {
    return r->nUpdates == 0 && (r->children == NULL || ZiHashTable_CountNodes(r->children) == 0);
}

// The caller must clear the slot that pointed to the record, as iRecord_FreeIfEmpty does.
void iRecord_Free(TVgSubClassRecord *r) {
    if (r->children) ZiHashTable_Delete(r->children);
    ZiMemory_Free(r->updates);
    ZiMemory_Free(r);
}

/* Frees the owner's subclass record when it holds nothing any more. */
void iRecord_FreeIfEmpty(TVgXObjectClass owner) {
    // A NULL owner reaches the root record, which is freed like any other once empty; iLink makes
    // a new one when the next root class arrives.
    TVgSubClassRecord **slot = iClass_SubClassSlot(owner);
    if (*slot && iRecord_IsEmpty(*slot)) {
        iRecord_Free(*slot);
        *slot = NULL;
    }
}

// Takes a type out of a table without touching the class it names. The missing flag may be NULL;
// it is only ever set to true here, so the caller must start it at false.
void iHash_RemoveType(TVgHashTable *table, TVgObjectType type, bool *missing) {
    // After a failed link the type may or may not be in the table, so it is removed without a
    // search and its absence is not reported.
    if (ZgObjectClassTable.linkFailed) {
        ZiHashTable_RemoveKeepData(table, (uint32_t)type);
        return;
    }
    if (ZiHashTable_Find(table, (uint32_t)type) == NULL) {
        if (missing) *missing = true;
        return;
    }
    ZiHashTable_RemoveKeepData(table, (uint32_t)type);
}

/* The lower-cased trie key of a name, or false for one that is too long. */
bool iName_Key(const char *name, char key[ZcObjectClassMaxNameLength + 1], uint32_t *length) {
    // The count stops one past the limit, which is enough to tell an overlong name from one that
    // just fits, and the check comes before the copy so that the key buffer cannot overflow.
    uint32_t n = ZiString_BoundedLength(name, ZcObjectClassMaxNameLength + 1);
    if (n > ZcObjectClassMaxNameLength) return false;
    *length = ZiString_CopyToLower(name, key);
    // An empty name also answers false, because it gives the trie no key. Lower-casing makes names
    // match regardless of case: "Box" and "BOX" share the key "box".
    return *length > 0;
}

/* Index -------------------------------------------------------------------- */

TVgStatus iIndex_Add(TVgXObjectClass c) {
    // Enters the class in both indexes or in neither. The cache grows first, while failure needs
    // no rollback, and the class is counted last, once both entries stand.
    TVgObjectClassTable &t = ZgObjectClassTable;
    // From an empty cache the first class makes 16 places. The 16th finds 15 counted, 15 + 1
    // reaches 16, and the cache grows to 32.
    if (t.nGlobalClasses + 1 >= t.classCacheSize) { /* room for every class and one more */
        uint32_t size = t.classCacheSize + 16;
        // The result goes to a variable of its own, so a failed growth does not overwrite the
        // pointer to the cache still in use.
        void *grown = ZiMemory_Reallocate(t.classCache, size * (uint32_t)sizeof(TVgXObjectClass));
        if (grown == NULL) return kVgFailure;
        t.classCache = (TVgXObjectClass *)grown;
        t.classCacheSize = size;
    }
    TVgBoolean exists = kVgFalse;
    TVgObjectType type = iClass_LeafType(c);
    // Types are stored as unsigned keys, so the run-time type -1 is filed under 0xFFFFFFFF.
    // Lookups and removals must use the same cast.
    if (ZiHashTable_Insert(t.byType, (uint32_t)type, c, &exists) != kVgSuccess) {
        if (exists)
            ZmError_Post(
                kVgErrorInvalidObjectType,
                ZiError_FormatString("Type Collision: Binary object type exists: %.4s", ZiObjectType_Text(type).text));
        return kVgFailure;
    }
    // A class without a name is found by type only and never enters the trie.
    if (c->name) {
        char key[ZcObjectClassMaxNameLength + 1];
        uint32_t length = 0;
        TVgBoolean nameExists = kVgFalse;
        bool keyed = iName_Key(c->name, key, &length);
        // A name that gives no key fails here just as a refused insertion does, and the
        // registration is then undone.
        if (!keyed || ZiTrie_Insert(&t.byName, key, length, c, &nameExists) != kVgSuccess) {
            if (ZiError_PeekLast() == kVgErrorOutOfMemory)
                ZiError_Clear();
            else if (nameExists)
                ZmError_Post(kVgErrorObjectNameExists,
                             ZiError_FormatString("Type Collision: Object name exists: %.4s", c->name));
            // The type went in a moment ago, so it must come out again or the index would go on
            // naming a record that the caller is about to free. The comparison makes sure the
            // entry is this class's own.
            if (ZiHashTable_Find(t.byType, (uint32_t)type) == c)
                ZiHashTable_RemoveKeepData(t.byType, (uint32_t)type);
            else
                ZmError_Post(kVgErrorInternal, ZiError_FormatString("Can't delete object type %.4s from hash table",
                                                                    ZiObjectType_Text(type).text));
            return kVgFailure;
        }
    }
    t.nGlobalClasses++;
    return kVgSuccess;
}

// Counterpart of iIndex_Add. A missing entry only draws a warning and the removal goes on, so that
// a damaged index cannot stop a tear-down.
void iIndex_Remove(TVgXObjectClass c) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    TVgObjectType type = iClass_LeafType(c);
    bool missing = false;
    // Only the leaf type is a key; the ancestors' types in the record belong to their own classes.
    if (t.byType) iHash_RemoveType(t.byType, type, &missing);
    if (missing || !t.byType)
        ZmWarning_Post(kVgWarningInternal, ZiError_FormatString("unable to delete objectType '%.4s' from hash table",
                                                                ZiObjectType_Text(type).text));
    if (c->name) {
        char key[ZcObjectClassMaxNameLength + 1];
        uint32_t length = 0;
        if (!iName_Key(c->name, key, &length) || t.byName == NULL ||
            ZiTrie_Remove(&t.byName, key, length, NULL) != kVgSuccess)
            ZmWarning_Post(kVgWarningInternal, ZiError_FormatString("unable to deleteArray \"%s\" from trie", c->name));
    }
    if (t.nGlobalClasses > 0) t.nGlobalClasses--;
    // With the last class gone both indexes should be empty. A trie still there at this point
    // means that names were left behind, so it is reported and dropped.
    if (t.nGlobalClasses == 0) {
        if (t.byName) {
            ZmError_Post(kVgErrorInternal, "All elements of name trie have not been removed");
            ZiTrie_Delete(t.byName, NULL);
            t.byName = NULL;
        }
        if (t.byType && ZiHashTable_CountNodes(t.byType) != 0)
            ZmError_Post(kVgErrorInternal, "All elements of object type hash table have not been removed");
    }
}

/* Linking under the parent ------------------------------------------------ */

/* The indices in use among n siblings, one flag each for 0..n. */
struct TSiblingMarks {
    // One byte per index, set to 1 when a sibling holds it. iLink_FreeSiblingIndex allocates and
    // frees it within one call.
    uint8_t *held;
    uint32_t size;
};

// Table callback that marks one sibling. Indices outside the array are passed over: a negative one
// is not yet assigned, and one past the end cannot be the lowest free index. It answers 0 so that
// the walk goes on.
uint32_t iLink_MarkSibling(uint32_t, void *data, void *user) {
    TSiblingMarks &marks = *static_cast<TSiblingMarks *>(user);
    int32_t index = static_cast<TVgXObjectClass>(data)->siblingIndex;
    if (index >= 0 && (uint32_t)index < marks.size) marks.held[index] = 1;
    return 0;
}

/* The lowest index that no current sibling holds, so that a subclass that
 * registers after another left never shares a watcher's table slot; -1 when
 * the marks cannot be had (out of memory, posted). */
int32_t iLink_FreeSiblingIndex(TVgHashTable *children) {
    // A parent without a child table has no siblings to avoid, so the first index is free without
    // any marks.
    if (children == NULL) return 0;
    // Siblings holding 0, 1 and 3 give four marks, of which only number 2 stays clear, so 2 is the
    // answer. With 0 and 7 there are three marks, 7 is ignored and the answer is 1.
    TSiblingMarks marks = {NULL, ZiHashTable_CountNodes(children) + 1};
    marks.held = (uint8_t *)ZiMemory_Allocate(marks.size);
    if (marks.held == NULL) return -1;
    memset(marks.held, 0, marks.size);
    ZiHashTable_ForEach(children, iLink_MarkSibling, &marks);
    uint32_t index = 0;
    while (marks.held[index]) ++index; /* n siblings leave one of 0..n free */
    ZiMemory_Free(marks.held);
    return (int32_t)index;
}

// Table callback that answers 1 for the sibling holding the index looked for; iLink reads a
// nonzero result of the walk as "taken".
uint32_t iLink_HoldsIndex(uint32_t, void *data, void *user) {
    return static_cast<TVgXObjectClass>(data)->siblingIndex == *static_cast<int32_t *>(user) ? 1 : 0;
}

// NULL when the parent has no subclass record yet, which iLink_FreeSiblingIndex takes as having no
// siblings.
TVgHashTable *iLink_Children(TVgXObjectClass parent) {
    TVgSubClassRecord *r = *iClass_SubClassSlot(parent);
    return r ? r->children : NULL;
}

/* Links the class under its parent with the sibling index found before its
 * levels registered (found again should a sibling have taken it since). */
TVgStatus iLink(TVgXObjectClass parent, TVgXObjectClass c, int32_t index) {
    // The parent's record exists only while something needs it, so the first child may have to
    // create it.
    TVgSubClassRecord **slot = iClass_SubClassSlot(parent);
    if (*slot == NULL) {
        *slot = ZiObjectHierarchy_NewSubClassRecord();
        if (*slot == NULL) return kVgFailure;
    }
    TVgSubClassRecord *r = *slot;
    if (r->children == NULL) {
        r->children = ZiHashTable_New(3, 0, NULL, NULL);
        if (r->children == NULL) {
            // The record may have been made just above, so a failure gives it back if it is empty.
            // The root record is kept.
            if (parent) iRecord_FreeIfEmpty(parent);
            return kVgFailure;
        }
    }
    TVgObjectType type = iClass_LeafType(c);
    TVgBoolean exists = kVgFalse;
    // The levels' register methods run between the first search and this point and may themselves
    // register a sibling. An index of -1, as iClass_Restore passes, simply asks for a fresh
    // search.
    if (index < 0 || ZiHashTable_ForEach(r->children, iLink_HoldsIndex, &index) != 0)
        index = iLink_FreeSiblingIndex(r->children);
    if (index < 0) {
        if (parent) iRecord_FreeIfEmpty(parent);
        return kVgFailure;
    }
    if (ZiHashTable_Insert(r->children, (uint32_t)type, c, &exists) != kVgSuccess) {
        if (exists)
            ZmError_Post(kVgErrorInvalidObjectType,
                         ZiError_FormatString("Binary Type collision: %.4s", ZiObjectType_Text(type).text));
        if (parent) iRecord_FreeIfEmpty(parent);
        return kVgFailure;
    }
    // Set before the watchers are told, because their table slots go by this index.
    c->siblingIndex = index;
    // A failure here leaves the class in the parent's table; iRegister_Publish takes it out again.
    if (ZiObjectHierarchy_NotifyRegister(parent, c) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

// Tells the watchers while the class is still in its parent's table, the reverse of iLink, which
// tells them after the insertion. The parent's record goes last, and only if neither children nor
// watchers remain.
void iUnlink(TVgXObjectClass c) {
    TVgXObjectClass parent = c->parentClass;
    ZiObjectHierarchy_NotifyUnregister(parent, c);
    TVgSubClassRecord **slot = iClass_SubClassSlot(parent);
    if (*slot && (*slot)->children) iHash_RemoveType((*slot)->children, iClass_LeafType(c), NULL);
    iRecord_FreeIfEmpty(parent);
}

// Leaves the record itself intact, so a class taken out for replacement can be put back by
// iClass_Restore.
void iRemoveFromTables(TVgXObjectClass c) {
    iUnlink(c);
    iIndex_Remove(c);
}

/* Slices of every level -------------------------------------------------- */

/* Undoes levels [0, upTo) of a new class, last first. */
void iLevels_Undo(TVgXObjectClass c, TVgXObjectClass previous, const TVgClassPath &path, uint32_t upTo) {
    // The bound is exclusive because a level whose register method failed has nothing to undo. If
    // level 2 of 4 fails, upTo is 2 and levels 1 and 0 are undone, in that order.
    for (uint32_t i = upTo; i-- > 0;) {
        TVgXObjectClass level = path.level[i];
        void *slice = ZiObjectClass_GetClassPrivate(level, c);
        // Uses the same test as iLevels_Register, so that each level is undone the way it was
        // done.
        if (previous && level->registerReplaceMethod) {
            TVgClassPath old = ZiObjectClass_GetPath(previous);
            void *oldSlice = i < old.count ? ZiObjectClass_GetClassPrivate(old.level[i], previous) : NULL;
            // The replace method runs with the two classes swapped: the new class now plays the
            // old one, so what the level moved over goes back to the previous class.
            level->registerReplaceMethod(c, slice, previous, oldSlice);
        } else if (level->unregisterMethod) {
            level->unregisterMethod(c, slice);
        }
    }
}

/* Runs every level's register (or replace) method; answers how many levels
 * succeeded, the whole path when all did. */
uint32_t iLevels_Register(TVgXObjectClass c, TVgXObjectClass previous, const TVgClassPath &path) {
    // The previous class may have a path of another length. Levels are paired by depth, and one
    // deeper than the old path gets NULL as its old slice.
    TVgClassPath old = previous ? ZiObjectClass_GetPath(previous) : TVgClassPath{};
    for (uint32_t i = 0; i < path.count; ++i) {
        TVgXObjectClass level = path.level[i];
        void *slice = ZiObjectClass_GetClassPrivate(level, c);
        // A level without a replace method registers the new class as if it were the first;
        // iClass_Delete later unregisters the old one from that level.
        if (previous && level->registerReplaceMethod) {
            void *oldSlice = i < old.count ? ZiObjectClass_GetClassPrivate(old.level[i], previous) : NULL;
            // The result of a replace method is not read, so only a register method can stop the
            // walk.
            level->registerReplaceMethod(previous, oldSlice, c, slice);
        } else if (level->registerMethod) {
            // The index of the failing level equals the number of levels done before it, which is
            // just what iLevels_Undo takes as its bound.
            if (level->registerMethod(c, slice) == kVgFailure) return i;
        }
    }
    return path.count;
}

/* Deletion ------------------------------------------------------------------ */

/* Frees a record with its name and explicit method list. */
void iClass_FreeRecord(TVgXObjectClass c) {
    // The signature is wiped before the memory is released, so the old bytes no longer carry the
    // mark of a class record.
    c->magic = 0;
    ZiMemory_Free(c->name);
    if (c->explicitMethods) {
        ZiMemory_Free(c->explicitMethods->pairs);
        ZiMemory_Free(c->explicitMethods);
    }
    ZiMemory_Free(c);
}

// Expects a class already out of the tables. The record is freed even when the answer is failure,
// so the caller must not use the pointer afterwards.
TVgStatus iClass_Delete(TVgXObjectClass c, int mode) {
    TVgStatus status = kVgSuccess;
    ZiObjectHierarchy_DropPendingUpdatesOf(c);
    TVgClassPath path = ZiObjectClass_GetPath(c);
    // Leaf level first, so a level leaves before the ones it was built on.
    for (uint32_t i = path.count; i-- > 0;) {
        TVgXObjectClass level = path.level[i];
        if (!level->unregisterMethod) continue;
        // iLevels_Register has already run this level's replace method on the old slice.
        // Unregistering it as well would release things the new class may now own.
        if (mode == kDeleteReplacement && level->registerReplaceMethod) continue;
        level->unregisterMethod(c, ZiObjectClass_GetClassPrivate(level, c));
    }
    // Checked after the levels have unregistered, so that references they give up are no longer
    // counted.
    if (c->objectRefCount != 0) {
        ZmError_Post(kVgErrorClassStillReferenced,
                     ZiError_FormatString("Class \"%s\" is still referenced %ld times.",
                                          c->name ? c->name : "(no name)", (long)c->objectRefCount));
        status = kVgFailure;
    }
    ZiObjectHierarchy_ClearDependencies(c);
    ZiObjectHierarchy_ClearUpdates(c);
    // These calls still read the record, so they must come before it is freed.
    ZiIO_UnregisterClassMethods(c);
    ZiExtensions_RemoveClassReference(c->extensionID);
    iClass_FreeRecord(c);
    return status;
}

/* Puts a class that was taken out for replacement back in the tree. */
TVgStatus iClass_Restore(TVgXObjectClass c) {
    // Needs the type and name to be free again, so the failed new class must have left both
    // indexes first.
    if (iIndex_Add(c) != kVgSuccess) return kVgFailure;
    // The old sibling index may have been given away in the meantime, hence the request for a new
    // one.
    if (iLink(c->parentClass, c, -1) != kVgSuccess) {
        iIndex_Remove(c);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* Where a new class's slices go. The sums are made in 64 bits: a record or
 * object that would pass 4 GiB (sizes near 2^32 included) is refused. */
struct TLayout {
    // Byte offset of the class's own data within its record, past the slices of its ancestors.
    uint32_t classOffset;
    // Byte offset of the class's own data within each of its objects, past the header and the
    // ancestors' slices.
    uint32_t instanceOffset;
};

uint64_t iAlign64(uint64_t size) {
    const uint64_t a = alignof(max_align_t);
    // Rounds up to the strictest standard alignment, so that a slice can hold any ordinary type.
    // With an alignment of 16, 20 becomes 35 / 16 * 16 = 32, while 32 stays 32.
    return (size + a - 1) / a * a;
}

// A slice starts where the parent's padded slice ends, so an ancestor's slice has the same offset
// in all classes below it. With alignment 16, a parent at offset 256 with 20 bytes puts the child
// at 256 + 32 = 288.
bool iLayout_Compute(TVgXObjectClass parent, uint32_t classDataSize, uint32_t instanceDataSize, TLayout *layout) {
    const uint64_t classOffset = parent ? (uint64_t)parent->classOffset + iAlign64(parent->classDataSize)
                                        : iAlign64(sizeof(TVgXObjectClassRecord));
    const uint64_t instanceOffset = parent ? (uint64_t)parent->instanceOffset + iAlign64(parent->instanceDataSize)
                                           : iAlign64(sizeof(TVgObjectHeader));
    // The instance side is tested with its final padding, because a subclass would start its own
    // slice after it.
    if (classOffset + classDataSize > UINT32_MAX || instanceOffset + iAlign64(instanceDataSize) > UINT32_MAX) {
        ZmError_Post(kVgErrorParameterOutOfRange, "ObjectHierarchy_RegisterClass: class or instance size too large");
        return false;
    }
    layout->classOffset = (uint32_t)classOffset;
    layout->instanceOffset = (uint32_t)instanceOffset;
    return true;
}

/* What a failed registration has to undo. */
struct TRegistration {
    // NULL until the record is allocated; a failure before that only has the previous class to
    // restore.
    TVgXObjectClass record = NULL;
    // Set only once the old class has left the tables, so it also says that there is one to put
    // back.
    TVgXObjectClass previous = NULL;
    // Set just before the file layer is called, so that a registration that fails halfway there is
    // undone too.
    bool fileMethodsReached = false;
};

// Expects the new class to be out of the indexes and its levels undone. Answers NULL so that the
// caller can return it directly.
TVgXObjectClass iRegistration_Fail(TRegistration &r) {
    TVgXObjectClass c = r.record;
    if (c) {
        /* A level's register method may have started watches or left pending
         * ones: a record freed here must be named by no other class. */
        ZiObjectHierarchy_DropPendingUpdatesOf(c);
        ZiObjectHierarchy_ClearDependencies(c);
        ZiObjectHierarchy_ClearUpdates(c);
        if (r.fileMethodsReached) ZiIO_UnregisterClassMethods(c);
        ZiExtensions_RemoveClassReference(c->extensionID);
    }
    // The old class goes back only after the new one has dropped its links.
    if (r.previous && iClass_Restore(r.previous) != kVgSuccess) {
        ZmError_Post(kVgErrorClassReplacementFailed,
                     ZiError_FormatString("New version of class %s failed, and in the process, the old class was "
                                          "lost! RARE! DOH!",
                                          c && c->name ? c->name : "(no name)"));
        // With no place in the tree left for it, the old class is deleted rather than leaked.
        iClass_Delete(r.previous, kDeleteReplacement);
    }
    // Freed last because the message above reads its name.
    if (c) iClass_FreeRecord(c);
    return NULL;
}

// The slot is the address of a function pointer field. Copying the bytes lets one helper fill
// fields of different method types without a cast for each.
void iCache_Method(TVgXObjectClass c, TVgXMethodType code, void *slot) {
    TVgXFunctionPointer m = ZiObjectClass_GetMethod(c, code);
    memcpy(slot, &m, sizeof m);
}

/* The steps of a registration: find the parent, check that the class it
 * replaces may go, build the record, then tell the class tree. Each step
 * posts its own refusal. */

bool iRegister_FindParent(TVgObjectType parentType, TVgXObjectClass *parent) {
    *parent = NULL;
    // Type 0 asks for a class at the root level, which has no parent.
    if (parentType == 0) return true;
    *parent = ZiObjectHierarchy_FindClassByType(parentType);
    if (*parent == NULL) {
        ZmError_Post(kVgErrorInvalidObjectType,
                     ZiError_FormatString("ObjectHierarchy_RegisterClass: Class '%.4s' doesn't exist yet.",
                                          ZiObjectType_Text(parentType).text));
        return false;
    }
    // Refuses before anything is built, because the types and levels are arrays of fixed size
    // inside the record.
    if ((*parent)->nTypes >= ZcObjectHierarchyMaxDepth - 1) {
        ZmError_Post(kVgErrorInvalidObjectType,
                     "ObjectHierarchy_RegisterClass: class path would exceed its maximum depth");
        return false;
    }
    return true;
}

/* A class is replaced only by a newer version, and only while nothing
 * depends on it: no children, no watching classes, no objects. */
bool iRegister_MayReplace(TVgXObjectClass previous, uint32_t version) {
    // If version 3 is registered, offering 3 or 2 only draws warnings and leaves it in place,
    // while 4 goes on to the checks below.
    if (previous->version == version) {
        ZmWarning_Post(kVgWarningClassNotRegistered, "VgXObjectHierarchy_RegisterClass: Can not register.");
        ZmWarning_Post(kVgWarningClassVersionExists,
                       "VgXObjectHierarchy_RegisterClass: Class with that version already exists.");
        return false;
    }
    if (previous->version > version) {
        ZmWarning_Post(kVgWarningClassNotRegistered, "VgXObjectHierarchy_RegisterClass: Can not register.");
        ZmWarning_Post(kVgWarningNewerClassVersionExists,
                       "VgXObjectHierarchy_RegisterClass: Newer version of class already exists.");
        return false;
    }
    // Children hold the old record in their levels and parent pointer, which would dangle once it
    // is freed.
    TVgSubClassRecord *sub = previous->subClassRecord;
    if (sub && sub->children && ZiHashTable_CountNodes(sub->children) != 0) {
        ZmError_Post(kVgErrorClassHasChildren,
                     "VgXObjectHierarchy_RegisterClass: Can't replace class which has children");
        return false;
    }
    if (sub && sub->nUpdates > 0) {
        ZmError_Post(kVgErrorClassReferencedByClasses,
                     "VgXObjectHierarchy_RegisterClass: Can't replace class which other classes reference with "
                     "new version.");
        return false;
    }
    if (previous->objectRefCount > 0) {
        ZmError_Post(kVgErrorClassHasInstances,
                     "VgXObjectHierarchy_RegisterClass: Old class has objects instantiated!");
        return false;
    }
    return true;
}

/* What a new record is made from. */
struct TClassSpec {
    // NULL for a class at the root level.
    TVgXObjectClass parent;
    TVgObjectType type;
    // May be NULL for a class without a name. The text is copied, so it need not outlive the call.
    const char *name;
    TVgXMetaHandler metaHandler;
    TVgXMetaHandler virtualMetaHandler;
    uint32_t classDataSize;
    uint32_t instanceDataSize;
    uint32_t version;
};

/* The record with its layout, types and name; r.record holds it as soon as
 * it exists, so that a failure frees it. */
bool iRegister_NewRecord(TRegistration &r, const TClassSpec &spec) {
    TVgXObjectClass parent = spec.parent;
    TLayout layout;
    if (!iLayout_Compute(parent, spec.classDataSize, spec.instanceDataSize, &layout)) return false;
    // The record, its ancestors' slices and its own slice are one block, so freeing the record
    // frees them all.
    const uint32_t recordSize = layout.classOffset + spec.classDataSize;
    TVgXObjectClass c = (TVgXObjectClass)ZiMemory_Allocate(recordSize);
    if (c == NULL) return false;
    // Zeroing lets a failure at a later step free the name and method list without knowing how far
    // the build came, and gives the levels a cleared slice to start from.
    memset(c, 0, recordSize);
    r.record = c;
    c->magic = ZcObjectClassMagic;
    c->version = spec.version;
    c->parentClass = parent;
    c->metaHandler = spec.metaHandler;
    c->virtualMetaHandler = spec.virtualMetaHandler;
    c->classOffset = layout.classOffset;
    c->classDataSize = spec.classDataSize;
    c->instanceOffset = layout.instanceOffset;
    c->instanceDataSize = spec.instanceDataSize;
    c->nTypes = parent ? parent->nTypes + 1 : 1;
    // Not linked yet; iLink sets the real index.
    c->siblingIndex = -1;
    if (parent) {
        // The path is the parent's with this class added: a parent with types A, B gives A, B, C
        // and nTypes 3. Copying it spares a walk up the parents on each type test.
        memcpy(c->types, parent->types, parent->nTypes * sizeof(TVgObjectType));
        memcpy(c->levels, parent->levels, parent->nTypes * sizeof(TVgXObjectClass));
    }
    c->types[c->nTypes - 1] = spec.type;
    c->levels[c->nTypes - 1] = c;
    if (spec.name) {
        uint32_t length = ZiString_BoundedLength(spec.name, ZcObjectClassMaxNameLength + 1);
        if (length > ZcObjectClassMaxNameLength) return false;
        c->name = (char *)ZiMemory_Allocate(length + 1);
        if (c->name == NULL) return false;
        // The extra byte is the terminator.
        memcpy(c->name, spec.name, length + 1);
    }
    return true;
}

/* The methods every object call reads from the record; a class with class
 * data needs a register method, one with instance data a new method. */
bool iRegister_CacheMethods(TVgXObjectClass c) {
    iCache_Method(c, kVgXMethodTypeObjectClassRegister, &c->registerMethod);
    // Class data is only filled in by a register method, so without one it would stay zero.
    if (c->classDataSize > 0 && c->registerMethod == NULL) {
        ZmError_Post(kVgErrorRequiredMethodMissing, "Register method is required when classSize > 0");
        return false;
    }
    iCache_Method(c, kVgXMethodTypeObjectClassReplace, &c->registerReplaceMethod);
    iCache_Method(c, kVgXMethodTypeObjectClassUnregister, &c->unregisterMethod);
    iCache_Method(c, kVgXMethodTypeObjectNew, &c->newMethod);
    if (c->instanceDataSize > 0 && c->newMethod == NULL) {
        ZmError_Post(kVgErrorRequiredMethodMissing, "New method is required when instanceSize > 0");
        return false;
    }
    iCache_Method(c, kVgXMethodTypeObjectDelete, &c->deleteMethod);
    iCache_Method(c, kVgXMethodTypeObjectDispose, &c->disposeMethod);
    iCache_Method(c, kVgXMethodTypeObjectCopy, &c->copyMethod);
    iCache_Method(c, kVgXMethodTypeObjectDuplicate, &c->duplicateMethod);
    iCache_Method(c, kVgXMethodTypeObjectPeek, &c->peekMethod);
    iCache_Method(c, kVgXMethodTypeObjectSubmit, &c->submitMethod);
    // The answer is kept as a value rather than a method: what the lookup returns is read as a
    // number.
    c->isDrawable = VgXMethod_ToValue(ZiObjectClass_GetMethod(c, kVgXMethodTypeObjectIsDrawable));
    return true;
}

/* Tells the plug-in accounting, the file layer, the indexes, the levels'
 * register methods, the waiting watchers and last the parent; whatever
 * heard of the class is undone when a later step fails. */
bool iRegister_Publish(TRegistration &r) {
    TVgXObjectClass c = r.record, parent = c->parentClass, previous = r.previous;
    /* A plug-in's class is counted before anyone hears of it: a class whose
     * plug-in could be freed under it must not register. */
    if (ZiSystem_IsInitialized() && ZiExtensions_AddClassReference(&c->extensionID) != kVgSuccess) return false;
    // From here on, a false return makes iRegistration_Fail unregister the file methods as well.
    r.fileMethodsReached = true;
    if (ZiIO_RegisterClassMethods(c) != kVgSuccess) return false;
    if (iIndex_Add(c) != kVgSuccess) return false;

    /* Found before anyone hears of the class, when failing is still cheap. */
    const int32_t siblingIndex = iLink_FreeSiblingIndex(iLink_Children(parent));
    if (siblingIndex < 0) {
        iIndex_Remove(c);
        return false;
    }
    TVgClassPath path = ZiObjectClass_GetPath(c);
    uint32_t done = iLevels_Register(c, previous, path);
    if (done < path.count) {
        // Only the levels that succeeded are undone, then the class leaves the indexes, so the
        // failure handler finds type and name free for the old class.
        iLevels_Undo(c, previous, path, done);
        iIndex_Remove(c);
        return false;
    }
    // Comes after the levels have registered, so that a waiting watcher meets a class whose slices
    // are filled.
    if (ZiObjectHierarchy_ResolvePendingUpdates(c) != kVgSuccess) {
        iLevels_Undo(c, previous, path, path.count);
        iIndex_Remove(c);
        return false;
    }
    if (iLink(parent, c, siblingIndex) != kVgSuccess) {
        /* The watchers that heard of the class have been told it left; take
         * it out of its parent's table and the indexes without telling them
         * again. */
        ZgObjectClassTable.linkFailed = 1;
        TVgSubClassRecord **slot = iClass_SubClassSlot(parent);
        if (*slot && (*slot)->children) iHash_RemoveType((*slot)->children, iClass_LeafType(c), NULL);
        iRecord_FreeIfEmpty(parent);
        iIndex_Remove(c);
        iLevels_Undo(c, previous, path, path.count);
        return false;
    }
    return true;
}

// The one path behind all forms of registration. The previous class is the one to replace, or
// NULL; answers the new record, or NULL with the old class left or put back.
TVgXObjectClass iRegister(TVgObjectType parentType, TVgObjectType type, const char *name, TVgXMetaHandler metaHandler,
                          TVgXMetaHandler virtualMetaHandler, uint32_t classDataSize, uint32_t instanceDataSize,
                          TVgXObjectClass previous) {
    TVgXObjectClass parent = NULL;
    if (!iRegister_FindParent(parentType, &parent)) return NULL;
    // The version is a number the handler returns in place of a method. A class without a handler
    // has version 0.
    const uint32_t version =
        metaHandler ? (uint32_t)VgXMethod_ToValue(metaHandler(kVgXMethodTypeObjectClassVersion)) : 0;
    if (previous && !iRegister_MayReplace(previous, version)) return NULL;

    TRegistration r;
    if (previous) {
        // The old class must leave before the new one is entered, since they may share a type or
        // name and the indexes would refuse the second.
        iRemoveFromTables(previous);
        r.previous = previous;
    }
    const TClassSpec spec = {parent,           type,   name, metaHandler, virtualMetaHandler, classDataSize,
                             instanceDataSize, version};
    if (!iRegister_NewRecord(r, spec) || !iRegister_CacheMethods(r.record) || !iRegister_Publish(r))
        return iRegistration_Fail(r);
    // The old record is kept until the new class is fully published, because up to then it may
    // have to be restored.
    if (previous) iClass_Delete(previous, kDeleteReplacement);
    return r.record;
}

}  // namespace

extern "C" {

// The 32-bit form of iAlign64. Sizes within a few bytes of 2^32 would wrap, which is why the
// layout sums use the 64-bit one.
uint32_t ZiObjectHierarchy_AlignSize(uint32_t size) {
    const uint32_t a = alignof(max_align_t);
    return (size + a - 1) / a * a;
}

// Shows a type as its four bytes in memory order. The text is returned by value, so a pointer into
// an unnamed result holds only to the end of the full expression that uses it.
TVgTypeText ZiObjectType_Text(TVgObjectType type) {
    TVgTypeText t;
    memcpy(t.text, &type, 4);
    t.text[4] = '\0';
    return t;
}

TVgSubClassRecord *ZiObjectHierarchy_NewSubClassRecord(void) {
    TVgSubClassRecord *r = (TVgSubClassRecord *)ZiMemory_Allocate(sizeof(TVgSubClassRecord));
    if (r == NULL) return NULL;
    r->children = ZiHashTable_New(3, 0, NULL, NULL);
    if (r->children == NULL) {
        ZiMemory_Free(r);
        return NULL;
    }
    r->nUpdates = 0;
    r->updates = NULL;
    return r;
}

TVgStatus ZiObjectHierarchy_Init(void) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    // Starts from an empty table. byType stays NULL if this fails, and the registration and lookup
    // calls take that as "not initialised".
    memset(&t, 0, sizeof t);
    t.byType = ZiHashTable_New(250, 0, NULL, NULL);
    if (t.byType == NULL) return kVgFailure;
    t.rootRecord = ZiObjectHierarchy_NewSubClassRecord();
    if (t.rootRecord == NULL) {
        ZiHashTable_Delete(t.byType);
        t.byType = NULL;
        return kVgFailure;
    }
    // Run-time types count down from -1, so they stay apart from positive types chosen by the
    // classes.
    t.nextDynamicType = -1;
    t.linkFailed = 0;
    return kVgSuccess;
}

TVgStatus ZiObjectHierarchy_Exit(void) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    TVgStatus status = kVgSuccess;
    uint32_t count = 0;
    if (t.nGlobalClasses > 0) {
        if (ZiObjectHierarchy_CollectClasses(NULL, &count) != kVgSuccess) status = kVgFailure;
        // The walk and the index count the classes separately; a difference means that tree and
        // index have drifted apart.
        ZmAssert(count == t.nGlobalClasses);
        /* The cache is scratch for every walk: take the list out first. */
        TVgXObjectClass *order = t.classCache;
        uint32_t orderSize = t.classCacheSize;
        t.classCache = NULL;
        t.classCacheSize = 0;
        // A class that fails to unregister cleanly is noted in the status, but the loop goes on so
        // that the rest are still torn down.
        for (uint32_t i = 0; i < count; ++i)
            if (ZiObjectHierarchy_UnregisterClass(order[i]) != kVgSuccess) status = kVgFailure;
        ZiMemory_Free(order);
        (void)orderSize;
    }
    if (t.byName) ZiTrie_Delete(t.byName, NULL);
    if (t.byType) ZiHashTable_Delete(t.byType);
    // Usually gone by now, since unlinking the last root class frees it; it remains if it holds
    // watchers or no class was ever registered.
    if (t.rootRecord) iRecord_Free(t.rootRecord);
    ZiMemory_Free(t.pendingUpdates);
    ZiMemory_Free(t.classCache);
    memset(&t, 0, sizeof t);
    return status;
}

TVgXObjectClass ZiObjectHierarchy_RegisterClassByType(TVgObjectType parentType, TVgObjectType objectType,
                                                      const char *objectName, TVgXMetaHandler metaHandler,
                                                      TVgXMetaHandler virtualMetaHandler, uint32_t methodsSize,
                                                      uint32_t instanceSize) {
    if (ZgObjectClassTable.byType == NULL) return NULL;
    // Replacement goes by type alone. A class of another type that has the same name is not
    // replaced; the name index refuses the new one instead.
    TVgXObjectClass previous = ZiObjectHierarchy_FindClassByType(objectType);
    return iRegister(parentType, objectType, objectName, metaHandler, virtualMetaHandler, methodsSize, instanceSize,
                     previous);
}

TVgXObjectClass ZiObjectHierarchy_RegisterClass(TVgObjectType parentType, TVgObjectType *objectType, const char *name,
                                                TVgXMetaHandler metaHandler, TVgXMetaHandler virtualMetaHandler,
                                                uint32_t classDataSize, uint32_t instanceDataSize) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    if (t.byType == NULL || !ZmAssert(objectType != NULL)) return NULL;
    // Replacement goes by name here, so the new version gets a new type instead of keeping the old
    // one. Without a name nothing is replaced.
    TVgXObjectClass previous = name ? ZiObjectHierarchy_FindClassByName(name) : NULL;
    // Passes over types that are already registered: if -1 and -2 are taken, the counter stops at
    // -3.
    while (t.nextDynamicType < 0 && ZiHashTable_Find(t.byType, (uint32_t)t.nextDynamicType) != NULL)
        t.nextDynamicType--;
    if (t.nextDynamicType >= 0) return NULL; /* every negative type is taken */
    *objectType = t.nextDynamicType;
    // The type is used up before the registration is tried, so a failed attempt does not give it
    // back. Zero marks the end of the supply, as no negative type follows the lowest one.
    t.nextDynamicType = t.nextDynamicType == INT32_MIN ? 0 : t.nextDynamicType - 1;
    return iRegister(parentType, *objectType, name, metaHandler, virtualMetaHandler, classDataSize, instanceDataSize,
                     previous);
}

TVgXObjectClass ZiObjectHierarchy_RegisterClassFromData(TVgObjectType parentType, const TVgObjectClassData *data) {
    if (!ZmAssert(data != NULL)) return NULL;
    // Classes from data records have no instance data of their own, so the size in the record is
    // that of the class data.
    return ZiObjectHierarchy_RegisterClassByType(parentType, data->type, data->name, data->metaHandler,
                                                 data->virtualMetaHandler, data->size, 0);
}

/* Hands out the next negative type; refuses once the counter would pass the
 * most negative value. */
TVgBoolean ZiObjectHierarchy_GetUnusedType(TVgObjectType *type) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    if (!ZmAssert(type != NULL)) return kVgFalse;
    if (t.nextDynamicType >= 0) return kVgFalse;
    *type = t.nextDynamicType;
    t.nextDynamicType = t.nextDynamicType == INT32_MIN ? 0 : t.nextDynamicType - 1;
    return kVgTrue;
}

// Does not look for children or objects beforehand. The class leaves the tables at once, and
// objects still counted only turn the answer into failure, so the record is gone either way.
TVgStatus ZiObjectHierarchy_UnregisterClass(TVgXObjectClass objectClass) {
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass))) return kVgFailure;
    iRemoveFromTables(objectClass);
    return iClass_Delete(objectClass, kDeletePlain);
}

// The cautious form: it refuses while objects or children remain, and a refused class stays
// registered and unchanged.
TVgStatus ZiObjectClass_Unregister(TVgXObjectClass objectClass) {
    if (!ZiObjectClass_IsClassRecord(objectClass)) {
        ZmError_Post(kVgErrorInvalidObjectClass, "Invalid Object Class");
        return kVgFailure;
    }
    if (objectClass->objectRefCount > 0) {
        ZmError_Post(kVgErrorObjectClassInUse, ZiError_FormatString("Object class is still referenced %d times",
                                                                    (int)objectClass->objectRefCount));
        return kVgFailure;
    }
    TVgSubClassRecord *sub = objectClass->subClassRecord;
    if (sub && sub->children && ZiHashTable_CountNodes(sub->children) != 0) {
        ZmError_Post(kVgErrorClassHasChildren, "Can't unregister class which has children");
        return kVgFailure;
    }
    return ZiObjectHierarchy_UnregisterClass(objectClass);
}

TVgXObjectClass ZiObjectHierarchy_FindClassByType(TVgObjectType type) {
    if (ZgObjectClassTable.byType == NULL) return NULL;
    return (TVgXObjectClass)ZiHashTable_Find(ZgObjectClassTable.byType, (uint32_t)type);
}

// Finds names regardless of case. An overlong or empty name simply finds nothing, without a post.
TVgXObjectClass ZiObjectHierarchy_FindClassByName(const char *name) {
    if (!ZmAssert(name != NULL) || ZgObjectClassTable.byName == NULL) return NULL;
    char key[ZcObjectClassMaxNameLength + 1];
    uint32_t length = 0;
    if (!iName_Key(name, key, &length)) return NULL;
    void *found = NULL;
    if (ZiTrie_Find(ZgObjectClassTable.byName, key, length, &found) != kVgSuccess) return NULL;
    return (TVgXObjectClass)found;
}

}  // extern "C"
