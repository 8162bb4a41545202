/*
 * Groups of every kind shared by two places: in a normal or database file
 * the second place holds a Reference, which reads back as the very group
 * the first place read, holding its members once; written again, the file
 * is the same. A group the caller edits after the read is read again for
 * the next Reference to it.
 */
#include "ObjectRecordTest.h"
#include "SwappedRecords.h"

#include "VG3D.h"
#include "Object/Shape/Group/Group.h"

namespace {

struct GroupKind {
    const char *name;
    TVgObjectType type;
    TVgObject (*make)();
    /* a member the kind accepts */
    TVgObject (*member)();
};

TVgObject APoint() {
    const TVgPointData data = {{1, 2, 3}, nullptr};
    return VgPoint_New(&data);
}
TVgObject ALight() {
    const TVgLightData data = {kVgTrue, 0.5f, {1, 1, 1}};
    return VgAmbientLight_New(&data);
}
TVgObject AString() { return VgCString_New("about"); }

const GroupKind kGroupKinds[] = {
    {"group", kVgShapeTypeGroup, VgGroup_New, APoint},
    {"display group", kVgGroupTypeDisplay, VgDisplayGroup_New, APoint},
    {"ordered display group", kVgDisplayGroupTypeOrdered, VgOrderedDisplayGroup_New, APoint},
    {"I/O proxy display group", kVgDisplayGroupTypeIOProxy, VgIOProxyDisplayGroup_New, APoint},
    {"light group", kVgGroupTypeLight, VgLightGroup_New, ALight},
    {"info group", kVgGroupTypeInfo, VgInfoGroup_New, AString},
};

/* Where the shared group stands: twice among the roots; once in each of
 * two plain groups; twice among the roots after its member, so that the
 * group's member is a Reference too, whose read meets the table of contents
 * while the group is being read. */
enum Places { kTwiceAtTheRoot, kInTwoGroups, kAfterItsMember };

class GroupRecordTest : public ObjectRecordTest {
public:
    uint32_t CountMembers(TVgObject group) {
        uint32_t count = 0;
        TVgGroupPosition at = nullptr;
        for (ZiGroup_GetFirstPosition(group, &at); at; ZiGroup_GetNextPosition(group, &at)) ++count;
        return count;
    }
    TVgObject FirstMember(TVgObject group) {
        TVgGroupPosition at = nullptr;
        ZiGroup_GetFirstPosition(group, &at);
        return at ? at->object : nullptr;
    }
    /* The shared group as each place holds it. */
    std::vector<TVgObject> SharedGroups(const std::vector<TVgObject> &roots, Places places) {
        if (places == kTwiceAtTheRoot) return roots;
        if (places == kAfterItsMember) return {roots.begin() + 1, roots.end()};
        std::vector<TVgObject> held;
        for (TVgObject root : roots) held.push_back(FirstMember(root));
        return held;
    }
    static const char *PlacesName(Places places) {
        return places == kTwiceAtTheRoot ? "" : places == kInTwoGroups ? " in two groups" : " after its member";
    }
    static std::string Comparable(const Bytes &bytes, Form form) {
        return form == kText ? WithoutLabelCounter(bytes) : std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(GroupRecordTest, AGroupOfEveryKindSharedByTwoPlacesReadsBackAsOneGroupAndRewritesTheSameFile) {
    for (const GroupKind &kind : kGroupKinds)
        for (Places places : {kTwiceAtTheRoot, kInTwoGroups, kAfterItsMember}) {
            TVgObject group = Own(kind.make()), member = Own(kind.member());
            ASSERT_NE(VgGroup_AddObject(group, member), nullptr) << kind.name;
            std::vector<TVgObject> roots = {group, group};
            if (places == kInTwoGroups) {
                roots = {Own(VgGroup_New()), Own(VgGroup_New())};
                for (TVgObject outer : roots) ASSERT_NE(VgGroup_AddObject(outer, group), nullptr);
            } else if (places == kAfterItsMember) {
                roots = {member, group, group};
            }
            for (TVgFileMode mode : kFileModes)
                for (Form form : kForms) {
                    const std::string what =
                        std::string(kind.name) + PlacesName(places) + ", " + FileModeName(mode) + ", " + FormName(form);
                    const Bytes written = Write(roots, form, mode);
                    const std::vector<TVgObject> read = ReadQuietly(written, what);
                    ASSERT_EQ(read.size(), roots.size()) << what;
                    const std::vector<TVgObject> shared = SharedGroups(read, places);
                    for (TVgObject g : shared) {
                        ASSERT_EQ(VgObject_GetLeafType(g), kind.type) << what;
                        EXPECT_EQ(CountMembers(g), 1u) << what;
                    }
                    if (mode == kVgFileModeStream) {
                        EXPECT_NE(shared[0], shared[1]) << what << ": a stream file holds each place in full";
                    } else {
                        EXPECT_EQ(shared[0], shared[1]) << what << ": the Reference is the group read first";
                        if (places == kAfterItsMember) {
                            EXPECT_EQ(FirstMember(shared[0]), read[0]) << what << ": and its member the first root";
                        }
                    }
                    EXPECT_EQ(Comparable(Write(read, form, mode), form), Comparable(written, form))
                        << what << ": written again";
                }
        }
}

/* An error an earlier call left posted, which the application has not
 * fetched, is not what the read met: a group read while a refused addition
 * to a group stands takes its members as written, nothing else, and the
 * earlier error stays posted. */
TEST_F(GroupRecordTest, AGroupReadWhileAnEarlierRefusedAdditionStandsTakesItsMembersAsWritten) {
    TVgObject group = Own(VgGroup_New()), point = Own(APoint());
    ASSERT_NE(VgGroup_AddObject(group, point), nullptr);
    const std::vector<TVgObject> roots = {group, Own(APoint())};
    for (TVgFileMode mode : kFileModes)
        for (Form form : kForms) {
            const std::string what = FileModeName(mode) + ", " + FormName(form);
            const Bytes written = Write(roots, form, mode);
            VgError_Get(nullptr);
            {
                /* posted with no handler that would fetch it */
                delete log;
                log = nullptr;
                TVgObject refusing = Own(VgGroup_New());
                EXPECT_EQ(VgGroup_AddObject(refusing, refusing), nullptr) << what;
                log = new PostLog;
            }
            const std::vector<TVgObject> read = ReadQuietly(written, what);
            ASSERT_EQ(read.size(), roots.size()) << what;
            EXPECT_EQ(CountMembers(read[0]), 1u) << what;
            EXPECT_EQ(Comparable(Write(read, form, mode), form), Comparable(written, form)) << what << ": written again";
            EXPECT_EQ(VgError_Get(nullptr), kVgErrorCannotAddToGroup) << what;
        }
}

/* The group read at the first place has its members added by the reader;
 * an edit of the caller's after that is an edit all the same. */
TEST_F(GroupRecordTest, AGroupEditedAfterItWasReadIsReadAgainForTheNextReference) {
    TVgObject group = Own(VgOrderedDisplayGroup_New());
    ASSERT_NE(VgGroup_AddObject(group, Own(APoint())), nullptr);
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase})
        for (Form form : kForms) {
            const std::string what = FileModeName(mode) + ", " + FormName(form);
            const Bytes written = Write({group, group}, form, mode);
            ASSERT_EQ(VgMemoryStorage_Set(storage, written.data(), (uint32_t)written.size()), kVgSuccess);
            ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess) << what;
            TVgObject first = Own(VgFile_ReadObject(file));
            ASSERT_NE(first, nullptr) << what;
            ASSERT_NE(VgGroup_AddObject(first, Own(APoint())), nullptr);
            TVgObject second = Own(VgFile_ReadObject(file));
            EXPECT_EQ(VgFile_Close(file), kVgSuccess);
            ASSERT_NE(second, nullptr) << what;
            EXPECT_NE(second, first) << what << ": read again";
            EXPECT_EQ(CountMembers(second), 1u) << what << ": as the file holds it";
            EXPECT_EQ(CountMembers(first), 2u) << what;
        }
}

}  // namespace
