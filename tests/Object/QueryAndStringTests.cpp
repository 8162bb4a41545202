/*
 * Class queries and string objects, through the exported interface of
 * libVG3D.so: type and name conversions, subclass lists, versions and the
 * refusals of bad arguments; C strings, their copies and duplicates.
 */
#include "VG3D.h"

#include "DebugCapture.h"
#include "MinimalRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Post {
    int32_t code;
    std::string text;
};
// Global because the hooks are plain functions with no pointer to the test. SetUp empties them, so
// a test sees the posts made since its own start.
std::vector<Post> gErrors, gWarnings;

/* The hooks get a group's first code since it was last read and the latest
 * text; reading the group here records the latest code and starts the next
 * post afresh. */
void OnError(int32_t, const char *text) { gErrors.push_back({VgError_Get(nullptr), text ? text : ""}); }
void OnWarning(int32_t, const char *text) { gWarnings.push_back({VgWarning_Get(nullptr), text ? text : ""}); }

/* One post of the code whose text ends with the expected expression. */
::testing::AssertionResult PostedOnce(const std::vector<Post> &posts, int32_t code, const std::string &text) {
    // Exactly one post is allowed: a call that reports the same mistake at two levels fails here,
    // as does one that reports nothing. The caller empties the list before the call under test.
    if (posts.size() != 1) return ::testing::AssertionFailure() << posts.size() << " posts instead of one";
    const Post &p = posts[0];
    // The colon belongs to the match: the expected text "string" must not be satisfied by a post
    // that ends in ":substring".
    std::string tail = ":" + text;
    // The sizes are compared first because the subtraction is unsigned. For a text shorter than
    // the tail it would wrap around, and compare would throw.
    bool endsWith = p.text.size() >= tail.size() && p.text.compare(p.text.size() - tail.size(), tail.size(), tail) == 0;
    if (p.code != code || !endsWith)
        return ::testing::AssertionFailure()
               << "posted " << p.code << " \"" << p.text << "\", expected " << code << " ending in \"" << tail << "\"";
    return ::testing::AssertionSuccess();
}

// Puts the first character in the highest byte, as the four-character literals in these tests have
// it: '0', '1' at the end give 0x30, 0x31. The step through uint8_t keeps a negative char from
// spreading its sign over the other bytes. ASCII characters leave the top bit clear, so such a
// type is positive, unlike a run-time type.
constexpr TVgObjectType Code(char a, char b, char c, char d) {
    return (TVgObjectType)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) | ((uint32_t)(uint8_t)c << 8) |
                           (uint32_t)(uint8_t)d);
}

// Registers a test class with no methods of its own. A parent of 0 puts it at the top of a
// hierarchy, and the name may be NULL.
TVgXObjectClass Register(TVgObjectType parent, TVgObjectType type, const char *name,
                         TVgXMetaHandler metaHandler = nullptr) {
    return ZiObjectHierarchy_RegisterClassByType(parent, type, name, metaHandler, nullptr, 0, 0);
}

std::vector<TVgObjectType> SubClasses(TVgObjectType type) {
    // The record starts with a false count and no array, so both fields have to be written by the
    // call.
    TVgSubClassData data{99, nullptr};
    EXPECT_EQ(VgObjectHierarchy_GetSubClassData(type, &data), kVgSuccess) << "listing the subclasses";
    // Copied out before the list is emptied, because emptying frees the library's array and clears
    // the record. For an empty list the range runs from NULL to NULL and is valid.
    std::vector<TVgObjectType> types(data.classTypes, data.classTypes + data.numClasses);
    EXPECT_EQ(data.numClasses == 0, data.classTypes == nullptr) << "an empty list owns no array";
    EXPECT_EQ(VgObjectHierarchy_EmptySubClassData(&data), kVgSuccess) << "emptying the list";
    EXPECT_EQ(data.numClasses, 0u);
    EXPECT_EQ(data.classTypes, nullptr);
    return types;
}

const char *Peek(TVgObject string) {
    // The method gives the address of the object's own buffer, not a copy. It serves to tell
    // whether two texts share a buffer, and it holds only until the text is replaced or the string
    // is disposed of.
    auto peek = (TVgXObjectPeekMethod)VgXObjectClass_GetMethod(VgXObject_GetClass(string), 'peek');
    return peek ? (const char *)peek(string) : nullptr;
}

std::string Text(TVgObject string) {
    char *text = nullptr;
    EXPECT_EQ(VgCString_GetString(string, &text), kVgSuccess) << "fetching the text";
    // A missing text is turned into "<null>", so a test can tell a string without text from one
    // with an empty text; both have length 0. The library's copy is freed once its content is in
    // the std::string.
    std::string copy = text ? text : "<null>";
    VgCString_EmptyData(&text);
    return copy;
}

