/*
 * Interactive renderers in scene files, through the exports: the renderer
 * object followed by its five setting elements, read back into a fresh
 * renderer in text and binary files, the older elements of earlier files,
 * elements that follow something other than an interactive renderer, and
 * the CSG id attribute the plug-in registers reaching the engine.
 */
#include "LyrelScene.h"

#include <string>
#include <vector>

namespace {

// Scene files are built in memory, either by submitting objects or by adding text to a written
// header, then read back and judged by the six settings of the renderer they yield. Apply puts a
// Settings value on a renderer through the setters and Of collects one through the getters, so a
// whole configuration compares in one step. Write and Read carry the bytes through a memory
// storage, and TextFile joins hand-written elements to the header that Write makes for no objects.
// The last test uses no file and looks at the recorded engine calls of rendered frames.
struct Settings {
    int32_t vendor, engine;
    uint32_t bypass, equation, hints, filter;
    // Memberwise equality lets one EXPECT_EQ compare all six settings, and a field added later
    // joins the comparison by itself.
    bool operator==(const Settings &) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print both sides of a failed
// comparison, so it has to stay in the namespace of Settings.
void PrintTo(const Settings &s, std::ostream *out) {
    *out << "{" << s.vendor << " " << s.engine << " " << s.bypass << " " << s.equation << " " << s.hints << " "
         << s.filter << "}";
}

class LyrelFileTest : public LyrelTest {
protected:
    // A failed ASSERT returns from this function only. The test that called it goes on with the
    // settings made so far.
    static void Apply(TVgObject renderer, const Settings &s) {
        ASSERT_EQ(VgInteractiveRenderer_SetPreferences(renderer, s.vendor, s.engine), kVgSuccess);
        ASSERT_EQ(VgInteractiveRenderer_SetDoubleBufferBypass(renderer, s.bypass), kVgSuccess);
        ASSERT_EQ(VgInteractiveRenderer_SetCSGEquation(renderer, s.equation), kVgSuccess);
        ASSERT_EQ(VgInteractiveRenderer_SetKyvexContextHints(renderer, s.hints), kVgSuccess);
        ASSERT_EQ(VgInteractiveRenderer_SetKyvexTextureFilter(renderer, s.filter), kVgSuccess);
    }
    static Settings Of(TVgObject renderer) {
        // Zeros keep the snapshot defined if a getter fails. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        Settings s = {};
        EXPECT_EQ(VgInteractiveRenderer_GetPreferences(renderer, &s.vendor, &s.engine), kVgSuccess);
        EXPECT_EQ(VgInteractiveRenderer_GetDoubleBufferBypass(renderer, &s.bypass), kVgSuccess);
        EXPECT_EQ(VgInteractiveRenderer_GetCSGEquation(renderer, &s.equation), kVgSuccess);
        EXPECT_EQ(VgInteractiveRenderer_GetKyvexContextHints(renderer, &s.hints), kVgSuccess);
        EXPECT_EQ(VgInteractiveRenderer_GetKyvexTextureFilter(renderer, &s.filter), kVgSuccess);
        return s;
    }

    /* The bytes of a file holding the objects, written in one loop. */
    std::string Write(const std::vector<TVgObject> &objects, TVgFileMode mode) {
        TVgObject storage = Own(VgMemoryStorage_New(nullptr, 0)), file = Own(VgFile_New());
        TVgObject writer = Own(VgView_New());
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenWrite(file, mode), kVgSuccess);
        EXPECT_EQ(VgView_StartWriting(writer, file), kVgSuccess);
        for (TVgObject o : objects) EXPECT_EQ(VgObject_Submit(o, writer), kVgSuccess);
        // The objects are submitted once, so any status other than Done, a request for another
        // pass included, counts as a failure.
        EXPECT_EQ(VgView_EndWriting(writer), kVgViewStatusDone);
        // The file is closed before the storage is asked for its buffer, so the bytes taken are
        // those of a finished file.
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(VgMemoryStorage_GetBuffer(storage, &buffer, &size, nullptr), kVgSuccess);
        // The explicit size matters for binary files, whose zero bytes would otherwise end the
        // string early.
        return std::string(reinterpret_cast<const char *>(buffer), size);
    }

