/*
 * The ordered display group: a display group that keeps its objects sorted
 * by kind (transforms, styles, attribute sets, shaders, cameras, lights,
 * geometries, groups, unknown objects), whatever order they are added in,
 * so that state is applied before what it applies to. A summary of the kinds
 * held and of where each kind's run begins is kept true by every add,
 * insertion, replacement and removal, and answers the lookups by kind.
 */
#include "IO/GroupIO.h"
#include "Object/Shape/Group/OrderedDisplayGroup.h"

#include "VgErrors.h"
#include "VgObject.h"

#include "Object/ObjectHierarchy.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/SortedArray.h"

#include <bit>

namespace {

// Turns each object into a small kind number and keeps the linked list of the group level sorted
// by that number. The group's private data pairs a bit mask of the kinds held with an array of the
// positions where the second and later runs begin, so a count of mask bits leads straight to a
// run. The add, replace and remove methods work out where the object belongs, let the ZiGroupBase
// functions change the list, and only then correct mask and array. The lookups trust that pair
// without checking it against the list, so code that changes the list must also go through these
// methods or repair the summary itself.
enum { kOrderedDepth = 4 };
enum { kSetType = 'set ', kAttributeSetType = 'attr' };

using TSummary = TVgOrderedDisplayGroupPrivate;

TVgXObjectClass gOrderedDisplayGroupClass;

/* Positions and kinds ---------------------------------------------------------- */

TVgDLList *iList(TVgObject group) { return &ZiGroup_GetPrivate(group)->list; }
TVgGroupPosition iFirst(TVgObject group) { return (TVgGroupPosition)ZiDLList_First(iList(group)); }
TVgGroupPosition iLast(TVgObject group) { return (TVgGroupPosition)ZiDLList_Last(iList(group)); }
TVgGroupPosition iNext(TVgObject group, TVgGroupPosition p) {
    return (TVgGroupPosition)ZiDLList_Next(iList(group), &p->node);
}
TVgGroupPosition iPrevious(TVgObject group, TVgGroupPosition p) {
    return (TVgGroupPosition)ZiDLList_Previous(iList(group), &p->node);
}

// Gives ZcODGType_None for an object that has no place in the order; the add and replace methods
// test for that before they touch the list.
int32_t iKindOf(TVgObject object) {
    return ZiOrderedDisplayGroup_GetTypeIndex(ZiOrderedDisplayGroup_GetObjectType(object));
}
/* The kind of a position's object; ZcODGType_None for no position. */
int32_t iKindAt(TVgGroupPosition p) { return p ? iKindOf(p->object) : (int32_t)ZcODGType_None; }

// Kinds run from 0 to 8, so each has its own bit in the 16-bit mask. The kind must not be
// ZcODGType_None here, since a shift by -1 is undefined.
uint16_t iBit(int32_t kind) { return (uint16_t)(1u << kind); }
bool iHolds(const TSummary *s, int32_t kind) { return (s->mask & iBit(kind)) != 0; }
/* The index of a kind's run among the runs of the mask. */
uint32_t iArrayIndex(uint16_t mask, int32_t kind) {
    // Counts the held kinds that sort before this one. With transforms, shaders and geometries
    // held the mask is 0x49; for geometries (kind 6) the bits below are 0x49 & 0x3F = 0x09, so the
    // index is 2 and the run begins at pos[1]. The kind's own bit does not affect the result.
    return (uint32_t)std::popcount((uint32_t)(mask & (iBit(kind) - 1)));
}

/* The first position of the run at index a, and the first after the run. */
TVgGroupPosition iRunFirst(TVgObject group, const TSummary *s, uint32_t a) {
    // The first run has no entry in the array, which is why run a is found at a - 1. Changes at
    // the very front of the list therefore often need no boundary update.
    return a == 0 ? iFirst(group) : s->pos[a - 1];
}
// A run ends where the next one begins, and pos[a] is the start of run a + 1. The last run has no
// such entry and ends with the list, hence NULL.
TVgGroupPosition iRunEnd(const TSummary *s, uint32_t a) { return a < (uint32_t)s->nPos ? s->pos[a] : NULL; }

/* The boundary array ------------------------------------------------------------ */

/* Room for one more boundary; nPos does not change yet. */
bool iBoundaries_Grow(TSummary *s) {
    // On failure the old array stays in place and valid, so the caller can give up with the
    // summary unchanged.
    void *grown = ZiMemory_Reallocate(s->pos, (uint32_t)((s->nPos + 1) * sizeof(TVgGroupPosition)));
    if (grown == NULL) return false;
    s->pos = (TVgGroupPosition *)grown;
    return true;
}

/* Back to exactly nPos entries (none: no array). */
void iBoundaries_Fit(TSummary *s) {
    if (s->nPos == 0) {
        ZiMemory_Free(s->pos);
        s->pos = NULL;
        return;
    }
    // A failed reallocation is harmless here: the old block is still valid and merely larger than
    // needed.
    void *fitted = ZiMemory_Reallocate(s->pos, (uint32_t)(s->nPos * sizeof(TVgGroupPosition)));
    if (fitted) s->pos = (TVgGroupPosition *)fitted;
}

/* After a grow. */
void iBoundaries_Insert(TSummary *s, uint32_t index, TVgGroupPosition position) {
    // Writes one entry past the present nPos, so iBoundaries_Grow must have succeeded since the
    // last insertion.
    ZiSortedArray_Insert(s->pos, (uint32_t)s->nPos, sizeof(TVgGroupPosition), &position, index);
    ++s->nPos;
}

void iBoundaries_Remove(TSummary *s, uint32_t index) {
    ZiSortedArray_Remove(s->pos, (uint32_t)s->nPos, sizeof(TVgGroupPosition), NULL, index);
    --s->nPos;
    iBoundaries_Fit(s);
}

TVgStatus iRefuseOrder(const char *text) {
    ZmError_Post(kVgErrorOrderedGroupOrder, text);
    return kVgFailure;
}

/* Class methods -------------------------------------------------------------------- */

TVgStatus iOrdered_New(TVgObject, void *privateData, const void *) {
    *(TSummary *)privateData = {0, 0, NULL};
    return kVgSuccess;
}

void iOrdered_Delete(TVgObject, void *privateData) {
    TSummary *s = (TSummary *)privateData;
    // Only the boundary array belongs to the summary; the positions it points to are nodes of the
    // group's list and are not freed here.
    ZiMemory_Free(s->pos);
    s->pos = NULL;
}

/* Runs after the group level filled the copy with duplicates in the same
 * order: the boundaries are where the kind changes. */
TVgStatus iOrdered_Duplicate(TVgObject, const void *sourcePrivate, TVgObject copy, void *copyPrivate) {
    // The mask and run count carry over, but the boundary pointers cannot: they point into the
    // source's list, so they are found afresh in the copy's.
    const TSummary *from = (const TSummary *)sourcePrivate;
    TSummary *to = (TSummary *)copyPrivate;
    *to = {from->mask, from->nPos, NULL};
    if (to->nPos == 0) return kVgSuccess;
    to->pos = (TVgGroupPosition *)ZiMemory_Allocate((uint32_t)(to->nPos * sizeof(TVgGroupPosition)));
    if (to->pos == NULL) return kVgFailure;
    int32_t found = 0, kind = iKindAt(iFirst(copy));
    // Stopping at nPos entries ends the walk once the last run is reached and keeps the writes
    // inside the array. For kinds 0 0 3 6 6 the third and fourth positions are recorded.
    for (TVgGroupPosition p = iFirst(copy); p && found < to->nPos; p = iNext(copy, p)) {
        int32_t k = iKindAt(p);
        if (k != kind) to->pos[found++] = p;
        kind = k;
    }
    return kVgSuccess;
}

TVgGroupPosition iAddObject(TVgObject group, TVgObject object);
TVgGroupPosition iAddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object);