uint32_t Length(TVgObject string) {
    uint32_t length = 12345;
    EXPECT_EQ(VgCString_GetLength(string, &length), kVgSuccess) << "measuring the text";
    return length;
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Initialising comes before the hooks are set and the lists emptied, so whatever is posted
        // on the way up does not count against the test.
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        ZiDevelopmentError_Register(OnError);
        ZiDevelopmentWarning_Register(OnWarning);
        gErrors.clear();
        gWarnings.clear();
    }
    void TearDown() override {
        // The hooks go first, so that the exits below post nothing into the lists. Exiting in a
        // loop also brings down a library initialised more than once, and does nothing when the
        // test has already taken it down.
        ZiDevelopmentError_Register(nullptr);
        ZiDevelopmentWarning_Register(nullptr);
        while (VgIsInitialized()) VgExit();
    }
    void ExpectNoPosts(const char *what) {
        // The first element is read safely: the macro evaluates the message only on failure, which
        // here means the list is not empty.
        EXPECT_TRUE(gErrors.empty()) << what << ": unexpected error " << gErrors[0].code << " " << gErrors[0].text;
        EXPECT_TRUE(gWarnings.empty()) << what << ": unexpected warning " << gWarnings[0].code;
    }
};

using ClassQueryTest = LibraryTest;
using CStringTest = LibraryTest;

/* Class queries --------------------------------------------------------- */

TEST_F(ClassQueryTest, TypesAndNamesConvertBothWaysWhateverTheCase) {
    ASSERT_NE(Register(0, 'tqry', "QueryRoot"), nullptr);
    TVgObjectType runTimeType = 0;
    // The second argument form lets the library choose the type and hand it back. The table below
    // needs that value, so this comes before it.
    ASSERT_NE(VgXObjectHierarchy_RegisterClass('tqry', &runTimeType, "RunTimeQuery", nullptr, nullptr, 0, 0), nullptr);
    ASSERT_LT(runTimeType, 0) << "a class registered by name gets a run-time type";

    // What is asked for, the type it must give, and the spelling the type must give back. The
    // lookup ignores case, but the name that comes back is the one used at registration.
    struct Case {
        const char *asked;
        TVgObjectType type;
        const char *registered;
    } cases[] = {
        {"QueryRoot", 'tqry', "QueryRoot"},       {"queryroot", 'tqry', "QueryRoot"},
        {"QUERYROOT", 'tqry', "QueryRoot"},       {"runtimequery", runTimeType, "RunTimeQuery"},
        {"sharedOBJECT", 'shrd', "SharedObject"}, {"string", 'strn', "String"},
        {"CSTRING", 'strc', "CString"},
    };
    for (const Case &c : cases) {
        TVgObjectType type = 0;
        EXPECT_EQ(VgObjectHierarchy_GetTypeFromString(c.asked, &type), kVgSuccess) << c.asked;
        EXPECT_EQ(type, c.type) << "type of " << c.asked;
        EXPECT_TRUE(VgObjectHierarchy_IsNameRegistered(c.asked)) << c.asked;
        EXPECT_TRUE(VgObjectHierarchy_IsTypeRegistered(c.type)) << c.asked;
        // Filled with junk so that the name found afterwards must come from the call.
        char name[1024] = "junk";
        EXPECT_EQ(VgObjectHierarchy_GetStringFromType(c.type, name), kVgSuccess) << c.asked;
        EXPECT_STREQ(name, c.registered) << "the name is given as registered";
    }

    // Not finding a name is an ordinary answer: the type is set to 0 and, as the last check
    // confirms, nothing is posted.
    TVgObjectType type = 'junk';
    EXPECT_EQ(VgObjectHierarchy_GetTypeFromString("NoSuchClass", &type), kVgFailure);
    EXPECT_EQ(type, 0) << "an unknown name gives type 0";
    EXPECT_FALSE(VgObjectHierarchy_IsNameRegistered("nosuchclass"));
    EXPECT_FALSE(VgObjectHierarchy_IsTypeRegistered('zzzz'));

    // A class may be registered without a name. Asking for it then fails quietly with an empty
    // string, whereas an unregistered type in the same call is an error, as the next test shows.
    ASSERT_NE(Register(0, 'tnon', nullptr), nullptr);
    char name[1024] = "junk";
    EXPECT_TRUE(VgObjectHierarchy_IsTypeRegistered('tnon'));
    EXPECT_EQ(VgObjectHierarchy_GetStringFromType('tnon', name), kVgFailure) << "a nameless class has no name";
    EXPECT_STREQ(name, "");
    ExpectNoPosts("queries of registered and unknown classes");
}

