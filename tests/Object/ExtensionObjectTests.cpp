/*
 * Objects made through the extension interface of libVG3D.so: every class
 * of the tree made from a zeroed creation record, the geometry and
 * transform kinds made from real records and read back, the creation
 * checks a kind's New shares with its class, and a plug-in's class below
 * the box with instance data of its own.
 */
#include "VG3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Text(TVgObjectType type) {
    char text[1024] = {}; /* the class name */
    VgObjectHierarchy_GetStringFromType(type, text);
    return text;
}

class ExtensionObjectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(VgInitialize(), kVgSuccess); }
    void TearDown() override {
        VgError_Get(nullptr);
        VgWarning_Get(nullptr);
        VgExit();
    }
    /* An object of the class made with the creation parameter given. */
    static TVgObject Make(TVgObjectType type, const void *parameter) {
        TVgXObjectClass c = VgXObjectHierarchy_FindClassByType(type);
        EXPECT_NE(c, nullptr) << Text(type);
        return c ? VgXObjectHierarchy_NewObject(c, const_cast<void *>(parameter)) : nullptr;
    }
};

/* Every type below the root types, parents before their subclasses. */
std::vector<TVgObjectType> AllTypes() {
    std::vector<TVgObjectType> types;
    std::function<void(TVgObjectType)> walk = [&](TVgObjectType type) {
        types.push_back(type);
        TVgSubClassData data = {0, nullptr};
        if (VgObjectHierarchy_GetSubClassData(type, &data) != kVgSuccess) return;
        std::vector<TVgObjectType> below(data.classTypes, data.classTypes + data.numClasses);
        VgObjectHierarchy_EmptySubClassData(&data);
        for (TVgObjectType t : below) walk(t);
    };
    for (TVgObjectType root : {kVgObjectTypeShared, kVgObjectTypeView, kVgObjectTypeElement, kVgObjectTypePick,
                               kVgObjectTypeMetafileData})
        if (VgObjectHierarchy_IsTypeRegistered(root)) walk(root);
    return types;
}

}  // namespace

/* A zeroed record is the least a class can be given: it makes a whole
 * object that duplicates and disposes, or no object at all. The sanitizers
 * judge the reads and frees on the way. */
