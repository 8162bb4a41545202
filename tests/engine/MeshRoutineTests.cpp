/*
 * The software engine's mesh routines (slots 20 and 21) against its
 * one-triangle routines: random meshes of shared vertices, Gouraud and
 * textured, drawn both ways in every layout, family and depth test give
 * the same pixels and depths, with the
 * triangles past the submitted count skipped, a second mesh over another
 * array of the same size, and no memory for the vertex cache; a triangle
 * routine the engine did not install gets every triangle in order.
 */
#include "RasterTestSupport.h"
#include "TexturedScene.h"

#include "engine/Manager/Memory.h"

#include <iterator>
#include <limits>
#include <random>
#include <sstream>

namespace {

class MeshRoutines : public SoftwareTest {};

/* A pool of vertices in and around a width x height rectangle, of every
 * size from a sliver to a third of the rectangle, colours and depths
 * sometimes outside 0 to 1, and triangles over neighbouring vertices, each
 * vertex shared by about six (the engine then keeps each vertex's scaled
 * values), or with `unshared` three vertices of their own each; a few
 * index past the pool. */
struct RandomMesh {
    std::vector<TKyVertexGouraud> vertices;
    std::vector<TKyIndexedTriangle> triangles;

    RandomMesh(std::mt19937 &random, int width, int height, int count, bool unshared = false) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            const float reach = i % 3 == 0 ? 0.4f : i % 3 == 1 ? 3.0f : 0.2f * width;
            const float cx = -4 + unit(random) * (width + 8), cy = -4 + unit(random) * (height + 8);
            const bool wild = unit(random) < 0.05f;
            vertices.push_back(TKyVertexGouraud{cx + (unit(random) - 0.5f) * reach, cy + (unit(random) - 0.5f) * reach,
                                                wild ? unit(random) * 3 - 1 : unit(random), 1.0f,
                                                wild ? -unit(random) : unit(random), unit(random),
                                                wild ? 1 + unit(random) : unit(random), 1.0f});
        }
        for (uint32_t i = 0; i + 2 < (uint32_t)count; i += unshared ? 3 : 1) {
            if (unshared) {
                triangles.push_back({(uint32_t)(random() % 2), {i, i + 1, i + 2}});
                continue;
            }
            for (int twice = 0; twice < 2; ++twice) {
                const uint32_t b = i + 1 + (uint32_t)(random() % 2), c = b + 1 - (uint32_t)(random() % 3);
                triangles.push_back({(uint32_t)(random() % 2), {i, b, c < (uint32_t)count ? c : i}});
            }
        }
        triangles.push_back({0, {0, 1, (uint32_t)count}});
        triangles.push_back({1, {(uint32_t)count + 7, 2, 1}});
    }
};

void DrawMesh(Canvas &canvas, const RandomMesh &mesh) {
    CallSlot<TKyDrawSubmitVerticesGouraudMethod>(canvas.Context(), kKyDrawMethodSubmitVerticesGouraud,
                                                 (uint32_t)mesh.vertices.size(), mesh.vertices.data());
    CallSlot<TKyDrawTriMeshMethod>(canvas.Context(), kKyDrawMethodDrawTriMeshGouraud, (uint32_t)mesh.triangles.size(),
                                   mesh.triangles.data());
}

/* Each triangle of the mesh through the triangle slot, as the manager's
 * default would. */
void DrawEach(Canvas &canvas, const RandomMesh &mesh) {
    const uint32_t count = (uint32_t)mesh.vertices.size();
    for (const TKyIndexedTriangle &t : mesh.triangles) {
        const uint32_t *i = t.vertices;
        if (i[0] >= count || i[1] >= count || i[2] >= count) continue;
        canvas.Triangle(mesh.vertices[i[0]], mesh.vertices[i[1]], mesh.vertices[i[2]], t.triangleFlags);
    }
}

TEST_F(MeshRoutines, DrawEveryLayoutAndDepthTestAsTheirTrianglesOneByOne) {
    struct Case {
        TKyPixelType type;
        uint32_t flags;
        uint32_t zFunction;
    };
    const Case cases[] = {
        {kKyPixelARGB32, kKyContextDeepZ, kKyZFunctionLess},
        {kKyPixelARGB32, kKyContextDeepZ, kKyZFunctionAlways},
        {kKyPixelARGB32, 0, kKyZFunctionLess},
        {kKyPixelARGB32, kKyContextNoZBuffer, kKyZFunctionNone},
        {kKyPixelRGB24, kKyContextDeepZ, kKyZFunctionLess},
        {kKyPixelARGB16, 0, kKyZFunctionLess},
        {kKyPixelRGB16_565, kKyContextNoDither, kKyZFunctionAlways},
        {kKyPixelIndexed8, 0, kKyZFunctionLess},
        {kKyPixelARGB32, kKyContextDeepZ, kKyZFunctionNone},
    };
    std::mt19937 random(33);
    for (const Case &c : cases) {
        const int kWidth = 61, kHeight = 45;
        Canvas mesh(engine_, c.type, kWidth, kHeight, c.flags), each(engine_, c.type, kWidth, kHeight, c.flags);
        ASSERT_EQ(mesh.Status(), kKyStatusOK);
        ASSERT_EQ(each.Status(), kKyStatusOK);
        for (Canvas *canvas : {&mesh, &each}) {
            SetInt(canvas->Context(), kKyTagZFunction, c.zFunction);
            canvas->Start();
        }
        /* two meshes of the same size over different arrays (nothing scaled
         * for the first is reused), then one of vertices unshared */
        for (int round = 0; round < 3; ++round) {
            const RandomMesh m(random, kWidth, kHeight, 900, round == 2);
            DrawMesh(mesh, m);
            DrawEach(each, m);
        }
        std::ostringstream what;
        what << "pixel type " << c.type << ", flags " << c.flags << ", z function " << c.zFunction;
        EXPECT_EQ(Differences(mesh, each), 0) << what.str();
    }
}

