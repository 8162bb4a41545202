/*
 * Renderer classes: the wireframe renderer made by type, registration and
 * the renderer class table, nick names and configuration, renderers that
 * need creation data, the per-kind method tables following the classes they
 * watch, and the interactive renderer settings forwarded to a stand-in
 * 'lyrl' class.
 */
#include "Object/Attribute.h"
#include "Object/AttributeSet.h"
#include "Object/Renderer/Renderer.h"
#include "Object/Renderer/RendererMethodTables.h"
#include "Object/View/ViewRenderer.h"
#include "Object/Set.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"
#include "VG3D.h"

#include "MethodCast.h"
#include "MinimalRenderer.h"
#include "LibraryTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Registers small throwaway renderer classes and checks what registration, lookup and the class
// tables make of them. A class is described by a meta handler that returns a method for a code;
// the renderer handlers here answer the few codes a test is about and hand the rest to
// MinimalRendererMeta. The tests then use the public calls or read the class's private record, and
// look for reports in the log, which is cleared where an earlier report could satisfy or upset a
// later check. Some handlers and recording methods share file globals, so those must be set or
// emptied before the step that depends on them.
TVgXFunctionPointer LacksCancel(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererCancel ? NULL : MinimalRendererMeta(m);
}

class RendererTest : public LibraryTest {
protected:
    // Registers a class without a name or virtual handler, by default directly below 'rddr'. The
    // result is null when the registration is refused, so callers check it before they use the
    // class. A method that stores data in its slice needs instanceSize to cover that data.
    TVgXObjectClass Renderer(TVgObjectType type, TVgXMetaHandler meta, TVgObjectType parent = 'rddr',
                             uint32_t instanceSize = 0) {
        return ZiObjectHierarchy_RegisterClassByType(parent, type, NULL, meta, NULL, 0, instanceSize);
    }
};

TEST_F(RendererTest, TheWireFrameRendererIsMadeByItsType) {
    TVgObject renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(VgRenderer_GetType(renderer), (TVgObjectType)kVgRendererTypeWireFrame);
    EXPECT_EQ(VgShared_GetType(renderer), (TVgObjectType)kVgSharedTypeRenderer);
    EXPECT_EQ(VgRenderer_IsInteractive(renderer), kVgTrue);
    EXPECT_EQ(VgRenderer_HasModalConfigure(renderer), kVgFalse);
    // The buffer starts as "x" so that the comparison below proves the call wrote the name.
    char name[kVgRendererNickNameLength] = "x";
    EXPECT_EQ(VgRendererClass_GetNickNameString(kVgRendererTypeWireFrame, name), kVgTrue);
    EXPECT_STREQ(name, "Velograph 3D Wireframe");

    // Preset to a value the call must overwrite: success with size still at 99 would mean the size
    // was not reported.
    uint32_t size = 99;
    unsigned char data[4];
    EXPECT_EQ(VgRenderer_GetConfigurationData(renderer, data, sizeof data, &size), kVgSuccess);
    EXPECT_EQ(size, 0u) << "no configuration data";
    // Reading absent configuration data succeeds with size 0, but writing it is an error, since
    // the class has no method to take it.
    EXPECT_EQ(VgRenderer_SetConfigurationData(renderer, data, sizeof data), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorNotSupported, "VgRenderer_SetConfigurationData not supported"));
    TVgBoolean canceled = kVgFalse;
    EXPECT_EQ(VgRenderer_ModalConfigure(renderer, nullptr, &canceled), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorNotSupported, "VgRenderer_ModalConfigure not supported"));

    TVgObject copy = VgObject_Duplicate(renderer);
    ASSERT_NE(copy, nullptr) << "a duplicate is a fresh renderer of the class";
    EXPECT_NE(copy, renderer);
    EXPECT_EQ(VgRenderer_GetType(copy), (TVgObjectType)kVgRendererTypeWireFrame);
    VgObject_Dispose(copy);
    VgObject_Dispose(renderer);

    // The refused configuration calls above left errors in the log; without this the emptiness
    // check below would fail on them.
    log->Clear();
    EXPECT_EQ(VgRenderer_NewFromType(0), nullptr);
    EXPECT_EQ(VgRenderer_NewFromType('none'), nullptr);
    EXPECT_TRUE(log->errors.empty() && log->warnings.empty()) << "an unknown type posts nothing";
    // With no object to ask, the type comes back as 0, and unlike an unknown type this does post
    // an error.
    EXPECT_EQ(VgRenderer_GetType(nullptr), 0);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "renderer"));
}

