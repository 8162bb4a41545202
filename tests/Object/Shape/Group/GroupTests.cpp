/*
 * The group base class: random edits against a vector model, the cycle
 * check against brute-force reachability, positions of another group or of
 * none, the exports' refusals, lookups by type and by object, references
 * held and handed back, duplication of whole trees, positions extended by a
 * class of an extension, and running out of memory while adding or
 * duplicating.
 */
#include "GroupTestObjects.h"
#include "SceneStateFixture.h"

#include "Object/SharedObject.h"
#include "Object/Shape/Light/Light.h"
#include "Object/String.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>

namespace {

using namespace group_test;

// Supplies groups and shapes that the fixture owns, and walks made through the exports. Contents
// walks with the internal calls instead, so comparing both with a model covers the two layers.
class GroupTest : public SceneStateTest {
protected:
    // The fixture keeps one reference to what this returns; the reference counts expected in the
    // tests include it.
    TVgObject Group(TVgObject (*construct)(void) = ZiGroup_New) { return Own(construct()); }
    TVgObject Shape(TVgObjectType family) { return Own(NewOfFamily(family)); }
    /* The positions of a group, first to last and last to first. */
    static std::vector<TVgGroupPosition> Forward(TVgObject group) {
        // The walk ends when the export sets the position to null, which is also how an empty
        // group answers the first call.
        std::vector<TVgGroupPosition> walk;
        TVgGroupPosition p = nullptr;
        for (VgGroup_GetFirstPosition(group, &p); p; VgGroup_GetNextPosition(group, &p)) walk.push_back(p);
        return walk;
    }
    static std::vector<TVgGroupPosition> Backward(TVgObject group) {
        // Follows the links the other way, so a link mended in only one direction shows up as a
        // difference from Forward.
        std::vector<TVgGroupPosition> walk;
        TVgGroupPosition p = nullptr;
        for (VgGroup_GetLastPosition(group, &p); p; VgGroup_GetPreviousPosition(group, &p)) walk.push_back(p);
        return walk;
    }
};

/* A plain group against a vector of (object, position). */
TEST_F(GroupTest, RandomEditsAgreeWithAVectorModel) {
    // The group and the model get the same random edit at each step and are then compared in full,
    // so a failure names the first step at which they part.
    TVgObject group = Group();
    // Two geometries make counting by type differ from counting one object. The display group
    // stays empty, so adding it cannot close a cycle.
    const std::vector<TVgObject> pool = {Shape('gmtr'), Shape('gmtr'), Shape('styl'), Own(ZiAttributeSet_New()),
                                         Group(ZiDisplayGroup_New)};
    // Parallel vectors: `positions[i]` is the position that holds `objects[i]`, and every edit has
    // to keep the two in step.
    std::vector<TVgObject> objects;
    std::vector<TVgGroupPosition> positions;
    // A fixed seed gives the same edits on each run, so a failing step can be reproduced.
    std::mt19937 rng(15);
    auto pick = [&] { return pool[rng() % pool.size()]; };
    // Needs at least one position, since it takes a remainder by the size; the first branch below
    // sees to that.
    auto index = [&] { return rng() % positions.size(); };
    for (int step = 0; step < 400; ++step) {
        // Of 20 values, 6 append, 4 insert, 3 replace, 5 remove, 1 empties by type and 1 may empty
        // the group. Additions outweigh removals, so the group grows between the emptyings.
        const uint32_t op = rng() % 20;
        // An empty group gets an append whatever the draw, because all the other single edits need
        // a position to work on.
        if (positions.empty() || op < 6) {
            TVgObject o = pick();
            TVgGroupPosition p = VgGroup_AddObject(group, o);
            ASSERT_NE(p, nullptr) << step;
            objects.push_back(o);
            positions.push_back(p);
        } else if (op < 10) {
            const size_t i = index();
            const bool before = op < 8;
            TVgObject o = pick();
            TVgGroupPosition p = before ? VgGroup_AddObjectBefore(group, positions[i], o)
                                        : VgGroup_AddObjectAfter(group, positions[i], o);
            ASSERT_NE(p, nullptr) << step;
            // Inserting after the position at index 2 puts the new entry at index 3, inserting
            // before it at index 2.
            objects.insert(objects.begin() + i + (before ? 0 : 1), o);
            positions.insert(positions.begin() + i + (before ? 0 : 1), p);
        } else if (op < 13) {
            const size_t i = index();
            TVgObject o = pick();
            // Only the object changes. `positions` is left as it is, so the comparison below also
            // proves that the position survives the replacement.
            ASSERT_EQ(VgGroup_SetPositionObject(group, positions[i], o), kVgSuccess) << step;
            objects[i] = o;
        } else if (op < 18) {
            const size_t i = index();
            TVgObject removed = VgGroup_RemovePosition(group, positions[i]);
            EXPECT_EQ(removed, objects[i]) << step;
            // The caller receives the reference the position held. Without this dispose the counts
            // at the end of the test would be too high.
            if (removed) ZiObject_Dispose(removed);
            objects.erase(objects.begin() + i);
            positions.erase(positions.begin() + i);
        } else if (op == 18) {
            ASSERT_EQ(VgGroup_EmptyObjectsOfType(group, 'gmtr'), kVgSuccess);
            // Runs from the back so that an erase moves only entries already visited. The test
            // `i-- > 0` ends the loop at zero without an unsigned index wrapping into the body.
            for (size_t i = objects.size(); i-- > 0;)
                if (ZiObject_IsType(objects[i], 'gmtr')) {
                    objects.erase(objects.begin() + i);
                    positions.erase(positions.begin() + i);
                }
        } else if (rng() % 4 == 0) {
            // Taken for one in four draws of 19, about once in 80 steps, so that the group has
            // time to grow. In the other draws nothing is edited, yet the checks still run.
            ASSERT_EQ(VgGroup_EmptyObjects(group), kVgSuccess);
            objects.clear();
            positions.clear();
        }
        ASSERT_EQ(Contents(group), objects) << "step " << step;
        ASSERT_EQ(Forward(group), positions) << "step " << step;
        std::vector<TVgGroupPosition> reversed(positions.rbegin(), positions.rend());
        ASSERT_EQ(Backward(group), reversed) << "step " << step;
        // Starting values that a correct answer is unlikely to match, so a call that succeeds
        // without writing its result is noticed.
        uint32_t count = 99, geometries = 99;
        ASSERT_EQ(VgGroup_CountObjects(group, &count), kVgSuccess);
        ASSERT_EQ(VgGroup_CountObjectsOfType(group, 'gmtr', &geometries), kVgSuccess);
        EXPECT_EQ(count, objects.size());
        EXPECT_EQ(geometries, std::count_if(objects.begin(), objects.end(),
                                            [](TVgObject o) { return ZiObject_IsType(o, 'gmtr'); }));
    }
    // An object at three positions must count 4: the fixture's reference and one for each
    // position. A reference lost or leaked by any of the edits shows here.
    for (TVgObject o : pool)
        EXPECT_EQ(ZiShared_GetReferenceCount(o), 1 + std::count(objects.begin(), objects.end(), o))
            << "each position holds one reference";
}

/* Plain, display, ordered and I/O proxy groups added to one another at
 * random; reachability is worked out on the model's edges. */
TEST_F(GroupTest, AnAddIsRefusedExactlyWhenItWouldMakeACycle) {
    // Ten groups take these in turn by `i % 4`, which gives three plain, three display, two
    // ordered and two I/O proxy groups.
    TVgObject (*const kinds[])(void) = {ZiGroup_New, ZiDisplayGroup_New, ZiOrderedDisplayGroup_New,
                                        ZiIOProxyDisplayGroup_New};
    std::vector<TVgObject> groups;
    for (int i = 0; i < 10; ++i) groups.push_back(Group(kinds[i % 4]));
    // A multimap, because one group may hold another at several positions.
    std::multimap<size_t, size_t> holds; /* group -> group it holds */
    // Depth-first search over the model's edges. `from` is itself the first group tested, so a
    // group reaches itself and adding it to itself counts as a cycle.
    auto reaches = [&](size_t from, size_t to) {
        std::vector<size_t> todo = {from};
        std::vector<bool> seen(groups.size());
        while (!todo.empty()) {
            size_t g = todo.back();
            todo.pop_back();
            if (g == to) return true;
            // Repeated edges and shared groups lead to the same place many times; each group is
            // expanded once.
            if (seen[g]) continue;
            seen[g] = true;
            for (auto [it, end] = holds.equal_range(g); it != end; ++it) todo.push_back(it->second);
        }
        return false;
    };
    std::mt19937 rng(7);
    int refused = 0, added = 0;
    for (int step = 0; step < 600; ++step) {
        const size_t a = rng() % groups.size(), b = rng() % groups.size();
        // Such a pair would be refused for its kind and not for a cycle, which would upset the
        // comparison below.
        if (ZiGroup_GetType(groups[a]) != kVgShapeTypeGroup && ZiGroup_GetType(groups[b]) == kVgShapeTypeGroup)
            continue; /* a display group takes no plain group */
        // Adding b to a closes a loop exactly when b already leads to a. If 5 holds 7 and 7 holds
        // 2, adding 5 to 2 must be refused.
        const bool cycle = reaches(b, a);
        uint32_t before = 0, after = 0;
        VgGroup_CountObjects(groups[a], &before);
        log->Clear();
        TVgGroupPosition p = VgGroup_AddObject(groups[a], groups[b]);
        VgGroup_CountObjects(groups[a], &after);
        // Checks both directions at once: no cycle gets in, and no harmless add is turned away.
        ASSERT_EQ(p == nullptr, cycle) << "adding " << b << " to " << a;
        if (cycle) {
            ASSERT_TRUE(OnlyError(kVgErrorCannotAddToGroup, "Cycle detected."));
            EXPECT_EQ(after, before);
            ++refused;
        } else {
            // Only accepted adds become edges, so the model stays free of cycles like the groups
            // it describes.
            holds.insert({a, b});
            ++added;
        }
    }
    // Keeps the test from passing on a run in which one of the two outcomes hardly came up.
    EXPECT_GT(refused, 50);
    EXPECT_GT(added, 50);
    /* the groups hold one another: empty them so that they can go */
    for (TVgObject g : groups) ZiGroup_EmptyObjects(g);
}

// Calls the internal functions, where a missing position has its own message. The exports' checks
// on the same argument are tested separately below.
TEST_F(GroupTest, PositionsOfAnotherGroupOrOfNoneAreRefused) {
    TVgObject group = Group(), other = Group(), object = Shape('gmtr');
    // Both positions hold the same object, so the foreign one can be told apart only by the group
    // it belongs to.
    TVgGroupPosition mine = ZiGroup_AddObject(group, object), foreign = ZiGroup_AddObject(other, object);
    ASSERT_TRUE(mine && foreign);
    TVgObject out = nullptr;
    const std::pair<TVgGroupPosition, const char *> bad[] = {{nullptr, "Must pass non-NULL position"},
                                                             {foreign, "Position doesn't belong to group"}};
    for (auto [position, text] : bad) {
        // Each call reports whether it failed in its own way: null from those that return a
        // position or an object, kVgFailure from those that return a status.
        const std::function<bool()> calls[] = {
            [&] { return ZiGroup_AddObjectBefore(group, position, object) == nullptr; },
            [&] { return ZiGroup_AddObjectAfter(group, position, object) == nullptr; },
            [&] { return ZiGroup_SetPositionObject(group, position, object) == kVgFailure; },
            [&] { return ZiGroup_RemovePosition(group, position) == nullptr; },
            [&] { return ZiGroup_GetPositionObject(group, position, &out) == kVgFailure && out == nullptr; },
            [&] {
                // The walking calls write through the pointer they get. They are given a copy so
                // that the bad position stays the same for the calls after them.
                TVgGroupPosition p = position;
                return ZiGroup_GetNextPosition(group, &p) == kVgFailure;
            },
            [&] {
                TVgGroupPosition p = position;
                return ZiGroup_GetPreviousPositionOfType(group, 'gmtr', &p) == kVgFailure;
            },
            [&] {
                TVgGroupPosition p = position;
                return ZiGroup_GetNextObjectPosition(group, object, &p) == kVgFailure;
            },
        };
        for (size_t i = 0; i < std::size(calls); ++i) {
            EXPECT_TRUE(calls[i]()) << "call " << i << ": " << text;
            EXPECT_TRUE(OnlyError(kVgErrorInvalidGroupPosition, text)) << "call " << i;
        }
    }
    // None of the 16 refused calls, eight for each bad position, may have touched the group.
    EXPECT_EQ(Contents(group), std::vector<TVgObject>{object});
    // The base class's own removal, called directly, makes the same check but reports it with a
    // text of its own.
    EXPECT_EQ(ZiGroupBase_RemovePosition(group, foreign), nullptr);
    EXPECT_TRUE(OnlyError(kVgErrorInvalidGroupPosition, "Remove Position"));
}

TEST_F(GroupTest, ExportsRefuseBadArgumentsInTheirOrder) {
    // The view is a valid object that a group cannot hold, so its refusal is told apart from that
    // of a null object.
    TVgObject group = Group(), object = Shape('gmtr'), view = Own(VgView_New());
    // `none` is a null position whose address can be passed. A null address is reported as
    // "position", a null behind a good address as "*position".
    TVgGroupPosition position = VgGroup_AddObject(group, object), none = nullptr;
    TVgObject out = nullptr;
    uint32_t count = 0;
    // Where several arguments are bad, the name in the error shows which one is checked first.
    // AddObjectBefore with a null position and a null object complains of the position. The order
    // is not the same everywhere: with type 0 and a null pointer, GetFirstPositionOfType names the
    // position but GetNextPositionOfType names the type.
    const struct {
        std::function<bool()> refused;
        int32_t code;
        const char *text;
    } cases[] = {
        {[&] { return VgGroup_GetType(object) == kVgObjectTypeInvalid; }, kVgErrorInvalidObject, "group"},
        {[&] { return VgGroup_AddObject(nullptr, object) == nullptr; }, kVgErrorInvalidObject, "group"},
        {[&] { return VgGroup_AddObject(group, view) == nullptr; }, kVgErrorInvalidObject, "object"},
        {[&] { return VgGroup_AddObjectBefore(group, nullptr, nullptr) == nullptr; }, kVgErrorParameterNULL,
         "position"},
        {[&] { return VgGroup_AddObjectAfter(group, position, nullptr) == nullptr; }, kVgErrorInvalidObject, "object"},
        {[&] { return VgGroup_GetPositionObject(group, nullptr, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "position"},
        {[&] { return VgGroup_GetPositionObject(group, position, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "object"},
        {[&] { return VgGroup_SetPositionObject(group, position, nullptr) == kVgFailure; }, kVgErrorInvalidObject,
         "object"},
        {[&] { return VgGroup_RemovePosition(group, nullptr) == nullptr; }, kVgErrorParameterNULL, "position"},
        {[&] { return VgGroup_GetFirstPosition(group, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "position"},
        {[&] { return VgGroup_GetNextPosition(group, &none) == kVgFailure; }, kVgErrorParameterNULL, "*position"},
        {[&] { return VgGroup_CountObjects(group, nullptr) == kVgFailure; }, kVgErrorParameterNULL, "nObjects"},
        {[&] { return VgGroup_GetFirstPositionOfType(group, 0, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "position"},
        {[&] { return VgGroup_GetLastPositionOfType(group, 0, &none) == kVgFailure; }, kVgErrorInvalidObjectType,
         "type"},
        {[&] { return VgGroup_GetNextPositionOfType(group, 0, nullptr) == kVgFailure; }, kVgErrorInvalidObjectType,
         "type"},
        {[&] { return VgGroup_GetPreviousPositionOfType(group, 'gmtr', &none) == kVgFailure; }, kVgErrorParameterNULL,
         "*position"},
        {[&] { return VgGroup_CountObjectsOfType(group, 0, &count) == kVgFailure; }, kVgErrorInvalidObjectType, "type"},
        {[&] { return VgGroup_EmptyObjectsOfType(group, 0) == kVgFailure; }, kVgErrorInvalidObjectType, "objectType"},
        {[&] { return VgGroup_GetFirstObjectPosition(group, nullptr, &none) == kVgFailure; }, kVgErrorInvalidObject,
         "object"},
        {[&] { return VgGroup_GetNextObjectPosition(group, object, &none) == kVgFailure; }, kVgErrorParameterNULL,
         "*position"},
        {[&] { return VgXGroup_GetPositionPrivate(nullptr, position) == nullptr; }, kVgErrorInvalidObject, "group"},
        {[&] { return VgXGroup_GetPositionPrivate(group, nullptr) == nullptr; }, kVgErrorParameterNULL, "position"},
    };
    // The calls run here, not while the table is built. They all share one group and one position,
    // which works only because a refused call changes nothing.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(cases[i].refused()) << "case " << i;
        EXPECT_TRUE(OnlyError(cases[i].code, cases[i].text)) << "case " << i;
    }
    EXPECT_EQ(Contents(group), std::vector<TVgObject>{object}) << "nothing changed";
    (void)out;
}

TEST_F(GroupTest, LookupsFindAnyLevelOfTheClassPathAndEveryPositionOfAnObject) {
    TVgObject group = Group(), a = Shape('gmtr'), b = Shape('gmtr'), style = Shape('styl');
    /* [a, style, b, a, style, a] */
    for (TVgObject o : {a, style, b, a, style, a}) ASSERT_NE(VgGroup_AddObject(group, o), nullptr);
    // `at[i]` is the position of the i-th object in the list above, which the expectations below
    // rely on.
    const std::vector<TVgGroupPosition> at = Forward(group);
    // 't0tr' is the leaf type NewOfFamily forms from the last two letters of 'gmtr'. The three
    // positions of a and the one of b make 4 at the geometry and leaf levels, and the two styles
    // bring the shape and shared levels to 6.
    const std::vector<TVgObjectType> types = {'gmtr', 't0tr', 'shap', 'shrd'};
    const std::vector<uint32_t> counts = {4, 4, 6, 6};
    for (size_t i = 0; i < types.size(); ++i) {
        uint32_t n = 0;
        EXPECT_EQ(VgGroup_CountObjectsOfType(group, types[i], &n), kVgSuccess);
        EXPECT_EQ(n, counts[i]);
    }
    TVgGroupPosition p = nullptr;
    EXPECT_EQ(VgGroup_GetFirstPositionOfType(group, 'styl', &p), kVgSuccess);
    EXPECT_EQ(p, at[1]);
    EXPECT_EQ(VgGroup_GetNextPositionOfType(group, 'styl', &p), kVgSuccess);
    EXPECT_EQ(p, at[4]);
    // Running past the last match is a success with a null position, not an error; that is what
    // ends a walk.
    EXPECT_EQ(VgGroup_GetNextPositionOfType(group, 'styl', &p), kVgSuccess);
    EXPECT_EQ(p, nullptr);
    // A type with no match in the group gives the same answer as a finished walk. `p` is null
    // beforehand, so the status is the telling part here.
    EXPECT_EQ(VgGroup_GetLastPositionOfType(group, 'lght', &p), kVgSuccess);
    EXPECT_EQ(p, nullptr);

    // These lookups go by identity: b is of the same type as a, yet its position at index 2 must
    // not appear.
    std::vector<TVgGroupPosition> ofA, ofAReversed;
    for (VgGroup_GetFirstObjectPosition(group, a, &p); p; VgGroup_GetNextObjectPosition(group, a, &p)) ofA.push_back(p);
    for (VgGroup_GetLastObjectPosition(group, a, &p); p; VgGroup_GetPreviousObjectPosition(group, a, &p))
        ofAReversed.push_back(p);
    EXPECT_EQ(ofA, (std::vector<TVgGroupPosition>{at[0], at[3], at[5]}));
    EXPECT_EQ(ofAReversed, (std::vector<TVgGroupPosition>{at[5], at[3], at[0]}));

    // The objects that stay keep their order when those between them are taken out.
    ASSERT_EQ(VgGroup_EmptyObjectsOfType(group, 'styl'), kVgSuccess);
    EXPECT_EQ(Contents(group), (std::vector<TVgObject>{a, b, a, a}));
    EXPECT_EQ(VgGroup_GetType(group), kVgShapeTypeGroup);
    EXPECT_TRUE(NothingPosted());
}

TEST_F(GroupTest, AnObjectComesBackWithTheReferenceItsPositionHeld) {
    // `only` is not given to the fixture, so the test controls its single reference; `kept` does
    // have the fixture's.
    TVgObject group = Group(), only = NewOfFamily('gmtr'), kept = Shape('gmtr');
    TVgGroupPosition p = VgGroup_AddObject(group, only);
    ZiObject_Dispose(only); /* the group holds the only reference now */
    EXPECT_EQ(ZiShared_GetReferenceCount(only), 1u);
    /* setting the object a position already holds must not free it first */
    ASSERT_EQ(VgGroup_SetPositionObject(group, p, only), kVgSuccess);
    EXPECT_EQ(ZiShared_GetReferenceCount(only), 1u);
    TVgObject out = nullptr;
    // Getting an object hands out a new reference, hence the count of 2 and the dispose that
    // follows.
    ASSERT_EQ(VgGroup_GetPositionObject(group, p, &out), kVgSuccess);
    EXPECT_EQ(out, only);
    EXPECT_EQ(ZiShared_GetReferenceCount(only), 2u);
    ZiObject_Dispose(out);
    // Removing passes the position's reference to the caller without adding one, so the count
    // stays at 1 and the object outlives its position.
    TVgObject removed = VgGroup_RemovePosition(group, p);
    ASSERT_EQ(removed, only);
    EXPECT_EQ(ZiShared_GetReferenceCount(removed), 1u) << "the caller's to dispose";
    ZiObject_Dispose(removed);
    ASSERT_NE(VgGroup_AddObject(group, kept), nullptr);
    // One reference for the fixture and one for the position.
    EXPECT_EQ(ZiShared_GetReferenceCount(kept), 2u);
    ASSERT_EQ(ZiObject_Dispose(group), kVgSuccess);
    // The group is already gone, so it is taken off the fixture's list before the fixture would
    // dispose it again.
    owned.erase(std::find(owned.begin(), owned.end(), group));
    EXPECT_EQ(ZiShared_GetReferenceCount(kept), 1u) << "disposing the group released what it held";
}

/* A tree of every group kind; the copy has new objects of the same classes
 * in the same places. */
TEST_F(GroupTest, DuplicatingATreeDuplicatesEveryObjectInOrder) {
    // The tree is root = [display, lights, info, geometry], with the geometry also inside the
    // display group, so the copy has to cope with an object found in two places.
    const TVgLightData on = {kVgTrue, 1, {1, 1, 1}};
    TVgObject root = Group(), display = Group(ZiDisplayGroup_New), lights = Group(ZiLightGroup_New),
              info = Group(ZiInfoGroup_New), geometry = Shape('gmtr');
    // A value set by hand, looked for again in the copy, where a display group made afresh would
    // have its default.
    ASSERT_EQ(ZiDisplayGroup_SetState(display, 5), kVgSuccess);
    ASSERT_TRUE(ZiGroup_AddObject(display, geometry) && ZiGroup_AddObject(display, Own(ZiAttributeSet_New())));
    ASSERT_TRUE(ZiGroup_AddObject(lights, Own(ZiAmbientLight_New(&on))));
    ASSERT_TRUE(ZiGroup_AddObject(info, Own(VgCString_New("a scene"))));
    // This order fixes the indices used on the copy: 0 is the display group and 2 the info group.
    for (TVgObject o : {display, lights, info, geometry}) ASSERT_NE(ZiGroup_AddObject(root, o), nullptr);

    TVgObject copy = Own(VgObject_Duplicate(root));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(NothingPosted()) << "the info group duplicates as the light group does";
    // A std::function, because the lambda calls itself by name. An ASSERT inside it leaves only
    // the current level, so a mismatch deep in the tree is recorded while its siblings are still
    // compared.
    std::function<void(TVgObject, TVgObject)> same = [&](TVgObject a, TVgObject b) {
        // A copy that merely shares the source's object would pass the class check; this one
        // catches it.
        ASSERT_NE(a, b);
        ASSERT_EQ(a->header.objectClass, b->header.objectClass);
        // Leaves end the recursion; only groups have contents to compare.
        if (!ZiGroup_IsGroup(a)) return;
        std::vector<TVgObject> x = Contents(a), y = Contents(b);
        // Has to come before the loop, which indexes both vectors by the size of the first.
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i) same(x[i], y[i]);
    };
    same(root, copy);
    TVgDisplayGroupState state = 0;
    ASSERT_EQ(ZiDisplayGroup_GetState(Contents(copy)[0], &state), kVgSuccess);
    EXPECT_EQ(state, 5u);
    char *text = nullptr;
    ASSERT_EQ(VgCString_GetString(Contents(Contents(copy)[2])[0], &text), kVgSuccess);
    EXPECT_STREQ(text, "a scene");
    // Gives back the text buffer that GetString supplied.
    VgCString_EmptyData(&text);
}

/* An extension's group class with its own part of the position record. */
struct PositionHooks {
    // `made` counts every call of the new hook, including those told to fail; `deleted` counts the
    // delete hook's calls.
    int made = 0, deleted = 0;
    bool fail = false;
} gHooks;
struct ExtraPart {
    uint32_t word;
};
// Marks its part of the record with a known word, so the test can tell that the hook was given the
// same memory that GetPositionPrivate later returns.
TVgStatus HookNew(void *part, TVgObject, const void *) {
    ((ExtraPart *)part)->word = 0xABCD;
    ++gHooks.made;
    return gHooks.fail ? kVgFailure : kVgSuccess;
}
void HookDelete(void *) { ++gHooks.deleted; }
// The size is answered as a value, the other two as functions. Everything else returns null here,
// and the class is registered under Group, on whose behaviour it relies.
TVgXFunctionPointer ExtendedGroupMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeGroupPositionSize: return VgXMethod_FromValue(sizeof(ExtraPart));
        case kVgXMethodTypeGroupPositionNew: return Fn(HookNew);
        case kVgXMethodTypeGroupPositionDelete: return Fn(HookDelete);
        default: return nullptr;
    }
}

TEST_F(GroupTest, AClassMayExtendThePositionRecordWithAPartOfItsOwn) {
    // The hooks are global, so the counts and the failure switch are reset before use.
    gHooks = {};
    TVgXObjectClass c =
        ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGroup, 'tgxp', "ExtendedGroup", ExtendedGroupMeta, 0, 0, 0);
    ASSERT_NE(c, nullptr);
    const TVgGroupClass *gc = ZiGroupClass_Get(c);
    // The extension's part starts directly behind the base record, and the size covers that part
    // alone.
    EXPECT_EQ(gc->groupPositionOffset, sizeof(TVgGroupPositionPrivate));
    EXPECT_EQ(gc->groupPositionSize, sizeof(ExtraPart));
    TVgObject group = Own(ZmObject_New(c, nullptr)), object = Shape('gmtr');
    TVgGroupPosition p = VgGroup_AddObject(group, object);
    ASSERT_NE(p, nullptr);
    auto *part = (ExtraPart *)VgXGroup_GetPositionPrivate(group, p);
    ASSERT_EQ((char *)part, (char *)p + sizeof(TVgGroupPositionPrivate));
    EXPECT_EQ(part->word, 0xABCDu);

    // From here the hook fails after being called. The add must return null, leave one position
    // and release the object again: the 2 references are the fixture's and the first position's.
    gHooks.fail = true;
    EXPECT_EQ(VgGroup_AddObject(group, object), nullptr);
    EXPECT_EQ(gHooks.deleted, 0) << "a hook that failed is not undone";
    EXPECT_EQ(Contents(group).size(), 1u);
    EXPECT_EQ(ZiShared_GetReferenceCount(object), 2u);
    ZiGroup_EmptyObjects(group);
    // Only the first add produced a finished part, so emptying the group deletes one although the
    // hook ran twice.
    EXPECT_EQ(gHooks.deleted, 1);

    /* a plain group's part is the base record; the built-in kinds add none */
    TVgObject plain = Group(), display = Group(ZiDisplayGroup_New);
    // The private part of a plain group is the record itself, so its address equals the position.
    // The display group adds no part of its own and gets null.
    TVgGroupPosition q = VgGroup_AddObject(plain, object), r = VgGroup_AddObject(display, object);
    EXPECT_EQ(VgXGroup_GetPositionPrivate(plain, q), (void *)q);
    EXPECT_EQ(VgXGroup_GetPositionPrivate(display, r), nullptr);
}

/* Every allocation of an add or a duplicate fails in turn: the call fails
 * and what was there stays, until enough memory is left. */
TEST_F(GroupTest, RunningOutOfMemoryLeavesTheGroupsAsTheyWere) {
    // The group starts with the display group alone, which holds the geometry. That gives one
    // object before the add, two after it, and a nested tree to duplicate.
    TVgObject group = Group(), display = Group(ZiDisplayGroup_New), geometry = Shape('gmtr');
    ASSERT_TRUE(ZiGroup_AddObject(display, geometry) && ZiGroup_AddObject(group, display));
    bool added = false;
    // Each round lets the failure come one allocation later, until the add needs fewer than that
    // and succeeds. The limit of 20 keeps a call that cannot succeed from looping for ever.
    for (uint32_t n = 1; !added && n < 20; ++n) {
        ZiMemory_FailAllocationAfter(n);
        added = ZiGroup_AddObject(group, geometry) != nullptr;
        // Switched off at once, so that only the call under test runs short of memory and not the
        // checks after it.
        ZiMemory_FailAllocationAfter(0);
        EXPECT_EQ(Contents(group).size(), added ? 2u : 1u);
    }
    EXPECT_TRUE(added);
    TVgObject copy = nullptr;
    // The same approach for a whole tree, with a higher limit because a duplicate makes many more
    // allocations than one add.
    for (uint32_t n = 1; copy == nullptr && n < 100; ++n) {
        ZiMemory_FailAllocationAfter(n);
        copy = VgObject_Duplicate(group);
        ZiMemory_FailAllocationAfter(0);
    }
    ASSERT_NE(copy, nullptr);
    // Failed rounds returned null, so this is the only copy there is to own.
    Own(copy);
    EXPECT_EQ(Contents(copy).size(), 2u);
    // The fixture, the display group and the outer group hold one each. The copy has its own
    // geometry and adds none, so a reference leaked by any failed round would raise this above 3.
    EXPECT_EQ(ZiShared_GetReferenceCount(geometry), 3u) << "a failed copy holds nothing of the source";
}

}  // namespace
