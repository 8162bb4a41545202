/*
 * The attribute set in force in a view: the attribute set class's state on
 * the view's stacks (the set in force, which attributes may differ from what
 * the renderer was last told, and the state below), submitting an attribute
 * set, telling the renderer exactly the attributes that changed, and the
 * view's getters of the set in force.
 */
#include "Object/AttributeSet.h"

#include "Object/Renderer/RendererMethodTables.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewStack.h"
#include "System/Assertion.h"

namespace {

/* The bit count a changed field is made with: one per mask index. */
uint32_t iChanged_Bits(void) {
    uint32_t n = ZiAttributeSet_GetAttributeClassCount();
    return n > 0 ? n : 1;
}

uint32_t iChanged_Capacity(const TVgBitField *changed) { return changed ? changed->maxMaskIndex * 32 : 0; }

/* Ors one field into another over the words both have, within a bit count. */
void iChanged_Or(const TVgBitField *from, TVgBitField *into, uint32_t bits) {
    uint32_t words = ZmBitField_MaxMaskIndex(bits);
    if (words > from->maxMaskIndex) words = from->maxMaskIndex;
    if (words > into->maxMaskIndex) words = into->maxMaskIndex;
    for (uint32_t i = 0; i < words; ++i) into->masks[i] |= from->masks[i];
}

bool iChanged_Any(const TVgBitField *changed) {
    for (uint32_t i = 0; i < changed->maxMaskIndex; ++i)
        if (changed->masks[i]) return true;
    return false;
}

void iChanged_Mark(TVgAttributeSetState *state, uint32_t index) {
    if (state && state->changed && (index >> 5) < state->changed->maxMaskIndex) ZiBitField_Set(state->changed, index);
}

/* The attribute class at a mask index above the built-in ones. */
TVgXObjectClass iIndexedClass(uint32_t index) {
    if (!ZmAssert(ZgAttributeIndexTable != NULL)) return NULL;
    return (TVgXObjectClass)VgXMethod_ToValue(ZiMethodTable_Get(ZgAttributeIndexTable, (int32_t)index));
}

/* Tells the renderer where the value of one attribute lies (NULL when the
 * set in force lacks it) and keeps the state below marked for it. */
TVgStatus iUpdate_One(TVgObject view, TVgAttributeSetState *state, uint32_t index, TVgAttributeType type) {
    void *value = type != kVgAttributeTypeNone ? ZiAttributeSet_GetPointer(state->attributeSet, type) : NULL;
    if (ZiView_UpdateRendererAttribute(view, index, value) != kVgSuccess) return kVgFailure;
    iChanged_Mark(state->previous, index);
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgObject ZiAttributeSet_NewDefault(void) {
    if (!ZmAssert(gDefaultAttributeSet != NULL)) return NULL;
    return ZiObjectHierarchy_DuplicateObject(gDefaultAttributeSet);
}

TVgStatus ZiAttributeSet_Submit(TVgObject attributeSet, TVgObject view) {
    return ZiView_SubmitAttributeSet(view, attributeSet->header.objectClass, attributeSet,
                                     ZiObject_PeekData(attributeSet));
}

/* State methods -------------------------------------------------------------------- */

TVgStatus ZiAttributeSet_StateInit(TVgObject, void *stateData) {
    TVgAttributeSetState *state = (TVgAttributeSetState *)stateData;
    state->attributeSet = NULL;
    state->previous = NULL;
    if (!ZmAssert(gDefaultAttributeSet != NULL)) return kVgFailure;
    uint32_t bits = iChanged_Bits();
    state->changed = ZiBitField_New(bits);
    if (state->changed == NULL) return kVgFailure;
    /* the first update tells the renderer everything it takes */
    ZiBitField_SetAll(state->changed, bits);
    state->attributeSet = ZiShared_GetReference(gDefaultAttributeSet);
    return kVgSuccess;
}

TVgStatus ZiAttributeSet_StatePush(TVgObject, void *oldStateData, void *newStateData, TVgXObjectClass, TVgObject object,
                                   const void *) {
    TVgAttributeSetState *old = (TVgAttributeSetState *)oldStateData, *state = (TVgAttributeSetState *)newStateData;
    state->previous = NULL;
    state->changed = NULL;
    state->attributeSet = ZiAttributeSet_New();
    if (state->attributeSet == NULL) return kVgFailure;
    uint32_t bits = iChanged_Bits();
    if (old->changed && iChanged_Capacity(old->changed) > bits) bits = iChanged_Capacity(old->changed);
    state->changed = ZiBitField_New(bits);
    if (state->changed != NULL) {
        ZiBitField_ClearAll(state->changed, bits);
        if (old->changed) iChanged_Or(old->changed, state->changed, bits);
        if (ZiAttributeSet_InheritMarked(old->attributeSet, object, state->attributeSet, state->changed) ==
            kVgSuccess) {
            state->previous = old;
            return kVgSuccess;
        }
        ZiBitField_Delete(state->changed);
        state->changed = NULL;
    }
    ZiObject_Dispose(state->attributeSet);
    state->attributeSet = NULL;
    return kVgFailure;
}

TVgStatus ZiAttributeSet_StateSet(TVgObject, void *stateData, TVgXObjectClass, TVgObject object, const void *) {
    TVgAttributeSetState *state = (TVgAttributeSetState *)stateData;
    /* the bottom state holds the shared default set, which is never changed */
    if (!ZmAssert(state->attributeSet != gDefaultAttributeSet)) return kVgFailure;
    return ZiAttributeSet_InheritMarked(state->attributeSet, object, state->attributeSet, state->changed);
}

TVgStatus ZiAttributeSet_StateGet(TVgObject, void *stateData, void *destination) {
    TVgAttributeSetState *state = (TVgAttributeSetState *)stateData;
    *(TVgObject *)destination = state->attributeSet ? ZiShared_GetReference(state->attributeSet) : NULL;
    return kVgSuccess;
}

TVgStatus ZiAttributeSet_StateUpdate(TVgObject view, void *stateData) {
    TVgAttributeSetState *state = (TVgAttributeSetState *)stateData;
    if (state->changed == NULL) return kVgSuccess;
    uint32_t nRendererBits = 0;
    const TVgBitField *rendererBits = ZiView_GetRendererAttributeMask(view, &nRendererBits);
    const uint32_t nClasses = ZiAttributeSet_GetAttributeClassCount();
    ZmAssert(nRendererBits <= nClasses);
    /* what the renderer cannot take is dropped */
    ZiRendererMethods_AndUpdateBits(rendererBits, nRendererBits, state->changed, iChanged_Capacity(state->changed));

    for (uint32_t word = 0; word < state->changed->maxMaskIndex; ++word) {
        uint32_t mask = state->changed->masks[word];
        while (mask) {
            uint32_t bit = ZiBitField_GetBitNumber(mask & (0u - mask));
            mask &= mask - 1u;
            uint32_t index = word * 32 + bit;
            TVgAttributeType type = kVgAttributeTypeNone;
            if (word == 0) {
                type = (TVgAttributeType)(bit + 1);
            } else if (ZmAssert(index < nClasses)) {
                TVgXObjectClass c = iIndexedClass(index);
                if (c) type = ZiElementClass_GetType(c);
            }
            /* a failed update keeps every mark: the renderer is told again */
            if (iUpdate_One(view, state, index, type) != kVgSuccess) return kVgFailure;
        }
    }
    ZiBitField_ClearAll(state->changed, iChanged_Capacity(state->changed));
    return kVgSuccess;
}

void ZiAttributeSet_StateDelete(TVgObject view, void *stateData) {
    TVgAttributeSetState *state = (TVgAttributeSetState *)stateData;
    if (state->attributeSet) ZiObject_Dispose(state->attributeSet);
    state->attributeSet = NULL;
    if (state->changed == NULL) return;
    TVgAttributeSetState *previous = state->previous;
    if (previous && previous->changed && iChanged_Any(state->changed)) {
        uint32_t nRendererBits = 0;
        ZiView_GetRendererAttributeMask(view, &nRendererBits);
        iChanged_Or(state->changed, previous->changed, nRendererBits);
    }
    ZiBitField_Delete(state->changed);
    state->changed = NULL;
}

/* The view's getters ------------------------------------------------------------ */

TVgStatus ZiAttributeSet_GetViewState(TVgObject view, TVgObject *attributeSet) {
    *attributeSet = NULL;
    return ZiViewStack_GetState(view, ZgAttributeSetClass, attributeSet);
}

TVgStatus ZiView_GetAttributeState(TVgObject view, TVgAttributeType attributeType, void *data) {
    TVgObject set = NULL;
    if (ZiAttributeSet_GetViewState(view, &set) != kVgSuccess || set == NULL) return kVgFailure;
    TVgStatus status = ZiAttributeSet_Get(set, attributeType, data);
    ZiObject_Dispose(set);
    return status;
}

}  // extern "C"