TEST_F(RendererTest, NickNamesAreEmptiedWheneverTheyCannotBeGiven) {
    ASSERT_NE(Renderer('tnon', MinimalRendererMeta), nullptr);
    char name[kVgRendererNickNameLength];
    // Old text is put in the buffer first, so an empty string afterwards can come only from the
    // call and not from the buffer's initial state.
    strcpy(name, "old");
    // A missing nick name method is not a failure: the call returns true with an empty string. The
    // refusals below empty the string too but return false, so a caller has to look at the result
    // to tell the two apart.
    EXPECT_EQ(VgRendererClass_GetNickNameString('tnon', name), kVgTrue);
    EXPECT_STREQ(name, "") << "a class without a nick name method";
    // Types that give no renderer class: zero, an unregistered type, and 'set ', which is
    // registered but is not a renderer. A code of 0 means that the row makes no claim about a
    // report.
    struct {
        TVgObjectType type;
        int32_t code;
        const char *text;
    } const refusals[] = {
        {0, kVgErrorInvalidObjectType, "VgRendererClass_GetNickNameString: objectType == 0"},
        {'none', kVgErrorInvalidObjectType, "VgRendererClass_GetNickNameString: objectType is not registered"},
        {'set ', 0, ""},
    };
    for (const auto &r : refusals) {
        strcpy(name, "old");
        // Cleared for each row, so a report from the previous type cannot satisfy the check for
        // this one.
        log->Clear();
        EXPECT_EQ(VgRendererClass_GetNickNameString(r.type, name), kVgFalse) << "type " << r.type;
        EXPECT_STREQ(name, "") << "type " << r.type;
        if (r.code) {
            EXPECT_TRUE(Posted(log->errors, r.code, r.text));
        }
    }
    // Without a buffer there is nothing to empty, so a null string is refused and reported even
    // for a class that has a nick name.
    EXPECT_EQ(VgRendererClass_GetNickNameString(kVgRendererTypeWireFrame, nullptr), kVgFalse);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "rendererClassString"));
}

TEST_F(RendererTest, ARendererClassWithoutAMandatoryMethodIsRefused) {
    EXPECT_EQ(Renderer('tbad', LacksCancel), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorRequiredMethodMissing, "ZiRendererClass_Register"));
    // The refusal has to undo the hierarchy entry as well; otherwise a later lookup would find a
    // class that has no cancel method.
    EXPECT_EQ(ZiObjectHierarchy_FindClassByType('tbad'), nullptr);
    // The same registration with cancel answered succeeds, which shows that the missing method
    // alone caused the refusal.
    TVgXObjectClass ok = Renderer('tmin', MinimalRendererMeta);
    ASSERT_NE(ok, nullptr);
    TVgRendererClass *r = ZiRendererClass_GetPrivate(ok);
    // The mandatory methods are copied from the meta handler into the class's private record at
    // registration. Optional entries the handler does not answer stay null, so code that uses them
    // has to test them first.
    EXPECT_TRUE(r->startFrame && r->startPass && r->endPass && r->cancel);
    EXPECT_TRUE(r->modalConfigure == NULL && r->push == NULL && r->updateShapeBits == NULL &&
                r->updateAttribute.methods == NULL && r->submitGeometry.methods == NULL)
        << "optional methods and tables stay empty";
}

TEST_F(RendererTest, ClassesKeepTheirSlotsAndNewOnesTakeTheLowestFreeSlot) {
    TVgXObjectClass a = Renderer('tsla', MinimalRendererMeta), b = Renderer('tslb', MinimalRendererMeta);
    ASSERT_TRUE(a && b);
    // The count is taken after both classes are in. The table must still have this length once one
    // class has gone and another has come.
    uint32_t slots = ZgNumRendererClasses;
    // The slot is searched for and not assumed, because classes registered before this test, such
    // as the wireframe renderer, take slots too.
    uint32_t aSlot = 0;
    while (aSlot < slots && ZgRendererClasses[aSlot] != a) ++aSlot;
    ASSERT_LT(aSlot, slots);
    ASSERT_EQ(VgObjectClass_Unregister(a), kVgSuccess);
    // Unregistering leaves a hole instead of moving later classes down, so the other classes keep
    // their slots and any walk over the table has to skip null entries.
    EXPECT_EQ(ZgRendererClasses[aSlot], nullptr);
    log->Clear();
    // The search for 'tsla' has to walk past the hole just made. It ends without a match and, as
    // for other unknown types, without a report.
    EXPECT_EQ(VgRenderer_NewFromType('tsla'), nullptr) << "a free slot is passed over";
    EXPECT_TRUE(log->errors.empty());
    TVgXObjectClass c = Renderer('tslc', MinimalRendererMeta);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ZgRendererClasses[aSlot], c) << "the freed slot is taken";
    EXPECT_EQ(ZgNumRendererClasses, slots) << "the table does not grow";

    std::vector<TVgXObjectClass> visited;
    // Iteration starts from null and each call replaces the class with the next one. The end is
    // success with a null class, so the loop tests both the status and the pointer.
    TVgXObjectClass it = nullptr;
    while (ZiRendererClass_GetNext(&it) == kVgSuccess && it) visited.push_back(it);
    std::vector<TVgXObjectClass> expected;
    // The expected order is built straight from the table, leaving out empty slots, so the
    // comparison checks order and completeness together.
    for (uint32_t i = 0; i < ZgNumRendererClasses; ++i)
        if (ZgRendererClasses[i]) expected.push_back(ZgRendererClasses[i]);
    EXPECT_EQ(visited, expected) << "iteration follows the slots";
    // The shared object class is a valid class but is not in the renderer table. The iterator
    // cannot continue from it and reports this instead of starting over.
    TVgXObjectClass stranger = ZgSharedObjectClass;
    EXPECT_EQ(ZiRendererClass_GetNext(&stranger), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidParameter, "This function didn't give you that objectClass"));
}