/* Adds at the end of the object's run. */
TVgGroupPosition iAddObject(TVgObject group, TVgObject object) {
    TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    const int32_t k = iKindOf(object);
    if (k == ZcODGType_None) {
        ZmError_Post(kVgErrorCannotAddToGroup, object->header.objectClass->name);
        return NULL;
    }
    TVgGroupPosition added = NULL;
    if (s->mask == 0) {
        added = ZiGroupBase_AddObject(group, object);
        if (added == NULL) return NULL;
        s->mask = iBit(k);
    } else if (iHolds(s, k)) {
        // Inserting before the next run's first position puts the object at the end of its own run
        // and leaves every boundary correct. The last run has no run after it, so the object is
        // appended to the list.
        const uint32_t a = iArrayIndex(s->mask, k);
        added = a == (uint32_t)s->nPos ? ZiGroupBase_AddObject(group, object)
                                       : ZiGroupBase_AddObjectBefore(group, s->pos[a], object);
        if (added == NULL) return NULL;
    } else {
        // Room is made before the list changes, so running out of memory leaves both list and
        // summary as they were.
        if (!iBoundaries_Grow(s)) return NULL;
        // The index is taken as if the new kind were already held. With styles and geometries held
        // (mask 0x42, nPos 1), a shader gives a = 1: it goes before pos[0], the first geometry,
        // and is then entered at 0, which moves the geometry boundary to 1.
        const uint32_t a = iArrayIndex(s->mask | iBit(k), k);
        if (a == 0) {
            // A new front run starts implicitly at the list's first position. The run that used to
            // be first now needs an entry, so its old first position is what gets recorded.
            TVgGroupPosition oldFirst = iFirst(group);
            added = ZiGroupBase_AddObjectBefore(group, oldFirst, object);
            if (added) iBoundaries_Insert(s, 0, oldFirst);
        } else {
            added = a == (uint32_t)s->nPos + 1 ? ZiGroupBase_AddObject(group, object)
                                               : ZiGroupBase_AddObjectBefore(group, s->pos[a - 1], object);
            if (added) iBoundaries_Insert(s, a - 1, added);
        }
        if (added == NULL) {
            // The list refused the object, so the spare room is given back; mask and nPos have not
            // changed yet.
            iBoundaries_Fit(s);
            return NULL;
        }
        s->mask |= iBit(k);
    }
    ZiShared_Edited(group);
    return added;
}

