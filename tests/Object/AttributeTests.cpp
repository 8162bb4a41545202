/*
 * Attribute sets and attribute classes: the value checks of the built-in
 * attributes at their boundaries, the value block and its mask, iteration,
 * the default attribute set, the surface shader's reference count, custom
 * attribute classes and their mask indices, and inherited copies.
 */
#include "Object/Attribute.h"
#include "Object/AttributeSet.h"
#include "Object/SharedObject.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"
#include "VG3D.h"

#include "MethodCast.h"
#include "LibraryTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Reads an object's reference count. The creator's own reference counts as one, so a new object
// reads 1 and one also held by a set reads 2; the tests compare these exact numbers.
uint32_t Refs(TVgObject object) { return ZiShared_GetReferenceCount(object); }

// Fixture that adds a surface shader class to what LibraryTest sets up, so that the tests can
// store shader objects in sets without a real shader family.
class AttributeTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        /* Stand-ins for the shader family: a surface shader's class path is
         * shared / shape / shader / 'sush'. */
        if (ZiObjectHierarchy_FindClassByType('shdr') == NULL)
            ZiObjectHierarchy_RegisterClassByType('shap', 'shdr', "TestShader", NULL, NULL, 0, 0);
        // 'shdr' has to exist by now, because 'sush' is registered beneath it. Looking each class
        // up first means a class that is already registered is used as it is.
        surfaceShaderClass = ZiObjectHierarchy_FindClassByType('sush');
        if (surfaceShaderClass == NULL)
            surfaceShaderClass =
                ZiObjectHierarchy_RegisterClassByType('shdr', 'sush', "TestSurfaceShader", NULL, NULL, 0, 0);
        // A fatal failure in SetUp keeps googletest from running the test body, so no test calls
        // NewShader with a null class.
        ASSERT_NE(surfaceShaderClass, nullptr);
    }
    // The caller owns the reference it gets back and must dispose it; a set that stores the shader
    // takes another one.
    TVgObject NewShader() { return ZmObject_New(surfaceShaderClass, NULL); }
    TVgXObjectClass surfaceShaderClass = nullptr;
};

// Collects a set's types in iteration order. The type variable is both cursor and result: none
// starts the walk, each returned type is handed back to get its successor, and none again marks
// the end.
std::vector<TVgAttributeType> Types(TVgObject set) {
    std::vector<TVgAttributeType> types;
    TVgAttributeType type = kVgAttributeTypeNone;
    // The bound ends a walk that never comes back to none. The caller's comparison then fails on
    // the long list instead of the test hanging.
    for (int guard = 0; guard < 100; ++guard) {
        // This function returns a value, where the ASSERT macros cannot be used, so the failure is
        // recorded by hand and the types found so far are returned.
        if (VgAttributeSet_GetNextAttributeType(set, &type) != kVgSuccess) {
            ADD_FAILURE() << "iteration failed after " << types.size() << " types";
            break;
        }
        if (type == kVgAttributeTypeNone) break;
        types.push_back(type);
    }
    return types;
}

// One row of the boundary table. The value is a list of floats, so the table suits attributes made
// of one to three floats; switches and shaders have a test of their own.
struct ValueCase {
    const char *what;
    TVgAttributeType type;
    std::vector<float> value; /* the value's components */
    bool accepted;
    int32_t code; /* error when refused, warning (or 0) when accepted */
    const char *text;
};