TEST_F(RendererTest, ARendererReportsTheTypeOfItsClassBelowRenderer) {
    ASSERT_NE(Renderer('tbas', MinimalRendererMeta), nullptr);
    // 'tsub' sits two levels below the renderer class, with 'tbas' between them. The renderer type
    // is taken from the level directly below 'rddr', so both classes count as type 'tbas'.
    ASSERT_NE(Renderer('tsub', MinimalRendererMeta, 'tbas'), nullptr);
    TVgObject base = VgRenderer_NewFromType('tbas');
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(VgObject_GetLeafType(base), (TVgObjectType)'tbas') << "the first class of that type in slot order";
    // Created through the class itself, because 'tsub' cannot be reached by renderer type, as the
    // check further down shows.
    TVgObject sub = VgXObjectHierarchy_NewObject(ZiObjectHierarchy_FindClassByType('tsub'), nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(VgRenderer_GetType(sub), (TVgObjectType)'tbas');
    EXPECT_EQ(VgRenderer_NewFromType('tsub'), nullptr) << "'tsub' is no renderer type";
    VgObject_Dispose(base);
    VgObject_Dispose(sub);
}

/* A renderer class that cannot exist without its creation data. */
TVgStatus NeedsData(TVgObject, void *slice, const void *parameter) {
    // Posting before failing gives the tests a report that shows the refusal came from this method
    // and not from an earlier step of the creation.
    if (parameter == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "parameters");
        return kVgFailure;
    }
    *static_cast<int32_t *>(slice) = *static_cast<const int32_t *>(parameter);
    return kVgSuccess;
}
// Replaces only the object-new method; the minimal handler still supplies the mandatory renderer
// methods, so the class itself registers.
TVgXFunctionPointer NeedsDataMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectNew ? Fn(NeedsData) : MinimalRendererMeta(m);
}

TEST_F(RendererTest, RenderersMadeWithoutCreationDataFailCleanlyWhenTheyNeedIt) {
    // The instance size reserves the four bytes that NeedsData writes into its slice.
    TVgXObjectClass c = Renderer('tned', NeedsDataMeta, 'rddr', sizeof(int32_t));
    ASSERT_NE(c, nullptr);
    // Creation by type has no way to pass data, so NeedsData sees null and the whole creation
    // fails, although the class is registered and found.
    EXPECT_EQ(VgRenderer_NewFromType('tned'), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "parameters"));
    int32_t data = 5;
    // Creation through the class hands the pointer on to NeedsData, so the same class can be
    // instantiated here.
    TVgObject made = VgXObjectHierarchy_NewObject(c, &data);
    ASSERT_NE(made, nullptr);
    log->Clear();
    EXPECT_EQ(VgObject_Duplicate(made), nullptr) << "a duplicate is made without data";
    EXPECT_TRUE(log->HasError(kVgErrorParameterNULL));
    // Two creations failed and one succeeded, so the count is 1. A failed creation that kept its
    // reference would leave it higher.
    EXPECT_EQ(c->objectRefCount, 1) << "the failed creations left no instance behind";
    VgObject_Dispose(made);
}

/* Per-kind tables --------------------------------------------------------- */

int32_t gNextStateIndex = -1;
/* The view numbers state-bearing classes; these stand-ins number
 * themselves when they register. */
TVgStatus NumberState(TVgXObjectClass c, void *) {
    // Stores the index while the class is registering, so it is in place by the time a renderer's
    // tables ask for it. gNextStateIndex must therefore be set before each registration that uses
    // this method.
    ZiSetClass_GetPrivate(c)->state.index = gNextStateIndex;
    return kVgSuccess;
}
TVgXFunctionPointer StateClassMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectClassRegister ? Fn(NumberState) : NULL;
}

// This and the next four functions do no work: the tests compare their addresses to see which
// method a table slot holds.
TVgStatus UpdateStyle(TVgObject, void *, const void *) { return kVgSuccess; }
TVgStatus UpdateAttribute(TVgObject, void *, const void *) { return kVgSuccess; }
TVgStatus UpdateLocalToWorld(TVgObject, void *, const TVgMatrix4x4 *) { return kVgSuccess; }
TVgStatus SubmitGeometry(TVgObject, void *, TVgObject, const void *) { return kVgSuccess; }
TVgStatus SubmitCamera(TVgObject, void *, TVgObject, const void *) { return kVgSuccess; }

