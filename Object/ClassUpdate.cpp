/*
 * Subclass notification: a class watches a type and is told of every class
 * below it, those that exist when the watch starts and those that register
 * or leave later; a watch on a type not registered yet waits for it.
 */
#include "Object/ObjectHierarchy.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// Stands in for a null class or a null name, so the %s in the warnings below gets a real string.
const char *iClass_Name(TVgXObjectClass c) { return c && c->name ? c->name : "Unknown"; }

// Makes the record on first need, so a class that nobody watches can go without one. Returns NULL
// when the record cannot be made; callers must check.
TVgSubClassRecord *iRecord_Ensure(TVgXObjectClass c) {
    if (c->subClassRecord == NULL) c->subClassRecord = ZiObjectHierarchy_NewSubClassRecord();
    return c->subClassRecord;
}

/* Depth-first collection into the class cache, each class after all of its
 * own subclasses. */
struct TCollect {
    // Entries written to the class cache so far, which is also the next free slot.
    uint32_t count;
    // Set once a class found no room; the walk still goes on, but the result is then incomplete.
    bool overflow;
};

// Declared ahead because the visit and the walk over children call each other.
uint32_t iCollect_Visit(uint32_t, void *data, void *user);

void iCollect_Children(TVgSubClassRecord *record, TCollect *collect) {
    if (record && record->children) ZiHashTable_ForEach(record->children, iCollect_Visit, collect);
}

uint32_t iCollect_Visit(uint32_t, void *data, void *user) {
    TCollect *collect = static_cast<TCollect *>(user);
    TVgXObjectClass c = static_cast<TVgXObjectClass>(data);
    // Recursing before the class is stored gives the order: for A with child B and grandchild C, a
    // walk from A stores C, then B.
    iCollect_Children(c->subClassRecord, collect);
    TVgObjectClassTable &t = ZgObjectClassTable;
    if (collect->count < t.classCacheSize)
        t.classCache[collect->count++] = c;
    else
        collect->overflow = true;
    return 0;
}

}  // namespace