// Adds each value to a fresh set and checks the status, the set's contents and the log together,
// so a refused value must leave nothing behind and an accepted one must come back unchanged.
TEST_F(AttributeTest, BuiltInValuesAreCheckedAtTheirBoundaries) {
    // Every ordered comparison with NaN is false, so a check that merely asks whether a value lies
    // below its minimum would let it through. The NaN rows require a refusal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const char *unit = "Vectors must be unit length.", *negative = "Color values must be non-negative.",
               *over = "Probable error - color value > 1.0.", *floatText = "*((float *)(data))",
               *ambientOver = "Probable error - ambient coefficient should be between 0 and 1, inclusive.";
    // The normal limits are inclusive: 0.999 and 1.001 pass, while the nearest floats outside
    // them, made with nextafter, are refused. Colours and the ambient coefficient are refused
    // below zero but accepted above one with a warning; specular control takes 100 silently.
    const ValueCase cases[] = {
        {"normal 0.999", kVgAttributeTypeNormal, {0.999f, 0, 0}, true, 0, ""},
        {"normal 1.001", kVgAttributeTypeNormal, {1.001f, 0, 0}, true, 0, ""},
        {"normal (0.6, 0.8, 0)", kVgAttributeTypeNormal, {0.6f, 0.8f, 0}, true, 0, ""},
        {"normal just under 0.999",
         kVgAttributeTypeNormal,
         {std::nextafter(0.999f, 0.0f), 0, 0},
         false,
         kVgErrorVectorNotUnitLength,
         unit},
        {"normal just over 1.001",
         kVgAttributeTypeNormal,
         {std::nextafter(1.001f, 2.0f), 0, 0},
         false,
         kVgErrorVectorNotUnitLength,
         unit},
        {"normal of length 1.01", kVgAttributeTypeNormal, {1.01f, 0, 0}, false, kVgErrorVectorNotUnitLength, unit},
        {"normal NaN", kVgAttributeTypeNormal, {nan, 0, 0}, false, kVgErrorVectorNotUnitLength, unit},
        {"colour -0.0", kVgAttributeTypeDiffuseColor, {-0.0f, 0.5f, 0.5f}, true, 0, ""},
        {"colour 1.0", kVgAttributeTypeDiffuseColor, {1.0f, 1.0f, 1.0f}, true, 0, ""},
        {"colour 1.2", kVgAttributeTypeDiffuseColor, {1.2f, 0.5f, 0.5f}, true, kVgWarningSuspiciousValue, over},
        {"colour green -0.1",
         kVgAttributeTypeSpecularColor,
         {0.5f, -0.1f, 0.5f},
         false,
         kVgErrorParameterOutOfRange,
         negative},
        {"colour blue NaN",
         kVgAttributeTypeTransparencyColor,
         {0.5f, 0.5f, nan},
         false,
         kVgErrorParameterOutOfRange,
         negative},
        {"ambient -0.1", kVgAttributeTypeAmbientCoefficient, {-0.1f}, false, kVgErrorParameterOutOfRange, floatText},
        {"ambient NaN", kVgAttributeTypeAmbientCoefficient, {nan}, false, kVgErrorParameterOutOfRange, floatText},
        {"ambient 1.5", kVgAttributeTypeAmbientCoefficient, {1.5f}, true, kVgWarningSuspiciousValue, ambientOver},
        {"ambient 1.0", kVgAttributeTypeAmbientCoefficient, {1.0f}, true, 0, ""},
        {"specular control -1",
         kVgAttributeTypeSpecularControl,
         {-1.0f},
         false,
         kVgErrorParameterOutOfRange,
         floatText},
        {"specular control 100", kVgAttributeTypeSpecularControl, {100.0f}, true, 0, ""},
        {"surface UV unchecked", kVgAttributeTypeSurfaceUV, {-5.0f, 7.0f}, true, 0, ""},
    };
    for (const ValueCase &c : cases) {
        TVgObject set = VgAttributeSet_New();
        // Without this, a message from an earlier row could satisfy a later one, and the check
        // that nothing was posted would fail after the first message.
        log->Clear();
        TVgStatus status = VgAttributeSet_Add(set, c.type, c.value.data());
        EXPECT_EQ(status, c.accepted ? kVgSuccess : kVgFailure) << c.what;
        EXPECT_EQ(VgAttributeSet_Contains(set, c.type), c.accepted ? kVgTrue : kVgFalse) << c.what;
        if (!c.accepted) {
            EXPECT_TRUE(Posted(log->errors, c.code, c.text)) << c.what;
        } else {
            // A code of 0 in an accepted row means silence: neither a warning nor an error may be
            // posted.
            if (c.code)
                EXPECT_TRUE(Posted(log->warnings, c.code, c.text)) << c.what;
            else
                EXPECT_TRUE(log->warnings.empty() && log->errors.empty()) << c.what << " posts nothing";
            // Filled with -9, which no row uses, so a get that reports success without writing is
            // caught by the comparison.
            std::vector<float> got(c.value.size(), -9.0f);
            ASSERT_EQ(VgAttributeSet_Get(set, c.type, got.data()), kVgSuccess) << c.what;
            // Compares bytes, not numbers. For the colour -0.0 a float comparison would also
            // accept +0.0; this one requires the sign bit to survive.
            EXPECT_EQ(std::memcmp(got.data(), c.value.data(), got.size() * sizeof(float)), 0)
                << c.what << " is stored as given";
        }
        VgObject_Dispose(set);
    }
}

