/*
 * Objects made through the extension interface of libVG3D.so: every class
 * of the tree made from nothing, from a zeroed creation record and from the
 * record its New takes, each object put to the use of its family (drawn,
 * duplicated, written and read back); the geometry and transform kinds
 * made from real records and read back, the creation checks a kind's New
 * shares with its class, and plug-ins' classes below the box and a camera
 * with instance data of their own.
 */
#include "VG3D.h"

#include "DebugCapture.h"
#include "Deliveries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The buffer starts zeroed, so a type for which no name is written reads as an empty string. The
// result is used in failure messages and as a part of compared descriptions.
std::string Text(TVgObjectType type) {
    char text[1024] = {}; /* the class name */
    VgObjectHierarchy_GetStringFromType(type, text);
    return text;
}

// Starts and ends the library around each test, so classes, errors and objects do not pass from
// one test to the next through the library's state.
class ExtensionObjectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(VgInitialize(), kVgSuccess); }
    void TearDown() override {
        // Pending errors and warnings are read off before the exit, so what a test provoked on
        // purpose does not linger.
        VgError_Get(nullptr);
        VgWarning_Get(nullptr);
        VgExit();
    }
    /* An object of the class made with the creation parameter given. */
    static TVgObject Make(TVgObjectType type, const void *parameter) {
        // A type without a class is a failure of the test and yields NULL instead of calling on.
        // The cast drops const only because the interface takes a plain void pointer; the records
        // passed are often constant data.
        TVgXObjectClass c = VgXObjectHierarchy_FindClassByType(type);
        EXPECT_NE(c, nullptr) << Text(type);
        return c ? VgXObjectHierarchy_NewObject(c, const_cast<void *>(parameter)) : nullptr;
    }
};

/* Every type below the root types, parents before their subclasses. */
std::vector<TVgObjectType> AllTypes() {
    std::vector<TVgObjectType> types;
    // A std::function, because the lambda calls itself and needs a name that it can capture by
    // reference.
    std::function<void(TVgObjectType)> walk = [&](TVgObjectType type) {
        types.push_back(type);
        TVgSubClassData data = {0, nullptr};
        if (VgObjectHierarchy_GetSubClassData(type, &data) != kVgSuccess) return;
        // The subclass list is copied and the library's array released before descending. Each
        // level of the recursion then works on its own vector and holds no library memory while it
        // registers nothing further.
        std::vector<TVgObjectType> below(data.classTypes, data.classTypes + data.numClasses);
        VgObjectHierarchy_EmptySubClassData(&data);
        for (TVgObjectType t : below) walk(t);
    };
    for (TVgObjectType root :
         {kVgObjectTypeShared, kVgObjectTypeView, kVgObjectTypeElement, kVgObjectTypePick, kVgObjectTypeMetafileData})
        if (VgObjectHierarchy_IsTypeRegistered(root)) walk(root);
    // The list begins with a registered root and goes down depth first, so the classes under one
    // parent stay together. Roots that are not registered are skipped, since there would be
    // nothing to walk.
    return types;
}

}  // namespace

/* A zeroed record is the least a class can be given: it makes a whole
 * object that duplicates and disposes, or no object at all. The sanitizers
 * judge the reads and frees on the way. */
TEST_F(ExtensionObjectTest, EveryClassMadeFromAZeroedRecordIsWholeOrNothing) {
    // Zeroes give a class null pointers, zero counts and zero objects. The block is 4096 bytes
    // long and aligned to 16, which leaves room for creation records of very different sizes.
    alignas(16) static const unsigned char zeroed[4096] = {};
    const std::vector<TVgObjectType> types = AllTypes();
    // Guards against an empty pass: if the walk broke and returned only a few types, the loop
    // below would succeed without testing much.
    ASSERT_GT(types.size(), 100u) << "the walk found the class tree";
    uint32_t made = 0;
    for (TVgObjectType type : types) {
        TVgObject object = Make(type, zeroed);
        // A refusal is allowed in this loop. The lists further down name the classes that must
        // accept the zeroes and two that must not.
        if (object == nullptr) continue;
        ++made;
        EXPECT_EQ(VgObject_IsType(object, type), kVgTrue) << Text(type);
        // Some kinds cannot be duplicated, so a missing copy is accepted; a copy that does exist
        // must be of the same type and dispose on its own.
        TVgObject copy = VgObject_Duplicate(object);
        if (copy) {
            EXPECT_EQ(VgObject_IsType(copy, type), kVgTrue) << Text(type);
            EXPECT_EQ(VgObject_Dispose(copy), kVgSuccess) << Text(type);
        }
        EXPECT_EQ(VgObject_Dispose(object), kVgSuccess) << Text(type);
        VgError_Get(nullptr);
        VgWarning_Get(nullptr);
    }
    /* These take a zeroed record as a valid one. */
    constexpr TVgObjectType kBundle = 0x6762646Cu; /* 'gbdl', the geometry bundle */
    // The element type is spelled out because the list mixes the library's constants with kBundle,
    // and a braced list of different types would not deduce one.
    for (TVgObjectType type : std::initializer_list<TVgObjectType>{
             kVgGeometryTypeBox, kVgGeometryTypePoint, kVgGeometryTypeLine, kVgGeometryTypeTriangle,
             kVgGeometryTypeMesh, kBundle, kVgTransformTypeTranslate, kVgTransformTypeMatrix, kVgStringTypeC}) {
        TVgObject object = Make(type, zeroed);
        EXPECT_NE(object, nullptr) << Text(type);
        // When the object is missing the copy is NULL as well, so both expectations report and the
        // cleanup below skips the empty handles.
        TVgObject copy = object ? VgObject_Duplicate(object) : nullptr;
        EXPECT_NE(copy, nullptr) << Text(type) << " duplicates";
        for (TVgObject o : {object, copy})
            if (o) VgObject_Dispose(o);
    }
    /* These refuse it, as their New does: a zeroed quaternion or axis of
     * rotation is not of unit length. */
    for (TVgObjectType type : {kVgTransformTypeQuaternion, kVgTransformTypeRotateAboutAxis}) {
        // Reads off any older error, so that the one found after the creation was posted by it.
        VgError_Get(nullptr);
        TVgObject object = Make(type, zeroed);
        EXPECT_EQ(object, nullptr) << Text(type);
        if (object) VgObject_Dispose(object);
        EXPECT_NE(VgError_Get(nullptr), 0) << Text(type);
    }
    // Without this bound the first loop would also pass if the classes refused everything they
    // were given.
    EXPECT_GT(made, 40u);
}

/* Each kind made through its class holds the record it was given. The
 * kinds whose record begins with a point are read back there. */
TEST_F(ExtensionObjectTest, GeometryKindsMadeThroughTheirClassHoldTheirRecord) {
    // The three coordinates differ, so a swapped or shifted field shows. They are exact in binary
    // floating point, which makes the comparison with == below valid.
    const TVgPoint3D p = {1.5f, -2, 3};
    struct Case {
        TVgObjectType type;
        // Returns false when the getter or the emptying fails, so one call checks both as well as
        // the point.
        std::function<bool(TVgObject, TVgPoint3D *)> read; /* the leading point of a copy, emptied */
    };
    // Builds the reader of one kind from its get and empty functions. The record is captured by
    // value and overwritten by the getter, hence the mutable. Copying the first bytes out works
    // because these four records begin with their point.
    auto Read = [](auto getData, auto emptyData, auto record) {
        return [=](TVgObject object, TVgPoint3D *point) mutable {
            if (getData(object, &record) != kVgSuccess) return false;
            std::memcpy(point, &record, sizeof *point);
            return emptyData(&record) == kVgSuccess;
        };
    };
    const Case cases[] = {
        {kVgGeometryTypeBox, Read(VgBox_GetData, VgBox_EmptyData, TVgBoxData{})},
        {kVgGeometryTypePoint, Read(VgPoint_GetData, VgPoint_EmptyData, TVgPointData{})},
        {kVgGeometryTypeLine, Read(VgLine_GetData, VgLine_EmptyData, TVgLineData{})},
        {kVgGeometryTypeTriangle, Read(VgTriangle_GetData, VgTriangle_EmptyData, TVgTriangleData{})},
    };
    for (const Case &c : cases) {
        alignas(16) unsigned char record[512] = {};
        // Just the leading 12 bytes are set; the rest of the 512 stays zero, so edges and
        // attribute pointers are empty. The same buffer layout then serves each of the four kinds.
        std::memcpy(record, &p, sizeof p);
        TVgObject object = Make(c.type, record);
        ASSERT_NE(object, nullptr) << Text(c.type);
        TVgObject copy = VgObject_Duplicate(object);
        ASSERT_NE(copy, nullptr) << Text(c.type);
        // The duplicate is read after the source has been disposed, so it would fail if it still
        // leaned on the source's data.
        for (TVgObject o : {object, copy}) {
            TVgPoint3D got = {};
            EXPECT_TRUE(c.read(o, &got)) << Text(c.type);
            EXPECT_TRUE(got.x == p.x && got.y == p.y && got.z == p.z) << Text(c.type);
            VgObject_Dispose(o);
        }
    }

    /* A quadric, whose limits must be the whole range. */
    TVgEllipsoidData ellipsoid = {p, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, kVgEndCapNone, nullptr, nullptr};
    // The record uses unit axes and the limits 0 to 1 in both directions. A field is checked from
    // the origin, from the axes and from the limits, so a shift within the record would show.
    TVgObject quadric = Make(kVgGeometryTypeEllipsoid, &ellipsoid);
    ASSERT_NE(quadric, nullptr);
    TVgObject quadricCopy = VgObject_Duplicate(quadric);
    ASSERT_NE(quadricCopy, nullptr);
    for (TVgObject o : {quadric, quadricCopy}) {
        TVgEllipsoidData got = {};
        ASSERT_EQ(VgEllipsoid_GetData(o, &got), kVgSuccess);
        EXPECT_TRUE(got.origin.x == p.x && got.orientation.z == 1 && got.minorRadius.y == 1 && got.vMax == 1);
        // Releases what the getter put into the record, before the object itself goes.
        VgEllipsoid_EmptyData(&got);
        VgObject_Dispose(o);
    }

    /* Kinds of arrays: a polyline and a NURB curve. */
    TVgVertex3D vertices[2] = {{{0, 0, 0}, nullptr}, {{4, 5, 6}, nullptr}};
    // Two vertices without segment or shape attributes. The array is on the stack, so reading it
    // back goes through whatever the object keeps.
    TVgPolyLineData polyLine = {2, vertices, nullptr, nullptr};
    TVgObject line = Make(kVgGeometryTypePolyLine, &polyLine);
    ASSERT_NE(line, nullptr);
    TVgPolyLineData gotLine = {};
    ASSERT_EQ(VgPolyLine_GetData(line, &gotLine), kVgSuccess);
    EXPECT_EQ(gotLine.numVertices, 2u);
    // The last coordinate of the last vertex shows that the array was taken whole and not only its
    // first entry.
    EXPECT_EQ(gotLine.vertices[1].point.z, 6);
    VgPolyLine_EmptyData(&gotLine);
    VgObject_Dispose(line);

    TVgRationalPoint4D points[2] = {{0, 0, 0, 1}, {1, 2, 3, 1}};
    // A curve needs as many knots as its order plus its number of points, here 2 + 2 = 4.
    float knots[4] = {0, 0, 1, 1};
    TVgNURBCurveData curve = {2, 2, points, knots, nullptr};
    TVgObject nurb = Make(kVgGeometryTypeNURBCurve, &curve);
    ASSERT_NE(nurb, nullptr);
    TVgObject nurbCopy = VgObject_Duplicate(nurb);
    ASSERT_NE(nurbCopy, nullptr);
    for (TVgObject o : {nurb, nurbCopy}) {
        TVgNURBCurveData got = {};
        ASSERT_EQ(VgNURBCurve_GetData(o, &got), kVgSuccess);
        EXPECT_EQ(got.order, 2u);
        // One value from each array, the second control point's y and the last knot, shows that
        // both arrays were kept, in the source and in its duplicate.
        EXPECT_EQ(got.controlPoints[1].y, 2);
        EXPECT_EQ(got.knots[3], 1);
        VgNURBCurve_EmptyData(&got);
        VgObject_Dispose(o);
    }
}

/* A record the kind's New refuses makes no object through the class either,
 * with the same post. */
