/*
 * The trimesh paths against the general case, in the renderer's own
 * process on the software engine: random bumpy grids under random
 * cameras, transforms (non-uniform scales among them) and lights, drawn by
 * the case the chooser takes and again by the general case (a per-triangle
 * highlight array whose switches are all off sends a mesh there, changing
 * nothing else), picture against picture; the choice itself as a table;
 * every allocation of every case made to fail once; a box that misses its
 * points; the lighting of a vertex by attenuated point and spot lights
 * against the formulas worked in double; and the loops that run in vector
 * lanes against the per-element routines they stand for, bit for bit.
 */
#include "LyrelInProcess.h"
#include "RecordingEngine.h"

#include "System/Stub.h"

#include <algorithm>
#include <string>

namespace {

struct D3 {
    double x, y, z;
};
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Unit(D3 a) {
    const double l = sqrt(Dot(a, a));
    return D3{a.x / l, a.y / l, a.z / l};
}

/* A grid of n x n points over [-1, 1]^2 on z = bump sin(3x + phase) cos(2y), its
 * analytic normals, some triangles wound the other way, face and vertex
 * colours to attach at will, and the record that holds what is attached. */
struct Mesh {
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgTriMeshTriangleData> triangles;
    std::vector<TVgColorRGB> faceColors, vertexColors;
    std::vector<uint32_t> highlightsOff;
    std::vector<TVgTriMeshAttributeData> vertexArrays, faceArrays;
    TVgObject attributeSet = nullptr;
    TVgTriMeshData data = {};

    Mesh(int n, float bump, float phase, std::mt19937 &random) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float x = -1 + 2.0f * i / (n - 1), y = -1 + 2.0f * j / (n - 1);
                points.push_back({x, y, bump * sinf(3 * x + phase) * cosf(2 * y)});
                const D3 normal = Unit(
                    D3{-3 * bump * cos(3 * x + phase) * cos(2 * y), 2 * bump * sin(3 * x + phase) * sin(2 * y), 1});
                normals.push_back({(float)normal.x, (float)normal.y, (float)normal.z});
                vertexColors.push_back({unit(random), unit(random), unit(random)});
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                const uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
                TVgTriMeshTriangleData t1 = {{a, b, d}}, t2 = {{a, d, c}};
                if (random() % 5 == 0) std::swap(t1.pointIndices[1], t1.pointIndices[2]);
                triangles.push_back(t1);
                triangles.push_back(t2);
            }
        for (size_t t = 0; t < triangles.size(); ++t) faceColors.push_back({unit(random), unit(random), unit(random)});
        highlightsOff.assign(triangles.size(), kVgOff);
    }
    TVgTriMeshData *Data(bool general) {
        std::vector<TVgTriMeshAttributeData> faces = faceArrays;
        if (general) faces.push_back({kVgAttributeTypeHighlightState, highlightsOff.data(), nullptr});
        usedFaces = faces;
        data = {};
        data.triMeshAttributeSet = attributeSet;
        data.numPoints = (uint32_t)points.size();
        data.points = points.data();
        data.numTriangles = (uint32_t)triangles.size();
        data.triangles = triangles.data();
        data.numVertexAttributeTypes = (uint32_t)vertexArrays.size();
        data.vertexAttributeTypes = vertexArrays.empty() ? nullptr : vertexArrays.data();
        data.numTriangleAttributeTypes = (uint32_t)usedFaces.size();
        data.triangleAttributeTypes = usedFaces.empty() ? nullptr : usedFaces.data();
        data.bBox.isEmpty = kVgFalse;
        data.bBox.min = data.bBox.max = points[0];
        for (const TVgPoint3D &p : points) {
            data.bBox.min = {std::min(data.bBox.min.x, p.x), std::min(data.bBox.min.y, p.y),
                             std::min(data.bBox.min.z, p.z)};
            data.bBox.max = {std::max(data.bBox.max.x, p.x), std::max(data.bBox.max.y, p.y),
                             std::max(data.bBox.max.z, p.z)};
        }
        return &data;
    }
    std::vector<TVgTriMeshAttributeData> usedFaces;
};

/* One scene: what the mesh carries and how it is drawn. */
struct Setting {
    bool clipped, normals, faceColors, vertexColors;
    TVgInterpolationStyle interpolation;
    TVgBackfacingStyle style;
};

class LyrelPaths : public LyrelInProcess {
protected:
    void SetUp() override {
        LyrelInProcess::SetUp();
        MakeView(48, 40);
        lambert = Own(VgLambertIllumination_New());
        phong = Own(VgPhongIllumination_New());
        none = Own(VgNULLIllumination_New());
    }

