/*
 * Renderer classes: registration of Renderer and the built-in renderer
 * classes, the 'rgst' that reads a renderer class's methods into its record
 * once and enters the class in the renderer class table, renderers made by
 * type, nick names, and the configuration operations behind the exports.
 */
#include "Object/Renderer/Renderer.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"

#include "VgObject.h"

#include "Object/ObjectKind.h"
#include "Object/Renderer/RendererMethodTables.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Turns a renderer class's answers to method codes into a record of function pointers, and keeps
// the classes in a global array that enumeration and creation by type walk.
// ZiRendererClass_Register fills the record, checks it, has the per-kind method tables built and
// enters the class last; ZiRendererClass_Unregister takes these steps back. Operations on a
// renderer find the record through the object's class and pass the call on with the instance data
// of the level that serves it. ZiRenderer_Register must run first, since record lookups go through
// ZgRendererClass and answer NULL without it.
TVgXObjectClass *ZgRendererClasses;
uint32_t ZgNumRendererClasses;
uint32_t ZgNumRendererClassesRemoved;
TVgXObjectClass ZgRendererClass;

namespace {

// The type path runs from the root type down, so its last entry is the class's own type. nTypes
// must be at least 1, or the index wraps.
TVgObjectType iLeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

// The path decides: it must begin with the shared type followed by the renderer type, so the base
// class with its two entries passes as well as the classes below it. The record check comes first
// because the other tests read the record's fields.
bool iIsRendererClass(TVgXObjectClass c) {
    return ZiObjectClass_IsClassRecord(c) && c->nTypes >= 2 && c->types[0] == kVgObjectTypeShared &&
           c->types[1] == kVgSharedTypeRenderer;
}

// Gives the untyped method pointer the signature that belongs to its code. The cast is unchecked,
// so T and the code must match at the call; a wrong pair still compiles and goes wrong only when
// the method runs.
template <typename T>
T iMethod(TVgXObjectClass c, TVgXMethodType code) {
    return (T)ZiObjectClass_GetMethod(c, code);
}

// Asks the class for its nick name once, so that later lookups copy a stored string. The last byte
// is set to the terminator whatever the method wrote, so a name keeps at most
// kVgRendererNickNameLength - 1 characters; a reported length of 0 counts as no name.
void iReadNickName(TVgRendererClass *r) {
    r->nickName[0] = '\0';
    if (r->getNickNameString == NULL) return;
    uint32_t actual = 0;
    r->getNickNameString(r->nickName, kVgRendererNickNameLength, &actual);
    r->nickName[kVgRendererNickNameLength - 1] = '\0';
    if (actual == 0) r->nickName[0] = '\0';
}

// A code that finds no answer leaves NULL in the record, which later code tests before it calls.
// The codes that ZiRenderer_VirtualMetaHandler answers get the view's defaults instead, unless the
// class answers them itself.
void iReadMethods(TVgXObjectClass c, TVgRendererClass *r) {
    // The answer to this code is a truth value carried in a method pointer, not a function, so it
    // is converted back and never called.
    r->isInteractive = (TVgBoolean)VgXMethod_ToValue(ZiObjectClass_GetMethod(c, kVgXMethodTypeRendererIsInteractive));
    r->modalConfigure = iMethod<TVgXRendererModalConfigureMethod>(c, kVgXMethodTypeRendererModalConfigure);
    r->getNickNameString = iMethod<TVgXRendererGetNickNameStringMethod>(c, kVgXMethodTypeRendererGetNickNameString);
    // Has to follow the line that stores getNickNameString, because iReadNickName calls the method
    // through the record.
    iReadNickName(r);
    r->getConfigurationData =
        iMethod<TVgXRendererGetConfigurationDataMethod>(c, kVgXMethodTypeRendererGetConfigurationData);
    r->setConfigurationData =
        iMethod<TVgXRendererSetConfigurationDataMethod>(c, kVgXMethodTypeRendererSetConfigurationData);
    r->startFrame = iMethod<TVgXRendererStartFrameMethod>(c, kVgXMethodTypeRendererStartFrame);
    r->startPass = iMethod<TVgXRendererStartPassMethod>(c, kVgXMethodTypeRendererStartPass);
    r->flushFrame = iMethod<TVgXRendererFlushFrameMethod>(c, kVgXMethodTypeRendererFlushFrame);
    r->endPass = iMethod<TVgXRendererEndPassMethod>(c, kVgXMethodTypeRendererEndPass);
    r->endFrame = iMethod<TVgXRendererEndFrameMethod>(c, kVgXMethodTypeRendererEndFrame);
    r->cancel = iMethod<TVgXRendererCancelMethod>(c, kVgXMethodTypeRendererCancel);
    r->push = iMethod<TVgXRendererPushMethod>(c, kVgXMethodTypeRendererPush);
    r->pop = iMethod<TVgXRendererPopMethod>(c, kVgXMethodTypeRendererPop);
    r->isBBoxVisible = iMethod<TVgXRendererIsBoundingBoxVisibleMethod>(c, kVgXMethodTypeRendererIsBoundingBoxVisible);
    r->submitObject = iMethod<TVgXRendererSubmitObjectMethod>(c, kVgXMethodTypeRendererSubmitObject);
    r->beginGroup = iMethod<TVgXRendererBeginGroupMethod>(c, kVgXMethodTypeRendererBeginGroup);
    r->endGroup = iMethod<TVgXRendererEndGroupMethod>(c, kVgXMethodTypeRendererEndGroup);
    r->submitStyleClass = iMethod<TVgXRendererSubmitClassMethod>(c, kVgXMethodTypeRendererSubmitStyle);
    r->submitAttributeSetClass = iMethod<TVgXRendererSubmitClassMethod>(c, kVgXMethodTypeRendererSubmitAttributeSet);
    r->submitShaderClass = iMethod<TVgXRendererSubmitClassMethod>(c, kVgXMethodTypeRendererSubmitShader);
    r->submitTransformClass = iMethod<TVgXRendererSubmitClassMethod>(c, kVgXMethodTypeRendererSubmitTransform);
    r->submitCameraClass = iMethod<TVgXRendererSubmitClassMethod>(c, kVgXMethodTypeRendererSubmitCamera);
    r->submitLightClass = iMethod<TVgXRendererSubmitClassMethod>(c, kVgXMethodTypeRendererSubmitLight);
    r->submitGeometryClass = iMethod<TVgXRendererSubmitClassMethod>(c, kVgXMethodTypeRendererSubmitGeometryClass);
    // The metahandlers are only stored here; ZiRendererMethods_Register has them asked class by
    // class. They must be in the record by then, since a NULL metahandler there means no table and
    // no watch for its kind.
    r->updateStyleMetaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeRendererUpdateStyleMetaHandler);
    r->updateShaderMetaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeRendererUpdateShaderMetaHandler);
    r->updateAttribute.metaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeRendererUpdateAttributeMetaHandler);
    r->updateMatrix.metaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeRendererUpdateMatrixMetaHandler);
    r->submitCamera.metaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeRendererSubmitCameraMetaHandler);
    r->submitLight.metaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeRendererSubmitLightMetaHandler);
    r->submitGeometry.metaHandler = iMethod<TVgXMetaHandler>(c, kVgXMethodTypeRendererSubmitGeometryMetaHandler);
}

