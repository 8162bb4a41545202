/*
 * Duplication of plug-in classes below a class of every family, through the
 * exported interface: below each, a class with a slice of its own answers
 * its own 'copy', its own 'dupl' or neither, and every other method as its
 * parent does. The duplicate is made with what the class's lookup finds:
 * its own methods and those its family's virtual metahandlers give every
 * class below them, never what its parent answers in its own metahandler.
 * 'dupl' found duplicates level by level, else 'copy' found makes the copy,
 * else the duplicate is refused with -28299. Two levels deep, each level's
 * slice is whole in the duplicate, and released once.
 */
#include "VG3D.h"

#include "DebugCapture.h"
#include "ObjectMethods.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

enum Own { kOwnCopy, kOwnDuplicate, kNeither };
constexpr uint64_t kFresh = 1, kSet = 2; /* the own slice of a new object, and of the source */

/* What a family's virtual metahandlers give every class below it. */
enum Inherited { kNothing, kFamilyDuplicate, kFamilyCopy };
enum How { kNone, kByLevels, kByCopy };

/* As the class's lookup finds its methods: its own 'dupl', else one its
 * family gives, else its own 'copy', else one its family gives. */
How Expected(Own own, Inherited family) {
    if (own == kOwnDuplicate || family == kFamilyDuplicate) return kByLevels;
    if (own == kOwnCopy || family == kFamilyCopy) return kByCopy;
    return kNone;
}

TVgXObjectClass gParent; /* the class the subclasses are registered below */
const void *gRecord; /* the creation record of the family's objects */
int gCopies, gDuplicates; /* own methods run */
int gNewWithoutRecord; /* own new methods given anything but the family's record */
std::vector<int32_t> gPosts; /* errors and warnings */

void OnPost(int32_t, int32_t last, int32_t) { gPosts.push_back(last); }

uint64_t &OwnSlice(TVgObject object) {
    TVgXObjectClass c = VgXObject_GetClass(object);
    return *static_cast<uint64_t *>(VgXObjectClass_GetPrivate(c, object));
}

/* A new method that reads its creation record, as a plug-in's does. */
TVgStatus New(TVgObject, void *slice, const void *parameter) {
    if (parameter != gRecord) ++gNewWithoutRecord;
    std::memcpy(slice, &kFresh, sizeof kFresh);
    return kVgSuccess;
}

/* A copy as a plug-in makes one: a new object of the class from the
 * family's record, given the source's own slice. */
TVgObject Copy(TVgObject object) {
    ++gCopies;
    TVgObject copy = VgXObjectHierarchy_NewObject(VgXObject_GetClass(object), const_cast<void *>(gRecord));
    if (copy) OwnSlice(copy) = OwnSlice(object);
    return copy;
}

TVgStatus Duplicate(TVgObject, const void *from, TVgObject, void *to) {
    ++gDuplicates;
    std::memcpy(to, from, sizeof(uint64_t));
    return kVgSuccess;
}

template <Own own>
TVgXFunctionPointer Methods(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)New;
        case kVgXMethodTypeObjectCopy: return own == kOwnCopy ? (TVgXFunctionPointer)Copy : nullptr;
        case kVgXMethodTypeObjectDuplicate: return own == kOwnDuplicate ? (TVgXFunctionPointer)Duplicate : nullptr;
        default: return IsObjectMethod(code) ? nullptr : VgXObjectClass_GetMethod(gParent, code);
    }
}

/* Two levels below a family's class: each level's slice holds a value its
 * own methods set and release, counted, so that a slice left unmade or
 * released twice shows. The lower level releases nothing, as an element
 * leaf without a duplicate method of its own is copied byte for byte. */
constexpr uint32_t kReleased = 0xDEADu;
TVgXObjectClass gLevel[2]; /* the upper and the lower class */
TVgXObjectClass gAbove[2]; /* the class each is registered below */
int gLive, gReleasedTwice;

template <int L>
uint32_t &LevelSlice(TVgObject object) {
    return *static_cast<uint32_t *>(VgXObjectClass_GetPrivate(gLevel[L], object));
}

template <int L>
TVgStatus LevelNew(TVgObject, void *slice, const void *) {
    *static_cast<uint32_t *>(slice) = kFresh;
    if (L == 0) ++gLive;
    return kVgSuccess;
}

