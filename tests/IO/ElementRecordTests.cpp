/*
 * Element, set and attribute set records: every built-in attribute kind
 * through every form, the element loop's order and its object elements,
 * the Edited marker, and element records that are short or out of place.
 */
#include "ObjectRecordTest.h"

#include "IO/ElementIO.h"
#include "IO/Primitives.h"
#include "Object/AttributeSet.h"
#include "Object/Element.h"
#include "Object/Shape/Shape.h"
#include "Object/Shape/Style/Style.h"
#include "Object/View/ViewWriteFile.h"

#include <cstring>

namespace {

// Writes elements, sets and shapes in each file form, reads them back and compares the values and
// the layout of the records. Two plug-in element classes serve the tests: one stores a plain
// number, and the other can be told to refuse the value 13. Their methods are static functions
// that the library calls through the meta handlers, so what a test wants to tell them goes through
// static members. A register call must come before an element of its class is added or read, and
// TearDown switches the refusal off again.
class ElementRecordTest : public ObjectRecordTest {
public:
    /* A plug-in's element class of one uns32, with file methods of its own. */
    static TVgStatus CountRead(TVgObject object, TVgObject file) {
        // The element's type is handed out at registration, so it is taken from the class the file
        // is reading at this moment and not from a constant. A failed read returns before anything
        // is added.
        uint32_t value = 0;
        if (ZiUns32_Read(&value, file) != kVgSuccess) return kVgFailure;
        return ZiSet_Add(object, ZiElementClass_GetType(ZiFile_GetReadObjectClass(file)), &value);
    }
    // Submits the element's four bytes for writing; CountWrite then writes one uns32, so the size
    // given here has to stay the size that it writes.
    static TVgStatus CountTraverse(TVgObject, const void *data, TVgObject view) {
        return ZiView_SubmitWriteData(view, 4, (void *)data, nullptr);
    }
    static TVgStatus CountWrite(const void *data, TVgObject file) {
        return ZiUns32_Write(*(const uint32_t *)data, file);
    }
    // There is a method to read data but none to read an object, since the value is added to the
    // set or shape that is passed in.
    static TVgXFunctionPointer CountMeta(TVgXMethodType m) {
        switch (m) {
            case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)CountRead;
            case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)CountTraverse;
            case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)CountWrite;
            default: return nullptr;
        }
    }
    TVgElementType RegisterCount() {
        TVgElementType type = 0;
        // Registration stores the new type through the pointer. It stays 0 if that fails, which a
        // caller can test for.
        EXPECT_NE(ZiElementClass_RegisterDynamic(&type, "TestCount", 4, CountMeta), nullptr);
        return type;
    }

    /* A plug-in's element of one uns32 that reads through the exports, whose
     * copy method refuses the value 13 once the test says so, without a post
     * of its own, as a plug-in's methods do. */
    static inline bool refuseThirteen = false;
    // Set by RegisterPicky and used by PickyRead, a plain function that is passed no type. Reading
    // a picky element before the class is registered would add it under type 0.
    static inline TVgElementType pickyType = 0;
    static TVgStatus PickyCopy(const void *from, void *to) {
        // With the flag off, 13 is copied like any other value, so a test can build and write an
        // object that holds it and have it refused only when it is read. Nothing is copied on a
        // refusal.
        if (refuseThirteen && *(const uint32_t *)from == 13) return kVgFailure;
        std::memcpy(to, from, 4);
        return kVgSuccess;
    }
    static TVgStatus PickyRead(TVgObject object, TVgObject file) {
        uint32_t value = 0;
        if (VgUns32_Read(&value, file) != kVgSuccess) return kVgFailure;
        return VgSet_Add(object, pickyType, &value);
    }
    // Answers its own copy and read-data methods and leaves the rest to CountMeta, so a picky
    // element is written exactly as a count element is.
    static TVgXFunctionPointer PickyMeta(TVgXMethodType m) {
        if (m == kVgXMethodTypeElementCopyAdd) return (TVgXFunctionPointer)PickyCopy;
        if (m == kVgXMethodTypeObjectReadData) return (TVgXFunctionPointer)PickyRead;
        return CountMeta(m);
    }
    TVgElementType RegisterPicky() {
        EXPECT_NE(ZiElementClass_RegisterDynamic(&pickyType, "TestPicky", 4, PickyMeta), nullptr);
        return pickyType;
    }
    void TearDown() override {
        // The flag is static and would stay on for the next test. It is cleared first, so the
        // base's clean-up already runs without refusals.
        refuseThirteen = false;
        ObjectRecordTest::TearDown();
    }
};

