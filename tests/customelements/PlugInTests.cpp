/*
 * The plug-in as the core library loads it: its two classes registered by
 * name at the start with fresh negative element types and their version,
 * registered again after a restart, and the data functions refusing to work
 * while the library is down.
 */
#include "CustomElementsTest.h"

namespace {

using PlugInTest = CustomElementsTest;

TEST_F(PlugInTest, TheStartRegistersBothClassesByNameWithNegativeTypes) {
    for (const char *name : {"Tavrin:NameElement", "Tavrin:URLElement"}) {
        EXPECT_TRUE(VgObjectHierarchy_IsNameRegistered(name)) << name;
        TVgElementType type = TypeOf(name);
        EXPECT_LT(type, 0) << name;
        uint32_t version = 0;
        EXPECT_EQ(VgXObjectHierarchy_GetClassVersion((TVgObjectType)type, &version), kVgSuccess) << name;
        EXPECT_EQ(version, 0x10000u) << name;
        uint32_t size = 0;
        EXPECT_EQ(VgElementType_GetElementSize(type, &size), kVgSuccess) << name;
        EXPECT_GT(size, 0u) << name;
    }
    EXPECT_NE(NameType(), UrlType());
}

TEST_F(PlugInTest, AfterARestartTheClassesAreRegisteredAgainAndTheFunctionsUseThem) {
    TVgObject set = VgSet_New();
    ASSERT_EQ(CENameElement_SetData(set, "before"), kVgSuccess);
    VgObject_Dispose(set);
    while (VgIsInitialized()) VgExit();

    ASSERT_EQ(VgInitialize(), kVgSuccess);
    ASSERT_TRUE(VgObjectHierarchy_IsNameRegistered("Tavrin:NameElement"));
    set = Own(VgSet_New());
    ASSERT_EQ(CENameElement_SetData(set, "after"), kVgSuccess);
    ASSERT_EQ(SetUrl(set, "u", "d", 1), kVgSuccess);
    EXPECT_EQ(NameOf(set), "after");
    EXPECT_EQ(UrlOf(set), (Url{"u", "d", true, 1}));
    EXPECT_TRUE(VgShape_ContainsElement(set, NameType()));
}

/* Without the core library nothing is done and nothing breaks. */
TEST(PlugInDownTest, TheFunctionsFailWhileTheLibraryIsDown) {
    while (VgIsInitialized()) VgExit();
    TCEUrlElementData data = {const_cast<char *>("u"), nullptr, 0};
    char *name = nullptr;
    TCEUrlElementData *url = nullptr;
    EXPECT_EQ(CENameElement_SetData(nullptr, "n"), kVgFailure);
    EXPECT_EQ(CEUrlElement_SetData(nullptr, &data), kVgFailure);
    EXPECT_EQ(CEUrlElement_SetData(nullptr, nullptr), kVgFailure);
    (void)CENameElement_GetData(nullptr, &name);
    (void)CEUrlElement_GetData(nullptr, &url);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(url, nullptr);
    EXPECT_EQ(CENameElement_EmptyData(&name), kVgSuccess);
    EXPECT_EQ(CEUrlElement_EmptyData(&url), kVgSuccess);
}

}  // namespace
