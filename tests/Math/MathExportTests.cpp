/*
 * Tests of the exported math interface through the shared library: the
 * argument checks of every checked entry point (the text of each post, the
 * failure value, output left untouched), the unchecked families' answer to
 * NULL, and computing while the library is down.
 */
#include "VG3D.h"

#include "DebugCapture.h"
#include "MathPosts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

/* Valid storage behind every pointer argument: room for any record the
 * checks could let through, filled with ones. */
struct Storage {
    // Sixty-four floats are 256 bytes, enough for a 4x4 matrix (64 bytes) or two 16-byte vertices.
    // The size is a multiple of the alignment, so the struct has no padding and a memcmp over it
    // compares floats alone.
    alignas(16) float values[64];
    Storage() { Reset(); }
    void Reset() {
        for (float &v : values) v = 1.0f;
    }
};

// The one shared instance. The pointers made by Valid and the before/after comparison in
// ExpectNullChecks must refer to the same bytes, or a stray write would go unnoticed.
Storage &Buffer() {
    static Storage storage;
    return storage;
}

/* Converts to any pointer type: the valid argument of a pointer slot. */
struct Valid {
    // T is deduced from the parameter being filled, const included, so one Valid object serves
    // points, matrices and weights alike. Pointers made this way alias each other: inputs and
    // result share the same storage.
    template <typename T>
    operator T *() const {
        return reinterpret_cast<T *>(Buffer().values);
    }
};

// Replaces the value by NULL when it is the pointer numbered target, counting from 0. The counter
// is shared by reference across the pack and moves on pointers alone, so scalars do not shift the
// numbering: in (p1, p2, r1, r2, result) target 2 is result, although it is the fifth argument.
template <typename T>
T NullIfIndex(T value, int target, int &pointerIndex) {
    // The branch has to be chosen at compile time, since nullptr does not convert to a float or an
    // integer and the pointer branch would not compile for those types.
    if constexpr (std::is_pointer_v<T>) {
        return pointerIndex++ == target ? nullptr : value;
    } else {
        return value;
    }
}

// The variant for the call with no valid pointer at all; scalars pass through unchanged, so a
// value check has nothing to object to.
template <typename T>
T NullIfPointer(T value) {
    if constexpr (std::is_pointer_v<T>)
        return nullptr;
    else
        return value;
}

/* target -1 makes every pointer NULL. The braced list evaluates in order, so
 * pointer k is the k-th pointer argument. */
template <typename... A>
std::tuple<A...> ArgumentsWithNull(int target, A... valid) {
    // A negative target needs its own path: the counter in NullIfIndex starts at 0 and would not
    // match -1, which would leave the pointers valid.
    if (target < 0) return std::tuple<A...>{NullIfPointer<A>(valid)...};
    int pointerIndex = 0;
    return std::tuple<A...>{NullIfIndex<A>(valid, target, pointerIndex)...};
}

template <typename... A>
constexpr int PointerCount() {
    // The leading 0 gives the fold a value for an empty pack. For the argument types of
    // VgPoint2D_RRatio, three pointers and two floats, it yields 3.
    return (0 + ... + (std::is_pointer_v<A> ? 1 : 0));
}

}  // namespace

// Both helpers end with ExpectNothingPosted, which clears the captured texts, so many checks can
// follow one another in a test without one seeing the posts of another.
class MathExportChecks : public MathPosts {
protected:
    /* Calls fn with each of its pointer arguments NULL in turn (the others
     * valid), then with every pointer NULL: each call must answer the
     * failure value, post only -28481 with the name of the first NULL
     * pointer, and leave the storage behind the other pointers untouched. */
    template <typename R, typename... A>
    void ExpectNullChecks(const char *function, R (*fn)(A...), R failure, std::vector<std::string> names,
                          std::type_identity_t<A>... valid) {
        // A is deduced from fn alone: std::type_identity_t keeps the valid arguments out of
        // deduction. Without it a Valid object would be deduced as its own type and conflict with
        // the pointer type in the signature, instead of converting to it.
        constexpr int pointers = PointerCount<A...>();
        // This has to be an ASSERT, because the loop indexes names by pointer number and a short
        // list would be read past its end. It leaves this helper, not the calling test.
        ASSERT_EQ(names.size(), (size_t)pointers) << function << ": one name per pointer argument";
        // Starts with the call where the pointers are all NULL (-1), then takes them one by one: a
        // function with three pointers is called four times.
        for (int target = -1; target < pointers; ++target) {
            // A fresh fill for each pass, so that a call that wrote to the storage fails its own
            // comparison and does not disturb the following ones.
            Buffer().Reset();
            const Storage before = Buffer();
            std::tuple<A...> args = ArgumentsWithNull<A...>(target, valid...);
            // The tuple holds the exact parameter types of fn, so std::apply passes them on
            // without further conversion.
            R answer = std::apply(fn, args);
            std::string context =
                std::string(function) + " with " + (target < 0 ? "every pointer" : names[target]) + " NULL";
            EXPECT_EQ(answer, failure) << context << ": failure value";
            // With several NULL pointers the first name is expected, which pins the order of the
            // checks: pointers are tested in argument order and the call stops at the first NULL,
            // posting one error.
            ExpectError(kVgErrorParameterNULL, names[target < 0 ? 0 : target], context);
            ExpectNothingPosted(context);
            // The whole storage is compared, not just a result record, since the valid pointers
            // all lead to its start and a write through an input would matter as much.
            EXPECT_EQ(std::memcmp(&before, &Buffer(), sizeof before), 0) << context << ": output untouched";
        }
    }

