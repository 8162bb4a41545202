/*
 * The ordered display group: random adds, insertions, replacements and
 * removals against a model that inserts stably by kind, with the summary
 * and every lookup by kind checked after each step; the examples of how
 * kinds fall into place; a replacement that runs out of memory; and the
 * summary a duplicate rebuilds.
 */
#include "GroupTestObjects.h"
#include "SceneStateFixture.h"

#include "Object/Shape/Group/OrderedDisplayGroup.h"
#include "Object/Shape/Light/Light.h"

#include <algorithm>
#include <bit>
#include <random>

namespace {

using namespace group_test;

// Indexed by kind, so the order must match the ZcODGType values: entry 0 is the transform, 3 the
// shader, 6 the geometry. OfKind and the lookups by kind both rely on it.
const TVgObjectType kKindTypes[] = {'xfrm', 'styl', 'attr', 'shdr', 'cmra', 'lght', 'gmtr', 'grup', 'unkn'};

// Gives each test an empty ordered group and the means to judge it. Consistent recomputes the
// summary (a mask of the kinds present and the positions where runs begin) from a plain walk of
// the list and holds the group's private data and typed lookups against it. The tests edit through
// the public calls, then compare contents, summary and posted errors; the log has to be emptied
// after an expected error, or the next check would see it.
class OrderedTest : public SceneStateTest {
protected:
    void SetUp() override {
        SceneStateTest::SetUp();
        group = Own(ZiOrderedDisplayGroup_New());
        ASSERT_NE(group, nullptr);
    }
    /* One object of the kind (the order index). */
    TVgObject OfKind(int32_t kind) {
        // Attribute sets and groups are made as real objects; for the other kinds a test object of
        // the right family is enough.
        switch (kind) {
            case ZcODGType_AttributeSet: return Own(ZiAttributeSet_New());
            case ZcODGType_Group: return Own(ZiDisplayGroup_New());
            default: return Own(NewOfFamily(kKindTypes[kind]));
        }
    }
    static int32_t KindOf(TVgObject o) {
        // Goes from the object to its type and from there to the order index, which is negative
        // for an object that has no kind.
        return ZiOrderedDisplayGroup_GetTypeIndex(ZiOrderedDisplayGroup_GetObjectType(o));
    }
    std::vector<TVgGroupPosition> Positions() const {
        std::vector<TVgGroupPosition> walk;
        TVgGroupPosition p = nullptr;
        for (ZiGroup_GetFirstPosition(group, &p); p; ZiGroup_GetNextPosition(group, &p)) walk.push_back(p);
        return walk;
    }
    /* The list is sorted by kind, and the summary and every lookup by kind
     * agree with it. */
    ::testing::AssertionResult Consistent(TVgObject g) const {
        std::vector<TVgGroupPosition> at;
        TVgGroupPosition p = nullptr;
        for (ZiGroup_GetFirstPosition(g, &p); p; ZiGroup_GetNextPosition(g, &p)) at.push_back(p);
        std::vector<int32_t> kinds;
        for (TVgGroupPosition q : at) kinds.push_back(KindOf(q->object));
        // Equal neighbours pass, so a run may have any length. A negative kind would sort to the
        // front and pass too, which is why it is refused separately below, before it could be used
        // as a shift count.
        if (!std::is_sorted(kinds.begin(), kinds.end())) return ::testing::AssertionFailure() << "out of order";
        uint16_t mask = 0;
        // The position that starts each run except the first, whose start is the head of the list.
        // Kinds 0, 0, 3, 6 give the mask 1 + 8 + 64 = 73 and two boundaries, at[2] and at[3].
        std::vector<TVgGroupPosition> boundaries;
        for (size_t i = 0; i < at.size(); ++i) {
            if (kinds[i] < 0) return ::testing::AssertionFailure() << "an object of no kind";
            mask |= (uint16_t)(1u << kinds[i]);
            if (i > 0 && kinds[i] != kinds[i - 1]) boundaries.push_back(at[i]);
        }
        const TVgOrderedDisplayGroupPrivate *s = ZiOrderedDisplayGroup_GetPrivate(g);
        if (s->mask != mask) return ::testing::AssertionFailure() << "mask " << s->mask << " for " << mask;
        if (s->nPos != (int16_t)boundaries.size())
            return ::testing::AssertionFailure() << "nPos " << s->nPos << " for " << boundaries.size();
        // The array is null exactly when there is no boundary, that is for an empty group or one
        // with a single kind.
        if (boundaries.empty() != (s->pos == nullptr)) return ::testing::AssertionFailure() << "array";
        for (size_t i = 0; i < boundaries.size(); ++i)
            if (s->pos[i] != boundaries[i]) return ::testing::AssertionFailure() << "boundary " << i;
        for (int32_t k = 0; k < ZcODGType_Count; ++k) {
            // The run is picked out of the plain walk; the forward and backward walks by type must
            // both give the same positions, the backward one after being reversed.
            std::vector<TVgGroupPosition> run, forward, backward;
            for (size_t i = 0; i < at.size(); ++i)
                if (kinds[i] == k) run.push_back(at[i]);
            const TVgObjectType type = kKindTypes[k];
            for (ZiGroup_GetFirstPositionOfType(g, type, &p); p; ZiGroup_GetNextPositionOfType(g, type, &p))
                forward.push_back(p);
            for (ZiGroup_GetLastPositionOfType(g, type, &p); p; ZiGroup_GetPreviousPositionOfType(g, type, &p))
                backward.push_back(p);
            std::reverse(backward.begin(), backward.end());
            // Preset to a count no run here reaches, so a call that leaves it unwritten shows up.
            uint32_t count = 99;
            ZiGroup_CountObjectsOfType(g, type, &count);
            if (forward != run || backward != run || count != run.size())
                return ::testing::AssertionFailure() << "lookups of kind " << k;
            /* from a position of another kind, next and previous of the kind */
            for (size_t i = 0; i < at.size(); ++i) {
                // Steps that begin within the kind were covered by the two walks above.
                if (kinds[i] == k) continue;
                TVgGroupPosition next = at[i], previous = at[i];
                ZiGroup_GetNextPositionOfType(g, type, &next);
                ZiGroup_GetPreviousPositionOfType(g, type, &previous);
                // In a sorted list the run of k lies wholly on one side of position i, so one of
                // the two answers must be null. With kinds 0, 3, 3, starting at index 0 and asking
                // for 3, next is at[1] and previous is null.
                TVgGroupPosition wantNext = kinds[i] < k && !run.empty() ? run.front() : nullptr;
                TVgGroupPosition wantPrevious = kinds[i] > k && !run.empty() ? run.back() : nullptr;
                if (next != wantNext || previous != wantPrevious)
                    return ::testing::AssertionFailure() << "next or previous of kind " << k << " from " << i;
            }
        }
        return ::testing::AssertionSuccess();
    }
    /* Nothing but one error with the code, posted without a text. */
    ::testing::AssertionResult OnlyCode(int32_t code) {
        // The description is taken before the log is cleared. Clearing happens on failure too, so
        // one wrong message does not spoil the checks that follow.
        auto result = log->errors.size() == 1 && log->errors[0].code == code && log->warnings.empty()
                          ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << "posted: " << Describe();
        log->Clear();
        return result;
    }
    TVgObject group = nullptr;
};

// One expected list element. The position is the handle the group returned on insertion; it stays
// the same when the object in it is replaced, so only object and kind change then.
struct Entry {
    TVgObject object;
    int32_t kind;
    TVgGroupPosition position;
};

TEST_F(OrderedTest, RandomEditsKeepTheRunsSortedAndTheSummaryTrue) {
    const int32_t drawable[] = {ZcODGType_Transform, ZcODGType_Style, ZcODGType_AttributeSet, ZcODGType_Shader,
                                ZcODGType_Geometry,  ZcODGType_Group, ZcODGType_Unknown};
    std::vector<TVgObject> pool;
    // Two objects of each kind let runs grow from different objects. Objects stay in the pool when
    // added, so the same one can also sit in the group several times.
    for (int32_t k : drawable) pool.insert(pool.end(), {OfKind(k), OfKind(k)});
    // Has to stay the last entry: the count by class at the end of each step finds the leaf
    // through pool.back().
    pool.push_back(Own(NewLeaf())); /* a geometry of another class */
    const TVgLightData on = {kVgTrue, 1, {1, 1, 1}};
    TVgObject light = Own(ZiAmbientLight_New(&on));
    std::vector<Entry> model;
    std::mt19937 rng(122);
    auto present = [&](int32_t k) {
        return std::any_of(model.begin(), model.end(), [k](const Entry &e) { return e.kind == k; });
    };
    /* where an insertion after model[i] would go, or -1 when refused */
    auto afterAt = [&](size_t i, int32_t k) -> long {
        const int32_t p = model[i].kind;
        // The same kind may go after any member of its run, not just the last.
        if (k == p) return (long)i + 1;
        const bool lastOfRun = i + 1 == model.size() || model[i + 1].kind != p;
        // A higher kind fits only if it would not jump over a kind that is present. With kinds 0,
        // 3, 6, inserting after index 0 works for kind 1 but not for kind 6, because 3 lies
        // between. For a lower kind the loop does nothing and the return below refuses.
        for (int32_t between = p + 1; between < k; ++between)
            if (present(between)) return -1;
        return k > p && lastOfRun ? (long)i + 1 : -1;
    };
    int refusals = 0;
    for (int step = 0; step < 500; ++step) {
        TVgObject o = pool[rng() % pool.size()];
        const int32_t k = KindOf(o);
        // An empty model forces a plain add whatever is drawn here, so the other branches can rely
        // on model[i] existing.
        const uint32_t op = rng() % 16;
        const size_t i = model.empty() ? 0 : rng() % model.size();
        long expected = -1; /* the index the object goes to */
        TVgGroupPosition added = nullptr;
        const bool inserts = model.empty() || op < 10;
        if (model.empty() || op < 4) {
            // The upper bound puts the object behind its equals, which makes the add stable: kind
            // 3 into 0, 3, 3, 6 goes to index 3.
            expected = std::upper_bound(model.begin(), model.end(), k,
                                        [](int32_t kind, const Entry &e) { return kind < e.kind; }) -
                       model.begin();
            added = VgGroup_AddObject(group, o);
        } else if (op < 7) {
            expected = afterAt(i, k);
            added = VgGroup_AddObjectAfter(group, model[i].position, o);
        } else if (op < 10) {
            // Inserting before i is the same as inserting after i - 1. At the head there is no
            // such entry, and the kind must not exceed the first one.
            if (i > 0)
                expected = afterAt(i - 1, k);
            else
                expected = k <= model[0].kind ? 0 : -1;
            added = VgGroup_AddObjectBefore(group, model[i].position, o);
        } else if (op < 12) {
            // Only the neighbours count, not the kind being replaced: in 0, 3, 6 the middle object
            // may become any kind from 0 to 6, while kind 8 is refused.
            const bool fits = (i == 0 || k >= model[i - 1].kind) && (i + 1 == model.size() || k <= model[i + 1].kind);
            EXPECT_EQ(VgGroup_SetPositionObject(group, model[i].position, o), fits ? kVgSuccess : kVgFailure);
            if (fits) {
                model[i].object = o;
                model[i].kind = k;
                ASSERT_TRUE(NothingPosted());
            } else {
                // A refused replacement posts its error with a text, whereas refused insertions,
                // checked further down, post the code alone.
                ASSERT_TRUE(OnlyError(kVgErrorOrderedGroupOrder, "Out of order in ordered group.")) << step;
                ++refusals;
            }
        } else if (op < 15) {
            TVgObject removed = VgGroup_RemovePosition(group, model[i].position);
            ASSERT_EQ(removed, model[i].object);
            ZiObject_Dispose(removed);
            model.erase(model.begin() + i);
        } else if (rng() % 3) {
            // The kind comes from the pool and not from the model, so it may be absent from the
            // group; emptying it must succeed all the same.
            ASSERT_EQ(VgGroup_EmptyObjectsOfType(group, kKindTypes[k]), kVgSuccess);
            std::erase_if(model, [k](const Entry &e) { return e.kind == k; });
        } else {
            // The model is left alone, as the group must not change. What was posted is dropped
            // without a check, so that later steps start with an empty log.
            EXPECT_EQ(VgGroup_AddObject(group, light), nullptr) << "a light is not drawable";
            log->Clear();
        }
        // The three ways of inserting share one outcome: an expected index of -1 demands a null
        // position and the order error, any other index a new position and no message.
        if (inserts) {
            if (expected < 0) {
                ASSERT_EQ(added, nullptr) << step;
                ASSERT_TRUE(OnlyCode(kVgErrorOrderedGroupOrder)) << step;
                ++refusals;
            } else {
                ASSERT_NE(added, nullptr) << step;
                model.insert(model.begin() + expected, {o, k, added});
                ASSERT_TRUE(NothingPosted()) << step;
            }
        }
        std::vector<TVgGroupPosition> positions;
        std::vector<TVgObject> objects;
        for (const Entry &e : model) {
            positions.push_back(e.position);
            objects.push_back(e.object);
        }
        // Positions are compared as well as objects, so an edit that recreated a surviving
        // position would fail even with the right contents.
        ASSERT_EQ(Positions(), positions) << "step " << step;
        ASSERT_EQ(Contents(group), objects) << "step " << step;
        ASSERT_TRUE(Consistent(group)) << "step " << step;
        uint32_t leaves = 99;
        // The type names a class and not one of the kinds, so the answer cannot come from the
        // runs: the leaf shares the geometry run with objects that must not be counted.
        ASSERT_EQ(VgGroup_CountObjectsOfType(group, 'tlef', &leaves), kVgSuccess) << "a type that is no kind";
        EXPECT_EQ(leaves, std::count(objects.begin(), objects.end(), pool.back()));
    }
    // Guards the test itself, since a random sequence that hardly ever met a refusal would prove
    // little about the order rule.
    EXPECT_GT(refusals, 30);
}

TEST_F(OrderedTest, KindsFallIntoPlaceWhateverTheOrderTheyComeIn) {
    TVgObject geometry = OfKind(ZcODGType_Geometry), transform = OfKind(ZcODGType_Transform),
              shader = OfKind(ZcODGType_Shader), second = OfKind(ZcODGType_Transform);
    for (TVgObject o : {geometry, transform, shader}) ASSERT_NE(VgGroup_AddObject(group, o), nullptr);
    EXPECT_EQ(Contents(group), (std::vector<TVgObject>{transform, shader, geometry}));
    const TVgOrderedDisplayGroupPrivate *s = ZiOrderedDisplayGroup_GetPrivate(group);
    // Bits 0, 3 and 6 stand for transform, shader and geometry. Three runs need two boundaries,
    // the positions of the shader and of the geometry.
    EXPECT_EQ(s->mask, (1u << 0) | (1u << 3) | (1u << 6));
    ASSERT_EQ(s->nPos, 2);
    std::vector<TVgGroupPosition> at = Positions();
    EXPECT_TRUE(s->pos[0] == at[1] && s->pos[1] == at[2]);
    ASSERT_NE(VgGroup_AddObject(group, second), nullptr);
    EXPECT_EQ(Contents(group), (std::vector<TVgObject>{transform, second, shader, geometry}));

    /* replacing the only transform of [transform, geometry] by a style, the
     * geometry by a shader */
    TVgObject pair = Own(ZiOrderedDisplayGroup_New()), t = OfKind(ZcODGType_Transform), g = OfKind(ZcODGType_Geometry);
    TVgGroupPosition first = VgGroup_AddObject(pair, t), last = VgGroup_AddObject(pair, g);
    // The transform was alone in its run, so its bit has to go as the style's bit is set, while
    // the boundary at the geometry remains.
    ASSERT_EQ(VgGroup_SetPositionObject(pair, first, OfKind(ZcODGType_Style)), kVgSuccess);
    EXPECT_EQ(ZiOrderedDisplayGroup_GetPrivate(pair)->mask, (1u << 1) | (1u << 6));
    ASSERT_EQ(VgGroup_SetPositionObject(pair, last, OfKind(ZcODGType_Shader)), kVgSuccess);
    EXPECT_TRUE(Consistent(pair));

    /* an edit index moves with an add; not with an insertion inside a run */
    const uint32_t edit = ZiShared_GetEditIndex(group);
    // Goes between the two transforms, so neither the mask nor a boundary has to change. at[0] was
    // fetched before the second transform was added and is still valid.
    ASSERT_NE(VgGroup_AddObjectAfter(group, at[0], OfKind(ZcODGType_Transform)), nullptr);
    EXPECT_EQ(ZiShared_GetEditIndex(group), edit);
    ASSERT_NE(VgGroup_AddObject(group, OfKind(ZcODGType_Unknown)), nullptr);
    EXPECT_NE(ZiShared_GetEditIndex(group), edit);
    EXPECT_TRUE(NothingPosted());
}

/* A replacement that starts a new run needs one more boundary; when that
 * cannot be had the group stays as it was. */
TEST_F(OrderedTest, AReplacementThatRunsOutOfMemoryChangesNothing) {
    TVgObject transform = OfKind(ZcODGType_Transform), a = OfKind(ZcODGType_Geometry), b = OfKind(ZcODGType_Geometry),
              shader = OfKind(ZcODGType_Shader);
    for (TVgObject o : {transform, a, b}) ASSERT_NE(VgGroup_AddObject(group, o), nullptr);
    const std::vector<TVgGroupPosition> at = Positions();
    // Taken by value because the group edits its private data in place; a pointer would show the
    // later state on both sides of the comparison.
    const TVgOrderedDisplayGroupPrivate before = *ZiOrderedDisplayGroup_GetPrivate(group);
    // Switched on just before the one call and off right after it, so that setup and checks can
    // allocate as usual.
    ZiMemory_FailAllocationAfter(1);
    // The kinds would go from 0, 6, 6 to 0, 3, 6, which raises the boundaries from one to two and
    // so calls for a larger array.
    EXPECT_EQ(VgGroup_SetPositionObject(group, at[1], shader), kVgFailure);
    ZiMemory_FailAllocationAfter(0);
    EXPECT_TRUE(OnlyCode(kVgErrorOutOfMemory));
    EXPECT_EQ(Contents(group), (std::vector<TVgObject>{transform, a, b}));
    const TVgOrderedDisplayGroupPrivate *after = ZiOrderedDisplayGroup_GetPrivate(group);
    EXPECT_TRUE(after->mask == before.mask && after->nPos == before.nPos && after->pos[0] == before.pos[0]);
    // The failed call must not keep a reference to the object it did not take in.
    EXPECT_EQ(ZiShared_GetReferenceCount(shader), 1u);
    EXPECT_TRUE(Consistent(group));
    // The same replacement succeeds once memory can be had, which shows that the failure left
    // nothing half done.
    ASSERT_EQ(VgGroup_SetPositionObject(group, at[1], shader), kVgSuccess);
    EXPECT_EQ(Contents(group), (std::vector<TVgObject>{transform, shader, b}));
    EXPECT_TRUE(Consistent(group));
}

TEST_F(OrderedTest, ADuplicateRebuildsItsBoundariesOverItsOwnPositions) {
    // The kinds arrive as 6, 1, 6, 8, 1, 2 and settle as 1, 1, 2, 6, 6, 8: four runs, hence the
    // three boundaries expected of the copy.
    for (int32_t k : {ZcODGType_Geometry, ZcODGType_Style, ZcODGType_Geometry, ZcODGType_Unknown, ZcODGType_Style,
                      ZcODGType_AttributeSet})
        ASSERT_NE(VgGroup_AddObject(group, OfKind(k)), nullptr);
    TVgObject copy = Own(VgObject_Duplicate(group));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Consistent(copy));
    const TVgOrderedDisplayGroupPrivate *s = ZiOrderedDisplayGroup_GetPrivate(copy);
    EXPECT_EQ(s->nPos, 3);
    // Each position names the group it belongs to, so a boundary carried over from the source
    // group would give itself away here.
    for (int16_t i = 0; i < s->nPos; ++i) EXPECT_EQ(s->pos[i]->group, copy) << "boundary " << i;
}

}  // namespace