TEST_F(ExtensionObjectTest, EveryClassMadeFromAZeroedRecordIsWholeOrNothing) {
    alignas(16) static const unsigned char zeroed[4096] = {};
    const std::vector<TVgObjectType> types = AllTypes();
    ASSERT_GT(types.size(), 100u) << "the walk found the class tree";
    uint32_t made = 0;
    for (TVgObjectType type : types) {
        TVgObject object = Make(type, zeroed);
        if (object == nullptr) continue;
        ++made;
        EXPECT_EQ(VgObject_IsType(object, type), kVgTrue) << Text(type);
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
    for (TVgObjectType type : std::initializer_list<TVgObjectType>{kVgGeometryTypeBox, kVgGeometryTypePoint, kVgGeometryTypeLine, kVgGeometryTypeTriangle,
                               kVgGeometryTypeMesh,
                               kBundle, kVgTransformTypeTranslate, kVgTransformTypeMatrix,
                               kVgTransformTypeQuaternion, kVgStringTypeC}) {
        TVgObject object = Make(type, zeroed);
        EXPECT_NE(object, nullptr) << Text(type);
        TVgObject copy = object ? VgObject_Duplicate(object) : nullptr;
        EXPECT_NE(copy, nullptr) << Text(type) << " duplicates";
        for (TVgObject o : {object, copy})
            if (o) VgObject_Dispose(o);
    }
    EXPECT_GT(made, 40u);
}

/* Each kind made through its class holds the record it was given. The
 * kinds whose record begins with a point are read back there. */
TEST_F(ExtensionObjectTest, GeometryKindsMadeThroughTheirClassHoldTheirRecord) {
    const TVgPoint3D p = {1.5f, -2, 3};
    struct Case {
        TVgObjectType type;
        std::function<bool(TVgObject, TVgPoint3D *)> read; /* the leading point of a copy, emptied */
    };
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
        std::memcpy(record, &p, sizeof p);
        TVgObject object = Make(c.type, record);
        ASSERT_NE(object, nullptr) << Text(c.type);
        TVgObject copy = VgObject_Duplicate(object);
        ASSERT_NE(copy, nullptr) << Text(c.type);
        for (TVgObject o : {object, copy}) {
            TVgPoint3D got = {};
            EXPECT_TRUE(c.read(o, &got)) << Text(c.type);
            EXPECT_TRUE(got.x == p.x && got.y == p.y && got.z == p.z) << Text(c.type);
            VgObject_Dispose(o);
        }
    }

    /* A quadric, whose limits must be the whole range. */
    TVgEllipsoidData ellipsoid = {p, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, kVgEndCapNone, nullptr, nullptr};
    TVgObject quadric = Make(kVgGeometryTypeEllipsoid, &ellipsoid);
    ASSERT_NE(quadric, nullptr);
    TVgObject quadricCopy = VgObject_Duplicate(quadric);
    ASSERT_NE(quadricCopy, nullptr);
    for (TVgObject o : {quadric, quadricCopy}) {
        TVgEllipsoidData got = {};
        ASSERT_EQ(VgEllipsoid_GetData(o, &got), kVgSuccess);
        EXPECT_TRUE(got.origin.x == p.x && got.orientation.z == 1 && got.minorRadius.y == 1 && got.vMax == 1);
        VgEllipsoid_EmptyData(&got);
        VgObject_Dispose(o);
    }

    /* Kinds of arrays: a polyline and a NURB curve. */
    TVgVertex3D vertices[2] = {{{0, 0, 0}, nullptr}, {{4, 5, 6}, nullptr}};
    TVgPolyLineData polyLine = {2, vertices, nullptr, nullptr};
    TVgObject line = Make(kVgGeometryTypePolyLine, &polyLine);
    ASSERT_NE(line, nullptr);
    TVgPolyLineData gotLine = {};
    ASSERT_EQ(VgPolyLine_GetData(line, &gotLine), kVgSuccess);
    EXPECT_EQ(gotLine.numVertices, 2u);
    EXPECT_EQ(gotLine.vertices[1].point.z, 6);
    VgPolyLine_EmptyData(&gotLine);
    VgObject_Dispose(line);

    TVgRationalPoint4D points[2] = {{0, 0, 0, 1}, {1, 2, 3, 1}};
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
    ASSERT_EQ(VgPolyLine_New(&oneVertex), nullptr);
    const TVgError byNew = VgError_Get(nullptr);
    ASSERT_NE(byNew, 0);
    EXPECT_EQ(Make(kVgGeometryTypePolyLine, &oneVertex), nullptr);
    EXPECT_EQ(VgError_Get(nullptr), byNew);

    EXPECT_EQ(Make(kVgGeometryTypeBox, nullptr), nullptr) << "no record";
    EXPECT_EQ(VgError_Get(nullptr), kVgErrorParameterNULL);
}

/* A creation parameter the class cannot use is refused with the error its
 * own New posts, makes nothing and trips no internal check. */
TEST_F(ExtensionObjectTest, AParameterTheClassCannotUseIsRefusedWithItsOwnError) {
    alignas(16) static const unsigned char zeroed[256] = {};
    const struct {
        TVgObjectType type;
        TVgError error;
    } cases[] = {
        {kVgUnixStorageTypePath, kVgErrorParameterNULL}, /* a record without a path */
        {kVgSharedTypeViewHints, kVgErrorInvalidObject}, /* a block that is no view */
    };
    for (const auto &c : cases) {
        VgError_Get(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Make(c.type, zeroed), nullptr) << Text(c.type);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(VgError_Get(nullptr), c.error) << Text(c.type);
        EXPECT_EQ(said.find("Assertion"), std::string::npos) << Text(c.type) << ": " << said;
    }
}