TEST_F(ClassQueryTest, QueryExportsRefuseBadArgumentsWithTheirTexts) {
    TVgXObjectClass shared = VgXObjectHierarchy_FindClassByType('shrd');
    ASSERT_NE(shared, nullptr);
    // All zeros, so it lacks the mark by which a class record is known. It is a real array, so
    // reading it to find that out is valid.
    uint32_t notAClass[16] = {};
    TVgObjectType type = 0;
    uint32_t version = 0;
    char name[1024];
    TVgObjectType garbage[1] = {'junk'};
    TVgSubClassData data{};
    auto cleared = [&] { return data.numClasses == 0 && data.classTypes == nullptr; };
    // Points the record at an array on the stack. The refusing call has to overwrite the two
    // fields and must not free what they held.
    auto dirty = [&] { data = TVgSubClassData{5, garbage}; };
    const TVgBoxData boxData = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
    const TVgLightData lightData = {kVgTrue, 1, {1, 1, 1}};
    TVgObject box = VgBox_New(&boxData), light = VgAmbientLight_New(&lightData);
    TVgXObjectClass boxClass = VgXObjectHierarchy_FindClassByType(kVgGeometryTypeBox);
    // A class one level under the box. A plain box has no data for that level, which is what its
    // row in the table asks for.
    TVgXObjectClass belowBox = Register(kVgGeometryTypeBox, 'tbxb', "BelowTheBox");
    ASSERT_TRUE(box && light && boxClass && belowBox);
    char notRecorded = 0;
    TVgElementType elementType = 0;
    // Started after the objects and classes are made, so what it counts comes from the calls in
    // the table.
    DebugCapture capture;

    struct Case {
        const char *what;
        // True when the call gave its failure value and cleared the outputs the row looks at.
        // Statuses are tested with !, which relies on kVgFailure being 0.
        std::function<bool()> refused; /* the failure value, and the outputs cleared */
        int32_t code;
        const char *text;
    } cases[] = {
        {"type of a NULL name",
         [&] {
             // Set to 7 first: a call that returned at once on the NULL name, without clearing the
             // type, would be found out.
             type = 7;
             return !VgObjectHierarchy_GetTypeFromString(nullptr, &type) && type == 0;
         },
         kVgErrorParameterNULL, "objectClassString"},
        {"type into NULL", [&] { return !VgObjectHierarchy_GetTypeFromString("String", nullptr); },
         kVgErrorParameterNULL, "objectType"},
        {"name into NULL", [&] { return !VgObjectHierarchy_GetStringFromType('strn', nullptr); }, kVgErrorParameterNULL,
         "objectClassString"},
        {"name of type 0",
         [&] {
             strcpy(name, "junk");
             return !VgObjectHierarchy_GetStringFromType(0, name) && name[0] == '\0';
         },
         kVgErrorInvalidObjectType, "VgObjectClass_GetStringFromType: objectType == 0"},
        {"name of an unknown type",
         [&] {
             strcpy(name, "junk");
             return !VgObjectHierarchy_GetStringFromType('zzzz', name) && name[0] == '\0';
         },
         kVgErrorInvalidObjectType, "VgObjectClass_GetStringFromType: objectType is not registered"},
        {"type 0 registered", [&] { return !VgObjectHierarchy_IsTypeRegistered(0); }, kVgErrorInvalidObjectType,
         "VgObjectClass_IsTypeRegistered: objectType == 0"},
        {"NULL name registered", [&] { return !VgObjectHierarchy_IsNameRegistered(nullptr); }, kVgErrorParameterNULL,
         "objectClassName"},
        {"subclasses of type 0",
         [&] {
             dirty();
             return !VgObjectHierarchy_GetSubClassData(0, &data) && cleared();
         },
         kVgErrorInvalidObjectType, "VgObjectClass_GetSubClassData: objectType == 0"},
        {"subclasses of an unknown type",
         [&] {
             dirty();
             return !VgObjectHierarchy_GetSubClassData('zzzz', &data) && cleared();
         },
         kVgErrorInvalidObjectType, "VgObjectClass_GetSubClassData: objectType is not registered"},
        {"subclasses into NULL", [&] { return !VgObjectHierarchy_GetSubClassData('shrd', nullptr); },
         kVgErrorParameterNULL, "subClassData"},
        {"emptying NULL", [&] { return !VgObjectHierarchy_EmptySubClassData(nullptr); }, kVgErrorParameterNULL,
         "subClassData"},
        {"class of type 0", [&] { return VgXObjectHierarchy_FindClassByType(0) == nullptr; }, kVgErrorInvalidObjectType,
         "VgXObjectHierarchy_FindClassByType: objectType == 0"},
        {"class of an unknown type", [&] { return VgXObjectHierarchy_FindClassByType('zzzz') == nullptr; },
         kVgErrorInvalidObjectType, "VgXObjectHierarchy_FindClassByType: objectType is not registered"},
        {"version of type 0", [&] { return !VgXObjectHierarchy_GetClassVersion(0, &version); },
         kVgErrorInvalidObjectType, "VgXObjectClass_GetVersion: objectType == 0"},
        {"version of an unknown type", [&] { return !VgXObjectHierarchy_GetClassVersion('zzzz', &version); },
         kVgErrorInvalidObjectType, "VgXObjectClass_GetVersion: objectType is not registered"},
        {"version into NULL", [&] { return !VgXObjectHierarchy_GetClassVersion('shrd', nullptr); },
         kVgErrorParameterNULL, "version"},
        {"leaf type of NULL", [&] { return VgXObjectClass_GetLeafType(nullptr) == 0; }, kVgErrorInvalidObjectClass,
         "objectClass"},
        {"leaf type of a record without the class signature",
         [&] { return VgXObjectClass_GetLeafType((TVgXObjectClass)(void *)notAClass) == 0; },
         kVgErrorInvalidObjectClass, "objectClass"},
        {"type into NULL", [&] { return !VgXObjectClass_GetType(shared, nullptr); }, kVgErrorParameterNULL,
         "objectType"},
        {"type of NULL", [&] { return !VgXObjectClass_GetType(nullptr, &type); }, kVgErrorInvalidObjectClass,
         "objectClass"},
        {"the box level's slice of a light", [&] { return VgXObjectClass_GetPrivate(boxClass, light) == nullptr; },
         kVgErrorInvalidObject, "targetObject"},
        {"a subclass's slice of an object of its parent",
         [&] { return VgXObjectClass_GetPrivate(belowBox, box) == nullptr; }, kVgErrorInvalidObject, "targetObject"},
        {"an element class whose type has nowhere to go",
         [&] { return VgXElementClass_Register(nullptr, "NoType", sizeof(int32_t), nullptr) == nullptr; },
         kVgErrorParameterNULL, "elementType"},
        {"forgetting a NULL library", [&] { return !VgXSharedLibrary_Unregister(nullptr); }, kVgErrorParameterNULL,
         "sharedLibrary"},
        {"forgetting a library never recorded", [&] { return !VgXSharedLibrary_Unregister(&notRecorded); },
         kVgErrorInvalidParameter, "sharedLibrary"},
    };
    for (const Case &c : cases) {
        // Emptied for each row, since PostedOnce accepts a list with exactly one entry.
        gErrors.clear();
        EXPECT_TRUE(c.refused()) << c.what << ": not refused, or its outputs not cleared";
        EXPECT_TRUE(PostedOnce(gErrors, c.code, c.text)) << c.what;
    }
    // Bad arguments from a caller are reported as errors and answered with a failure value. This
    // holds over the whole table, the record that is no class and the objects of the wrong class
    // included.
    EXPECT_EQ(capture.Count("Assertion("), 0u) << "refusals are posts, never assertions";
    EXPECT_FALSE(VgObjectHierarchy_IsNameRegistered("NoType")) << "the element class was not registered";

    gErrors.clear();
    EXPECT_NE(VgXObjectClass_GetPrivate(boxClass, box), nullptr) << "the box level's slice of a box";
    // The subclass adds no data of its own, so it is made from the record of a box. The cast is
    // needed because the creation parameter is not const; one record serves both objects.
    TVgObject below = VgXObjectHierarchy_NewObject(belowBox, const_cast<TVgBoxData *>(&boxData));
    ASSERT_NE(below, nullptr);
    // The counterpart of the refused row: a level's data can be had from objects of that class and
    // of classes below it, but not the other way round.
    EXPECT_NE(VgXObjectClass_GetPrivate(boxClass, below), nullptr) << "and of an object of a class below it";
    EXPECT_NE(VgXElementClass_Register(&elementType, "WithType", sizeof(int32_t), nullptr), nullptr);
    EXPECT_LT(elementType, 0) << "a run-time element type";
    ExpectNoPosts("slices of a level and an element class given a type to fill");
    for (TVgObject o : {below, box, light}) VgObject_Dispose(o);
}