// Filled in when the "Tracked" attribute class registers, since custom attribute types are handed
// out at run time. Zero means that no such type exists yet, and AttributeUpdates tests for it so
// that a zero code does not match.
TVgAttributeType gTrackedCustomType = 0;
// The argument here is the type of the watched class and not a method code. Other styles get null,
// which leaves their table slots empty.
TVgXFunctionPointer StyleUpdates(TVgXMethodType type) {
    return type == 'tsy1' || type == 'tsy2' ? Fn(UpdateStyle) : NULL;
}
TVgXFunctionPointer AttributeUpdates(TVgXMethodType type) {
    return type == kVgAttributeTypeDiffuseColor || (gTrackedCustomType && type == gTrackedCustomType)
               ? Fn(UpdateAttribute)
               : NULL;
}
TVgXFunctionPointer MatrixUpdates(TVgXMethodType code) {
    return code == kVgXMethodTypeRendererUpdateMatrixLocalToWorld ? Fn(UpdateLocalToWorld) : NULL;
}
// Answers every geometry type but 'tgm2', so one class can be used to see what a refused kind
// leaves in the table.
TVgXFunctionPointer GeometrySubmits(TVgXMethodType type) { return type == 'tgm2' ? NULL : Fn(SubmitGeometry); }
TVgXFunctionPointer CameraSubmits(TVgXMethodType) { return Fn(SubmitCamera); }

// Each of these codes returns a further meta handler and not a method. The renderer class keeps
// that handler's answers in its tables, one for each class of the kind, which is why the handlers
// above take types as arguments.
TVgXFunctionPointer TablesMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeRendererUpdateStyleMetaHandler: return Fn(StyleUpdates);
        case kVgXMethodTypeRendererUpdateAttributeMetaHandler: return Fn(AttributeUpdates);
        case kVgXMethodTypeRendererUpdateMatrixMetaHandler: return Fn(MatrixUpdates);
        case kVgXMethodTypeRendererSubmitGeometryMetaHandler: return Fn(GeometrySubmits);
        case kVgXMethodTypeRendererSubmitCameraMetaHandler: return Fn(CameraSubmits);
        default: return MinimalRendererMeta(m);
    }
}

// The inherit code is answered with a plain value packed into a function pointer. It is a flag to
// be read, not a function to be called.
TVgXFunctionPointer InheritedAttribute(TVgXMethodType m) {
    return m == kVgXMethodTypeAttributeInherit ? VgXMethod_FromValue(1) : NULL;
}

// Reads a bit without leaving the field: a null field, a negative index and an index past the end
// all count as clear. The tests need this because the fields grow only as far as the highest index
// added.
bool Bit(const TVgBitField *field, uint32_t nBits, int32_t index) {
    return field && index >= 0 && (uint32_t)index < nBits && ZiBitField_Test(field, (uint32_t)index);
}

