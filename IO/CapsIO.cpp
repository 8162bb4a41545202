/*
 * File methods of the end caps of cylinders, cones, tori and ellipsoids:
 * the caps labels, the cap mask record and the four cap attribute set
 * records, written after the geometry's own record and read straight into
 * the data record of the geometry that encloses them.
 */
#include "IO/ObjectIO.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"

#include "VgQuadric.h"

namespace {

// Writes the caps of a quadric as sub-records after the geometry and puts them back when reading.
// Each ZiCapsIO_Submit function hands iSubmit the mask and the attribute set slots its shape has,
// and empty ones produce no record. On reading, iField finds the place in the enclosing geometry's
// data that a record belongs to, and the read methods fill it directly. The labels must be
// registered before a mask is read or written, and the classes before anything is submitted, since
// iSubmit takes them from gCapClasses.
enum : uint32_t { kCapsLabels = 0x10002 };
// Used as an index into gCapClasses, the misplaced texts and the field arrays in iField, so the
// order must stay the same in all of them.
enum TCap { kCaps, kInterior, kTop, kBottom, kFace };

// Indexed by TCap and filled by ZiCapsIO_RegisterClasses.
TVgXObjectClass gCapClasses[5];

/* The field of the enclosing geometry's record a cap record fills, or NULL
 * after the post. */
void *iField(TCap cap, TVgObject geometry) {
    static const char *const misplaced[] = {
        "Caps belong on cylinder, cone, torus, or ellipsoid.",
        "InteriorCapAttributeSet belongs on cone, cylinder, ellipsoid, or torus",
        "TopCapAttributeSet belong on cylinder",
        "BottomCapAttributeSet belongs on cylinder or cone",
        "FaceCapAttributeSet belongs on cylinder or cone",
    };
    // The result points into the geometry's own data, which lets the callers fill the field in
    // place. An object that is not a geometry leaves it NULL and ends at the post below.
    void *record = ZiGeometry_IsGeometry(geometry) ? (void *)ZiObject_PeekData(geometry) : NULL;
    void *field = NULL;
    if (record) switch (ZiGeometry_GetType(geometry)) {
            case kVgGeometryTypeCylinder: {
                TVgCylinderData *d = (TVgCylinderData *)record;
                // Addresses in TCap order; they are untyped because the first is a mask and the
                // others are object slots.
                void *fields[] = {&d->caps, &d->interiorAttributeSet, &d->topAttributeSet, &d->bottomAttributeSet,
                                  &d->faceAttributeSet};
                field = fields[cap];
                break;
            }
            case kVgGeometryTypeCone: {
                TVgConeData *d = (TVgConeData *)record;
                // A cone has no top. A 'tcas' record inside a cone picks fields[2], gets NULL and
                // is reported as misplaced.
                void *fields[] = {&d->caps, &d->interiorAttributeSet, NULL, &d->bottomAttributeSet,
                                  &d->faceAttributeSet};
                field = fields[cap];
                break;
            }
            case kVgGeometryTypeEllipsoid: {
                TVgEllipsoidData *d = (TVgEllipsoidData *)record;
                // Only the mask and the interior set exist here; top, bottom and face give NULL.
                field = cap == kCaps ? (void *)&d->caps : cap == kInterior ? (void *)&d->interiorAttributeSet : NULL;
                break;
            }
            case kVgGeometryTypeTorus: {
                TVgTorusData *d = (TVgTorusData *)record;
                field = cap == kCaps ? (void *)&d->caps : cap == kInterior ? (void *)&d->interiorAttributeSet : NULL;
                break;
            }
            default: break;
        }
    // Reached with NULL for an object that is no geometry, for a geometry without caps and for a
    // cap this shape lacks.
    if (field == NULL) ZmError_Post(kVgErrorMisplacedSubObject, misplaced[cap]);
    return field;
}

TVgStatus iCaps_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgEndCapMasks *caps = (const TVgEndCapMasks *)data;
    // An empty mask writes no record, so a missing Caps record stands for no caps. Otherwise the
    // pointer to the mask goes on to iCaps_Write.
    return *caps == kVgEndCapNone ? (TVgStatus)kVgSuccess : ZiView_SubmitWriteData(view, 4, (void *)caps, NULL);
}

