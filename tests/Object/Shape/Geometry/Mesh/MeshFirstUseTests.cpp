/*
 * A new user's first mesh, through the exported interface only: a cube
 * built vertex by vertex and face by face, drawn by the wireframe renderer
 * into a pixmap of the user's own, then picked at the middle of the window
 * with face parts asked for.
 */
#include "VG3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(MeshFirstUse, ACubeIsDrawnAndItsFrontFaceIsPicked) {
    ASSERT_EQ(VgInitialize(), kVgSuccess);
    const uint32_t width = 80, height = 60;
    std::vector<uint32_t> pixels(width * height, 0);
    TVgPixmapDrawContextData data = {};
    data.pixmap = {pixels.data(), width, height, width * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject drawContext = VgPixmapDrawContext_New(&data);
    TVgOrthographicCameraData camera = {};
    camera.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
    camera.cameraData.range = {1, 20};
    camera.cameraData.viewPort = {{-1, 1}, 2, 2};
    camera.left = -4, camera.top = 3, camera.right = 4, camera.bottom = -3;
    TVgObject view = VgView_New(), renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame),
              cameraObject = VgOrthographicCamera_New(&camera);
    ASSERT_TRUE(drawContext && view && renderer && cameraObject);
    ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
    ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    ASSERT_EQ(VgView_SetCamera(view, cameraObject), kVgSuccess);

    /* The cube from -1 to 1, its faces turning outwards; the front face is
     * the one at z = 1. */
    TVgObject mesh = VgMesh_New();
    ASSERT_NE(mesh, nullptr);
    TVgMeshVertex v[8];
    for (int i = 0; i < 8; ++i) {
        TVgVertex3D vertex = {{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f}, nullptr};
        v[i] = VgMesh_VertexNew(mesh, &vertex);
        ASSERT_NE(v[i], nullptr);
    }
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    TVgMeshFace made[6];
    for (int f = 0; f < 6; ++f) {
        const TVgMeshVertex corners[4] = {v[faces[f][0]], v[faces[f][1]], v[faces[f][2]], v[faces[f][3]]};
        made[f] = VgMesh_FaceNew(mesh, 4, corners, nullptr);
        ASSERT_NE(made[f], nullptr);
    }
    uint32_t edges = 0, components = 0;
    TVgBoolean orientable = kVgFalse;
    EXPECT_EQ(VgMesh_GetNumEdges(mesh, &edges), kVgSuccess);
    EXPECT_EQ(VgMesh_GetNumComponents(mesh, &components), kVgSuccess);
    EXPECT_EQ(VgMesh_GetOrientable(mesh, &orientable), kVgSuccess);
    EXPECT_EQ(edges, 12u);
    EXPECT_EQ(components, 1u);
    EXPECT_EQ(orientable, kVgTrue);

    /* Seen face on, the cube's outline runs from (-1, -1) to (1, 1): pixels
     * 30 to 49 across and 20 to 39 down. The edges the mesh holds are
     * drawn, not the diagonals its faces are cut along: the outline of the
     * square and nothing else. */
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(mesh, view), kVgSuccess);
    ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    uint32_t left = width, right = 0, top = height, bottom = 0, drawn = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            if (pixels[y * width + x] == 0) continue;
            ++drawn;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_EQ(left, 30u);
    EXPECT_EQ(right, 49u);
    EXPECT_EQ(top, 20u);
    EXPECT_EQ(bottom, 39u);
    EXPECT_EQ(drawn, 4u * 19);

    /* The middle of the window, nearest first: the front face. */
    TVgWindowPointPickData pickData = {
        {kVgPickSortNearToFar, kVgPickDetailMaskShapePart | kVgPickDetailMaskObject, 0}, {40, 30}, 2, 2};
    TVgObject pick = VgWindowPointPick_New(&pickData);
    ASSERT_NE(pick, nullptr);
    ASSERT_EQ(VgView_StartPicking(view, pick), kVgSuccess);
    TVgViewStatus status;
    do {
        EXPECT_EQ(VgPickPartsStyle_Submit(kVgPickPartsMaskFace, view), kVgSuccess);
        EXPECT_EQ(VgObject_Submit(mesh, view), kVgSuccess);
    } while ((status = VgView_EndPicking(view)) == kVgViewStatusRetraverse);
    EXPECT_EQ(status, kVgViewStatusDone);
    uint32_t hits = 0;
    ASSERT_EQ(VgPick_GetNumHits(pick, &hits), kVgSuccess);
    ASSERT_EQ(hits, 2u) << "the front and the back face";
    TVgHitData hit = {};
    ASSERT_EQ(VgPick_GetHitData(pick, 0, &hit), kVgSuccess);
    EXPECT_EQ(hit.object, mesh);
    ASSERT_NE(hit.shapePart, nullptr);
    EXPECT_EQ(VgShapePart_GetType(hit.shapePart), (TVgObjectType)kVgShapePartTypeMeshPart);
    EXPECT_EQ(VgMeshPart_GetType(hit.shapePart), (TVgObjectType)kVgMeshPartTypeMeshFacePart);
    TVgMeshFace face = nullptr;
    EXPECT_EQ(VgMeshFacePart_GetFace(hit.shapePart, &face), kVgSuccess);
    EXPECT_EQ(face, made[1]) << "the face at z = 1";
    TVgObject shape = nullptr;
    EXPECT_EQ(VgShapePart_GetShape(hit.shapePart, &shape), kVgSuccess);
    EXPECT_EQ(shape, mesh);
    if (shape) VgObject_Dispose(shape);
    EXPECT_EQ(VgHit_EmptyData(&hit), kVgSuccess);

    for (TVgObject o : {pick, mesh, view, renderer, cameraObject, drawContext}) VgObject_Dispose(o);
    EXPECT_EQ(VgExit(), kVgSuccess);
}

}  // namespace