TVgGroupPosition iAddObjectAfter(TVgObject group, TVgGroupPosition position, TVgObject object) {
    TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    const int32_t k = iKindOf(object), p = iKindAt(position);
    if (k == ZcODGType_None) {
        ZmError_Post(kVgErrorCannotAddToGroup, NULL);
        return NULL;
    }
    // The new object follows one of its own kind, so it cannot become the first of a run and no
    // boundary moves.
    if (k == p) return ZiGroupBase_AddObjectAfter(group, position, object);
    // The held kinds strictly between p and k. With p = 1, k = 6 and mask 0x4A this is 0x4A & 0x3F
    // & ~0x03 = 0x08: shaders stand between, so a geometry may not directly follow a style.
    const uint16_t between = k > p ? (uint16_t)(s->mask & (iBit(k) - 1) & ~(iBit(p + 1) - 1)) : 0;
    const TVgGroupPosition next = iNext(group, position);
    const bool lastOfRun = next == NULL || iKindAt(next) != p;
    if (k < p || between != 0 || !lastOfRun) {
        iRefuseOrder(NULL);
        return NULL;
    }
    // Nothing held lies between the two kinds and the position ends its run, so the sorted add
    // lands exactly here and also creates the boundary.
    if (!iHolds(s, k)) return iAddObject(group, object); /* the new run goes right after P's */
    TVgGroupPosition added = ZiGroupBase_AddObjectAfter(group, position, object);
    if (added == NULL) return NULL;
    // The object now stands in front of the run of its kind and becomes its first position. The
    // index is at least 1 because the run of the given position comes earlier.
    s->pos[iArrayIndex(s->mask, k) - 1] = added;
    ZiShared_Edited(group);
    return added;
}

TVgGroupPosition iAddObjectBefore(TVgObject group, TVgGroupPosition position, TVgObject object) {
    // Before a position means after the one preceding it, so the order checks are shared. Only the
    // front of the list, which has no predecessor, is handled below.
    if (TVgGroupPosition previous = iPrevious(group, position)) return iAddObjectAfter(group, previous, object);
    const int32_t k = iKindOf(object), first = iKindAt(position);
    if (k == ZcODGType_None) {
        ZmError_Post(kVgErrorCannotAddToGroup, "AddObjectBefore");
        return NULL;
    }
    // The first run's start is not stored, so a new first object of the same kind needs no
    // boundary change.
    if (k == first) return ZiGroupBase_AddObjectBefore(group, position, object);
    // A kind below the first one held is not held yet, so the sorted add opens a new run at the
    // front, just where the caller asked.
    if (k < first) return iAddObject(group, object);
    iRefuseOrder(NULL);
    return NULL;
}