    /* Random lights of every kind, every attenuation and fall-off. */
    void RandomLights(std::mt19937 &random) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        ClearLights();
        AddAmbient(0.2f + 0.3f * unit(random), {unit(random), unit(random), unit(random)});
        if (random() % 3) AddDirectional({unit(random) - 0.5f, unit(random) - 0.5f, -1}, unit(random), {1, 1, 1});
        if (random() % 2)
            AddPoint({3 * unit(random) - 1.5f, 3 * unit(random) - 1.5f, 1 + 2 * unit(random)},
                     (TVgAttenuationType)(random() % 3), 0.5f + unit(random), {unit(random), 1, unit(random)});
        if (random() % 2)
            AddSpot({0, 0, 3}, {unit(random) - 0.5f, unit(random) - 0.5f, -1}, 0.3f, 0.7f,
                    (TVgFallOffType)(random() % 4), (TVgAttenuationType)(random() % 3), 1, {1, unit(random), 1});
    }

    /* The mesh under the setting's styles and the transform, by the case the
     * chooser takes or by the general case: the picture and the case. */
    std::vector<uint32_t> Draw(Mesh &mesh, const Setting &s, const TVgMatrix4x4 &transform, TVgObject illumination,
                               bool general, TLYTMCase *taken = nullptr, TVgStatus *submitted = nullptr,
                               TVgViewStatus *frameStatus = nullptr) {
        TVgTriMeshData *data = mesh.Data(general);
        TVgStatus status = kVgSuccess;
        const TVgViewStatus frame = Frame([&] {
            VgShader_Submit(illumination, view);
            VgBackfacingStyle_Submit(s.style, view);
            VgInterpolationStyle_Submit(s.interpolation, view);
            VgMatrixTransform_Submit(&transform, view);
            status = VgTriMesh_Submit(data, view);
        });
        if (frameStatus)
            *frameStatus = frame;
        else
            EXPECT_EQ(frame, kVgViewStatusDone);
        if (taken) *taken = LYgTM_LastCase;
        if (submitted) *submitted = status;
        return pixels;
    }

    void Attach(Mesh &mesh, const Setting &s) {
        mesh.vertexArrays.clear();
        mesh.faceArrays.clear();
        if (s.normals) mesh.vertexArrays.push_back({kVgAttributeTypeNormal, mesh.normals.data(), nullptr});
        if (s.vertexColors)
            mesh.vertexArrays.push_back({kVgAttributeTypeDiffuseColor, mesh.vertexColors.data(), nullptr});
        if (s.faceColors) mesh.faceArrays.push_back({kVgAttributeTypeDiffuseColor, mesh.faceColors.data(), nullptr});
    }

    /* A rotation about z and x, a non-uniform scale and a small shift. */
    static TVgMatrix4x4 RandomTransform(std::mt19937 &random) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float a = 6.283f * unit(random), b = 0.6f * (unit(random) - 0.5f);
        const float sx = 0.6f + 0.8f * unit(random), sy = 0.6f + 0.8f * unit(random), sz = 0.5f + 1.5f * unit(random);
        const float ca = cosf(a), sa = sinf(a), cb = cosf(b), sb = sinf(b);
        /* p' = p S Rz Rx + t, as rows */
        TVgMatrix4x4 m = {};
        const float rz[3][3] = {{ca, sa, 0}, {-sa, ca, 0}, {0, 0, 1}},
                    rx[3][3] = {{1, 0, 0}, {0, cb, sb}, {0, -sb, cb}};
        const float scale[3] = {sx, sy, sz};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                float v = 0;
                for (int k = 0; k < 3; ++k) v += rz[i][k] * rx[k][j];
                m.value[i][j] = scale[i] * v;
            }
        m.value[3][0] = 0.2f * (unit(random) - 0.5f);
        m.value[3][1] = 0.2f * (unit(random) - 0.5f);
        m.value[3][3] = 1;
        return m;
    }

    void CameraFor(const Setting &s, std::mt19937 &random) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        if (s.clipped)
            SetCamera({0.6f * (unit(random) - 0.5f), 0.6f * (unit(random) - 0.5f), 1.0f + 0.4f * unit(random)},
                      {0, 0, 0}, 1.0f);
        else
            SetCamera({0.3f * (unit(random) - 0.5f), 0.3f * (unit(random) - 0.5f), 7.5f + unit(random)}, {0, 0, 0},
                      0.8f);
    }

    TVgObject Illumination(std::mt19937 &random) {
        const uint32_t pick = random() % 5;
        return pick < 2 ? lambert : pick < 4 ? phong : none;
    }

    TVgObject lambert = nullptr, phong = nullptr, none = nullptr;
};

const TLYTMCase kShare1Clip0[3] = {LYcTMCase_Share1_Clip0_Both, LYcTMCase_Share1_Clip0_Culled, LYcTMCase_General};
const TLYTMCase kShare1Clip1[3] = {LYcTMCase_Share1_Clip1_Both, LYcTMCase_Share1_Clip1_Culled, LYcTMCase_General};
const TLYTMCase kShare0Clip0[3] = {LYcTMCase_Share0_Clip0_Both, LYcTMCase_Share0_Clip0_Culled,
                                   LYcTMCase_Share0_Clip0_Both};

/* The case a setting takes. */
TLYTMCase Expected(const Setting &s) {
    const bool shareable = s.normals && s.interpolation == kVgInterpolationStyleVertex && !s.faceColors;
    if (s.clipped) return shareable ? kShare1Clip1[s.style] : LYcTMCase_Share0_Clip1;
    return shareable ? kShare1Clip0[s.style] : kShare0Clip0[s.style];
}

TEST(LyrelCaseChoice, ATableOverClipCodesSharingStylesAndSize) {
    const TVgBackfacingStyle styles[] = {kVgBackfacingStyleBoth, kVgBackfacingStyleCulled, kVgBackfacingStyleFlipped};
    for (uint32_t clipOr : {0u, 0x01u, 0x10u, 0x20u, 0x3Fu, 0xFFFFu})
        for (bool shareable : {false, true})
            for (TVgBackfacingStyle style : styles) {
                const Setting s = {clipOr != 0,
                                   shareable,
                                   false,
                                   false,
                                   shareable ? kVgInterpolationStyleVertex : kVgInterpolationStyleNone,
                                   style};
                EXPECT_EQ(LYiTM_ChooseCase(clipOr, shareable, style, 100), Expected(s))
                    << "clip " << clipOr << ", shareable " << shareable << ", style " << style;
                /* remap entries hold 24-bit indices: larger meshes take the general case */
                EXPECT_EQ(LYiTM_ChooseCase(clipOr, shareable, style, (1u << 24)), Expected(s));
                EXPECT_EQ(LYiTM_ChooseCase(clipOr, shareable, style, (1u << 24) + 1), LYcTMCase_General);
            }
}