    /* One call that must fail a value check with this text. */
    template <typename R>
    void ExpectValueCheck(const std::string &what, R answer, R failure, const char *text) {
        // The call under test has already run as an argument of this helper, so its post is
        // waiting to be read. Nothing else that posts may come between two such checks, because
        // ExpectError demands exactly one error.
        EXPECT_EQ(answer, failure) << what << ": failure value";
        ExpectError(kVgErrorParameterOutOfRange, text, what);
        ExpectNothingPosted(what);
    }
};

// The name is turned into text for the messages. The commas inside the braced name list split it
// into several macro arguments, and __VA_ARGS__ puts them back together. R is deduced from both fn
// and failure, so the failure value must have the exact return type, hence the casts on NULL in
// the calls.
#define NULL_CHECKS(fn, failure, ...) ExpectNullChecks(#fn, fn, failure, __VA_ARGS__)

// The names are listed in argument order, scalars left out. Adding a pointer parameter to one of
// these functions makes the size check in ExpectNullChecks fail until its name is added here.
TEST_F(MathExportChecks, EveryPointAndVectorEntryPointNamesItsNullPointer) {
    const Valid v;
    const float one = 1.0f;
    NULL_CHECKS(VgPoint2D_Set, (TVgPoint2D *)NULL, {"point2D"}, v, one, one);
    NULL_CHECKS(VgParam2D_Set, (TVgParam2D *)NULL, {"param2D"}, v, one, one);
    NULL_CHECKS(VgPoint3D_Set, (TVgPoint3D *)NULL, {"point3D"}, v, one, one, one);
    NULL_CHECKS(VgRationalPoint3D_Set, (TVgRationalPoint3D *)NULL, {"point3D"}, v, one, one, one);
    NULL_CHECKS(VgRationalPoint4D_Set, (TVgRationalPoint4D *)NULL, {"point4D"}, v, one, one, one, one);
    NULL_CHECKS(VgVector2D_Set, (TVgVector2D *)NULL, {"vector2D"}, v, one, one);
    NULL_CHECKS(VgVector3D_Set, (TVgVector3D *)NULL, {"vector3D"}, v, one, one, one);
    NULL_CHECKS(VgPolarPoint_Set, (TVgPolarPoint *)NULL, {"polarPoint"}, v, one, one);
    NULL_CHECKS(VgSphericalPoint_Set, (TVgSphericalPoint *)NULL, {"sphericalPoint"}, v, one, one, one);

    NULL_CHECKS(VgPoint2D_To3D, (TVgRationalPoint3D *)NULL, {"point2D", "result"}, v, v);
    NULL_CHECKS(VgRationalPoint3D_To2D, (TVgPoint2D *)NULL, {"point3D", "result"}, v, v);
    NULL_CHECKS(VgPoint3D_To4D, (TVgRationalPoint4D *)NULL, {"point3D", "result"}, v, v);
    NULL_CHECKS(VgRationalPoint4D_To3D, (TVgPoint3D *)NULL, {"point4D", "result"}, v, v);
    NULL_CHECKS(VgVector2D_To3D, (TVgVector3D *)NULL, {"vector2D", "result"}, v, v);
    NULL_CHECKS(VgVector3D_To2D, (TVgVector2D *)NULL, {"vector3D", "result"}, v, v);
    NULL_CHECKS(VgPoint2D_ToPolar, (TVgPolarPoint *)NULL, {"point2D", "result"}, v, v);
    NULL_CHECKS(VgPolarPoint_ToPoint2D, (TVgPoint2D *)NULL, {"polarPoint", "result"}, v, v);
    NULL_CHECKS(VgPoint3D_ToSpherical, (TVgSphericalPoint *)NULL, {"point3D", "result"}, v, v);
    NULL_CHECKS(VgSphericalPoint_ToPoint3D, (TVgPoint3D *)NULL, {"sphericalPoint", "result"}, v, v);

    NULL_CHECKS(VgPoint2D_Subtract, (TVgVector2D *)NULL, {"p1", "p2", "result"}, v, v, v);
    NULL_CHECKS(VgParam2D_Subtract, (TVgVector2D *)NULL, {"p1", "p2", "result"}, v, v, v);
    NULL_CHECKS(VgPoint3D_Subtract, (TVgVector3D *)NULL, {"p1", "p2", "result"}, v, v, v);
    // Functions that return a float fail with 0, which is also the true distance of two equal
    // points, so the posted error is what tells failure from an answer.
    NULL_CHECKS(VgPoint2D_Distance, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgPoint2D_DistanceSquared, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgParam2D_Distance, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgParam2D_DistanceSquared, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgPoint3D_Distance, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgPoint3D_DistanceSquared, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgRationalPoint3D_Distance, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgRationalPoint3D_DistanceSquared, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgRationalPoint4D_Distance, 0.0f, {"p1", "p2"}, v, v);
    NULL_CHECKS(VgRationalPoint4D_DistanceSquared, 0.0f, {"p1", "p2"}, v, v);

    // The ratio 1:1 passes the ratio checks, so the pointer is the one thing wrong with the call.
    NULL_CHECKS(VgPoint2D_RRatio, (TVgPoint2D *)NULL, {"p1", "p2", "result"}, v, v, one, one, v);
    NULL_CHECKS(VgParam2D_RRatio, (TVgParam2D *)NULL, {"p1", "p2", "result"}, v, v, one, one, v);
    NULL_CHECKS(VgPoint3D_RRatio, (TVgPoint3D *)NULL, {"p1", "p2", "result"}, v, v, one, one, v);
    NULL_CHECKS(VgRationalPoint4D_RRatio, (TVgRationalPoint4D *)NULL, {"p1", "p2", "result"}, v, v, one, one, v);

    NULL_CHECKS(VgPoint2D_Vector2D_Add, (TVgPoint2D *)NULL, {"point2D", "vector2D", "result"}, v, v, v);
    NULL_CHECKS(VgPoint2D_Vector2D_Subtract, (TVgPoint2D *)NULL, {"point2D", "vector2D", "result"}, v, v, v);
    NULL_CHECKS(VgParam2D_Vector2D_Add, (TVgParam2D *)NULL, {"param2D", "vector2D", "result"}, v, v, v);
    NULL_CHECKS(VgParam2D_Vector2D_Subtract, (TVgParam2D *)NULL, {"param2D", "vector2D", "result"}, v, v, v);
    NULL_CHECKS(VgPoint3D_Vector3D_Add, (TVgPoint3D *)NULL, {"point3D", "vector3D", "result"}, v, v, v);
    NULL_CHECKS(VgPoint3D_Vector3D_Subtract, (TVgPoint3D *)NULL, {"point3D", "vector3D", "result"}, v, v, v);

    NULL_CHECKS(VgVector2D_Scale, (TVgVector2D *)NULL, {"vector2D", "result"}, v, one, v);
    NULL_CHECKS(VgVector3D_Scale, (TVgVector3D *)NULL, {"vector3D", "result"}, v, one, v);
    NULL_CHECKS(VgVector2D_Length, 0.0f, {"vector2D"}, v);
    NULL_CHECKS(VgVector3D_Length, 0.0f, {"vector3D"}, v);
    NULL_CHECKS(VgVector2D_Normalize, (TVgVector2D *)NULL, {"vector2D", "result"}, v, v);
    NULL_CHECKS(VgVector3D_Normalize, (TVgVector3D *)NULL, {"vector3D", "result"}, v, v);
    NULL_CHECKS(VgVector2D_Add, (TVgVector2D *)NULL, {"v1", "v2", "result"}, v, v, v);
    NULL_CHECKS(VgVector3D_Add, (TVgVector3D *)NULL, {"v1", "v2", "result"}, v, v, v);
    NULL_CHECKS(VgVector2D_Subtract, (TVgVector2D *)NULL, {"v1", "v2", "result"}, v, v, v);
    NULL_CHECKS(VgVector3D_Subtract, (TVgVector3D *)NULL, {"v1", "v2", "result"}, v, v, v);
    NULL_CHECKS(VgVector3D_Cross, (TVgVector3D *)NULL, {"v1", "v2", "result"}, v, v, v);
    NULL_CHECKS(VgVector2D_Cross, 0.0f, {"v1", "v2"}, v, v);
    NULL_CHECKS(VgVector2D_Dot, 0.0f, {"v1", "v2"}, v, v);
    NULL_CHECKS(VgVector3D_Dot, 0.0f, {"v1", "v2"}, v, v);
    // Four pointers, so five calls: the one with all of them NULL and one for each name.
    NULL_CHECKS(VgPoint3D_CrossProductTri, (TVgVector3D *)NULL, {"point1", "point2", "point3", "crossVector"}, v, v, v,
                v);
    NULL_CHECKS(VgVector2D_Negate, (TVgVector2D *)NULL, {"vector2D", "result"}, v, v);
    NULL_CHECKS(VgVector3D_Negate, (TVgVector3D *)NULL, {"vector3D", "result"}, v, v);

    NULL_CHECKS(VgVector2D_Transform, (TVgVector2D *)NULL, {"vector2D", "matrix3x3", "result"}, v, v, v);
    NULL_CHECKS(VgPoint2D_Transform, (TVgPoint2D *)NULL, {"point2D", "matrix3x3", "result"}, v, v, v);
    NULL_CHECKS(VgParam2D_Transform, (TVgParam2D *)NULL, {"param2D", "matrix3x3", "result"}, v, v, v);
    NULL_CHECKS(VgVector3D_Transform, (TVgVector3D *)NULL, {"vector3D", "matrix4x4", "result"}, v, v, v);
    NULL_CHECKS(VgPoint3D_Transform, (TVgPoint3D *)NULL, {"point3D", "matrix4x4", "result"}, v, v, v);
    NULL_CHECKS(VgRationalPoint4D_Transform, (TVgRationalPoint4D *)NULL, {"point4D", "matrix4x4", "result"}, v, v, v);
    // Typed as TVgStatus because the template deduces R from this value as well as from the
    // function.
    const TVgStatus failure = kVgFailure;
    // Two vertices with strides of 12 bytes for 3D and 16 for 4D are accepted values, as the array
    // transform test below shows, so nothing but the NULL is reported. At most 32 bytes of the
    // storage are spanned.
    NULL_CHECKS(VgPoint3D_To3DTransformArray, failure, {"inVertex", "matrix", "outVertex"}, v, v, v, 2, 12u, 12u);
    NULL_CHECKS(VgPoint3D_To4DTransformArray, failure, {"inVertex", "matrix", "outVertex"}, v, v, v, 2, 12u, 16u);
    NULL_CHECKS(VgRationalPoint4D_To4DTransformArray, failure, {"inVertex", "matrix", "outVertex"}, v, v, v, 2, 16u,
                16u);

    // Two is the smallest count these functions accept.
    NULL_CHECKS(VgPoint2D_AffineComb, (TVgPoint2D *)NULL, {"points2D", "weights", "result"}, v, v, 2u, v);
    NULL_CHECKS(VgParam2D_AffineComb, (TVgParam2D *)NULL, {"param2Ds", "weights", "result"}, v, v, 2u, v);
    NULL_CHECKS(VgRationalPoint3D_AffineComb, (TVgRationalPoint3D *)NULL, {"points3D", "weights", "result"}, v, v, 2u,
                v);
    NULL_CHECKS(VgPoint3D_AffineComb, (TVgPoint3D *)NULL, {"points3D", "weights", "result"}, v, v, 2u, v);
    NULL_CHECKS(VgRationalPoint4D_AffineComb, (TVgRationalPoint4D *)NULL, {"points4D", "weights", "result"}, v, v, 2u,
                v);
}