/* A replacement that changes the kind may start or end a run; room for a
 * new boundary is made before anything changes. */
TVgStatus iSetPositionObject(TVgObject group, TVgGroupPosition position, TVgObject object) {
    TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    const int32_t kNew = iKindOf(object);
    if (kNew == ZcODGType_None) {
        ZmError_Post(kVgErrorCannotAddToGroup, object->header.objectClass->name);
        return kVgFailure;
    }
    const TVgGroupPosition previous = iPrevious(group, position), next = iNext(group, position);
    const int32_t kOld = iKindAt(position), kPrevious = iKindAt(previous), kNext = iKindAt(next);
    // The new kind must lie between those of the neighbours, equality included. It follows that if
    // both neighbours are of the old kind, the new kind equals it too, so past the next line at
    // most one of them is.
    if ((previous && kNew < kPrevious) || (next && kNew > kNext)) return iRefuseOrder("Out of order in ordered group.");
    if (kNew == kOld) return ZiGroupBase_SetPositionObject(group, position, object);

    // Run indices below refer to the runs before the replacement, so they are computed from this
    // copy while s->mask changes.
    const uint16_t oldMask = s->mask;
    const uint32_t aOld = iArrayIndex(oldMask, kOld);
    const bool nextIsOld = next && kNext == kOld, previousIsOld = previous && kPrevious == kOld;
    const bool joinsPrevious = previous && kPrevious == kNew, joinsNext = next && kNext == kNew;
    // True exactly in the cases below that insert a boundary: part of the old run survives and the
    // new object joins no neighbouring run.
    const bool startsRun = (nextIsOld && !joinsPrevious) || (previousIsOld && !joinsNext);
    if (startsRun && !iBoundaries_Grow(s)) return kVgFailure;
    if (ZiGroupBase_SetPositionObject(group, position, object) != kVgSuccess) {
        if (startsRun) iBoundaries_Fit(s);
        return kVgFailure;
    }
    if (nextIsOld) { /* the position was the first of kOld's run */
        if (joinsPrevious) {
            // The position now ends the previous run, so the old kind's run begins one position
            // later.
            s->pos[aOld - 1] = next;
        } else if (aOld == 0) {
            // The position was the first of the list and starts the new front run, which is not
            // stored; the old kind's run becomes the second and gets entry 0.
            iBoundaries_Insert(s, 0, next);
        } else {
            // The new run takes over the old run's boundary slot. The insertion moves the old
            // boundary, still naming this position, up to aOld, where it is corrected to the next
            // position.
            iBoundaries_Insert(s, aOld - 1, position);
            s->pos[aOld] = next;
        }
    } else if (previousIsOld) { /* the position was the last of kOld's run */
        if (joinsNext)
            s->pos[iArrayIndex(oldMask, kNew) - 1] = position;
        else
            iBoundaries_Insert(s, aOld, position);
    } else { /* kOld is gone */
        // The position was the whole run. If it joins neither neighbour, the new kind takes over
        // the same place in the run order and the existing boundary still holds, so only the mask
        // changes.
        s->mask &= (uint16_t)~iBit(kOld);
        if (joinsPrevious)
            iBoundaries_Remove(s, aOld - 1);
        else if (joinsNext)
            iBoundaries_Remove(s, aOld);
    }
    s->mask |= iBit(kNew);
    ZiShared_Edited(group);
    return kVgSuccess;
}

TVgObject iRemovePosition(TVgObject group, TVgGroupPosition position) {
    TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    const int32_t k = iKindAt(position);
    // A position whose kind is not in the mask cannot be one this summary accounts for, so it is
    // refused before the list is touched.
    if (k == ZcODGType_None || !iHolds(s, k)) {
        ZmError_Post(kVgErrorInvalidGroupPosition, "RemoveObject");
        return NULL;
    }
    // Neighbours and run index are read first, since the position can no longer be followed once
    // it has been removed.
    const TVgGroupPosition previous = iPrevious(group, position), next = iNext(group, position);
    const bool previousSame = previous && iKindAt(previous) == k, nextSame = next && iKindAt(next) == k;
    const uint32_t a = iArrayIndex(s->mask, k);
    const int16_t nPosBefore = s->nPos;
    TVgObject object = ZiGroupBase_RemovePosition(group, position);
    if (object == NULL) return NULL;
    // With a single run there are no boundaries to mend; the mask is cleared only when the last
    // object has gone.
    if (nPosBefore == 0) {
        if (iFirst(group) == NULL) {
            s->mask = 0;
            ZiShared_Edited(group);
        }
    } else if (previousSame || nextSame) {
        // Only the removal of a run's first object moves its start, and the very first run's start
        // is not stored.
        if (!previousSame && a > 0) s->pos[a - 1] = next;
    } else {
        // The run disappears with its boundary. If it was the first run, the second becomes the
        // implicit first, so its entry 0 is the one dropped.
        iBoundaries_Remove(s, a == 0 ? 0 : a - 1);
        s->mask &= (uint16_t)~iBit(k);
        if (nPosBefore >= 2) ZiShared_Edited(group);
    }
    return object;
}

