/*
 * What the geometry tests share: the scene state fixture with a stand-in
 * surface shader class, reference counts, a trimesh record built from
 * vectors, and a view on a pixmap with a camera for submitting and picking.
 */
#ifndef VG_TEST_GEOMETRY_FIXTURE_H
#define VG_TEST_GEOMETRY_FIXTURE_H

#include "Object/AttributeSet.h"
#include "Object/Pick/Pick.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "SceneStateFixture.h"

#include "MethodCast.h"

#include <vector>

/* A trimesh record whose arrays live in the builder. */
struct MeshRecord {
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgTriMeshEdgeData> edges;
    std::vector<TVgPoint3D> points;
    std::vector<TVgTriMeshAttributeData> triangleArrays, edgeArrays, vertexArrays;
    TVgObject attributeSet = nullptr;
    TVgBoundingBox bBox = {{0, 0, 0}, {0, 0, 0}, kVgTrue};

    TVgTriMeshData Data() {
        return TVgTriMeshData{attributeSet,
                              (uint32_t)triangles.size(),
                              triangles.empty() ? nullptr : triangles.data(),
                              (uint32_t)triangleArrays.size(),
                              triangleArrays.empty() ? nullptr : triangleArrays.data(),
                              (uint32_t)edges.size(),
                              edges.empty() ? nullptr : edges.data(),
                              (uint32_t)edgeArrays.size(),
                              edgeArrays.empty() ? nullptr : edgeArrays.data(),
                              (uint32_t)points.size(),
                              points.empty() ? nullptr : points.data(),
                              (uint32_t)vertexArrays.size(),
                              vertexArrays.empty() ? nullptr : vertexArrays.data(),
                              bBox};
    }
};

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