// In the Set and SetFrom functions the output comes first, so its name leads the list; in the
// copies and unions it comes last.
TEST_F(MathExportChecks, EveryBoundsEntryPointAndSetRotateXYZNameTheirNullPointer) {
    const Valid v;
    NULL_CHECKS(VgBoundingBox_Copy, (TVgBoundingBox *)NULL, {"src", "dest"}, v, v);
    NULL_CHECKS(VgBoundingBox_Union, (TVgBoundingBox *)NULL, {"v1", "v2", "result"}, v, v, v);
    NULL_CHECKS(VgBoundingBox_Set, (TVgBoundingBox *)NULL, {"bBox", "min", "max"}, v, v, v, kVgFalse);
    NULL_CHECKS(VgBoundingBox_UnionPoint3D, (TVgBoundingBox *)NULL, {"bBox", "pt3D", "result"}, v, v, v);
    NULL_CHECKS(VgBoundingBox_UnionRationalPoint4D, (TVgBoundingBox *)NULL, {"bBox", "pt4D", "result"}, v, v, v);
    NULL_CHECKS(VgBoundingBox_SetFromPoints3D, (TVgBoundingBox *)NULL, {"bBox", "pts"}, v, v, 2u, 12u);
    NULL_CHECKS(VgBoundingBox_SetFromRationalPoints4D, (TVgBoundingBox *)NULL, {"bBox", "pts"}, v, v, 2u, 16u);
    NULL_CHECKS(VgBoundingSphere_Copy, (TVgBoundingSphere *)NULL, {"src", "dest"}, v, v);
    NULL_CHECKS(VgBoundingSphere_Union, (TVgBoundingSphere *)NULL, {"s1", "s2", "result"}, v, v, v);
    // The radius check applies when the last argument is kVgFalse, so a radius of 1 is passed to
    // satisfy it.
    NULL_CHECKS(VgBoundingSphere_Set, (TVgBoundingSphere *)NULL, {"bSphere", "origin"}, v, v, 1.0f, kVgFalse);
    NULL_CHECKS(VgBoundingSphere_UnionPoint3D, (TVgBoundingSphere *)NULL, {"bSphere", "pt3D", "result"}, v, v, v);
    NULL_CHECKS(VgBoundingSphere_UnionRationalPoint4D, (TVgBoundingSphere *)NULL, {"bSphere", "pt4D", "result"}, v, v,
                v);
    NULL_CHECKS(VgBoundingSphere_SetFromPoints3D, (TVgBoundingSphere *)NULL, {"bSphere", "pts"}, v, v, 2u, 12u);
    NULL_CHECKS(VgBoundingSphere_SetFromRationalPoints4D, (TVgBoundingSphere *)NULL, {"bSphere", "pts"}, v, v, 2u, 16u);
    // This is the name with an underscore before XYZ, which checks its pointer.
    // VgQuaternion_SetRotateXYZ is a different export that posts nothing, tested with the
    // unchecked families.
    NULL_CHECKS(VgQuaternion_SetRotate_XYZ, (TVgQuaternion *)NULL, {"quaternion"}, v, 1.0f, 1.0f, 1.0f);
}