TEST_F(ClassQueryTest, SubClassListHoldsExactlyTheDirectSubclasses) {
    // The counts step across ten one at a time and then go well past it, so a list that has to
    // grow is covered as well as a short one.
    const uint32_t counts[] = {1, 9, 10, 11, 25};
    for (uint32_t n : counts) {
        // The number goes into the types so that the five rounds can share one library. For 25 the
        // root is 'tr25', its children run from 'zc00' to 'zc24' and the grandchild is 'zgch'; 25
        // is the last count for which the letter stays within a to z.
        TVgObjectType root = Code('t', 'r', (char)('0' + n / 10), (char)('0' + n % 10));
        ASSERT_NE(Register(0, root, nullptr), nullptr);
        std::set<TVgObjectType> expected;
        for (uint32_t i = 0; i < n; ++i) {
            TVgObjectType child = Code((char)('a' + n), 'c', (char)('0' + i / 10), (char)('0' + i % 10));
            ASSERT_NE(Register(root, child, nullptr), nullptr);
            expected.insert(child);
        }
        // The set is in order, so this is the child numbered 00. It gets a subclass of its own,
        // which must not show up in the list of the root.
        TVgObjectType firstChild = *expected.begin();
        ASSERT_NE(Register(firstChild, Code((char)('a' + n), 'g', 'c', 'h'), nullptr), nullptr);

        std::vector<TVgObjectType> listed = SubClasses(root);
        // The size is checked before the sets are compared, because turning the list into a set
        // would hide a class listed twice.
        EXPECT_EQ(listed.size(), n) << n << " children: each listed once";
        EXPECT_EQ(std::set<TVgObjectType>(listed.begin(), listed.end()), expected)
            << n << " children: the list is the direct subclasses, grandchild left out";
        EXPECT_EQ(SubClasses(firstChild), std::vector<TVgObjectType>{Code((char)('a' + n), 'g', 'c', 'h')});
        EXPECT_TRUE(SubClasses(Code((char)('a' + n), 'g', 'c', 'h')).empty()) << "a class without subclasses";
    }
    ExpectNoPosts("listing subclasses");
}

