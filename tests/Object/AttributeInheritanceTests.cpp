/*
 * Attribute inheritance and interpolation: random parent, child and result
 * sets against a reference merge over std::map (built-in values, a surface
 * shader, inheritable and non-inheritable custom attributes, every way the
 * three may coincide or be missing, and the changed marks), and the blend
 * of two vertices' sets with and without a base set.
 */
#include "Object/Attribute.h"
#include "Object/AttributeSet.h"
#include "Object/SharedObject.h"
#include "VG3D.h"

#include "LibraryTest.h"
#include "MethodCast.h"
#include "SceneDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

/* A set as the model sees it: built-in types to their bytes, custom types
 * to their 32-bit values. */
struct Model {
    std::map<TVgAttributeType, std::vector<unsigned char>> builtIn;
    std::map<TVgAttributeType, int32_t> custom;
    // Memberwise equality, so built-in values compare byte for byte rather than as floats, and an
    // attribute present on one side only makes two models differ.
    bool operator==(const Model &) const = default;
};

// Serves as the metahandler for the first two custom types. The answer to the inherit query is the
// value 1 carried in a function pointer; other queries get NULL.
TVgXFunctionPointer Inheritable(TVgXMethodType m) {
    return m == kVgXMethodTypeAttributeInherit ? VgXMethod_FromValue(1) : NULL;
}

class InheritTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The shader family has to exist before the surface shader class, which names 'shdr' as
        // its parent.
        EnsureFamily(kVgSharedTypeShape, 'shdr', "Shader");
        TVgXObjectClass shaderClass = EnsureFamily('shdr', 'sush', "SurfaceShader");
        for (TVgObject &s : shaders) s = ZmObject_New(shaderClass, NULL);
        for (int i = 0; i < 3; ++i) {
            TVgAttributeType type = 0;
            const char *names[] = {"TestInheritedA", "TestInheritedB", "TestKept"};
            // The element size of 4 matches the int32_t values that Random adds and Read fetches.
            // The third type registers without a metahandler, which is what makes it
            // non-inheritable.
            ASSERT_NE(VgXAttributeClass_Register(&type, names[i], 4, i < 2 ? Inheritable : NULL), nullptr)
                << log->errors.size();
            customs.push_back(type);
        }
    }
    void TearDown() override {
        // The shaders go before the base class tears the library down, since disposing them still
        // needs it running.
        for (TVgObject s : shaders) VgObject_Dispose(s);
        LibraryTest::TearDown();
    }
    // Relies on SetUp pushing the two inheritable types first, so the order of the names there
    // matters.
    bool IsInheritable(TVgAttributeType type) const { return type == customs[0] || type == customs[1]; }

    // Takes a snapshot by asking for each type in turn; a failed get means the type is absent. For
    // the surface shader the bytes are the object pointer, so equality there means the same shader
    // object. Read never disposes that pointer, so the reference counts checked after the random
    // rounds hold only if this get adds no reference.
    Model Read(TVgObject set) {
        Model m;
        for (TVgAttributeType t = 1; t <= kVgAttributeTypeSurfaceShader; ++t) {
            const TVgAttributeLookup &l = ZgAttributeLookupTable[t];
            std::vector<unsigned char> bytes(l.size);
            if (ZiAttributeSet_Get(set, t, bytes.data()) == kVgSuccess) m.builtIn[t] = bytes;
        }
        for (TVgAttributeType t : customs) {
            int32_t v;
            if (ZiAttributeSet_Contains(set, t) && ZiAttributeSet_Get(set, t, &v) == kVgSuccess) m.custom[t] = v;
        }
        return m;
    }
    /* A random set: each built-in type (the shader one of two shaders) and
     * each custom type present by chance. */
    TVgObject Random(std::mt19937 &random) {
        TVgObject set = ZiAttributeSet_New();
        for (TVgAttributeType t = 1; t <= kVgAttributeTypeSurfaceShader; ++t) {
            if (random() % 2) continue;
            if (t == kVgAttributeTypeSurfaceShader) {
                // The element of this type is an object reference, so the address of the pointer
                // is passed, not the pointer itself.
                ZiAttributeSet_Add(set, t, &shaders[random() % 2]);
                continue;
            }
            // Every other built-in is filled as an array of floats, whatever its real field types
            // are. That is enough here because the values are only copied and compared as bytes.
            std::vector<float> value(ZgAttributeLookupTable[t].size / 4);
            for (float &f : value) f = (float)(random() % 100) / 10.0f;
            ZiAttributeSet_Add(set, t, value.data());
        }
        for (TVgAttributeType t : customs) {
            // The value is drawn before the presence test, so each custom type uses two draws
            // whether or not it is added. Changing the number or order of draws changes every
            // later set made from the same seed.
            int32_t v = (int32_t)(random() % 1000);
            if (random() % 2) ZiAttributeSet_Add(set, t, &v);
        }
        return set;
    }
    /* The changed marks the merge of a child into a result makes. */
    std::set<uint32_t> Marks(const TVgBitField *changed) {
        std::set<uint32_t> marks;
        // maxMaskIndex counts 32-bit words, hence the factor to get the number of bits to test.
        for (uint32_t i = 0; i < changed->maxMaskIndex * 32; ++i)
            if (ZiBitField_Test(changed, i)) marks.insert(i);
        return marks;
    }
    uint32_t MaskIndex(TVgAttributeType custom) {
        return (uint32_t)ZiAttributeClass_GetMaskIndex(ZiElementType_GetClass(custom));
    }

    TVgObject shaders[2] = {};
    std::vector<TVgAttributeType> customs; /* two inheritable, one not */
};