/* A grid of vertices a pixel or so apart over and around the rectangle,
 * each cell two triangles of one or two rows (the mesh routine's common
 * case), with vertices the setup cannot use (NaN and too large
 * coordinates, a NaN depth) and rows on the edge of drawing (y on row
 * centres and just beside them, above the first row and past the last),
 * each shared by several triangles: the mesh routine drops them, before
 * placing them, where the triangle routine does, and draws the others
 * alike. */
TEST_F(MeshRoutines, DrawGridsOfSmallTrianglesAsTheirTrianglesOneByOne) {
    const int kWidth = 23, kHeight = 17, kColumns = 24, kRows = 20;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float ys[] = {-0.5f, 0.0f, 0.4999999f, 0.5f, 0.5000001f, 7.4999995f, 7.5f, 16.5f, 16.500002f, 17.0f};
    std::mt19937 random(34);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    RandomMesh m(random, kWidth, kHeight, 0);
    m.triangles.clear();
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            float x = -1.5f + column * 1.1f + (unit(random) - 0.5f) * 0.6f;
            float y = -1.5f + row * 1.05f + (unit(random) - 0.5f) * 0.6f, z = unit(random);
            switch (random() % 24) {
                case 0: x = kNaN; break;
                case 1: y = kNaN; break;
                case 2: z = kNaN; break;
                case 3: x = (random() % 2 ? 1 : -1) * (8191.0f + (float)(random() % 2) * 1e6f); break;
                case 4: y = 8191.0f; break;
                case 5:
                case 6:
                case 7: y = ys[random() % std::size(ys)]; break;
                default: break;
            }
            m.vertices.push_back(TKyVertexGouraud{x, y, z, 1.0f, unit(random), unit(random), unit(random), 1.0f});
        }
    for (uint32_t row = 0; row + 1 < kRows; ++row)
        for (uint32_t column = 0; column + 1 < kColumns; ++column) {
            const uint32_t a = row * kColumns + column, b = a + 1, c = a + kColumns, d = c + 1;
            m.triangles.push_back({(uint32_t)(random() % 2), {a, b, c}});
            m.triangles.push_back({(uint32_t)(random() % 2), {b, d, c}});
        }
    for (uint32_t flags : {(uint32_t)kKyContextDeepZ, 0u, (uint32_t)kKyContextNoZBuffer}) {
        Canvas mesh(engine_, kKyPixelARGB32, kWidth, kHeight, flags),
            each(engine_, kKyPixelARGB32, kWidth, kHeight, flags);
        for (Canvas *canvas : {&mesh, &each}) {
            SetInt(canvas->Context(), kKyTagZFunction,
                   flags == kKyContextNoZBuffer ? kKyZFunctionNone : kKyZFunctionLess);
            canvas->Start();
        }
        /* twice, so that the second draws over the first at equal depths */
        for (int twice = 0; twice < 2; ++twice) {
            DrawMesh(mesh, m);
            DrawEach(each, m);
        }
        int drawn = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) drawn += each.Drawn(x, y);
        EXPECT_GT(drawn, kWidth * kHeight / 2) << "flags " << flags;
        EXPECT_EQ(Differences(mesh, each), 0) << "flags " << flags;
    }
}

/* A mesh of textured vertices over the Gouraud mesh's positions. */
struct RandomTexturedMesh {
    std::vector<TKyVertexTexture> vertices;
    std::vector<TKyIndexedTriangle> triangles;
    RandomTexturedMesh(std::mt19937 &random, int width, int height, int count) {
        const RandomMesh m(random, width, height, count);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (const TKyVertexGouraud &g : m.vertices) {
            TKyVertexTexture t = TV(g.x, g.y, g.z, 0.3f + 2 * unit(random), 3 * unit(random), 3 * unit(random));
            t.r = g.r, t.g = g.g, t.b = g.b;
            t.kdR = t.kdG = t.kdB = 2 * unit(random);
            t.ksR = t.ksG = t.ksB = unit(random);
            vertices.push_back(t);
        }
        triangles = m.triangles;
    }
};

