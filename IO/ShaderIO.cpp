/*
 * File methods of the shaders: the UV boundary labels; the shader data
 * (boundaries and UV transform), each written only when it is not a new
 * shader's; the illumination shaders with the lights of their light group;
 * and the texture shader, whose texture follows it.
 */
#include "IO/ObjectIO.h"

#include "IO/IOClassMethods.h"
#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Shape/Light/Light.h"
#include "Object/Shape/Shader/Shader.h"
#include "Object/Shape/Texture/Texture.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

namespace {

enum : uint32_t { kBoundaryLabels = 17 };
enum : TVgObjectType { kShaderUVTransformType = 'sduv' };

TVgXObjectClass gUVTransformClass;

bool iIsIdentity(const TVgMatrix3x3 &m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m.value[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

/* The shader data ------------------------------------------------------------------------------ */

TVgStatus iShaderData_TraverseData(TVgObject object, const void *, TVgObject view) {
    TVgShaderPrivate *p = ZiShader_GetPrivate(object);
    if (p == NULL) return kVgFailure;
    if ((p->uBoundary != 0 || p->vBoundary != 0) &&
        ZiView_SubmitSubObjectData(view, ZgShaderClass, 8, p, NULL) != kVgSuccess)
        return kVgFailure;
    return ZiView_SubmitWriteClassData(view, gUVTransformClass, object);
}

TVgStatus iShaderData_Write(const void *data, TVgObject file) {
    const TVgShaderPrivate *p = (const TVgShaderPrivate *)data;
    return ZiEnum_Write(kBoundaryLabels, p->uBoundary, file) == kVgSuccess
               ? ZiEnum_Write(kBoundaryLabels, p->vBoundary, file)
               : (TVgStatus)kVgFailure;
}

TVgStatus iShaderData_ReadData(TVgObject object, TVgObject file) {
    TVgShaderPrivate *p = ZiShader_IsShader(object) ? ZiShader_GetPrivate(object) : NULL;
    if (p == NULL) {
        ZmError_Post(kVgErrorMissingSubObject, "Shader data not attached to shader.");
        return kVgFailure;
    }
    uint32_t u = 0, v = 0;
    if (ZiEnum_Read(kBoundaryLabels, &u, file) != kVgSuccess || ZiEnum_Read(kBoundaryLabels, &v, file) != kVgSuccess)
        return kVgFailure;
    p->uBoundary = (TVgShaderUVBoundary)u;
    p->vBoundary = (TVgShaderUVBoundary)v;
    return kVgSuccess;
}

/* The UV transform: data = the shader; nothing is declared for none or the
 * identity, so no record is written. */
TVgStatus iUVTransform_Traverse(TVgObject, const void *data, TVgObject view) {
    TVgShaderPrivate *p = ZiShader_GetPrivate((TVgObject)data);
    if (p == NULL) return kVgFailure;
    if (p->uvTransform == NULL || iIsIdentity(*p->uvTransform)) return kVgSuccess;
    return ZiView_SubmitWriteData(view, 36, p->uvTransform, NULL);
}

TVgStatus iUVTransform_Write(const void *data, TVgObject file) {
    return ZiMatrix3x3_Write((const TVgMatrix3x3 *)data, file);
}

TVgStatus iUVTransform_ReadData(TVgObject object, TVgObject file) {
    TVgShaderPrivate *p = ZiShader_IsShader(object) ? ZiShader_GetPrivate(object) : NULL;
    if (p == NULL) {
        ZmError_Post(kVgErrorMissingSubObject, "ShaderUVTransform not attached to shader.");
        return kVgFailure;
    }
    TVgMatrix3x3 m = {};
    if (ZiMatrix3x3_Read(&m, file) != kVgSuccess) return kVgFailure;
    if (p->uvTransform == NULL) {
        p->uvTransform = (TVgMatrix3x3 *)ZiMemory_Allocate(sizeof(TVgMatrix3x3));
        if (p->uvTransform == NULL) return kVgFailure;
    }
    *p->uvTransform = m;
    return kVgSuccess;
}

TVgXFunctionPointer iUVTransform_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iUVTransform_ReadData;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iUVTransform_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iUVTransform_Write;
        default: return NULL;
    }
}

/* Illumination shaders ------------------------------------------------------------------------- */

/* The lights of the light group follow the record, so that the reader,
 * which gathers them into a new group, gets them back. */
TVgStatus iIllumination_Traverse(TVgObject object, const void *, TVgObject view) {
    if (ZiView_SubmitWriteData(view, 0, NULL, NULL) != kVgSuccess) return kVgFailure;
    TVgObject group = NULL;
    if (object == NULL || ZiIlluminationShader_GetLightGroup(object, &group) != kVgSuccess || group == NULL)
        return kVgSuccess;
    TVgStatus status = kVgSuccess;
    TVgGroupPosition at = NULL;
    if (ZiGroup_GetFirstPosition(group, &at) != kVgSuccess) status = kVgFailure;
    while (status == kVgSuccess && at) {
        TVgObject member = NULL;
        status = ZiGroup_GetPositionObject(group, at, &member);
        if (status == kVgSuccess && member) {
            status = ZiView_SubmitWriteObject(view, member);
            ZiObject_Dispose(member);
        }
        if (status == kVgSuccess) status = ZiGroup_GetNextPosition(group, &at);
    }
    ZiObject_Dispose(group);
    return status;
}

TVgStatus iIllumination_AddLight(TVgObject shader, TVgObject light) {
    TVgObject group = NULL;
    if (ZiIlluminationShader_GetLightGroup(shader, &group) != kVgSuccess) return kVgFailure;
    if (group == NULL) {
        group = ZiLightGroup_New();
        if (group == NULL || ZiIlluminationShader_SetLightGroup(shader, group) != kVgSuccess) {
            if (group) ZiObject_Dispose(group);
            return kVgFailure;
        }
    }
    TVgStatus status = ZiGroup_AddObject(group, light) ? kVgSuccess : kVgFailure;
    ZiObject_Dispose(group);
    return status;
}

/* A light joins the shader's group; anything else is left to the shader,
 * as any shape keeps what its reader does not take. */
uint32_t iIllumination_Take(TVgObject, TVgObject object, void *shader) {
    if (!ZiLight_IsLight(object)) return ZcContainerObject_Left;
    if (iIllumination_AddLight((TVgObject)shader, object) != kVgSuccess) return ZcContainerObject_Failed;
    ZiObject_Dispose(object);
    return ZcContainerObject_Taken;
}

/* Any of the three kinds: a new shader of the class being read. */
TVgObject iIllumination_Read(TVgObject file) {
    TVgXObjectClass c = ZiFile_GetReadObjectClass(file);
    TVgObject shader = c ? ZmObject_New(c, NULL) : NULL;
    if (shader == NULL) return NULL;
    const TVgContainerReading reading = {shader,
                                         iIllumination_Take,
                                         shader,
                                         ZcContainerLeft_Keep,
                                         NULL,
                                         ZcContainerEmpty_FailsUnlessKept,
                                         ZcContainerTypes_WithNext};
    if (ZiFile_ReadContainer(file, &reading) == kVgSuccess) return shader;
    ZiObject_Dispose(shader);
    return NULL;
}

/* The texture shader ------------------------------------------------------------------------------ */

/* A texture shader is read only with its texture: one without is not
 * written, and declares nothing. */
TVgStatus iTextureShader_Traverse(TVgObject object, const void *data, TVgObject view) {
    TVgObject texture = NULL;
    if (object) {
        if (ZiTextureShader_GetTexture(object, &texture) != kVgSuccess) return kVgFailure;
    } else if (data) {
        texture = ZiShared_GetReferenceOrNull(*(const TVgObject *)data);
    }
    if (texture == NULL) {
        ZmError_Post(kVgErrorInconsistentFileData, "No texture in texture shader");
        return kVgFailure;
    }
    /* without its texture the shader would read back as none: a texture
     * the file cannot hold leaves the shader out with it, no record
     * begun, and what holds the shader (a group, an attribute set) is
     * written with the rest of what it holds */
    if (!ZiObject_IsWritable(texture, ZiView_GetWriteFile(view))) {
        ZiObject_PostNotWritable(texture);
        ZiObject_Dispose(texture);
        return kVgSuccess;
    }
    TVgStatus status = ZiView_SubmitWriteData(view, 0, NULL, NULL);
    if (status == kVgSuccess) status = ZiView_SubmitWriteObject(view, texture);
    ZiObject_Dispose(texture);
    return status;
}

/* The first texture is the shader's; what comes before it is dropped. */
struct TTextureShaderReading {
    TVgObject shader;
    bool textured;
};

uint32_t iTextureShader_Take(TVgObject, TVgObject object, void *context) {
    TTextureShaderReading *r = (TTextureShaderReading *)context;
    if (!ZiTexture_IsTexture(object)) return ZcContainerObject_Left;
    if (ZiTextureShader_SetTexture(r->shader, object) != kVgSuccess) return ZcContainerObject_Failed;
    ZiObject_Dispose(object);
    r->textured = true;
    return ZcContainerObject_TakenLast;
}

TVgObject iTextureShader_Read(TVgObject file) {
    TTextureShaderReading r = {ZiTextureShader_New(NULL), false};
    if (r.shader == NULL) return NULL;
    const TVgContainerReading reading = {NULL,
                                         iTextureShader_Take,
                                         &r,
                                         ZcContainerLeft_Drop,
                                         "TextureShader",
                                         ZcContainerEmpty_Fails,
                                         ZcContainerTypes_WithNext};
    const bool read = ZiFile_ReadContainer(file, &reading) == kVgSuccess;
    if (read && r.textured) return r.shader;
    if (read) ZmError_Post(kVgErrorInconsistentFileData, "No texture in texture shader");
    ZiObject_Dispose(r.shader);
    return NULL;
}

}  // namespace

