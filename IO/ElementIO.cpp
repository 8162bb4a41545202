/*
 * File methods of elements and of the set family. Reading and writing
 * elements waits for the scene file readers and writers, so the file codes
 * answer nothing yet; the surface shader attribute's element methods, which
 * keep its shader's reference count right, and the boolean and switch
 * labels are here in full.
 */
#include "IO/ElementIO.h"
#include "IO/Label.h"
#include "IO/ObjectIO.h"

#include "VgAttribute.h"
#include "VgObject.h"

#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"

namespace {

enum { kShaderType = 'shdr', kSurfaceShaderType = 'sush' };

/* The surface shader a source holds, or NULL after the post. */
TVgObject iSurfaceShader_Source(const void *fromData) {
    TVgObject shader = fromData ? *(const TVgObject *)fromData : NULL;
    /* The shader comes in the attribute's data, past the export's checks. */
    if (!ZiObject_IsLive(shader) || !ZiElementIO_IsSurfaceShader(shader)) {
        ZmError_Post(kVgErrorInvalidObject, "Not a surface shader");
        return NULL;
    }
    return shader;
}

TVgStatus iSurfaceShader_CopyReference(const void *fromData, void *toData) {
    TVgObject shader = iSurfaceShader_Source(fromData);
    if (shader == NULL) return kVgFailure;
    *(TVgObject *)toData = ZiShared_GetReference(shader);
    return kVgSuccess;
}

TVgStatus iSurfaceShader_CopyDuplicate(const void *fromData, void *toData) {
    TVgObject shader = iSurfaceShader_Source(fromData);
    if (shader == NULL) return kVgFailure;
    TVgObject copy = ZiObjectHierarchy_DuplicateObject(shader);
    if (copy == NULL) return kVgFailure;
    *(TVgObject *)toData = copy;
    return kVgSuccess;
}

TVgStatus iSurfaceShader_CopyReplace(const void *fromData, void *toData) {
    TVgObject shader = iSurfaceShader_Source(fromData);
    if (shader == NULL) return kVgFailure;
    TVgObject held = *(TVgObject *)toData;
    *(TVgObject *)toData = ZiShared_GetReference(shader);
    if (held) ZiObject_Dispose(held);
    return kVgSuccess;
}

void iSurfaceShader_Delete(void *data) {
    TVgObject held = *(TVgObject *)data;
    *(TVgObject *)data = NULL;
    if (held) ZiObject_Dispose(held);
}

}  // namespace

extern "C" {

TVgXFunctionPointer ZiElementIO_Param2DMetaHandler(TVgXMethodType) { return NULL; }
TVgXFunctionPointer ZiElementIO_Vector3DMetaHandler(TVgXMethodType) { return NULL; }
TVgXFunctionPointer ZiElementIO_Float32MetaHandler(TVgXMethodType) { return NULL; }
TVgXFunctionPointer ZiElementIO_ColorRGBMetaHandler(TVgXMethodType) { return NULL; }
TVgXFunctionPointer ZiElementIO_Tangent2DMetaHandler(TVgXMethodType) { return NULL; }
TVgXFunctionPointer ZiElementIO_HighlightStateMetaHandler(TVgXMethodType) { return NULL; }
TVgXFunctionPointer ZiElementIO_EditedMetaHandler(TVgXMethodType) { return NULL; }

TVgBoolean ZiElementIO_IsSurfaceShader(TVgObject object) {
    if (!ZiShared_IsShared(object)) return kVgFalse;
    TVgXObjectClass c = object->header.objectClass;
    return c->nTypes >= 4 && c->types[1] == kVgSharedTypeShape && c->types[2] == kShaderType &&
                   c->types[3] == kSurfaceShaderType
               ? kVgTrue
               : kVgFalse;
}

TVgXFunctionPointer ZiElementIO_SurfaceShaderMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyGet:
        case kVgXMethodTypeAttributeCopyInherit: return (TVgXFunctionPointer)iSurfaceShader_CopyReference;
        case kVgXMethodTypeElementCopyDuplicate: return (TVgXFunctionPointer)iSurfaceShader_CopyDuplicate;
        case kVgXMethodTypeElementCopyReplace: return (TVgXFunctionPointer)iSurfaceShader_CopyReplace;
        case kVgXMethodTypeElementDelete: return (TVgXFunctionPointer)iSurfaceShader_Delete;
        case kVgXMethodTypeAttributeInherit: return VgXMethod_FromValue(1);
        /* 'trvs' joins these once the scene file writers land. */
        default: return NULL;
    }
}

TVgStatus ZiElementIO_RegisterLabels(void) {
    static const TVgLabelEntry boolean[] = {{"True", 1}, {"False", 0}};
    static const TVgLabelEntry onOff[] = {{"On", 1}, {"Off", 0}};
    return ZmLabel_RegisterList(5, boolean) && ZmLabel_RegisterList(22, onOff) ? kVgSuccess : kVgFailure;
}

TVgXFunctionPointer ZiSetIO_MetaHandler(TVgXMethodType) { return NULL; }
TVgXFunctionPointer ZiAttributeSetIO_MetaHandler(TVgXMethodType) { return NULL; }

}  // extern "C"