/* A class keeps its slot for life; a new class takes the lowest free one. */
TVgStatus iTable_Enter(TVgXObjectClass c) {
    // Holes are filled before the array grows. With slots A, free, C and one slot counted as
    // removed, a new class D lands in slot 1, the removed count drops to 0 and the array still has
    // three slots.
    if (ZgNumRendererClassesRemoved >= 1) {
        for (uint32_t i = 0; i < ZgNumRendererClasses; ++i) {
            if (ZgRendererClasses[i] == NULL) {
                ZgRendererClasses[i] = c;
                ZgNumRendererClassesRemoved--;
                return kVgSuccess;
            }
        }
        ZmError_Post(kVgErrorInternal, "ZiRendererClass_Register: Tables are foobar!");
    }
    // The result goes to a second pointer first, so that on failure ZgRendererClasses and its
    // count stay as they were.
    TVgXObjectClass *grown = (TVgXObjectClass *)ZiMemory_Reallocate(
        ZgRendererClasses, (uint32_t)((ZgNumRendererClasses + 1) * sizeof(TVgXObjectClass)));
    if (grown == NULL) return kVgFailure;
    ZgRendererClasses = grown;
    ZgRendererClasses[ZgNumRendererClasses++] = c;
    return kVgSuccess;
}

// Common start of the operations that call a renderer's methods. The assertion does not end the
// function: NULL is still returned for an object that is no renderer, so callers test the result
// as well.
TVgRendererClass *iClassRecord_Of(TVgObject renderer) {
    TVgRendererClass *r = ZiRendererClass_GetPrivate(renderer->header.objectClass);
    ZmAssert(r != NULL);
    return r;
}

}  // namespace

