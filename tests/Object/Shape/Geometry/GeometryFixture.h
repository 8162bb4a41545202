/*
 * What the geometry tests share: the scene state fixture with a surface
 * shader, reference counts, a trimesh record built from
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
#include "TextureFixture.h"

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
    /* A texture shader over a 1 by 1 pixmap, as attribute sets hold. */
    TVgObject NewShader() {
        TVgObject image = Own(NewImage(4));
        const TVgStoragePixmap pixmap = Pixmap(image, 1, 1);
        return Own(VgTextureShader_New(Own(VgPixmapTexture_New(&pixmap))));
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