// Covers the values that are not floats. A shader can be refused on two paths, the attribute set's
// add and the general set add, and neither may leave an entry or a reference behind.
TEST_F(AttributeTest, SwitchesAndShadersAreCheckedAsWell) {
    TVgObject set = VgAttributeSet_New(), plain = VgSet_New();
    // The value 2 is neither on nor off, so it must be refused and not be taken for on because it
    // is nonzero.
    TVgSwitch two = 2, on = kVgOn;
    EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeHighlightState, &two), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterOutOfRange, "value must be kVgOn or kVgOff."));
    EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeHighlightState, &on), kVgSuccess);
    // Tries a null pointer and an object of the wrong class. The data argument is the address of
    // the object pointer, so the null case passes a valid address that holds null.
    for (TVgObject notShader : {(TVgObject) nullptr, plain}) {
        // Both passes expect the same message, so the log is emptied to make sure the second pass
        // posts its own.
        log->Clear();
        EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &notShader), kVgFailure);
        EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "*((TVgObject *)(data))"));
        log->Clear();
        EXPECT_EQ(VgSet_Add(set, kVgAttributeTypeSurfaceShader, &notShader), kVgFailure)
            << "the set's own add refuses what it cannot hold a reference to";
    }
    EXPECT_EQ(VgAttributeSet_Contains(set, kVgAttributeTypeSurfaceShader), kVgFalse);
    // The refused adds took no reference, so the plain set still has just the one from its
    // creation.
    EXPECT_EQ(Refs(plain), 1u);
    VgObject_Dispose(set);
    VgObject_Dispose(plain);
}

TEST_F(AttributeTest, TheDefaultAttributeSetHoldsTheDocumentedValues) {
    ASSERT_NE(gDefaultAttributeSet, nullptr);
    // Type t has bit t - 1 in the mask. Types 4 to 8 give bits 3 to 7, which is 0xF8, and type 10
    // gives bit 9, which is 0x200; together 0x2F8.
    EXPECT_EQ(VgXAttributeSet_GetMask(gDefaultAttributeSet), 0x2F8u) << "types 4, 5, 6, 7, 8 and 10";
    EXPECT_EQ(Types(gDefaultAttributeSet), (std::vector<TVgAttributeType>{4, 5, 6, 7, 8, 10}));
    TVgColorRGB c{};
    float f = 0;
    // Starts at a value other than off, so the last check passes only if the get writes the
    // switch.
    TVgSwitch s = 9;
    ASSERT_EQ(VgAttributeSet_Get(gDefaultAttributeSet, kVgAttributeTypeTransparencyColor, &c), kVgSuccess);
    // Exact comparison is sound here and below, because 0.5, 1 and 4 have exact float
    // representations.
    EXPECT_TRUE(c.r == 1.0f && c.g == 1.0f && c.b == 1.0f) << "transparency (1, 1, 1)";
    ASSERT_EQ(VgAttributeSet_Get(gDefaultAttributeSet, kVgAttributeTypeDiffuseColor, &c), kVgSuccess);
    EXPECT_TRUE(c.r == 0.5f && c.g == 0.5f && c.b == 0.5f) << "diffuse (0.5, 0.5, 0.5)";
    ASSERT_EQ(VgAttributeSet_Get(gDefaultAttributeSet, kVgAttributeTypeSpecularColor, &c), kVgSuccess);
    EXPECT_TRUE(c.r == 0.5f && c.g == 0.5f && c.b == 0.5f) << "specular (0.5, 0.5, 0.5)";
    ASSERT_EQ(VgAttributeSet_Get(gDefaultAttributeSet, kVgAttributeTypeAmbientCoefficient, &f), kVgSuccess);
    EXPECT_EQ(f, 1.0f) << "ambient coefficient";
    ASSERT_EQ(VgAttributeSet_Get(gDefaultAttributeSet, kVgAttributeTypeSpecularControl, &f), kVgSuccess);
    EXPECT_EQ(f, 4.0f) << "specular control";
    ASSERT_EQ(VgAttributeSet_Get(gDefaultAttributeSet, kVgAttributeTypeHighlightState, &s), kVgSuccess);
    EXPECT_EQ(s, (TVgSwitch)kVgOff) << "highlight off";
}