TEST_F(ClassQueryTest, RendererListLeavesOutThePickingWritingAndBoundingRenderers) {
    /* The renderers of those kinds register themselves once they are built;
     * until then the test stands up each one that is missing, beside a
     * visible renderer of its own. */
    const TVgObjectType hidden[] = {'Rdpk', 'Rdwr', 'Rdbd', 'Rdbx', 'Rdbs'};
    for (TVgObjectType type : hidden)
        if (!VgObjectHierarchy_IsTypeRegistered(type)) {
            // A type that is already there is skipped, as the test needs the class to exist and
            // not who registered it. The list is then sure to have something to leave out.
            ASSERT_NE(Register('rddr', type, nullptr, MinimalRendererMeta), nullptr);
        }
    ASSERT_NE(Register('rddr', 'Rdtq', "QueryRenderer", MinimalRendererMeta), nullptr);
    std::vector<TVgObjectType> listed = SubClasses('rddr');
    for (TVgObjectType type : hidden)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), type), 0) << "a hidden renderer is listed";
    // Counted and not merely found: a renderer listed twice would fail.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 'Rdtq'), 1) << "a visible renderer is listed once";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), (TVgObjectType)kVgRendererTypeWireFrame), 1)
        << "the wireframe renderer is listed once";
    ExpectNoPosts("listing renderers");
}

TEST_F(ClassQueryTest, EmptyingAListWithAnUnknownTypeWarnsFreesNothingAndClearsTheRecord) {
    // The first type is registered and the second is not, so the check has to go through the whole
    // array. The array is on the stack: a call that freed it would be handing back memory that was
    // never allocated.
    TVgObjectType types[2] = {'strn', 'zzzz'};
    TVgSubClassData data{2, types};
    EXPECT_EQ(VgObjectHierarchy_EmptySubClassData(&data), kVgFailure);
    // The mistake is posted as a warning although the call fails, so it is looked for in the other
    // list.
    EXPECT_TRUE(PostedOnce(gWarnings, kVgWarningSuspiciousValue,
                           "ZiObjectHierarchy_EmptySubClassData: Invalid entries or bad numClasses"));
    EXPECT_EQ(data.numClasses, 0u) << "the export clears the refused record";
    EXPECT_EQ(data.classTypes, nullptr);
    EXPECT_EQ(types[0], 'strn') << "the caller's array is left alone";

    gWarnings.clear();
    TVgSubClassData empty{0, nullptr};
    EXPECT_EQ(VgObjectHierarchy_EmptySubClassData(&empty), kVgSuccess) << "an empty list empties at once";
    ExpectNoPosts("emptying an empty list");
}

// Answers the version and gives NULL for the other method types. The number travels as a function
// pointer, since that is what a metahandler returns.
TVgXFunctionPointer VersionSeven(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectClassVersion ? VgXMethod_FromValue(7) : nullptr;
}

TEST_F(ClassQueryTest, VersionAndTypesComeFromTheClassRecord) {
    TVgXObjectClass versioned = Register(0, 'tver', "Versioned", VersionSeven);
    ASSERT_NE(versioned, nullptr);
    uint32_t version = 99;
    EXPECT_EQ(VgXObjectHierarchy_GetClassVersion('tver', &version), kVgSuccess);
    EXPECT_EQ(version, 7u) << "the version the metahandler answers";
    // The variable holds 7 from the call before, so the 0 below has been written for the built-in
    // class.
    EXPECT_EQ(VgXObjectHierarchy_GetClassVersion('shrd', &version), kVgSuccess);
    EXPECT_EQ(version, 0u) << "a built-in class has version 0";

    TVgObjectType runTimeType = 0;
    TVgXObjectClass dynamic =
        VgXObjectHierarchy_RegisterClass('tver', &runTimeType, "VersionedChild", nullptr, nullptr, 0, 0);
    ASSERT_NE(dynamic, nullptr);
    struct {
        TVgXObjectClass record;
        TVgObjectType type;
    } cases[] = {{versioned, 'tver'}, {dynamic, runTimeType}, {VgXObjectHierarchy_FindClassByType('strc'), 'strc'}};
    // Goes round the circle for a class with a fixed type, one with a run-time type and a built-in
    // one: type to record, then record back to type through both calls.
    for (const auto &c : cases) {
        EXPECT_EQ(VgXObjectHierarchy_FindClassByType(c.type), c.record) << "the record registered for the type";
        EXPECT_EQ(VgXObjectClass_GetLeafType(c.record), c.type);
        TVgObjectType type = 0;
        EXPECT_EQ(VgXObjectClass_GetType(c.record, &type), kVgSuccess);
        EXPECT_EQ(type, c.type);
    }
    ExpectNoPosts("versions and types of registered classes");
}