/* Lookups by kind; any other type is scanned for, since a run holds every
 * subtype of its kind. */

TVgStatus iFirstOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    const int32_t k = ZiOrderedDisplayGroup_GetTypeIndex(type);
    // A type that is not one of the sorted kinds, such as a particular kind of light, has no run
    // of its own and is left to the group level's default search.
    if (k == ZcODGType_None) return ZiGroupDefault_GetFirstPositionOfType(group, type, position);
    const TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    *position = iHolds(s, k) ? iRunFirst(group, s, iArrayIndex(s->mask, k)) : NULL;
    return kVgSuccess;
}

TVgGroupPosition iRunLast(TVgObject group, const TSummary *s, int32_t k) {
    const uint32_t a = iArrayIndex(s->mask, k);
    // A run's last position is the one before the next run's start, or the list's last. The kind
    // must be held, or the index would name another run.
    return a == (uint32_t)s->nPos ? iLast(group) : iPrevious(group, s->pos[a]);
}

TVgStatus iLastOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    const int32_t k = ZiOrderedDisplayGroup_GetTypeIndex(type);
    if (k == ZcODGType_None) return ZiGroupDefault_GetLastPositionOfType(group, type, position);
    const TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    *position = iHolds(s, k) ? iRunLast(group, s, k) : NULL;
    return kVgSuccess;
}

TVgStatus iNextOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    const int32_t k = ZiOrderedDisplayGroup_GetTypeIndex(type);
    if (k == ZcODGType_None) return ZiGroupDefault_GetNextPositionOfType(group, type, position);
    const TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    const int32_t here = iKindAt(*position);
    // Runs are sorted, so a position past the wanted kind has nothing of it ahead. A position in
    // an earlier run, or a null one (kind -1), leads to the start of the run.
    if (!iHolds(s, k) || here > k) {
        *position = NULL;
    } else if (here < k) {
        *position = iRunFirst(group, s, iArrayIndex(s->mask, k));
    } else {
        // Within the run, the step is valid until it meets the run's end; for the last run both
        // are NULL, which also yields NULL.
        TVgGroupPosition next = iNext(group, *position);
        *position = next != iRunEnd(s, iArrayIndex(s->mask, k)) ? next : NULL;
    }
    return kVgSuccess;
}

TVgStatus iPreviousOfType(TVgObject group, TVgObjectType type, TVgGroupPosition *position) {
    const int32_t k = ZiOrderedDisplayGroup_GetTypeIndex(type);
    if (k == ZcODGType_None) return ZiGroupDefault_GetPreviousPositionOfType(group, type, position);
    const TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    const int32_t here = iKindAt(*position);
    // The mirror of the forward lookup: a position in an earlier run, or a null one, has nothing
    // of the kind behind it, and one in a later run leads to the run's last position.
    if (!iHolds(s, k) || here < k) {
        *position = NULL;
    } else if (here > k) {
        *position = iRunLast(group, s, k);
    } else {
        bool first = *position == iRunFirst(group, s, iArrayIndex(s->mask, k));
        *position = first ? NULL : iPrevious(group, *position);
    }
    return kVgSuccess;
}

TVgStatus iCountOfType(TVgObject group, TVgObjectType type, uint32_t *nObjects) {
    const int32_t k = ZiOrderedDisplayGroup_GetTypeIndex(type);
    if (k == ZcODGType_None) return ZiGroupDefault_CountObjectsOfType(group, type, nObjects);
    const TSummary *s = ZiOrderedDisplayGroup_GetPrivate(group);
    *nObjects = 0;
    if (!iHolds(s, k)) return kVgSuccess;
    const uint32_t a = iArrayIndex(s->mask, k);
    // Only the run itself is walked, so the cost grows with the number of objects of this kind
    // rather than with the whole group.
    for (TVgGroupPosition p = iRunFirst(group, s, a), end = iRunEnd(s, a); p != end; p = iNext(group, p)) ++*nObjects;
    return kVgSuccess;
}

