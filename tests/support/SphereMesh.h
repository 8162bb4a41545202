/*
 * A unit sphere as one trimesh of rows x columns cells, two triangles a
 * cell: the large scene the display tests and the drag benchmark give the
 * viewer (200 x 250 cells make 100,000 triangles).
 */
#ifndef VG_TEST_SPHERE_MESH_H
#define VG_TEST_SPHERE_MESH_H

#include "VG3D.h"

#include <math.h>
#include <stdint.h>

#include <vector>

inline TVgObject NewSphereMesh(uint32_t rows, uint32_t columns) {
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
    data.bBox = TVgBoundingBox{{-1, -1, -1}, {1, 1, 1}, kVgFalse};
    return VgTriMesh_New(&data);
}

#endif
