/*
 * The highlight style: it holds a reference to the attribute set that
 * highlighted geometry takes (or none), in its objects and in every element
 * of the view's highlight stack, each element with a reference of its own.
 * The set every view starts from is made when the attribute set class is
 * there, and released when either class goes.
 */
#include "Object/Shape/Style/Style.h"

#include "VgAttribute.h"
#include "VgObject.h"

#include "IO/ObjectIO.h"
#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Set.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewStack.h"

TVgObject ZgDefaultHighlightSet;

namespace {

TVgXObjectClass gHighlightClass;

/* A submitted highlight's data is a pointer to the reference it carries. */
TVgObject iSubmitted(const void *data) { return data ? *(const TVgObject *)data : NULL; }

/* 'newo': a pointer to the set (or NULL) the style's New takes. */
TVgStatus iNew(TVgObject, void *privateData, const void *parameter) {
    if (!ZiObject_CheckRecordGiven(parameter, "highlight") || !ZiHighlightStyle_CheckSet(iSubmitted(parameter)))
        return kVgFailure;
    *(TVgObject *)privateData = ZiShared_GetReferenceOrNull(iSubmitted(parameter));
    return kVgSuccess;
}

TVgStatus iDuplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    *(TVgObject *)toPrivate = ZiShared_GetReferenceOrNull(*(const TVgObject *)fromPrivate);
    return kVgSuccess;
}

void iDelete(TVgObject, void *privateData) { ZiShared_ReleaseHeld((TVgObject *)privateData); }

const void *iPeek(TVgObject style) { return (const char *)style + gHighlightClass->instanceOffset; }

TVgStatus iStateInit(TVgObject, void *state) {
    *(TVgObject *)state = ZiShared_GetReferenceOrNull(ZgDefaultHighlightSet);
    return kVgSuccess;
}

TVgStatus iStatePush(TVgObject, void *, void *state, TVgXObjectClass, TVgObject, const void *data) {
    *(TVgObject *)state = ZiShared_GetReferenceOrNull(iSubmitted(data));
    return kVgSuccess;
}

TVgStatus iStateSet(TVgObject, void *state, TVgXObjectClass, TVgObject, const void *data) {
    ZiShared_ReplaceHeld((TVgObject *)state, iSubmitted(data));
    return kVgSuccess;
}

TVgStatus iStateGet(TVgObject, void *state, void *destination) {
    *(TVgObject *)destination = ZiShared_GetReferenceOrNull(*(const TVgObject *)state);
    return kVgSuccess;
}

void iStateDelete(TVgObject, void *state) { ZiShared_ReleaseHeld((TVgObject *)state); }

void iDefaultSet_Release() { ZiShared_ReleaseHeld(&ZgDefaultHighlightSet); }

/* The default set every view starts from goes with the highlight class
 * alone; a subclass that leaves takes nothing with it. */
void iUnregister(TVgXObjectClass objectClass, void *) {
    if (objectClass != gHighlightClass) return;
    iDefaultSet_Release();
    gHighlightClass = NULL;
}

/* The default set follows the attribute set class; other classes under
 * 'set ' mean nothing to the highlight. */
bool iIsAttributeSetClass(TVgXObjectClass c) { return c->types[c->nTypes - 1] == kVgSetTypeAttribute; }

TVgStatus iSetClassRegistered(TVgXObjectClass, TVgXObjectClass c) {
    if (!iIsAttributeSetClass(c) || ZgDefaultHighlightSet) return kVgSuccess;
    TVgObject set = ZiAttributeSet_New();
    if (set == NULL) return kVgFailure;
    const TVgColorRGB red = {1.0f, 0.0f, 0.0f};
    if (ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &red) != kVgSuccess) {
        ZiObject_Dispose(set);
        return kVgFailure;
    }
    ZgDefaultHighlightSet = set;
    return kVgSuccess;
}

void iSetClassUnregistered(TVgXObjectClass, TVgXObjectClass c) {
    if (iIsAttributeSetClass(c)) iDefaultSet_Release();
}

/* The scene file reader and traverser are the highlight record's. */
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iDuplicate;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeek;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)iUnregister;
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(sizeof(TVgObject));
        case kVgXMethodTypeShapeStateInit: return (TVgXFunctionPointer)iStateInit;
        case kVgXMethodTypeShapeStatePush: return (TVgXFunctionPointer)iStatePush;
        case kVgXMethodTypeShapeStateSet: return (TVgXFunctionPointer)iStateSet;
        case kVgXMethodTypeShapeStateGet: return (TVgXFunctionPointer)iStateGet;
        case kVgXMethodTypeShapeStateDelete: return (TVgXFunctionPointer)iStateDelete;
        default: return ZiStyleIO_MetaHandler(kVgStyleTypeHighlight, methodType);
    }
}

}  // namespace

extern "C" {

TVgStatus ZiHighlightStyle_RegisterClass(void) {
    gHighlightClass = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeStyle, kVgStyleTypeHighlight, "HighlightStyle",
                                                            iMetaHandler, NULL, 0, sizeof(TVgObject));
    if (gHighlightClass == NULL) return kVgFailure;
    return ZiObjectHierarchy_AddClassUpdateMethods(gHighlightClass, kVgSharedTypeSet, iSetClassRegistered,
                                                   iSetClassUnregistered);
}

TVgXObjectClass ZiHighlightStyle_GetClass(void) { return gHighlightClass; }

TVgBoolean ZiHighlightStyle_CheckSet(TVgObject attributeSet) {
    return attributeSet == NULL || ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "highlight")
               ? kVgTrue
               : kVgFalse;
}

TVgObject ZiHighlightStyle_New(TVgObject attributeSet) {
    if (gHighlightClass == NULL) return NULL;
    return ZmObject_New(gHighlightClass, &attributeSet);
}

TVgStatus ZiHighlightStyle_Set(TVgObject style, TVgObject attributeSet) {
    TVgObject *held = (TVgObject *)ZiStyle_GetKindData(style, kVgStyleTypeHighlight);
    if (held == NULL) return kVgFailure;
    ZiShared_ReplaceHeld(held, attributeSet);
    return kVgSuccess;
}

TVgObject ZiHighlightStyle_Get(TVgObject style) {
    const TVgObject *held = (const TVgObject *)ZiStyle_GetKindData(style, kVgStyleTypeHighlight);
    return held ? ZiShared_GetReferenceOrNull(*held) : NULL;
}

TVgStatus ZiView_GetHighlightStyleState(TVgObject view, TVgObject *value) {
    if (gHighlightClass == NULL) return kVgFailure;
    return ZiViewStack_GetState(view, gHighlightClass, value);
}

}  // extern "C"