void UpperDelete(TVgObject, void *slice) {
    uint32_t &value = *static_cast<uint32_t *>(slice);
    if (value == kReleased) ++gReleasedTwice;
    if (value != kReleased) --gLive;
    value = kReleased;
}

template <int L>
TVgStatus LevelDuplicate(TVgObject, const void *from, TVgObject, void *to) {
    *static_cast<uint32_t *>(to) = *static_cast<const uint32_t *>(from);
    if (L == 0) ++gLive;
    return kVgSuccess;
}

/* A copy as a plug-in may write one for its own objects: a new object of
 * its own class. */
template <int L>
TVgObject LevelCopy(TVgObject object) {
    TVgObject copy = VgXObjectHierarchy_NewObject(gLevel[L], const_cast<void *>(gRecord));
    if (copy) LevelSlice<L>(copy) = LevelSlice<L>(object);
    return copy;
}

template <int L, Own own>
TVgXFunctionPointer LevelMethods(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)LevelNew<L>;
        case kVgXMethodTypeObjectDelete: return L == 0 ? (TVgXFunctionPointer)UpperDelete : nullptr;
        case kVgXMethodTypeObjectCopy: return own == kOwnCopy ? (TVgXFunctionPointer)LevelCopy<L> : nullptr;
        case kVgXMethodTypeObjectDuplicate:
            return own == kOwnDuplicate ? (TVgXFunctionPointer)LevelDuplicate<L> : nullptr;
        default: return IsObjectMethod(code) ? nullptr : VgXObjectClass_GetMethod(gAbove[L], code);
    }
}

template <int L>
TVgXMetaHandler LevelMethodsFor(Own own) {
    return own == kOwnCopy ? LevelMethods<L, kOwnCopy> : own == kOwnDuplicate ? LevelMethods<L, kOwnDuplicate>
                                                                              : LevelMethods<L, kNeither>;
}

/* A texture's class takes its size before its kind's record. */
struct TextureParameter {
    uint32_t width, height;
    const void *record;
};

struct Family {
    const char *what;
    TVgObjectType parent;
    const void *record;
    Inherited inherited = kNothing;
    bool duplicates = true; /* whether the family's own objects do */
};

class DuplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        ASSERT_EQ(VgError_Register(OnPost, 0), kVgSuccess);
        ASSERT_EQ(VgWarning_Register(OnPost, 0), kVgSuccess);
        image = VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(pixels), sizeof pixels);
        ASSERT_NE(image, nullptr);
        pixmap.image = image;
        pixmapContext.pixmap = {target.data(), 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    }
    void TearDown() override {
        if (image) VgObject_Dispose(image);
        VgExit();
    }

    /* A class of every family with the creation record of its objects. */
    std::vector<Family> Families() const {
        return {
            {"geometry", kVgGeometryTypeBox, &box},
            {"camera", kVgCameraTypeViewAngleAspect, &viewAngle},
            {"light", kVgLightTypePoint, &point},
            {"style", kVgStyleTypeFill, &edges},
            {"shader", kVgIlluminationTypePhong, nullptr},
            {"texture", kVgTextureTypePixmap, &texture},
            {"group", kVgGroupTypeDisplay, nullptr},
            {"transform", kVgTransformTypeTranslate, &translate},
            {"storage", kVgStorageTypeMemory, nullptr, kNothing, false},
            {"draw context", kVgDrawContextTypePixmap, &pixmapContext, kNothing, false},
            {"pick", kVgPickTypeWindowPoint, &pick, kNothing, false},
            {"renderer", kVgRendererTypeWireFrame, nullptr, kFamilyCopy},
            {"attribute set", kVgSetTypeAttribute, nullptr},
            {"string", kVgStringTypeC, nullptr},
            {"element", kVgObjectTypeElement, nullptr, kFamilyDuplicate},
        };
    }

    const uint32_t pixels[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    TVgObject image = nullptr;
    TVgStoragePixmap pixmap = {nullptr, 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    const TextureParameter texture = {2, 2, &pixmap};
    const TVgBoxData box = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
    const TVgCameraData camera = {{{0, 0, 3}, {0, 0, 0}, {0, 1, 0}}, {0.5f, 20}, {{-1, 1}, 2, 2}};
    const TVgViewAngleAspectCameraData viewAngle = {camera, 0.9f, 1};
    const TVgPointLightData point = {{kVgTrue, 0.8f, {1, 1, 1}}, kVgFalse, kVgAttenuationTypeNone, {0, 0, 2}};
    const TVgFillStyle edges = kVgFillStyleEdges;
    const TVgVector3D translate = {1, 2, 3};
    std::vector<uint32_t> target = std::vector<uint32_t>(16);
    TVgPixmapDrawContextData pixmapContext = {};
    const TVgWindowPointPickData pick = {{kVgPickSortNearToFar, kVgPickDetailMaskObject, 3}, {8, 8}, 1.5f, 2.5f};
};

TEST_F(DuplicationTest, AClassOfEveryFamilyDuplicatesWithTheMethodsItsLookupFinds) {
    const struct {
        Own own;
        TVgXMetaHandler methods;
        const char *what;
    } subclasses[] = {
        {kOwnCopy, Methods<kOwnCopy>, "its own 'copy'"},
        {kOwnDuplicate, Methods<kOwnDuplicate>, "its own 'dupl'"},
        {kNeither, Methods<kNeither>, "neither"},
    };
    DebugCapture capture;
    for (const Family &f : Families()) {
        gParent = VgXObjectHierarchy_FindClassByType(f.parent);
        gRecord = f.record;
        ASSERT_NE(gParent, nullptr) << f.what;
        /* Elements have no objects of their base; the others duplicate
         * their own objects where the family's class answers for them. */
        if (f.parent != kVgObjectTypeElement) {
            TVgObject parentObject = VgXObjectHierarchy_NewObject(gParent, const_cast<void *>(f.record));
            ASSERT_NE(parentObject, nullptr) << f.what;
            TVgObject parentCopy = VgObject_Duplicate(parentObject);
            EXPECT_EQ(parentCopy != nullptr, f.duplicates) << f.what << ": an object of the family's own class";
            for (TVgObject o : {parentCopy, parentObject})
                if (o) VgObject_Dispose(o);
        }
        const bool isElement = f.parent == kVgObjectTypeElement;

        std::vector<TVgXObjectClass> registered;
        for (const auto &s : subclasses) {
            const std::string what = std::string(f.what) + " subclass with " + s.what;
            TVgObjectType type = 'tdp0' + s.own;
            TVgXObjectClass c = isElement ? VgXElementClass_Register(&type, nullptr, sizeof(uint64_t), s.methods)
                                          : ZiObjectHierarchy_RegisterClassByType(f.parent, type, nullptr, s.methods,
                                                                                  nullptr, 0, sizeof(uint64_t));
            ASSERT_NE(c, nullptr) << what << ": registered";
            registered.push_back(c);
            TVgObject object = VgXObjectHierarchy_NewObject(c, const_cast<void *>(f.record));
            ASSERT_NE(object, nullptr) << what << ": made";
            OwnSlice(object) = kSet;
            gCopies = gDuplicates = gNewWithoutRecord = 0;
            gPosts.clear();
            TVgObject copy = VgObject_Duplicate(object);
            const How how = Expected(s.own, f.inherited);
            EXPECT_EQ(gCopies, how == kByCopy && s.own == kOwnCopy ? 1 : 0) << what << ": its own 'copy' run";
            EXPECT_EQ(gNewWithoutRecord, 0) << what << ": its new method run without its record";
            if (how == kNone) {
                EXPECT_EQ(copy, nullptr) << what;
                EXPECT_EQ(gPosts, std::vector<int32_t>{kVgWarningNoDuplicateMethod}) << what;
            } else if (s.own == kOwnDuplicate) {
                /* level by level: where the family's levels need their record
                 * to be made anew, the duplicate is refused before its own
                 * level is reached */
                EXPECT_EQ(copy != nullptr, gDuplicates == 1) << what;
                EXPECT_TRUE(copy != nullptr || !gPosts.empty()) << what << ": refused without a post";
            } else {
                EXPECT_NE(copy, nullptr) << what;
            }
            if (copy) {
                EXPECT_EQ(VgXObject_GetClass(copy), c) << what;
                EXPECT_TRUE(gPosts.empty()) << what << ": posted " << gPosts[0];
                /* An element's class here is its kind, whose slice holds the element's data: the family's
                 * duplicate carries it. A renderer's base makes a fresh one. */
                const bool carried = s.own != kNeither || isElement;
                EXPECT_EQ(OwnSlice(copy), carried ? kSet : kFresh) << what << ": the own slice";
                VgObject_Dispose(copy);
            }
            VgObject_Dispose(object);
        }
        for (auto c = registered.rbegin(); c != registered.rend(); ++c)
            EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(*c), kVgSuccess) << f.what;
    }
    EXPECT_EQ(capture.Count("Assertion"), 0u);
}