// Works out the expected contents and marks from snapshots, runs the real merge, then compares
// both. The fixed seed makes a failing round repeatable.
TEST_F(InheritTest, RandomSetsAgreeWithAReferenceMerge) {
    std::mt19937 random(11);
    // How the three arguments coincide or go missing. The 400 rounds cycle through the seven
    // shapes, so each gets at least 57 rounds with fresh contents.
    enum Shape { kDistinct, kIntoParent, kIntoChild, kNoParent, kNoChild, kSameInputs, kSameAll };
    for (int round = 0; round < 400; ++round) {
        Shape shape = (Shape)(round % 7);
        // All three sets are made in every round, even when the shape leaves one out, so the
        // clean-up at the end of the round can dispose the same three unconditionally.
        TVgObject parent = Random(random), child = Random(random), other = Random(random);
        TVgObject p = shape == kNoParent ? NULL : parent;
        TVgObject c = shape == kNoChild ? NULL : shape == kSameInputs || shape == kSameAll ? parent : child;
        TVgObject r = shape == kIntoParent || shape == kSameAll ? parent : shape == kIntoChild ? child : other;
        // The snapshots must come before the merge, because r may be the same object as p or c and
        // would be overwritten. With no child, C reads the unused set and is not consulted.
        const Model P = Read(parent), C = Read(c ? c : child), R = Read(r);

        /* The reference: built-ins of the old result, then the parent's,
         * then the child's; the custom merge keeps what is inheritable, the
         * child deciding a type both hold. */
        Model expected;
        std::set<uint32_t> marks;
        auto inheritable = [&](const std::map<TVgAttributeType, int32_t> &in) {
            std::map<TVgAttributeType, int32_t> out;
            for (const auto &[t, v] : in)
                if (IsInheritable(t)) out[t] = v;
            return out;
        };
        if (p == NULL || c == NULL || c == p) {
            /* a copy of the one input, or nothing changes at all */
            const Model &from = p == NULL ? C : P;
            // With a single distinct input the result is replaced, not merged into: its old
            // built-ins vanish, and a parent holding only TestKept leaves no custom values. When
            // all three are one set, even the non-inheritable values stay.
            expected = shape == kSameAll ? R : Model{from.builtIn, inheritable(from.custom)};
            // Marks are expected only when the values come from the child alone. A missing child,
            // or a child identical to the parent, changes nothing relative to the parent.
            if (p == NULL) {
                // A built-in type t is marked at bit t - 1, since types start at 1. Custom types
                // use the mask index of their class, and bit 31 is added when any custom value was
                // copied.
                for (const auto &[t, v] : C.builtIn) marks.insert((uint32_t)t - 1);
                for (const auto &[t, v] : expected.custom) marks.insert(MaskIndex(t));
                if (!expected.custom.empty()) marks.insert(31);
            }
        } else {
            expected.builtIn = R.builtIn;
            for (const auto &[t, v] : P.builtIn) expected.builtIn[t] = v;
            for (const auto &[t, v] : C.builtIn) {
                expected.builtIn[t] = v;
                // Merging into the child itself leaves its own built-ins where they are, so they
                // earn no marks.
                if (r != c) marks.insert((uint32_t)t - 1);
            }
            if (P.custom.empty()) {
                /* the child's list as it is, or its inheritable part copied */
                expected.custom = r == c ? C.custom : inheritable(C.custom);
                if (r != c)
                    for (const auto &[t, v] : expected.custom) marks.insert(MaskIndex(t));
            } else if (C.custom.empty()) {
                // Values taken from the parent are not marked. Merging into the parent keeps its
                // list whole, including a non-inheritable value.
                expected.custom = r == p ? P.custom : inheritable(P.custom);
            } else {
                std::map<TVgAttributeType, int32_t> merged = P.custom;
                for (const auto &[t, v] : C.custom) merged[t] = v;
                for (const auto &[t, v] : merged) {
                    // When both lists hold something, the filter applies even if the result is one
                    // of the inputs. For example, parent {A: 5, Kept: 7} and child {A: 9} give {A:
                    // 9}, with only A marked.
                    if (!IsInheritable(t)) continue;
                    expected.custom[t] = v;
                    if (C.custom.count(t)) marks.insert(MaskIndex(t));
                }
            }
        }

        TVgBitField *changed = ZiBitField_New(64);
        // Cleared before use, so that any bit found afterwards was set by the merge.
        ZiBitField_ClearAll(changed, 64);
        ASSERT_EQ(ZiAttributeSet_InheritMarked(p, c, r, changed), kVgSuccess) << "round " << round;
        EXPECT_EQ(Read(r), expected) << "round " << round << " shape " << shape;
        EXPECT_EQ(Marks(changed), marks) << "round " << round << " shape " << shape;
        EXPECT_EQ((ZiAttributeSet_GetMask(r) & kVgXAttributeMaskCustomAttribute) != 0, ZiSetData_GetCount(r) > 0)
            << "round " << round << ": the custom bit follows the element list";
        ZiBitField_Delete(changed);
        for (TVgObject s : {parent, child, other}) ZiObject_Dispose(s);
    }
    /* every shader reference a result took was released with it */
    EXPECT_EQ(ZiShared_GetReferenceCount(shaders[0]), 1u);
    EXPECT_EQ(ZiShared_GetReferenceCount(shaders[1]), 1u);
}