TEST_F(MathExportChecks, RatiosRejectNegativeNaNAndDoubleZeroAfterThePointers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The 2D and param calls view these records through casts and use their leading floats. The 9s
    // in the result mark it, so that a write shows.
    TVgPoint3D p1 = {0, 0, 0}, p2 = {4, 0, 0}, result = {9, 9, 9};
    struct Case {
        float r1, r2;
        // The expected text also fixes the order: with both ratios negative r1 is named, and two
        // zeros, each acceptable alone, get a sentence of their own. NaN needs its own cases
        // because a test such as r < 0 is false for it and would let it through.
        const char *text;
    } cases[] = {{-1, 1, "r1"},  {nan, 1, "r1"}, {1, -1, "r2"},
                 {1, nan, "r2"}, {-1, -1, "r1"}, {0, 0, "r1 and r2 cannot both be zero."}};
    for (const Case &c : cases) {
        std::string what = "ratio " + std::to_string(c.r1) + ":" + std::to_string(c.r2);
        ExpectValueCheck(what + " 2D",
                         VgPoint2D_RRatio((TVgPoint2D *)&p1, (TVgPoint2D *)&p2, c.r1, c.r2, (TVgPoint2D *)&result),
                         (TVgPoint2D *)NULL, c.text);
        ExpectValueCheck(what + " param",
                         VgParam2D_RRatio((TVgParam2D *)&p1, (TVgParam2D *)&p2, c.r1, c.r2, (TVgParam2D *)&result),
                         (TVgParam2D *)NULL, c.text);
        ExpectValueCheck(what + " 3D", VgPoint3D_RRatio(&p1, &p2, c.r1, c.r2, &result), (TVgPoint3D *)NULL, c.text);
        TVgRationalPoint4D q1 = {0, 0, 0, 1}, q2 = {1, 1, 1, 1}, q = {9, 9, 9, 9};
        ExpectValueCheck(what + " 4D", VgRationalPoint4D_RRatio(&q1, &q2, c.r1, c.r2, &q), (TVgRationalPoint4D *)NULL,
                         c.text);
        // Checked inside the loop because q is made anew for each case, while result is shared by
        // the other calls and checked once after the loop.
        EXPECT_EQ(q.x, 9.0f) << what << ": the result is untouched";
    }
    EXPECT_EQ(result.x, 9.0f) << "failed ratios leave the result";
    // Two faults at once, a NULL result and a negative r1: the pointer checks come first and the
    // call stops there, so the ratio is not reported.
    EXPECT_EQ(VgPoint3D_RRatio(&p1, &p2, -1, 1, NULL), (TVgPoint3D *)NULL) << "NULL result and a bad ratio";
    ExpectError(kVgErrorParameterNULL, "result", "NULL result and a bad ratio");
    ExpectNothingPosted("only the pointer is reported");
    EXPECT_EQ(VgPoint3D_RRatio(&p1, &p2, 3, 1, &result), &result) << "a good ratio";
    // The share of p2 is r2 / (r1 + r2) = 1/4, so x is 4 * 1/4 = 1. The larger first ratio keeps
    // the point nearer to p1.
    EXPECT_FLOAT_EQ(result.x, 1.0f) << "3:1 lies a quarter of the way";
    ExpectNothingPosted("a good ratio");
}

