/*
 * The group kinds: what each accepts and how it refuses, their types through
 * the exports, and the display group's state word with the order in which
 * its exports check what they are given.
 */
#include "GroupTestObjects.h"
#include "SceneStateFixture.h"

#include "Object/Shape/Light/Light.h"

#include <functional>

namespace {

using namespace group_test;

class GroupKindTest : public SceneStateTest {};

// Tries every object on every kind of group and compares the outcome with a table, then checks the
// log: silence for an accepted object, exactly one error for a refused one.
TEST_F(GroupKindTest, EachKindTakesOnlyWhatItHolds) {
    const TVgLightData on = {kVgTrue, 1, {1, 1, 1}};
    // The order matters: each `takes` row is indexed by it, and index 9 is singled out below. A
    // new object belongs at the end, with one more entry in every row.
    const std::pair<const char *, TVgObject> objects[] = {
        {"geometry", Own(NewOfFamily('gmtr'))},       {"transform", Own(NewOfFamily('xfrm'))},
        {"attribute set", Own(ZiAttributeSet_New())}, {"display group", Own(ZiDisplayGroup_New())},
        {"unknown", Own(NewOfFamily('unkn'))},        {"plain group", Own(ZiGroup_New())},
        {"light group", Own(ZiLightGroup_New())},     {"light", Own(ZiAmbientLight_New(&on))},
        {"string", Own(VgCString_New("text"))},       {"shape of no kind", Own(NewOfFamily('tfam'))},
    };
    struct Kind {
        TVgObject (*make)(void);
        // Also the class name expected in the error text, so it has to match what the library
        // calls the class.
        const char *name;
        std::vector<bool> takes; /* in the order of the objects above */
    } const kinds[] = {
        {ZiGroup_New, "Group", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {ZiDisplayGroup_New, "DisplayGroup", {1, 1, 1, 1, 1, 0, 0, 0, 0, 1}},
        {ZiOrderedDisplayGroup_New, "OrderedDisplayGroup", {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
        {ZiIOProxyDisplayGroup_New, "IOProxyDisplayGroup", {1, 1, 1, 1, 1, 0, 0, 0, 0, 1}},
        {ZiLightGroup_New, "LightGroup", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {ZiInfoGroup_New, "InfoGroup", {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Kind &k : kinds) {
        // One group per kind collects all the objects it accepts. The groups among the objects
        // stay empty themselves, so no add here can be refused as a cycle.
        TVgObject group = Own(k.make());
        for (size_t i = 0; i < std::size(objects); ++i) {
            auto [what, object] = objects[i];
            const bool added = VgGroup_AddObject(group, object) != nullptr;
            EXPECT_EQ(added, k.takes[i]) << k.name << " given a " << what;
            if (added) {
                EXPECT_TRUE(NothingPosted());
                continue;
            }
            // Read from the object's own class record, so the expected text also fits the test
            // classes made on demand. A string refused by the light group gives a text ending in
            // `to "LightGroup"`.
            const std::string className = object->header.objectClass->name;
            std::string text = "Adding \"" + className + "\" to \"" + k.name + "\"";
            /* a drawable shape of no kind reaches the ordered group's own add */
            if (std::string(k.name) == "OrderedDisplayGroup" && i == 9) text = className;
            EXPECT_TRUE(OnlyError(kVgErrorCannotAddToGroup, text)) << k.name << " given a " << what;
        }
    }
}

// The group type names the level just below Group, the display type the level below that. An
// ordered display group therefore answers "display" to the first question and "ordered" to the
// second.
TEST_F(GroupKindTest, TypesBelowTheGroupAndTheDisplayGroup) {
    const struct {
        TVgObject (*make)(void);
        // A `display` of 0 marks a kind that is no display group; the invalid type and an error
        // are expected for it.
        TVgObjectType group, display;
    } cases[] = {
        {ZiGroup_New, kVgShapeTypeGroup, 0},
        {ZiDisplayGroup_New, kVgGroupTypeDisplay, kVgGroupTypeDisplay},
        {ZiOrderedDisplayGroup_New, kVgGroupTypeDisplay, kVgDisplayGroupTypeOrdered},
        {ZiIOProxyDisplayGroup_New, kVgGroupTypeDisplay, kVgDisplayGroupTypeIOProxy},
        {ZiLightGroup_New, kVgGroupTypeLight, 0},
        {ZiInfoGroup_New, kVgGroupTypeInfo, 0},
    };
    for (const auto &c : cases) {
        TVgObject group = Own(c.make());
        EXPECT_EQ(VgGroup_GetType(group), c.group);
        EXPECT_EQ(VgDisplayGroup_GetType(group), c.display ? c.display : kVgObjectTypeInvalid);
        // The log covers both calls above, so this also shows that asking a group for its group
        // type posts nothing.
        if (c.display)
            EXPECT_TRUE(NothingPosted());
        else
            EXPECT_TRUE(OnlyError(kVgErrorInvalidObject, "group"));
    }
    // The same question for groups made through the exported constructors instead of the internal
    // ones.
    const std::pair<TVgObject (*)(void), TVgObjectType> exported[] = {
        {VgGroup_New, kVgShapeTypeGroup},
        {VgDisplayGroup_New, kVgGroupTypeDisplay},
        {VgOrderedDisplayGroup_New, kVgGroupTypeDisplay},
        {VgIOProxyDisplayGroup_New, kVgGroupTypeDisplay},
        {VgLightGroup_New, kVgGroupTypeLight},
        {VgInfoGroup_New, kVgGroupTypeInfo},
    };
    for (auto [make, type] : exported) EXPECT_EQ(VgGroup_GetType(Own(make())), type);
}

TEST_F(GroupKindTest, TheDisplayGroupStateIsAnyWordAndAnEdit) {
    TVgObject group = Own(VgOrderedDisplayGroup_New());
    TVgDisplayGroupState state = 0;
    ASSERT_EQ(VgDisplayGroup_GetState(group, &state), kVgSuccess);
    // The six flags add up to 63; without inline, whose bit is 2, that leaves 61.
    EXPECT_EQ(state, 61u) << "every flag but inline";
    const uint32_t edit = ZiShared_GetEditIndex(group);
    // Sets the inline bit, clears the other five and adds high bits that belong to no flag.
    // Reading back the identical word shows that nothing is masked off.
    ASSERT_EQ(VgDisplayGroup_SetState(group, 0xFFFF0002u), kVgSuccess);
    ASSERT_EQ(VgDisplayGroup_GetState(group, &state), kVgSuccess);
    EXPECT_EQ(state, 0xFFFF0002u);
    // Setting the state must move the edit index, or whoever compares indices would miss the
    // change.
    EXPECT_NE(ZiShared_GetEditIndex(group), edit);
    // Copied after the change, so a copy that merely started with the default 61 would be caught.
    TVgObject copy = Own(VgObject_Duplicate(group));
    ASSERT_EQ(VgDisplayGroup_GetState(copy, &state), kVgSuccess);
    EXPECT_EQ(state, 0xFFFF0002u) << "a duplicate keeps the state";
    EXPECT_EQ(VgDisplayGroup_GetState(group, nullptr), kVgFailure);
    EXPECT_TRUE(OnlyError(kVgErrorParameterNULL, "groupState"));
}

/* An object that is not valid is refused before anything reads its class; a
 * valid one that is not a group is first asked its group type, which says
 * why, and then refused. */
TEST_F(GroupKindTest, TheStateExportsCheckTheObjectBeforeAskingItsGroupType) {
    // Not handed to Own, because it is disposed on the next line and must not be disposed a second
    // time by the fixture.
    TVgObject disposed = NewOfFamily('gmtr');
    ZiObject_Dispose(disposed);
    int notAnObject = 0;
    TVgDisplayGroupState state = 0;
    // Each bad object with the code expected for it: the disposed one is told apart from a pointer
    // that was no object at all.
    const std::pair<TVgObject, int32_t> bad[] = {{nullptr, kVgErrorInvalidObject},
                                                 {reinterpret_cast<TVgObject>(&notAnObject), kVgErrorInvalidObject},
                                                 {disposed, kVgErrorInvalidObjectClass}};
    for (auto [object, code] : bad) {
        // The lambdas have different types, so std::function is what lets both exports run through
        // one loop.
        for (const std::function<TVgStatus()> &call :
             std::vector<std::function<TVgStatus()>>{[&] { return VgDisplayGroup_GetState(object, &state); },
                                                     [&] { return VgDisplayGroup_SetState(object, 0); }}) {
            EXPECT_EQ(call(), kVgFailure);
            // Exactly one error shows that the group type was not asked for; that question would
            // have added an error of its own, as it does for the geometry below. The ASSERT also
            // guards the `errors[0]` that follows.
            ASSERT_EQ(log->errors.size(), 1u) << Describe();
            EXPECT_EQ(log->errors[0].code, code);
            log->Clear();
        }
    }
    TVgObject geometry = Own(NewOfFamily('gmtr')), lights = Own(ZiLightGroup_New());
    EXPECT_EQ(VgDisplayGroup_SetState(geometry, 0), kVgFailure);
    // The first error comes from the group type question, the second from the state export itself.
    ASSERT_EQ(log->errors.size(), 2u);
    EXPECT_EQ(log->errors[0].code, kVgErrorInvalidObjectClass);
    EXPECT_NE(log->errors[0].text.find("is not a subclass of Group!"), std::string::npos) << log->errors[0].text;
    EXPECT_EQ(log->errors[1].code, kVgErrorInvalidObject);
    // Reading `log->errors` directly leaves the entries in place, so they are cleared before the
    // next check.
    log->Clear();
    // A light group is a group, so its type question is answered without an error and only the
    // export's own refusal is left.
    EXPECT_EQ(VgDisplayGroup_GetState(lights, &state), kVgFailure);
    EXPECT_TRUE(OnlyError(kVgErrorInvalidObject, "group")) << "a group of another kind";
}

}  // namespace