// Follows the private mask, highest type and data block through adds and clears. Built-in values
// share one block laid out by the lookup table, while a custom attribute shows up in the mask but
// leaves the block alone.
TEST_F(AttributeTest, TheValueBlockGrowsToTheHighestTypeAndGoesWithTheLastBuiltIn) {
    // Indexed by type, with entry 0 as filler. An offset is also the end of the type before it:
    // type 5 starts at 32 and type 6 at 44, so a block reaching up to type 5 needs 44 bytes. The
    // number of types must not exceed 12, the last index here.
    const uint32_t offsets[] = {0, 0, 8, 16, 28, 32, 44, 56, 60, 72, 96, 104, 112};
    for (int t = 1; t <= kVgAttributeTypeNumTypes; ++t)
        EXPECT_EQ(ZgAttributeLookupTable[t].offset, offsets[t]) << "offset of type " << t;
    EXPECT_EQ(ZgAttributeLookupTable[kVgAttributeTypeSurfaceShader].size, sizeof(TVgObject));

    TVgObject set = VgAttributeSet_New();
    // Points into the live set, so the later checks see each change without fetching it again. It
    // must not be used once the set is disposed.
    TVgAttributeSetPrivate *p = ZiAttributeSet_GetPrivate(set);
    const TVgColorRGB diffuse = {0.2f, 0.4f, 0.6f};
    const TVgVector3D normal = {0, 0, 1};
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &diffuse), kVgSuccess);
    // Diffuse colour is type 5, so it sets bit 4, which is 16.
    EXPECT_EQ(p->mask, 16u);
    EXPECT_EQ(p->maxType, 5) << "a block of 44 bytes";
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeNormal, &normal), kVgSuccess);
    EXPECT_EQ(p->maxType, 5) << "a lower type does not grow the block";
    // Normal is type 3 and adds bit 2: 16 + 4 = 20.
    EXPECT_EQ(p->mask, 20u);

    TVgAttributeType custom = 0;
    // Register writes the type it assigns into custom, so the calls below must come after it.
    ASSERT_NE(VgXAttributeClass_Register(&custom, "Custom", sizeof(int32_t), NULL), nullptr);
    int32_t v = 9;
    ASSERT_EQ(VgAttributeSet_Add(set, custom, &v), kVgSuccess);
    // A custom attribute sets a shared flag beside the built-in bits, not a bit computed from its
    // type.
    EXPECT_EQ(p->mask, 20u | kVgXAttributeMaskCustomAttribute);
    // The clearing order matters to the test: the normal goes while the diffuse colour still needs
    // the block, then the diffuse colour goes while the custom attribute is still held. This shows
    // that built-ins alone keep the block alive.
    ASSERT_EQ(VgAttributeSet_Clear(set, kVgAttributeTypeNormal), kVgSuccess);
    EXPECT_NE(p->data, nullptr) << "the block stays while a built-in remains";
    ASSERT_EQ(VgAttributeSet_Clear(set, kVgAttributeTypeDiffuseColor), kVgSuccess);
    EXPECT_EQ(p->data, nullptr) << "the last built-in takes the block with it";
    EXPECT_EQ(p->maxType, 0);
    EXPECT_EQ(p->mask, kVgXAttributeMaskCustomAttribute) << "the custom attribute stays";
    ASSERT_EQ(VgAttributeSet_Clear(set, custom), kVgSuccess);
    EXPECT_EQ(p->mask, 0u);
    VgObject_Dispose(set);
}