TEST_F(MathExportChecks, ArrayTransformsCheckCountThenStrides) {
    TVgMatrix4x4 m;
    VgMatrix4x4_SetIdentity(&m);
    TVgRationalPoint4D in[2] = {{1, 2, 3, 1}, {4, 5, 6, 1}}, out[2] = {};
    // 3D views of the 4D arrays. Read with a stride of 16 bytes they give the xyz of each record
    // and skip w.
    TVgPoint3D *in3 = reinterpret_cast<TVgPoint3D *>(in), *out3 = reinterpret_cast<TVgPoint3D *>(out);
    const TVgStatus failure = kVgFailure, success = kVgSuccess;
    // The count is signed, so a negative one has to be refused as well as zero.
    ExpectValueCheck("count 0", VgPoint3D_To3DTransformArray(in3, &m, out3, 0, 12, 12), failure, "numVertices");
    ExpectValueCheck("count -3", VgPoint3D_To3DTransformArray(in3, &m, out3, -3, 12, 12), failure, "numVertices");
    // Count and both strides are wrong here; the count alone is reported, which shows it is
    // checked first.
    ExpectValueCheck("count before stride", VgPoint3D_To3DTransformArray(in3, &m, out3, 0, 11, 11), failure,
                     "numVertices");
    // 11 is one byte short of the three floats of a 3D point, so this tests the edge of the
    // accepted range.
    ExpectValueCheck("3D in stride 11", VgPoint3D_To3DTransformArray(in3, &m, out3, 2, 11, 12), failure,
                     "inStructSize");
    ExpectValueCheck("3D out stride 11", VgPoint3D_To3DTransformArray(in3, &m, out3, 2, 12, 11), failure,
                     "outStructSize");
    // The least stride depends on the type on that side: 12 bytes are enough for the 3D input of
    // this call but not for its 4D output, which needs 16.
    ExpectValueCheck("3D to 4D out stride 12", VgPoint3D_To4DTransformArray(in3, &m, out, 2, 12, 12), failure,
                     "outStructSize");
    ExpectValueCheck("4D out stride 12", VgRationalPoint4D_To4DTransformArray(in, &m, out, 2, 16, 12), failure,
                     "outStructSize");
    ExpectValueCheck("4D in stride 12", VgRationalPoint4D_To4DTransformArray(in, &m, out, 2, 12, 16), failure,
                     "inStructSize");
    // The output began as zeros, and the identity matrix would have put 1 here had a rejected call
    // gone on to transform.
    EXPECT_EQ(out[0].x, 0.0f) << "failed transforms write nothing";
    EXPECT_EQ(VgPoint3D_To3DTransformArray(in3, &m, out3, 2, 16, 12), success) << "out stride 12 is enough";
    // The input floats are 1, 2, 3, 1, 4, 5, 6, 1. A step of 16 bytes reaches 4, 5, 6 and gives y
    // = 5; a step of 12 would reach 1, 4, 5 and give 4. The output is packed at 12 bytes, which is
    // where out3[1] looks.
    EXPECT_EQ(out3[1].y, 5.0f) << "the second point, read 16 bytes on";
    EXPECT_EQ(VgRationalPoint4D_To4DTransformArray(in, &m, out, 2, 16, 16), success) << "4D to 4D";
    EXPECT_EQ(out[1].w, 1.0f) << "4D to 4D keeps w";
    ExpectNothingPosted("good transforms");
}

