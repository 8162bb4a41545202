/*
 * The view state stacks. Every class of the shape and set families that
 * keeps a value in the view gets a state index when it registers (classes
 * without state of their own share an ancestor's); each view keeps one stack
 * of values per index, grown only when a value changes after a push, and a
 * stack of marks whose bits say which values the renderer has not been told.
 */
#include "Object/View/ViewStack.h"

#include "Object/View/View.h"

#include "VgObject.h"

#include "Object/ObjectHierarchy.h"
#include "Object/ObjectKind.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

uint32_t ZgNumShapeStateClasses;
TVgXObjectClass *ZgShapeStateClasses;
uint32_t ZgNumFreeShapeStateClasses;

namespace {

enum { kClassStackEntriesPerCache = 16 };

/* Each numbering of a slot gets a serial of its own, so that a view tells a
 * slot taken again by another class (even one whose record lies at the
 * address of the class before) from the class its stack was made for. */
uint32_t *gSlotSerials;
uint32_t gNextSerial;

TVgShapeStateRecord *iRecord(TVgXObjectClass c) {
    TVgSetClassPrivate *p = c ? ZiSetClass_GetPrivate(c) : NULL;
    return p ? &p->state : NULL;
}

/* Whether the class keeps a value in the view's state stacks. */
TVgBoolean iKeepsState(TVgXObjectClass c) {
    const TVgShapeStateRecord *s = iRecord(c);
    return s && s->size != 0 ? kVgTrue : kVgFalse;
}

uint32_t iHeaderSize(void) { return ZiObjectHierarchy_AlignSize((uint32_t)sizeof(TVgViewStackElement)); }

void *iElementState(TVgViewStackElement *element) { return (unsigned char *)element + iHeaderSize(); }

TVgViewStackElement *iTopElement(TVgStack *stack) {
    TVgViewStackElement *e = (TVgViewStackElement *)ZiStack_Top(stack);
    if (e && !ZmAssert(e->magic == kViewStackElementMagic)) return NULL;
    return e;
}

TVgViewState *iState(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    TVgViewState *vs = p ? p->viewState : NULL;
    if (vs && !ZmAssert(vs->magic == kViewStateMagic)) return NULL;
    return vs;
}

TVgViewMarkState *iTopMark(TVgViewState *vs) {
    TVgViewMarkState *m = (TVgViewMarkState *)ZiStack_Top(vs->markStack);
    if (m && !ZmAssert(m->magic == kViewMarkStateMagic)) return NULL;
    return m;
}

/* The class data of the running loop's renderer, or NULL. */
TVgRendererClass *iRendererClass(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    return p ? p->rendererClass : NULL;
}

/* Whether the renderer takes updates of the state with this index; the bits
 * are read only within the field the renderer keeps. */
bool iRendererWants(const TVgRendererClass *rc, int32_t index) {
    return rc && rc->updateShapeBits && index >= 0 && (uint32_t)index < rc->nUpdateShapeBits &&
           ZiBitField_Test(rc->updateShapeBits, (uint32_t)index);
}

/* Grows a mark's bit field to hold the index. */
bool iMark_Cover(TVgViewMarkState *m, uint32_t index) {
    if (index < m->nBits) return true;
    uint32_t bits = index + 1 > ZgNumShapeStateClasses ? index + 1 : ZgNumShapeStateClasses;
    TVgBitField *grown = ZiBitField_Resize(m->bits, m->nBits, bits);
    if (grown == NULL) return false;
    if (bits > m->nBits) {
        /* Resize keeps the old masks whole; bits between the old count and
         * the end of its last mask were clear and stay so. */
        m->bits = grown;
        m->nBits = bits;
    }
    return true;
}

bool iMark_SetBit(TVgViewMarkState *m, uint32_t index) {
    if (!iMark_Cover(m, index)) return false;
    ZiBitField_Set(m->bits, index);
    m->dirty = kVgTrue;
    return true;
}

/* The class in the registry slot, while the slot has the serial given. */
TVgXObjectClass iSlotClass(uint32_t index, uint32_t serial) {
    if (index >= ZgNumShapeStateClasses || ZgShapeStateClasses[index] == NULL) return NULL;
    return gSlotSerials[index] == serial ? ZgShapeStateClasses[index] : NULL;
}

/* Deletes a class stack, telling its class of each value from the top down
 * while the class still holds the slot. */
void iClassStack_Delete(TVgObject view, TVgViewClassStack *cs, uint32_t index) {
    if (cs->stack == NULL) return;
    TVgXObjectClass c = iSlotClass(index, cs->serial);
    TVgShapeStateRecord *s = c ? iRecord(c) : NULL;
    while (TVgViewStackElement *e = iTopElement(cs->stack)) {
        if (s && s->deleteMethod) s->deleteMethod(view, iElementState(e));
        ZiStack_Pop(cs->stack);
    }
    ZiStack_Delete(cs->stack, NULL);
    cs->stack = NULL;
    cs->objectClass = NULL;
}

/* A stack of values of the class in the slot, holding its initial value. */
TVgStatus iClassStack_New(TVgObject view, TVgViewClassStack *cs, uint32_t index) {
    TVgXObjectClass c = ZgShapeStateClasses[index];
    TVgShapeStateRecord *s = iRecord(c);
    if (!ZmAssert(s != NULL && s->size > 0 && s->init != NULL)) return kVgFailure;
    uint32_t entrySize = iHeaderSize() + ZiObjectHierarchy_AlignSize(s->size);
    TVgStack *stack = ZiStack_NewWithGrowth(kClassStackEntriesPerCache, entrySize);
    if (stack == NULL) return kVgFailure;
    TVgViewStackElement *e = (TVgViewStackElement *)ZiStack_PushEmpty(stack);
    if (e == NULL) {
        ZiStack_Delete(stack, NULL);
        return kVgFailure;
    }
    e->magic = kViewStackElementMagic;
    e->mark = 0;
    memset(iElementState(e), 0, s->size);
    if (s->init(view, iElementState(e)) != kVgSuccess) {
        ZiStack_Delete(stack, NULL);
        return kVgFailure;
    }
    cs->objectClass = c;
    cs->serial = gSlotSerials[index];
    cs->stack = stack;
    return kVgSuccess;
}

/* The view's stack for a state index, made when the view has none for the
 * class now in the slot: a class numbered after the view was made, or a
 * freed slot taken again. NULL for an index no class holds, or on failure. */
TVgViewClassStack *iClassStack_For(TVgObject view, TVgViewState *vs, int32_t index) {
    if (index < 0 || (uint32_t)index >= ZgNumShapeStateClasses || ZgShapeStateClasses[index] == NULL) return NULL;
    uint32_t i = (uint32_t)index;
    if (i >= vs->nStacks) {
        uint32_t n = ZgNumShapeStateClasses;
        TVgViewClassStack *grown =
            (TVgViewClassStack *)ZiMemory_Reallocate(vs->stacks, n * (uint32_t)sizeof(TVgViewClassStack));
        if (grown == NULL) return NULL;
        memset(grown + vs->nStacks, 0, (n - vs->nStacks) * sizeof(TVgViewClassStack));
        vs->stacks = grown;
        vs->nStacks = n;
    }
    TVgViewClassStack *cs = &vs->stacks[i];
    if (cs->stack && cs->serial != gSlotSerials[i]) {
        /* made for a class that has left: its methods may be gone with it */
        ZiStack_Delete(cs->stack, NULL);
        cs->stack = NULL;
    }
    if (cs->stack == NULL && iClassStack_New(view, cs, i) != kVgSuccess) return NULL;
    return cs;
}

TVgStatus iPopIndex_Add(TVgViewState *vs, TVgViewMarkState *m, int32_t index) {
    TVgViewStateStackIndex *entry = (TVgViewStateStackIndex *)ZiStack_PushEmpty(vs->popIndexStack);
    if (entry == NULL) return kVgFailure;
    entry->magic = kViewStateStackIndexMagic;
    entry->index = index;
    m->popCount++;
    return kVgSuccess;
}

void iPopIndex_Remove(TVgViewState *vs, TVgViewMarkState *m) {
    ZiStack_Pop(vs->popIndexStack);
    m->popCount--;
}

void iBitsStack_Delete(TVgStack *stack) {
    if (stack == NULL) return;
    while (TVgViewBitsState *b = (TVgViewBitsState *)ZiStack_Top(stack)) {
        if (ZmAssert(b->magic == kViewBitsStateMagic)) ZiBitField_Delete(b->bits);
        ZiStack_Pop(stack);
    }
    ZiStack_Delete(stack, NULL);
}

void iMarkStack_Delete(TVgStack *stack) {
    if (stack == NULL) return;
    while (TVgViewMarkState *m = (TVgViewMarkState *)ZiStack_Top(stack)) {
        if (ZmAssert(m->magic == kViewMarkStateMagic)) ZiBitField_Delete(m->bits);
        ZiStack_Pop(stack);
    }
    ZiStack_Delete(stack, NULL);
}

/* A bit field for a new mark of at least the bits given: a kept one when it
 * is large enough (a smaller one is grown, or dropped when it cannot be). */
TVgBitField *iBits_Take(TVgViewState *vs, uint32_t bits, uint32_t *nBits, bool *kept) {
    *kept = false;
    TVgViewBitsState *b = (TVgViewBitsState *)ZiStack_Top(vs->bitsStack);
    if (b && ZmAssert(b->magic == kViewBitsStateMagic)) {
        if (b->nBits < bits) {
            TVgBitField *grown = ZiBitField_Resize(b->bits, b->nBits, bits);
            if (grown) {
                b->bits = grown;
                b->nBits = bits;
            } else {
                ZiBitField_Delete(b->bits);
                ZiStack_Pop(vs->bitsStack);
                b = NULL;
            }
        }
        if (b) {
            *kept = true;
            *nBits = b->nBits;
            return b->bits;
        }
    }
    TVgBitField *made = ZiBitField_New(bits);
    *nBits = bits;
    return made;
}

}  // namespace