/* Every setting, drawn by its case and by the general case: the same
 * coverage, every colour within a step or two of the general case's. */
TEST_F(LyrelPaths, EveryCaseDrawsWhatTheGeneralCaseDraws) {
    std::mt19937 random(301);
    const TVgInterpolationStyle interpolations[] = {kVgInterpolationStyleNone, kVgInterpolationStyleVertex,
                                                    kVgInterpolationStylePixel};
    int runs = 0, cases[8] = {};
    for (int round = 0; round < 8; ++round)
        for (bool clipped : {false, true})
            for (bool normals : {false, true})
                for (TVgInterpolationStyle interpolation : interpolations)
                    for (TVgBackfacingStyle style :
                         {kVgBackfacingStyleBoth, kVgBackfacingStyleCulled, kVgBackfacingStyleFlipped}) {
                        const Setting s = {clipped,           normals,       random() % 4 == 0,
                                           random() % 3 == 0, interpolation, style};
                        Mesh mesh(7 + (int)(random() % 4), 0.25f, (float)(random() % 7), random);
                        Attach(mesh, s);
                        RandomLights(random);
                        CameraFor(s, random);
                        const TVgMatrix4x4 transform = RandomTransform(random);
                        TVgObject illumination = Illumination(random);
                        TLYTMCase taken;
                        const std::vector<uint32_t> fast = Draw(mesh, s, transform, illumination, false, &taken);
                        ASSERT_EQ(taken, Expected(s)) << "round " << round << ", clipped " << clipped << ", normals "
                                                      << normals << ", interpolation " << interpolation << ", style "
                                                      << style << ", face colours " << s.faceColors;
                        TLYTMCase general;
                        const std::vector<uint32_t> reference = Draw(mesh, s, transform, illumination, true, &general);
                        ASSERT_EQ(general, LYcTMCase_General);
                        const PictureDifference d = Compare(fast, reference, background);
                        EXPECT_EQ(d.coverage, 0) << "case " << taken << ", round " << round;
                        EXPECT_LE(d.worstChannel, 2)
                            << "case " << taken << ", round " << round << ", interpolation " << interpolation
                            << ", style " << style << ", face colours " << s.faceColors << ", vertex colours "
                            << s.vertexColors << ", normals " << normals << ", illumination "
                            << (illumination == lambert ? "Lambert"
                                : illumination == phong ? "Phong"
                                                        : "none");
                        EXPECT_GT(d.drawn, 30) << "case " << taken;
                        ++runs, ++cases[taken];
                    }
    for (TLYTMCase c : {LYcTMCase_Share1_Clip1_Both, LYcTMCase_Share1_Clip1_Culled, LYcTMCase_Share0_Clip1,
                        LYcTMCase_Share1_Clip0_Both, LYcTMCase_Share1_Clip0_Culled, LYcTMCase_Share0_Clip0_Culled,
                        LYcTMCase_Share0_Clip0_Both})
        EXPECT_GT(cases[c], 2) << "case " << c;
    EXPECT_EQ(runs, 288);
}

/* With only an ambient light every path lights a point by the ambient
 * coefficient times the light times the diffuse colour: shared, unshared
 * and the general case alike. */
TEST_F(LyrelPaths, AmbientLightAloneLightsEveryPathAlike) {
    std::mt19937 random(302);
    ClearLights();
    AddAmbient(0.8f, {1, 1, 1});
    SetCamera({0, 0, 8}, {0, 0, 0}, 0.8f);
    TVgMatrix4x4 identity = {};
    for (int i = 0; i < 4; ++i) identity.value[i][i] = 1;
    Mesh mesh(8, 0.0f, 0, random);
    TVgObject set = Own(VgAttributeSet_New());
    const float ka = 0.5f;
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, &ka), kVgSuccess);
    mesh.attributeSet = set;
    std::vector<uint32_t> pictures[3];
    const Setting settings[3] = {{false, true, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth},
                                 {false, false, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth},
                                 {false, true, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth}};
    for (int k = 0; k < 3; ++k) {
        Attach(mesh, settings[k]);
        pictures[k] = Draw(mesh, settings[k], identity, lambert, k == 2);
    }
    /* ambient coefficient 0.5, light 0.8, diffuse grey 0.5: 0.2, channel 51 */
    EXPECT_EQ(pictures[0][(size_t)20 * width + 24] & 0xFFFFFF, 0x333333u);
    for (int k = 1; k < 3; ++k) {
        const PictureDifference d = Compare(pictures[0], pictures[k], background);
        EXPECT_EQ(d.coverage, 0) << k;
        EXPECT_LE(d.worstChannel, 1) << k;
    }
}

/* A box that says the mesh lies inside while a point lies behind the eye:
 * the unclipped case checks its points and the clipped case draws it, as
 * it draws the mesh with its true box. */