/* The transforms made through their class read back their record. */
TEST_F(ExtensionObjectTest, TransformKindsMadeThroughTheirClassHoldTheirRecord) {
    const TVgVector3D v = {2, -3, 0.5f};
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
    const TVgRotateAboutAxisTransformData axis = {{1, 2, 3}, {0, 0, 1}, 0.25f};
    TVgObject rotate = Make(kVgTransformTypeRotateAboutAxis, &axis);
    ASSERT_NE(rotate, nullptr);
    TVgObject copy = VgObject_Duplicate(rotate);
    ASSERT_NE(copy, nullptr);
    TVgRotateAboutAxisTransformData got = {};
    ASSERT_EQ(VgRotateAboutAxisTransform_GetData(copy, &got), kVgSuccess);
    EXPECT_TRUE(got.origin.y == 2 && got.orientation.z == 1 && got.radians == 0.25f);
    VgObject_Dispose(copy);
    VgObject_Dispose(rotate);
}

namespace {

constexpr TVgObjectType kBoxedType = 0x6278646Bu; /* 'bxdk' */
constexpr uint64_t kOwnValue = 0x1122334455667788u;
TVgXObjectClass gBoxed;

TVgStatus BoxedNew(TVgObject, void *slice, const void *) {
    std::memcpy(slice, &kOwnValue, sizeof kOwnValue);
    return kVgSuccess;
}
TVgStatus BoxedDuplicate(TVgObject, const void *from, TVgObject, void *to) {
    std::memcpy(to, from, sizeof kOwnValue);
    return kVgSuccess;
}
TVgXFunctionPointer BoxedMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)BoxedNew;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)BoxedDuplicate;
        default: return nullptr;
    }
}

}  // namespace

/* A plug-in's class below the box, with 8 bytes of its own: its objects are
 * boxes holding their record, and its slice lies apart from the box's. */
TEST_F(ExtensionObjectTest, AClassBelowTheBoxMakesBoxesAndKeepsItsOwnSlice) {
    gBoxed = ZiObjectHierarchy_RegisterClassByType(kVgGeometryTypeBox, kBoxedType, "BoxedKind", BoxedMethods, nullptr,
                                                   0, sizeof kOwnValue);
    ASSERT_NE(gBoxed, nullptr) << VgError_Get(nullptr);
    TVgBoxData box = {{1, 2, 3}, {0, 0, 4}, {5, 0, 0}, {0, 6, 0}, nullptr, nullptr};
    TVgObject object = VgXObjectHierarchy_NewObject(gBoxed, &box);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(VgObject_IsType(object, kVgGeometryTypeBox), kVgTrue);
    EXPECT_EQ(VgObject_IsType(object, kBoxedType), kVgTrue);

    TVgVector3D edge = {7, 7, 7};
    ASSERT_EQ(VgBox_SetMajorAxis(object, &edge), kVgSuccess) << "editing the box part";
    TVgObject copy = VgObject_Duplicate(object);
    ASSERT_NE(copy, nullptr);
    for (TVgObject o : {object, copy}) {
        TVgBoxData got = {};
        ASSERT_EQ(VgBox_GetData(o, &got), kVgSuccess);
        EXPECT_TRUE(got.origin.x == 1 && got.origin.z == 3 && got.orientation.z == 4 && got.majorAxis.y == 7 &&
                    got.minorAxis.y == 6);
        VgBox_EmptyData(&got);
        uint64_t own = 0;
        std::memcpy(&own, VgXObjectClass_GetPrivate(gBoxed, o), sizeof own);
        EXPECT_EQ(own, kOwnValue) << "the class's own slice is untouched by the box";
    }
    VgObject_Dispose(copy);
    VgObject_Dispose(object);
    EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(gBoxed), kVgSuccess);
}
