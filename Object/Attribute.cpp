/*
 * Attribute classes: Attribute ('eatt') fills its inheritance record for
 * every class below it; the built-in attribute classes answer their element
 * type and hand the rest to the scene file element metahandlers; inherited
 * copies of attribute elements.
 */
#include "Object/Attribute.h"

#include "IO/ElementIO.h"
#include "System/Assertion.h"

#include <string.h>

// Registers the attribute branch of the class tree and keeps, for the classes in it, a record of
// how their elements pass from parent to child. ZiAttribute_RegisterClass sets this variable
// before it adds the built-in classes; until then ZiAttributeClass_GetPrivate answers NULL.
// ZiAttributeClass_Register, offered through the Attribute metahandler, looks up a class's
// inheritance methods once and stores them in its record. ZiAttribute_CopyInherit later depends on
// that record to fill a new element, and the merging of element lists reads its inherit flag.
TVgXObjectClass ZgAttributeClass;

namespace {

enum { kAttributeInheritDefault1 = 'asdf', kAttributeInheritDefault2 = 'aidf' };

/* A built-in attribute class answers its element type; its file methods
 * (and the surface shader's element methods) come from the scene file
 * element metahandler of its value kind. */
template <TVgElementType ElementType, TVgXMetaHandler FileMetaHandler>
TVgXFunctionPointer iBuiltIn_MetaHandler(TVgXMethodType methodType) {
    // Tested before the file metahandler is asked, so the number given here always decides. The
    // answer is an integer carried in a function pointer type: it must be read back as a value,
    // never called.
    if (methodType == kVgXMethodTypeElementType) return VgXMethod_FromValue((uintptr_t)ElementType);
    return FileMetaHandler(methodType);
}

// The type is the object type the class is registered under; the element type is a separate
// number, built into the metaHandler instantiation. The size is that of the element's data in
// bytes.
struct TBuiltInAttribute {
    const char *name;
    TVgObjectType type;
    uint32_t size;
    TVgXMetaHandler metaHandler;
};

// The numbers 1 to 11 double as attribute types: attribute sets use number n as bit n - 1 of their
// mask, so Normal, number 3, is bit 2. Renumbering a row would break its match with those masks
// and with the lookup table of value offsets.
const TBuiltInAttribute kBuiltInAttributes[] = {
    {"SurfaceUV", 'sruv', sizeof(TVgParam2D), iBuiltIn_MetaHandler<1, ZiElementIO_Param2DMetaHandler>},
    {"ShadingUV", 'shuv', sizeof(TVgParam2D), iBuiltIn_MetaHandler<2, ZiElementIO_Param2DMetaHandler>},
    {"Normal", 'nrml', sizeof(TVgVector3D), iBuiltIn_MetaHandler<3, ZiElementIO_Vector3DMetaHandler>},
    {"AmbientCoefficient", 'camb', sizeof(float), iBuiltIn_MetaHandler<4, ZiElementIO_Float32MetaHandler>},
    {"DiffuseColor", 'kdif', sizeof(TVgColorRGB), iBuiltIn_MetaHandler<5, ZiElementIO_ColorRGBMetaHandler>},
    {"SpecularColor", 'kspc', sizeof(TVgColorRGB), iBuiltIn_MetaHandler<6, ZiElementIO_ColorRGBMetaHandler>},
    {"SpecularControl", 'cspc', sizeof(float), iBuiltIn_MetaHandler<7, ZiElementIO_Float32MetaHandler>},
    {"TransparencyColor", 'kxpr', sizeof(TVgColorRGB), iBuiltIn_MetaHandler<8, ZiElementIO_ColorRGBMetaHandler>},
    {"SurfaceTangent", 'srtn', sizeof(TVgTangent2D), iBuiltIn_MetaHandler<9, ZiElementIO_Tangent2DMetaHandler>},
    {"HighlightState", 'hlst', sizeof(TVgSwitch), iBuiltIn_MetaHandler<10, ZiElementIO_HighlightStateMetaHandler>},
    {"SurfaceShaderAttribute", 'ssat', sizeof(TVgObject),
     iBuiltIn_MetaHandler<11, ZiElementIO_SurfaceShaderMetaHandler>},
    {"Edited", 'edit', sizeof(uint32_t), iBuiltIn_MetaHandler<kVgElementTypeEdited, ZiElementIO_EditedMetaHandler>},
};

}  // namespace

extern "C" {

TVgXFunctionPointer ZiAttribute_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        // A plain value again, not a method to call.
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiAttributeClass_Register;
        default: return NULL;
    }
}