TEST_F(LyrelPaths, AnUnclippedCaseWhoseBoxMissesAPointHandsTheMeshToTheClippedCase) {
    std::mt19937 random(303);
    ClearLights();
    AddAmbient(0.3f, {1, 1, 1});
    AddDirectional({0, 0, -1}, 0.7f, {1, 1, 1});
    SetCamera({0, 0, 4}, {0, 0, 0}, 0.9f);
    for (bool normals : {true, false}) {
        for (TVgBackfacingStyle style : {kVgBackfacingStyleBoth, kVgBackfacingStyleCulled}) {
            Mesh mesh(7, 0.1f, 0, random);
            mesh.points[10].z = 9; /* behind the eye at z = 4 */
            const Setting s = {false, normals, false, false, kVgInterpolationStyleVertex, style};
            Attach(mesh, s);
            TVgTriMeshData *data = mesh.Data(false);
            TVgTriMeshData lying = *data;
            lying.bBox.max.z = 0.2f; /* the box of the mesh without that point */
            const TVgTriMeshData truthful = *data;
            TLYTMCase taken[2];
            std::vector<uint32_t> pictures[2];
            for (int k = 0; k < 2; ++k) {
                const TVgTriMeshData *record = k == 0 ? &lying : &truthful;
                EXPECT_EQ(Frame([&] {
                              VgShader_Submit(lambert, view);
                              VgBackfacingStyle_Submit(style, view);
                              VgInterpolationStyle_Submit(kVgInterpolationStyleVertex, view);
                              EXPECT_EQ(VgTriMesh_Submit(record, view), kVgSuccess);
                          }),
                          kVgViewStatusDone);
                taken[k] = LYgTM_LastCase;
                pictures[k] = pixels;
            }
            EXPECT_EQ(taken[0], taken[1]) << "normals " << normals << ", style " << style;
            EXPECT_EQ(taken[1], normals ? kShare1Clip1[style] : LYcTMCase_Share0_Clip1);
            const PictureDifference d = Compare(pictures[0], pictures[1], background);
            EXPECT_EQ(d.coverage, 0);
            EXPECT_EQ(d.worstChannel, 0);
            EXPECT_GT(d.drawn, 200);
        }
    }
}

/* Each of the first allocations of a frame, made to fail in turn on a
 * fresh renderer (so that every work array is grown again): where a case
 * cannot grow an array the general case draws the same picture; where the
 * renderer itself cannot go on, the frame or the mesh fails with its
 * post; nothing is drawn wrong and nothing leaks. */
TEST_F(LyrelPaths, EveryAllocationOfEveryCaseMayFail) {
    std::mt19937 random(304);
    ClearLights();
    AddAmbient(0.3f, {1, 1, 1});
    AddDirectional({0.2f, 0.1f, -1}, 0.7f, {1, 1, 1});
    TVgMatrix4x4 identity = {};
    for (int i = 0; i < 4; ++i) identity.value[i][i] = 1;
    const Setting settings[] = {
        {false, true, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth},
        {false, true, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleCulled},
        {false, false, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth},
        {false, false, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleCulled},
        {true, true, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth},
        {true, true, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleCulled},
        {true, false, false, false, kVgInterpolationStyleVertex, kVgBackfacingStyleBoth},
    };
    int recovered = 0, refused = 0;
    for (const Setting &s : settings) {
        int fellBack = 0;
        Mesh mesh(7, 0.25f, 1, random);
        Attach(mesh, s);
        CameraFor(s, random);
        NewRenderer();
        const std::vector<uint32_t> reference = Draw(mesh, s, identity, lambert, false);
        for (uint32_t k = 1; k <= 40; ++k) {
            NewRenderer();
            Errors::calls.clear();
            LYiMemory_FailAfter(k);
            TVgStatus submitted = kVgSuccess;
            TVgViewStatus frame = kVgViewStatusDone;
            TLYTMCase taken;
            const std::vector<uint32_t> picture = Draw(mesh, s, identity, lambert, false, &taken, &submitted, &frame);
            LYiMemory_FailAfter(0);
            fellBack += frame == kVgViewStatusDone && taken == LYcTMCase_General;
            if (frame != kVgViewStatusDone || submitted != kVgSuccess) {
                EXPECT_TRUE(Posted(kVgErrorOutOfMemory) || frame != kVgViewStatusDone)
                    << "case " << Expected(s) << ", allocation " << k << ": a failed mesh posts";
                ++refused;
                continue;
            }
            const PictureDifference d = Compare(picture, reference, background);
            EXPECT_EQ(d.coverage, 0) << "case " << Expected(s) << ", allocation " << k;
            EXPECT_LE(d.worstChannel, 2) << "case " << Expected(s) << ", allocation " << k;
            recovered += d.coverage == 0;
        }
        EXPECT_GT(fellBack, 0) << "case " << Expected(s) << ": some failure left the mesh to the general case";
    }
    EXPECT_GT(recovered, 100);
    /* every block the renderers allocated went with them */
    const TLYMemoryBlock *before = LYiMemory_FirstBlock();
    NewRenderer();
    EXPECT_NE(LYiMemory_FirstBlock(), before) << "the last renderer's blocks are freed with it";
}

/* The facing test in lanes against the per-triangle one, on triangles
 * whose planes pass within a rounding of the eye (or lie along the view),
 * where only the same operations in the same order give the same answer:
 * computed and given normals, both orientations, both projections, with
 * and without the unit normals, runs that start anywhere and end inside a
 * block and a lane. */
