/*
 * The triangle-mesh pipeline: the attribute lookups, the facing test and
 * the mesh call every case shares, the task table's submission, the vertex
 * stage and vertex shading, face shading, the cases by vertex sharing and
 * clipping, trimesh clipping, the general case and the point and edge
 * drawing.
 */
#ifndef LY_TRIMESH_H
#define LY_TRIMESH_H

#include "LY_Geometry.h"

/* Remap entries: arrayIndex in bits 0-7, index in bits 8-31. */
enum { LYcRemap_MaxIndex = 0xFFFFFF };
static inline uint32_t LYiRemap_ArrayIndex(TLYVertexRemap r) { return r & 0xFFu; }
static inline uint32_t LYiRemap_Index(TLYVertexRemap r) { return r >> 8; }
static inline TLYVertexRemap LYiRemap_Make(uint32_t arrayIndex, uint32_t index) { return (index << 8) | arrayIndex; }
static inline void LYiRemap_SetArrayIndex(TLYVertexRemap *r, uint32_t arrayIndex) { *r = (*r & ~0xFFu) | arrayIndex; }

/* Work arrays by element type. */
template <typename T>
static inline T *LYiWork(const TLYMemoryArray &array) {
    return static_cast<T *>(array.data);
}

/* Submission, lookups, facing and the mesh call. */
const TVgTriMeshAttributeData *LYiTM_FindVertexAttribute(const TVgTriMeshData *data, TVgAttributeType type);
const TVgTriMeshAttributeData *LYiTM_FindFaceAttribute(const TVgTriMeshData *data, TVgAttributeType type);
const TVgTriMeshAttributeData *LYiTM_FindEdgeAttribute(const TVgTriMeshData *data, TVgAttributeType type);
/* The facing test of triangle t over the world points; the face normal into
 * `normal` (made unit when `unitGiven`, as the unshared paths want). */
bool LYiTM_FacesAway(TLYRendererPrivate *lyrelData, uint32_t t, bool unitGiven, TVgVector3D *normal);
/* The facing test of triangles first .. first + count - 1 as
 * LYiTM_FacesAway answers it, in vector lanes: away[t - first] is 1 where
 * triangle t faces away. Without `normals` as it answers without the
 * normal; with them as it answers with unit normals, each into
 * normals[t - first]. */
void LYiTM_FacesAwayRun(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count, uint8_t *away,
                        TVgVector3D *normals = NULL);
/* The engine's records of `count` triangles: each one's point indices, and
 * the back-facing flag where away[t] is not 0. */
void LYiTM_IndexedTriangles(const TVgTriMeshTriangleData *triangles, const uint8_t *away, uint32_t count,
                            TKyIndexedTriangle *out);
/* Points first .. first + count - 1 of a shared untextured mesh, each once
 * and in vector lanes: world point and normal, device coordinates (with
 * `device`; a point outside the volume sets pointsOutside) and the colour,
 * as the vertex stage and vertex shading make them, clamped: at the
 * point's own index, or with `remap` where the remap entries send them
 * (the unused left alone), the whole mesh's setting clampedVertices to the
 * points the remap entries send to the first array. False, with nothing done, for a lighting the lanes do not take (colours
 * per vertex, Phong, lights other than one directional light and ambient
 * ones). */
bool LYiTM_SharedVertices_Gouraud(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count, bool device,
                                  bool remap = false);
/* The clip classes of points first .. first + count - 1, in vector lanes,
 * as the shared clipped case makes them: clip coordinates (with the UVs of
 * a textured mesh) and flags, and for each point inside its device
 * coordinates at the next engine vertex and an in-bounds remap entry (the
 * others unused); the count inside into *inside. False, with nothing done,
 * where the per-element routine is to run. */
bool LYiTM_ClassifyPoints(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count, uint32_t *inside);
/* The same as the unshared clipped case makes them: clip coordinates and
 * flags, every point's device coordinates at its own index in the
 * coordinate array, and in-bounds or unused remap entries. */
bool LYiTM_ClassifyAllPoints(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count, uint32_t *inside);
/* The device coordinates of points first .. first + count - 1 of an
 * unshared mesh inside the volume, in vector lanes, at their own index in
 * the coordinate array, as LYiVertex_PointToDeviceCoord makes them (under
 * the Culled style only the points its remap entries use); a point outside
 * sets pointsOutside. False, with nothing done, where the per-element
 * routine is to run. */
