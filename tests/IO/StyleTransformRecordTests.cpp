/*
 * Style and transform records: each kind through every form against its
 * own data, the layouts and text the records make, and the values a
 * reader refuses.
 */
#include "ObjectRecordTest.h"

#include "Object/AttributeSet.h"
#include "Object/Shape/Style/Style.h"
#include "Object/Shape/Transform/Transform.h"

#include <cstring>

namespace {

// Each test writes a style or transform, compares the record's layout and text with literal
// strings, then reads it back through every form in kForms and compares the result with the object
// that was written. Further tests feed hand-written text or altered bytes to the reader and look
// for the posted error. Writing, reading, the storage and the log come from the base fixture; this
// class adds only a way to take an object's data as bytes.
class StyleTransformRecordTest : public ObjectRecordTest {
public:
    /* The kind's data as its class exposes it. */
    static std::vector<uint8_t> Data(TVgObject object, uint32_t size) {
        // The bytes are copied out, so the vector may outlive the object. Nothing here checks size
        // against the object, so a caller must not ask for more bytes than its class holds. Null
        // data gives an empty vector.
        const uint8_t *data = (const uint8_t *)ZiObject_PeekData(object);
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }
};

// The value is checked apart from the round trip: the layout and text strings pin what is written,
// and the form loop pins what is read. A mistake made alike in writer and reader would pass a
// round trip alone.
TEST_F(StyleTransformRecordTest, EveryOneValueStyleKeepsItsValueInEveryForm) {
    struct Case {
        TVgObject style;
        uint32_t value;
        const char *layout, *text;
    } cases[] = {
        {ZiBackfacingStyle_New(kVgBackfacingStyleFlipped), 2, "bckf:4=2", "BackfacingStyle ( Flipped )"},
        {ZiFillStyle_New(kVgFillStyleEdges), 1, "fist:4=1", "FillStyle ( Edges )"},
        {ZiInterpolationStyle_New(kVgInterpolationStylePixel), 2, "intp:4=2", "InterpolationStyle ( Pixel )"},
        {ZiOrientationStyle_New(kVgOrientationStyleClockwise), 1, "ofdr:4=1", "OrientationStyle ( Clockwise )"},
        {ZiReceiveShadowsStyle_New(kVgFalse), 0, "rcsh:4=0", "ReceiveShadowsStyle ( False )"},
        {ZiPickIDStyle_New(0xFFFFFFFFu), 0xFFFFFFFFu, "pkid:4=4294967295", "PickIDStyle ( 4294967295 )"},
        {ZiPickPartsStyle_New(kVgPickPartsMaskVertex), 4, "pkpt:4=4", "PickPartsStyle ( Vertex )"},
        /* a mask of several parts has no label: its number */
        {ZiPickPartsStyle_New(kVgPickPartsMaskFace | kVgPickPartsMaskEdge), 3, "pkpt:4=3", "PickPartsStyle ( 3 )"},
    };
    for (const Case &c : cases) {
        Own(c.style);
        // With true, Layout adds the record's words as unsigned decimals after type and size, so
        // "bckf:4=2" is a four-byte record holding 2.
        EXPECT_EQ(Layout(Write({c.style}, kHost), true), c.layout);
        EXPECT_NE(Text(Write({c.style}, kText)).find(c.text), std::string::npos) << c.text;
        for (Form form : kForms) {
            TVgObject read = RoundTrip(c.style, form);
            // This must stop the test on a mismatch, because the next line reads the data as a
            // single uint32_t, which holds only for the style kinds in this table.
            ASSERT_EQ(ZiStyle_GetType(read), ZiStyle_GetType(c.style)) << c.text << " " << FormName(form);
            EXPECT_EQ(*(const uint32_t *)ZiObject_PeekData(read), c.value) << c.text << " " << FormName(form);
        }
    }
}

// The size of a subdivision record depends on its method. Constant stores the method, c1 and c2 in
// 12 bytes, with 4 and 6 as integers, while ScreenSpace stores only the method and c1 in 8, with
// c1 as float bits: 2.5 is 0x40200000, printed as 1075838976. The anti-alias quality is float bits
// too, 0.75 giving 1061158912, and its mode 3 is Edges and Filled together.
TEST_F(StyleTransformRecordTest, SubdivisionAndAntiAliasStylesKeepTheirRecords) {
    TVgSubdivisionStyleData constant = {kVgSubdivisionMethodConstant, 4, 6};
    TVgSubdivisionStyleData screen = {kVgSubdivisionMethodScreenSpace, 2.5f, 0};
    TVgAntiAliasStyleData antiAlias = {kVgOn, kVgAntiAliasModeMaskEdges | kVgAntiAliasModeMaskFilled, 0.75f};
    struct Case {
        TVgObject style;
        const char *layout, *text;
    } cases[] = {
        {ZiSubdivisionStyle_New(&constant), "sbdv:12=0,4,6", "SubdivisionStyle ( Constant 4 6 )"},
        {ZiSubdivisionStyle_New(&screen), "sbdv:8=2,1075838976", "SubdivisionStyle ( ScreenSpace 2.5 )"},
        {ZiAntiAliasStyle_New(&antiAlias), "anti:12=1,3,1061158912", "AntiAliasStyle ( On Edges | Filled"},
    };
    for (const Case &c : cases) {
        Own(c.style);
        EXPECT_EQ(Layout(Write({c.style}, kHost), true), c.layout);
        EXPECT_NE(Text(Write({c.style}, kText)).find(c.text), std::string::npos) << Text(Write({c.style}, kText));
        // All 12 bytes are compared even for the 8-byte ScreenSpace record, so the c2 that the
        // file does not hold must also come back as it was.
        for (Form form : kForms)
            EXPECT_EQ(Data(RoundTrip(c.style, form), 12), Data(c.style, 12)) << c.text << " " << FormName(form);
    }
}

TEST_F(StyleTransformRecordTest, ASubdivisionStyleSubmittedByValueIsCopied) {
    ASSERT_EQ(ZiFile_OpenWrite(file, kVgFileModeStream), kVgSuccess);
    {
        scene_test::WritingLoop loop(file);
        TVgSubdivisionStyleData data = {kVgSubdivisionMethodWorldSpace, 3, 0};
        EXPECT_EQ(VgSubdivisionStyle_Submit(&data, loop.view), kVgSuccess);
        // The change comes after the submit but before the loop ends, so a writer that kept only
        // the pointer could write 99. The layout below expects 1077936128, the bits of 3.0.
        data.c1 = 99;
        EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
    }
    ASSERT_EQ(ZiFile_Close(file), kVgSuccess);
    EXPECT_EQ(Layout(StorageBytes(storage), true), "sbdv:8=1,1077936128");
}

TEST_F(StyleTransformRecordTest, SubdivisionValuesASubdivisionStyleCannotHoldFailTheRead) {
    struct Case {
        const char *body;
        int32_t code;
        const char *text;
    } cases[] = {
        {"SubdivisionStyle ( Constant 0 6 )", kVgErrorParameterOutOfRange, "c1 and c2 must be >= 1."},
        {"SubdivisionStyle ( Constant 3 0 )", kVgErrorParameterOutOfRange, "c1 and c2 must be >= 1."},
        {"SubdivisionStyle ( WorldSpace 0 )", kVgErrorParameterOutOfRange, "c1 must be > 0."},
        {"SubdivisionStyle ( ScreenSpace -1 )", kVgErrorParameterOutOfRange, "c1 must be > 0."},
    };
    for (const Case &c : cases) {
        log->Clear();
        // The read may give back other roots or none; only a subdivision style made from the
        // refused values is a failure.
        for (TVgObject root : Read(TextFile(c.body))) EXPECT_NE(ZiStyle_GetType(root), kVgStyleTypeSubdivision);
        EXPECT_TRUE(PostedError(c.code, c.text)) << c.body;
    }
    /* a method no label names, which only the binary form can hold */
    TVgSubdivisionStyleData data = {kVgSubdivisionMethodWorldSpace, 3, 0};
    Bytes bytes = Write({Own(ZiSubdivisionStyle_New(&data))}, kHost);
    ASSERT_EQ(Layout(bytes, true), "sbdv:8=1,1077936128");
    // Byte 32 follows the 24 bytes before the first record and that record's own 8 of type and
    // size, so it is the low byte of the method in a little-endian host file. The method turns
    // from 1 to 7. The layout check above makes sure that the record stands alone where this
    // offset expects it.
    bytes[32] = 7;
    log->Clear();
    EXPECT_TRUE(Read(bytes).empty());
    EXPECT_TRUE(PostedError(kVgErrorTextSyntax, "Subdivision Style Method"));
}

// The style's own record is empty in both cases. Without a set it stands bare as "high:0"; with
// one, a container holds it followed by the attribute set, whose diffuse colour takes 12 bytes for
// three floats.
TEST_F(StyleTransformRecordTest, AHighlightStyleTakesTheAttributeSetInItsContainer) {
    TVgObject bare = Own(ZiHighlightStyle_New(nullptr));
    EXPECT_EQ(Layout(Write({bare}, kHost)), "high:0");
    TVgObject set = Own(ZiAttributeSet_New());
    TVgColorRGB colour = {1, 1, 0};
    ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &colour);
    TVgObject style = Own(ZiHighlightStyle_New(set));
    EXPECT_EQ(Layout(Write({style}, kHost)), "{high:0 {attr:0 kdif:12}}");
    for (Form form : kForms) {
        TVgObject read = RoundTrip(style, form);
        TVgObject got = Own(ZiHighlightStyle_Get(read));
        ASSERT_TRUE(ZiAttributeSet_IsAttributeSet(got)) << FormName(form);
        EXPECT_TRUE(ZiAttributeSet_Contains(got, kVgAttributeTypeDiffuseColor)) << FormName(form);
        EXPECT_EQ(ZiHighlightStyle_Get(RoundTrip(bare, form)), nullptr) << FormName(form);
    }
    log->Clear();
    TVgObject stray = Read(TextFile("Container ( HighlightStyle ( ) FillStyle ( Edges ) AttributeSet ( ) )")).at(0);
    EXPECT_TRUE(log->warnings.empty()) << "the fill style is kept, not dropped";
    // The fill style means nothing to a highlight style, so it is held as an unknown element. It
    // also stands before the attribute set, which must still be found after it.
    EXPECT_TRUE(ZiSet_Contains(stray, kVgElementTypeUnknown));
    TVgObject kept = Own(ZiHighlightStyle_Get(stray));
    EXPECT_TRUE(ZiAttributeSet_IsAttributeSet(kept));
}