TEST_F(RendererTest, MethodTablesFollowClassesRegisteredBeforeAndAfterTheRenderer) {
    auto reg = [](TVgObjectType parent, TVgObjectType type, TVgXMetaHandler meta = NULL) {
        return ZiObjectHierarchy_RegisterClassByType(parent, type, NULL, meta, NULL, 0, 0);
    };
    /* Stand-ins for the families that are not built yet; the built ones are
     * used as they are. */
    auto family = [&](TVgObjectType type) {
        // A kind that is already registered is used as it is, because the test needs its own
        // classes to hang below the class the renderer watches.
        TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(type);
        return c ? c : reg('shap', type);
    };
    ASSERT_NE(family('styl'), nullptr);
    ASSERT_NE(family('gmtr'), nullptr);
    // Set before 'tsy1' registers, because NumberState reads it at that moment. The style's update
    // method is then expected at slot 2 and its bit at position 2.
    gNextStateIndex = 2;
    TVgXObjectClass style1 = reg('styl', 'tsy1', StateClassMeta);
    TVgXObjectClass geometry1 = reg('gmtr', 'tgm1');
    // Registration writes the new type into gTrackedCustomType, which makes AttributeUpdates
    // answer for it. This has to precede the renderer class so that the attribute counts as one
    // that already exists.
    TVgXObjectClass custom1 = VgXAttributeClass_Register(&gTrackedCustomType, "Tracked", 4, InheritedAttribute);
    ASSERT_TRUE(style1 && geometry1 && custom1);

    // From here on the renderer's tables exist. Classes registered above are picked up during this
    // call, those registered below through the watches it sets.
    TVgXObjectClass rendererClass = Renderer('ttab', TablesMeta);
    ASSERT_NE(rendererClass, nullptr);
    TVgRendererClass *r = ZiRendererClass_GetPrivate(rendererClass);
    EXPECT_EQ(ZiMethodTable_Get(r->updateShapeMethods, 2), Fn(UpdateStyle)) << "an existing style, at its state index";
    EXPECT_TRUE(Bit(r->updateShapeBits, r->nUpdateShapeBits, 2));
    // MatrixUpdates answers one of the matrix codes, so one bit and one table entry are expected.
    EXPECT_EQ(r->updateMatrixMask, 1u) << "only local to world";
    EXPECT_EQ(ZiMethodTable_GetCount(r->updateMatrix.methods), 1u);
    // Built-in attribute types count from 1 and mask indices from 0, hence the subtraction.
    int32_t diffuse = kVgAttributeTypeDiffuseColor - 1, customIndex = ZiAttributeClass_GetMaskIndex(custom1);
    // Custom attributes lie past the first 32 bits, so the checks below also cover a field of more
    // than one word.
    ASSERT_GE(customIndex, 32);
    EXPECT_EQ(ZiMethodTable_Get(r->updateAttribute.methods, diffuse), Fn(UpdateAttribute));
    EXPECT_EQ(ZiMethodTable_Get(r->updateAttribute.methods, customIndex), Fn(UpdateAttribute));
    EXPECT_TRUE(Bit(r->updateAttributeBits, r->nUpdateAttributeBits, diffuse));
    EXPECT_FALSE(Bit(r->updateAttributeBits, r->nUpdateAttributeBits, kVgAttributeTypeNormal - 1))
        << "an attribute the renderer has no method for";
    EXPECT_TRUE(Bit(r->updateAttributeBits, r->nUpdateAttributeBits, customIndex));
    // The field is just long enough for its highest index: for an index of 40 it would hold 41
    // bits.
    EXPECT_EQ(r->nUpdateAttributeBits, (uint32_t)customIndex + 1);
    // Geometry methods are filed under the class's sibling index, not its type or a state index.
    EXPECT_EQ(ZiMethodTable_Get(r->submitGeometry.methods, geometry1->siblingIndex), Fn(SubmitGeometry));

    /* Classes that come later. */
    gNextStateIndex = 5;
    TVgXObjectClass style2 = reg('styl', 'tsy2', StateClassMeta);
    TVgXObjectClass transform = ZiObjectHierarchy_FindClassByType('xfrm');
    const bool transformStandIn = transform == nullptr;
    if (transformStandIn) {
        gNextStateIndex = 7;
        transform = reg('shap', 'xfrm', StateClassMeta);
    }
    TVgXObjectClass geometry2 = reg('gmtr', 'tgm2'), geometry3 = reg('gmtr', 'tgm3');
    // This type lands in a variable that AttributeUpdates does not look at, so the renderer has no
    // method for it.
    TVgAttributeType untrackedType = 0;
    TVgXObjectClass custom2 = VgXAttributeClass_Register(&untrackedType, "Untracked", 4, InheritedAttribute);
    ASSERT_TRUE(style2 && transform && geometry2 && geometry3 && custom2);
    EXPECT_EQ(ZiMethodTable_Get(r->updateShapeMethods, 5), Fn(UpdateStyle));
    const int32_t transformIndex = ZiRendererMethods_GetStateIndex(transform);
    EXPECT_TRUE(Bit(r->updateShapeBits, r->nUpdateShapeBits, transformIndex)) << "a transform carries its own update";
    // The bit is set although the method slot is null, so a set bit does not promise a method in
    // the table. Code that walks the bits has to allow for this.
    EXPECT_EQ(ZiMethodTable_Get(r->updateShapeMethods, transformIndex), nullptr);
    EXPECT_EQ(ZiMethodTable_Get(r->submitGeometry.methods, geometry2->siblingIndex), nullptr)
        << "a geometry the renderer does not answer is decomposed";
    EXPECT_EQ(ZiMethodTable_Get(r->submitGeometry.methods, geometry3->siblingIndex), Fn(SubmitGeometry));
    int32_t untrackedIndex = ZiAttributeClass_GetMaskIndex(custom2);
    // The field grows for an attribute without a method too, and its bit stays clear. The length
    // tells which indices are covered, not which are handled.
    EXPECT_EQ(r->nUpdateAttributeBits, (uint32_t)untrackedIndex + 1) << "the bits cover every index added";
    EXPECT_FALSE(Bit(r->updateAttributeBits, r->nUpdateAttributeBits, untrackedIndex));

    /* Classes that go. */
    int32_t g1 = geometry1->siblingIndex;
    for (TVgXObjectClass c : {style1, geometry1, custom1}) ASSERT_EQ(VgObjectClass_Unregister(c), kVgSuccess);
    if (transformStandIn) {
        ASSERT_EQ(VgObjectClass_Unregister(transform), kVgSuccess);
    }
    // Slot and bit must both be cleared. The index may be given to another class later, which
    // would otherwise inherit the old style's method.
    EXPECT_EQ(ZiMethodTable_Get(r->updateShapeMethods, 2), nullptr);
    EXPECT_FALSE(Bit(r->updateShapeBits, r->nUpdateShapeBits, 2));
    EXPECT_EQ(Bit(r->updateShapeBits, r->nUpdateShapeBits, transformIndex), !transformStandIn);
    EXPECT_EQ(ZiMethodTable_Get(r->submitGeometry.methods, g1), nullptr);
    EXPECT_EQ(ZiMethodTable_Get(r->updateAttribute.methods, customIndex), nullptr);
    EXPECT_FALSE(Bit(r->updateAttributeBits, r->nUpdateAttributeBits, customIndex));
    EXPECT_EQ(ZiMethodTable_Get(r->updateShapeMethods, 5), Fn(UpdateStyle)) << "the others stay";
    EXPECT_EQ(ZiMethodTable_Get(r->submitGeometry.methods, geometry3->siblingIndex), Fn(SubmitGeometry));

    /* A renderer hears of a camera kind that registers after it; once the
     * renderer is gone, nothing calls it. */
    TVgRendererClass *camera = nullptr;
    // A second renderer class with the same handler, registered while the first is still there, so
    // two sets of watches exist at once.
    TVgXObjectClass waiting = Renderer('twai', TablesMeta);
    ASSERT_NE(waiting, nullptr);
    camera = ZiRendererClass_GetPrivate(waiting);
    ASSERT_NE(ZiObjectHierarchy_FindClassByType('cmra'), nullptr);
    TVgXObjectClass camera1 = reg('cmra', 'tcm1');
    ASSERT_NE(camera1, nullptr);
    EXPECT_EQ(ZiMethodTable_Get(camera->submitCamera.methods, camera1->siblingIndex), Fn(SubmitCamera));
    // Both classes must take their watches with them. A watch left behind would be called by the
    // two registrations below with a renderer class that no longer exists.
    ASSERT_EQ(VgObjectClass_Unregister(waiting), kVgSuccess);
    ASSERT_EQ(VgObjectClass_Unregister(rendererClass), kVgSuccess);
    gNextStateIndex = 9;
    EXPECT_NE(reg('styl', 'tsy3', StateClassMeta), nullptr) << "a class registered after the renderers went";
    EXPECT_NE(reg('cmra', 'tcm2'), nullptr);
    // The type belonged to a class that is gone; resetting it keeps AttributeUpdates from
    // answering for it in a later test.
    gTrackedCustomType = 0;
}

