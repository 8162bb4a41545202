/*
 * The file-only classes of the scene file format, registered when the
 * object system starts, in a fixed order: the 'mtfl' root, the header
 * classes, the table of contents, the wrappers and the classes the object
 * readers add. The unknown objects and custom types register their own
 * families.
 */
#include "IO/GroupIO.h"
#include "IO/Header.h"
#include "IO/ObjectIO.h"
#include "IO/TOC.h"
#include "Object/ObjectHierarchy.h"
#include "Object/SharedObject.h"
#include "Object/Unknown/Unknown.h"

namespace {

TVgStatus iMetafileData_RegisterRoot(void) {
    return ZiObjectHierarchy_RegisterClassByType(0, kVgObjectTypeMetafileData, "MetafileData", NULL, NULL, 0, 0)
               ? kVgSuccess
               : kVgFailure;
}

}  // namespace

extern "C" {

TVgStatus ZiMetafileData_RegisterClasses(void) {
    static TVgStatus (*const steps[])(void) = {iMetafileData_RegisterRoot,
                                               ZiHeader_RegisterClasses,
                                               ZiTOC_RegisterClass,
                                               ZiContainer_RegisterClass,
                                               ZiGroupIO_RegisterClasses,
                                               ZiShaderUVTransform_RegisterClass,
                                               ZiGeneralPolygonHint_RegisterClass,
                                               ZiGeometryAttributeSetList_RegisterClasses,
                                               ZiAttributeArray_RegisterClass,
                                               ZiCapsIO_RegisterClasses,
                                               ZiUnknownBinaryType_RegisterClass,
                                               ZiCameraIO_RegisterClasses,
                                               ZiJunk_RegisterClass};
    for (TVgStatus (*step)(void) : steps)
        if (step() != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

}  // extern "C"
