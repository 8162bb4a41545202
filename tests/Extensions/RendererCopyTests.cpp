/*
 * Renderers of a plug-in duplicated: a class's own 'copy' or 'dupl' makes
 * the duplicate, carrying the renderer's setting, where the renderer base's
 * 'copy', which a class with neither inherits, makes a fresh renderer of
 * the class.
 */
#include "PlugInFixture.h"

#include <vector>

namespace {

// Duplicates renderers of three plug-in classes and checks which of the plug-in's methods ran,
// which setting the duplicate holds and that nothing was posted. The fixture starts the library,
// then has errors and warnings collected in two global vectors, which it empties so that a test
// sees only posts of its own. Which method ran is known from the plug-in's debugger output,
// counted by Count. A renderer starts at 0.5 and is set to 2.5, so the value read back tells a
// carried setting from a fresh one.
std::vector<int32_t> gErrors, gWarnings;
void OnError(int32_t, int32_t last, int32_t) { gErrors.push_back(last); }
void OnWarning(int32_t, int32_t last, int32_t) { gWarnings.push_back(last); }

class RendererCopies : public PlugInTest {
protected:
    void SetUp() override {
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        ASSERT_EQ(VgError_Register(OnError, 0), kVgSuccess);
        ASSERT_EQ(VgWarning_Register(OnWarning, 0), kVgSuccess);
        gErrors.clear();
        gWarnings.clear();
    }
    static float Setting(TVgObject renderer) {
        float setting = -1;
        uint32_t size = 0;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a float. When the call fails without writing, -1 goes back, which matches
        // neither 0.5 nor 2.5.
        EXPECT_EQ(VgRenderer_GetConfigurationData(renderer, reinterpret_cast<unsigned char *>(&setting), sizeof setting,
                                                  &size),
                  kVgSuccess);
        return setting;
    }
};

TEST_F(RendererCopies, EachClassDuplicatesThroughTheMethodItAnswersItselfOrAsAFreshRenderer) {
    const struct Case {
        TVgObjectType type;
        const char *what;
        size_t copies, duplicates;
        float setting; /* of the duplicate */
    } cases[] = {
        {'rcpy', "a class with its own 'copy'", 1, 0, 2.5f},
        {'rdup', "a class with its own 'dupl'", 0, 1, 2.5f},
        {'rnon', "a class with neither", 0, 0, 0.5f},
    };
    for (const Case &c : cases) {
        TVgObject renderer = VgRenderer_NewFromType(c.type);
        ASSERT_NE(renderer, nullptr) << c.what;
        EXPECT_EQ(Setting(renderer), 0.5f) << c.what << ": a new renderer";
        float setting = 2.5f;
        ASSERT_EQ(
            VgRenderer_SetConfigurationData(renderer, reinterpret_cast<unsigned char *>(&setting), sizeof setting),
            kVgSuccess);
        // Drops what was reported up to here, so the counts below cover the one duplicate and not
        // the case before.
        Clear();
        TVgObject copy = VgObject_Duplicate(renderer);
        ASSERT_NE(copy, nullptr) << c.what;
        EXPECT_EQ(VgRenderer_GetType(copy), c.type) << c.what;
        EXPECT_EQ(Setting(copy), c.setting) << c.what;
        // Read after the duplicate is made, so a method that moved the setting or wrote to the
        // wrong side would show.
        EXPECT_EQ(Setting(renderer), 2.5f) << c.what << ": the source keeps its setting";
        EXPECT_EQ(Count("renderers: copy"), c.copies) << c.what;
        EXPECT_EQ(Count("renderers: dupl"), c.duplicates) << c.what;
        EXPECT_TRUE(gErrors.empty() && gWarnings.empty()) << c.what << ": nothing is posted";
        EXPECT_EQ(VgObject_Dispose(copy), kVgSuccess);
        EXPECT_EQ(VgObject_Dispose(renderer), kVgSuccess);
    }
}

/* The base's 'copy' is what a class without either inherits: called on
 * any renderer, it makes a fresh one of the renderer's class. */
TEST_F(RendererCopies, TheRendererBaseAnswersCopyAndNotDupl) {
    TVgXObjectClass base = VgXObjectHierarchy_FindClassByType(kVgSharedTypeRenderer);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(VgXObjectClass_GetMethod(base, kVgXMethodTypeObjectDuplicate), nullptr);
    auto copyMethod = reinterpret_cast<TVgXObjectCopyMethod>(VgXObjectClass_GetMethod(base, kVgXMethodTypeObjectCopy));
    ASSERT_NE(copyMethod, nullptr);
    // 'rdup' has a 'dupl' of its own that would carry 2.5 over. Calling the base's method directly
    // goes past it, so 0.5 and no report show that the base's method did the work.
    TVgObject renderer = VgRenderer_NewFromType('rdup');
    ASSERT_NE(renderer, nullptr);
    float setting = 2.5f;
    ASSERT_EQ(VgRenderer_SetConfigurationData(renderer, reinterpret_cast<unsigned char *>(&setting), sizeof setting),
              kVgSuccess);
    TVgObject fresh = copyMethod(renderer);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(VgRenderer_GetType(fresh), (TVgObjectType)'rdup');
    EXPECT_EQ(Setting(fresh), 0.5f) << "no setting is carried over";
    EXPECT_EQ(Count("renderers: dupl"), 0u);
    VgObject_Dispose(fresh);
    VgObject_Dispose(renderer);
    EXPECT_TRUE(gErrors.empty() && gWarnings.empty());
}

}  // namespace
