/*
 * Exported entry points of the element family: registering element classes
 * by type or with a fresh run-time type, and the size of an element type.
 */
#include "VgElement.h"

#include "Object/Element.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Hands class registration and element size queries to the object system inside the entry guard.
// Both size exports go through this one helper, so they give the same answer for the same type. A
// NULL address for the size or for the run-time type is reported and refused before entry, so that
// path owes no ZiStub_Leave.
TVgStatus iGetElementSize(TVgElementType elementType, uint32_t *sizeOfElement) {
    if (sizeOfElement == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "sizeOfElement");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiElementType_GetElementSize(elementType, sizeOfElement);
    ZiStub_Leave();
    return status;
}

}  // namespace

extern "C" {

TVgXObjectClass VgElementClass_Register(TVgElementType elementType, const char *name, uint32_t sizeOfElement,
                                        TVgXMetaHandler metaHandler) {
    if (!ZiStub_Enter()) return NULL;
    // The caller names the type by value, so nothing is written back. The class goes under
    // kVgObjectTypeElement, with the element family's virtual handler passed beside the caller's
    // own.
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeElement, elementType, name, metaHandler,
                                                              ZiElement_VirtualMetaHandler, 0, sizeOfElement);
    ZiStub_Leave();
    return c;
}

TVgXObjectClass VgXElementClass_Register(TVgElementType *elementType, const char *name, uint32_t sizeOfElement,
                                         TVgXMetaHandler metaHandler) {
    // The type is passed by address because it is chosen during registration; without a place to
    // put it, the caller could not learn it.
    if (elementType == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "elementType");
        return NULL;
    }
    if (!ZiStub_Enter()) return NULL;
    TVgXObjectClass c = ZiElementClass_RegisterDynamic(elementType, name, sizeOfElement, metaHandler);
    ZiStub_Leave();
    return c;
}

TVgStatus VgElementType_GetElementSize(TVgElementType elementType, uint32_t *sizeOfElement) {
    return iGetElementSize(elementType, sizeOfElement);
}

TVgStatus VgXElementType_GetElementSize(TVgElementType elementType, uint32_t *sizeOfElement) {
    return iGetElementSize(elementType, sizeOfElement);
}

}  // extern "C"