TEST(LyrelFacing, TheRunGivesThePerTriangleAnswerOnTrianglesSeenEdgeOn) {
    std::mt19937 random(306);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const uint32_t count = 2500;
    std::vector<TLYWorldVertex> world(3 * count);
    std::vector<TVgTriMeshTriangleData> triangles(count);
    std::vector<TVgVector3D> given(count);
    const TVgPoint3D eye = {0.3f, -0.2f, 4.0f};
    const TVgVector3D view = {0.1f, 0.2f, -1.0f};
    for (uint32_t t = 0; t < count; ++t) {
        /* p0 anywhere; p1 and p2 along the line to the eye (or the view) and
         * one other direction, moved off the plane by a hair */
        const TVgPoint3D p0 = {2 * unit(random), 2 * unit(random), 2 * unit(random)};
        const TVgVector3D toEye = t % 2 ? TVgVector3D{eye.x - p0.x, eye.y - p0.y, eye.z - p0.z} : view;
        const TVgVector3D side = {unit(random), unit(random), unit(random)};
        const float a = unit(random), b = unit(random), c = unit(random), d = unit(random), hair = 1e-6f * unit(random);
        const TVgPoint3D p1 = {p0.x + a * toEye.x + b * side.x, p0.y + a * toEye.y + b * side.y + hair,
                               p0.z + a * toEye.z + b * side.z};
        const TVgPoint3D p2 = {p0.x + c * toEye.x + d * side.x + hair, p0.y + c * toEye.y + d * side.y,
                               p0.z + c * toEye.z + d * side.z};
        world[3 * t].worldPoint = p0, world[3 * t + 1].worldPoint = p1, world[3 * t + 2].worldPoint = p2;
        triangles[t] = {{3 * t, 3 * t + (t % 3 == 0 ? 2u : 1u), 3 * t + (t % 3 == 0 ? 1u : 2u)}};
        given[t] = {side.y * toEye.z - side.z * toEye.y + hair, side.z * toEye.x - side.x * toEye.z,
                    side.x * toEye.y - side.y * toEye.x};
    }
    TVgTriMeshData mesh = {};
    mesh.numPoints = 3 * count;
    mesh.numTriangles = count;
    mesh.triangles = triangles.data();
    TVgTriMeshAttributeData faceNormals = {kVgAttributeTypeNormal, given.data(), nullptr};
    TLYRendererPrivate d = {};
    d.renderData.geomData.triMeshData = &mesh;
    d.renderData.workData.world_VertexArray.data = world.data();
    d.renderData.cameraData.cameraLocation = eye;
    d.renderData.cameraData.viewVector = view;
    for (int i = 0; i < 4; ++i) d.renderData.normalMatrix.value[i][i] = 1;
    d.renderData.normalMatrix.value[1][0] = 0.25f;
    int compared = 0, away = 0;
    for (int lanes : {4, 8}) {
        if (!LYiTM_ChooseLanes(lanes)) continue;
        for (bool perspective : {true, false})
            for (bool clockwise : {false, true})
                for (bool withNormals : {false, true})
                    for (bool unit : {false, true}) {
                        d.renderData.cameraData.isPerspective = perspective ? 1 : 0;
                        d.renderData.stateData.orientationStyle =
                            clockwise ? kVgOrientationStyleClockwise : kVgOrientationStyleCounterClockwise;
                        mesh.numTriangleAttributeTypes = withNormals ? 1 : 0;
                        mesh.triangleAttributeTypes = withNormals ? &faceNormals : nullptr;
                        for (uint32_t first : {0u, 37u}) {
                            const uint32_t n = count - first - 3;
                            std::vector<uint8_t> run(n + 1, 0xEE);
                            std::vector<TVgVector3D> normals(n + 1, TVgVector3D{7, 7, 7});
                            LYiTM_FacesAwayRun(&d, first, n, run.data(), unit ? normals.data() : nullptr);
                            EXPECT_EQ(run[n], 0xEE) << "nothing written past the run";
                            EXPECT_EQ(normals[n].x, 7.0f) << "nothing written past the run";
                            for (uint32_t t = first; t < first + n; ++t) {
                                TVgVector3D normal;
                                const bool expected = LYiTM_FacesAway(&d, t, unit, &normal);
                                ASSERT_EQ(run[t - first], expected ? 1 : 0)
                                    << "triangle " << t << ", lanes " << lanes << ", perspective " << perspective
                                    << ", clockwise " << clockwise << ", given normals " << withNormals << ", unit "
                                    << unit;
                                if (unit) {
                                    ASSERT_EQ(memcmp(&normals[t - first], &normal, sizeof normal), 0)
                                        << "the normal of triangle " << t << ", lanes " << lanes << ", given normals "
                                        << withNormals;
                                }
                                away += expected;
                                ++compared;
                            }
                        }
                    }
    }
    ASSERT_TRUE(LYiTM_ChooseLanes(0));
    EXPECT_GT(compared, 60000);
    EXPECT_GT(away, compared / 4);
    EXPECT_LT(away, compared * 3 / 4);
}

/* The lane loops (the facing test of runs of triangles, the shared
 * vertices of an untextured mesh, the world points, clip classes and face
 * shading of unshared ones) against the per-element routines they stand
 * for: random meshes under random transforms, perspective and orthographic
 * cameras, lights, orientations and given face normals, textured or not,
 * flat, smooth and per-pixel, with and without face colours, shared and
 * unshared, clipped and unclipped, every facing style, in four lanes and
 * in eight where the processor has them; the engine (a recording one) is
 * given the same triangles, corner for corner, to the bit (an unshared
 * mesh whose corners are coloured by their points hands each point's
 * record once, so its vertex list is not compared itself), and the
 * software engine draws the same pixels. */