TEST_F(RendererTest, ChangedBitsKeepOnlyWhatTheRendererTakesUpdatesFor) {
    // The update field has 40 bits, of which 4 and 33 are set. They lie on either side of the
    // 32-bit word boundary, so both words take part.
    TVgBitField *update = ZiBitField_New(40);
    ZiBitField_ClearAll(update, 40);
    ZiBitField_Set(update, 4);
    ZiBitField_Set(update, 33);
    struct {
        uint32_t changedBits;
        std::vector<uint32_t> kept;
    } const cases[] = {{70, {4, 33}}, {40, {4, 33}}, {10, {4}}};
    for (const auto &c : cases) {
        TVgBitField *changed = ZiBitField_New(c.changedBits);
        // Starting with every bit set means that whatever remains was let through by the update
        // bits.
        ZiBitField_SetAll(changed, c.changedBits);
        ZiRendererMethods_AndUpdateBits(update, 40, changed, c.changedBits);
        std::vector<uint32_t> kept;
        for (uint32_t i = 0; i < c.changedBits; ++i)
            if (ZiBitField_Test(changed, i)) kept.push_back(i);
        EXPECT_EQ(kept, c.kept) << c.changedBits << " changed bits against 40 update bits";
        // The changed field is reused as the last step left it, with at least bit 4 still set, so
        // this call has something to clear.
        ZiRendererMethods_AndUpdateBits(nullptr, 0, changed, c.changedBits);
        EXPECT_EQ(ZiBitField_GetMask(changed, 0), 0u) << "a renderer without update bits takes nothing";
        ZiBitField_Delete(changed);
    }
    ZiBitField_Delete(update);
}

TEST_F(RendererTest, ARegistrationThatRunsOutOfMemoryLeavesNoClassAndNoWatchBehind) {
    /* Some of the renderer's watches wait for their types, others watch
     * classes that exist (geometry, attribute classes and sets). */
    TVgXObjectClass made = nullptr;
    uint32_t n = 1;
    for (; n < 200 && made == nullptr; ++n) {
        // Each round moves the failure one allocation further into the registration, so the undo
        // path is tried from every point it can stop at. The limit of 200 keeps the loop finite
        // should the registration never succeed.
        ZiMemory_FailAllocationAfter(n);
        made = Renderer('toom', TablesMeta);
        // Switched off before the checks, so the failure cannot strike in the lookups or in the
        // test framework's own allocations.
        ZiMemory_FailAllocationAfter(0);
        if (made == nullptr) {
            ASSERT_EQ(ZiObjectHierarchy_FindClassByType('toom'), nullptr) << "allocation " << n;
            // A failed class may leave neither its pointer nor a hole in the renderer table.
            for (uint32_t i = 0; i < ZgNumRendererClasses; ++i)
                ASSERT_NE(ZgRendererClasses[i], nullptr)
                    << "no slot is left to a failed class (allocation " << n << ")";
        }
    }
    ASSERT_NE(made, nullptr) << "the registration succeeds once memory suffices";
    // The loop counts once more after the round that succeeds: success in the first round leaves n
    // at 2, so more than 2 means at least one registration really failed.
    EXPECT_GT(n, 2u) << "the failures were met";
    /* Classes of the kinds the failed attempts watched arrive now: only the
     * class that registered may hear of them. */
    TVgXObjectClass geometry = ZiObjectHierarchy_RegisterClassByType('gmtr', 'tgm1', NULL, NULL, NULL, 0, 0);
    ASSERT_NE(geometry, nullptr);
    TVgAttributeType custom = 0;
    ASSERT_NE(VgXAttributeClass_Register(&custom, "Late", 4, InheritedAttribute), nullptr);
    EXPECT_EQ(ZiMethodTable_Get(ZiRendererClass_GetPrivate(made)->submitGeometry.methods, geometry->siblingIndex),
              Fn(SubmitGeometry));
}