// Adds attributes out of order and expects iteration to sort them: built-ins by type first, then
// customs by signed value.
TEST_F(AttributeTest, IterationVisitsBuiltInsAscendingThenCustoms) {
    TVgAttributeType first = 0, second = 0;
    ASSERT_NE(VgXAttributeClass_Register(&first, "First", sizeof(int32_t), NULL), nullptr);
    ASSERT_NE(VgAttributeClass_Register('zcst', "Coded", sizeof(int32_t), NULL), nullptr);
    ASSERT_NE(VgXAttributeClass_Register(&second, "Second", sizeof(int32_t), NULL), nullptr);
    // The second assigned type is lower than the first, so it must be visited earlier although it
    // was registered and added later. The expected orders below depend on this.
    ASSERT_LT(second, first);
    TVgObject set = VgAttributeSet_New(), shader = NewShader();
    int32_t v = 1;
    const float ambient = 0.5f;
    // The coded type goes in first but is expected last, so insertion order cannot pass for sorted
    // order.
    ASSERT_EQ(VgAttributeSet_Add(set, 'zcst', &v), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Add(set, first, &v), kVgSuccess);
    EXPECT_EQ(Types(set), (std::vector<TVgAttributeType>{first, 'zcst'})) << "customs only";
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &shader), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Add(set, second, &v), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, &ambient), kVgSuccess);
    EXPECT_EQ(Types(set), (std::vector<TVgAttributeType>{4, 11, second, first, 'zcst'}))
        << "built-ins first, then customs in signed order";
    VgObject_Dispose(set);
    VgObject_Dispose(shader);
}

// Tracks the counts of two shaders through store, replace, duplicate, clear, empty, attach and
// dispose. The test keeps its own reference to each throughout, so a count of 1 means the set has
// let go and the shader can still be queried.
TEST_F(AttributeTest, AnAttributeSetOwnsOneReferenceToItsSurfaceShader) {
    TVgObject set = VgAttributeSet_New(), a = NewShader(), b = NewShader();
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &a), kVgSuccess);
    EXPECT_EQ(Refs(a), 2u) << "storing takes a reference";
    TVgObject got = nullptr;
    ASSERT_EQ(VgAttributeSet_Get(set, kVgAttributeTypeSurfaceShader, &got), kVgSuccess);
    EXPECT_EQ(got, a);
    // Since no reference is handed out, got must not be disposed here; doing so would take away a
    // reference that belongs to the set or the test.
    EXPECT_EQ(Refs(a), 2u) << "getting hands out the set's own pointer";
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &b), kVgSuccess);
    EXPECT_EQ(Refs(a), 1u) << "replacing releases the shader held before";
    // The set already holds b at a count of 2. Storing it again must balance the new reference
    // with the release of the old one, or the count would climb to 3.
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &b), kVgSuccess);
    EXPECT_EQ(Refs(b), 2u) << "storing the same shader again keeps one reference";

    TVgObject copy = VgObject_Duplicate(set);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Refs(b), 3u) << "a duplicate takes a reference of its own";
    VgObject_Dispose(copy);
    EXPECT_EQ(Refs(b), 2u) << "and releases it when it goes";
    ASSERT_EQ(VgAttributeSet_Clear(set, kVgAttributeTypeSurfaceShader), kVgSuccess);
    EXPECT_EQ(Refs(b), 1u) << "clearing releases it";
    // Stored again because the clear removed it; otherwise the empty below would have no reference
    // to release.
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &b), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Empty(set), kVgSuccess);
    EXPECT_EQ(Refs(b), 1u) << "emptying releases it";
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &b), kVgSuccess);
    // The shader is the first argument and the set the second. The set holds b at this point, so
    // attaching also replaces: b drops from 2 to 1 and a rises from 1 to 2.
    EXPECT_EQ(ZiAttributeSet_AttachSurfaceShader(a, set), kVgSuccess) << "a shader read after the set";
    EXPECT_EQ(Refs(a), 2u);
    EXPECT_EQ(Refs(b), 1u);
    // With the arguments swapped the call fails and posts a warning, not an error. The set keeps
    // a, which is why disposing it below brings a back to 1.
    EXPECT_EQ(ZiAttributeSet_AttachSurfaceShader(set, a), kVgFailure);
    EXPECT_TRUE(Posted(log->warnings, kVgWarningReadFailed, "attaching an surface shader to an attributeSet."));
    VgObject_Dispose(set);
    EXPECT_EQ(Refs(a), 1u) << "disposing the set releases it";
    VgObject_Dispose(a);
    VgObject_Dispose(b);
}