TEST_F(ClassQueryTest, CallsWhileTheLibraryIsDownAnswerFailure) {
    // The hooks are taken away first, so the reports of the calls below can be counted in the
    // captured debug text.
    ZiDevelopmentError_Register(nullptr);
    ZiDevelopmentWarning_Register(nullptr);
    ASSERT_EQ(VgExit(), kVgSuccess);
    // Started after the exit, so nothing written while the library goes down is counted.
    DebugCapture capture;
    char name[1024] = "junk";
    // Outputs are cleared even now: the type goes from 7 to 0 and the name from junk to the empty
    // string.
    TVgObjectType type = 7;
    EXPECT_FALSE(VgObjectHierarchy_IsTypeRegistered('shrd'));
    EXPECT_FALSE(VgObjectHierarchy_IsNameRegistered("SharedObject"));
    EXPECT_EQ(VgObjectHierarchy_GetTypeFromString("SharedObject", &type), kVgFailure);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(VgObjectHierarchy_GetStringFromType('shrd', name), kVgFailure);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(VgXObjectHierarchy_FindClassByType('shrd'), nullptr);
    EXPECT_EQ(VgCString_New("text"), nullptr);
    // One report for each of the six calls: the two tests for registration, the two conversions,
    // the class lookup and the new string.
    EXPECT_EQ(capture.Count("Velograph 3D Error"), 6u) << "each refused call reports its error at once";
}

/* C strings --------------------------------------------------------------- */

TEST_F(CStringTest, NewHoldsItsOwnCopyAndGetGivesTheCallerAnother) {
    const std::string texts[] = {"", "a", "hello, world", std::string(1000, 'x'), "\xff\x80 high bytes"};
    for (const std::string &original : texts) {
        // A copy that can be changed. Overwriting it after the string is made shows whether the
        // object kept the characters or just the address.
        std::string source = original;
        TVgObject string = VgCString_New(source.c_str());
        ASSERT_NE(string, nullptr) << original;
        // An empty text has no first character to change; writing there would overwrite the
        // terminator.
        if (!source.empty()) source[0] = '#';
        EXPECT_EQ(Length(string), original.size()) << original;
        char *copy = nullptr;
        ASSERT_EQ(VgCString_GetString(string, &copy), kVgSuccess);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy), original) << "the text as given, not the caller's later change";
        // Two addresses, so the caller can change or free its copy without touching the object.
        EXPECT_NE(copy, Peek(string)) << "the caller gets a copy, not the object's buffer";
        EXPECT_EQ(VgCString_EmptyData(&copy), kVgSuccess);
        EXPECT_EQ(copy, nullptr) << "emptying clears the caller's pointer";

        // Three questions about one object at different levels: below String it is a C string, its
        // leaf type is the same since no class lies under it, and below the shared objects it is a
        // String.
        EXPECT_EQ(VgString_GetType(string), kVgStringTypeC);
        EXPECT_EQ(VgObject_GetLeafType(string), kVgStringTypeC);
        EXPECT_EQ(VgShared_GetType(string), kVgSharedTypeString);
        EXPECT_EQ(VgObject_Dispose(string), kVgSuccess);
    }
    ExpectNoPosts("making and reading C strings");
}

TEST_F(CStringTest, NullMakesAnEmptyStringAndSettingNullFreesTheText) {
    TVgObject string = VgCString_New(nullptr);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(Length(string), 0u);
    EXPECT_EQ(Text(string), "<null>") << "the empty string made from NULL has no text";

    // NULL and the empty text both give length 0 but are kept apart: after NULL there is no text
    // to fetch, after "" there is an empty one. Setting NULL twice in a row shows that freeing an
    // absent text does no harm.
    struct {
        const char *text;
        uint32_t length;
        const char *expected;
    } steps[] = {
        {"abc", 3, "abc"}, {nullptr, 0, "<null>"}, {"", 0, ""}, {nullptr, 0, "<null>"}, {nullptr, 0, "<null>"}};
    for (const auto &s : steps) {
        EXPECT_EQ(VgCString_SetString(string, s.text), kVgSuccess);
        EXPECT_EQ(Length(string), s.length) << (s.text ? s.text : "NULL");
        EXPECT_EQ(Text(string), s.expected) << (s.text ? s.text : "NULL");
    }
    EXPECT_EQ(VgObject_Dispose(string), kVgSuccess);
    ExpectNoPosts("setting and clearing texts");
}

TEST_F(CStringTest, SetStringReusesTheBufferOnlyForTheSameLengthAndMarksTheStringEdited) {
    TVgObject string = VgCString_New("abcd");
    ASSERT_NE(string, nullptr);
    // The buffer is kept when the lengths match: 4 to 4 for "wxyz" and 5 to 5 for "other". Going
    // down from 13 to 5 characters takes a new one, although the old would have been large enough.
    struct {
        const char *text;
        bool sameBuffer;
    } steps[] = {{"wxyz", true}, {"a longer text", false}, {"short", false}, {"other", true}};
    for (const auto &s : steps) {
        // Taken before the call, since the old buffer may be gone after it; from then on the
        // address is compared and not read.
        const char *before = Peek(string);
        uint32_t editIndex = VgShared_GetEditIndex(string);
        ASSERT_EQ(VgCString_SetString(string, s.text), kVgSuccess) << s.text;
        EXPECT_EQ(Peek(string) == before, s.sameBuffer) << s.text << ": buffer reuse";
        EXPECT_EQ(Text(string), s.text);
        EXPECT_GT(VgShared_GetEditIndex(string), editIndex) << s.text << ": setting marks the string edited";
    }
    // Source and destination are the same buffer here, because the length is equal.
    EXPECT_EQ(VgCString_SetString(string, Peek(string)), kVgSuccess) << "the object's own text";
    EXPECT_EQ(Text(string), "other");
    // The source starts one character into the object's buffer and is one shorter, so a new buffer
    // is needed. The text must be copied before the old buffer is freed, or "ther" would be read
    // from freed memory.
    EXPECT_EQ(VgCString_SetString(string, Peek(string) + 1), kVgSuccess) << "a tail of the object's own text";
    EXPECT_EQ(Text(string), "ther");
    EXPECT_EQ(VgObject_Dispose(string), kVgSuccess);
    ExpectNoPosts("setting texts");
}