TEST_F(ExtensionObjectTest, ARecordTheKindsNewRefusesMakesNoObjectThroughItsClass) {
    TVgVertex3D vertex = {{0, 0, 0}, nullptr};
    TVgPolyLineData oneVertex = {1, &vertex, nullptr, nullptr};
    // The refusal by the public New comes first and supplies the expected error. Checking that it
    // is not 0 matters, since two silent refusals would otherwise compare equal.
    ASSERT_EQ(VgPolyLine_New(&oneVertex), nullptr);
    const TVgError byNew = VgError_Get(nullptr);
    ASSERT_NE(byNew, 0);
    EXPECT_EQ(Make(kVgGeometryTypePolyLine, &oneVertex), nullptr);
    EXPECT_EQ(VgError_Get(nullptr), byNew);

    // Without a record there is nothing for the kind's checks to look at, so the missing parameter
    // itself must be reported.
    EXPECT_EQ(Make(kVgGeometryTypeBox, nullptr), nullptr) << "no record";
    EXPECT_EQ(VgError_Get(nullptr), kVgErrorParameterNULL);
}

/* A creation parameter the class cannot use is refused with the error its
 * own New posts, makes nothing and trips no internal check. */
TEST_F(ExtensionObjectTest, AParameterTheClassCannotUseIsRefusedWithItsOwnError) {
    alignas(16) static const unsigned char zeroed[256] = {};
    // Zeroes mean something different to each class: the path storage finds a null path, while the
    // view hints take the block itself for a view and must notice that it is none.
    const struct {
        TVgObjectType type;
        TVgError error;
    } cases[] = {
        {kVgUnixStorageTypePath, kVgErrorParameterNULL}, /* a record without a path */
        {kVgSharedTypeViewHints, kVgErrorInvalidObject}, /* a block that is no view */
    };
    for (const auto &c : cases) {
        VgError_Get(nullptr);
        // An internal check reports on the standard error stream, so that stream is captured
        // around the creation and searched afterwards. The capture ends right after the call,
        // before anything else is checked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Make(c.type, zeroed), nullptr) << Text(c.type);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(VgError_Get(nullptr), c.error) << Text(c.type);
        // The right error alone is not enough: a class could trip a check on the way and still
        // refuse the record properly.
        EXPECT_EQ(said.find("Assertion"), std::string::npos) << Text(c.type) << ": " << said;
    }
}

/* The transforms made through their class read back their record. */
TEST_F(ExtensionObjectTest, TransformKindsMadeThroughTheirClassHoldTheirRecord) {
    const TVgVector3D v = {2, -3, 0.5f};
    // One vector serves both kinds because their records have the same type. The getters share a
    // signature too, so one can be picked by type inside the loop.
    for (TVgObjectType type : {kVgTransformTypeTranslate, kVgTransformTypeScale}) {
        TVgObject object = Make(type, &v);
        ASSERT_NE(object, nullptr) << Text(type);
        TVgObject copy = VgObject_Duplicate(object);
        ASSERT_NE(copy, nullptr) << Text(type);
        for (TVgObject o : {object, copy}) {
            TVgVector3D got = {};
            auto get = type == kVgTransformTypeTranslate ? VgTranslateTransform_Get : VgScaleTransform_Get;
            ASSERT_EQ(get(o, &got), kVgSuccess) << Text(type);
            EXPECT_TRUE(got.x == v.x && got.y == v.y && got.z == v.z) << Text(type);
            VgObject_Dispose(o);
        }
    }
    // The axis must have unit length or the class refuses it, as it does for a zeroed record; {0,
    // 0, 1} meets that exactly.
    const TVgRotateAboutAxisTransformData axis = {{1, 2, 3}, {0, 0, 1}, 0.25f};
    TVgObject rotate = Make(kVgTransformTypeRotateAboutAxis, &axis);
    ASSERT_NE(rotate, nullptr);
    TVgObject copy = VgObject_Duplicate(rotate);
    ASSERT_NE(copy, nullptr);
    TVgRotateAboutAxisTransformData got = {};
    // Read from the duplicate, which can only be right if the object made from the record was
    // right as well.
    ASSERT_EQ(VgRotateAboutAxisTransform_GetData(copy, &got), kVgSuccess);
    EXPECT_TRUE(got.origin.y == 2 && got.orientation.z == 1 && got.radians == 0.25f);
    VgObject_Dispose(copy);
    VgObject_Dispose(rotate);
}

namespace {

/* Every post of a call as "E|W|N code text", the text without the file and
 * line it was posted from, so that a post of an export and of the object
 * code read alike. */
std::vector<std::string> gPosts;
// The group letter is a template argument because a handler is registered as a bare function
// pointer with no data of its own. Each instance therefore carries the letter of the handler it
// stands for.
template <char group>
void Record(int32_t code, const char *text) {
    std::string t = text ? text : "";
    // Finds the second colon and keeps what follows it. For "a.c:12: bad" the colons are at 3 and
    // 6, which leaves " bad". A text with fewer than two colons is kept whole.
    const size_t first = t.find(':'), second = first == std::string::npos ? first : t.find(':', first + 1);
    if (second != std::string::npos) t = t.substr(second + 1);
    gPosts.push_back(std::string(1, group) + " " + std::to_string(code) + " " + t);
}

/* What one way of making a transform gives: the object's class, matrix and
 * duplicate's matrix, or none, and every post on the way. */
struct Made {
    // The posts are kept in sorted group order and the object as raw bytes, so the defaulted
    // comparison below judges both ways of making an object in one step.
    std::vector<std::string> posts;
    std::string object;
    bool operator==(const Made &) const = default;
};

// Lets the test framework print a mismatch. The object part holds raw matrix bytes, so the output
// says only whether there is an object and then lists the posts.
std::ostream &operator<<(std::ostream &out, const Made &made) {
    out << (made.object.empty() ? "no object" : "an object");
    for (const std::string &post : made.posts) out << "; " << post;
    return out;
}

// Returns the matrix as raw bytes, so two matrices are equal only bit for bit; even 0 and -0
// differ. No tolerance is needed, as both ways start from the same record.
std::string Matrix(TVgObject transform) {
    TVgMatrix4x4 m;
    if (VgTransform_GetMatrix(transform, &m) == nullptr) return "no matrix";
    return std::string(reinterpret_cast<const char *>(&m), sizeof m);
}

// Runs one way of making an object in isolation. Posts are collected up to the moment the object
// exists, so those of the later duplication do not take part in the comparison.
Made MakeOne(const std::function<TVgObject()> &make) {
    VgError_Get(nullptr);
    VgWarning_Get(nullptr);
    VgNotice_Get(nullptr);
    gPosts.clear();
    Made made;
    TVgObject object = make();
    /* in the order of each group: posts inside the library reach their
     * handlers group by group as it is left */
    made.posts = gPosts;
    // Sorting by the group letter removes the differences in delivery order between groups, and a
    // stable sort keeps the order within one. W1, E1, W2 becomes E1, W1, W2.
    std::stable_sort(made.posts.begin(), made.posts.end(),
                     [](const std::string &a, const std::string &b) { return a[0] < b[0]; });
    if (object) {
        TVgObject copy = VgObject_Duplicate(object);
        // Joins the class name, the object's matrix and its duplicate's matrix. An object of the
        // wrong class or a duplicate that lost its data then compares unequal, too.
        made.object = Text(VgObject_GetLeafType(object)) + Matrix(object) + (copy ? Matrix(copy) : "no duplicate");
        if (copy) VgObject_Dispose(copy);
        VgObject_Dispose(object);
    }
    return made;
}

}  // namespace

/* Each transform class given no record, a zeroed one or the record its New
 * takes gives what its New gives for the same: an object with the same
 * matrix, or none, with the same posts (the errors that refuse a record, and
 * the warnings and notices that only report it). */
TEST_F(ExtensionObjectTest, TransformClassesMakeWhatTheirNewMakesWithItsChecksAndPosts) {
    // One handler per group, each with its own letter. They are global to the library, so they are
    // taken out again at the end of the test.
    ZiDevelopmentError_Register(Record<'E'>);
    ZiDevelopmentWarning_Register(Record<'W'>);
    ZiDevelopmentNotice_Register(Record<'N'>);
    // Sized for the 4 by 4 matrix, the largest record among the cases below.
    alignas(16) static const unsigned char zeroed[sizeof(TVgMatrix4x4)] = {};
    const TVgMatrix4x4 shear = {{{1, 0, 0, 0}, {0.5f, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0.5f, 0, 1}}};
    const TVgRotateTransformData rotate = {kVgAxisY, 0.5f};
    const TVgRotateAboutPointTransformData aboutPoint = {kVgAxisZ, 0.5f, {0.5f, 1, 0}};
    // The axis has unit length, since 0.6 squared plus 0.8 squared is 0.36 + 0.64 = 1. Anything
    // else would be refused and the case would test nothing new.
    const TVgRotateAboutAxisTransformData aboutAxis = {{0.5f, 0, 0}, {0, 0.6f, 0.8f}, 0.5f};
    // The scale has a zero and a negative factor on purpose. It still makes an object but is
    // reported, which gives one of the three cases counted at the end.
    const TVgVector3D scale = {1.5f, 0, -1}, translate = {1.5f, 1, -2};
    // Of unit length to within rounding: 0.2474040 and 0.9689124 are the sine and cosine of 0.25.
    const TVgQuaternion quaternion = {0, 0, 0.2474040f, 0.9689124f};
    struct Case {
        TVgObjectType type;
        const void *record;
        std::function<TVgObject(const void *)> viaNew;
    };
// Wraps a typed New as a function of an untyped pointer, so that kinds with different records fit
// one table. The lambda captures nothing and gets its record when it is called.
#define ZmTransformCase(type, record, New, TRecord)                                         \
    Case {                                                                                  \
        type, &(record), [](const void *r) { return New(static_cast<const TRecord *>(r)); } \
    }
    const Case cases[] = {
        ZmTransformCase(kVgTransformTypeMatrix, shear, VgMatrixTransform_New, TVgMatrix4x4),
        ZmTransformCase(kVgTransformTypeRotate, rotate, VgRotateTransform_New, TVgRotateTransformData),
        ZmTransformCase(kVgTransformTypeRotateAboutPoint, aboutPoint, VgRotateAboutPointTransform_New,
                        TVgRotateAboutPointTransformData),
        ZmTransformCase(kVgTransformTypeRotateAboutAxis, aboutAxis, VgRotateAboutAxisTransform_New,
                        TVgRotateAboutAxisTransformData),
        ZmTransformCase(kVgTransformTypeScale, scale, VgScaleTransform_New, TVgVector3D),
        ZmTransformCase(kVgTransformTypeTranslate, translate, VgTranslateTransform_New, TVgVector3D),
        ZmTransformCase(kVgTransformTypeQuaternion, quaternion, VgQuaternionTransform_New, TVgQuaternion),
        {kVgTransformTypeReset, nullptr, [](const void *) { return VgResetTransform_New(); }},
    };
#undef ZmTransformCase
    uint32_t refused = 0, reported = 0;
    for (const Case &c : cases) {
        // The reset transform takes no record, so its own record is NULL and that case simply runs
        // twice. The casts give the list one type for the loop to deduce.
        for (const void *record : {(const void *)nullptr, (const void *)zeroed, c.record}) {
            const std::string what = Text(c.type) + " given " +
                                     (record == nullptr  ? "NULL"
                                      : record == zeroed ? "a zeroed record"
                                                         : "a record");
            // Both ways run on the same record one after the other. MakeOne drains the errors and
            // empties the posts before each, so nothing from the first run reaches the second.
            const Made byNew = MakeOne([&] { return c.viaNew(record); });
            const Made byClass = MakeOne([&] { return Make(c.type, record); });
            EXPECT_EQ(byClass, byNew) << what;
            // An object or a post has to result. Two silent refusals would satisfy the comparison
            // above but leave an application without a reason.
            EXPECT_TRUE(!byNew.object.empty() || !byNew.posts.empty()) << what << ": refused without a post";
            // Adds 1 for each case without an object. The totals below pin down which cases refuse
            // and which merely report, so a New and its class that drifted together would still be
            // noticed.
            refused += byNew.object.empty();
            reported += !byNew.object.empty() && !byNew.posts.empty();
        }
    }
    // NULL is refused by the seven kinds that need a record, not by the reset transform; the two
    // zeroed records that are refused are those required to have unit length. That makes 7 + 2 =
    // 9.
    EXPECT_EQ(refused, 9u) << "seven kinds given NULL, a zeroed quaternion and axis of rotation";
    EXPECT_EQ(reported, 3u) << "a zeroed matrix and scale, and a scale with a zero and a negative factor";
    // The handlers write into a container of this test program, so they must not stay registered
    // once the comparison is done.
    ZiDevelopmentError_Register(nullptr);
    ZiDevelopmentWarning_Register(nullptr);
    ZiDevelopmentNotice_Register(nullptr);
}