extern "C" {

/* The class Renderer ----------------------------------------------------------- */

TVgXFunctionPointer ZiRenderer_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiRenderer_Delete;
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiRenderer_New;
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiRendererClass_Register;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)ZiRendererClass_Unregister;
        default: return NULL;
    }
}

TVgXFunctionPointer ZiRenderer_VirtualMetaHandler(TVgXMethodType methodType) {
    // These answers reach the classes below Renderer that do not answer the code themselves. That
    // is why a record has group, visibility, geometry and object methods even when its class
    // leaves them out; without an entry here the record would hold NULL.
    switch (methodType) {
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)ZiRenderer_Copy;
        /* the view's defaults, which a renderer class may answer itself */
        case kVgXMethodTypeRendererBeginGroup: return (TVgXFunctionPointer)ZiView_DefaultBeginGroup;
        case kVgXMethodTypeRendererIsBoundingBoxVisible: return (TVgXFunctionPointer)ZiView_DefaultIsBoundingBoxVisible;
        case kVgXMethodTypeRendererEndGroup: return (TVgXFunctionPointer)ZiView_DefaultEndGroup;
        case kVgXMethodTypeRendererSubmitGeometryClass: return (TVgXFunctionPointer)ZiView_DefaultSubmitGeometryClass;
        case kVgXMethodTypeRendererSubmitObject: return (TVgXFunctionPointer)ZiView_DefaultSubmitObject;
        default: return NULL;
    }
}

/* Only a class that can run a frame makes renderers: the base class, whose
 * record holds none of the frame's methods, makes none. */
TVgStatus ZiRenderer_New(TVgObject renderer, void *privateData, const void *) {
    const TVgRendererClass *r = ZiRendererClass_GetPrivate(renderer->header.objectClass);
    // The startFrame test can tell the base class apart because ZiRendererClass_Register refuses a
    // class below Renderer that lacks the method, so NULL means the base's zeroed record.
    if (r == NULL || r->startFrame == NULL) return ZiObject_RefuseCreation(renderer, "only as one of its kinds");
    ((TVgRendererPrivate *)privateData)->view = NULL;
    return kVgSuccess;
}

// There is nothing to release: the view pointer in the instance data is not a counted reference.
void ZiRenderer_Delete(TVgObject, void *) {}

/* The copy every renderer class finds through the base's virtual
 * metahandler, after any 'dupl' or 'copy' of its own: a fresh renderer of
 * its class, no setting carried over. */
TVgObject ZiRenderer_Copy(TVgObject renderer) {
    // The creation data is NULL, so a class whose renderers are copied this way must accept being
    // created without any.
    return ZiObjectHierarchy_NewObject(renderer->header.objectClass, NULL, __FILE__, __LINE__);
}

// The steps are ordered so that a class is listed only once its record and tables are complete. A
// failure on the way leaves no entry in the array.
TVgStatus ZiRendererClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    TVgRendererClass *r = (TVgRendererClass *)classPrivate;
    if (!ZmAssert(r != NULL)) return kVgFailure;
    // ZiRendererMethods_Register does not reset every table pointer itself and counts on finding
    // NULL there, so the whole slice is cleared before anything is read into it.
    memset(r, 0, sizeof *r);
    // The base class has no frame methods and no tables, and it never enters the array, so
    // ZiRendererClass_GetNext does not report it.
    if (iLeafType(objectClass) == kVgSharedTypeRenderer) return kVgSuccess;
    iReadMethods(objectClass, r);
    // These four are required. Others, such as endFrame or flushFrame, may stay NULL in an
    // accepted record.
    if (r->startFrame == NULL || r->startPass == NULL || r->endPass == NULL || r->cancel == NULL) {
        ZmError_Post(kVgErrorRequiredMethodMissing, "ZiRendererClass_Register");
        return kVgFailure;
    }
    if (ZiRendererMethods_Register(objectClass, r) != kVgSuccess) return kVgFailure;
    if (iTable_Enter(objectClass) != kVgSuccess) {
        // The tables and watches were built one step earlier. Left in place, the watches would go
        // on adding classes to a renderer class that was refused.
        ZiRendererMethods_Unregister(objectClass, r);
        return kVgFailure;
    }
    return kVgSuccess;
}