    /* Every top-level object of a file, in order (NULL where a read failed). */
    std::vector<TVgObject> Read(const std::string &bytes) {
        TVgObject storage =
            Own(VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(bytes.data()), (uint32_t)bytes.size()));
        TVgObject file = Own(VgFile_New());
        // The loop below stops at eight objects, so a reader that never reports the end of the
        // file cannot hang the test. NULL entries count towards the eight.
        std::vector<TVgObject> objects;
        TVgFileMode mode = 0;
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        // A file that does not open gives an empty list, which the callers catch by asking for
        // exactly one object.
        if (VgFile_OpenRead(file, &mode) != kVgSuccess) return objects;
        while (!VgFile_IsEndOfFile(file) && objects.size() < 8) objects.push_back(Own(VgFile_ReadObject(file)));
        VgFile_Close(file);
        return objects;
    }

    /* A text file with the header a written one starts with and the body. */
    std::string TextFile(const std::string &body) {
        // With no objects the write loop submits nothing, so the result is just what a file starts
        // with, and the body can follow it directly.
        const std::string written = Write({}, kVgFileModeText);
        return written + body;
    }
};

TEST_F(LyrelFileTest, ARendererIsWrittenWithItsFiveSettingElementsAndReadBackWithThem) {
    TVgObject renderer = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
    ASSERT_NE(renderer, nullptr);
    // The six values all differ, so two settings swapped on the way through the file would show.
    // The negative engine id also checks that the sign survives.
    const Settings written = {7, -3, 1, 5, 3, 2};
    Apply(renderer, written);

    const std::string text = Write({renderer}, kVgFileModeText);
    const char *order[] = {"InteractiveRenderer",
                           "IR_Preferences",
                           "vendorID",
                           "engineID",
                           "IR_DoubleBufferBypass",
                           "IR_CSGEquation",
                           "IR_KyvexContextHints",
                           "IR_TextureFilterMode"};
    // Each search starts one past the previous hit, so the words must occur in this order and not
    // merely somewhere in the text.
    size_t at = 0;
    for (const char *word : order) {
        const size_t found = text.find(word, at);
        ASSERT_NE(found, std::string::npos) << word << " after offset " << at << " in\n" << text;
        at = found + 1;
    }
    const size_t vendor = text.find("IR_Preferences");
    EXPECT_LT(text.find('7', vendor), text.find("vendorID")) << "the vendor id comes before its comment\n" << text;
    EXPECT_LT(text.find("-3", vendor), text.find("engineID")) << text;
    // If -3 were missing, find would return npos, the largest size_t. This check would then pass,
    // but the one before it would fail. Together they place -3 between the two comments.
    EXPECT_GT(text.find("-3", vendor), text.find("vendorID")) << text;

    TVgObject fresh = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
    // The filter expected is that of an untouched renderer, not the 2 set above, because reading
    // does not bring it back.
    const Settings expected = {7, -3, 1, 5, 3, Of(fresh).filter};
    for (TVgFileMode mode : {kVgFileModeText, kVgFileModeNormal}) {
        const std::vector<TVgObject> read = Read(mode == kVgFileModeText ? text : Write({renderer}, mode));
        ASSERT_EQ(read.size(), 1u) << "the elements belong to the renderer, mode " << mode;
        ASSERT_NE(read[0], nullptr);
        EXPECT_EQ(VgRenderer_GetType(read[0]), kVgRendererTypeInteractive);
        EXPECT_EQ(Of(read[0]), expected) << "the texture filter has no file form, mode " << mode;
    }
    // Covers the writes and both reads: none of them may have posted an error.
    EXPECT_TRUE(Errors::calls.empty());
}