TEST_F(MeshRoutines, DrawTexturedMeshesAsTheirTrianglesOneByOne) {
    struct Case {
        TKyPixelType type;
        uint32_t flags, zFunction;
    };
    const Case cases[] = {
        {kKyPixelARGB32, kKyContextDeepZ, kKyZFunctionLess},
        {kKyPixelARGB32, kKyContextDeepZ, kKyZFunctionAlways},
        {kKyPixelARGB32, kKyContextNoZBuffer, kKyZFunctionNone},
        {kKyPixelRGB16_565, 0, kKyZFunctionLess},
        {kKyPixelIndexed8, 0, kKyZFunctionLess},
    };
    std::mt19937 random(35);
    TestTexture texture(engine_, kKyPixelARGB32, 4, 4, true, [&](int, int, int) { return (uint32_t)random(); });
    ASSERT_EQ(texture.Status(), kKyStatusOK);
    const int kWidth = 47, kHeight = 31;
    for (const Case &c : cases)
        for (uint32_t op : {0u, 1u, 3u, 7u}) {
            Canvas mesh(engine_, c.type, kWidth, kHeight, c.flags), each(engine_, c.type, kWidth, kHeight, c.flags);
            for (Canvas *canvas : {&mesh, &each}) {
                SetInt(canvas->Context(), kKyTagZFunction, c.zFunction);
                SetInt(canvas->Context(), kKyTagTextureOp, op);
                SetPtr(canvas->Context(), kKyTagTexture, texture.Get());
                canvas->Start();
            }
            for (int round = 0; round < 2; ++round) {
                const RandomTexturedMesh m(random, kWidth, kHeight, 300);
                CallSlot<TKyDrawSubmitVerticesTextureMethod>(mesh.Context(), kKyDrawMethodSubmitVerticesTexture,
                                                             (uint32_t)m.vertices.size(), m.vertices.data());
                CallSlot<TKyDrawTriMeshMethod>(mesh.Context(), kKyDrawMethodDrawTriMeshTexture,
                                               (uint32_t)m.triangles.size(), m.triangles.data());
                const uint32_t count = (uint32_t)m.vertices.size();
                for (const TKyIndexedTriangle &t : m.triangles) {
                    const uint32_t *i = t.vertices;
                    if (i[0] < count && i[1] < count && i[2] < count)
                        each.Textured(m.vertices[i[0]], m.vertices[i[1]], m.vertices[i[2]], t.triangleFlags);
                }
            }
            EXPECT_EQ(Differences(mesh, each), 0)
                << "pixel type " << c.type << ", z function " << c.zFunction << ", texture operation " << op;
        }
}

TEST_F(MeshRoutines, DrawWithoutMemoryForTheirVertexCache) {
    const int kWidth = 40, kHeight = 30;
    Canvas mesh(engine_, kKyPixelARGB32, kWidth, kHeight, kKyContextDeepZ),
        each(engine_, kKyPixelARGB32, kWidth, kHeight, kKyContextDeepZ);
    mesh.Start();
    each.Start();
    std::mt19937 random(34);
    const RandomMesh m(random, kWidth, kHeight, 400);
    KyMgrFailAllocationAfter(1);
    DrawMesh(mesh, m);
    KyMgrFailAllocationAfter(0);
    DrawEach(each, m);
    EXPECT_EQ(Differences(mesh, each), 0);
}

std::vector<std::vector<uint32_t>> gDrawn;
void RecordTriangle(TKyDrawContext *, const TKyVertexGouraud *a, const TKyVertexGouraud *b, const TKyVertexGouraud *c,
                    uint32_t flags) {
    gDrawn.push_back({(uint32_t)a->x, (uint32_t)b->x, (uint32_t)c->x, flags});
}

TEST_F(MeshRoutines, HandATriangleRoutineOfAnotherEveryTriangleInOrder) {
    Canvas canvas(engine_, kKyPixelARGB32, 8, 8);
    ASSERT_EQ(KyRegisterDrawMethod(canvas.Context(), kKyDrawMethodDrawTriGouraud,
                                   reinterpret_cast<TKyDrawMethod>(&RecordTriangle)),
              kKyStatusOK);
    const TKyVertexGouraud v[] = {V(0, 0), V(1, 0), V(2, 0), V(3, 0)};
    const TKyIndexedTriangle triangles[] = {{1, {0, 1, 2}}, {0, {3, 2, 1}}, {0, {0, 1, 4}}, {1, {2, 2, 2}}};
    gDrawn.clear();
    CallSlot<TKyDrawSubmitVerticesGouraudMethod>(canvas.Context(), kKyDrawMethodSubmitVerticesGouraud, 4u, v);
    CallSlot<TKyDrawTriMeshMethod>(canvas.Context(), kKyDrawMethodDrawTriMeshGouraud, 4u, triangles);
    EXPECT_EQ(gDrawn, (std::vector<std::vector<uint32_t>>{{0, 1, 2, 1}, {3, 2, 1, 0}, {2, 2, 2, 1}}))
        << "the triangle indexing vertex 4 of 4 is skipped";
}

}  // namespace