void ZiRendererClass_Unregister(TVgXObjectClass objectClass, void *classPrivate) {
    // The base class takes the whole array with it, so the classes below it have to be
    // unregistered before. It has no method tables to take down and returns early.
    if (iLeafType(objectClass) == kVgSharedTypeRenderer) {
        ZiMemory_Free(ZgRendererClasses);
        ZgRendererClasses = NULL;
        ZgNumRendererClasses = 0;
        ZgNumRendererClassesRemoved = 0;
        ZgRendererClass = NULL;
        return;
    }
    ZmAssert(ZgNumRendererClassesRemoved < ZgNumRendererClasses);
    for (uint32_t i = 0; i < ZgNumRendererClasses; ++i) {
        if (ZgRendererClasses[i] != objectClass) continue;
        /* The last slot goes with its class (a registration that fails
         * after entering the table leaves no hole); any other stays free
         * for the next class, so that the others keep theirs. */
        ZgRendererClasses[i] = NULL;
        // With slots A, B, C, removing C lowers the count to 2, while removing A keeps the count
        // at 3 and records one free slot. The memory is not shrunk; the next growth reallocates
        // for the count plus one.
        if (i + 1 == ZgNumRendererClasses)
            ZgNumRendererClasses--;
        else
            ZgNumRendererClassesRemoved++;
        break;
    }
    // Reached also when the search found no slot, as for a class whose registration failed before
    // it entered the array.
    ZiRendererMethods_Unregister(objectClass, (TVgRendererClass *)classPrivate);
}