TVgStatus iCaps_Write(const void *data, TVgObject file) {
    return ZiEnum_Write(kCapsLabels, *(const TVgEndCapMasks *)data, file);
}

TVgStatus iCaps_ReadData(TVgObject geometry, TVgObject file) {
    TVgEndCapMasks *caps = (TVgEndCapMasks *)iField(kCaps, geometry);
    uint32_t mask = 0;
    // The mask is read into a local first, so a failed read leaves the geometry's caps unchanged.
    if (caps == NULL || ZiEnum_Read(kCapsLabels, &mask, file) != kVgSuccess) return kVgFailure;
    *caps = mask;
    return kVgSuccess;
}

TVgStatus iCapSet_Traverse(TVgObject, const void *data, TVgObject view) {
    // The data is the attribute set itself, not the address of its slot, as iSubmit passes it.
    TVgObject set = (TVgObject)data;
    if (set == NULL) return kVgSuccess;
    // The record has no data of its own: it is submitted with size 0 and the set follows as its
    // sub-object, which iCapSet_Take picks out again on reading.
    return ZiView_SubmitWriteData(view, 0, NULL, NULL) == kVgSuccess ? ZiView_SubmitWriteObject(view, set)
                                                                     : (TVgStatus)kVgFailure;
}

/* The first attribute set of the record's container; a later record for
 * the same cap replaces it. What comes before it is dropped. */
uint32_t iCapSet_Take(TVgObject, TVgObject object, void *context) {
    TVgObject *field = (TVgObject *)context;
    // Not an attribute set: it is handed back and falls under the drop rule given in
    // iCapSet_ReadInto.
    if (!ZiAttributeSet_IsAttributeSet(object)) return ZcContainerObject_Left;
    if (*field) {
        ZmWarning_Post(kVgWarningReadFailed, "Duplicate CapAttributeSet");
        // The slot owns a reference, so the earlier set is released before the new one takes its
        // place.
        ZiObject_Dispose(*field);
    }
    *field = object;
    // The slot now owns the object, with no further reference taken, and no more objects are
    // wanted.
    return ZcContainerObject_TakenLast;
}

TVgStatus iCapSet_ReadInto(TVgObject *field, TVgObject file) {
    // The field travels as the context of iCapSet_Take. A container that yields no attribute set
    // counts as a failure, not as an empty cap.
    const TVgContainerReading reading = {NULL,
                                         iCapSet_Take,
                                         field,
                                         ZcContainerLeft_Drop,
                                         "A CapAttributeSet has bad subobject",
                                         ZcContainerEmpty_Fails,
                                         ZcContainerTypes_WithNext};
    return ZiFile_ReadContainer(file, &reading);
}

template <TCap Cap>
TVgStatus iCapSet_ReadData(TVgObject geometry, TVgObject file) {
    // The place is looked up before anything is read, so a misplaced record fails at once with
    // iField's post.
    TVgObject *field = (TVgObject *)iField(Cap, geometry);
    return field ? iCapSet_ReadInto(field, file) : (TVgStatus)kVgFailure;
}

TVgXFunctionPointer iCaps_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iCaps_ReadData;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iCaps_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iCaps_Write;
        default: return NULL;
    }
}

// The cap is a template argument because the read method is told only the geometry and the file.
// No write method is needed, as the record carries no data.
template <TCap Cap>
TVgXFunctionPointer iCapSet_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iCapSet_ReadData<Cap>;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iCapSet_Traverse;
        default: return NULL;
    }
}