TEST_F(LyrelPaths, TheLaneLoopsGiveTheEngineWhatThePerElementRoutinesGive) {
    RecordingEngine::Register();
    std::mt19937 random(305);
    std::vector<uint8_t> image(4 * 4 * 4);
    for (size_t i = 0; i < image.size(); ++i) image[i] = (uint8_t)(i * 37 + 11);
    TVgObject storage = Own(VgMemoryStorage_New(image.data(), (uint32_t)image.size()));
    TVgStoragePixmap pixmap = {storage, 4, 4, 16, 32, kVgPixelTypeRGB32, kVgEndianLittle, kVgEndianLittle};
    TVgObject texture = Own(VgPixmapTexture_New(&pixmap));
    TVgObject textureShader = Own(VgTextureShader_New(texture));
    ASSERT_NE(textureShader, nullptr);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const bool wide = LYiTM_ChooseLanes(8);
    struct Run {
        bool byElement;
        int lanes;
    };
    const Run runs[3] = {{true, 4}, {false, 4}, {false, 8}};
    const TVgInterpolationStyle interpolations[3] = {kVgInterpolationStyleVertex, kVgInterpolationStyleNone,
                                                     kVgInterpolationStylePixel};
    int compared = 0, meshes = 0, texturedMeshes = 0, away = 0, lit = 0, byPoint = 0, flat = 0, drawn = 0,
        cases[8] = {};
    for (int round = 0; round < 24; ++round)
        for (bool clipped : {false, true})
            for (TVgBackfacingStyle style :
                 {kVgBackfacingStyleBoth, kVgBackfacingStyleCulled, kVgBackfacingStyleFlipped}) {
                /* without vertex normals, flat or per pixel, or with face
                 * colours the unshared cases take the mesh */
                Setting s = {clipped, random() % 4 != 0, random() % 6 == 0, random() % 4 == 0,
                             interpolations[random() % 3], style};
                Mesh mesh(6 + (int)(random() % 9), 0.3f, (float)(random() % 7), random);
                Attach(mesh, s);
                /* some meshes textured: their vertices take the texture layout */
                const bool textured = random() % 4 == 0;
                std::vector<TVgParam2D> uvs;
                if (textured) {
                    for (const TVgPoint3D &p : mesh.points) uvs.push_back({0.5f * p.x + 0.5f, 0.5f * p.y + 0.5f});
                    mesh.vertexArrays.push_back({kVgAttributeTypeSurfaceUV, uvs.data(), nullptr});
                }
                std::vector<TVgVector3D> faceNormals;
                if (random() % 3 == 0) {
                    for (size_t t = 0; t < mesh.triangles.size(); ++t)
                        faceNormals.push_back({unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.2f});
                    mesh.faceArrays.push_back({kVgAttributeTypeNormal, faceNormals.data(), nullptr});
                }
                ClearLights();
                AddAmbient(0.2f + 0.3f * unit(random), {unit(random), unit(random), unit(random)});
                const uint32_t lights = random() % 5; /* 1 to 3: one directional light, most often */
                if (lights != 0)
                    AddDirectional({unit(random) - 0.5f, unit(random) - 0.5f, -1}, 0.5f + unit(random),
                                   {1, unit(random), 1});
                if (lights == 4) AddPoint({0, 0, 3}, kVgAttenuationTypeNone, 0.7f, {1, 1, 1});
                /* a white diffuse colour in some meshes, so that colours reach past 1, where the clamp tells */
                const TVgColorRGB white = {1, 1, 1};
                TVgObject set = random() % 2 ? Own(VgAttributeSet_New()) : nullptr;
                if (set) {
                    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &white), kVgSuccess);
                }
                mesh.attributeSet = set;
                const bool orthographic = random() % 3 == 0;
                if (orthographic) {
                    TVgOrthographicCameraData c = {};
                    c.cameraData.placement = {
                        {0.3f * (unit(random) - 0.5f), 0.3f * (unit(random) - 0.5f), clipped ? 1.0f : 5.0f},
                        {0, 0, 0},
                        {0, 1, 0}};
                    c.cameraData.range = {clipped ? 0.9f : 0.5f, 100};
                    c.cameraData.viewPort = {{-1, 1}, 2, 2};
                    const float half = clipped ? 0.6f : 2.0f;
                    c.left = -half, c.top = half, c.right = half, c.bottom = -half;
                    camera = Own(VgOrthographicCamera_New(&c));
                    ASSERT_EQ(VgView_SetCamera(view, camera), kVgSuccess);
                } else {
                    CameraFor(s, random);
                }
                const TVgMatrix4x4 transform = RandomTransform(random);
                const TVgOrientationStyle orientation =
                    random() % 3 == 0 ? kVgOrientationStyleClockwise : kVgOrientationStyleCounterClockwise;
                TVgObject illumination = random() % 5 == 0 ? none : random() % 6 == 0 ? phong : lambert;
                const bool oneLight = illumination == none || (illumination == lambert && lights != 0 && lights != 4);
                const bool shareable = s.normals && s.interpolation == kVgInterpolationStyleVertex && !s.faceColors;
                lit += !textured && shareable && oneLight && !s.vertexColors;
                byPoint += !textured && !shareable && s.normals && !s.faceColors &&
                           s.interpolation != kVgInterpolationStyleNone && style != kVgBackfacingStyleFlipped;
                flat += !textured && !s.faceColors && s.interpolation == kVgInterpolationStyleNone && oneLight;
                TVgTriMeshData *data = mesh.Data(false);
                std::vector<RecordingEngine::Event> given[3];
                std::vector<uint32_t> pictures[3];
                for (int k = 0; k < 3; ++k) {
                    if (runs[k].lanes == 8 && !wide) continue;
                    ASSERT_TRUE(LYiTM_ChooseLanes(runs[k].lanes));
                    LYgTM_ByElement = runs[k].byElement;
                    for (bool recording : {true, false}) {
                        ASSERT_EQ(VgInteractiveRenderer_SetPreferences(
                                      renderer, recording ? (int32_t)RecordingEngine::kVendor : 0,
                                      recording ? (int32_t)RecordingEngine::kEngine : 0),
                                  kVgSuccess);
                        RecordingEngine::Events().clear();
                        std::fill(pixels.begin(), pixels.end(), 0u);
                        EXPECT_EQ(Frame([&] {
                                      if (textured) VgShader_Submit(textureShader, view);
                                      VgShader_Submit(illumination, view);
                                      VgBackfacingStyle_Submit(style, view);
                                      VgOrientationStyle_Submit(orientation, view);
                                      VgInterpolationStyle_Submit(s.interpolation, view);
                                      VgMatrixTransform_Submit(&transform, view);
                                      EXPECT_EQ(VgTriMesh_Submit(data, view), kVgSuccess);
                                  }),
                                  kVgViewStatusDone);
                        if (recording) {
                            for (const RecordingEngine::Event &e : RecordingEngine::Events())
                                if (e.what == "submitGouraud" || e.what == "tri" || e.what == "submitTexture" ||
                                    e.what == "triTexture")
                                    given[k].push_back(e);
                        } else {
                            pictures[k] = pixels;
                        }
                    }
                    LYgTM_ByElement = false;
                }
                ASSERT_TRUE(LYiTM_ChooseLanes(0));
                /* an orthographic box may reach past the volume: either case of the kind */
                if (shareable)
                    EXPECT_TRUE(LYgTM_LastCase == kShare1Clip1[style] || LYgTM_LastCase == kShare1Clip0[style]);
                else
                    EXPECT_TRUE(LYgTM_LastCase == LYcTMCase_Share0_Clip1 || LYgTM_LastCase == kShare0Clip0[style]);
                ++cases[LYgTM_LastCase];
                for (const RecordingEngine::Event &e : given[0]) {
                    if (e.what == "tri" || e.what == "triTexture") away += (e.flags & kKyTriangleFlagBackFacing) != 0;
                    meshes += e.what == "submitGouraud";
                    texturedMeshes += e.what == "submitTexture";
                }
                for (int k = 1; k < 3; ++k) {
                    if (runs[k].lanes == 8 && !wide) continue;
                    const std::string where = "round " + std::to_string(round) + ", clipped " +
                                              std::to_string(clipped) + ", style " + std::to_string(style) +
                                              ", lanes " + std::to_string(runs[k].lanes);
                    ASSERT_EQ(given[k].size(), given[0].size()) << where;
                    for (size_t i = 0; i < given[0].size(); ++i) {
                        const RecordingEngine::Event &a = given[0][i], &b = given[k][i];
                        ASSERT_EQ(a.what, b.what) << where << ", event " << i;
                        if (a.what == "submitGouraud") continue;
                        EXPECT_EQ(a.flags, b.flags) << where << ", event " << i;
                        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << where << ", event " << i;
                        if (!a.vertices.empty()) {
                            EXPECT_EQ(memcmp(a.vertices.data(), b.vertices.data(),
                                             a.vertices.size() * sizeof(TKyVertexTexture)),
                                      0)
                                << where << ", " << a.what << " " << i;
                        }
                    }
                    EXPECT_EQ(pictures[k], pictures[0]) << where;
                    ++compared;
                    drawn += std::count_if(pictures[k].begin(), pictures[k].end(),
                                           [&](uint32_t p) { return (p & 0xFFFFFF) != background; }) > 30;
                }
            }
    EXPECT_GE(compared, 144);
    for (TLYTMCase c : {LYcTMCase_Share1_Clip0_Both, LYcTMCase_Share1_Clip0_Culled, LYcTMCase_Share1_Clip1_Both,
                        LYcTMCase_Share1_Clip1_Culled, LYcTMCase_Share0_Clip1, LYcTMCase_Share0_Clip0_Both,
                        LYcTMCase_Share0_Clip0_Culled})
        EXPECT_GT(cases[c], 1) << "case " << c;
    EXPECT_GT(drawn, compared / 2) << "the software engine drew the meshes";
    EXPECT_GE(meshes, 20) << "meshes went to the engine whole";
    EXPECT_GE(texturedMeshes, 6) << "textured meshes went to the engine whole";
    EXPECT_GT(away, 100) << "triangles facing away were drawn under the Both style";
    EXPECT_GT(lit, 4) << "the lit lane loop ran";
    EXPECT_GT(byPoint, 4) << "unshared corners were coloured by their points";
    EXPECT_GT(flat, 8) << "flat faces were coloured from their normals";
}