TVgStatus ZiAttributeClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    TVgAttributeClassPrivate *p = (TVgAttributeClassPrivate *)classPrivate;
    if (!ZmAssert(ZiObjectClass_IsClassRecord(objectClass)) || !ZmAssert(p != NULL)) return kVgFailure;
    // May be NULL, in which case ZiAttribute_NewInherited falls back to a byte copy.
    p->copyInherit = (TVgXElementCopyMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeAttributeCopyInherit);
    // Only the presence of an answer is recorded. A custom attribute whose class leaves this at 0
    // is dropped when element lists are merged or copied for inheritance.
    p->inherit = ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeAttributeInherit) != NULL ? 1 : 0;
    p->reserved1 = ZiObjectClass_GetMethod(objectClass, kAttributeInheritDefault1);
    p->reserved2 = ZiObjectClass_GetMethod(objectClass, kAttributeInheritDefault2);
    return kVgSuccess;
}

TVgStatus ZiAttribute_RegisterClass(void) {
    // The class-private size given here reserves the TVgAttributeClassPrivate slice that
    // ZiAttributeClass_Register fills. The parent comes first because the built-in classes below
    // name it as theirs.
    ZgAttributeClass =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeElement, kVgElementTypeAttribute, "Attribute",
                                              ZiAttribute_MetaHandler, NULL, sizeof(TVgAttributeClassPrivate), 0);
    if (ZgAttributeClass == NULL) return kVgFailure;
    for (const TBuiltInAttribute &a : kBuiltInAttributes)
        if (ZiObjectHierarchy_RegisterClassByType(kVgElementTypeAttribute, a.type, a.name, a.metaHandler,
                                                  ZiElement_VirtualMetaHandler, 0, a.size) == NULL)
            return kVgFailure;
    return kVgSuccess;
}

// Uses the same parent and virtual metahandler as the built-in classes, so a class added at run
// time is also found by ZiAttributeClass_GetPrivate and can be inherited.
TVgXObjectClass ZiAttributeClass_RegisterDynamic(TVgAttributeType *attributeType, const char *creatorName,
                                                 uint32_t sizeOfElement, TVgXMetaHandler metaHandler) {
    return ZiObjectHierarchy_RegisterClass(kVgElementTypeAttribute, attributeType, creatorName, metaHandler,
                                           ZiElement_VirtualMetaHandler, 0, sizeOfElement);
}

TVgAttributeClassPrivate *ZiAttributeClass_GetPrivate(TVgXObjectClass objectClass) {
    // The order of the tests matters: the class record is checked before its fields are read, and
    // nTypes before types[0] and types[1]. The types run from the root down, so every attribute
    // class has Element first and Attribute second.
    if (!ZiObjectClass_IsClassRecord(objectClass) || ZgAttributeClass == NULL || objectClass->nTypes < 2 ||
        objectClass->types[0] != kVgObjectTypeElement || objectClass->types[1] != kVgElementTypeAttribute)
        return NULL;
    return (TVgAttributeClassPrivate *)ZiObjectClass_GetClassPrivate(ZgAttributeClass, objectClass);
}

TVgStatus ZiAttribute_NewInherited(TVgObject attribute, void *privateData, const void *sourceData) {
    // Both records are fetched before anything is written, so a class lacking either fails with
    // privateData untouched.
    TVgXObjectClass c = attribute->header.objectClass;
    TVgAttributeClassPrivate *a = ZiAttributeClass_GetPrivate(c);
    TVgElementClassPrivate *e = ZiElementClass_GetPrivate(c);
    if (a == NULL || e == NULL) return kVgFailure;
    // The source comes first and the destination second, the reverse of memcpy below. Any status
    // other than kVgSuccess is reported as kVgFailure.
    if (a->copyInherit) return a->copyInherit(sourceData, privateData) == kVgSuccess ? kVgSuccess : kVgFailure;
    // Copies the bytes as they are, so a class whose data holds pointers or counted references
    // needs a copy method of its own; otherwise both elements would hold the same ones.
    memcpy(privateData, sourceData, e->size);
    return kVgSuccess;
}

TVgObject ZiAttribute_CopyInherit(TVgObject attribute) {
    TVgXObjectClass c = attribute->header.objectClass;
    if (!ZmAssert(ZiAttributeClass_GetPrivate(c) != NULL)) return NULL;
    // ZiAttribute_NewInherited is handed over for the level that holds the element data, with the
    // attribute's own data as its source. The list builder treats NULL as failure and disposes of
    // the copies it has already made.
    return ZiObjectHierarchy_NewObjectWithLevelMethod(c, ZiElementClass_GetDataLevel(c), ZiAttribute_NewInherited,
                                                      ZiElement_GetPrivate(attribute));
}

}  // extern "C"