TEST_F(CStringTest, GetStringWithAPointerStillSetWarnsAndOverwritesIt) {
    TVgObject string = VgCString_New("first");
    ASSERT_NE(string, nullptr);
    char *text = nullptr;
    ASSERT_EQ(VgCString_GetString(string, &text), kVgSuccess);
    // The second call overwrites the pointer, so the first copy is kept here and freed below. That
    // second call warns of a possible leak but still succeeds.
    char *earlier = text;
    EXPECT_EQ(VgCString_GetString(string, &text), kVgSuccess);
    EXPECT_TRUE(PostedOnce(gWarnings, kVgWarningPossibleLeak,
                           "Possible leak of memory previously referenced by returned string pointer."));
    EXPECT_NE(text, earlier) << "the pointer receives a new copy";
    EXPECT_STREQ(text, "first");
    VgCString_EmptyData(&earlier);
    VgCString_EmptyData(&text);
    EXPECT_EQ(VgCString_EmptyData(&text), kVgSuccess) << "emptying a NULL pointer succeeds";
    EXPECT_EQ(VgObject_Dispose(string), kVgSuccess);
}

TEST_F(CStringTest, DuplicateOwnsItsOwnText) {
    TVgObject original = VgCString_New("original");
    ASSERT_NE(original, nullptr);
    TVgObject copy = VgObject_Duplicate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(VgObject_GetLeafType(copy), kVgStringTypeC);
    EXPECT_NE(Peek(copy), Peek(original)) << "the duplicate has a buffer of its own";
    EXPECT_FALSE(VgShared_IsReferenced(copy)) << "the duplicate starts with one reference";
    // The original is changed and then disposed of before the duplicate is read, so a buffer
    // shared between them would show up as a changed or freed text.
    EXPECT_EQ(VgCString_SetString(original, "changed"), kVgSuccess);
    EXPECT_EQ(VgObject_Dispose(original), kVgSuccess);
    EXPECT_EQ(Text(copy), "original") << "changing and disposing the original leaves the duplicate";
    EXPECT_EQ(VgObject_Dispose(copy), kVgSuccess);

    // The duplicate of a string without text has none either; it does not turn into a string with
    // an empty text.
    TVgObject empty = VgCString_New(nullptr);
    TVgObject emptyCopy = VgObject_Duplicate(empty);
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(Length(emptyCopy), 0u);
    EXPECT_EQ(Text(emptyCopy), "<null>");
    VgObject_Dispose(empty);
    VgObject_Dispose(emptyCopy);
    ExpectNoPosts("duplicating C strings");
}