extern "C" {

// Fills the start of the shared class cache with every class below top, top itself excluded; a
// NULL top starts from the root record. The list holds only until the next collection overwrites
// it, so a caller that runs other code meanwhile must copy it. On overflow the count covers just
// the classes that fitted, and the call fails.
TVgStatus ZiObjectHierarchy_CollectClasses(TVgXObjectClass top, uint32_t *count) {
    TCollect collect = {0, false};
    iCollect_Children(top ? top->subClassRecord : ZgObjectClassTable.rootRecord, &collect);
    *count = collect.count;
    return ZmAssert(!collect.overflow) ? kVgSuccess : kVgFailure;
}

// Records on the watcher's side which class it watches, the counterpart of the entry AddUpdate
// puts on the watched class. ClearDependencies later finds its way back through this list.
TVgStatus ZiObjectHierarchy_AddDependency(TVgXObjectClass watcher, TVgXObjectClass watched) {
    TVgClassList *list = watcher->dependencies;
    if (list == NULL) {
        list = (TVgClassList *)ZiMemory_Allocate(sizeof(TVgClassList));
        if (list == NULL) return kVgFailure;
        list->count = 0;
        list->classes = NULL;
        watcher->dependencies = list;
    }
    void *grown = ZiMemory_Reallocate(list->classes, (list->count + 1) * (uint32_t)sizeof(TVgXObjectClass));
    if (grown == NULL) {
        // A count of zero here means the list was made by this very call, as RemoveDependency
        // frees a list that empties. Undoing it keeps the rule that a watcher with a list has at
        // least one entry in it.
        if (list->count == 0) {
            ZiMemory_Free(list);
            watcher->dependencies = NULL;
        }
        return kVgFailure;
    }
    list->classes = (TVgXObjectClass *)grown;
    list->classes[list->count++] = watched;
    return kVgSuccess;
}

// Removes the first matching entry only, so a class watched twice by the same watcher needs two
// calls. No match posts a warning and changes nothing.
void ZiObjectHierarchy_RemoveDependency(TVgXObjectClass watcher, TVgXObjectClass watched) {
    TVgClassList *list = watcher->dependencies;
    uint32_t i = 0;
    while (list && i < list->count && list->classes[i] != watched) ++i;
    if (list == NULL || i == list->count) {
        ZmWarning_Post(kVgWarningInternal, ZiError_FormatString("Objectclass %s doesn't have dependecy %s",
                                                                iClass_Name(watcher), iClass_Name(watched)));
        return;
    }
    // Closes the gap and keeps the order: with 4 entries and i = 1, the 2 entries behind it move
    // down by one.
    memmove(&list->classes[i], &list->classes[i + 1], (list->count - i - 1) * sizeof(TVgXObjectClass));
    if (--list->count == 0) {
        ZiMemory_Free(list->classes);
        ZiMemory_Free(list);
        watcher->dependencies = NULL;
    }
}

// Stores a copy of the update, so the caller's may live on the stack. Growing may move the array:
// a pointer into updates must not be kept across this call.
TVgStatus ZiObjectHierarchy_AddUpdate(TVgXObjectClass watched, const TVgClassUpdate *update) {
    TVgSubClassRecord *r = iRecord_Ensure(watched);
    if (r == NULL) return kVgFailure;
    void *grown = ZiMemory_Reallocate(r->updates, (r->nUpdates + 1) * (uint32_t)sizeof(TVgClassUpdate));
    if (grown == NULL) return kVgFailure;
    r->updates = (TVgClassUpdate *)grown;
    r->updates[r->nUpdates++] = *update;
    return kVgSuccess;
}

// Takes out the watcher's first entry without calling its unregister method. The record itself may
// be freed here, so callers must read subClassRecord again afterwards.
void ZiObjectHierarchy_RemoveUpdate(TVgXObjectClass watched, TVgXObjectClass watcher) {
    TVgSubClassRecord *r = watched->subClassRecord;
    uint32_t i = 0;
    while (r && i < r->nUpdates && r->updates[i].watcher != watcher) ++i;
    if (r == NULL || i == r->nUpdates) {
        ZmWarning_Post(kVgWarningInternal, ZiError_FormatString("ObjectClass %s doesn't have updateMethod for %s",
                                                                iClass_Name(watched), iClass_Name(watcher)));
        return;
    }
    memmove(&r->updates[i], &r->updates[i + 1], (r->nUpdates - i - 1) * sizeof(TVgClassUpdate));
    if (--r->nUpdates == 0) {
        ZiMemory_Free(r->updates);
        r->updates = NULL;
        // The record also holds the subclasses, so it goes only when there are neither watchers
        // nor children left.
        if (r->children == NULL || ZiHashTable_CountNodes(r->children) == 0) {
            if (r->children) ZiHashTable_Delete(r->children);
            ZiMemory_Free(r);
            watched->subClassRecord = NULL;
        }
    }
}

// Tells one watcher of the classes already below the watched one, deepest first. It is all or
// nothing: on a refusal, the classes already accepted are withdrawn again.
TVgStatus ZiObjectHierarchy_NotifyExistingSubClasses(TVgXObjectClass watched, const TVgClassUpdate *update) {
    uint32_t count = 0;
    if (ZiObjectHierarchy_CollectClasses(watched, &count) != kVgSuccess) return kVgFailure;
    /* The cache is shared scratch: keep this walk's list while the watcher's
     * methods run. */
    TVgXObjectClass *told = NULL;
    if (count > 0) {
        told = (TVgXObjectClass *)ZiMemory_Allocate(count * (uint32_t)sizeof(TVgXObjectClass));
        if (told == NULL) return kVgFailure;
        memcpy(told, ZgObjectClassTable.classCache, count * sizeof(TVgXObjectClass));
    }
    TVgStatus status = kVgSuccess;
    for (uint32_t i = 0; i < count; ++i) {
        if (update->updateRegisterMethod(update->watcher, told[i]) == kVgFailure) {
            // Undoes in reverse and leaves out the class that was refused: a refusal at i = 2
            // withdraws told[1], then told[0].
            for (uint32_t j = i; j-- > 0;) update->updateUnregisterMethod(update->watcher, told[j]);
            status = kVgFailure;
            break;
        }
    }
    ZiMemory_Free(told);
    return status;
}

// Links both sides first and notifies last, so both entries are in place while the watcher's
// methods run. Each failure takes back the earlier steps in reverse; NotifyExistingSubClasses has
// by then withdrawn its own notifications.
TVgStatus ZiObjectHierarchy_AttachUpdate(TVgXObjectClass watched, const TVgClassUpdate *update) {
    if (ZiObjectHierarchy_AddDependency(update->watcher, watched) != kVgSuccess) return kVgFailure;
    if (ZiObjectHierarchy_AddUpdate(watched, update) != kVgSuccess) {
        ZiObjectHierarchy_RemoveDependency(update->watcher, watched);
        return kVgFailure;
    }
    if (ZiObjectHierarchy_NotifyExistingSubClasses(watched, update) != kVgSuccess) {
        ZiObjectHierarchy_RemoveUpdate(watched, update->watcher);
        ZiObjectHierarchy_RemoveDependency(update->watcher, watched);
        return kVgFailure;
    }
    return kVgSuccess;
}

// Keeps the watch by type, since there is no class yet to link to. No dependency is recorded, so
// ClearDependencies does not reach these entries; DropPendingUpdatesOf does.
TVgStatus ZiObjectHierarchy_AddPendingUpdate(TVgXObjectClass, TVgObjectType type, const TVgClassUpdate *update) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    void *grown =
        ZiMemory_Reallocate(t.pendingUpdates, (t.nPendingUpdates + 1) * (uint32_t)sizeof(TVgPendingClassUpdate));
    if (grown == NULL) return kVgFailure;
    t.pendingUpdates = (TVgPendingClassUpdate *)grown;
    t.pendingUpdates[t.nPendingUpdates].type = type;
    t.pendingUpdates[t.nPendingUpdates].update = *update;
    t.nPendingUpdates++;
    return kVgSuccess;
}