/* A class below a class of a plug-in, each answering its own 'copy', its own
 * 'dupl' or neither, the copy making an object of its own class: the lower
 * class's lookup alone decides how its objects are duplicated (the upper
 * class's own 'copy' is not among what it finds), and the duplicate is of
 * the lower class. The upper level's slice is the source's where that
 * level answers 'dupl', and a fresh one otherwise, never left unmade; the
 * lower level's slice is the source's where its own method made the
 * duplicate. Every slice is released once. A duplicate refused is refused
 * with -28299. */
TEST_F(DuplicationTest, EachLevelOfAClassTwoLevelsBelowAFamilyIsWholeInTheDuplicate) {
    const Own kinds[] = {kOwnCopy, kOwnDuplicate, kNeither};
    const char *names[] = {"its own 'copy'", "its own 'dupl'", "neither"};
    DebugCapture capture;
    for (const Family &f : Families()) {
        gRecord = f.record;
        const bool isElement = f.parent == kVgObjectTypeElement;
        for (Own upper : kinds)
            for (Own lower : kinds) {
                const std::string what = std::string(f.what) + ": upper with " + names[upper] + ", lower with " +
                                         names[lower];
                gAbove[0] = VgXObjectHierarchy_FindClassByType(f.parent);
                ASSERT_NE(gAbove[0], nullptr) << what;
                TVgObjectType upperType = 'tdu0';
                gLevel[0] = isElement ? VgXElementClass_Register(&upperType, nullptr, sizeof(uint32_t),
                                                                 LevelMethodsFor<0>(upper))
                                      : ZiObjectHierarchy_RegisterClassByType(f.parent, upperType, nullptr,
                                                                              LevelMethodsFor<0>(upper), nullptr, 0,
                                                                              sizeof(uint32_t));
                ASSERT_NE(gLevel[0], nullptr) << what;
                gAbove[1] = gLevel[0];
                gLevel[1] = ZiObjectHierarchy_RegisterClassByType(upperType, 'tdl0', nullptr,
                                                                  LevelMethodsFor<1>(lower), nullptr, 0,
                                                                  sizeof(uint32_t));
                ASSERT_NE(gLevel[1], nullptr) << what;
                gLive = gReleasedTwice = 0;
                TVgObject object = VgXObjectHierarchy_NewObject(gLevel[1], const_cast<void *>(f.record));
                ASSERT_NE(object, nullptr) << what;
                LevelSlice<0>(object) = LevelSlice<1>(object) = kSet;
                gPosts.clear();
                TVgObject copy = VgObject_Duplicate(object);
                const How how = Expected(lower, f.inherited);
                if (how == kNone) {
                    EXPECT_EQ(copy, nullptr) << what;
                    EXPECT_EQ(gPosts, std::vector<int32_t>{kVgWarningNoDuplicateMethod}) << what;
                }
                if (copy) {
                    EXPECT_TRUE(gPosts.empty()) << what << ": posted " << gPosts[0];
                    EXPECT_EQ(VgXObject_GetClass(copy), gLevel[1]) << what;
                    /* An element's upper class is its kind, whose slice holds the element's data: the
                     * duplicate carries the data whatever the levels answer. */
                    const bool upperCarried = isElement || upper == kOwnDuplicate;
                    const bool lowerCarried =
                        (how == kByLevels && lower == kOwnDuplicate) || (how == kByCopy && lower == kOwnCopy);
                    if (VgXObject_GetClass(copy) == gLevel[1]) {
                        EXPECT_EQ(LevelSlice<0>(copy), upperCarried ? kSet : kFresh) << what << ": the upper slice";
                        EXPECT_EQ(LevelSlice<1>(copy), lowerCarried ? kSet : kFresh) << what << ": the lower slice";
                    }
                    VgObject_Dispose(copy);
                } else {
                    EXPECT_FALSE(gPosts.empty()) << what << ": refused without a post";
                }
                VgObject_Dispose(object);
                /* the element family copies its data into the duplicate's slice, which the count
                 * does not see made */
                if (!isElement) {
                    EXPECT_EQ(gLive, 0) << what << ": upper slices made and released";
                }
                EXPECT_EQ(gReleasedTwice, 0) << what << ": upper slices released twice";
                EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(gLevel[1]), kVgSuccess) << what;
                EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(gLevel[0]), kVgSuccess) << what;
            }
    }
    EXPECT_EQ(capture.Count("Assertion"), 0u);
}