TEST_F(MathExportChecks, AffineCombinationsNeedTwoPoints) {
    TVgRationalPoint4D pts[2] = {{0, 0, 0, 1}, {2, 2, 2, 1}}, result = {9, 9, 9, 9};
    const float weights[2] = {1.0f, 1.0f};
    // The count is unsigned, so 0 and 1 are the only values below the minimum of two.
    for (uint32_t n : {0u, 1u}) {
        std::string what = "nPoints " + std::to_string(n);
        ExpectValueCheck(what + " 2D", VgPoint2D_AffineComb((TVgPoint2D *)pts, weights, n, (TVgPoint2D *)&result),
                         (TVgPoint2D *)NULL, "nPoints");
        ExpectValueCheck(what + " param", VgParam2D_AffineComb((TVgParam2D *)pts, weights, n, (TVgParam2D *)&result),
                         (TVgParam2D *)NULL, "nPoints");
        ExpectValueCheck(
            what + " rational 3D",
            VgRationalPoint3D_AffineComb((TVgRationalPoint3D *)pts, weights, n, (TVgRationalPoint3D *)&result),
            (TVgRationalPoint3D *)NULL, "nPoints");
        ExpectValueCheck(what + " 3D", VgPoint3D_AffineComb((TVgPoint3D *)pts, weights, n, (TVgPoint3D *)&result),
                         (TVgPoint3D *)NULL, "nPoints");
        ExpectValueCheck(what + " 4D", VgRationalPoint4D_AffineComb(pts, weights, n, &result),
                         (TVgRationalPoint4D *)NULL, "nPoints");
    }
    EXPECT_EQ(result.x, 9.0f) << "rejected combinations leave the result";
    TVgPoint2D two[2] = {{0, 0}, {2, 2}}, mid;
    EXPECT_EQ(VgPoint2D_AffineComb(two, weights, 2, &mid), &mid) << "two points weighted 1 and 1";
    // The weights sum to 2 and are divided by it, giving 0.5 each: 0.5 * 0 + 0.5 * 2 = 1.
    EXPECT_EQ(mid.x, 1.0f) << "renormalised to the midpoint";
    // Weights that do not sum to 1 cause a warning, not a failure, and the call still answers its
    // result. The colon inside the text survives because Expression cuts at the first two colons
    // only, those after file and line.
    ExpectWarning(kVgWarningSuspiciousValue,
                  "ZiPoint2D_AffineComb: Weights should sum to 1.0. Normalizing weights for computation.",
                  "weights 1 and 1");
    ExpectNothingPosted("weights 1 and 1");
    // 2 and -2 sum to 0, which cannot be scaled to 1. The call answers NULL, yet the same warning
    // about normalizing is posted.
    const float zeroSum[2] = {2.0f, -2.0f};
    EXPECT_EQ(VgPoint3D_AffineComb((TVgPoint3D *)pts, zeroSum, 2, (TVgPoint3D *)&result), (TVgPoint3D *)NULL)
        << "weights summing to zero fail";
    EXPECT_EQ(result.x, 9.0f) << "and leave the result";
    ExpectWarning(kVgWarningSuspiciousValue,
                  "ZiPoint3D_AffineComb: Weights should sum to 1.0. Normalizing weights for computation.",
                  "weights summing to zero");
}