TEST_F(StyleTransformRecordTest, EveryTransformKeepsItsRecordInEveryForm) {
    TVgMatrix4x4 matrix = {{{1, 2, 3, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {7, -8, 9, 1}}};
    TVgRotateAboutAxisTransformData aboutAxis = {{1, 2, 3}, {0, 3, 4}, 0.5f}; /* not unit length */
    TVgRotateAboutPointTransformData aboutPoint = {kVgAxisY, -1.25f, {4, 5, 6}};
    TVgRotateTransformData rotate = {kVgAxisZ, 1.5708f};
    TVgVector3D translate = {1, -2, 3}, scale = {2, 2, 0.5f};
    TVgQuaternion quaternion = {0.5f, 0.5f, -0.5f, 0.5f};
    struct Case {
        TVgObject transform;
        uint32_t size;
        const char *layout;
    } cases[] = {
        {ZiMatrixTransform_New(&matrix), 64, "mtrx:64"},
        {ZiRotateAboutAxisTransform_New(&aboutAxis), 28, "rtaa:28"},
        {ZiRotateAboutPointTransform_New(&aboutPoint), 20, "rtap:20"},
        {ZiRotateTransform_New(&rotate), 8, "rott:8"},
        {ZiTranslateTransform_New(&translate), 12, "trns:12"},
        {ZiScaleTransform_New(&scale), 12, "scal:12"},
        {ZiQuaternionTransform_New(&quaternion), 16, "qtrn:16"},
        {ZiResetTransform_New(), 64, "rset:0"},
    };
    for (const Case &c : cases) {
        Own(c.transform);
        EXPECT_EQ(Layout(Write({c.transform}, kHost)), c.layout);
        for (Form form : kForms) {
            TVgObject read = RoundTrip(c.transform, form);
            // Equal data does not prove an equal kind, since translate and scale both hold 12
            // bytes, so the class is compared as well.
            EXPECT_EQ(read->header.objectClass, c.transform->header.objectClass) << c.layout << FormName(form);
            // The comparison is byte for byte, so the text form must print enough digits for a
            // value such as 1.5708 to read back to the same float. It also shows that the axis of
            // length 5 is not normalised on the way.
            EXPECT_EQ(Data(read, c.size), Data(c.transform, c.size)) << c.layout << " " << FormName(form);
        }
    }
    // Index 6 is the quaternion's place in the table above, so a case added before it moves this
    // index. The one negative component, 3204448256 for -0.5, must come third.
    EXPECT_EQ(Layout(Write({cases[6].transform}, kHost), true), "qtrn:16=1056964608,1056964608,3204448256,1056964608")
        << "w, x, y, z";
}

TEST_F(StyleTransformRecordTest, TransformTextNamesItsFieldsAndWritesAMatrixRowByRow) {
    TVgRotateTransformData rotate = {kVgAxisZ, 1.5f};
    std::string text = Text(Write({Own(ZiRotateTransform_New(&rotate))}, kText));
    EXPECT_NE(text.find("Z # axis"), std::string::npos) << text;
    EXPECT_NE(text.find("1.5 # radians"), std::string::npos) << text;
    // Sixteen different values tell rows from columns: written by columns, the first line would be
    // 1 5 9 13.
    TVgMatrix4x4 matrix = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    text = Text(Write({Own(ZiMatrixTransform_New(&matrix))}, kText));
    EXPECT_NE(text.find("1 2 3 4 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("13 14 15 16"), std::string::npos) << text;
    /* comments between fields read as if they were not there */
    TVgObject read = Read(TextFile("Rotate ( # the axis\n Y # axis\n 0.25 # radians\n )")).at(0);
    EXPECT_EQ(((const TVgRotateTransformData *)ZiObject_PeekData(read))->axis, (uint32_t)kVgAxisY);
}

TEST_F(StyleTransformRecordTest, ATransformWithAFieldItCannotReadIsNotMade) {
    // In turn: an axis no label names, a missing angle, a missing third coordinate, a word where
    // the last number belongs, and an unknown style label.
    const char *const bodies[] = {"Rotate ( W 1 )", "Rotate ( X )", "Translate ( 1 2 )", "Quaternion ( 1 0 0 x )",
                                  "FillStyle ( Sideways )"};
    for (const char *body : bodies) {
        // Clearing the log for each body ties the error found below to that body and not to an
        // earlier one.
        log->Clear();
        EXPECT_TRUE(Read(TextFile(body)).empty()) << body;
        EXPECT_FALSE(log->errors.empty()) << body;
    }
}

}  // namespace