// Entry point for a watch: attaches at once when the type has a class, otherwise leaves it pending
// for ResolvePendingUpdates. Both methods are required, because undoing a refused registration
// calls the unregister method.
TVgStatus ZiObjectHierarchy_AddClassUpdateMethods(TVgXObjectClass watcher, TVgObjectType watchedType,
                                                  TVgClassUpdateRegisterMethod registerMethod,
                                                  TVgClassUpdateUnregisterMethod unregisterMethod) {
    if (!ZmAssert(registerMethod != NULL) || !ZmAssert(unregisterMethod != NULL)) return kVgFailure;
    TVgClassUpdate update = {watcher, registerMethod, unregisterMethod};
    TVgXObjectClass watched = ZiObjectHierarchy_FindClassByType(watchedType);
    if (watched == watcher) {
        ZmError_Post(kVgErrorInvalidObjectClass, "ZiObjectHierarchy_AddClassUpdateMethods: Can't update yourself!");
        return kVgFailure;
    }
    if (watched) return ZiObjectHierarchy_AttachUpdate(watched, &update);
    return ZiObjectHierarchy_AddPendingUpdate(watcher, watchedType, &update);
}

// Later entries slide down into slot i, so a loop that removes must look at i again rather than
// advance.
static void iPending_RemoveAt(uint32_t i) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    memmove(&t.pendingUpdates[i], &t.pendingUpdates[i + 1],
            (t.nPendingUpdates - i - 1) * sizeof(TVgPendingClassUpdate));
    if (--t.nPendingUpdates == 0) {
        ZiMemory_Free(t.pendingUpdates);
        t.pendingUpdates = NULL;
    }
}

/* Every watch that waits for the new class's type is attached. */
TVgStatus ZiObjectHierarchy_ResolvePendingUpdates(TVgXObjectClass newClass) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    // The last entry of types is taken as the class's own type, so nTypes must be at least 1.
    TVgObjectType type = newClass->types[newClass->nTypes - 1];
    for (uint32_t i = 0; i < t.nPendingUpdates;) {
        if (t.pendingUpdates[i].type != type) {
            ++i;
            continue;
        }
        // Copied out because the watcher's methods run during the attach and may add pending
        // watches, which can move the array.
        TVgClassUpdate update = t.pendingUpdates[i].update;
        // On failure this watch stays pending, while those attached earlier in the loop stay
        // attached.
        if (ZiObjectHierarchy_AttachUpdate(newClass, &update) != kVgSuccess) return kVgFailure;
        iPending_RemoveAt(i);
    }
    return kVgSuccess;
}

void ZiObjectHierarchy_DropPendingUpdatesOf(TVgXObjectClass watcher) {
    TVgObjectClassTable &t = ZgObjectClassTable;
    for (uint32_t i = 0; i < t.nPendingUpdates;) {
        if (t.pendingUpdates[i].update.watcher == watcher)
            iPending_RemoveAt(i);
        else
            ++i;
    }
}