// The hints also travel in IR_TextureFilterMode, whatever its name says, so removing either
// element from the text must still leave 3 in the renderer read back.
TEST_F(LyrelFileTest, BothHintElementsCarryTheContextHints) {
    TVgObject renderer = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
    ASSERT_EQ(VgInteractiveRenderer_SetKyvexContextHints(renderer, 3), kVgSuccess);
    std::string text = Write({renderer}, kVgFileModeText);
    /* Each element alone still brings the hints. */
    for (const char *kept : {"IR_KyvexContextHints", "IR_TextureFilterMode"}) {
        const char *dropped =
            std::string(kept) == "IR_TextureFilterMode" ? "IR_KyvexContextHints" : "IR_TextureFilterMode";
        std::string edited = text;
        const size_t at = edited.find(dropped);
        ASSERT_NE(at, std::string::npos);
        // The cut runs from the element's name to the end of the line holding its first closing
        // parenthesis, and leaves the newline. It relies on the element having no inner
        // parentheses.
        const size_t end = edited.find('\n', edited.find(')', at));
        edited.erase(at, end - at);
        const std::vector<TVgObject> read = Read(edited);
        ASSERT_EQ(read.size(), 1u) << edited;
        ASSERT_NE(read[0], nullptr) << edited;
        uint32_t hints = 0;
        EXPECT_EQ(VgInteractiveRenderer_GetKyvexContextHints(read[0], &hints), kVgSuccess);
        EXPECT_EQ(hints, 3u) << "through " << kept;
    }
}

TEST_F(LyrelFileTest, OlderElementsAreReadAndTheOldBooleanTakesOnlyTrueOrFalse) {
    /* A renderer with one element, as an earlier version wrote it. */
    auto file = [&](const char *element) {
        // The element follows the renderer inside one container, and reading that container is
        // expected to give a single object, the renderer with the element applied.
        return TextFile(std::string("Container (\n InteractiveRenderer ( )\n ") + element + "\n)\n");
    };
    // A vendor of -1 in the expected settings stands for the defaults of both ids. The other
    // fields an element does not set are filled in by the loop, since the defaults are known only
    // at run time.
    struct Case {
        const char *element;
        bool reads;
        Settings expected;
    } cases[] = {
        {"InteractivePreferences ( 9 4 )", true, {9, 4, 0, 0, 0, 0}},
        {"InteractiveCSGEquation ( 6 )", true, {-1, -1, 0, 6, 0, 0}},
        {"InteractiveDoubleBufferBypass ( \"tRUe\" )", true, {-1, -1, 1, 0, 0, 0}},
        {"InteractiveDoubleBufferBypass ( \"FALSE\" )", true, {-1, -1, 0, 0, 0, 0}},
        {"InteractiveDoubleBufferBypass ( \"maybe\" )", false, {}},
    };
    TVgObject fresh = Own(VgRenderer_NewFromType(kVgRendererTypeInteractive));
    const Settings defaults = Of(fresh);
    for (Case &c : cases) {
        if (c.reads) {
            // The comma operator puts both assignments under the one condition. For
            // "InteractivePreferences ( 9 4 )" the ids stay 9 and 4, and bypass and equation are
            // replaced by the defaults below.
            if (c.expected.vendor == -1) c.expected.vendor = defaults.vendor, c.expected.engine = defaults.engine;
            if (std::string(c.element).find("Bypass") == std::string::npos) c.expected.bypass = defaults.bypass;
            if (std::string(c.element).find("CSG") == std::string::npos) c.expected.equation = defaults.equation;
            c.expected.hints = defaults.hints;
            c.expected.filter = defaults.filter;
        }
        // Without this a warning from one case would still be there when the next one is checked.
        Warnings::calls.clear();
        const std::vector<TVgObject> read = Read(file(c.element));
        ASSERT_EQ(read.size(), 1u) << c.element;
        ASSERT_NE(read[0], nullptr) << c.element;
        // A bad word costs only the element: the renderer is still read, with its default
        // settings, and a warning tells of the failure.
        if (!c.reads) {
            EXPECT_TRUE(Warned(kVgWarningReadFailed)) << c.element << ": a word other than True or False fails";
            EXPECT_EQ(Of(read[0]), defaults) << c.element << " changes nothing";
            continue;
        }
        EXPECT_FALSE(Warned(kVgWarningReadFailed)) << c.element;
        EXPECT_EQ(Of(read[0]), c.expected) << c.element;
    }
}

