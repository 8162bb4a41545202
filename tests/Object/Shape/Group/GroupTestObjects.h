/*
 * What the group tests fill groups with: a drawable object of any shape
 * family (from a test class under the family, which is made when the library
 * has none yet), attribute sets, and leaves that note each submit of
 * themselves with the test style's state in force, answering failure when
 * told to. Walking a group gives its objects for comparison with a model.
 */
#ifndef VG_TEST_GROUP_TEST_OBJECTS_H
#define VG_TEST_GROUP_TEST_OBJECTS_H

#include "MethodCast.h"
#include "SceneDoubles.h"

#include "VgObject.h"

#include "Object/AttributeSet.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Group/Group.h"
#include "Object/View/ViewStack.h"

#include <string>
#include <vector>

namespace group_test {

inline TVgStatus NothingToCopy(TVgObject, const void *, TVgObject, void *) { return kVgSuccess; }
inline TVgXFunctionPointer DrawableMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectDuplicate: return Fn(NothingToCopy);
        default: return nullptr;
    }
}

/* A drawable shape of the family below 'shap' ('xfrm', 'styl', 'gmtr',
 * 'unkn', ...); the caller owns it. */
inline TVgObject NewOfFamily(TVgObjectType family) {
    const TVgObjectType leaf = (TVgObjectType)(('t' << 24) | ('0' << 16) | (family & 0xFFFF));
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(leaf);
    const std::string name = "Test_" + std::string(ZiObjectType_Text(family).text);
    if (c == nullptr && EnsureFamily(kVgSharedTypeShape, family, nullptr))
        c = ZiObjectHierarchy_RegisterClassByType(family, leaf, name.c_str(), DrawableMeta, nullptr, 0, 0);
    return c ? ZmObject_New(c, nullptr) : nullptr;
}

/* The objects a group holds, first to last. */
inline std::vector<TVgObject> Contents(TVgObject group) {
    std::vector<TVgObject> held;
    TVgGroupPosition p = nullptr;
    for (ZiGroup_GetFirstPosition(group, &p); p; ZiGroup_GetNextPosition(group, &p)) held.push_back(p->object);
    return held;
}

/* Leaves: each submit is noted with the test style's value in force. */
struct Submitted {
    TVgObject leaf;
    uint32_t style;
    bool operator==(const Submitted &) const = default;
};
struct LeafLog {
    TVgXObjectClass styleClass = nullptr;
    std::vector<Submitted> submitted;
    TVgObject failing = nullptr; /* answers failure when submitted */
};
inline LeafLog gLeaves;

inline TVgStatus LeafSubmit(TVgObject leaf, TVgObject view) {
    uint32_t style = 0;
    if (gLeaves.styleClass) ZiViewStack_GetState(view, gLeaves.styleClass, &style);
    gLeaves.submitted.push_back({leaf, style});
    return leaf == gLeaves.failing ? kVgFailure : kVgSuccess;
}
inline TVgXFunctionPointer LeafMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectSubmit ? Fn(LeafSubmit) : DrawableMeta(m);
}
/* A geometry-like leaf; the caller owns it. */
inline TVgObject NewLeaf() {
    TVgXObjectClass c = ZiObjectHierarchy_FindClassByType('tlef');
    if (c == nullptr && EnsureFamily(kVgSharedTypeShape, 'gmtr', "Geometry"))
        c = ZiObjectHierarchy_RegisterClassByType('gmtr', 'tlef', "TestLeaf", LeafMeta, nullptr, 0, 0);
    return c ? ZmObject_New(c, nullptr) : nullptr;
}

}  // namespace group_test

#endif