// Tells the watchers along the parent's class path of a new class; without a parent there is
// nobody to tell and the call succeeds. One refusal fails the whole call, after those already told
// have been told to unregister, last first.
TVgStatus ZiObjectHierarchy_NotifyRegister(TVgXObjectClass parent, TVgXObjectClass newClass) {
    uint32_t count = 0;
    TVgXObjectClass path[ZcObjectHierarchyMaxDepth];
    if (parent) ZiObjectClass_GetClassPath(parent, &count, path);
    /* Who has been told in this visit, for undoing on a refusal. */
    struct Told {
        TVgClassUpdate update;
    };
    Told *told = NULL;
    uint32_t nTold = 0, capacity = 0;
    TVgStatus status = kVgSuccess;
    for (uint32_t level = 0; level < count && status == kVgSuccess; ++level) {
        TVgSubClassRecord *r = path[level]->subClassRecord;
        for (uint32_t i = 0; r && i < r->nUpdates; ++i) {
            // A copy, since the method called below may add or remove watches and so move or free
            // the array.
            TVgClassUpdate update = r->updates[i];
            // Room is made before the watcher is called, so one that accepts can be noted for
            // undoing. Capacity goes 8, 16, 32.
            if (nTold == capacity) {
                capacity = capacity ? capacity * 2 : 8;
                void *grown = ZiMemory_Reallocate(told, capacity * (uint32_t)sizeof(Told));
                if (grown == NULL) {
                    status = kVgFailure;
                    break;
                }
                told = (Told *)grown;
            }
            if (update.updateRegisterMethod(update.watcher, newClass) == kVgFailure) {
                status = kVgFailure;
                break;
            }
            told[nTold++].update = update;
            r = path[level]->subClassRecord; /* a watcher may have changed it */
        }
    }
    if (status != kVgSuccess)
        for (uint32_t j = nTold; j-- > 0;) told[j].update.updateUnregisterMethod(told[j].update.watcher, newClass);
    ZiMemory_Free(told);
    return status;
}

// Walks levels and watchers in the reverse of NotifyRegister's order. Unregister methods cannot
// refuse here; their results are not looked at.
void ZiObjectHierarchy_NotifyUnregister(TVgXObjectClass parent, TVgXObjectClass objectClass) {
    uint32_t count = 0;
    TVgXObjectClass path[ZcObjectHierarchyMaxDepth];
    if (parent) ZiObjectClass_GetClassPath(parent, &count, path);
    for (uint32_t level = count; level-- > 0;) {
        TVgSubClassRecord *r = path[level]->subClassRecord;
        for (uint32_t i = r ? r->nUpdates : 0; i-- > 0;) {
            TVgClassUpdate update = r->updates[i];
            update.updateUnregisterMethod(update.watcher, objectClass);
            r = path[level]->subClassRecord;
            // Stops this level when the record is gone or has shrunk below i. With i = 2 and 2
            // updates left, the next pass reads index 1, which is still valid.
            if (r == NULL || i > r->nUpdates) break;
        }
    }
}

// Ends every watch the watcher holds, from the last entry back. The list is fetched anew in each
// pass because removing the final entry frees it.
void ZiObjectHierarchy_ClearDependencies(TVgXObjectClass watcher) {
    while (watcher->dependencies && watcher->dependencies->count > 0) {
        TVgClassList *list = watcher->dependencies;
        TVgXObjectClass watched = list->classes[list->count - 1];
        ZiObjectHierarchy_RemoveUpdate(watched, watcher);
        /* RemoveDependency also frees the list once it empties */
        ZiObjectHierarchy_RemoveDependency(watcher, watched);
    }
}

// The watched side's teardown: each watcher forgets this class, then the record goes with its
// child table. RemoveDependency leaves this record alone, so r stays valid through the loop. No
// unregister method is called.
void ZiObjectHierarchy_ClearUpdates(TVgXObjectClass watched) {
    TVgSubClassRecord *r = watched->subClassRecord;
    if (r == NULL) return;
    for (uint32_t i = 0; i < r->nUpdates; ++i) ZiObjectHierarchy_RemoveDependency(r->updates[i].watcher, watched);
    if (r->children) ZiHashTable_Delete(r->children);
    ZiMemory_Free(r->updates);
    ZiMemory_Free(r);
    watched->subClassRecord = NULL;
}

}  // extern "C"