// The equation element has no renderer before it, only a string. It must neither become an object
// of its own nor spoil the reading of that string.
TEST_F(LyrelFileTest, AnElementAfterSomethingElseChangesNothing) {
    const std::string edited = TextFile("Container (\n CString ( \"hello\" )\n IR_CSGEquation ( 4 )\n)\n");
    const std::vector<TVgObject> read = Read(edited);
    ASSERT_EQ(read.size(), 1u) << edited;
    ASSERT_NE(read[0], nullptr) << "the element is dropped, the read succeeds\n" << edited;
    char *chars = nullptr;
    ASSERT_EQ(VgCString_GetString(read[0], &chars), kVgSuccess);
    EXPECT_STREQ(chars, "hello");
    VgCString_EmptyData(&chars);
}

TEST_F(LyrelFileTest, AGeometrysCSGIdReachesTheEngineOnlyOnceAnEquationIsSet) {
    MakeView(32, 32, true);
    const uint32_t id = 5;
    TVgObject set = Own(VgAttributeSet_New());
    ASSERT_EQ(VgAttributeSet_Add(set, 'csgi', &id), kVgSuccess) << "the plug-in registers the attribute type";
    TVgTriangleData triangle = {};
    triangle.vertices[0].point = {-1, -1, 0};
    triangle.vertices[1].point = {1, -1, 0};
    triangle.vertices[2].point = {0, 1, 0};
    triangle.triangleAttributeSet = set;
    // Collects the values sent to the engine under one tag, in order. An empty result means the
    // tag was never sent.
    auto tags = [](uint32_t tag) {
        std::vector<uint32_t> values;
        for (const RecordingEngine::Event &e : RecordingEngine::Of("setInt"))
            if (e.tag == tag) values.push_back(e.value);
        return values;
    };
    ASSERT_EQ(Frame([&] { VgTriangle_Submit(&triangle, view); }), kVgViewStatusDone);
    EXPECT_TRUE(tags(kKyTagCSGId).empty()) << "no equation yet";

    ASSERT_EQ(VgInteractiveRenderer_SetCSGEquation(renderer, 3), kVgSuccess);
    // Drops the first frame's events, so the counts and positions below belong to the second frame
    // alone.
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame([&] { VgTriangle_Submit(&triangle, view); }), kVgViewStatusDone);
    // The braces make a list holding the one value 3, so the equation has to be sent exactly once
    // in the frame.
    EXPECT_EQ(tags(kKyTagCSGEquation), std::vector<uint32_t>{3});
    EXPECT_EQ(tags(kKyTagCSGId), std::vector<uint32_t>{id});
    // Each index ends at the last event of its kind. If no triangle was recorded, triAt stays 0
    // and the comparison fails, as nothing is less than 0.
    size_t idAt = 0, triAt = 0;
    for (size_t i = 0; i < RecordingEngine::Events().size(); ++i) {
        const RecordingEngine::Event &e = RecordingEngine::Events()[i];
        if (e.what == "setInt" && e.tag == kKyTagCSGId) idAt = i;
        if (e.what == "tri") triAt = i;
    }
    EXPECT_LT(idAt, triAt) << "the id goes out before the geometry it belongs to";
}

}  // namespace