// The same attribute stored as an element of an ordinary set. Unlike the attribute set's get, the
// general get adds a reference that the caller must dispose.
TEST_F(AttributeTest, ASurfaceShaderAttributeInAPlainSetHoldsACountedReference) {
    TVgObject set = VgSet_New(), shader = NewShader(), other = VgSet_New();
    ASSERT_EQ(VgSet_Add(set, kVgAttributeTypeSurfaceShader, &shader), kVgSuccess);
    EXPECT_EQ(Refs(shader), 2u);
    TVgObject got = nullptr;
    ASSERT_EQ(VgSet_Get(set, kVgAttributeTypeSurfaceShader, &got), kVgSuccess);
    EXPECT_EQ(Refs(shader), 3u) << "an element's get hands out a new reference";
    // Gives back the reference from the get, which brings the count from 3 to the 2 expected after
    // the refused replacement.
    VgObject_Dispose(got);
    // The new value has to be checked before the old shader is released, or a refusal would leave
    // the element without a shader.
    EXPECT_EQ(VgSet_Add(set, kVgAttributeTypeSurfaceShader, &other), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "Not a surface shader"));
    EXPECT_EQ(Refs(shader), 2u) << "a refused replacement keeps the shader";
    ASSERT_EQ(VgSet_Clear(set, kVgAttributeTypeSurfaceShader), kVgSuccess);
    EXPECT_EQ(Refs(shader), 1u) << "clearing releases the reference";
    for (TVgObject o : {set, shader, other}) VgObject_Dispose(o);
}

// Answers the inherit query with the value 1 in place of a function address, which marks the class
// as inheritable. Other queries get NULL.
TVgXFunctionPointer InheritedMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeAttributeInherit ? VgXMethod_FromValue(1) : NULL;
}
TVgStatus RefuseInherit(const void *, void *) { return kVgFailure; }
// Supplies a copy method that fails and passes the remaining queries on, so the class still counts
// as inheritable and the refusal comes from the copy itself.
TVgXFunctionPointer RefusingInheritMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeAttributeCopyInherit ? Fn(RefuseInherit) : InheritedMeta(m);
}