TEST_F(MathExportChecks, BoundsCheckCountsStridesAndRadius) {
    TVgRationalPoint4D pts[2] = {{0, 0, 0, 1}, {2, 0, 0, 1}};
    TVgBoundingBox box = {{9, 9, 9}, {9, 9, 9}, kVgTrue};
    TVgBoundingSphere sphere = {{9, 9, 9}, 9, kVgTrue};
    // The 3D functions read the 4D points through this view, with a stride of 16 to step over w.
    TVgPoint3D *pts3 = reinterpret_cast<TVgPoint3D *>(pts);
    // The stride of 16 is acceptable, so the count is the single fault; the stride cases below
    // pass two points for the same reason.
    ExpectValueCheck("box of 0 points", VgBoundingBox_SetFromPoints3D(&box, pts3, 0, 16), (TVgBoundingBox *)NULL,
                     "nPts");
    ExpectValueCheck("box stride 11", VgBoundingBox_SetFromPoints3D(&box, pts3, 2, 11), (TVgBoundingBox *)NULL,
                     "structSize");
    ExpectValueCheck("rational box of 0 points", VgBoundingBox_SetFromRationalPoints4D(&box, pts, 0, 16),
                     (TVgBoundingBox *)NULL, "nPts");
    // 12 bytes would do for 3D points, but a rational point has four floats and needs 16.
    ExpectValueCheck("rational box stride 12", VgBoundingBox_SetFromRationalPoints4D(&box, pts, 2, 12),
                     (TVgBoundingBox *)NULL, "structSize");
    ExpectValueCheck("sphere of 0 points", VgBoundingSphere_SetFromPoints3D(&sphere, pts3, 0, 16),
                     (TVgBoundingSphere *)NULL, "nPts");
    ExpectValueCheck("sphere stride 11", VgBoundingSphere_SetFromPoints3D(&sphere, pts3, 2, 11),
                     (TVgBoundingSphere *)NULL, "structSize");
    ExpectValueCheck("rational sphere of 0 points", VgBoundingSphere_SetFromRationalPoints4D(&sphere, pts, 0, 16),
                     (TVgBoundingSphere *)NULL, "nPts");
    ExpectValueCheck("rational sphere stride 15", VgBoundingSphere_SetFromRationalPoints4D(&sphere, pts, 2, 15),
                     (TVgBoundingSphere *)NULL, "structSize");
    TVgPoint3D origin = {1, 2, 3};
    // kVgFalse marks the sphere as not empty, and it is this that brings the radius check into
    // play; the same radius is accepted further down with kVgTrue.
    ExpectValueCheck("radius -1", VgBoundingSphere_Set(&sphere, &origin, -1.0f, kVgFalse), (TVgBoundingSphere *)NULL,
                     "radius");
    // NaN must be refused explicitly or by a negated test, as it compares false with zero either
    // way.
    ExpectValueCheck("radius NaN",
                     VgBoundingSphere_Set(&sphere, &origin, std::numeric_limits<float>::quiet_NaN(), kVgFalse),
                     (TVgBoundingSphere *)NULL, "radius");
    EXPECT_EQ(box.min.x, 9.0f) << "rejected calls leave the box";
    EXPECT_EQ(sphere.radius, 9.0f) << "rejected calls leave the sphere";

    DebugCapture debug;
    EXPECT_EQ(VgBoundingSphere_Set(&sphere, &origin, -1.0f, kVgTrue), &sphere) << "an empty sphere takes any radius";
    EXPECT_EQ(sphere.radius, -1.0f) << "the radius is stored as given";
    EXPECT_EQ(debug.Count("radius >= 0"), 0u) << "nothing is reported for an empty sphere";
    EXPECT_EQ(VgBoundingSphere_SetFromPoints3D(&sphere, pts3, 2, 16), &sphere) << "sphere of two points";
    // The points lie at x = 0 and x = 2, so the centre is at 1.
    EXPECT_EQ(sphere.origin.x, 1.0f) << "centred between them";
    EXPECT_EQ(VgBoundingBox_SetFromRationalPoints4D(&box, pts, 2, 16), &box) << "box of two points";
    // A maximum of 2, not 9, also shows that the old corners are replaced and not joined with the
    // new points.
    EXPECT_EQ(box.max.x, 2.0f) << "the box reaches the second point";
    ExpectNothingPosted("good bounds");
}

TEST_F(MathExportChecks, ResultsOfGoodCallsAreTheInternalAnswers) {
    TVgVector3D zero = {0, 0, 0}, out = {5, 5, 5};
    // NULL is a regular answer here, not a reported error: the result is written all the same. A
    // caller cannot take NULL from this function to mean that its output was left alone.
    EXPECT_EQ(VgVector3D_Normalize(&zero, &out), (TVgVector3D *)NULL) << "a zero vector answers NULL";
    EXPECT_EQ(out.x, 0.0f) << "with a copy of it in the result";
    ExpectNothingPosted("normalising a zero vector posts nothing");
    TVgVector3D a = {1, 2, 3}, b = {10, 20, 30};
    // The result may be the same object as an input; z becomes 3 + 30 = 33.
    EXPECT_EQ(VgVector3D_Add(&a, &b, &a), &a) << "add into the first input";
    EXPECT_EQ(a.z, 33.0f) << "a + b left in a";
    TVgMatrix4x4 m;
    TVgPoint3D x = {1, 0, 0}, p;
    VgMatrix4x4_SetRotate_Z(&m, kVgPiOver2);
    VgPoint3D_Transform(&x, &m, &p);
    // A turn by +90 degrees about z takes (1, 0, 0) to (0, 1, 0); a turn the wrong way would give
    // -1. The tolerance covers the rounding of the angle and its sine.
    EXPECT_NEAR(p.y, 1.0f, 1e-7f) << "a quarter turn through the exports";
    ExpectNothingPosted("good calls");
}