TEST_F(InheritTest, TheExportChecksItsSetsAndTheDocumentedCasesHold) {
    TVgObject parent = VgAttributeSet_New(), child = VgAttributeSet_New(), result = VgAttributeSet_New();
    const TVgColorRGB red = {1, 0, 0}, blue = {0, 0, 1};
    const float ambient = 0.3f;
    VgAttributeSet_Add(parent, kVgAttributeTypeDiffuseColor, &red);
    VgAttributeSet_Add(parent, kVgAttributeTypeAmbientCoefficient, &ambient);
    VgAttributeSet_Add(child, kVgAttributeTypeDiffuseColor, &blue);
    TVgBitField *changed = ZiBitField_New(64);
    ZiBitField_ClearAll(changed, 64);
    // Diffuse colour is in both sets and ambient only in the parent, so the result should be blue
    // with an ambient of 0.3. Only the child's contribution is marked.
    ASSERT_EQ(ZiAttributeSet_InheritMarked(parent, child, result, changed), kVgSuccess);
    TVgColorRGB color;
    float a = 0;
    EXPECT_EQ(VgAttributeSet_Get(result, kVgAttributeTypeDiffuseColor, &color), kVgSuccess);
    EXPECT_EQ(color.b, 1.0f);
    EXPECT_EQ(VgAttributeSet_Get(result, kVgAttributeTypeAmbientCoefficient, &a), kVgSuccess);
    EXPECT_EQ(a, 0.3f);
    EXPECT_EQ(Marks(changed), (std::set<uint32_t>{4})) << "only the child's diffuse colour";
    ZiBitField_Delete(changed);

    // Remembered so that clearing the result through the exported call can be seen to count as an
    // edit.
    uint32_t edit = VgShared_GetEditIndex(result);
    EXPECT_EQ(VgAttributeSet_Inherit(NULL, NULL, result), kVgSuccess);
    EXPECT_EQ(ZiAttributeSet_GetMask(result), 0u) << "nothing inherits nothing";
    EXPECT_NE(VgShared_GetEditIndex(result), edit);
    EXPECT_EQ(VgAttributeSet_Inherit(parent, parent, parent), kVgSuccess);
    EXPECT_EQ(VgAttributeSet_Get(parent, kVgAttributeTypeDiffuseColor, &color), kVgSuccess);
    EXPECT_EQ(color.r, 1.0f) << "a set inheriting from itself is unchanged";

    // Emptied so the checks below match only errors posted from here on. The log is not cleared
    // between calls; the argument name in each message tells them apart.
    log->Clear();
    TVgObject notASet = VgSet_New();
    EXPECT_EQ(VgAttributeSet_Inherit(notASet, child, result), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "parent"));
    EXPECT_EQ(VgAttributeSet_Inherit(parent, notASet, result), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "child"));
    // NULL is accepted for either input, as shown above, but not for the result.
    EXPECT_EQ(VgAttributeSet_Inherit(parent, child, NULL), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "result"));
    for (TVgObject o : {parent, child, result, notASet}) VgObject_Dispose(o);
}

