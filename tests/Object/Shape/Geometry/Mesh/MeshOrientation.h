/*
 * How the faces of a mesh stand against each other, read from the exports
 * only: whether a face encloses area, and the edges that two
 * faces of a part the mesh calls orientable share and run the same way
 * (none, once an update has oriented the mesh; a face enclosing no area is
 * left out, as the update may leave it as it was made).
 */
#ifndef VG_TEST_MESH_ORIENTATION_H
#define VG_TEST_MESH_ORIENTATION_H

#include "VG3D.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace mesh_orientation {

/* The vertices of the contour, in its turn. */
inline std::vector<TVgMeshVertex> Walk(TVgMeshContour contour) {
    std::vector<TVgMeshVertex> walk;
    TVgMeshIterator vt;
    for (TVgMeshVertex v = VgMesh_FirstContourVertex(contour, &vt); v; v = VgMesh_NextContourVertex(&vt))
        walk.push_back(v);
    return walk;
}

/* The vertices of the face's first contour, in its turn. */
inline std::vector<TVgMeshVertex> Outline(TVgMeshFace face) {
    TVgMeshIterator ct;
    TVgMeshContour c = VgMesh_FirstFaceContour(face, &ct);
    return c ? Walk(c) : std::vector<TVgMeshVertex>{};
}

/* Whether the walk, with every run out along an edge and straight back
 * taken away, and every edge from a vertex to itself, still passes three
 * corners: (3 0 0) encloses no area, (3 2 4 3 5) does. */
inline bool WalkEnclosesArea(std::vector<TVgMeshVertex> c) {
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0, n = c.size(); i < n && n >= 2; ++i) {
            const size_t next = (i + 1) % n, before = (i + n - 1) % n;
            if (c[i] == c[next]) {
                c.erase(c.begin() + (long)i);
            } else if (n >= 3 && c[before] == c[next]) {
                c.erase(c.begin() + (long)std::max(i, next));
                c.erase(c.begin() + (long)std::min(i, next));
            } else {
                continue;
            }
            changed = true;
            break;
        }
    }
    return c.size() >= 3;
}

/* Whether one of the face's contours encloses area: a hole that does, in a
 * face whose outline encloses none, is drawn. */
inline bool EnclosesArea(TVgMeshFace face) {
    TVgMeshIterator ct;
    for (TVgMeshContour c = VgMesh_FirstFaceContour(face, &ct); c; c = VgMesh_NextFaceContour(&ct))
        if (WalkEnclosesArea(Walk(c))) return true;
    return false;
}

/* Each edge of the faces that enclose area in the mesh's orientable parts,
 * with the faces beside it and the vertex each runs it from. */
using Runs = std::map<TVgMeshEdge, std::vector<std::pair<TVgMeshFace, TVgMeshVertex>>>;
inline Runs EdgeRuns(TVgObject mesh) {
    Runs runs;
    TVgMeshIterator it, ct;
    for (TVgMeshFace f = VgMesh_FirstMeshFace(mesh, &it); f; f = VgMesh_NextMeshFace(&it)) {
        TVgMeshComponent part = nullptr;
        TVgBoolean orientable = kVgFalse;
        if (!EnclosesArea(f) || VgMesh_GetFaceComponent(mesh, f, &part) != kVgSuccess ||
            VgMesh_GetComponentOrientable(mesh, part, &orientable) != kVgSuccess || !orientable)
            continue;
        /* the walk's k-th edge runs from its k-th vertex to the next */
        for (TVgMeshContour c = VgMesh_FirstFaceContour(f, &ct); c; c = VgMesh_NextFaceContour(&ct)) {
            TVgMeshIterator vt, et;
            TVgMeshVertex v = VgMesh_FirstContourVertex(c, &vt);
            for (TVgMeshEdge e = VgMesh_FirstContourEdge(c, &et); e && v;
                 e = VgMesh_NextContourEdge(&et), v = VgMesh_NextContourVertex(&vt))
                runs[e].push_back({f, v});
        }
    }
    return runs;
}

/* The edges two such faces share and run the same way. */
inline int SameWayEdges(TVgObject mesh) {
    int n = 0;
    for (const auto &[edge, by] : EdgeRuns(mesh))
        n += by.size() == 2 && by[0].first != by[1].first && by[0].second == by[1].second;
    return n;
}

/* The edges two such faces share (each run both ways when oriented). */
inline int SharedEdges(TVgObject mesh) {
    int n = 0;
    for (const auto &[edge, by] : EdgeRuns(mesh)) n += by.size() == 2 && by[0].first != by[1].first;
    return n;
}

}  // namespace mesh_orientation

#endif