/* The matrix, colour and quaternion exports check nothing: a NULL pointer is
 * reported as an assertion and answered with the failure value, and nothing
 * is posted. */
TEST_F(MathExportChecks, UncheckedFamiliesAnswerNullPointersWithoutPostingOrCrashing) {
    DebugCapture debug;
    TVgMatrix4x4 m;
    TVgQuaternion q = {1, 0, 0, 0};
    TVgColorRGB c = {1, 1, 1};
    VgMatrix4x4_SetIdentity(&m);
    EXPECT_EQ(VgMatrix4x4_Multiply(NULL, &m, &m), (TVgMatrix4x4 *)NULL) << "matrix multiply";
    EXPECT_EQ(VgMatrix4x4_Invert(&m, NULL), (TVgMatrix4x4 *)NULL) << "matrix invert";
    EXPECT_EQ(VgMatrix3x3_Adjoint(NULL, NULL), (TVgMatrix3x3 *)NULL) << "adjoint";
    // 0 is also the determinant of a singular matrix, so the answer alone does not tell a caller
    // that the pointer was NULL.
    EXPECT_EQ(VgMatrix4x4_Determinant(NULL), 0.0f) << "determinant";
    EXPECT_EQ(VgMatrix4x4_SetQuaternion(&m, NULL), (TVgMatrix4x4 *)NULL) << "matrix of a quaternion";
    EXPECT_EQ(VgQuaternion_Normalize(NULL, &q), (TVgQuaternion *)NULL) << "quaternion normalise";
    EXPECT_EQ(VgQuaternion_IsIdentity(NULL), (TVgBoolean)kVgFalse) << "quaternion identity test";
    // The export without the underscore before XYZ; VgQuaternion_SetRotate_XYZ, by contrast, posts
    // an error for the same NULL.
    EXPECT_EQ(VgQuaternion_SetRotateXYZ(NULL, 1, 2, 3), (TVgQuaternion *)NULL) << "SetRotateXYZ checks nothing";
    EXPECT_EQ(VgQuaternion_SetMatrix(&q, NULL), (TVgQuaternion *)NULL) << "quaternion from a matrix";
    EXPECT_EQ(VgColorRGB_Luminance(&c, NULL), (float *)NULL) << "luminance";
    EXPECT_EQ(VgColorRGB_Lerp(&c, NULL, 0.5f, &c), (TVgColorRGB *)NULL) << "colour lerp";
    ExpectNothingPosted("unchecked exports");
    // Eleven calls above pass a NULL, so at least one report per call is expected. It is a lower
    // bound because the adjoint call passes two. A call added above should raise the number.
    EXPECT_GE(debug.Count("!= NULL"), 11u) << "each NULL is reported as an assertion";
}

TEST(MathExportsWhileDown, ComputeWithoutTheLibraryStarted) {
    // This is a plain TEST, so no fixture starts the library. It relies on MathPosts shutting it
    // down after each of its tests, and stops here if something left it running.
    ASSERT_EQ(VgIsInitialized(), (TVgBoolean)kVgFalse) << "the library is down";
    TVgVector3D v = {3, 4, 0};
    EXPECT_EQ(VgVector3D_Length(&v), 5.0f) << "a length";
    TVgMatrix4x4 m;
    EXPECT_EQ(VgMatrix4x4_SetTranslate(&m, 1, 2, 3), &m) << "a matrix builder";
    TVgPoint3D origin = {0, 0, 0};
    // Input and result are the same point. Moving the origin by (1, 2, 3) leaves y = 2.
    VgPoint3D_Transform(&origin, &m, &origin);
    EXPECT_EQ(origin.y, 2.0f) << "a transform";
    TVgQuaternion q;
    EXPECT_EQ(VgQuaternion_SetRotate_XYZ(&q, 0, 0, 0), &q) << "a quaternion builder";
    TVgBoundingSphere s1 = {{0, 0, 0}, 1, kVgFalse}, s2 = {{4, 0, 0}, 1, kVgFalse}, s;
    EXPECT_EQ(VgBoundingSphere_Union(&s1, &s2, &s), &s) << "a sphere union";
    // The spheres reach from x = -1 to x = 5, a span of 6, so the one around both has radius 3.
    EXPECT_EQ(s.radius, 3.0f) << "the joined sphere";
    float luminance;
    TVgColorRGB grey = {0.5f, 0.5f, 0.5f};
    // The channels are equal, so weights that sum to one give back the same 0.5.
    EXPECT_EQ(*VgColorRGB_Luminance(&grey, &luminance), 0.5f) << "a grey keeps its level";
}