extern "C" {

/* Registry ------------------------------------------------------------------------ */

TVgStatus ZiViewStack_Init(void) {
    ZgNumShapeStateClasses = 0;
    ZgShapeStateClasses = NULL;
    ZgNumFreeShapeStateClasses = 0;
    gSlotSerials = NULL;
    gNextSerial = 0;
    if (ZiObjectHierarchy_AddClassUpdateMethods(ZgViewClass, kVgSharedTypeShape, ZiViewStack_RegisterStateClass,
                                                ZiViewStack_UnregisterStateClass) != kVgSuccess)
        return kVgFailure;
    return ZiObjectHierarchy_AddClassUpdateMethods(ZgViewClass, kVgSharedTypeSet, ZiViewStack_RegisterStateClass,
                                                   ZiViewStack_UnregisterStateClass);
}

void ZiViewStack_Exit(void) {
    ZiMemory_Free(ZgShapeStateClasses);
    ZiMemory_Free(gSlotSerials);
    ZgShapeStateClasses = NULL;
    gSlotSerials = NULL;
    ZgNumShapeStateClasses = 0;
    ZgNumFreeShapeStateClasses = 0;
}

TVgStatus ZiViewStack_RegisterStateClass(TVgXObjectClass, TVgXObjectClass objectClass) {
    TVgShapeStateRecord *s = iRecord(objectClass);
    if (s == NULL) return kVgSuccess;
    /* A class below one that keeps state takes the record of the nearest
     * such ancestor of its family, keeping its own set and push: the class
     * is served as its kind, whose state the renderers and the getters
     * know, also when it answers the kind's state methods as its own. */
    if (TVgXObjectClass a = ZiObjectClass_FindServingAncestor(objectClass, iKeepsState)) {
        const TVgShapeStateRecord *from = iRecord(a);
        s->sharing = kVgTrue;
        s->index = from->index;
        s->size = from->size;
        s->init = from->init;
        if (s->set == NULL) s->set = from->set;
        if (s->push == NULL) s->push = from->push;
        s->update = from->update;
        s->get = from->get;
        s->reserved = from->reserved;
        s->deleteMethod = from->deleteMethod;
        return kVgSuccess;
    }
    if (s->size == 0) return kVgSuccess;
    s->sharing = kVgFalse;
    uint32_t slot = ZgNumShapeStateClasses;
    if (ZgNumFreeShapeStateClasses > 0) {
        for (slot = 0; slot < ZgNumShapeStateClasses && ZgShapeStateClasses[slot] != NULL; ++slot) {
        }
        if (!ZmAssert(slot < ZgNumShapeStateClasses)) return kVgFailure;
        ZgNumFreeShapeStateClasses--;
    } else {
        if (!ZmAssert(s->index == -1)) return kVgFailure;
        uint32_t n = ZgNumShapeStateClasses + 1;
        TVgXObjectClass *classes =
            (TVgXObjectClass *)ZiMemory_Reallocate(ZgShapeStateClasses, n * (uint32_t)sizeof(TVgXObjectClass));
        if (classes == NULL) return kVgFailure;
        ZgShapeStateClasses = classes;
        uint32_t *serials = (uint32_t *)ZiMemory_Reallocate(gSlotSerials, n * (uint32_t)sizeof(uint32_t));
        if (serials == NULL) return kVgFailure;
        gSlotSerials = serials;
        ZgNumShapeStateClasses = n;
    }
    ZgShapeStateClasses[slot] = objectClass;
    gSlotSerials[slot] = ++gNextSerial;
    s->index = (int32_t)slot;
    return kVgSuccess;
}

void ZiViewStack_UnregisterStateClass(TVgXObjectClass, TVgXObjectClass objectClass) {
    TVgShapeStateRecord *s = iRecord(objectClass);
    if (s == NULL || s->size == 0 || s->sharing || ZgShapeStateClasses == NULL) return;
    for (uint32_t i = 0; i < ZgNumShapeStateClasses; ++i) {
        if (ZgShapeStateClasses[i] != objectClass) continue;
        ZgShapeStateClasses[i] = NULL;
        if (++ZgNumFreeShapeStateClasses == ZgNumShapeStateClasses) ZiViewStack_Exit();
        return;
    }
}

/* A view's stacks ------------------------------------------------------------------ */

TVgStatus ZiViewStack_New(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    TVgViewState *vs = (TVgViewState *)ZiMemory_Allocate((uint32_t)sizeof(TVgViewState));
    if (vs == NULL) return kVgFailure;
    memset(vs, 0, sizeof *vs);
    vs->magic = kViewStateMagic;
    p->viewState = vs;
    if (ZgNumShapeStateClasses > 0) {
        vs->stacks =
            (TVgViewClassStack *)ZiMemory_Allocate(ZgNumShapeStateClasses * (uint32_t)sizeof(TVgViewClassStack));
        if (vs->stacks == NULL) {
            ZiViewStack_Delete(view);
            return kVgFailure;
        }
        memset(vs->stacks, 0, ZgNumShapeStateClasses * sizeof(TVgViewClassStack));
        vs->nStacks = ZgNumShapeStateClasses;
    }
    vs->markStack = ZiStack_New((uint32_t)sizeof(TVgViewMarkState));
    vs->popIndexStack = ZiStack_New((uint32_t)sizeof(TVgViewStateStackIndex));
    vs->bitsStack = ZiStack_New((uint32_t)sizeof(TVgViewBitsState));
    bool ok = vs->markStack && vs->popIndexStack && vs->bitsStack;
    for (uint32_t i = 0; ok && i < vs->nStacks; ++i)
        if (ZgShapeStateClasses[i]) ok = iClassStack_New(view, &vs->stacks[i], i) == kVgSuccess;
    if (!ok) {
        ZiViewStack_Delete(view);
        return kVgFailure;
    }
    return kVgSuccess;
}

void ZiViewStack_Delete(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    TVgViewState *vs = p ? p->viewState : NULL;
    if (vs == NULL) return;
    p->viewState = NULL;
    /* marks left by a loop that never ended own their bit fields too */
    iMarkStack_Delete(vs->markStack);
    if (vs->popIndexStack) ZiStack_Delete(vs->popIndexStack, NULL);
    iBitsStack_Delete(vs->bitsStack);
    for (uint32_t i = 0; i < vs->nStacks; ++i) iClassStack_Delete(view, &vs->stacks[i], i);
    ZiMemory_Free(vs->stacks);
    vs->magic = 0;
    ZiMemory_Free(vs);
}

TVgStatus ZiViewStack_Push(TVgObject view) {
    TVgViewState *vs = iState(view);
    if (vs == NULL) return kVgFailure;
    TVgViewMarkState *top = iTopMark(vs);
    uint32_t wanted = ZgNumShapeStateClasses > 0 ? ZgNumShapeStateClasses : 1;
    if (top && top->nBits > wanted) wanted = top->nBits;
    uint32_t nBits = 0;
    bool kept = false;
    TVgBitField *bits = iBits_Take(vs, wanted, &nBits, &kept);
    if (bits == NULL) return kVgFailure;
    ZiBitField_ClearAll(bits, nBits);
    TVgBoolean dirty;
    if (top) {
        ZiBitField_Copy(top->bits, bits, top->nBits);
        dirty = top->dirty;
    } else {
        /* The first mark of a pass: everything the renderer takes is due. */
        dirty = kVgTrue;
        TVgRendererClass *rc = iRendererClass(view);
        if (rc && rc->updateShapeBits && rc->nUpdateShapeBits > 0)
            ZiBitField_Copy(rc->updateShapeBits, bits, rc->nUpdateShapeBits < nBits ? rc->nUpdateShapeBits : nBits);
    }
    TVgViewMarkState *m = (TVgViewMarkState *)ZiStack_PushEmpty(vs->markStack);
    if (m == NULL) {
        if (!kept) ZiBitField_Delete(bits);
        return kVgFailure;
    }
    m->magic = kViewMarkStateMagic;
    m->popCount = 0;
    m->dirty = dirty;
    m->nBits = nBits;
    m->bits = bits;
    if (kept) ZiStack_Pop(vs->bitsStack);
    vs->mark++;
    return kVgSuccess;
}

void ZiViewStack_Pop(TVgObject view) {
    TVgViewState *vs = iState(view);
    TVgViewMarkState *top = vs ? iTopMark(vs) : NULL;
    if (!ZmAssert(top != NULL)) return;
    TVgViewMarkState popped = *top;
    ZiStack_Pop(vs->markStack);
    TVgViewMarkState *previous = iTopMark(vs);
    TVgRendererClass *rc = iRendererClass(view);

    /* changes not yet sent stay pending below */
    if (popped.dirty && previous) {
        if (iMark_Cover(previous, popped.nBits - 1)) {
            ZiBitField_Or(popped.bits, popped.nBits, previous->bits);
        } else {
            ZiBitField_Or(popped.bits, previous->nBits, previous->bits);
        }
        previous->dirty = kVgTrue;
    }
    TVgViewBitsState *keep = (TVgViewBitsState *)ZiStack_PushEmpty(vs->bitsStack);
    if (keep) {
        keep->magic = kViewBitsStateMagic;
        keep->nBits = popped.nBits;
        keep->bits = popped.bits;
    } else {
        ZiBitField_Delete(popped.bits);
    }

    for (uint32_t n = popped.popCount; n > 0; --n) {
        TVgViewStateStackIndex *entry = (TVgViewStateStackIndex *)ZiStack_Top(vs->popIndexStack);
        if (!ZmAssert(entry != NULL && entry->magic == kViewStateStackIndexMagic)) break;
        int32_t index = entry->index;
        TVgViewClassStack *cs =
            index >= 0 && (uint32_t)index < vs->nStacks ? &vs->stacks[index] : (TVgViewClassStack *)NULL;
        TVgViewStackElement *e = cs && cs->stack ? iTopElement(cs->stack) : NULL;
        /* A stack rebuilt for another class in this mark holds nothing of
         * the class that pushed here; only this mark's own value goes. */
        if (e && e->mark == vs->mark && e->mark > 0) {
            TVgXObjectClass c = iSlotClass((uint32_t)index, cs->serial);
            TVgShapeStateRecord *s = c ? iRecord(c) : NULL;
            if (s && s->deleteMethod) s->deleteMethod(view, iElementState(e));
            ZiStack_Pop(cs->stack);
        }
        if (previous && iRendererWants(rc, index)) {
            if (!iMark_SetBit(previous, (uint32_t)index)) previous->dirty = kVgTrue;
        }
        ZiStack_Pop(vs->popIndexStack);
    }
    vs->mark--;
}

void ZiViewStack_PopAll(TVgObject view) {
    TVgViewState *vs = iState(view);
    while (vs && vs->mark > 0) ZiViewStack_Pop(view);
}

int32_t ZiViewStack_GetMarkCount(const TVgViewState *viewState) { return viewState ? viewState->mark : 0; }

TVgStatus ZiViewStack_SetState(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData) {
    TVgShapeStateRecord *s = iRecord(objectClass);
    if (s == NULL || s->index < 0 || s->size == 0) return kVgSuccess;
    TVgViewState *vs = iState(view);
    TVgViewMarkState *m = vs ? iTopMark(vs) : NULL;
    if (!ZmAssert(m != NULL)) return kVgFailure;
    TVgViewClassStack *cs = iClassStack_For(view, vs, s->index);
    if (cs == NULL) return kVgFailure;
    if (iRendererWants(iRendererClass(view), s->index) && !iMark_SetBit(m, (uint32_t)s->index)) return kVgFailure;

    TVgViewStackElement *top = iTopElement(cs->stack);
    if (!ZmAssert(top != NULL)) return kVgFailure;
    if (top->mark >= vs->mark) {
        /* the class changed in this mark already: change its value in place */
        if (s->set) return s->set(view, iElementState(top), objectClass, object, publicData);
        if (!ZmAssert(publicData != NULL)) return kVgFailure;
        memcpy(iElementState(top), publicData, s->size);
        return kVgSuccess;
    }
    TVgViewStackElement *e = (TVgViewStackElement *)ZiStack_PushEmpty(cs->stack);
    if (e == NULL) return kVgFailure;
    e->magic = kViewStackElementMagic;
    e->mark = vs->mark;
    if (iPopIndex_Add(vs, m, s->index) != kVgSuccess) {
        ZiStack_Pop(cs->stack);
        return kVgFailure;
    }
    TVgStatus status = kVgSuccess;
    if (s->push) {
        status = s->push(view, iElementState(top), iElementState(e), objectClass, object, publicData);
    } else if (ZmAssert(publicData != NULL)) {
        memcpy(iElementState(e), publicData, s->size);
    } else {
        status = kVgFailure;
    }
    if (status != kVgSuccess) {
        iPopIndex_Remove(vs, m);
        ZiStack_Pop(cs->stack);
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiViewStack_UpdateRenderer(TVgObject view) {
    TVgViewState *vs = iState(view);
    TVgViewMarkState *m = vs ? iTopMark(vs) : NULL;
    if (!ZmAssert(m != NULL)) return kVgFailure;
    if (!m->dirty) return kVgSuccess;
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    TVgRendererClass *rc = p->rendererClass;
    for (uint32_t word = 0; word < ZmBitField_MaxMaskIndex(m->nBits); ++word) {
        while (uint32_t mask = ZiBitField_GetMask(m->bits, word * 32)) {
            uint32_t bit = ZiBitField_GetBitNumber(mask & (0u - mask));
            uint32_t index = word * 32 + bit;
            ZiBitField_Clear(m->bits, index);
            TVgViewClassStack *cs = iClassStack_For(view, vs, (int32_t)index);
            if (cs == NULL) {
                if (index < ZgNumShapeStateClasses && ZgShapeStateClasses[index]) return kVgFailure;
                continue; /* the class has left */
            }
            void *state = iElementState(iTopElement(cs->stack));
            TVgShapeStateRecord *s = iRecord(ZgShapeStateClasses[index]);
            TVgStatus status = kVgSuccess;
            if (s && s->update) {
                status = s->update(view, state);
            } else if (rc && rc->updateShapeMethods) {
                TVgXFunctionPointer method = ZiMethodTable_Get(rc->updateShapeMethods, (int32_t)index);
                if (method) status = ((TVgXRendererUpdateStateMethod)method)(view, p->rendererPrivate, state);
            }
            if (status != kVgSuccess) return kVgFailure;
            m = iTopMark(vs); /* an update may have pushed and popped */
            if (m == NULL) return kVgFailure;
        }
    }
    m->dirty = kVgFalse;
    return kVgSuccess;
}

TVgStatus ZiViewStack_GetState(TVgObject view, TVgXObjectClass objectClass, void *destination) {
    TVgShapeStateRecord *s = iRecord(objectClass);
    if (s == NULL || s->index < 0 || s->size == 0) return kVgFailure;
    TVgViewState *vs = iState(view);
    TVgViewClassStack *cs = vs ? iClassStack_For(view, vs, s->index) : NULL;
    if (cs == NULL) return kVgFailure;
    void *state = iElementState(iTopElement(cs->stack));
    if (s->get) return s->get(view, state, destination) != kVgFailure ? kVgSuccess : kVgFailure;
    memcpy(destination, state, s->size);
    return kVgSuccess;
}

void *ZiViewStack_GetStatePointer(TVgObject view, TVgXObjectClass objectClass) {
    TVgShapeStateRecord *s = iRecord(objectClass);
    if (s == NULL || s->index < 0 || s->size == 0) return NULL;
    TVgViewState *vs = iState(view);
    TVgViewClassStack *cs = vs ? iClassStack_For(view, vs, s->index) : NULL;
    return cs ? iElementState(iTopElement(cs->stack)) : NULL;
}

}  // extern "C"