/* Interactive renderer settings -------------------------------------------- */

std::vector<std::string> gCalls;
TVgObject gCalledWith;
// Notes the receiver and both numbers, so the test can see that the arguments arrive unchanged and
// in order.
TVgStatus SetPreferences(TVgObject r, int32_t vendor, int32_t engine) {
    gCalledWith = r;
    gCalls.push_back("prefs " + std::to_string(vendor) + " " + std::to_string(engine));
    return kVgSuccess;
}
// Two different values, so swapped output pointers would be noticed.
TVgStatus GetPreferences(TVgObject, int32_t *vendor, int32_t *engine) {
    *vendor = 11;
    *engine = 22;
    return kVgSuccess;
}
// Shared by four setters. A call is told apart only by its number, so the test passes a different
// one to each.
TVgStatus SetValue(TVgObject, uint32_t value) {
    gCalls.push_back("set " + std::to_string(value));
    return kVgSuccess;
}
TVgStatus GetValue(TVgObject, uint32_t *value) {
    *value = 77;
    return kVgSuccess;
}
// The settings are ordinary renderer methods under their own codes. Setters and getters of one
// shape share a recorder, and codes that are not listed go to the minimal handler.
TVgXFunctionPointer InteractiveMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeInteractiveRendererSetPreferences: return Fn(SetPreferences);
        case kVgXMethodTypeInteractiveRendererGetPreferences: return Fn(GetPreferences);
        case kVgXMethodTypeInteractiveRendererSetDoubleBufferBypass:
        case kVgXMethodTypeInteractiveRendererSetCSGEquation:
        case kVgXMethodTypeInteractiveRendererSetKyvexTextureFilter:
        case kVgXMethodTypeInteractiveRendererSetKyvexContextHints: return Fn(SetValue);
        case kVgXMethodTypeInteractiveRendererGetDoubleBufferBypass:
        case kVgXMethodTypeInteractiveRendererGetCSGEquation:
        case kVgXMethodTypeInteractiveRendererGetKyvexTextureFilter: return Fn(GetValue);
        default: return MinimalRendererMeta(m); /* 'irgh' is left out on purpose */
    }
}

TEST_F(RendererTest, InteractiveSettingsReachOnlyAnInteractiveRenderer) {
    ASSERT_NE(Renderer(kVgRendererTypeInteractive, InteractiveMeta), nullptr);
    TVgObject interactive = VgRenderer_NewFromType(kVgRendererTypeInteractive);
    TVgObject wireframe = VgRenderer_NewFromType(kVgRendererTypeWireFrame), set = VgSet_New();
    ASSERT_TRUE(interactive && wireframe && set);
    // The recorder is a file global, so it is emptied before the calls whose exact list is
    // compared below.
    gCalls.clear();

    EXPECT_EQ(VgInteractiveRenderer_SetPreferences(interactive, -3, 4), kVgSuccess);
    EXPECT_EQ(gCalledWith, interactive) << "the method gets the renderer first";
    EXPECT_EQ(VgInteractiveRenderer_SetCSGEquation(interactive, 0xABCD), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_SetDoubleBufferBypass(interactive, kVgTrue), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_SetKyvexTextureFilter(interactive, 3), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_SetKyvexContextHints(interactive, 15), kVgSuccess);
    // The list checks order, count and values at once: 0xABCD arrives as 43981 and kVgTrue as 1.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"prefs -3 4", "set 43981", "set 1", "set 3", "set 15"}));
    int32_t vendor = 0, engine = 0;
    uint32_t value = 0;
    TVgBoolean bypass = kVgFalse;
    EXPECT_EQ(VgInteractiveRenderer_GetPreferences(interactive, &vendor, &engine), kVgSuccess);
    EXPECT_TRUE(vendor == 11 && engine == 22);
    EXPECT_EQ(VgInteractiveRenderer_GetDoubleBufferBypass(interactive, &bypass), kVgSuccess);
    EXPECT_EQ(VgInteractiveRenderer_GetKyvexTextureFilter(interactive, &value), kVgSuccess);
    EXPECT_EQ(value, 77u);

    gCalls.clear();
    // Three kinds of refusal: a renderer of another type, an object that is not a renderer, and
    // null. All get the same report.
    for (TVgObject refused : {wireframe, set, (TVgObject) nullptr}) {
        log->Clear();
        EXPECT_EQ(VgInteractiveRenderer_SetCSGEquation(refused, 1), kVgFailure);
        EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "renderer"));
        log->Clear();
        EXPECT_EQ(VgInteractiveRenderer_GetCSGEquation(refused, &value), kVgFailure);
        EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "renderer")) << "the renderer is checked first";
    }
    EXPECT_TRUE(gCalls.empty()) << "nothing is called for another renderer";

    // Each row names the parameter that must be reported. With both preference pointers null the
    // vendor is named; once the vendor is valid the engine is, so the pointers are checked in that
    // order.
    struct {
        const char *name;
        std::function<TVgStatus()> call;
    } const nulls[] = {
        {"vendorID", [&] { return VgInteractiveRenderer_GetPreferences(interactive, nullptr, nullptr); }},
        {"engineID", [&] { return VgInteractiveRenderer_GetPreferences(interactive, &vendor, nullptr); }},
        {"bypass", [&] { return VgInteractiveRenderer_GetDoubleBufferBypass(interactive, nullptr); }},
        {"equation", [&] { return VgInteractiveRenderer_GetCSGEquation(interactive, nullptr); }},
        {"KyvextextureFilterValue", [&] { return VgInteractiveRenderer_GetKyvexTextureFilter(interactive, nullptr); }},
        {"KyvexContextHints", [&] { return VgInteractiveRenderer_GetKyvexContextHints(interactive, nullptr); }},
    };
    for (const auto &n : nulls) {
        // Needed in each round, since all rows look for the same error code and differ only in the
        // name.
        log->Clear();
        EXPECT_EQ(n.call(), kVgFailure) << n.name;
        EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, n.name));
    }
    log->Clear();
    // The same call with a null pointer was reported above as a null parameter, so the pointer is
    // checked before the method is looked up. With a valid pointer the missing method shows.
    EXPECT_EQ(VgInteractiveRenderer_GetKyvexContextHints(interactive, &value), kVgFailure)
        << "a code the class does not answer is not called";
    EXPECT_TRUE(Posted(log->errors, kVgErrorNotSupported, "VgInteractiveRenderer_GetKyvexContextHints not supported"));
    for (TVgObject o : {interactive, wireframe, set}) VgObject_Dispose(o);
}

}  // namespace