TEST_F(CStringTest, StringExportsRefuseOtherObjectsAndNullPointers) {
    TVgObject string = VgCString_New("x");
    ASSERT_NE(string, nullptr);
    // Two near misses: a String that is no C string, and a shared object that is no String. The
    // first passes the checks of the String level and fails those of the C string level; the
    // second fails both.
    TVgXObjectClass otherStringClass = Register('strn', 'tstz', "OtherString");
    TVgXObjectClass plainClass = Register('shrd', 'tnst', "NotAString");
    ASSERT_NE(otherStringClass, nullptr);
    ASSERT_NE(plainClass, nullptr);
    TVgObject otherString = VgXObjectHierarchy_NewObject(otherStringClass, nullptr);
    TVgObject notAString = VgXObjectHierarchy_NewObject(plainClass, nullptr);
    TVgObject disposed = VgCString_New("gone");
    ASSERT_NE(otherString, nullptr);
    ASSERT_NE(notAString, nullptr);
    // The handle is kept for the last row of the table, which asks the disposed string for its
    // length and expects an error of its own.
    ASSERT_EQ(VgObject_Dispose(disposed), kVgSuccess);
    EXPECT_EQ(VgString_GetType(otherString), 'tstz') << "a String of another kind answers its own type";
    ExpectNoPosts("the type of another String");

    uint32_t length = 0;
    // Starts as NULL and has to be NULL after the refused fetch, so a caller that looks at the
    // pointer finds no text.
    char *text = nullptr;
    struct Case {
        const char *what;
        std::function<bool()> refused;
        int32_t code;
        const char *text;
    } cases[] = {
        {"type of NULL", [&] { return VgString_GetType(nullptr) == 0; }, kVgErrorInvalidObject, "string"},
        {"type of a non-string", [&] { return VgString_GetType(notAString) == 0; }, kVgErrorInvalidObject, "string"},
        {"length of NULL", [&] { return !VgCString_GetLength(nullptr, &length); }, kVgErrorInvalidObject, "stringObj"},
        {"length of another String", [&] { return !VgCString_GetLength(otherString, &length); }, kVgErrorInvalidObject,
         "stringObj"},
        {"length into NULL", [&] { return !VgCString_GetLength(string, nullptr); }, kVgErrorParameterNULL, "length"},
        {"setting a non-string", [&] { return !VgCString_SetString(notAString, "x"); }, kVgErrorInvalidObject,
         "stringObj"},
        {"text of another String", [&] { return !VgCString_GetString(otherString, &text) && text == nullptr; },
         kVgErrorInvalidObject, "stringObj"},
        {"text into NULL", [&] { return !VgCString_GetString(string, nullptr); }, kVgErrorParameterNULL, "string"},
        {"emptying NULL", [&] { return !VgCString_EmptyData(nullptr); }, kVgErrorParameterNULL, "string"},
        {"length of a disposed string", [&] { return !VgCString_GetLength(disposed, &length); },
         kVgErrorInvalidObjectClass, "An object has been disposed twice!"},
    };
    for (const Case &c : cases) {
        gErrors.clear();
        EXPECT_TRUE(c.refused()) << c.what;
        EXPECT_TRUE(PostedOnce(gErrors, c.code, c.text)) << c.what;
    }
    EXPECT_EQ(Text(string), "x") << "the refusals left the string alone";
    VgObject_Dispose(string);
    VgObject_Dispose(otherString);
    VgObject_Dispose(notAString);
}

TEST_F(CStringTest, ObjectsOfACStringSubclassHoldTheTextTheyAreMadeWith) {
    TVgXObjectClass subClass = Register('strc', 'tsbc', "SubCString");
    ASSERT_NE(subClass, nullptr);
    char text[] = "sub text";
    // The creation parameter is the text itself, handed on to the C string level. The array is
    // there because the parameter is not const.
    TVgObject object = VgXObjectHierarchy_NewObject(subClass, text);
    ASSERT_NE(object, nullptr);
    // The type asked for is that of the level just below String, so an object of the subclass
    // answers as a C string and not with 'tsbc'.
    EXPECT_EQ(VgString_GetType(object), kVgStringTypeC) << "the type one level below String";
    EXPECT_EQ(Length(object), 8u) << "the text given as the creation parameter";
    TVgObject empty = VgXObjectHierarchy_NewObject(subClass, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Length(empty), 0u) << "no text: the empty string";
    // Both objects go before their class is unregistered, so no object is left without a class.
    for (TVgObject o : {object, empty}) EXPECT_EQ(VgObject_Dispose(o), kVgSuccess);
    EXPECT_EQ(VgObjectClass_Unregister(subClass), kVgSuccess);

    gErrors.clear();
    TVgObject string = VgCString_New("still a C string");
    ASSERT_NE(string, nullptr) << "the subclass leaving does not take the C string class with it";
    EXPECT_EQ(Length(string), 16u);
    VgObject_Dispose(string);
    ExpectNoPosts("C strings after the subclass left");
}

TEST_F(CStringTest, NewFailsOnceTheCStringClassIsUnregistered) {
    TVgXObjectClass cStringClass = VgXObjectHierarchy_FindClassByType(kVgStringTypeC);
    ASSERT_NE(cStringClass, nullptr);
    // Takes away the class that VgCString_New needs. The call then has to fail with a posted error
    // instead of working with a class that is gone.
    ASSERT_EQ(VgObjectClass_Unregister(cStringClass), kVgSuccess);
    EXPECT_EQ(VgCString_New("text"), nullptr);
    EXPECT_TRUE(PostedOnce(gErrors, kVgErrorInvalidObjectClass, "ZiCString_New: the CString class is not registered"));
}

TEST_F(CStringTest, AttachRefusesWhenThePrecedingObjectIsNoExternalReference) {
    TVgObject string = VgCString_New("file name");
    TVgObject preceding = VgCString_New("another");
    ASSERT_NE(string, nullptr);
    ASSERT_NE(preceding, nullptr);
    // The method comes back as a general function pointer and has to be cast to its real signature
    // before the call; a wrong one would be undefined behaviour that the compiler cannot notice.
    auto attach = (TVgStatus(*)(TVgObject, TVgObject))VgXObjectClass_GetMethod(VgXObject_GetClass(string), 'attc');
    ASSERT_NE(attach, nullptr) << "C strings answer the attach method";
    // A plain string in front and no object in front are both refused by the status alone. Nothing
    // is posted, and the text stays as it was.
    EXPECT_EQ(attach(string, preceding), kVgFailure);
    EXPECT_EQ(attach(string, nullptr), kVgFailure);
    EXPECT_EQ(Text(string), "file name");
    VgObject_Dispose(string);
    VgObject_Dispose(preceding);
    ExpectNoPosts("attaching");
}

}  // namespace