/* A group duplicates each object it holds as that object's class finds:
 * an object whose class answers its own 'dupl' comes out whole, and one
 * whose class finds neither 'dupl' nor 'copy' refuses the group's
 * duplicate with -28299, its new method never run without its record. */
TEST_F(DuplicationTest, AGroupDuplicatesWhatItHoldsAsEachObjectsClassFinds) {
    gParent = VgXObjectHierarchy_FindClassByType(kVgGeometryTypeBox);
    gRecord = &box;
    ASSERT_NE(gParent, nullptr);
    TVgObjectType duplicatingType = 'tdg0', plainType = 'tdg1';
    TVgXObjectClass duplicating = ZiObjectHierarchy_RegisterClassByType(
        kVgGeometryTypeBox, duplicatingType, nullptr, Methods<kOwnDuplicate>, nullptr, 0, sizeof(uint64_t));
    TVgXObjectClass plain = ZiObjectHierarchy_RegisterClassByType(kVgGeometryTypeBox, plainType, nullptr,
                                                                  Methods<kNeither>, nullptr, 0, sizeof(uint64_t));
    ASSERT_TRUE(duplicating && plain);
    TVgObject group = VgDisplayGroup_New();
    TVgObject boxObject = VgBox_New(&box);
    TVgObject own = VgXObjectHierarchy_NewObject(duplicating, const_cast<TVgBoxData *>(&box));
    TVgObject other = VgXObjectHierarchy_NewObject(plain, const_cast<TVgBoxData *>(&box));
    ASSERT_TRUE(group && boxObject && own && other);
    OwnSlice(own) = OwnSlice(other) = kSet;
    ASSERT_NE(VgGroup_AddObject(group, boxObject), nullptr);
    ASSERT_NE(VgGroup_AddObject(group, own), nullptr);
    gNewWithoutRecord = 0;
    gPosts.clear();

    TVgObject copy = VgObject_Duplicate(group);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(gPosts.empty());
    std::vector<TVgObject> held;
    TVgGroupPosition position = nullptr;
    for (VgGroup_GetFirstPosition(copy, &position); position; VgGroup_GetNextPosition(copy, &position)) {
        TVgObject o = nullptr;
        ASSERT_EQ(VgGroup_GetPositionObject(copy, position, &o), kVgSuccess);
        held.push_back(o);
    }
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(VgObject_GetLeafType(held[0]), kVgGeometryTypeBox);
    ASSERT_EQ(VgXObject_GetClass(held[1]), duplicating);
    EXPECT_EQ(OwnSlice(held[1]), kSet);
    for (TVgObject o : held) VgObject_Dispose(o);
    VgObject_Dispose(copy);

    ASSERT_NE(VgGroup_AddObject(group, other), nullptr);
    gPosts.clear();
    EXPECT_EQ(VgObject_Duplicate(group), nullptr);
    EXPECT_EQ(gPosts, std::vector<int32_t>{kVgWarningNoDuplicateMethod});
    EXPECT_EQ(gNewWithoutRecord, 0);
    for (TVgObject o : {group, boxObject, own, other}) VgObject_Dispose(o);
    EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(plain), kVgSuccess);
    EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(duplicating), kVgSuccess);
}

}  // namespace