/* The ends of a trimesh's edges and points lying exactly on a side of the
 * volume: those on the left and bottom planes are placed on the region's
 * edge exactly, those on the right and top planes go through the division
 * like any other point (on the top plane that leaves the rounding of 1/w
 * in y). The clip matrix is set by hand so that a point's clip coordinates
 * are its own numbers (w its z), at a depth whose reciprocal does not give
 * 1 back, where the division and the placing part. */
TEST_F(LyrelPaths, EdgeAndPointEndsAreExactOnlyOnTheLeftAndBottomPlanes) {
    RecordingEngine::Register();
    ASSERT_EQ(VgInteractiveRenderer_SetPreferences(renderer, (int32_t)RecordingEngine::kVendor,
                                                   (int32_t)RecordingEngine::kEngine),
              kVgSuccess);
    SetCamera({0, 0, 5}, {0, 0, 0}, 0.8f); /* the view needs one; its matrix is set aside below */
    const float w = 41.0f, iw = 1.0f / w;
    ASSERT_NE((w * iw - 1.0f), 0.0f) << "the depth must not divide back to 1";
    ASSERT_NE((-w * iw + 1.0f), 0.0f);
    std::vector<TVgPoint3D> points = {{w, 0, w}, {-w, 0, w}, {0, w, w}, {0, -w, w}};
    std::vector<TVgTriMeshTriangleData> triangles = {{{0, 1, 2}}};
    std::vector<TVgTriMeshEdgeData> edges = {{{0, 1}, {0, kVgTriMeshNoTriangle}}, {{2, 3}, {0, kVgTriMeshNoTriangle}}};
    TVgTriMeshData data = {};
    data.numPoints = (uint32_t)points.size();
    data.points = points.data();
    data.numTriangles = (uint32_t)triangles.size();
    data.triangles = triangles.data();
    data.numEdges = (uint32_t)edges.size();
    data.edges = edges.data();
    data.bBox = {{-w, -w, w}, {w, w, w}, kVgFalse};
    TVgMatrix4x4 clip = {};
    clip.value[0][0] = 1, clip.value[1][1] = 1, clip.value[2][2] = -0.5f, clip.value[2][3] = 1;

    for (TVgFillStyle fill : {kVgFillStyleEdges, kVgFillStylePoints}) {
        RecordingEngine::Events().clear();
        float sx = 0, sy = 0;
        TVgStatus status = kVgFailure;
        ASSERT_EQ(Frame([&] {
                      VgFillStyle_Submit(fill, view);
                      TLYRendererPrivate *d =
                          static_cast<TLYRendererPrivate *>(VgXObjectClass_GetPrivate(LYgRendererClass, renderer));
                      sx = d->drawData.curLYDrawContext->deviceScaleX;
                      sy = d->drawData.curLYDrawContext->deviceScaleY;
                      d->renderData.localToWorld = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
                      d->renderData.cameraData.worldToFrustum = clip;
                      d->renderData.stateData.dirtyFlags |= LYcStateDirty_Matrix;
                      status = VgTriMesh_Submit(&data, view);
                  }),
                  kVgViewStatusDone);
        EXPECT_EQ(status, kVgSuccess);
        const struct {
            const char *plane;
            float x, y;
        } ends[4] = {{"right", (w * iw + 1.0f) * sx, (0.0f * iw - 1.0f) * sy},
                     {"left", 0.0f, (0.0f * iw - 1.0f) * sy},
                     {"top", (0.0f * iw + 1.0f) * sx, (w * iw - 1.0f) * sy},
                     {"bottom", (0.0f * iw + 1.0f) * sx, -2.0f * sy}};
        std::vector<TKyVertexTexture> drawn;
        for (const RecordingEngine::Event &e : RecordingEngine::Events())
            if (e.what == (fill == kVgFillStyleEdges ? "line" : "point"))
                drawn.insert(drawn.end(), e.vertices.begin(), e.vertices.end());
        ASSERT_EQ(drawn.size(), 4u) << "fill style " << fill;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(drawn[k].x, ends[k].x) << ends[k].plane << " plane, fill style " << fill;
            EXPECT_EQ(drawn[k].y, ends[k].y) << ends[k].plane << " plane, fill style " << fill;
        }
        EXPECT_NE(drawn[2].y, 0.0f) << "the top plane is not placed";
    }
}