TVgStatus ZiRenderer_Register(void) {
    ZgRendererClasses = NULL;
    ZgNumRendererClasses = 0;
    ZgNumRendererClassesRemoved = 0;
    // ZgRendererClass must be set before the built-in classes follow, because their registration
    // finds their records through it.
    ZgRendererClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeRenderer, "Renderer",
                                                            ZiRenderer_MetaHandler, ZiRenderer_VirtualMetaHandler,
                                                            sizeof(TVgRendererClass), sizeof(TVgRendererPrivate));
    if (ZgRendererClass == NULL) return kVgFailure;
    // This function answers a TVgBoolean and the ones after it a TVgStatus, hence the different
    // test.
    if (!ZiWireFrame_Register()) return kVgFailure;
    if (ZiGenericRenderer_Register() != kVgSuccess) return kVgFailure;
    if (ZiPickRenderer_Register() != kVgSuccess) return kVgFailure;
    if (ZiBoundingRenderer_Register() != kVgSuccess) return kVgFailure;
    if (ZiWritingRenderer_Register() != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

/* Records ----------------------------------------------------------------------- */

TVgBoolean ZiRenderer_IsRenderer(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && iIsRendererClass(c) ? kVgTrue : kVgFalse;
}

/* The renderer level's slice of the class record, at the offset the
 * renderer base's registration laid out. */
TVgRendererClass *ZiRendererClass_GetPrivate(TVgXObjectClass objectClass) {
    // NULL is an ordinary answer here, and callers use it as the test for a renderer class. While
    // the base class itself registers, the global is not yet assigned, so ZiRendererClass_Register
    // works on the slice it is handed instead of looking it up.
    if (ZgRendererClass == NULL || !iIsRendererClass(objectClass)) return NULL;
    return (TVgRendererClass *)((char *)objectClass + ZgRendererClass->classOffset);
}

// Reads the Renderer level's part of the instance, which each renderer has in the same layout. The
// data that a class's own methods work on comes from ZiRenderer_GetLeafPrivate.
TVgRendererPrivate *ZiRenderer_GetPrivate(TVgObject renderer) {
    if (ZgRendererClass == NULL || !ZiRenderer_IsRenderer(renderer)) return NULL;
    return (TVgRendererPrivate *)ZiObjectClass_GetPrivate(ZgRendererClass, renderer);
}

/* A renderer's methods are handed the slice of the level that answers
 * them: a class below a renderer that starts its frames as that renderer
 * does is served as it. */
void *ZiRenderer_GetLeafPrivate(TVgObject renderer) {
    TVgXObjectClass c = renderer->header.objectClass;
    // Say class X sits below renderer K and leaves startFrame to it: the serving level is K, and
    // the methods get K's data, whose layout they know. startFrame stands for the whole set of
    // methods, so a class that answers it gets its own slice in every call.
    TVgXObjectClass level =
        ZiRendererClass_GetPrivate(c) ? ZiObjectClass_GetServingLevel(c, kVgXMethodTypeRendererStartFrame) : c;
    return ZiObjectClass_GetPrivate(level, renderer);
}

// For a path of shared, renderer, 'Rdpk' the answer is 'Rdpk', and a class below that one gives
// the same. The base class, with only two entries, gives 0.
TVgObjectType ZiRendererClass_GetRendererType(TVgXObjectClass objectClass) {
    return iIsRendererClass(objectClass) && objectClass->nTypes >= 3 ? objectClass->types[2] : 0;
}

TVgObjectType ZiRenderer_GetType(TVgObject renderer) {
    return ZiRendererClass_GetRendererType(renderer->header.objectClass);
}

/* Operations -------------------------------------------------------------------- */

TVgObject ZiRenderer_NewFromType(TVgObjectType type) {
    // 0 is the answer of ZiRendererClass_GetRendererType for a class without a renderer type, so
    // it can't name one to create.
    if (type == 0) return NULL;
    // The comparison uses the type directly below Renderer, so a class further down matches under
    // its kind's type too, and the lowest slot wins. Without a match the answer is NULL and no
    // error is posted here.
    for (uint32_t i = 0; i < ZgNumRendererClasses; ++i) {
        TVgXObjectClass c = ZgRendererClasses[i];
        if (c && ZiRendererClass_GetRendererType(c) == type)
            return ZiObjectHierarchy_NewObject(c, NULL, __FILE__, __LINE__);
    }
    return NULL;
}

TVgBoolean ZiRendererClass_GetNickNameString(TVgObjectType type, char *nickName) {
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
    if (c == NULL) return kVgFalse;
    // The type was looked up among the classes of all kinds, so the path is searched for the
    // renderer type before the record is asked for.
    bool isRenderer = false;
    for (uint32_t i = 0; i < c->nTypes; ++i)
        if (c->types[i] == kVgSharedTypeRenderer) isRenderer = true;
    TVgRendererClass *r = isRenderer ? ZiRendererClass_GetPrivate(c) : NULL;
    if (r == NULL) return kVgFalse;
    // Copies the terminator as well, so the caller's buffer needs room for
    // kVgRendererNickNameLength bytes in the longest case. A renderer without a nick name gives an
    // empty string and still kVgTrue.
    memcpy(nickName, r->nickName, strlen(r->nickName) + 1);
    return kVgTrue;
}

// Steps through the array with the caller's variable as the cursor: NULL starts, and each answer
// is passed back in for the next one. With slots A, free, C the answers are A, C and then NULL,
// all with kVgSuccess.
TVgStatus ZiRendererClass_GetNext(TVgXObjectClass *objectClass) {
    if (objectClass == NULL) {
        ZmError_Post(kVgErrorInvalidParameter, NULL);
        return kVgFailure;
    }
    uint32_t from = 0;
    if (*objectClass != NULL) {
        uint32_t i = 0;
        while (i < ZgNumRendererClasses && ZgRendererClasses[i] != *objectClass) ++i;
        // The cursor must still be in the array, so a class that was unregistered between two
        // calls ends the walk with an error. The caller's variable is left unchanged in that case.
        if (i == ZgNumRendererClasses) {
            ZmError_Post(kVgErrorInvalidParameter, "This function didn't give you that objectClass");
            return kVgFailure;
        }
        from = i + 1;
    }
    /* Free slots are passed over, so a NULL answer always means the end. */
    *objectClass = NULL;
    for (uint32_t i = from; i < ZgNumRendererClasses; ++i) {
        if (ZgRendererClasses[i]) {
            *objectClass = ZgRendererClasses[i];
            break;
        }
    }
    return kVgSuccess;
}

void ZiRenderer_SetView(TVgObject renderer, TVgObject view) {
    TVgRendererPrivate *p = ZiRenderer_GetPrivate(renderer);
    // Stores the bare pointer without counting it, so whoever sets a view has to replace or clear
    // it before that view goes away.
    if (ZmAssert(p != NULL)) p->view = view;
}

TVgBoolean ZiRenderer_IsInteractive(TVgObject renderer) {
    TVgRendererClass *r = iClassRecord_Of(renderer);
    return r ? r->isInteractive : (TVgBoolean)kVgFalse;
}

TVgBoolean ZiRenderer_HasModalConfigure(TVgObject renderer) {
    TVgRendererClass *r = iClassRecord_Of(renderer);
    return r && r->modalConfigure ? kVgTrue : kVgFalse;
}

TVgStatus ZiRenderer_ModalConfigure(TVgObject renderer, void *dialogAnchor, TVgBoolean *canceled) {
    TVgRendererClass *r = iClassRecord_Of(renderer);
    if (r == NULL) return kVgFailure;
    // An absent method is an error here, and canceled is left untouched;
    // ZiRenderer_HasModalConfigure lets a caller find out beforehand.
    if (r->modalConfigure == NULL) {
        ZmError_Post(kVgErrorNotSupported, "VgRenderer_ModalConfigure not supported");
        return kVgFailure;
    }
    return r->modalConfigure(renderer, dialogAnchor, canceled, ZiRenderer_GetLeafPrivate(renderer));
}

TVgStatus ZiRenderer_GetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize,
                                          uint32_t *actualDataSize) {
    TVgRendererClass *r = iClassRecord_Of(renderer);
    if (r == NULL) return kVgFailure;
    if (r->getConfigurationData == NULL) {
        // Having no configuration is not an error when reading: the size becomes 0 and the buffer
        // stays untouched. Setting data on such a renderer does fail, since the data would be
        // lost.
        if (actualDataSize) *actualDataSize = 0;
        return kVgSuccess;
    }
    return r->getConfigurationData(renderer, dataBuffer, bufferSize, actualDataSize,
                                   ZiRenderer_GetLeafPrivate(renderer));
}