TVgXFunctionPointer iOrdered_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiOrderedDisplayGroup_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiOrderedDisplayGroup_Traverse;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iOrdered_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iOrdered_Delete;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iOrdered_Duplicate;
        // The answer is the value 1 itself carried in a function pointer, not a function to call.
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeGroupAddObject: return (TVgXFunctionPointer)iAddObject;
        case kVgXMethodTypeGroupAddObjectBefore: return (TVgXFunctionPointer)iAddObjectBefore;
        case kVgXMethodTypeGroupAddObjectAfter: return (TVgXFunctionPointer)iAddObjectAfter;
        case kVgXMethodTypeGroupSetPositionObject: return (TVgXFunctionPointer)iSetPositionObject;
        case kVgXMethodTypeGroupRemovePosition: return (TVgXFunctionPointer)iRemovePosition;
        case kVgXMethodTypeGroupGetFirstPositionOfType: return (TVgXFunctionPointer)iFirstOfType;
        case kVgXMethodTypeGroupGetLastPositionOfType: return (TVgXFunctionPointer)iLastOfType;
        case kVgXMethodTypeGroupGetNextPositionOfType: return (TVgXFunctionPointer)iNextOfType;
        case kVgXMethodTypeGroupGetPreviousPositionOfType: return (TVgXFunctionPointer)iPreviousOfType;
        case kVgXMethodTypeGroupCountObjectsOfType: return (TVgXFunctionPointer)iCountOfType;
        // Accepting an object is not answered here; the add and replace methods themselves refuse
        // objects that have no kind.
        default: return NULL;
    }
}

}  // namespace

extern "C" {

// Must succeed before a group is made or its summary asked for: it reserves the summary's space in
// each instance and sets the class pointer whose instanceOffset locates it.
TVgStatus ZiOrderedDisplayGroup_RegisterClass(void) {
    gOrderedDisplayGroupClass =
        ZiObjectHierarchy_RegisterClassByType(kVgGroupTypeDisplay, kVgDisplayGroupTypeOrdered, "OrderedDisplayGroup",
                                              iOrdered_MetaHandler, NULL, 0, sizeof(TSummary));
    return gOrderedDisplayGroupClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiOrderedDisplayGroup_New(void) { return ZmObject_New(gOrderedDisplayGroupClass, NULL); }

TVgOrderedDisplayGroupPrivate *ZiOrderedDisplayGroup_GetPrivate(TVgObject group) {
    if (gOrderedDisplayGroupClass == NULL) return NULL;
    return (TSummary *)ZiObject_GetFamilyPrivate(group, kOrderedDepth, kVgDisplayGroupTypeOrdered,
                                                 gOrderedDisplayGroupClass->instanceOffset);
}

int32_t ZiOrderedDisplayGroup_GetTypeIndex(TVgObjectType type) {
    // The index in this table is the kind number, so its order must match the ZcODGType
    // enumeration; a change to one without the other would sort objects wrongly.
    static const TVgObjectType kinds[ZcODGType_Count] = {'xfrm', 'styl', 'attr', 'shdr', 'cmra',
                                                         'lght', 'gmtr', 'grup', 'unkn'};
    for (int32_t k = 0; k < ZcODGType_Count; ++k)
        if (kinds[k] == type) return k;
    return ZcODGType_None;
}

TVgObjectType ZiOrderedDisplayGroup_GetObjectType(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    // Returns 0 for an object without a third type level, or one that is not shared. Since 0 is in
    // no entry of the kinds table, such an object ends up as ZcODGType_None.
    if (c == NULL || c->nTypes < 3 || c->types[0] != kVgObjectTypeShared) return 0;
    if (c->types[1] == kSetType) return c->types[2] == kAttributeSetType ? (TVgObjectType)kAttributeSetType : 0;
    // The third level is the shape family, so a point light and a spot light both sort as lights,
    // and a group of whatever sort as a group.
    return c->types[1] == kVgSharedTypeShape ? c->types[2] : 0;
}

}  // extern "C"
