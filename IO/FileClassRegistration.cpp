/*
 * The file-only classes of the scene file format, registered when the
 * object system starts, in a fixed order: the 'mtfl' root, the header
 * classes, the table of contents, the wrappers and the classes the object
 * readers add. The unknown objects and custom types register their own
 * families.
 */
#include "IO/Header.h"
#include "IO/ObjectIO.h"
#include "IO/ObjectRecord.h"
#include "IO/TOC.h"
#include "Object/ObjectHierarchy.h"
#include "Object/SharedObject.h"

namespace {

TVgStatus iMetafileData_RegisterRoot(void) {
    return ZiObjectHierarchy_RegisterClassByType(0, kVgObjectTypeMetafileData, "MetafileData", NULL, NULL, 0, 0)
               ? kVgSuccess
               : kVgFailure;
}

/* PENDING(scene-file): Container ('cntr'), EndGroup and BeginGroup
 * ('endg', 'bgng'), UnknownBinaryType ('ukbt') and Junk ('junk'). */
TVgStatus iContainer_RegisterClass(void) { return kVgSuccess; }
TVgStatus iGroupIO_RegisterClasses(void) { return kVgSuccess; }
TVgStatus iUnknownBinaryType_RegisterClass(void) { return kVgSuccess; }
TVgStatus iJunk_RegisterClass(void) { return kVgSuccess; }

}  // namespace

extern "C" {

TVgStatus ZiMetafileData_RegisterClasses(void) {
    static TVgStatus (*const steps[])(void) = {iMetafileData_RegisterRoot,
                                               ZiHeader_RegisterClasses,
                                               ZiTOC_RegisterClass,
                                               iContainer_RegisterClass,
                                               iGroupIO_RegisterClasses,
                                               ZiShaderUVTransform_RegisterClass,
                                               ZiGeneralPolygonHint_RegisterClass,
                                               ZiGeometryAttributeSetList_RegisterClasses,
                                               ZiAttributeArray_RegisterClass,
                                               ZiCapsIO_RegisterClasses,
                                               iUnknownBinaryType_RegisterClass,
                                               ZiCameraIO_RegisterClasses,
                                               iJunk_RegisterClass};
    for (TVgStatus (*step)(void) : steps)
        if (step() != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

/* PENDING(scene-file): the unknown object classes ('unkn', 'ukbn',
 * 'uktx') and the custom type class ('type'). Until they land an object of
 * a class no one registered reads with no class. */
TVgStatus ZiUnknown_RegisterClass(void) { return kVgSuccess; }
TVgStatus ZiType_RegisterClass(void) { return kVgSuccess; }
TVgXObjectClass ZiUnknownBinary_GetClass(void) { return NULL; }
TVgXObjectClass ZiUnknownText_GetClass(void) { return NULL; }

}  // extern "C"