TVgStatus ZiRenderer_SetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize) {
    TVgRendererClass *r = iClassRecord_Of(renderer);
    if (r == NULL) return kVgFailure;
    if (r->setConfigurationData == NULL) {
        ZmError_Post(kVgErrorNotSupported, "VgRenderer_SetConfigurationData not supported");
        return kVgFailure;
    }
    return r->setConfigurationData(renderer, dataBuffer, bufferSize, ZiRenderer_GetLeafPrivate(renderer));
}

TVgStatus ZiRenderer_StartLoop(TVgObject view, TVgXObjectClass rendererClass, const void *creationData) {
    if (!ZmAssert(rendererClass != NULL)) return kVgFailure;
    TVgObject renderer = ZiObjectHierarchy_NewObject(rendererClass, creationData, __FILE__, __LINE__);
    if (renderer == NULL) return kVgFailure;
    TVgStatus status = ZiView_Start(view, renderer);
    // Gives up the reference from the creation whether or not the start succeeded. After a success
    // the view's own reference keeps the renderer alive; after a failure nothing here holds on to
    // it.
    ZiObject_Dispose(renderer);
    return status;
}

/* Syncing and flushing go through the view whose renderer this is. */
TVgStatus ZiRenderer_Sync(TVgObject renderer, TVgObject view) {
    TVgObject current = NULL;
    ZiView_GetRenderer(view, &current);
    // ZiView_GetRenderer hands out a reference, which is given back at once. Afterwards current
    // serves only for comparing addresses and must not be used as an object.
    if (current) ZiObject_Dispose(current);
    if (current != renderer) {
        ZmError_Post(kVgErrorRendererNotSet, "VgRenderer_Sync: Wrong renderer for view");
        return kVgFailure;
    }
    return ZiView_Sync(view);
}

TVgStatus ZiRenderer_Flush(TVgObject renderer, TVgObject view) {
    // Asks for the renderer of the running traversal, not the one set on the view as
    // ZiRenderer_Sync does, and gets it without a reference to dispose.
    if (ZiView_GetTraversalRenderer(view) != renderer) {
        ZmError_Post(kVgErrorRendererNotSet, "VgRenderer_Sync: Wrong renderer for view");
        return kVgFailure;
    }
    return ZiView_Flush(view);
}

}  // extern "C"