/* A pixmap marker whose pixels run past its storage is the caller's bad
 * pixmap (-28472), never an internal fault, and nothing is read; one whose
 * storage ends right after its last row's pixels (without that row's
 * slack) is drawn, plainly and from its highlight's recoloured copy. The
 * core refuses a marker past its storage before a renderer sees it, so the
 * marker method is called here with one. */
TEST_F(LyrelPaths, APixmapMarkerIsDrawnWhenItsStorageHoldsEveryPixelAndRefusedWithItsPostOtherwise) {
    SetCamera({0, 0, 5}, {0, 0, 0}, 0.8f);
    const TVgColorRGB red = {1, 0, 0};
    TVgObject highlight = Own(VgAttributeSet_New());
    ASSERT_EQ(VgAttributeSet_Add(highlight, kVgAttributeTypeDiffuseColor, &red), kVgSuccess);
    const uint32_t on = kVgOn;
    TVgObject highlighted = Own(VgAttributeSet_New());
    ASSERT_EQ(VgAttributeSet_Add(highlighted, kVgAttributeTypeHighlightState, &on), kVgSuccess);
    /* the last row's pixels end at (height - 1) * rowBytes + width * 4 */
    const struct {
        const char *what;
        uint32_t width, height, bytes;
        bool drawn;
    } cases[] = {{"4 x 8 in 16 bytes", 4, 8, 16, false},
                 {"3 x 2 in 27 bytes, one short", 3, 2, 27, false},
                 {"3 x 2 in 28 bytes, without the last row's slack", 3, 2, 28, true},
                 {"3 x 2 in 32 bytes, with it", 3, 2, 32, true}};
    for (const auto &c : cases)
        for (bool withHighlight : {false, true}) {
            const std::string what = std::string(c.what) + (withHighlight ? ", highlighted" : "");
            std::vector<uint8_t> bytes(c.bytes, 0xFF);
            TVgObject storage = Own(VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()));
            TVgPixmapMarkerData marker = {};
            marker.pixmap = {storage, c.width, c.height, 16, 32, kVgPixelTypeARGB32, kVgEndianLittle, kVgEndianLittle};
            marker.pixmapMarkerAttributeSet = withHighlight ? highlighted : nullptr;
            TVgStatus status = kVgFailure;
            Errors::calls.clear();
            std::fill(pixels.begin(), pixels.end(), 0u);
            (void)Frame([&] {
                VgHighlightStyle_Submit(highlight, view);
                /* inside an entry, as the view calls a renderer's method */
                ASSERT_TRUE(ZiStub_Enter());
                status =
                    LYrPixmapMarker_Submit(view, VgXObjectClass_GetPrivate(LYgRendererClass, renderer), nullptr, &marker);
                ZiStub_Leave();
            });
            int64_t lit = 0;
            for (uint32_t p : pixels) lit += (p & 0x00FFFFFFu) != background;
            EXPECT_FALSE(Posted(kVgErrorInternal)) << what;
            if (c.drawn) {
                EXPECT_EQ(status, kVgSuccess) << what;
                EXPECT_TRUE(Errors::calls.empty()) << what;
                EXPECT_EQ(lit, (int64_t)(c.width * c.height)) << what;
            } else {
                EXPECT_EQ(status, kVgFailure) << what;
                EXPECT_TRUE(Posted(kVgErrorInvalidObjectType)) << what;
                EXPECT_EQ(lit, 0) << what;
            }
        }
}

}  // namespace