// One kind of attribute with its value as 32-bit words, so that kinds of one to six words fit the
// same table and can be compared byte for byte.
struct AttributeCase {
    TVgAttributeType type;
    std::vector<float> value; /* the value's words; the highlight state as a float of its bits */
};

TEST_F(ElementRecordTest, AnAttributeSetKeepsEveryBuiltInKindInEveryForm) {
    const AttributeCase cases[] = {
        {kVgAttributeTypeSurfaceUV, {0.25f, -3}},
        {kVgAttributeTypeShadingUV, {1e-20f, 7}},
        {kVgAttributeTypeNormal, {0, -1, 0.5f}},
        {kVgAttributeTypeAmbientCoefficient, {0.75f}},
        {kVgAttributeTypeDiffuseColor, {1, 0, 0.5f}},
        {kVgAttributeTypeSpecularColor, {0.125f, 0.25f, 1}},
        {kVgAttributeTypeSpecularControl, {32}},
        {kVgAttributeTypeTransparencyColor, {0.5f, 0.5f, 0.0625f}},
        {kVgAttributeTypeSurfaceTangent, {1, 2, 3, -4, -5, -6}},
        {kVgAttributeTypeHighlightState, {__builtin_bit_cast(float, 1u)}},
    };
    TVgObject set = Own(ZiAttributeSet_New());
    // The value is passed as an untyped pointer, so the highlight state can lie in a float: only
    // its bits, those of the integer 1, are read.
    for (const AttributeCase &c : cases) ASSERT_EQ(ZiAttributeSet_Add(set, c.type, c.value.data()), kVgSuccess);
    // The number after each type is the size of its data, four bytes a word: two words make sruv:8
    // and the six of the tangents make srtn:24. The set's own record is empty, and its attributes
    // follow it in the container.
    EXPECT_EQ(Layout(Write({set}, kHost)),
              "{attr:0 sruv:8 shuv:8 nrml:12 camb:4 kdif:12 kspc:12 cspc:4 kxpr:12 srtn:24 hlst:4}");
    for (Form form : kForms) {
        TVgObject read = RoundTrip(set, form);
        ASSERT_TRUE(ZiAttributeSet_IsAttributeSet(read)) << FormName(form);
        for (const AttributeCase &c : cases) {
            // Six floats hold the largest kind, the two tangents with 24 bytes. The comparison
            // below covers only the words the kind has.
            float got[6] = {};
            ASSERT_EQ(ZiAttributeSet_Get(read, c.type, got), kVgSuccess) << FormName(form) << " " << c.type;
            // Comparing bytes asks for the exact value even in text form, where 1e-20 has to
            // survive being printed and read again.
            EXPECT_EQ(std::memcmp(got, c.value.data(), c.value.size() * 4), 0) << FormName(form) << " " << c.type;
        }
    }
}