extern "C" {

TVgStatus ZiShaderIO_RegisterLabels(void) {
    static const TVgLabelEntry boundary[] = {{"Wrap", 0}, {"Clamp", 1}};
    return ZmLabel_RegisterList(kBoundaryLabels, boundary);
}

TVgStatus ZiShaderUVTransform_RegisterClass(void) {
    gUVTransformClass = ZiObjectHierarchy_RegisterClassByType(
        kVgObjectTypeMetafileData, kShaderUVTransformType, "ShaderUVTransform", iUVTransform_MetaHandler, NULL, 0, 0);
    return gUVTransformClass ? kVgSuccess : kVgFailure;
}

TVgXFunctionPointer ZiShaderIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    switch (kind) {
        case kVgShapeTypeShader:
            switch (methodType) {
                case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iShaderData_ReadData;
                case kVgXMethodTypeObjectTraverseData: return (TVgXFunctionPointer)iShaderData_TraverseData;
                case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iShaderData_Write;
                default: return NULL;
            }
        case kVgShaderTypeIllumination:
            if (methodType == kVgXMethodTypeObjectRead) return (TVgXFunctionPointer)iIllumination_Read;
            return methodType == kVgXMethodTypeObjectTraverse ? (TVgXFunctionPointer)iIllumination_Traverse : NULL;
        case kVgSurfaceShaderTypeTexture:
            if (methodType == kVgXMethodTypeObjectRead) return (TVgXFunctionPointer)iTextureShader_Read;
            return methodType == kVgXMethodTypeObjectTraverse ? (TVgXFunctionPointer)iTextureShader_Traverse : NULL;
        default: return NULL;
    }
}

}  // extern "C"