namespace {

/* The objects whose own submit method ran, in order. */
std::vector<TVgObject> gSubmitted;
// Takes the place of an object's own submit and notes the object it ran for; the second argument
// is not needed.
TVgStatus RecordSubmit(TVgObject object, TVgObject) {
    gSubmitted.push_back(object);
    return kVgSuccess;
}
// Answers the submit code alone, which makes a plain shared class drawable.
TVgXFunctionPointer SubmittableMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectSubmit ? Fn(RecordSubmit) : NULL;
}

TEST_F(RendererTest, RendererClassesInheritTheViewDefaultsAndSyncNeedsAView) {
    TVgXObjectClass wf = ZiObjectHierarchy_FindClassByType(kVgRendererTypeWireFrame);
    ASSERT_NE(wf, nullptr);
    // The view's default functions, by method code. The lookup on the wireframe class must end at
    // these very addresses, which shows that it inherits them.
    const struct {
        TVgXMethodType code;
        TVgXFunctionPointer method;
    } defaults[] = {
        {'rdos', reinterpret_cast<TVgXFunctionPointer>(ZiView_DefaultSubmitObject)},
        {'rdbg', reinterpret_cast<TVgXFunctionPointer>(ZiView_DefaultBeginGroup)},
        {'rdeg', reinterpret_cast<TVgXFunctionPointer>(ZiView_DefaultEndGroup)},
        {'rdgs', reinterpret_cast<TVgXFunctionPointer>(ZiView_DefaultSubmitGeometryClass)},
        {'rdbx', reinterpret_cast<TVgXFunctionPointer>(ZiView_DefaultIsBoundingBoxVisible)},
    };
    for (const auto &d : defaults)
        EXPECT_EQ(ZiObjectClass_GetMethod(wf, d.code), d.method) << ZiObjectType_Text(d.code).text;

    /* the default object submit runs the object's own submit, or warns */
    TVgXObjectClass plain =
        ZiObjectHierarchy_RegisterClassByType('shrd', 'tsub', "Submittable", SubmittableMeta, NULL, 0, 0);
    TVgObject object = ZmObject_New(plain, NULL);
    gSubmitted.clear();
    // Neither of the first two arguments is needed to reach the object's own submit, so the test
    // can do without a view.
    EXPECT_EQ(ZiView_DefaultSubmitObject(NULL, NULL, object), kVgSuccess);
    EXPECT_EQ(gSubmitted, std::vector<TVgObject>{object}) << "the object's own submit ran once, for it";
    EXPECT_TRUE(log->warnings.empty());
    TVgObject renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame);
    // An object that cannot be drawn gives a warning but still returns success, so the status
    // alone does not tell whether anything was submitted.
    EXPECT_EQ(ZiView_DefaultSubmitObject(NULL, NULL, renderer), kVgSuccess);
    EXPECT_TRUE(Posted(log->warnings, kVgWarningObjectNotDrawable, "Object is not drawable."));
    EXPECT_EQ(gSubmitted.size(), 1u) << "a renderer has no submit of its own";

    // The warning has been checked; from here on the error log is what counts.
    log->Clear();
    EXPECT_EQ(VgRenderer_Sync(renderer, object), kVgFailure) << "a shared object is no view";
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "view"));
    // Here both arguments are wrong, and it is the renderer that is looked for in the log.
    EXPECT_EQ(VgRenderer_Flush(nullptr, object), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "renderer"));
    VgObject_Dispose(renderer);
    VgObject_Dispose(object);
}

}  // namespace
