/*
 * A unit sphere as one trimesh of rows x columns cells, two triangles a
 * cell, and a scene file of it: the large scene the display tests and the
 * drag benchmark give the viewer (200 x 250 cells make 100,000 triangles). With `normals` every
 * point carries its vertex normal, which on a unit sphere is the point.
 */
#ifndef VG_TEST_SPHERE_MESH_H
#define VG_TEST_SPHERE_MESH_H

#include "VG3D.h"

#include <math.h>
#include <stdint.h>

#include <vector>

inline TVgObject NewSphereMesh(uint32_t rows, uint32_t columns, bool normals = false) {
    std::vector<TVgPoint3D> points;
    std::vector<TVgTriMeshTriangleData> triangles;
    for (uint32_t r = 0; r <= rows; ++r)
        for (uint32_t c = 0; c <= columns; ++c) {
            double a = M_PI * r / rows, b = 2 * M_PI * c / columns;
            points.push_back({(float)(sin(a) * cos(b)), (float)cos(a), (float)(sin(a) * sin(b))});
        }
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c) {
            uint32_t i = r * (columns + 1) + c;
            triangles.push_back({{i, i + columns + 1, i + 1}});
            triangles.push_back({{i + 1, i + columns + 1, i + columns + 2}});
        }
    TVgTriMeshData data{};
    data.numTriangles = (uint32_t)triangles.size();
    data.triangles = triangles.data();
    data.numPoints = (uint32_t)points.size();
    data.points = points.data();
    /* The points are unit vectors already. */
    TVgTriMeshAttributeData pointNormals{kVgAttributeTypeNormal, points.data(), nullptr};
    if (normals) {
        data.numVertexAttributeTypes = 1;
        data.vertexAttributeTypes = &pointNormals;
    }
    data.bBox = TVgBoundingBox{{-1, -1, -1}, {1, 1, 1}, kVgFalse};
    return VgTriMesh_New(&data);
}

/* A scene file at `path` holding the sphere alone, written straight into
 * the file (a large scene grows a memory storage slowly). */
inline bool WriteSphereScene(const char *path, uint32_t rows, uint32_t columns, bool normals = false,
                             TVgFileMode mode = kVgFileModeNormal) {
    TVgObject storage = VgUnixPathStorage_New(path), file = VgFile_New(), view = VgView_New();
    TVgObject sphere = NewSphereMesh(rows, columns, normals);
    bool written = storage && file && view && sphere && VgFile_SetStorage(file, storage) == kVgSuccess &&
                   VgFile_OpenWrite(file, mode) == kVgSuccess &&
                   VgView_StartWriting(view, file) == kVgSuccess;
    if (written) {
        TVgViewStatus status;
        do {
            VgObject_Submit(sphere, view);
            status = VgView_EndWriting(view);
        } while (status == kVgViewStatusRetraverse);
        written = status == kVgViewStatusDone;
    }
    if (file && VgFile_Close(file) != kVgSuccess) written = false;
    for (TVgObject object : {sphere, view, file, storage})
        if (object) VgObject_Dispose(object);
    return written;
}

#endif