// Checks the index that ties an attribute class to its place in the masks: type minus one for
// built-ins, 32 plus the sibling index for inheritable customs, and -1 for a class that is not
// tracked.
TEST_F(AttributeTest, InheritableCustomClassesAreNumberedFrom32PlusTheirSiblingIndex) {
    for (int t = 1; t <= 11; ++t)
        EXPECT_EQ(ZiAttributeClass_GetMaskIndex(ZiElementType_GetClass(t)), t - 1) << "built-in type " << t;
    EXPECT_EQ(ZiAttributeClass_GetMaskIndex(ZiElementType_GetClass(kVgElementTypeEdited)), -1);
    // The count is the highest index in use plus one, so indices 0 to 10 give 11. It is a span,
    // not a tally of classes.
    EXPECT_EQ(ZiAttributeSet_GetAttributeClassCount(), 11u) << "the built-ins span indices 0 to 10";

    TVgAttributeType plainType = 0, inheritedType = 0;
    TVgXObjectClass plain = VgXAttributeClass_Register(&plainType, "Plain", 4, NULL);
    // Differs from the plain class in its metahandler, so the inherit answer is what earns it an
    // index.
    TVgXObjectClass inherited = VgXAttributeClass_Register(&inheritedType, "Inherited", 4, InheritedMeta);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(ZiAttributeClass_GetMaskIndex(plain), -1) << "a class without 'inht' is not tracked";
    int32_t index = ZiAttributeClass_GetMaskIndex(inherited);
    // A sibling index of 3, for example, gives 35, and the class count checked below would then be
    // 36, gaps included.
    EXPECT_EQ(index, 32 + inherited->siblingIndex);
    // The table stores the class pointer itself, wrapped as a method value, under its mask index.
    EXPECT_EQ(ZiMethodTable_Get(ZgAttributeIndexTable, index), VgXMethod_FromValue((uintptr_t)inherited));
    EXPECT_EQ(ZiAttributeSet_GetAttributeClassCount(), (uint32_t)index + 1);
    // The class must not be used after this call. That is why its index was saved beforehand for
    // the lookup below.
    ASSERT_EQ(VgObjectClass_Unregister(inherited), kVgSuccess);
    EXPECT_EQ(ZiMethodTable_Get(ZgAttributeIndexTable, index), nullptr) << "a class that goes leaves the table";
}