// sets and kinds run in parallel over n entries: kinds[i] names the class under which the set in
// slot sets[i] is written.
TVgStatus iSubmit(const TVgEndCapMasks *caps, const TVgObject *const sets[], const TCap kinds[], int n,
                  TVgObject view) {
    // The mask is handed over even when it is empty; iCaps_Traverse then leaves it out.
    if (ZiView_SubmitWriteClassData(view, gCapClasses[kCaps], caps) != kVgSuccess) return kVgFailure;
    for (int i = 0; i < n; ++i)
        if (*sets[i] && ZiView_SubmitWriteClassData(view, gCapClasses[kinds[i]], *sets[i]) != kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiCapsIO_RegisterLabels(void) {
    // iCaps_ReadData stores the label value straight into the mask, so these numbers must be the
    // mask's own bits. Top and bottom together make 1 + 2 = 3.
    static const TVgLabelEntry caps[] = {{"None", 0}, {"Interior", 4}, {"Top", 1}, {"Bottom", 2}};
    return ZmLabel_RegisterList(kCapsLabels, caps);
}

TVgStatus ZiCapsIO_RegisterClasses(void) {
    static const struct {
        TVgObjectType type;
        const char *name;
        TVgXMetaHandler metaHandler;
        // The slot in gCapClasses is given explicitly, so the rows need not follow the order of
        // TCap.
        TCap cap;
    } classes[] = {{'caps', "Caps", iCaps_MetaHandler, kCaps},
                   {'icas', "InteriorCapAttributeSet", iCapSet_MetaHandler<kInterior>, kInterior},
                   {'tcas', "TopCapAttributeSet", iCapSet_MetaHandler<kTop>, kTop},
                   {'bcas', "BottomCapAttributeSet", iCapSet_MetaHandler<kBottom>, kBottom},
                   {'fcas', "FaceCapAttributeSet", iCapSet_MetaHandler<kFace>, kFace}};
    for (const auto &c : classes) {
        gCapClasses[c.cap] =
            ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, c.type, c.name, c.metaHandler, NULL, 0, 0);
        // Stops at the first class that fails; those registered before it stay in gCapClasses.
        if (gCapClasses[c.cap] == NULL) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiCapsIO_SubmitCylinder(const TVgCylinderData *d, TVgObject view) {
    // This is the order of the records in the file, face before bottom, which differs from TCap;
    // kinds must be kept in step with it.
    const TVgObject *sets[] = {&d->interiorAttributeSet, &d->topAttributeSet, &d->faceAttributeSet,
                               &d->bottomAttributeSet};
    static const TCap kinds[] = {kInterior, kTop, kFace, kBottom};
    return iSubmit(&d->caps, sets, kinds, 4, view);
}

TVgStatus ZiCapsIO_SubmitCone(const TVgConeData *d, TVgObject view) {
    // As for the cylinder but without a top, which iField would refuse on reading.
    const TVgObject *sets[] = {&d->interiorAttributeSet, &d->faceAttributeSet, &d->bottomAttributeSet};
    static const TCap kinds[] = {kInterior, kFace, kBottom};
    return iSubmit(&d->caps, sets, kinds, 3, view);
}

TVgStatus ZiCapsIO_SubmitEllipsoid(const TVgEllipsoidData *d, TVgObject view) {
    // One slot only, matching the two fields iField accepts for an ellipsoid.
    const TVgObject *sets[] = {&d->interiorAttributeSet};
    static const TCap kinds[] = {kInterior};
    return iSubmit(&d->caps, sets, kinds, 1, view);
}

TVgStatus ZiCapsIO_SubmitTorus(const TVgTorusData *d, TVgObject view) {
    // The interior is the only set a torus holds, so n is 1.
    const TVgObject *sets[] = {&d->interiorAttributeSet};
    static const TCap kinds[] = {kInterior};
    return iSubmit(&d->caps, sets, kinds, 1, view);
}

}  // extern "C"