bool LYiTM_DeviceCoords(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
/* The world points of points first .. first + count - 1 and, with
 * `normals`, their unit world normals, in vector lanes, as
 * LYiTM_Vertex_ToWorld (LYiTM_Vertex_PointsToWorld without) makes them.
 * False, with nothing done, where the per-element routine is to run. */
bool LYiTM_WorldPoints(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count, bool normals);
/* Every point's engine vertex, at its own index in `records`, as face
 * shading colours a corner of an untextured triangle per vertex: its
 * device coordinates and its colour from its unit world normal, clamped.
 * False, with nothing done, for a lighting the lanes do not take. */
bool LYiTM_PointRecords_Gouraud(TLYRendererPrivate *lyrelData, TKyVertexGouraud *records);
/* Tests' hooks: the lanes' width (8, 4, or 0 for the processor's; false
 * when 8 is asked of a processor without AVX2), and the per-element
 * routines in place of the lanes. */
bool LYiTM_ChooseLanes(int lanes);
extern bool LYgTM_ByElement;
/* One vertex submission and one triangle-mesh call on the current context. */
void LYiTM_DrawMesh(TLYRendererPrivate *lyrelData, uint32_t vertexCount, uint32_t triangleCount);
/* Runs a stage over n elements through the task table, as its workers would split it. */
void LYiTM_RunStage(TLYRendererPrivate *lyrelData, int stage, uint32_t n);
void LYiTask_Submit(TLYRendererPrivate *lyrelData, int stage, uint32_t worker, uint32_t first, uint32_t count);
void LYiTask_Wait(TLYRendererPrivate *lyrelData, int stage, uint32_t worker);
/* Batches of at most 80 points over a run: f(first, count). */
template <typename F>
static inline void LYiTM_Batches(uint32_t first, uint32_t count, F f) {
    for (uint32_t done = 0; done < count; done += 80) f(first + done, count - done < 80 ? count - done : 80);
}

/* Runs of at most 1,024 triangles over a range, each with its facing:
 * f(first, count, away), away[t - first] 1 where triangle t faces away;
 * with `normals` (one per triangle of the mesh) their unit normals too. */
template <typename F>
static inline void LYiTM_Runs(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count, F f,
                              TVgVector3D *normals = NULL) {
    uint8_t away[1024];
    for (uint32_t done = 0; done < count; done += 1024) {
        const uint32_t n = count - done < 1024 ? count - done : 1024;
        LYiTM_FacesAwayRun(lyrelData, first + done, n, away, normals ? normals + first + done : NULL);
        f(first + done, n, away);
    }
}

/* Vertex stage. */
void LYiVertex_PointToDevice(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiVertex_PointToDeviceRemap(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiVertex_PointToDeviceCoord(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiVertex_NormalToWorldRemap(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiVertex_ComputeUV(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiVertex_ComputeUVRemap(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiVertex_ComputeUVCoord(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
/* The u, v of each point after the UV transform, into its clip coordinates. */
void LYiVertex_RawUV(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiTM_Vertex_PointsToWorld(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiTM_Vertex_ToWorld(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiTM_Vertex_ToWorldRemap(TLYRendererPrivate *lyrelData, uint32_t first, uint32_t count);
void LYiVertex_ClampDevice_Gouraud(TKyVertexGouraud *vertices, uint32_t count);
void LYiVertex_ClampDevice_Texture(TKyVertexTexture *vertices, uint32_t count);
/* The colour clamp of one component: negative to 0, 1 or more to 0.99999.
 * Decided on the bit pattern: below 0 (and -0) gives 0, 1 or more
 * 0.99999; a NaN, whatever its sign bit, gives 0. Inline and without
 * branches, so that the loops over vertices run it in vector lanes. */
static inline float LYiVertex_ClampComponent(float c) {
    uint32_t b;
    memcpy(&b, &c, sizeof b);
    const bool nan = (b & 0x7FFFFFFFu) > 0x7F800000u;
    const uint32_t limit = (b & 0x80000000u) || nan ? 0u : 0x3F7FFF58u;
    const uint32_t r = (b >> 23) <= 126u ? b : limit;
    float f;
    memcpy(&f, &r, sizeof f);
    return f;
}

/* Vertex shading (shared paths) and face shading (unshared paths). */
void LYiTM_VertexShade_Texture(TLYRendererPrivate *lyrelData, int32_t firstPoint, int32_t count);
void LYiTM_VertexShadeRemap_Texture(TLYRendererPrivate *lyrelData, int32_t firstPoint, int32_t count);
void LYiTM_VertexShade_Gouraud(TLYRendererPrivate *lyrelData, int32_t firstPoint, int32_t count);
void LYiTM_VertexShadeRemap_Gouraud(TLYRendererPrivate *lyrelData, int32_t firstPoint, int32_t count);
void LYiTM_S0_C0_TriShade_Texture(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
void LYiTM_S0_C0_TriShade_TextureFlip(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
void LYiTM_S0_C0_TriShade_Gouraud(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
void LYiTM_S0_C0_TriShade_GouraudFlip(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);

/* The cases, as the chooser names them. */
enum TLYTMCase {
    LYcTMCase_General,
    LYcTMCase_Share1_Clip1_Both,
    LYcTMCase_Share1_Clip1_Culled,
    LYcTMCase_Share0_Clip1,
    LYcTMCase_Share1_Clip0_Both,
    LYcTMCase_Share1_Clip0_Culled,
    LYcTMCase_Share0_Clip0_Culled,
    LYcTMCase_Share0_Clip0_Both
};
/* The case of a mesh by the OR of its box's clip flags, whether its
 * vertices can be shared, the backfacing style and its point count: remap
 * entries hold 24-bit indices, so larger meshes take the general case. */
TLYTMCase LYiTM_ChooseCase(uint32_t clipOr, bool shareable, uint32_t backfacingStyle, uint32_t numPoints);
/* What an unclipped case answers when a point lies outside the view
 * volume after all: the mesh goes to the clipped case of its kind. */
enum { LYcTM_TakeClipped = -1 };
/* The case the last trimesh took (a test's view of the choice). */
extern TLYTMCase LYgTM_LastCase;

/* The cases. */
int LYrTM_Share1_Clip0_Both(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_Share1_Clip0_Culled(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_Share0_Clip0(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_Share0_Clip0_Both(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_Share0_Clip0_Culled(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_Share1_Clip1_Both(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_Share1_Clip1_Culled(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_Share0_Clip1(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
void LYrTM_Share0_ShadeFaces(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_All_Case(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_All_ByTriangle(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);
int LYrTM_PointEdge_Render(TLYRendererPrivate *lyrelData, const TVgTriMeshData *data);

/* Stage routines of the task table, by index. */
void LYrTM_Share1_Clip0_ShadeVertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip0_Vertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip0_Triangles(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip0_Culled_WorldPoints(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip0_Culled_Vertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip0_Culled_Backface(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip1_Vertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip1_Backface(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip1_Culled_WorldPoints(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip1_Culled_Vertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip1_Culled_Classify(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share1_Clip1_Culled_Triangles(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share0_WorldVertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share0_Clip0_Vertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share0_Clip0_Faces(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share0_Clip0_Culled_Coords(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share0_Clip1_ClassifyVertices(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share0_Clip1_UV(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);
void LYrTM_Share0_Clip1_Faces(TLYRendererPrivate *, uint32_t, uint32_t, uint32_t);

enum {
    LYcTask_Share1_Clip0_ShadeVertices = 0,
    LYcTask_Share1_Clip0_Vertices,
    LYcTask_Share1_Clip0_Triangles,
    LYcTask_Share1_Clip0_Culled_WorldPoints,
    LYcTask_Share1_Clip0_Culled_Vertices,
    LYcTask_Share1_Clip0_Culled_Backface,
    LYcTask_Share1_Clip1_Vertices,
    LYcTask_Share1_Clip1_Backface,
    LYcTask_Share1_Clip1_Culled_WorldPoints,
    LYcTask_Share1_Clip1_Culled_Vertices,
    LYcTask_Share1_Clip1_Culled_Classify,
    LYcTask_Share1_Clip1_Culled_Triangles,
    LYcTask_Share0_WorldVertices,
    LYcTask_Share0_Clip0_Vertices,
    LYcTask_Share0_Clip0_Faces,
    LYcTask_Share0_Clip0_Culled_Coords,
    LYcTask_Share0_Clip1_ClassifyVertices,
    LYcTask_Share0_Clip1_UV,
    LYcTask_Share0_Clip1_Faces
};

/* Trimesh clipping. */
int LYiTMClip_Triangle(TLYRendererPrivate *lyrelData, uint32_t i0, uint32_t i1, uint32_t i2, uint32_t triangleFlags);
int LYiTMClip_DrawFace(TLYRendererPrivate *lyrelData, uint32_t i0, uint32_t i1, uint32_t i2, const void *vertex0,
                       const void *vertex1, const void *vertex2, int textured, uint32_t triangleFlags);

#endif