// Copies one element of each kind: without a copy method the bytes are duplicated, and with one
// that fails no element results.
TEST_F(AttributeTest, InheritedCopiesUseCopyInheritOrCopyBytes) {
    TVgAttributeType bytesType = 0, refusingType = 0;
    ASSERT_NE(VgXAttributeClass_Register(&bytesType, "Bytes", sizeof(int32_t), InheritedMeta), nullptr);
    ASSERT_NE(VgXAttributeClass_Register(&refusingType, "Refusing", sizeof(int32_t), RefusingInheritMeta), nullptr);
    TVgObject set = VgSet_New();
    int32_t v = 1234;
    ASSERT_EQ(VgSet_Add(set, bytesType, &v), kVgSuccess);
    ASSERT_EQ(VgSet_Add(set, refusingType, &v), kVgSuccess);
    // Finds the element that the set itself holds, with no new reference, so the result must not
    // be disposed. The set data pointer may be null, which ends the search with null.
    auto element = [set](TVgElementType type) -> TVgObject {
        TVgSetData *data = ZiSet_GetPrivate(set)->setData;
        for (uint32_t i = 0; data && i < data->nElements; ++i)
            if (ZiElement_GetType(data->elements[i]) == type) return data->elements[i];
        return nullptr;
    };
    TVgObject source = element(bytesType);
    ASSERT_NE(source, nullptr);
    TVgObject copy = ZiAttribute_CopyInherit(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(*static_cast<int32_t *>(ZiElement_GetPrivate(copy)), 1234) << "a byte copy of the data";
    // The copy is a separate element that the set does not know of, so it has to be released here.
    ZiObject_Dispose(copy);
    EXPECT_EQ(ZiAttribute_CopyInherit(element(refusingType)), nullptr) << "a refusing copy-inherit makes no copy";
    VgObject_Dispose(set);
}

// Passes wrong classes, zero types and null pointers to the exported functions, then reads a value
// pointer from outside and from inside the library.
TEST_F(AttributeTest, ExportsRefuseBadArgumentsBeforeEnteringTheLibrary) {
    TVgObject set = VgAttributeSet_New(), plain = VgSet_New();
    const float one = 1.0f;
    // A plain set is a valid object but not an attribute set, so the check has to look at the
    // class and not just for null.
    EXPECT_EQ(VgAttributeSet_Add(plain, kVgAttributeTypeAmbientCoefficient, &one), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "attributeSet"));
    EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeNone, &one), kVgFailure);
    // The log is not cleared between these refusals, so the code and text tell them apart.
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObjectType, "attributeType is zero"));
    EXPECT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "(data)"));
    EXPECT_EQ(VgAttributeSet_GetNextAttributeType(set, nullptr), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "attributeType"));
    // The mask getter has no status to return, so a null set reads as an empty mask.
    EXPECT_EQ(VgXAttributeSet_GetMask(nullptr), 0u);
    EXPECT_EQ(VgAttributeClass_Register(0, "Zero", 4, NULL), nullptr);
    EXPECT_EQ(VgXAttributeClass_Register(nullptr, "Null", 4, NULL), nullptr);
    EXPECT_EQ(VgAttributeClass_Register('anon', nullptr, 4, NULL), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "creatorName"));

    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, &one), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgXAttributeSet_GetPointer(set, kVgAttributeTypeAmbientCoefficient), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorExtensionOnly, "Can only call this function from an extension."));
    // The same call that was just refused succeeds between Enter and Leave. Leave must follow on
    // the way out, or later calls would still count as coming from inside.
    ASSERT_TRUE(ZiStub_Enter()); /* as a plug-in's method, called from inside the library */
    void *pointer = VgXAttributeSet_GetPointer(set, kVgAttributeTypeAmbientCoefficient);
    ASSERT_NE(pointer, nullptr);
    // The pointer leads to the stored value, so it must be read before the set is disposed.
    EXPECT_EQ(*static_cast<float *>(pointer), 1.0f);
    EXPECT_EQ(ZiAttributeSet_GetPointer(set, kVgAttributeTypeDiffuseColor), nullptr) << "an absent type";
    EXPECT_EQ(ZiAttributeSet_GetPointer(nullptr, 1), nullptr);
    // Asking for type none posts an error as well as returning null, and the log check after Leave
    // looks for it.
    EXPECT_EQ(ZiAttributeSet_GetPointer(set, kVgAttributeTypeNone), nullptr);
    ZiStub_Leave();
    EXPECT_TRUE(Posted(log->errors, kVgErrorAttributeTypeNone, "ZiAttributeSet_GetPointer: Can't get type 'None'"));
    VgObject_Dispose(set);
    VgObject_Dispose(plain);
}

// The edit index lets holders of a set notice changes: adds and clears advance it, a get does not.
TEST_F(AttributeTest, EditsAdvanceTheSetsAndTheLatestEditIndex) {
    TVgObject set = VgAttributeSet_New();
    uint32_t before = VgShared_GetEditIndex(set);
    const float half = 0.5f;
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, &half), kVgSuccess);
    uint32_t added = VgShared_GetEditIndex(set);
    EXPECT_GT(added, before);
    // The latest index is not tied to one set. It equals this set's index because the add just
    // above was the most recent edit.
    EXPECT_EQ(ZiAttributeSet_GetLatestEditIndex(), added);
    float got = 0;
    ASSERT_EQ(VgAttributeSet_Get(set, kVgAttributeTypeAmbientCoefficient, &got), kVgSuccess);
    EXPECT_EQ(VgShared_GetEditIndex(set), added) << "getting is no edit";
    // The diffuse colour was never added, so this clear succeeds with nothing to remove and still
    // advances the index.
    ASSERT_EQ(VgAttributeSet_Clear(set, kVgAttributeTypeDiffuseColor), kVgSuccess);
    EXPECT_GT(VgShared_GetEditIndex(set), added) << "a clear marks the set even when nothing was held";
    VgObject_Dispose(set);
}

}  // namespace