TEST_F(InheritTest, InterpolationBlendsEveryComponentAndTheBaseStandsInForAMissingEnd) {
    auto set = [&](std::initializer_list<std::pair<TVgAttributeType, std::vector<float>>> values) {
        TVgObject s = ZiAttributeSet_New();
        for (const auto &[t, v] : values) ZiAttributeSet_Add(s, t, v.data());
        return s;
    };
    auto color = [&](TVgObject s) {
        // Starts at -1 so that a failed get shows up as a wrong colour instead of a plausible one.
        TVgColorRGB c = {-1, -1, -1};
        ZiAttributeSet_Get(s, kVgAttributeTypeDiffuseColor, &c);
        return std::vector<float>{c.r, c.g, c.b};
    };
    TVgObject black = set({{kVgAttributeTypeDiffuseColor, {0, 0, 0}}});
    TVgObject white = set({{kVgAttributeTypeDiffuseColor, {1, 1, 1}}});
    // Each component is 0 + (1 - 0) * 0.25 = 0.25.
    TVgObject mid = ZiAttributeSet_Interpolate(NULL, black, white, 0.25f);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(color(mid), (std::vector<float>{0.25f, 0.25f, 0.25f}));
    // White replaces the missing first end: 1 + (0 - 1) * 0.25 = 0.75. Swapped ends would give
    // 0.25 instead.
    TVgObject fromBase = ZiAttributeSet_Interpolate(white, NULL, black, 0.25f);
    ASSERT_NE(fromBase, nullptr);
    EXPECT_EQ(color(fromBase), (std::vector<float>{0.75f, 0.75f, 0.75f})) << "the base stands in for set0";
    // One end without a base, or a base without either end, leaves nothing to blend between, and
    // the call returns NULL rather than an empty set.
    EXPECT_EQ(ZiAttributeSet_Interpolate(NULL, black, NULL, 0.5f), nullptr);
    EXPECT_EQ(ZiAttributeSet_Interpolate(white, NULL, NULL, 0.5f), nullptr);
    for (TVgObject s : {mid, fromBase}) ZiObject_Dispose(s);

    /* random sets of three: each type from the two ends that hold it */
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        TVgObject sets[3];
        for (TVgObject &s : sets) {
            s = ZiAttributeSet_New();
            // Stops before the surface shader, whose value is a pointer and cannot be blended as
            // floats.
            for (TVgAttributeType t = 1; t <= kVgAttributeTypeHighlightState; ++t) {
                if (random() % 2) continue;
                std::vector<float> v(ZgAttributeLookupTable[t].size / 4);
                // The generator is unsigned, so the subtraction wraps for remainders below 1000;
                // the cast to int brings back the range -1000 to 1000. Dividing by 7 yields mostly
                // inexact fractions, which exposes differences in rounding.
                for (float &f : v) f = (float)(int)(random() % 2001 - 1000) / 7.0f;
                ZiAttributeSet_Add(s, t, v.data());
            }
        }
        // Runs from 0 to 1 in steps of 0.01, both ends included.
        const float t = (float)(random() % 101) / 100.0f;
        TVgObject base = sets[0], s0 = sets[1], s1 = sets[2];
        TVgObject blend = ZiAttributeSet_Interpolate(base, s0, s1, t);
        bool any = false;
        for (TVgAttributeType type = 1; type <= kVgAttributeTypeHighlightState; ++type) {
            const uint32_t n = ZgAttributeLookupTable[type].size / 4;
            std::vector<float> b(n), x(n), y(n), got(n);
            const bool inB = ZiAttributeSet_Get(base, type, b.data()), in0 = ZiAttributeSet_Get(s0, type, x.data()),
                       in1 = ZiAttributeSet_Get(s1, type, y.data());
            // If both ends hold the type, the base is ignored. Otherwise the base takes the place
            // of whichever end lacks it, on that end's side, so the direction of the blend is
            // kept. A type held by just one of the three sets has no pair and must be absent.
            const std::vector<float> *from = in0 && in1 ? &x : in0 && inB ? &x : in1 && inB ? &b : NULL;
            const std::vector<float> *to = in0 && in1 ? &y : in0 && inB ? &b : in1 && inB ? &y : NULL;
            if (from == NULL) {
                // The blend may be NULL here, when no type has been paired at all.
                if (blend) {
                    EXPECT_FALSE(ZiAttributeSet_Contains(blend, type)) << "round " << round << " type " << type;
                }
                continue;
            }
            any = true;
            ASSERT_NE(blend, nullptr) << "round " << round;
            ASSERT_EQ(ZiAttributeSet_Get(blend, type, got.data()), kVgSuccess) << "round " << round;
            for (uint32_t i = 0; i < n; ++i) {
                double a = (*from)[i], z = (*to)[i];
                // Exact equality is intended: the blend is computed in double and narrowed to
                // float once, so working in float throughout could differ in the last bit.
                EXPECT_EQ(got[i], (float)(a + (z - a) * (double)t)) << "round " << round << " type " << type;
            }
        }
        if (!any) {
            EXPECT_EQ(blend, nullptr) << "round " << round << ": no type held by two sets";
        }
        if (blend) ZiObject_Dispose(blend);
        for (TVgObject s : sets) ZiObject_Dispose(s);
    }
    for (TVgObject s : {black, white}) ZiObject_Dispose(s);
}

}  // namespace
