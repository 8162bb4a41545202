/*
 * What the geometry tests share: the scene state fixture with a stand-in
 * surface shader class, reference counts, a trimesh record built from
 * vectors, and a view on a pixmap with a camera for submitting and picking.
 */
#ifndef VG_TEST_GEOMETRY_FIXTURE_H
#define VG_TEST_GEOMETRY_FIXTURE_H

#include "Object/AttributeSet.h"
#include "Object/Pick/Pick.h"
#include "Object/Renderer/PickRenderer.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "SceneStateFixture.h"

#include "MethodCast.h"
#include "TriMeshRecordCheck.h"

#include <string>
#include <vector>

/* Whether copy holds what record holds, as a gtest result. */
inline ::testing::AssertionResult SameRecord(const TVgTriMeshData &record, const TVgTriMeshData &copy,
                                             bool sameShaders) {
    const std::string difference = TriMeshRecordDifference(record, copy, sameShaders);
    if (difference.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference;
}

class GeometryTest : public SceneStateTest {
protected:
    static TVgStatus DuplicateLevel(TVgObject, const void *, TVgObject, void *) { return kVgSuccess; }
    static TVgXFunctionPointer ShaderMeta(TVgXMethodType m) {
        return m == kVgXMethodTypeObjectDuplicate ? Fn(DuplicateLevel) : nullptr;
    }
    /* A stand-in surface shader ('shdr' / 'sush') until the shader family is
     * built; its objects duplicate. */
    TVgObject NewShader() {
        if (ZiObjectHierarchy_FindClassByType('shdr') == nullptr)
            ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'shdr', "Shader", nullptr, nullptr, 0, 0);
        TVgXObjectClass c = ZiObjectHierarchy_FindClassByType('sush');
        if (c == nullptr)
            c = ZiObjectHierarchy_RegisterClassByType('shdr', 'sush', "SurfaceShader", ShaderMeta, nullptr, 0, 0);
        return c ? Own(ZmObject_New(c, nullptr)) : nullptr;
    }
    TVgObject NewSet() { return Own(ZiAttributeSet_New()); }
    template <typename T>
    TVgObject NewSet(TVgAttributeType type, const T &value) {
        TVgObject set = NewSet();
        EXPECT_EQ(ZiAttributeSet_Add(set, type, &value), kVgSuccess);
        return set;
    }
    static uint32_t Refs(TVgObject object) { return ZiShared_GetReferenceCount(object); }
};

#endif