namespace {

constexpr TVgObjectType kBoxedType = 0x6278646Bu; /* 'bxdk' */
constexpr uint64_t kOwnValue = 0x1122334455667788u;
TVgXObjectClass gBoxed;

/* The 8 bytes of a plug-in's class of its own, set to the value when an
 * object is made and copied when it is duplicated. */
template <uint64_t value>
struct OwnSlice {
    // Ignores the creation record, which belongs to the parent class, and writes just its own
    // slice. The value is copied bytewise, which needs no assumption about the slice's alignment.
    static TVgStatus New(TVgObject, void *slice, const void *) {
        // A template argument has no address, so it needs a variable before it can be copied from.
        const uint64_t own = value;
        std::memcpy(slice, &own, sizeof own);
        return kVgSuccess;
    }
    // Copies from slice to slice instead of writing the constant again. A duplicate thus shows the
    // right value only when it was given the source's slice.
    static TVgStatus Duplicate(TVgObject, const void *from, TVgObject, void *to) {
        std::memcpy(to, from, sizeof value);
        return kVgSuccess;
    }
    // Just creation and duplication are answered. For everything else the class gives no method,
    // so what a box or camera can do has to come from the parent class.
    static TVgXFunctionPointer Methods(TVgXMethodType methodType) {
        switch (methodType) {
            case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)New;
            case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)Duplicate;
            default: return nullptr;
        }
    }
};

// A plain function under its own name, which the registration takes as the class's method handler.
// The work stays in the template.
TVgXFunctionPointer BoxedMethods(TVgXMethodType methodType) { return OwnSlice<kOwnValue>::Methods(methodType); }

}  // namespace

/* A plug-in's class below the box, with 8 bytes of its own: its objects are
 * boxes holding their record, and its slice lies apart from the box's. */
TEST_F(ExtensionObjectTest, AClassBelowTheBoxMakesBoxesAndKeepsItsOwnSlice) {
    // The last argument, 8, is the size of the class's own data in each object. Its parent is the
    // box, so the creation record is a box record.
    gBoxed = ZiObjectHierarchy_RegisterClassByType(kVgGeometryTypeBox, kBoxedType, "BoxedKind", BoxedMethods, nullptr,
                                                   0, sizeof kOwnValue);
    ASSERT_NE(gBoxed, nullptr) << VgError_Get(nullptr);
    TVgBoxData box = {{1, 2, 3}, {0, 0, 4}, {5, 0, 0}, {0, 6, 0}, nullptr, nullptr};
    TVgObject object = VgXObjectHierarchy_NewObject(gBoxed, &box);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VgObject_IsType(object, kVgGeometryTypeBox), kVgTrue);
    EXPECT_EQ(VgObject_IsType(object, kBoxedType), kVgTrue);

    // The edit is made before the duplication, so that both objects must show it and a box part
    // written to the wrong place would damage the slice checked below.
    TVgVector3D edge = {7, 7, 7};
    ASSERT_EQ(VgBox_SetMajorAxis(object, &edge), kVgSuccess) << "editing the box part";
    TVgObject copy = VgObject_Duplicate(object);
    ASSERT_NE(copy, nullptr);
    for (TVgObject o : {object, copy}) {
        TVgBoxData got = {};
        ASSERT_EQ(VgBox_GetData(o, &got), kVgSuccess);
        // The major axis has the edited y of 7, while origin, orientation and minor axis keep the
        // values of the record.
        EXPECT_TRUE(got.origin.x == 1 && got.origin.z == 3 && got.orientation.z == 4 && got.majorAxis.y == 7 &&
                    got.minorAxis.y == 6);
        VgBox_EmptyData(&got);
        uint64_t own = 0;
        // The private data is asked for by class, so this returns the 8 bytes of the plug-in's
        // class and not the box's data. A box part that overlapped them would have changed the
        // value.
        std::memcpy(&own, VgXObjectClass_GetPrivate(gBoxed, o), sizeof own);
        EXPECT_EQ(own, kOwnValue) << "the class's own slice is untouched by the box";
    }
    // Both objects go before the class is unregistered, as they depend on its methods and its
    // slice.
    VgObject_Dispose(copy);
    VgObject_Dispose(object);
    EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(gBoxed), kVgSuccess);
}

/* Every class, used ---------------------------------------------------------------------- */