TEST_F(ElementRecordTest, TextFormWritesTheHighlightStateAsANumberAndNamesTheTangents) {
    TVgObject set = Own(ZiAttributeSet_New());
    uint32_t on = 1;
    // Holds the u tangent first and the v tangent second, so 1 2 3 and 4 5 6 on their own labelled
    // lines show that the order is kept.
    TVgTangent2D tangent = {{1, 2, 3}, {4, 5, 6}};
    ZiAttributeSet_Add(set, kVgAttributeTypeHighlightState, &on);
    ZiAttributeSet_Add(set, kVgAttributeTypeSurfaceTangent, &tangent);
    std::string text = Text(Write({set}, kText));
    EXPECT_NE(text.find("HighlightState ( 1 )"), std::string::npos) << text;
    EXPECT_NE(text.find("1 2 3 # u tangent"), std::string::npos) << text;
    EXPECT_NE(text.find("4 5 6 # v tangent"), std::string::npos) << text;
}

TEST_F(ElementRecordTest, AShapesElementsAndItsSetFollowItsRecordInTypeOrder) {
    TVgObject style = Own(ZiFillStyle_New(kVgFillStyleEdges));
    TVgColorRGB colour = {0.5f, 0.25f, 1};
    ASSERT_EQ(ZiSet_Add(style, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
    TVgObject set = Own(ZiSet_New());
    TVgVector3D normal = {0, 0, 1};
    ASSERT_EQ(ZiSet_Add(set, kVgAttributeTypeNormal, &normal), kVgSuccess);
    ASSERT_EQ(ZiShape_SetSet(style, set), kVgSuccess);
    // The fill style comes first, then its own colour, then the set it holds. The set has an
    // element itself and so gets an inner container, which keeps the normal apart from the shape's
    // elements.
    EXPECT_EQ(Layout(Write({style}, kHost)), "{fist:4 kdif:12 {set :0 nrml:12}}");
    for (Form form : kForms) {
        TVgObject read = RoundTrip(style, form);
        TVgColorRGB gotColour = {};
        ASSERT_EQ(ZiSet_Get(read, kVgAttributeTypeDiffuseColor, &gotColour), kVgSuccess) << FormName(form);
        EXPECT_EQ(std::memcmp(&gotColour, &colour, sizeof colour), 0) << FormName(form);
        TVgObject gotSet = nullptr;
        ASSERT_EQ(ZiShape_GetSet(read, &gotSet), kVgSuccess) << FormName(form);
        ASSERT_NE(gotSet, nullptr) << FormName(form);
        // The getter hands out a reference of its own, which Own takes over so that it is given
        // back.
        Own(gotSet);
        TVgVector3D gotNormal = {};
        EXPECT_EQ(ZiSet_Get(gotSet, kVgAttributeTypeNormal, &gotNormal), kVgSuccess) << FormName(form);
        EXPECT_EQ(gotNormal.z, 1.0f) << FormName(form);
    }
}

TEST_F(ElementRecordTest, UnknownObjectsHeldByAShapeAreWrittenBackInTheirOrder) {
    // Gizmo and Widget are names that no class answers to. The shape takes both in under the
    // single element type for unknown objects, so their order has to be kept inside that element.
    TVgObject style = Read(TextFile("Container ( FillStyle ( Points ) Gizmo ( 1 2 ) Widget ( \"w\" ) )")).at(0);
    ASSERT_TRUE(ZiSet_Contains(style, kVgElementTypeUnknown));
    for (Form form : kForms) {
        std::vector<TVgObject> again = Read(Write({style}, form));
        ASSERT_EQ(again.size(), 1u) << FormName(form);
        // Whatever form the objects went through, they are written once more as text, where their
        // order can be found by searching for the names.
        std::string text = Text(Write({again[0]}, kText));
        size_t gizmo = text.find("Gizmo ( 1 2"), widget = text.find("Widget ( \"w\"");
        EXPECT_NE(gizmo, std::string::npos) << FormName(form) << text;
        EXPECT_NE(widget, std::string::npos) << FormName(form) << text;
        EXPECT_LT(gizmo, widget) << FormName(form);
    }
}

/* An object read from a file that holds a plug-in's element is marked when
 * it is written after an edit; one made in memory never is. */
TEST_F(ElementRecordTest, AnEditedObjectWithCustomElementsGetsAnEditedRecordLast) {
    TVgElementType count = RegisterCount();
    ASSERT_NE(count, 0);
    TVgObject style = Own(ZiFillStyle_New(kVgFillStyleFilled));
    uint32_t seven = 7;
    ASSERT_EQ(ZiSet_Add(style, count, &seven), kVgSuccess);
    // The custom element alone brings no marker: this object did not come from a file. The
    // unedited copy read below shows that coming from a file is not enough either.
    Bytes first = Write({style}, kHost);
    EXPECT_EQ(Layout(first).find("edit"), std::string::npos) << "made in memory";

    TVgObject read = Read(first).at(0);
    EXPECT_EQ(Layout(Write({read}, kHost)).find("edit"), std::string::npos) << "unedited";
    EXPECT_FALSE(ZiSet_Contains(read, kVgElementTypeEdited));

    ZiShared_Edited(read);
    Bytes edited = Write({read}, kHost);
    std::string layout = Layout(edited, true);
    // The last nine characters are the marker with its value 1 and the brace that closes the
    // container, so nothing can follow the marker in the record.
    EXPECT_EQ(layout.substr(layout.size() - 9), "edit:4=1}") << layout;
    // Writing leaves the marker in the object itself as an element, which is why the next test
    // writes the same object twice.
    EXPECT_TRUE(ZiSet_Contains(read, kVgElementTypeEdited));

    // When read back, the marker becomes the object's edit tracking state and is not kept as an
    // element; the plug-in's own element comes through with its 7.
    TVgObject marked = Read(edited).at(0);
    EXPECT_EQ(VgShared_GetEditTrackingState(marked), 1u);
    EXPECT_FALSE(ZiSet_Contains(marked, kVgElementTypeEdited));
    uint32_t gotCount = 0;
    EXPECT_EQ(ZiSet_Get(marked, count, &gotCount), kVgSuccess);
    EXPECT_EQ(gotCount, 7u);
}

/* The Edited markers of a file's layout. */
size_t Markers(const std::string &layout) {
    size_t n = 0;
    for (size_t at = layout.find("edit:"); at != std::string::npos; at = layout.find("edit:", at + 1)) ++n;
    return n;
}

TEST_F(ElementRecordTest, AnEditedObjectWrittenAgainHasOneMarkerLastAndAnEditInsideMarksItsHolder) {
    TVgElementType count = RegisterCount();
    const uint32_t seven = 7;
    TVgObject style = Own(ZiFillStyle_New(kVgFillStyleFilled));
    ASSERT_EQ(ZiSet_Add(style, count, &seven), kVgSuccess);
    TVgObject read = Read(Write({style}, kHost)).at(0);
    ZiShared_Edited(read);
    // Written only for its effect on the object, which now holds a marker. A second write that
    // simply added another one would show up as a count of two.
    Write({read}, kHost);
    std::string again = Layout(Write({read}, kHost), true);
    EXPECT_EQ(Markers(again), 1u) << again;
    EXPECT_EQ(again.substr(again.size() - 9), "edit:4=1}") << again;

    /* a shape whose set holds the custom element: an edit of the set marks
     * the shape as well */
    TVgObject holder = Own(ZiFillStyle_New(kVgFillStyleEdges)), set = Own(ZiSet_New());
    ASSERT_EQ(ZiSet_Add(set, count, &seven), kVgSuccess);
    ASSERT_EQ(ZiShape_SetSet(holder, set), kVgSuccess);
    TVgObject back = Read(Write({holder}, kHost)).at(0);
    TVgObject inner = nullptr;
    ASSERT_EQ(ZiShape_GetSet(back, &inner), kVgSuccess);
    // Only the inner set is edited. The reference is given back straight after, and the shape
    // still holds the set when it is written.
    ZiShared_Edited(inner);
    ZiObject_Dispose(inner);
    std::string layout = Layout(Write({back}, kHost), true);
    EXPECT_EQ(Markers(layout), 2u) << layout;
    // The 19 characters are two markers of nine with a blank between them: the first closes the
    // set's container and the second closes the shape's.
    EXPECT_EQ(layout.substr(layout.size() - 19), "edit:4=1} edit:4=1}") << "each last in its own record";
}

TEST_F(ElementRecordTest, AnEditedRecordOtherThanOneChangesNothing) {
    // A value of 0 is read without effect: the tracking state stays 0, and no marker element is
    // left behind to be written again.
    TVgObject style = Read(TextFile("Container ( FillStyle ( Edges ) Edited ( 0 ) )")).at(0);
    EXPECT_EQ(VgShared_GetEditTrackingState(style), 0u);
    EXPECT_FALSE(ZiSet_Contains(style, kVgElementTypeEdited));
}

TEST_F(ElementRecordTest, AnElementOutsideASetOrShapeIsSkippedWithAWarning) {
    // A string is neither a set nor a shape and has no place for the colour. The string is still
    // returned as the only root, so the stray record costs nothing but itself.
    std::vector<TVgObject> roots = Read(TextFile("Container ( CString ( \"abc\" ) DiffuseColor ( 1 0 0 ) )"));
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(ZiCString_IsCString(roots[0]));
    EXPECT_TRUE(PostedWarning(kVgWarningReadFailed, "Reading element of a set"));
}

TEST_F(ElementRecordTest, AShortOrUnreadableElementAddsNothingAndPostsAnError) {
    // Two numbers where a colour needs three, a word in place of a number, and four numbers where
    // the tangents need six.
    const char *const bodies[] = {
        "Container ( AttributeSet ( ) DiffuseColor ( 1 0 ) )",
        "Container ( AttributeSet ( ) DiffuseColor ( 1 x 0 ) )",
        "Container ( AttributeSet ( ) SurfaceTangent ( 1 2 3 4 ) )",
    };
    for (const char *body : bodies) {
        log->Clear();
        std::vector<TVgObject> roots = Read(TextFile(body));
        EXPECT_FALSE(log->errors.empty()) << body;
        // The test does not ask whether the set comes back after such an error; if it does, it
        // must not hold an element that was only partly read.
        for (TVgObject root : roots)
            if (ZiAttributeSet_IsAttributeSet(root)) {
                EXPECT_FALSE(ZiAttributeSet_Contains(root, kVgAttributeTypeDiffuseColor)) << body;
                EXPECT_FALSE(ZiAttributeSet_Contains(root, kVgAttributeTypeSurfaceTangent)) << body;
            }
    }
}

/* An element whose class refuses its data in a file read costs its own
 * record only: in every mode and form the set and the shape that held it
 * come back without it, every other element and root as written, the
 * refusal passed over with a warning. Made directly, the refusal is posted
 * naming the class. */
TEST_F(ElementRecordTest, AnElementItsClassRefusesInAReadCostsOnlyItsOwnRecord) {
    const TVgElementType picky = RegisterPicky();
    const uint32_t thirteen = 13;
    const TVgVector3D normal = {0, 0, 1};
    const TVgColorRGB colour = {0.5f, 0.25f, 1};
    TVgObject set = Own(ZiSet_New()), style = Own(ZiFillStyle_New(kVgFillStyleEdges));
    ASSERT_EQ(ZiSet_Add(set, kVgAttributeTypeNormal, &normal), kVgSuccess);
    ASSERT_EQ(ZiSet_Add(set, picky, &thirteen), kVgSuccess);
    ASSERT_EQ(ZiSet_Add(style, picky, &thirteen), kVgSuccess);
    ASSERT_EQ(ZiSet_Add(style, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
    // The two plain fill styles frame the damaged roots. The last one is read correctly only if
    // the reader finds its place again after both refused records.
    const std::vector<TVgObject> roots = {Own(ZiFillStyle_New(kVgFillStylePoints)), set, style,
                                          Own(ZiFillStyle_New(kVgFillStyleFilled))};
    /* An error an earlier call posted and the application has not fetched
     * (a refusal made directly) is not what the read met: it costs the read
     * nothing and stays posted. */
    for (bool standing : {false, true})
        for (Form form : kForms)
            for (TVgFileMode mode : kFileModes) {
                const std::string what = std::string(FormName(form)) + " " + FileModeName(mode) +
                                         (standing ? ", an earlier refusal not fetched" : "");
                // The flag is still on from the round before. It is off while the file is written
                // and on again for the read, so the refusal happens in the read alone.
                refuseThirteen = false;
                const Bytes bytes = Write(roots, form, mode);
                refuseThirteen = true;
                // Fetches any error left over, so that the check after the read starts from a
                // known state: none, or the one posted on purpose below.
                VgError_Get(nullptr);
                if (standing) {
                    /* posted with no handler that would fetch it */
                    delete log;
                    log = nullptr;
                    // The refusal is made through the exports while no log is in place, so the
                    // error stays posted until something fetches it.
                    EXPECT_EQ(VgSet_Add(Own(VgSet_New()), picky, &thirteen), kVgFailure);
                    log = new PostLog;
                }
                log->Clear();
                std::vector<TVgObject> read = ReadByExports(bytes, what);
                ASSERT_EQ(read.size(), roots.size()) << what << ": every root is read";
                EXPECT_TRUE(log->errors.empty()) << what << ": " << log->errors[0].text;
                EXPECT_TRUE(PostedWarning(kVgWarningReadFailed, "Skipped for safety")) << what;
                // Still the earlier error if one was left standing, and 0 if not: the read has
                // neither cleared it nor added one. Fetching it here also leaves the next round a
                // clean start.
                EXPECT_EQ(VgError_Get(nullptr), standing ? kVgErrorInvalidData : 0) << what;
                TVgVector3D gotNormal = {};
                EXPECT_EQ(VgObject_GetLeafType(read[1]), (TVgObjectType)kVgSharedTypeSet) << what;
                EXPECT_EQ(ZiSet_Get(read[1], kVgAttributeTypeNormal, &gotNormal), kVgSuccess) << what;
                TVgColorRGB gotColour = {};
                EXPECT_EQ(ZiSet_Get(read[2], kVgAttributeTypeDiffuseColor, &gotColour), kVgSuccess) << what;
                // Both holders come back, the set with its normal and the shape with its colour,
                // and only the refused element is gone from each.
                for (TVgObject holder : {read[1], read[2]}) EXPECT_FALSE(ZiSet_Contains(holder, picky)) << what;
                uint32_t fill = 0;
                EXPECT_EQ(VgFillStyle_Get(read[3], &fill), kVgSuccess) << what;
                EXPECT_EQ(fill, (uint32_t)kVgFillStyleFilled) << what;
            }
    log->Clear();
    // The last round left the flag on, so the same value is refused here too. Outside a read there
    // is no record to skip, and the refusal is posted as an error.
    EXPECT_EQ(ZiSet_Add(Own(ZiSet_New()), picky, &thirteen), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorInvalidData, "Element \"TestPicky\" refused its data"));
}

TEST_F(ElementRecordTest, AnEmptySetIsARecordWithoutContainer) {
    TVgObject set = Own(ZiSet_New());
    // With no elements there is nothing to group with the set, so its record stands alone without
    // the braces of a container.
    EXPECT_EQ(Layout(Write({set}, kHost)), "set :0");
    for (Form form : kForms) EXPECT_EQ(ZiSet_GetType(RoundTrip(set, form)), 0) << FormName(form);
}

}  // namespace
