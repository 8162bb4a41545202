/*
 * Submitting a group: the whole tree below it is walked without recursion,
 * with a stack of the groups open on the way down. The renderer's begin-
 * and end-group methods decide what each group gives; when anything fails,
 * every group still open is ended with no object, innermost first, so that
 * each undoes what its start set up.
 */
#include "Object/Shape/Group/Group.h"

#include "Object/SharedObject.h"
#include "Object/View/ViewRenderer.h"
#include "Utility/Stack.h"

namespace {

enum { kEntriesPerBlock = 32 };

struct TEntry {
    TVgObject group; /* a reference once the group gave an object */
    TVgGroupPosition position;
    TVgObject object; /* the current object, a reference */
};

TVgStatus iBegin(TVgObject view, TVgObject group, TEntry *entry) {
    return ZiView_BeginGroup(view, group, (void **)&entry->position, &entry->object);
}

TVgStatus iEnd(TVgObject view, TEntry *entry) {
    return ZiView_EndGroup(view, entry->group, (void **)&entry->position, &entry->object);
}

/* Opens a group on top of the stack; false when its begin failed. The entry
 * stays only when the group gave an object. */
bool iOpen(TVgStack *stack, TVgObject view, TVgObject group, TVgStatus *status) {
    TEntry *entry = (TEntry *)ZiStack_PushEmpty(stack);
    if (entry == NULL) {
        *status = kVgFailure;
        return false;
    }
    *entry = {NULL, NULL, NULL};
    *status = iBegin(view, group, entry);
    if (*status != kVgSuccess) return false;
    if (entry->object == NULL)
        ZiStack_Pop(stack);
    else
        entry->group = ZiShared_GetReference(group);
    return true;
}

/* Steps the top group past its current object, closing every group that
 * has no object left and stepping its parent on. */
bool iAdvance(TVgStack *stack, TVgObject view, TVgStatus *status) {
    for (TEntry *top = (TEntry *)ZiStack_Top(stack); top; top = (TEntry *)ZiStack_Top(stack)) {
        *status = iEnd(view, top);
        if (*status != kVgSuccess) return false;
        if (top->object) return true;
        ZiObject_Dispose(top->group);
        ZiStack_Pop(stack);
    }
    return true;
}

/* Every open group, innermost first, ends with no object. */
void iAbandon(TVgStack *stack, TVgObject view) {
    while (TEntry *top = (TEntry *)ZiStack_Top(stack)) {
        if (top->object) {
            ZiObject_Dispose(top->object);
            top->object = NULL;
        }
        if (top->group) {
            iEnd(view, top);
            if (top->object) ZiObject_Dispose(top->object);
            ZiObject_Dispose(top->group);
        }
        ZiStack_Pop(stack);
    }
}

}  // namespace

extern "C" {

TVgStatus ZiGroup_Submit(TVgObject group, TVgObject view) {
    TVgStack *stack = ZiStack_NewWithGrowth(kEntriesPerBlock, sizeof(TEntry));
    if (stack == NULL) return kVgFailure;
    TVgStatus status = kVgSuccess;
    bool going = iOpen(stack, view, group, &status);
    while (going) {
        TEntry *top = (TEntry *)ZiStack_Top(stack);
        if (top == NULL) break;
        TVgObject object = top->object;
        if (ZiGroup_IsGroup(object)) {
            if (!iOpen(stack, view, object, &status)) break;
            /* a group that gave an object is walked next */
            if ((TEntry *)ZiStack_Top(stack) != top) continue;
        } else {
            status = ZiView_SubmitObject(view, object);
            if (status != kVgSuccess) break;
        }
        going = iAdvance(stack, view, &status);
    }
    if (status != kVgSuccess) iAbandon(stack, view);
    ZiStack_Delete(stack, NULL);
    return status;
}

}  // extern "C"