namespace {

using Bytes = std::vector<unsigned char>;
using PostedErrors = DeliveryLog<71>;
using PostedWarnings = DeliveryLog<72>;

// The pictures stay small because the sweeps draw a great many of them; the size is still enough
// to compare drawings pixel by pixel.
constexpr uint32_t kSide = 16;
constexpr TVgObjectType kEndGroupType = 0x656E6467; /* 'endg', the file's end of a group */

/* The name of a creation parameter in a failure message. */
const char *Given(const void *parameter) { return parameter ? "a zeroed record" : "NULL"; }

/* A record's bytes, for comparing plain records field by field. */
template <typename T>
std::string RecordText(const T &record) {
    // Compares the whole memory of a record, including pointers by address. A record that holds a
    // reference must have it cleared first, or two equal objects would look different.
    return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

/* A 16 by 16 view drawing into a pixmap with a camera looking down -z at a
 * unit box, an ambient and a directional light. */
class Picture {
public:
    // Builds the scene once and gathers the outcome in ready, since a constructor cannot return a
    // status. Callers must check ready before drawing, because a step that failed leaves a handle
    // or setting missing.
    explicit Picture(TVgObjectType rendererType) : pixels(kSide * kSide, 0) {
        TVgPixmapDrawContextData d = {};
        d.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        d.drawContextData.clearImageColor = {1, 0, 0, 0};
        // The draw context writes straight into the vector, so it must not be resized while the
        // context exists. A row takes 16 * 4 = 64 bytes, with 32 bits to a pixel.
        d.pixmap = {pixels.data(), kSide, kSide, kSide * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&d);
        view = VgView_New();
        TVgViewAngleAspectCameraData c = {};
        // The camera stands at z = 4 in front of the middle of the box, which reaches from z = 0
        // to 1. The box is thus 3 to 4 units away, inside the range of 1 to 10.
        c.cameraData.placement = {{0.5f, 0.5f, 4}, {0.5f, 0.5f, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 10};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = 1;
        c.aspectRatioXToY = 1;
        camera = VgViewAngleAspectCamera_New(&c);
        lights = VgLightGroup_New();
        TVgLightData ambient = {kVgTrue, 0.3f, {1, 1, 1}};
        TVgDirectionalLightData directional = {{kVgTrue, 0.7f, {1, 1, 1}}, kVgFalse, {0, 0, -1}};
        // The group keeps the lights by reference, so the creating references are given up at once
        // and the lights live as long as the group needs them.
        for (TVgObject light : {VgAmbientLight_New(&ambient), VgDirectionalLight_New(&directional)}) {
            VgGroup_AddObject(lights, light);
            VgObject_Dispose(light);
        }
        TVgBoxData b = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
        box = VgBox_New(&b);
        // The conditions run in order and stop at the first failure, so the view is not configured
        // with objects that could not be made.
        ready = drawContext && view && camera && lights && box &&
                VgView_SetRendererByType(view, rendererType) == kVgSuccess &&
                VgView_SetDrawContext(view, drawContext) == kVgSuccess &&
                VgView_SetCamera(view, camera) == kVgSuccess && VgView_SetLightGroup(view, lights) == kVgSuccess;
    }
    // The body runs before the members are destroyed, so the view and the draw context are
    // released while the pixel vector they draw into still exists.
    ~Picture() {
        for (TVgObject o : {box, lights, camera, view, drawContext})
            if (o) VgObject_Dispose(o);
    }
    // A copy would dispose the same handles a second time, and its draw context would still write
    // into the other picture's pixels.
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    /* One frame: the object (when given), then the box under whatever the
     * object set. */
    TVgViewStatus Draw(TVgObject object) {
        // Each frame starts from zeroed pixels, so what is compared later cannot be left over from
        // an earlier frame.
        std::fill(pixels.begin(), pixels.end(), 0u);
        if (VgView_StartRendering(view) != kVgSuccess) return kVgViewStatusError;
        TVgViewStatus status;
        // The renderer may ask for the scene again, and each pass has to submit the same objects.
        // The submit results are not looked at; the status at the end decides.
        do {
            if (object) VgObject_Submit(object, view);
            VgObject_Submit(box, view);
            status = VgView_EndRendering(view);
        } while (status == kVgViewStatusRetraverse);
        // Waits until the view has finished, so that the pixels are complete when the caller reads
        // them.
        if (status == kVgViewStatusDone) VgView_Sync(view);
        return status;
    }
    /* A picking loop of the pick over the box. */
    TVgViewStatus Pick(TVgObject pick) {
        // Submits the box again for as long as the view asks for another pass, like the drawing
        // loop. A pick that cannot start gives the error status at once.
        if (VgView_StartPicking(view, pick) != kVgSuccess) return kVgViewStatusError;
        TVgViewStatus status;
        do {
            VgObject_Submit(box, view);
            status = VgView_EndPicking(view);
        } while (status == kVgViewStatusRetraverse);
        return status;
    }

    bool ready = false;
    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr, camera = nullptr, lights = nullptr, box = nullptr;
};

/* The bytes of a file holding the roots written in one writing loop, and
 * whether the loop and the close were done. */
struct Written {
    // The bytes are filled in even when the writing failed, so a caller can read back what did get
    // into the file. Only done says whether the result is a complete file.
    bool done = false;
    Bytes bytes;
};

// Writes into memory storage and copies the result out, since the storage and its buffer go away
// with the call. On a failure to set up, the result stays not done and empty.
Written Write(const std::vector<TVgObject> &roots, TVgFileMode mode) {
    Written w;
    TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
    if (storage && file && view && VgFile_SetStorage(file, storage) == kVgSuccess &&
        VgFile_OpenWrite(file, mode) == kVgSuccess) {
        bool submitted = VgView_StartWriting(view, file) == kVgSuccess;
        TVgViewStatus status = kVgViewStatusError;
        if (submitted) {
            do {
                // The submit stands left of the && so that the remaining roots are still submitted
                // after one fails, while the failure is remembered.
                for (TVgObject root : roots) submitted = VgObject_Submit(root, view) == kVgSuccess && submitted;
                status = VgView_EndWriting(view);
            } while (status == kVgViewStatusRetraverse);
        }
        // Closed whatever the loop gave, because the file was opened, and before the buffer is
        // read, so that everything pending is in it.
        const bool closed = VgFile_Close(file) == kVgSuccess;
        w.done = submitted && status == kVgViewStatusDone && closed;
        unsigned char *buffer = nullptr;
        uint32_t validSize = 0, bufferSize = 0;
        // Copies up to the valid size, not the buffer size, which may be larger than what was
        // written.
        if (VgMemoryStorage_GetBuffer(storage, &buffer, &validSize, &bufferSize) == kVgSuccess && buffer)
            w.bytes.assign(buffer, buffer + validSize);
    }
    for (TVgObject o : {view, file, storage})
        if (o) VgObject_Dispose(o);
    return w;
}

/* Every root object of a file's bytes, read to its end; a root that does
 * not read ends the list with a NULL. */
std::vector<TVgObject> ReadRoots(const Bytes &bytes) {
    // The caller owns the objects returned and gives them back through DisposeAll, which accepts
    // the NULL that may end the list.
    std::vector<TVgObject> roots;
    TVgObject storage = VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), file = VgFile_New();
    TVgFileMode mode = 0;
    if (storage && file && VgFile_SetStorage(file, storage) == kVgSuccess &&
        VgFile_OpenRead(file, &mode) == kVgSuccess) {
        while (!VgFile_IsEndOfFile(file)) {
            TVgObject object = VgFile_ReadObject(file);
            roots.push_back(object);
            // A root that does not read may not move the file on, so going on could loop without
            // end. The NULL stays in the list for the caller to notice.
            if (object == nullptr) break;
        }
        VgFile_Close(file);
    }
    for (TVgObject o : {file, storage})
        if (o) VgObject_Dispose(o);
    return roots;
}

// Skips NULL, so results of calls that may have failed can be handed over unchecked.
void DisposeAll(const std::vector<TVgObject> &objects) {
    for (TVgObject o : objects)
        if (o) VgObject_Dispose(o);
}

/* The six ways a scene file is written. */
const TVgFileMode kFileModes[] = {kVgFileModeNormal,
                                  kVgFileModeStream,
                                  kVgFileModeDatabase,
                                  kVgFileModeText | kVgFileModeNormal,
                                  kVgFileModeText | kVgFileModeStream,
                                  kVgFileModeText | kVgFileModeDatabase};

// The text flag and the kind are separate parts of a mode. The low two bits index the table of
// names, so a mode passed here must have 0, 1 or 2 there.
std::string ModeName(TVgFileMode mode) {
    const char *kinds[] = {"normal", "stream", "database"};
    return std::string(mode & kVgFileModeText ? "text " : "binary ") + kinds[mode & 3];
}

// Whether an object can be written is asked of an open file, so a throwaway one is opened in
// memory. A failure on the way counts as not writable.
bool IsWritable(TVgObject object) {
    TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New();
    bool writable = storage && file && VgFile_SetStorage(file, storage) == kVgSuccess &&
                    VgFile_OpenWrite(file, kVgFileModeNormal) == kVgSuccess && VgObject_IsWritable(object, file);
    TVgBoolean open = kVgFalse;
    // Closes only a file that did open, since the chain above may have stopped earlier.
    if (file && VgFile_IsOpen(file, &open) == kVgSuccess && open) VgFile_Close(file);
    DisposeAll({file, storage});
    return writable;
}

// Adds logs of the delivered errors and warnings and a capture of internal checks, and with them
// the rule used below: a step succeeds, or it says why not.
class ClassSweepTest : public ExtensionObjectTest {
protected:
    // The library has to be initialized before handlers can be registered. The logs are static and
    // shared by the tests, so each test starts by emptying them.
    void SetUp() override {
        ExtensionObjectTest::SetUp();
        ASSERT_EQ(VgError_Register(PostedErrors::Record, 0), kVgSuccess);
        ASSERT_EQ(VgWarning_Register(PostedWarnings::Record, 0), kVgSuccess);
        ClearPosts();
    }
    void TearDown() override {
        // Checked once for the whole test, so an internal check that fired anywhere in it counts.
        // The collected lines are printed to show which one.
        EXPECT_EQ(assertions.Count("Assertion"), 0u) << AllLines();
        ExtensionObjectTest::TearDown();
    }
    static void ClearPosts() {
        PostedErrors::calls.clear();
        PostedWarnings::calls.clear();
    }
    // Either kind of post counts as an explanation, because some refusals are reported only as a
    // warning, such as a class that does not duplicate.
    static bool AnyPost() { return !PostedErrors::calls.empty() || !PostedWarnings::calls.empty(); }
    /* The latest error delivered since the posts were cleared, 0 for none. */
    static TVgError LastError() { return PostedErrors::calls.empty() ? 0 : PostedErrors::calls.back().last; }
    // Joins what the capture collected into one text for the failure message.
    std::string AllLines() const {
        std::string all;
        for (const std::string &line : assertions.Lines()) all += line + "\n";
        return all;
    }

    /* A step that must succeed, or fail with a post. */
    void ExpectDoneOrPosted(bool done, const std::string &what) {
        // Judges the step and then clears the logs. Each step thus needs its own post, and an
        // earlier one cannot excuse a later failure.
        EXPECT_TRUE(done || AnyPost()) << what << " failed without a post";
        ClearPosts();
    }

    /* Writes the object alone in every mode and reads it back: a write
     * reported done reads back as one root of the same class, without a
     * post; a write that fails says why; an object the file cannot hold is
     * left out of it with a post. */
    void ExpectWritesAndReadsBack(TVgObject object, const std::string &what) {
        // An object that a file cannot hold takes a separate path: it has no form to read back, so
        // the check is that leaving it out is reported and the file stays readable.
        if (!IsWritable(object)) {
            /* Left out of the file, which stays whole; what is no shared
             * object the writer refuses with a post. */
            ClearPosts();
            const Written w = Write({object}, kVgFileModeNormal);
            // Demands an error and not just a warning, as the caller loses the object from the
            // file.
            EXPECT_NE(LastError(), 0) << what << " left out of a file without a post";
            ClearPosts();
            // The file must open and hold no root. A half-written object would show here as a root
            // or, below, as a post.
            EXPECT_TRUE(ReadRoots(w.bytes).empty()) << what << " left out of a file";
            EXPECT_FALSE(AnyPost()) << what << ", the file it was left out of: error " << LastError();
            ClearPosts();
            return;
        }
        // The leaf type is compared, not a base type, so an object that comes back as a more
        // general kind is caught.
        const TVgObjectType type = VgObject_GetLeafType(object);
        for (TVgFileMode mode : kFileModes) {
            // The logs are cleared before the write, so the check for silence below covers the
            // writing as well as the reading.
            ClearPosts();
            const Written w = Write({object}, mode);
            if (!w.done) {
                // The step is known to have failed, so passing false leaves just the question
                // whether something was posted.
                ExpectDoneOrPosted(false, what + ", written in " + ModeName(mode));
                continue;
            }
            const std::vector<TVgObject> roots = ReadRoots(w.bytes);
            ++readBack;
            EXPECT_EQ(roots.size(), 1u) << what << ", read back from " << ModeName(mode);
            // The size and the handle are tested before use because the expectation above does not
            // stop the test.
            if (roots.size() == 1 && roots[0]) {
                EXPECT_EQ(VgObject_GetLeafType(roots[0]), type) << what << ", read back from " << ModeName(mode);
            } else {
                ADD_FAILURE() << what << " written in " << ModeName(mode) << " does not read back";
            }
            /* An end of a group written alone ends no group: the reader
             * says so and gives it back. */
            if (type == kEndGroupType) {
                // The warning is required for this one type and then removed, so that the general
                // check for silence can follow unchanged.
                ASSERT_EQ(PostedWarnings::calls.size(), 1u) << what << ", read back from " << ModeName(mode);
                EXPECT_EQ(PostedWarnings::calls[0].last, kVgWarningUnmatchedEndGroup) << what;
                PostedWarnings::calls.clear();
            }
            EXPECT_FALSE(AnyPost()) << what << ", read back from " << ModeName(mode) << ": error " << LastError();
            DisposeAll(roots);
            ClearPosts();
        }
    }

    /* Puts the object to the use of its family: drawn (and picked) by the
     * wireframe and the interactive renderer, as a shape, a camera, a light,
     * a renderer, a draw context or a pick; a file written and read on a
     * storage; the calls of a tracker, a controller state, a texture. */
    void Use(TVgObject object, const std::string &what) {
        // An object may belong to several of these families, so the tests are separate and not
        // alternatives. Each use builds its own Picture, which keeps settings from one use out of
        // the next.
        for (TVgObjectType rendererType : {kVgRendererTypeWireFrame, kVgRendererTypeInteractive}) {
            const std::string under = what + " under " + Text(rendererType);
            if (VgObject_IsType(object, kVgSharedTypeShape)) UseAsShape(object, rendererType, under);
            if (VgObject_IsType(object, kVgSharedTypeTexture)) UseAsTexture(object, rendererType, under);
            if (VgObject_IsType(object, kVgSharedTypeDrawContext)) {
                Picture p(rendererType);
                ASSERT_TRUE(p.ready);
                // Draws without an extra object; the box alone is enough to put the draw context
                // to work.
                ExpectDoneOrPosted(
                    VgView_SetDrawContext(p.view, object) == kVgSuccess && p.Draw(nullptr) == kVgViewStatusDone,
                    under + ", drawn into");
            }
            if (VgObject_IsType(object, kVgObjectTypePick)) {
                Picture p(rendererType);
                ASSERT_TRUE(p.ready);
                // The pick goes over the same box as the drawings. Finding no hit is fine, since
                // only the loop's end status is judged.
                ExpectDoneOrPosted(p.Pick(object) == kVgViewStatusDone, under + ", picking");
            }
        }
        // Outside the loop over the renderer types, because the object replaces the renderer the
        // Picture was made with.
        if (VgObject_IsType(object, kVgSharedTypeRenderer)) {
            Picture p(kVgRendererTypeWireFrame);
            ASSERT_TRUE(p.ready);
            ExpectDoneOrPosted(VgView_SetRenderer(p.view, object) == kVgSuccess && p.Draw(nullptr) == kVgViewStatusDone,
                               what + ", drawing");
        }
        if (VgObject_IsType(object, kVgSharedTypeStorage)) UseAsStorage(object, what);
        if (VgObject_IsType(object, kVgSharedTypeTracker)) {
            float position = 0, orientation = 0;
            TVgBoolean active = kVgFalse;
            // Sets and reads back in one chain, so the first failing call makes the whole step
            // fail and must have posted.
            ExpectDoneOrPosted(VgTracker_SetNotifyThresholds(object, 0.5f, 0.25f) == kVgSuccess &&
                                   VgTracker_GetNotifyThresholds(object, &position, &orientation) == kVgSuccess &&
                                   VgTracker_GetActivation(object, &active) == kVgSuccess,
                               what + ", its thresholds");
        }
        // Saving comes first, so that the restore has a state to return to.
        if (VgObject_IsType(object, kVgSharedTypeControllerState))
            ExpectDoneOrPosted(
                VgControllerState_SaveAndReset(object) == kVgSuccess && VgControllerState_Restore(object) == kVgSuccess,
                what + ", saved and restored");
        // Done last, so the object is written after it has been used and not only in its fresh
        // state.
        ExpectWritesAndReadsBack(object, what);
    }

    // Cameras and lights are shapes too, so they are sorted out first. A camera is set on the view
    // and a light joins the light group, while other shapes are submitted before the box and may
    // change how it is drawn.
    void UseAsShape(TVgObject object, TVgObjectType rendererType, const std::string &what) {
        Picture p(rendererType);
        ASSERT_TRUE(p.ready);
        if (VgObject_IsType(object, kVgShapeTypeCamera)) {
            ExpectDoneOrPosted(VgView_SetCamera(p.view, object) == kVgSuccess && p.Draw(nullptr) == kVgViewStatusDone,
                               what + ", seen through");
        } else if (VgObject_IsType(object, kVgShapeTypeLight)) {
            // Adding to a group returns a position, so failure is a null pointer here and not a
            // status.
            ExpectDoneOrPosted(VgGroup_AddObject(p.lights, object) != nullptr && p.Draw(nullptr) == kVgViewStatusDone,
                               what + ", lighting");
        } else {
            ExpectDoneOrPosted(p.Draw(object) == kVgViewStatusDone, what + ", drawn");
        }
        // Counted even when the drawing failed with a post. The total shows that the sweep reached
        // this function, not that each picture succeeded.
        ++drawn;
    }

    void UseAsTexture(TVgObject texture, TVgObjectType rendererType, const std::string &what) {
        uint32_t width = 0, height = 0;
        // Both sizes must be available even for a texture made from zeroes, or their absence must
        // be posted.
        ExpectDoneOrPosted(
            VgTexture_GetWidth(texture, &width) == kVgSuccess && VgTexture_GetHeight(texture, &height) == kVgSuccess,
            what + ", its size");
        // A texture cannot be submitted by itself; a texture shader carries it into the scene. The
        // shader takes the texture by reference, so the caller's handle remains the caller's.
        TVgObject shader = VgTextureShader_New(texture);
        if (shader == nullptr) {
            ExpectDoneOrPosted(false, what + ", in a texture shader");
            return;
        }
        Picture p(rendererType);
        ASSERT_TRUE(p.ready);
        ExpectDoneOrPosted(p.Draw(shader) == kVgViewStatusDone, what + ", drawn by a texture shader");
        VgObject_Dispose(shader);
    }

    // Held as a member so that the capture spans the whole test, including the setup and the check
    // in TearDown.
    DebugCapture assertions;
    // The sweep checks these totals at the end, because its steps accept failures that are
    // explained. Without a lower bound, refusing everything would pass.
    uint32_t drawn = 0, readBack = 0; /* the uses the sweep made */

    // Tests a storage by what it is for: a box is written to a file on it, and the same file
    // object is then opened again to read the box.
    void UseAsStorage(TVgObject storage, const std::string &what) {
        TVgObject file = VgFile_New();
        ASSERT_NE(file, nullptr);
        TVgBoxData b = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
        TVgObject box = VgBox_New(&b), view = VgView_New();
        bool written =
            VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenWrite(file, kVgFileModeNormal) == kVgSuccess;
        if (written) {
            written = VgView_StartWriting(view, file) == kVgSuccess;
            TVgViewStatus status = kVgViewStatusError;
            // The loop runs only if writing started; otherwise the status keeps its error value
            // and the result below is a failure.
            if (written) do {
                    VgObject_Submit(box, view);
                    status = VgView_EndWriting(view);
                } while (status == kVgViewStatusRetraverse);
            // The close stands first in the chain, so that it runs even when the writing has
            // already failed.
            written = VgFile_Close(file) == kVgSuccess && written && status == kVgViewStatusDone;
        }
        ExpectDoneOrPosted(written, what + ", written on");
        // Reading is tried only after a complete write, since a storage without a valid file would
        // fail here for the wrong reason.
        if (written) {
            TVgFileMode mode = 0;
            TVgObject read = nullptr;
            if (VgFile_OpenRead(file, &mode) == kVgSuccess) {
                read = VgFile_ReadObject(file);
                VgFile_Close(file);
            }
            ExpectDoneOrPosted(read != nullptr, what + ", read from");
            if (read) VgObject_Dispose(read);
        }
        DisposeAll({view, box, file});
    }
};

}  // namespace

/* Every class reachable from the root types, given no creation record and a
 * zeroed one, either makes no object and says why, or makes an object its
 * family can use: it duplicates (or says why not), draws, picks, holds a
 * file, writes and reads back. No internal check fires on the way, and the
 * sanitizers judge every read and free. */
TEST_F(ClassSweepTest, EveryClassGivenNothingOrZeroesMakesAUsableObjectOrSaysWhyNot) {
    // Static, so the block outlives the objects made from it and an object that keeps a pointer
    // into its record does not read freed memory.
    alignas(16) static const unsigned char zeroed[4096] = {};
    const std::vector<TVgObjectType> types = AllTypes();
    ASSERT_GT(types.size(), 100u) << "the walk found the class tree";
    for (TVgObjectType type : types) {
        for (const void *parameter : {(const void *)nullptr, (const void *)zeroed}) {
            const std::string what = Text(type) + " given " + Given(parameter);
            ClearPosts();
            TVgObject object = Make(type, parameter);
            if (object == nullptr) {
                // A class that makes nothing must deliver an error; a warning alone does not count
                // as a reason here.
                EXPECT_NE(LastError(), 0) << what << " makes nothing without a post";
                continue;
            }
            EXPECT_EQ(VgObject_IsType(object, type), kVgTrue) << what;
            ClearPosts();
            // The copy is taken before the object is used, so it reflects the state right after
            // creation. It is then put through the same uses on its own.
            TVgObject copy = VgObject_Duplicate(object);
            ExpectDoneOrPosted(copy != nullptr, what + ", duplicated");
            Use(object, what);
            if (copy) {
                EXPECT_EQ(VgObject_GetLeafType(copy), type) << what;
                Use(copy, what + ", its duplicate");
                VgObject_Dispose(copy);
            }
            EXPECT_EQ(VgObject_Dispose(object), kVgSuccess) << what;
        }
    }
    // The loops above allow explained refusals, so these bounds prove that a large share of the
    // classes really did get as far as being drawn and written.
    EXPECT_GT(drawn, 100u) << "shapes drawn";
    EXPECT_GT(readBack, 200u) << "objects written and read back";
}

namespace {

/* The parameter a texture class is made with: the size its texture level
 * keeps, then the kind's record. */
struct TextureParameter {
    // The two sizes come before the pointer because the texture level above the kind reads them
    // itself; the kind below follows the pointer. The New functions take just the inner record and
    // need no such wrapper.
    uint32_t width, height;
    const void *record;
};

// Reads the stored bytes so that two images can be compared by content. The image still belongs to
// the caller, who releases it.
std::string DescribeImage(TVgObject image) {
    uint32_t size = 0, read = 0;
    if (VgStorage_GetSize(image, &size) != kVgSuccess) return "no image size";
    std::string bytes(size, '\0');
    // An empty image skips the read and gives an empty text.
    if (size && VgStorage_GetData(image, 0, size, reinterpret_cast<unsigned char *>(bytes.data()), &read) != kVgSuccess)
        return "no image bytes";
    return bytes;
}

std::string DescribeTexture(TVgObject texture) {
    uint32_t width = 0, height = 0;
    // Begins with the kind, so a pixmap and a mipmap texture with the same picture still differ.
    std::string d = Text(VgTexture_GetType(texture));
    if (VgTexture_GetWidth(texture, &width) != kVgSuccess || VgTexture_GetHeight(texture, &height) != kVgSuccess)
        return "no size";
    d += RecordText(width) + RecordText(height);
    if (VgTexture_GetType(texture) == kVgTextureTypePixmap) {
        TVgStoragePixmap p = {};
        if (VgPixmapTexture_GetPixmap(texture, &p) != kVgSuccess) return "no pixmap";
        // The image is described by its bytes, released and then cleared from the record. Its
        // handle would differ after a read from a file, although the picture is the same.
        d += DescribeImage(p.image);
        VgObject_Dispose(p.image);
        p.image = nullptr;
        d += RecordText(p);
    } else {
        TVgMipmap m = {};
        if (VgMipmapTexture_GetMipmap(texture, &m) != kVgSuccess) return "no mipmap";
        // Handles the image as above; the table of levels stays in the record and is compared with
        // it.
        d += DescribeImage(m.image);
        VgObject_Dispose(m.image);
        m.image = nullptr;
        d += RecordText(m);
    }
    return d;
}

/* What an object of a family answers its getters, whole. */
template <typename TRecord, TVgStatus (*get)(TVgObject, TRecord *)>
std::string DescribeRecord(TVgObject object) {
    // The getter is a template argument, so each use is an ordinary function that fits the table
    // of cases. A failed read gives a fixed text, which does not match a description made from a
    // record.
    TRecord record = {};
    return get(object, &record) == kVgSuccess ? RecordText(record) : "no record";
}

template <typename TRecord, TVgStatus (*get)(TVgObject, TRecord *)>
std::string DescribeCamera(TVgObject camera) {
    // The matrix is compared along with the record, because a camera could hold the right record
    // and still build its view of the world wrongly.
    TVgMatrix4x4 worldToFrustum = {};
    TVgCameraData data = {};
    if (VgCamera_GetWorldToFrustum(camera, &worldToFrustum) != kVgSuccess ||
        VgCamera_GetData(camera, &data) != kVgSuccess)
        return "no camera";
    return DescribeRecord<TRecord, get>(camera) + RecordText(worldToFrustum) + RecordText(data);
}

std::string DescribeHighlight(TVgObject style) {
    // The style holds an attribute set, whose handle changes when the object is read back. So the
    // description takes the one colour that the test puts into the set.
    TVgObject set = nullptr;
    if (VgHighlightStyle_Get(style, &set) != kVgSuccess || set == nullptr) return "no set";
    TVgColorRGB colour = {};
    std::string d =
        VgAttributeSet_Get(set, kVgAttributeTypeDiffuseColor, &colour) == kVgSuccess ? RecordText(colour) : "no colour";
    // The getter handed out a reference of its own, which ends here.
    VgObject_Dispose(set);
    return d;
}

std::string DescribeTextureShader(TVgObject shader) {
    // Describes the texture behind the shader by content, for the same reason as with images: a
    // shader read from a file has another texture object.
    TVgObject texture = nullptr;
    if (VgTextureShader_GetTexture(shader, &texture) != kVgSuccess || texture == nullptr) return "no texture";
    std::string d = DescribeTexture(texture);
    VgObject_Dispose(texture);
    return d;
}

std::string DescribeDrawContext(TVgObject drawContext) {
    TVgDrawContextData data = {};
    if (VgDrawContext_GetData(drawContext, &data) != kVgSuccess) return "no data";
    // The mask is released and then zeroed, so that no address of a copied bitmap takes part in
    // the comparison.
    VgBitmap_Empty(&data.mask);
    data.mask = {};
    std::string d = RecordText(data);
    TVgPixmap pixmap = {};
    HDC hdc = nullptr;
    if (VgDrawContext_GetType(drawContext) == kVgDrawContextTypePixmap)
        d += VgPixmapDrawContext_GetPixmap(drawContext, &pixmap) == kVgSuccess ? RecordText(pixmap) : "no pixmap";
    else
        d += VgWin32DCDrawContext_GetDC(drawContext, &hdc) == kVgSuccess ? RecordText(hdc) : "no device";
    return d;
}

std::string DescribeTracker(TVgObject tracker) {
    // The thresholds and the activation are what a tracker answers here. The test passes only a
    // notify function, so the two trackers must agree on the values they start with.
    float position = 0, orientation = 0;
    TVgBoolean active = kVgFalse;
    if (VgTracker_GetNotifyThresholds(tracker, &position, &orientation) != kVgSuccess ||
        VgTracker_GetActivation(tracker, &active) != kVgSuccess)
        return "no thresholds";
    return RecordText(position) + RecordText(orientation) + RecordText(active);
}

/* The New of a class that takes its record by value. */
template <typename T, TVgObject (*make)(T)>
std::function<TVgObject(const void *)> ValueNew() {
    // Reads the value out of the untyped record before the call, so the record must not be NULL.
    // The table uses this for the styles and others whose New takes a value and not a pointer.
    return [](const void *record) { return make(*static_cast<const T *>(record)); };
}

// For a controller state, which is compared by its uses and not by a description. The empty text
// always matches.
std::string NoDescription(TVgObject) { return ""; }

/* A C string's length and text; no text reads as the empty one. */
std::string DescribeString(TVgObject string) {
    // The length is included, so that a string whose length and text disagree does not pass for a
    // right one.
    uint32_t length = 0;
    char *text = nullptr;
    if (VgCString_GetLength(string, &length) != kVgSuccess || VgCString_GetString(string, &text) != kVgSuccess)
        return "no text";
    std::string d = RecordText(length) + (text ? text : "");
    // Gives the copy of the text back to the library that allocated it.
    VgCString_EmptyData(&text);
    return d;
}

// The tracker case needs some notify function to be made with; this one does nothing but report
// success.
TVgStatus Notified(TVgTrackerObject, TVgControllerRef) { return kVgSuccess; }

}  // namespace

/* Each class made from the record its New takes holds what the object its
 * New makes from that record holds: the getters answer the same, before
 * and after a duplication, and after a write and a read in every mode; the
 * shapes draw the same pixels under both renderers; and the binary files
 * of the two are the same bytes. */
TEST_F(ClassSweepTest, EveryClassGivenTheRecordItsNewTakesMakesTheObjectItsNewMakes) {
    /* A 2 by 2 image, in the memory storage the textures take. */
    const uint32_t pixels[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    // The storage is shared by both textures and by the pixmap texture used for the shader, and is
    // disposed at the end of the test.
    TVgObject image = VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(pixels), sizeof pixels);
    ASSERT_NE(image, nullptr);
    const TVgStoragePixmap pixmap = {image, 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    // Repeats the 2 by 2 size of the picture, as the class gets it separately from the record. The
    // row length in the record is 2 * 4 = 8 bytes.
    const TextureParameter pixmapParameter = {2, 2, &pixmap};
    TVgMipmap mipmap = {};
    mipmap.image = image;
    mipmap.useMipmapping = kVgFalse;
    mipmap.pixelType = kVgPixelTypeRGB32;
    mipmap.byteOrder = kVgEndianLittle;
    // Mipmapping is off, so one level is given: 2 by 2 pixels in rows of 8 bytes, starting at
    // offset 0 of the image.
    mipmap.mipmaps[0] = {2, 2, 8, 0};
    const TextureParameter mipmapParameter = {2, 2, &mipmap};
    TVgObject texture = VgPixmapTexture_New(&pixmap);
    ASSERT_NE(texture, nullptr);
    TVgObject highlight = VgAttributeSet_New();
    const TVgColorRGB yellow = {1, 1, 0};
    ASSERT_EQ(VgAttributeSet_Add(highlight, kVgAttributeTypeDiffuseColor, &yellow), kVgSuccess);
    // The controller exists so that a controller state can be made for it. It is decommissioned
    // once the cases are done.
    TVgControllerData controllerData = {"ClassSweep", 0, 2, nullptr, nullptr};
    TVgControllerRef controller = VgController_New(&controllerData);
    ASSERT_NE(controller, nullptr);
    const TVgTrackerNotifyFunc notify = Notified;

    // One camera part serves the three camera kinds, so their differences come from the fields
    // that follow it.
    const TVgCameraData camera = {{{0.5f, 0.5f, 3}, {0.5f, 0.5f, 0}, {0, 1, 0}}, {0.5f, 20}, {{-1, 1}, 2, 2}};
    const TVgViewAngleAspectCameraData viewAngle = {camera, 0.9f, 1.25f};
    // The values of the kinds differ from one another and mostly from 0 and 1, so a swapped field
    // or one left at its default shows in the comparison.
    const TVgViewPlaneCameraData viewPlane = {camera, 2.5f, 1.5f, 1.25f, 0.25f, -0.125f};
    const TVgOrthographicCameraData orthographic = {camera, -1, 1.5f, 2, -0.5f};
    const TVgLightData ambient = {kVgTrue, 0.5f, {1, 0.5f, 0.25f}};
    const TVgDirectionalLightData directional = {{kVgTrue, 0.75f, {0.5f, 1, 1}}, kVgFalse, {0.6f, 0, -0.8f}};
    const TVgPointLightData point = {{kVgTrue, 0.8f, {1, 1, 1}}, kVgFalse, kVgAttenuationTypeNone, {0.5f, 0.5f, 2}};
    // The inner angle, 0.25, is below the outer one, 0.5. The refusal test further down has them
    // the other way round.
    const TVgSpotLightData spot = {{kVgTrue, 0.9f, {1, 1, 0.5f}},
                                   kVgFalse,
                                   kVgAttenuationTypeNone,
                                   {0.5f, 0.5f, 2},
                                   {0, 0, -1},
                                   0.25f,
                                   0.5f,
                                   kVgFallOffTypeNone};
    const TVgBackfacingStyle culled = kVgBackfacingStyleCulled;
    const TVgSubdivisionStyleData subdivision = {kVgSubdivisionMethodConstant, 7, 5};
    const uint32_t pickID = 42;
    const TVgPickPartsMasks parts = kVgPickPartsMaskFace;
    const TVgBoolean receives = kVgFalse;
    const TVgFillStyle edges = kVgFillStyleEdges;
    const TVgInterpolationStyle vertex = kVgInterpolationStyleVertex;
    const TVgOrientationStyle clockwise = kVgOrientationStyleClockwise;
    const TVgAntiAliasStyleData antiAlias = {kVgOn, kVgAntiAliasModeMaskEdges, 0.75f};
    const TVgWindowPointPickData pointPick = {{kVgPickSortNearToFar, kVgPickDetailMaskObject, 3}, {8, 8}, 1.5f, 2.5f};
    const TVgWindowRectPickData rectPick = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {{2, 3}, {12, 13}}};
    // This block must outlive the draw contexts made from it, because they draw into it. Nothing
    // may resize it meanwhile.
    std::vector<uint32_t> target(kSide * kSide);
    TVgPixmapDrawContextData pixmapContext = {};
    pixmapContext.drawContextData.clearImageMethod = kVgClearImageMethodColor;
    pixmapContext.drawContextData.clearImageColor = {1, 0.25f, 0.5f, 0.75f};
    pixmapContext.pixmap = {target.data(),     kSide,        kSide,          kSide * 4, 32,
                            kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgWin32DCDrawContextData windowContext = {};
    // No window or device is given, so the description of this context rests on its pane and on an
    // empty device handle.
    windowContext.drawContextData.paneState = kVgTrue;
    windowContext.drawContextData.pane = {{1, 2}, {9, 10}};

    struct Case {
        TVgObjectType type;
        const void *record;
        std::function<TVgObject(const void *)> viaNew;
        std::function<std::string(TVgObject)> describe;
    };
// The describe argument is put in parentheses where it is used, because the comma between template
// arguments would otherwise split it into two macro arguments.
#define ZmCase_Record(type, record, New, TRecord, describe)                                           \
    Case {                                                                                            \
        type, &(record), [](const void *r) { return New(static_cast<const TRecord *>(r)); }, describe \
    }
    const Case cases[] = {
        ZmCase_Record(kVgCameraTypeViewAngleAspect, viewAngle, VgViewAngleAspectCamera_New,
                      TVgViewAngleAspectCameraData,
                      (DescribeCamera<TVgViewAngleAspectCameraData, VgViewAngleAspectCamera_GetData>)),
        ZmCase_Record(kVgCameraTypeViewPlane, viewPlane, VgViewPlaneCamera_New, TVgViewPlaneCameraData,
                      (DescribeCamera<TVgViewPlaneCameraData, VgViewPlaneCamera_GetData>)),
        ZmCase_Record(kVgCameraTypeOrthographic, orthographic, VgOrthographicCamera_New, TVgOrthographicCameraData,
                      (DescribeCamera<TVgOrthographicCameraData, VgOrthographicCamera_GetData>)),
        ZmCase_Record(kVgLightTypeAmbient, ambient, VgAmbientLight_New, TVgLightData,
                      (DescribeRecord<TVgLightData, VgAmbientLight_GetData>)),
        ZmCase_Record(kVgLightTypeDirectional, directional, VgDirectionalLight_New, TVgDirectionalLightData,
                      (DescribeRecord<TVgDirectionalLightData, VgDirectionalLight_GetData>)),
        ZmCase_Record(kVgLightTypePoint, point, VgPointLight_New, TVgPointLightData,
                      (DescribeRecord<TVgPointLightData, VgPointLight_GetData>)),
        ZmCase_Record(kVgLightTypeSpot, spot, VgSpotLight_New, TVgSpotLightData,
                      (DescribeRecord<TVgSpotLightData, VgSpotLight_GetData>)),
        {kVgStyleTypeBackfacing, &culled, ValueNew<TVgBackfacingStyle, VgBackfacingStyle_New>(),
         DescribeRecord<TVgBackfacingStyle, VgBackfacingStyle_Get>},
        ZmCase_Record(kVgStyleTypeSubdivision, subdivision, VgSubdivisionStyle_New, TVgSubdivisionStyleData,
                      (DescribeRecord<TVgSubdivisionStyleData, VgSubdivisionStyle_GetData>)),
        {kVgStyleTypeHighlight, &highlight, ValueNew<TVgObject, VgHighlightStyle_New>(), DescribeHighlight},
        {kVgStyleTypePickID, &pickID, ValueNew<uint32_t, VgPickIDStyle_New>(),
         DescribeRecord<uint32_t, VgPickIDStyle_Get>},
        {kVgStyleTypePickParts, &parts, ValueNew<TVgPickPartsMasks, VgPickPartsStyle_New>(),
         DescribeRecord<TVgPickPartsMasks, VgPickPartsStyle_Get>},
        {kVgStyleTypeReceiveShadows, &receives, ValueNew<TVgBoolean, VgReceiveShadowsStyle_New>(),
         DescribeRecord<TVgBoolean, VgReceiveShadowsStyle_Get>},
        {kVgStyleTypeFill, &edges, ValueNew<TVgFillStyle, VgFillStyle_New>(),
         DescribeRecord<TVgFillStyle, VgFillStyle_Get>},
        {kVgStyleTypeInterpolation, &vertex, ValueNew<TVgInterpolationStyle, VgInterpolationStyle_New>(),
         DescribeRecord<TVgInterpolationStyle, VgInterpolationStyle_Get>},
        {kVgStyleTypeOrientation, &clockwise, ValueNew<TVgOrientationStyle, VgOrientationStyle_New>(),
         DescribeRecord<TVgOrientationStyle, VgOrientationStyle_Get>},
        ZmCase_Record(kVgStyleTypeAntiAlias, antiAlias, VgAntiAliasStyle_New, TVgAntiAliasStyleData,
                      (DescribeRecord<TVgAntiAliasStyleData, VgAntiAliasStyle_GetData>)),
        {kVgIlluminationTypePhong, nullptr, [](const void *) { return VgPhongIllumination_New(); },
         [](TVgObject o) { return Text(VgIlluminationShader_GetType(o)); }},
        {kVgIlluminationTypeLambert, nullptr, [](const void *) { return VgLambertIllumination_New(); },
         [](TVgObject o) { return Text(VgIlluminationShader_GetType(o)); }},
        {kVgIlluminationTypeNULL, nullptr, [](const void *) { return VgNULLIllumination_New(); },
         [](TVgObject o) { return Text(VgIlluminationShader_GetType(o)); }},
        {kVgSurfaceShaderTypeTexture, &texture, ValueNew<TVgObject, VgTextureShader_New>(), DescribeTextureShader},
        {kVgTextureTypePixmap, &pixmapParameter,
         [](const void *p) {
             // Takes the pixmap out of the class's wrapper, so both ways start from the same
             // record although they take it in different forms.
             return VgPixmapTexture_New(
                 static_cast<const TVgStoragePixmap *>(static_cast<const TextureParameter *>(p)->record));
         },
         DescribeTexture},
        {kVgTextureTypeMipmap, &mipmapParameter,
         [](const void *p) {
             // Unwraps the mipmap in the same way; the sizes in the wrapper are for the class
             // alone.
             return VgMipmapTexture_New(
                 static_cast<const TVgMipmap *>(static_cast<const TextureParameter *>(p)->record));
         },
         DescribeTexture},
        ZmCase_Record(kVgDrawContextTypePixmap, pixmapContext, VgPixmapDrawContext_New, TVgPixmapDrawContextData,
                      DescribeDrawContext),
        ZmCase_Record(kVgDrawContextTypeWin32DC, windowContext, VgWin32DCDrawContext_New, TVgWin32DCDrawContextData,
                      DescribeDrawContext),
        ZmCase_Record(kVgPickTypeWindowPoint, pointPick, VgWindowPointPick_New, TVgWindowPointPickData,
                      (DescribeRecord<TVgWindowPointPickData, VgWindowPointPick_GetData>)),
        ZmCase_Record(kVgPickTypeWindowRect, rectPick, VgWindowRectPick_New, TVgWindowRectPickData,
                      (DescribeRecord<TVgWindowRectPickData, VgWindowRectPick_GetData>)),
        {kVgSharedTypeTracker, &notify, ValueNew<TVgTrackerNotifyFunc, VgTracker_New>(), DescribeTracker},
        {kVgSharedTypeControllerState, &controller, ValueNew<TVgControllerRef, VgControllerState_New>(), NoDescription},
        {kVgStringTypeC, nullptr, [](const void *) { return VgCString_New(nullptr); }, DescribeString},
        {kVgRendererTypeWireFrame, nullptr,
         [](const void *) { return VgRenderer_NewFromType(kVgRendererTypeWireFrame); },
         [](TVgObject o) { return Text(VgRenderer_GetType(o)); }},
        {kVgRendererTypeGeneric, nullptr, [](const void *) { return VgRenderer_NewFromType(kVgRendererTypeGeneric); },
         [](TVgObject o) { return Text(VgRenderer_GetType(o)); }},
        {kVgRendererTypeInteractive, nullptr,
         [](const void *) { return VgRenderer_NewFromType(kVgRendererTypeInteractive); },
         [](TVgObject o) { return Text(VgRenderer_GetType(o)); }},
    };
#undef ZmCase_Record
    for (const Case &c : cases) {
        const std::string what = Text(c.type) + " given the record its New takes";
        ClearPosts();
        // Both objects come from the same record within one span of cleared logs, so the check for
        // silence below covers the two creations.
        TVgObject byClass = Make(c.type, c.record), byNew = c.viaNew(c.record);
        ASSERT_NE(byClass, nullptr) << what << ": error " << LastError();
        ASSERT_NE(byNew, nullptr) << what << " by its New: error " << LastError();
        EXPECT_FALSE(AnyPost()) << what << ": error " << LastError();
        // The object from the New is the measure for everything that follows: the class's object,
        // its duplicate and what is read back from files.
        const std::string held = c.describe(byNew);
        EXPECT_EQ(c.describe(byClass), held) << what;
        /* A family that does not duplicate (draw contexts, picks, trackers)
         * says so for both. */
        TVgObject copy = VgObject_Duplicate(byClass), copyOfNew = VgObject_Duplicate(byNew);
        EXPECT_EQ(copy != nullptr, copyOfNew != nullptr) << what << ", duplicated";
        if (copy) {
            EXPECT_EQ(c.describe(copy), held) << what << ", its duplicate";
        } else {
            // The logs still hold the posts of the two duplications, and a refusal must have left
            // a warning there.
            EXPECT_FALSE(PostedWarnings::calls.empty()) << what << " does not duplicate without a word";
        }
        if (copyOfNew) VgObject_Dispose(copyOfNew);
        // A refused duplication has posted by now, which is expected; clearing keeps it out of the
        // checks for silence below.
        ClearPosts();
        Use(byClass, what);
        // Lights and cameras do nothing when submitted like this, and Use has already put them to
        // work. What remains are shapes that change how the box is drawn.
        if (VgObject_IsType(byClass, kVgSharedTypeShape) && !VgObject_IsType(byClass, kVgShapeTypeLight) &&
            !VgObject_IsType(byClass, kVgShapeTypeCamera)) {
            for (TVgObjectType rendererType : {kVgRendererTypeWireFrame, kVgRendererTypeInteractive}) {
                Picture p(rendererType);
                ASSERT_TRUE(p.ready);
                ASSERT_EQ(p.Draw(byNew), kVgViewStatusDone) << what;
                // Kept as a copy, because the next frame clears and overwrites the same vector.
                // Using one Picture for both frames leaves the object as the only difference.
                const std::vector<uint32_t> drawn = p.pixels;
                ASSERT_EQ(p.Draw(byClass), kVgViewStatusDone) << what;
                EXPECT_EQ(p.pixels, drawn) << what << " drawn under " << Text(rendererType);
            }
        }
        if (IsWritable(byNew)) {
            for (TVgFileMode mode : kFileModes) {
                const Written fromNew = Write({byNew}, mode), fromClass = Write({byClass}, mode);
                ASSERT_TRUE(fromNew.done && fromClass.done) << what << " written in " << ModeName(mode);
                // The bytes are compared for the binary modes only. The text files are judged by
                // what reads back from them.
                if (!(mode & kVgFileModeText)) {
                    EXPECT_EQ(fromClass.bytes, fromNew.bytes) << what << " written in " << ModeName(mode);
                }
                const std::vector<TVgObject> read = ReadRoots(fromClass.bytes);
                ASSERT_EQ(read.size(), 1u) << what << " read from " << ModeName(mode);
                ASSERT_NE(read[0], nullptr) << what << " read from " << ModeName(mode) << ": error " << LastError();
                // Compares what was read with the description taken right after creation, so a
                // field lost in either direction shows.
                EXPECT_EQ(c.describe(read[0]), held) << what << " read from " << ModeName(mode);
                DisposeAll(read);
            }
        }
        // Covers the drawing, the writing and the reading of this case, none of which may post for
        // a valid record.
        EXPECT_FALSE(AnyPost()) << what << ": error " << LastError();
        DisposeAll({copy, byNew, byClass});
        ClearPosts();
    }
    // Comes after the loop, whose controller state has been disposed by then.
    VgController_Decommission(controller);
    DisposeAll({highlight, texture, image});
}

/* A creation record a class cannot use makes no object through the class,
 * with the post its New gives for the same record (or, for the classes the
 * application makes no objects of, the post that says so), and trips no
 * internal check. */
TEST_F(ClassSweepTest, ARecordTheClassCannotUseIsRefusedWithThePostItsNewGives) {
    // Being static, the block can be used in the table below by lambdas that capture nothing.
    alignas(16) static const unsigned char zeroed[4096] = {};
    TVgBoxData b = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
    TVgObject box = VgBox_New(&b);
    ASSERT_NE(box, nullptr);
    // The placement and the range are in order; what stands out is the field of view of 4, where
    // the accepted records have 1 or less.
    TVgViewAngleAspectCameraData wideAngle = {{{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {1, 10}, {{-1, 1}, 2, 2}}, 4, 1};
    // The switch holds 5, which is neither of the two boolean values.
    TVgLightData switchedOddly = {5, 1, {1, 1, 1}};
    // The outer angle, 0.25, is smaller than the inner one, 0.5; the other fields are like those
    // of an accepted spot light.
    TVgSpotLightData narrowing = {
        {kVgTrue, 1, {1, 1, 1}}, kVgFalse, kVgAttenuationTypeNone, {0, 0, 0}, {0, 0, -1}, 0.5f, 0.25f,
        kVgFallOffTypeNone};
    TVgSubdivisionStyleData unknownMethod = {9, 1, 1};
    TVgStoragePixmap noImage = {};
    // A size of 1 by 1 leaves the missing image as the reason for the refusal.
    noImage.width = noImage.height = 1;
    // Two levels of absence: a wrapper without a record, and a wrapper whose record has no image.
    // Each must be refused, the first as if the New were given NULL.
    const TextureParameter noPixmap = {0, 0, nullptr}, pixmapWithoutImage = {1, 1, &noImage};
    TVgPixmapDrawContextData oddClear = {};
    oddClear.drawContextData.clearImageMethod = 7;
    TVgWindowPointPickData oddSort = {{9, 0, 0}, {0, 0}, 0, 0};
    // The window rectangle pick refuses to sort, whereas the rectangle accepted in the test above
    // asks for no sorting.
    TVgWindowRectPickData sortedRect = {{kVgPickSortNearToFar, 0, 0}, {{0, 0}, {1, 1}}};
    // The box is a valid object of the wrong kind. It is passed to the highlight style as well,
    // which needs an attribute set.
    const TVgObject notATexture = box;
    struct Case {
        TVgObjectType type;
        const void *record;
        // The New is called without an argument; each lambda already holds the record that matches
        // the one given to the class.
        std::function<TVgObject()> viaNew; /* NULL: no New, the error below */
        TVgError error = 0;
    };
    // An empty function stands for the missing New and tests as false in the loop, which then
    // takes the error from the table.
    const std::function<TVgObject()> noNew;
    // These styles take their value directly, so there is no call of their New that would match a
    // missing record. The expected error has to be written down.
    auto styleNull = [&](TVgObjectType type) { return Case{type, nullptr, noNew, kVgErrorParameterNULL}; };
    // For classes that are bases or the library's own. The record plays no part, so they are given
    // NULL or zeroes and must answer alike.
    auto madeOnlyByTheLibrary = [&](TVgObjectType type, const void *record) {
        return Case{type, record, noNew, kVgErrorNotSupported};
    };
    const Case cases[] = {
        {kVgCameraTypeViewAngleAspect, nullptr, [] { return VgViewAngleAspectCamera_New(nullptr); }},
        {kVgCameraTypeViewAngleAspect, zeroed,
         [] { return VgViewAngleAspectCamera_New((const TVgViewAngleAspectCameraData *)zeroed); }},
        {kVgCameraTypeViewAngleAspect, &wideAngle, [&] { return VgViewAngleAspectCamera_New(&wideAngle); }},
        {kVgCameraTypeViewPlane, zeroed, [] { return VgViewPlaneCamera_New((const TVgViewPlaneCameraData *)zeroed); }},
        {kVgCameraTypeOrthographic, nullptr, [] { return VgOrthographicCamera_New(nullptr); }},
        {kVgLightTypeAmbient, &switchedOddly, [&] { return VgAmbientLight_New(&switchedOddly); }},
        {kVgLightTypeSpot, &narrowing, [&] { return VgSpotLight_New(&narrowing); }},
        styleNull(kVgStyleTypeBackfacing),
        styleNull(kVgStyleTypePickID),
        styleNull(kVgStyleTypePickParts),
        styleNull(kVgStyleTypeReceiveShadows),
        styleNull(kVgStyleTypeFill),
        styleNull(kVgStyleTypeInterpolation),
        styleNull(kVgStyleTypeOrientation),
        styleNull(kVgStyleTypeHighlight),
        {kVgStyleTypeSubdivision, nullptr, [] { return VgSubdivisionStyle_New(nullptr); }},
        {kVgStyleTypeSubdivision, zeroed,
         [] { return VgSubdivisionStyle_New((const TVgSubdivisionStyleData *)zeroed); }},
        {kVgStyleTypeSubdivision, &unknownMethod, [&] { return VgSubdivisionStyle_New(&unknownMethod); }},
        {kVgStyleTypeAntiAlias, nullptr, [] { return VgAntiAliasStyle_New(nullptr); }},
        {kVgStyleTypeAntiAlias, zeroed, [] { return VgAntiAliasStyle_New((const TVgAntiAliasStyleData *)zeroed); }},
        {kVgStyleTypeHighlight, &notATexture, [&] { return VgHighlightStyle_New(notATexture); }},
        {kVgSurfaceShaderTypeTexture, zeroed, [] { return VgTextureShader_New(nullptr); }},
        {kVgSurfaceShaderTypeTexture, &notATexture, [&] { return VgTextureShader_New(notATexture); }},
        {kVgTextureTypePixmap, nullptr, [] { return VgPixmapTexture_New(nullptr); }},
        {kVgTextureTypePixmap, &noPixmap, [] { return VgPixmapTexture_New(nullptr); }},
        {kVgTextureTypePixmap, &pixmapWithoutImage, [&] { return VgPixmapTexture_New(&noImage); }},
        {kVgTextureTypeMipmap, nullptr, [] { return VgMipmapTexture_New(nullptr); }},
        {kVgTextureTypeMipmap, &noPixmap, [] { return VgMipmapTexture_New(nullptr); }},
        {kVgDrawContextTypePixmap, nullptr, [] { return VgPixmapDrawContext_New(nullptr); }},
        {kVgDrawContextTypePixmap, zeroed,
         [] { return VgPixmapDrawContext_New((const TVgPixmapDrawContextData *)zeroed); }},
        {kVgDrawContextTypePixmap, &oddClear, [&] { return VgPixmapDrawContext_New(&oddClear); }},
        {kVgDrawContextTypeWin32DC, nullptr, [] { return VgWin32DCDrawContext_New(nullptr); }},
        {kVgDrawContextTypeDDSurface, nullptr, [] { return VgDDSurfaceDrawContext_New(nullptr); }},
        {kVgDrawContextTypeDDSurface, zeroed,
         [] { return VgDDSurfaceDrawContext_New((const TVgDDSurfaceDrawContextData *)zeroed); }},
        {kVgPickTypeWindowPoint, nullptr, [] { return VgWindowPointPick_New(nullptr); }},
        {kVgPickTypeWindowPoint, &oddSort, [&] { return VgWindowPointPick_New(&oddSort); }},
        {kVgPickTypeWindowRect, nullptr, [] { return VgWindowRectPick_New(nullptr); }},
        {kVgPickTypeWindowRect, &sortedRect, [&] { return VgWindowRectPick_New(&sortedRect); }},
        {kVgObjectTypePick, nullptr, noNew, kVgErrorParameterNULL},
        {kVgSharedTypeTracker, nullptr, noNew, kVgErrorParameterNULL},
        {kVgSharedTypeControllerState, nullptr, [] { return VgControllerState_New(nullptr); }},
        {kVgSharedTypeControllerState, zeroed, [] { return VgControllerState_New(nullptr); }},
        {kVgStorageTypeUnix, nullptr, [] { return VgUnixStorage_New(nullptr); }},
        {kVgStorageTypeUnix, zeroed, [] { return VgUnixStorage_New(nullptr); }},
        {kVgStorageTypeWin32, nullptr, [] { return VgWin32Storage_New(nullptr); }},
        madeOnlyByTheLibrary(kVgShapeTypeUnknown, nullptr),
        madeOnlyByTheLibrary(kVgUnknownTypeBinary, nullptr),
        madeOnlyByTheLibrary(kVgUnknownTypeBinary, zeroed),
        madeOnlyByTheLibrary(kVgUnknownTypeText, nullptr),
        madeOnlyByTheLibrary(kVgUnknownTypeText, zeroed),
        madeOnlyByTheLibrary(kVgSharedTypeRenderer, nullptr),
        madeOnlyByTheLibrary(kVgSharedTypeRenderer, zeroed),
        madeOnlyByTheLibrary(kVgSharedTypeDrawContext, zeroed),
        madeOnlyByTheLibrary(kVgSharedTypeStorage, nullptr),
        madeOnlyByTheLibrary(kVgShapeTypeLight, zeroed),
        madeOnlyByTheLibrary(kVgShapeTypeShader, nullptr),
        madeOnlyByTheLibrary(kVgShapeTypeCamera, nullptr),
        /* the scene file layer's own: a type, a table of contents, references */
        madeOnlyByTheLibrary(0x74797065, zeroed),
        madeOnlyByTheLibrary(0x746F6320, nullptr),
        madeOnlyByTheLibrary(0x7266726E, zeroed),
        madeOnlyByTheLibrary(0x72666578, zeroed),
    };
    for (const Case &c : cases) {
        const std::string what =
            Text(c.type) + " given " + (c.record == zeroed || !c.record ? Given(c.record) : "a record");
        TVgError expected = c.error;
        // Where there is a New, the expected error is the one it posts for the same fault. It must
        // not be 0, since the class's silence would then pass as a match.
        if (c.viaNew) {
            ClearPosts();
            TVgObject byNew = c.viaNew();
            EXPECT_EQ(byNew, nullptr) << what << " by its New";
            if (byNew) VgObject_Dispose(byNew);
            expected = LastError();
            EXPECT_NE(expected, 0) << what << " by its New";
        }
        // Cleared again, so that the error compared below comes from the class and cannot be the
        // one that the New has just left.
        ClearPosts();
        TVgObject object = Make(c.type, c.record);
        EXPECT_EQ(object, nullptr) << what;
        // Reached only after a failed expectation; the object is still released, so that one
        // failure does not add a leak to the report.
        if (object) VgObject_Dispose(object);
        EXPECT_EQ(LastError(), expected) << what;
    }
    /* The custom elements' classes, registered by name: the element's data
     * is required, a name must be a shared object, and a URL needs a url,
     * whose lack the core posts for the plug-in. */
    for (const char *name : {"Tavrin:NameElement", "Tavrin:URLElement"}) {
        // These classes have no constant to name them by, so the type is looked up from the
        // registered name at run time.
        TVgObjectType type = 0;
        ASSERT_EQ(VgObjectHierarchy_GetTypeFromString(name, &type), kVgSuccess) << name;
        for (const void *parameter : {(const void *)nullptr, (const void *)zeroed}) {
            VgError_Get(nullptr);
            ClearPosts();
            TVgObject object = Make(type, parameter);
            EXPECT_EQ(object, nullptr) << name << " given " << Given(parameter);
            if (object) VgObject_Dispose(object);
            const bool url = std::string(name) == "Tavrin:URLElement";
            // A missing parameter is reported the same way for both. Zeroes mean a missing url for
            // the one, which is invalid data, and a missing name object for the other, which is an
            // invalid object.
            EXPECT_EQ(LastError(), !parameter ? kVgErrorParameterNULL
                                   : url      ? kVgErrorInvalidData
                                              : kVgErrorInvalidObject)
                << name << " given " << Given(parameter);
            // Exactly one delivery, whose first and last error agree, shows that the refusal is
            // reported once and not followed by a second error from a caller higher up.
            ASSERT_EQ(PostedErrors::calls.size(), 1u) << name << " given " << Given(parameter);
            EXPECT_EQ(PostedErrors::calls[0].first, PostedErrors::calls[0].last)
                << name << " given " << Given(parameter) << ": one post";
        }
    }
    VgObject_Dispose(box);
}

/* The renderer base class draws nothing: it makes no renderer, so no view
 * starts a frame through its missing methods. */
TEST_F(ClassSweepTest, TheRendererBaseClassMakesNoRendererForAView) {
    alignas(16) static const unsigned char zeroed[256] = {};
    for (const void *parameter : {(const void *)nullptr, (const void *)zeroed}) {
        ClearPosts();
        TVgObject renderer = Make(kVgSharedTypeRenderer, parameter);
        EXPECT_EQ(renderer, nullptr);
        EXPECT_EQ(LastError(), kVgErrorNotSupported);
        // What follows runs only when a renderer was made after all. It then checks that a view
        // cannot complete a frame with it.
        if (renderer == nullptr) continue;
        Picture p(kVgRendererTypeWireFrame);
        ASSERT_TRUE(p.ready);
        if (VgView_SetRenderer(p.view, renderer) == kVgSuccess) {
            EXPECT_NE(p.Draw(nullptr), kVgViewStatusDone);
        }
        VgObject_Dispose(renderer);
    }
}

/* The application makes no unknown object: the classes refuse whatever
 * record they are given, and never take over or keep the caller's blocks
 * (the records below are the caller's own, on the heap, so that a read past
 * them, a kept pointer or a second free is seen). The readers still make
 * them from a file, and they duplicate, write and read back. */
TEST_F(ClassSweepTest, UnknownObjectsComeOnlyFromTheReaders) {
    // Each block is allocated on its own with the exact size it needs, so the sanitizers can see a
    // read beyond its end.
    auto *binary = new TVgUnknownBinaryData{0x676D6F21, 4, kVgEndianLittle, new unsigned char[4]{1, 2, 3, 4}};
    auto *text = new TVgUnknownTextData{strdup("Gizmo"), strdup("1 2")};
    const struct {
        TVgObjectType type;
        const void *record;
    } cases[] = {{kVgUnknownTypeBinary, binary}, {kVgUnknownTypeText, text}, {kVgShapeTypeUnknown, binary}};
    // Objects that should not exist are collected and not disposed at once, so that they can be
    // used after the caller's blocks have been freed.
    std::vector<TVgObject> made;
    for (const auto &c : cases) {
        ClearPosts();
        TVgObject object = Make(c.type, c.record);
        EXPECT_EQ(object, nullptr) << Text(c.type);
        EXPECT_EQ(LastError(), kVgErrorNotSupported) << Text(c.type);
        if (object) made.push_back(object);
    }
    // Freed by the matching calls: delete for what came from new, free for what came from strdup.
    // If a class had taken a block over, this would free it a second time.
    delete[] binary->contents;
    delete binary;
    free(text->objectName);
    free(text->contents);
    delete text;
    /* Whatever was made must hold nothing of the caller's: it is used and
     * disposed once the caller's blocks are gone. */
    for (TVgObject object : made) {
        // Duplicating and writing make the object read its content, which would reveal a pointer
        // kept to the blocks freed above.
        DisposeAll({VgObject_Duplicate(object)});
        Write({object}, kVgFileModeText);
        VgObject_Dispose(object);
    }

    // A text file with a class name that is not registered and an explicit unknown binary object.
    // The reader has to keep the content of both without understanding it.
    const std::string file =
        "VgSceneFile ( 1 5 Normal x> )\nGizmo ( 1 2 )\nUnknownBinary ( 1735356193 4 BigEndian 0x01020304 )\n";
    ClearPosts();
    const std::vector<TVgObject> roots = ReadRoots(Bytes(file.begin(), file.end()));
    // Two roots after the file header line, in the order in which they were written.
    ASSERT_EQ(roots.size(), 2u);
    ASSERT_TRUE(roots[0] && roots[1]);
    EXPECT_EQ(VgUnknown_GetType(roots[0]), kVgUnknownTypeText);
    EXPECT_EQ(VgUnknown_GetType(roots[1]), kVgUnknownTypeBinary);
    EXPECT_FALSE(AnyPost()) << LastError();
    for (TVgObject unknown : roots) {
        // Set before the duplication, so that the copy has a state to inherit that the test chose
        // itself. The variable below starts as true, so the getter must write it to pass.
        ASSERT_EQ(VgUnknown_SetDirtyState(unknown, kVgFalse), kVgSuccess);
        TVgObject copy = VgObject_Duplicate(unknown);
        ASSERT_NE(copy, nullptr) << Text(VgUnknown_GetType(unknown));
        TVgBoolean dirty = kVgTrue;
        ASSERT_EQ(VgUnknown_GetDirtyState(copy, &dirty), kVgSuccess);
        EXPECT_EQ(dirty, kVgFalse) << "a duplicate has its source's dirty state";
        for (TVgFileMode mode : kFileModes) {
            // The duplicate is written, not the object that was read, so its content has to be a
            // full copy to survive the round trip.
            const Written w = Write({copy}, mode);
            ASSERT_TRUE(w.done) << ModeName(mode);
            const std::vector<TVgObject> again = ReadRoots(w.bytes);
            ASSERT_EQ(again.size(), 1u) << ModeName(mode);
            ASSERT_NE(again[0], nullptr) << ModeName(mode);
            // A binary object is compared in all six modes, as its type, size and bytes can be
            // stored in a text file as well.
            if (VgUnknown_GetType(unknown) == kVgUnknownTypeBinary) {
                TVgUnknownBinaryData data = {};
                ASSERT_EQ(VgUnknownBinary_GetData(again[0], &data), kVgSuccess) << ModeName(mode);
                EXPECT_EQ(data.objectType, 1735356193) << ModeName(mode);
                ASSERT_EQ(data.size, 4u) << ModeName(mode);
                EXPECT_EQ(std::memcmp(data.contents, "\1\2\3\4", 4), 0) << ModeName(mode);
                VgUnknownBinary_EmptyData(&data);
            } else if (mode & kVgFileModeText) {
                // The name and the contents of the text object are compared in the text modes
                // only; in the binary modes the check ends with a root that reads back.
                TVgUnknownTextData data = {};
                ASSERT_EQ(VgUnknownText_GetData(again[0], &data), kVgSuccess) << ModeName(mode);
                EXPECT_STREQ(data.objectName, "Gizmo") << ModeName(mode);
                EXPECT_STREQ(data.contents, "1 2") << ModeName(mode);
                VgUnknownText_EmptyData(&data);
            }
            DisposeAll(again);
        }
        // The roots themselves stay alive until the end, where they are disposed together.
        VgObject_Dispose(copy);
    }
    EXPECT_FALSE(AnyPost()) << LastError();
    DisposeAll(roots);
}

namespace {

constexpr TVgObjectType kZoomCameraType = 0x7A6F6F6Du; /* 'zoom' */
// Differs from the value of the box's plug-in class, so a slice filled by the wrong class's method
// would be noticed.
constexpr uint64_t kZoomValue = 0x0123456789ABCDEFu;

/* A subclass has only its own methods: it builds its matrices as its kind
 * by answering with the kind's method. */
TVgXFunctionPointer ZoomMethods(TVgXMethodType methodType) {
    // The method is fetched from the parent class and passed on as it is. Without this answer the
    // class would have no way to build its matrices, since a subclass does not get this method
    // from its parent by itself.
    if (methodType == kVgXMethodTypeCameraBuildMatrices)
        return VgXObjectClass_GetMethod(VgXObjectHierarchy_FindClassByType(kVgCameraTypeViewAngleAspect), methodType);
    return OwnSlice<kZoomValue>::Methods(methodType);
}

}  // namespace

/* A plug-in's class below the view-angle-aspect camera, with 8 bytes of its
 * own: its objects hold the kind's record, which a frame sees through, and
 * duplicate with it; its own slice lies apart. */
TEST_F(ClassSweepTest, AClassBelowACameraKindHoldsTheKindsRecordAndItsOwnSlice) {
    // Registered below the camera kind with 8 bytes of its own, so its creation record is the
    // kind's record and its own creation method ignores it.
    TVgXObjectClass zoom = ZiObjectHierarchy_RegisterClassByType(
        kVgCameraTypeViewAngleAspect, kZoomCameraType, "ZoomCamera", ZoomMethods, nullptr, 0, sizeof kZoomValue);
    ASSERT_NE(zoom, nullptr) << LastError();
    const TVgViewAngleAspectCameraData data = {
        {{{0.5f, 0.5f, 4}, {0.5f, 0.5f, 0}, {0, 1, 0}}, {1, 10}, {{-1, 1}, 2, 2}}, 1, 1};
    // The cast drops const because the interface takes a plain void pointer.
    TVgObject camera = VgXObjectHierarchy_NewObject(zoom, const_cast<TVgViewAngleAspectCameraData *>(&data));
    ASSERT_NE(camera, nullptr) << LastError();
    TVgObject copy = VgObject_Duplicate(camera);
    ASSERT_NE(copy, nullptr) << LastError();
    // An ordinary camera made from the same record gives the picture that the two plug-in cameras
    // must match.
    TVgObject byNew = VgViewAngleAspectCamera_New(&data);
    Picture p(kVgRendererTypeWireFrame);
    ASSERT_TRUE(p.ready);
    ASSERT_EQ(VgView_SetCamera(p.view, byNew), kVgSuccess);
    ASSERT_EQ(p.Draw(nullptr), kVgViewStatusDone);
    // A copy, because the frames below are drawn into the same vector.
    const std::vector<uint32_t> seen = p.pixels;
    for (TVgObject o : {camera, copy}) {
        // The type asked for is the camera kind, so the plug-in's class must answer as its parent
        // and not with its own type.
        EXPECT_EQ(VgCamera_GetType(o), kVgCameraTypeViewAngleAspect);
        TVgViewAngleAspectCameraData got = {};
        ASSERT_EQ(VgViewAngleAspectCamera_GetData(o, &got), kVgSuccess);
        EXPECT_EQ(RecordText(got), RecordText(data));
        uint64_t own = 0;
        std::memcpy(&own, VgXObjectClass_GetPrivate(zoom, o), sizeof own);
        // Read after the camera data was fetched, and for the duplicate as well, so creation and
        // copying must both have kept the two parts apart.
        EXPECT_EQ(own, kZoomValue) << "the class's own slice is untouched by the camera";
        ASSERT_EQ(VgView_SetCamera(p.view, o), kVgSuccess);
        // The frame needs the matrices, which come from the method that ZoomMethods passes on.
        // Equal pixels show that it works on the record held by the subclass's object.
        ASSERT_EQ(p.Draw(nullptr), kVgViewStatusDone);
        EXPECT_EQ(p.pixels, seen) << "seen through as the kind's camera";
    }
    EXPECT_FALSE(AnyPost()) << LastError();
    // Gives the view its own camera back, so that it no longer refers to an object of the
    // plug-in's class when that class is unregistered.
    VgView_SetCamera(p.view, p.camera);
    DisposeAll({byNew, copy, camera});
    EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(zoom), kVgSuccess);
}
