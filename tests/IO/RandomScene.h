/*
 * A random scene drawn from a seed, for the round trips of scene files:
 * the objects of a scene of every record kind (its values drawn from the
 * same seed) and beside them an editable mesh whose faces turn either way,
 * made at times as an importer makes one (updates delayed), pinched faces
 * and triangles naming a vertex twice among its faces, its orientation
 * checked; NURB curves and patches, and objects read from files of their
 * own: unknown objects, a mesh whose faces disagree across its edges and now
 * and then name a vertex twice, and the trimesh, read back from a file
 * that holds the objects of its container among its attribute arrays;
 * attribute sets, shaders, textures and geometries shared across kinds and
 * groups; new groups of every kind, nested; objects held in the containers
 * of shapes, as the reader keeps an object that the owner of its container
 * does not take; and roots submitted as records. What each file of its own
 * must read back as goes with the scene, and the scene owns what it
 * makes.
 */
#ifndef VG_TEST_RANDOM_SCENE_H
#define VG_TEST_RANDOM_SCENE_H

#include "../Object/Shape/Geometry/Mesh/MeshNumbers.h"
#include "../Object/Shape/Geometry/Mesh/MeshOrientation.h"
#include "ContainerRecords.h"
#include "EveryRecordKind.h"
#include "SwappedRecords.h"

#include "Object/ObjectHierarchy.h"
#include "Object/Unknown/Unknown.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace random_scene {

/* A root submitted as the record it was made from: the object's twin,
 * made by its kind's New from that record, is what a file gives back. */
using SubmitRecord = TVgStatus (*)(TVgObject twin, TVgObject view);
using MakeTwin = TVgObject (*)(TVgObject from);
struct RecordKind {
    MakeTwin twin;
    SubmitRecord submit;
};

/* A record that holds nothing of its own to release. */
template <typename D>
TVgStatus NothingToEmpty(D *) {
    return kVgSuccess;
}

template <typename D, TVgStatus (*Get)(TVgObject, D *), TVgStatus (*Submit)(const D *, TVgObject),
          TVgObject (*New)(const D *), TVgStatus (*Empty)(D *) = NothingToEmpty<D>>
struct DataRecord {
    static TVgObject Twin(TVgObject from) {
        D d = {};
        if (Get(from, &d) != kVgSuccess) return nullptr;
        TVgObject twin = New(&d);
        Empty(&d);
        return twin;
    }
    static TVgStatus Send(TVgObject twin, TVgObject view) {
        D d = {};
        if (Get(twin, &d) != kVgSuccess) return kVgFailure;
        TVgStatus status = Submit(&d, view);
        Empty(&d);
        return status;
    }
    static constexpr RecordKind kind = {Twin, Send};
};

template <typename V, TVgStatus (*Get)(TVgObject, V *), TVgStatus (*Submit)(V, TVgObject), TVgObject (*New)(V)>
struct ValueRecord {
    static TVgObject Twin(TVgObject from) {
        V v = {};
        return Get(from, &v) == kVgSuccess ? New(v) : nullptr;
    }
    static TVgStatus Send(TVgObject twin, TVgObject view) {
        V v = {};
        return Get(twin, &v) == kVgSuccess ? Submit(v, view) : (TVgStatus)kVgFailure;
    }
    static constexpr RecordKind kind = {Twin, Send};
};

/* The highlight style's record is its set, which the getter hands out as
 * a reference of its own; the reset transform has no record. */
struct HighlightRecord {
    static TVgObject Twin(TVgObject from) {
        TVgObject set = nullptr;
        if (VgHighlightStyle_Get(from, &set) != kVgSuccess) return nullptr;
        TVgObject twin = VgHighlightStyle_New(set);
        if (set) VgObject_Dispose(set);
        return twin;
    }
    static TVgStatus Send(TVgObject twin, TVgObject view) {
        TVgObject set = nullptr;
        if (VgHighlightStyle_Get(twin, &set) != kVgSuccess) return kVgFailure;
        TVgStatus status = VgHighlightStyle_Submit(set, view);
        if (set) VgObject_Dispose(set);
        return status;
    }
    static constexpr RecordKind kind = {Twin, Send};
};
/* A scale with a negative factor is sound but warned of at each submit:
 * the record's twin takes the factors' sizes. */
struct ScaleRecord {
    static TVgObject Twin(TVgObject from) {
        TVgVector3D v = {};
        if (VgScaleTransform_Get(from, &v) != kVgSuccess) return nullptr;
        v = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
        return VgScaleTransform_New(&v);
    }
    static constexpr RecordKind kind = {
        Twin, DataRecord<TVgVector3D, VgScaleTransform_Get, VgScaleTransform_Submit, VgScaleTransform_New>::Send};
};
struct ResetRecord {
    static TVgObject Twin(TVgObject) { return VgResetTransform_New(); }
    static TVgStatus Send(TVgObject, TVgObject view) { return VgResetTransform_Submit(view); }
    static constexpr RecordKind kind = {Twin, Send};
};

/* Every kind that a writing loop takes as a record, by its leaf type. The
 * quadrics go through the library's own calls, which take the limits and
 * interior caps of the scene of every record kind. */
inline const std::map<TVgObjectType, RecordKind> &RecordKinds() {
#define VG_GEOMETRY(Kind)                                                                                         \
    {                                                                                                             \
        kVgGeometryType##Kind, DataRecord<TVg##Kind##Data, Vg##Kind##_GetData, Vg##Kind##_Submit, Vg##Kind##_New, \
                                          Vg##Kind##_EmptyData>::kind                                             \
    }
#define VG_QUADRIC(Kind)                                                                                          \
    {                                                                                                             \
        kVgGeometryType##Kind, DataRecord<TVg##Kind##Data, Vg##Kind##_GetData, Zi##Kind##_Submit, Zi##Kind##_New, \
                                          Vg##Kind##_EmptyData>::kind                                             \
    }
#define VG_VALUE_STYLE(Kind, V) \
    { kVgStyleType##Kind, ValueRecord<V, Vg##Kind##Style_Get, Vg##Kind##Style_Submit, Vg##Kind##Style_New>::kind }
    static const std::map<TVgObjectType, RecordKind> kinds = {
        VG_GEOMETRY(Point),
        VG_GEOMETRY(Line),
        VG_GEOMETRY(PolyLine),
        VG_GEOMETRY(Triangle),
        VG_GEOMETRY(Polygon),
        VG_GEOMETRY(GeneralPolygon),
        VG_GEOMETRY(Polyhedron),
        VG_GEOMETRY(TriGrid),
        VG_GEOMETRY(TriMesh),
        VG_GEOMETRY(Box),
        VG_GEOMETRY(Marker),
        VG_GEOMETRY(PixmapMarker),
        VG_GEOMETRY(NURBCurve),
        VG_GEOMETRY(NURBPatch),
        VG_QUADRIC(Ellipsoid),
        VG_QUADRIC(Ellipse),
        VG_QUADRIC(Disk),
        VG_QUADRIC(Cylinder),
        VG_QUADRIC(Cone),
        VG_QUADRIC(Torus),
        VG_VALUE_STYLE(Backfacing, TVgBackfacingStyle),
        VG_VALUE_STYLE(Fill, TVgFillStyle),
        VG_VALUE_STYLE(Interpolation, TVgInterpolationStyle),
        VG_VALUE_STYLE(Orientation, TVgOrientationStyle),
        VG_VALUE_STYLE(ReceiveShadows, TVgBoolean),
        VG_VALUE_STYLE(PickID, uint32_t),
        VG_VALUE_STYLE(PickParts, TVgPickPartsMasks),
        {kVgStyleTypeSubdivision, DataRecord<TVgSubdivisionStyleData, VgSubdivisionStyle_GetData,
                                             VgSubdivisionStyle_Submit, VgSubdivisionStyle_New>::kind},
        {kVgStyleTypeAntiAlias, DataRecord<TVgAntiAliasStyleData, VgAntiAliasStyle_GetData, VgAntiAliasStyle_Submit,
                                           VgAntiAliasStyle_New>::kind},
        {kVgStyleTypeHighlight, HighlightRecord::kind},
        {kVgTransformTypeMatrix,
         DataRecord<TVgMatrix4x4, VgMatrixTransform_Get, VgMatrixTransform_Submit, VgMatrixTransform_New>::kind},
        {kVgTransformTypeRotate, DataRecord<TVgRotateTransformData, VgRotateTransform_GetData, VgRotateTransform_Submit,
                                            VgRotateTransform_New>::kind},
        {kVgTransformTypeRotateAboutPoint,
         DataRecord<TVgRotateAboutPointTransformData, VgRotateAboutPointTransform_GetData,
                    VgRotateAboutPointTransform_Submit, VgRotateAboutPointTransform_New>::kind},
        {kVgTransformTypeRotateAboutAxis,
         DataRecord<TVgRotateAboutAxisTransformData, VgRotateAboutAxisTransform_GetData,
                    VgRotateAboutAxisTransform_Submit, VgRotateAboutAxisTransform_New>::kind},
        {kVgTransformTypeScale, ScaleRecord::kind},
        {kVgTransformTypeTranslate, DataRecord<TVgVector3D, VgTranslateTransform_Get, VgTranslateTransform_Submit,
                                               VgTranslateTransform_New>::kind},
        {kVgTransformTypeQuaternion, DataRecord<TVgQuaternion, VgQuaternionTransform_Get, VgQuaternionTransform_Submit,
                                                VgQuaternionTransform_New>::kind},
        {kVgTransformTypeReset, ResetRecord::kind},
    };
#undef VG_GEOMETRY
#undef VG_QUADRIC
#undef VG_VALUE_STYLE
    return kinds;
}

/* A type code as its four characters. */
inline std::string TypeName(TVgObjectType type) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = (char)(type >> shift);
        name += c >= ' ' && c < 127 ? c : '?';
    }
    return name;
}

class RandomScene {
public:
    struct Root {
        TVgObject object; /* what the file gives back */
        SubmitRecord record; /* null: the object itself is submitted */
    };
    /* A face as the points of its vertices in turn, begun at the least, so
     * that two faces compare alike from wherever they were begun. */
    using Point = std::tuple<float, float, float>;
    using Cycle = std::vector<Point>;
    /* An object the scene read from a file of its own, and what it must
     * read back as: the object that file was written from, or, with none,
     * the faces of the record it was made from, in increasing order. */
    struct OwnFile {
        std::string what;
        TVgObject read, source;
        std::vector<Cycle> faces;
    };

    explicit RandomScene(uint32_t seed) : every(seed), rng(seed * 2654435761u + 97) {
        pool = every.Roots();
        Build();
    }
    RandomScene(const RandomScene &) = delete;
    RandomScene &operator=(const RandomScene &) = delete;
    ~RandomScene() {
        for (auto it = made.rbegin(); it != made.rend(); ++it) VgObject_Dispose(*it);
    }

    const std::vector<Root> &Roots() const { return roots; }
    std::vector<TVgObject> Objects() const {
        std::vector<TVgObject> objects;
        for (const Root &r : roots) objects.push_back(r.object);
        return objects;
    }
    const std::vector<OwnFile> &OwnFiles() const { return ownFiles; }
    /* What went wrong as the scene was made, a line each. */
    const std::vector<std::string> &MadeOtherwise() const { return madeOtherwise; }
    /* A mesh's faces (their outlines) in the form its own file's are kept. */
    static std::vector<Cycle> Faces(TVgObject mesh) {
        std::vector<Cycle> faces;
        TVgMeshIterator it, at;
        for (TVgMeshFace f = VgMesh_FirstMeshFace(mesh, &it); f; f = VgMesh_NextMeshFace(&it)) {
            Cycle cycle;
            for (TVgMeshVertex v = VgMesh_FirstFaceVertex(f, &at); v; v = VgMesh_NextFaceVertex(&at)) {
                TVgPoint3D p = {};
                VgMesh_GetVertexCoordinates(mesh, v, &p);
                cycle.emplace_back(p.x, p.y, p.z);
            }
            faces.push_back(Begun(cycle));
        }
        std::sort(faces.begin(), faces.end());
        return faces;
    }
    bool HasRecords() const {
        for (const Root &r : roots)
            if (r.record) return true;
        return false;
    }
    /* Submits every root, each as an object or as its record. */
    bool Submit(TVgObject view) const {
        bool done = true;
        for (const Root &r : roots)
            done = (r.record ? r.record(r.object, view) : VgObject_Submit(r.object, view)) == kVgSuccess && done;
        return done;
    }
    /* The roots by their kinds, for a failing seed's report: a record as
     * "record:type", a group with its members in braces, an object seen
     * before as "@type", what a shape's container holds beside it after
     * a "+". */
    std::string Summary() const {
        std::set<TVgObject> seen;
        std::string out;
        for (const Root &r : roots) {
            out += out.empty() ? "" : " ";
            if (r.record) out += "record:";
            out += Describe(r.object, seen);
        }
        return out;
    }

private:
    uint32_t U(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    float F(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool Chance(uint32_t percent) { return U(100) < percent; }
    template <typename T>
    T Pick(const std::vector<T> &from) {
        return from[U((uint32_t)from.size())];
    }
    TVgObject Keep(TVgObject o) {
        if (o) made.push_back(o);
        return o;
    }
    static bool Is(TVgObject o, TVgObjectType type) { return VgObject_IsType(o, type) != kVgFalse; }

    std::string Describe(TVgObject o, std::set<TVgObject> &seen) const {
        const std::string name = TypeName(VgObject_GetLeafType(o));
        if (!seen.insert(o).second) return "@" + name;
        std::string out = name;
        if (Is(o, kVgShapeTypeGroup)) {
            out += "{";
            TVgGroupPosition at = nullptr;
            for (VgGroup_GetFirstPosition(o, &at); at; VgGroup_GetNextPosition(o, &at)) {
                TVgObject member = nullptr;
                VgGroup_GetPositionObject(o, at, &member);
                if (member == nullptr) continue;
                out += (out.back() == '{' ? "" : " ") + Describe(member, seen);
                VgObject_Dispose(member);
            }
            out += "}";
        }
        auto stray = strays.find(o);
        if (stray != strays.end())
            for (TVgObject held : stray->second) out += "+" + Describe(held, seen);
        return out;
    }

    /* An attribute set of a colour or two, at times with a shader. */
    TVgObject NewSet(TVgObject shader) {
        TVgObject set = Keep(VgAttributeSet_New());
        TVgColorRGB diffuse = {F(0, 1), F(0, 1), F(0, 1)};
        VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &diffuse);
        if (Chance(50)) {
            TVgColorRGB specular = {F(0, 1), F(0, 1), F(0, 1)};
            VgAttributeSet_Add(set, kVgAttributeTypeSpecularColor, &specular);
        }
        if (shader) VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &shader);
        return set;
    }
    TVgObject SharedSetOrNone() { return Chance(60) ? Pick(sharedSets) : nullptr; }

    static Cycle Begun(Cycle cycle) {
        Cycle least = cycle;
        for (size_t i = 1; i < cycle.size(); ++i) {
            std::rotate(cycle.begin(), cycle.begin() + 1, cycle.end());
            least = std::min(least, cycle);
        }
        return least;
    }

    /* Sets on some of the corners and edges of a mesh. */
    void CornerAndEdgeSets(TVgObject mesh) {
        TVgMeshIterator it, at;
        for (TVgMeshFace f = VgMesh_FirstMeshFace(mesh, &it); f; f = VgMesh_NextMeshFace(&it))
            for (TVgMeshVertex v = VgMesh_FirstFaceVertex(f, &at); v; v = VgMesh_NextFaceVertex(&at))
                if (Chance(15)) VgMesh_SetCornerAttributeSet(mesh, v, f, Pick(sharedSets));
        for (TVgMeshEdge e = VgMesh_FirstMeshEdge(mesh, &it); e; e = VgMesh_NextMeshEdge(&it))
            if (Chance(15)) VgMesh_SetEdgeAttributeSet(mesh, e, Pick(sharedSets));
    }

    /* Faces of 3 to 5 distinct vertices in either turn, no vertex pair on more
     * than two of them, and now and then beside them a triangle naming a
     * vertex of the face before twice (it encloses no area) or a face pinched
     * at a vertex of it, running through that vertex twice (out to another
     * vertex and straight back) and enclosing area, in either turn; at times
     * one made a hole of another that shares no vertex with it, of such a
     * triangle where one can be (the face then encloses area, and turns with
     * its part); made with its updates delayed, as an importer makes a mesh,
     * or each face its own update; sets on vertices, faces, corners and edges.
     * After the update every edge that two faces enclosing area share in a
     * part the mesh calls orientable must be run both ways. The record keeps
     * each face as the update left it, not the edges a face took as it was
     * made where a face names a vertex twice: where the update turned a face
     * that encloses area of such a mesh, or a face made in a part of its own
     * between the faces of another changed the edges a later one took, its own
     * file reads back otherwise, and the scene keeps the mesh that file reads
     * back as. */
    TVgObject Mesh() {
        TVgObject mesh = Keep(VgMesh_New());
        const bool delayed = Chance(50);
        if (delayed) VgMesh_DelayUpdates(mesh);
        const uint32_t n = 4 + U(8);
        std::vector<TVgMeshVertex> vertices;
        for (uint32_t i = 0; i < n; ++i) {
            const TVgVertex3D v = {{F(-8, 8), F(-8, 8), F(-8, 8)}, Chance(30) ? SharedSetOrNone() : nullptr};
            vertices.push_back(VgMesh_VertexNew(mesh, &v));
        }
        std::map<std::pair<uint32_t, uint32_t>, int> uses;
        std::vector<TVgMeshFace> faces;
        std::vector<std::set<uint32_t>> corners;
        bool twice = false; /* a face names a vertex twice */
        const auto make = [&](const std::vector<uint32_t> &order) {
            std::vector<TVgMeshVertex> cycle;
            for (uint32_t i : order) cycle.push_back(vertices[i]);
            TVgMeshFace f = VgMesh_FaceNew(mesh, (uint32_t)cycle.size(), cycle.data(), SharedSetOrNone());
            if (f == nullptr) return false;
            faces.push_back(f);
            corners.emplace_back(order.begin(), order.end());
            return true;
        };
        for (int tries = 0; tries < 12; ++tries) {
            std::vector<uint32_t> order(n);
            for (uint32_t i = 0; i < n; ++i) order[i] = i;
            std::shuffle(order.begin(), order.end(), rng);
            order.resize(std::min<size_t>(n, 3 + U(3)));
            auto edge = [&](size_t i) {
                const uint32_t a = order[i], b = order[(i + 1) % order.size()];
                return std::make_pair(std::min(a, b), std::max(a, b));
            };
            bool free = true;
            for (size_t i = 0; i < order.size(); ++i) free = free && uses[edge(i)] < 2;
            if (!free) continue;
            for (size_t i = 0; i < order.size(); ++i) ++uses[edge(i)];
            make(order);
            if (faces.empty()) continue;
            if (Chance(20)) {
                const uint32_t a = order[0], b = order[1 + U((uint32_t)order.size() - 1)];
                twice = make({a, b, Chance(50) ? a : b}) || twice;
            } else if (Chance(15)) {
                /* along the face's edge p-q either way, round r, out to w */
                const uint32_t p = order[0], q = order[1];
                std::vector<uint32_t> others;
                for (uint32_t i = 0; i < n; ++i)
                    if (i != p && i != q) others.push_back(i);
                std::shuffle(others.begin(), others.end(), rng);
                const uint32_t r = others[0], w = others[1];
                twice = make(Chance(50) ? std::vector<uint32_t>{q, p, r, q, w} : std::vector<uint32_t>{p, q, r, p, w}) ||
                        twice;
            }
        }
        for (size_t hole = 0; faces.size() > 2 && hole < faces.size() && Chance(40); ++hole) {
            /* into the next face, or into a triangle naming a vertex twice
             * after it where one shares no vertex with it: the face with
             * the hole then encloses area though its outline does not */
            const auto apartFrom = [&](size_t into) {
                bool apart = true;
                for (uint32_t v : corners[hole]) apart = apart && !corners[into].count(v);
                return apart;
            };
            size_t into = (hole + 1) % faces.size();
            for (size_t k = hole + 1; k < faces.size(); ++k)
                if (!mesh_orientation::EnclosesArea(faces[k]) && apartFrom(k)) {
                    into = k;
                    break;
                }
            if (!apartFrom(into)) continue;
            VgMesh_FaceToContour(mesh, faces[into], faces[hole]);
            faces.erase(faces.begin() + (long)hole);
            corners.erase(corners.begin() + (long)hole);
            break;
        }
        /* a face taken out, so that the faces were not made in the order
         * they are numbered */
        if (faces.size() > 2 && Chance(40)) {
            const size_t gone = U((uint32_t)faces.size() - 1);
            VgMesh_FaceDelete(mesh, faces[gone]);
            faces.erase(faces.begin() + (long)gone);
            corners.erase(corners.begin() + (long)gone);
        }
        if (delayed) VgMesh_ResumeUpdates(mesh);
        const std::string how = delayed ? "the mesh made with its updates delayed" : "the mesh made face by face";
        if (const int sameWay = mesh_orientation::SameWayEdges(mesh))
            madeOtherwise.push_back(how + " has " + std::to_string(sameWay) +
                                    " shared edges run the same way by the two faces beside them");
        if (twice) {
            const std::vector<TVgObject> read = ReadFile(FileOf(kVgFileModeStream, mesh));
            if (read.size() == 1 && !(MeshInNumbers(read[0]) == MeshInNumbers(mesh))) mesh = read[0];
        }
        CornerAndEdgeSets(mesh);
        return mesh;
    }

    /* A mesh read from a record of its own: faces of 3 to 5 vertices each
     * the way round the record gives it, so that faces across an edge
     * disagree as often as not, now and then one naming a vertex twice (not
     * one after the other), up to three faces along a pair of vertices;
     * sets on vertices, faces, corners and edges. */
    TVgObject MeshFromFile() {
        const uint32_t n = 4 + U(5);
        std::vector<Point> points;
        std::string text = "Mesh ( " + std::to_string(n);
        for (uint32_t i = 0; i < n; ++i) {
            points.emplace_back(F(-8, 8), F(-8, 8), F(-8, 8));
            char number[64];
            std::snprintf(number, sizeof number, " %.9g %.9g %.9g", std::get<0>(points[i]), std::get<1>(points[i]),
                          std::get<2>(points[i]));
            text += number;
        }
        std::map<std::pair<uint32_t, uint32_t>, int> uses;
        std::vector<std::vector<uint32_t>> faces;
        for (int tries = 0; tries < 16; ++tries) {
            std::vector<uint32_t> order(n);
            std::iota(order.begin(), order.end(), 0u);
            std::shuffle(order.begin(), order.end(), rng);
            order.resize(std::min<size_t>(n, 3 + U(3)));
            if (order.size() > 3 && Chance(25)) order[2] = order[0];
            std::map<std::pair<uint32_t, uint32_t>, int> pairs;
            for (size_t i = 0; i < order.size(); ++i) {
                const uint32_t a = order[i], b = order[(i + 1) % order.size()];
                ++pairs[{std::min(a, b), std::max(a, b)}];
            }
            bool free = true;
            for (const auto &[pair, count] : pairs) free = free && uses[pair] + count <= 3;
            if (!free) continue;
            for (const auto &[pair, count] : pairs) uses[pair] += count;
            faces.push_back(order);
        }
        text += " " + std::to_string(faces.size()) + " 0";
        std::vector<Cycle> stored;
        for (const std::vector<uint32_t> &face : faces) {
            text += " " + std::to_string(face.size());
            Cycle cycle;
            for (uint32_t v : face) {
                text += " " + std::to_string(v);
                cycle.push_back(points[v]);
            }
            stored.push_back(Begun(cycle));
        }
        std::sort(stored.begin(), stored.end());
        std::vector<uint8_t> file = FileOf(kVgFileModeStream | kVgFileModeText, nullptr);
        text += " )\n";
        file.insert(file.end(), text.begin(), text.end());
        const std::vector<TVgObject> read = ReadFile(file);
        if (read.size() != 1) return nullptr;
        TVgObject mesh = read[0];
        ownFiles.push_back({"mesh whose faces disagree", mesh, nullptr, stored});
        TVgMeshIterator it;
        for (TVgMeshVertex v = VgMesh_FirstMeshVertex(mesh, &it); v; v = VgMesh_NextMeshVertex(&it))
            if (Chance(30)) VgMesh_SetVertexAttributeSet(mesh, v, SharedSetOrNone());
        for (TVgMeshFace f = VgMesh_FirstMeshFace(mesh, &it); f; f = VgMesh_NextMeshFace(&it))
            VgMesh_SetFaceAttributeSet(mesh, f, SharedSetOrNone());
        CornerAndEdgeSets(mesh);
        return mesh;
    }

    /* Clamped knots: order copies of 0 and of 1 about sorted inner ones. */
    std::vector<float> Knots(uint32_t order, uint32_t points) {
        std::vector<float> knots(order, 0.0f);
        std::vector<float> inner;
        for (uint32_t i = order; i < points; ++i) inner.push_back(F(0.05f, 0.95f));
        std::sort(inner.begin(), inner.end());
        knots.insert(knots.end(), inner.begin(), inner.end());
        knots.insert(knots.end(), order, 1.0f);
        return knots;
    }
    TVgRationalPoint4D Weighted() { return {F(-8, 8), F(-8, 8), F(-8, 8), F(0.5f, 2)}; }
    TVgObject Curve() {
        const uint32_t order = 2 + U(3), points = order + U(4);
        std::vector<TVgRationalPoint4D> control(points);
        for (TVgRationalPoint4D &p : control) p = Weighted();
        std::vector<float> knots = Knots(order, points);
        const TVgNURBCurveData d = {order, points, control.data(), knots.data(), SharedSetOrNone()};
        return Keep(VgNURBCurve_New(&d));
    }
    TVgObject Patch() {
        const uint32_t uOrder = 2 + U(2), vOrder = 2 + U(2);
        const uint32_t columns = uOrder + U(3), rows = vOrder + U(3);
        std::vector<TVgRationalPoint4D> control(rows * columns);
        for (TVgRationalPoint4D &p : control) p = Weighted();
        std::vector<float> uKnots = Knots(uOrder, columns), vKnots = Knots(vOrder, rows);
        const TVgNURBPatchData d = {uOrder,        vOrder,        rows, columns, control.data(),
                                    uKnots.data(), vKnots.data(), 0,    nullptr, SharedSetOrNone()};
        return Keep(VgNURBPatch_New(&d));
    }

    /* The roots of a file, read through the exports. */
    std::vector<TVgObject> ReadFile(const std::vector<uint8_t> &bytes) {
        std::vector<TVgObject> read;
        TVgObject storage = VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), file = VgFile_New();
        if (VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenRead(file, nullptr) == kVgSuccess) {
            for (int reads = 0; reads < 20 && !VgFile_IsEndOfFile(file); ++reads)
                if (TVgObject o = VgFile_ReadObject(file)) read.push_back(Keep(o));
            VgFile_Close(file);
        }
        VgObject_Dispose(file);
        VgObject_Dispose(storage);
        return read;
    }
    /* A file of this library in the mode holding the object, or nothing
     * (its header alone) for none. */
    static std::vector<uint8_t> FileOf(TVgFileMode mode, TVgObject object) {
        TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
        std::vector<uint8_t> bytes;
        if (VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenWrite(file, mode) == kVgSuccess) {
            if (object && VgView_StartWriting(view, file) == kVgSuccess) {
                TVgViewStatus status;
                do {
                    VgObject_Submit(object, view);
                    status = VgView_EndWriting(view);
                } while (status == kVgViewStatusRetraverse);
            }
            unsigned char *buffer = nullptr;
            uint32_t size = 0;
            if (VgFile_Close(file) == kVgSuccess &&
                VgMemoryStorage_GetBuffer(storage, &buffer, &size, nullptr) == kVgSuccess)
                bytes.assign(buffer, buffer + size);
        }
        for (TVgObject o : {view, file, storage})
            if (o) VgObject_Dispose(o);
        return bytes;
    }
    /* A type code and a class name that no class is registered under. */
    TVgObjectType UnknownType() {
        for (;;) {
            TVgObjectType type = (TVgObjectType)('z' << 24 | ('a' + U(26)) << 16 | ('a' + U(26)) << 8 | ('a' + U(26)));
            if (ZiObjectHierarchy_FindClassByType(type) == nullptr) return type;
        }
    }
    std::string UnknownName() {
        static const char *const names[] = {"Gizmo", "Widget", "Sprocket", "Flange", "Doohickey"};
        for (;;) {
            std::string name = std::string(names[U(5)]) + std::to_string(U(100));
            if (ZiObjectHierarchy_FindClassByName(name.c_str()) == nullptr) return name;
        }
    }
    /* Unknown objects as the readers make them: text ones of numbers and
     * strings, binary ones of random bytes, and one of each that holds a
     * known object in its container. */
    std::vector<TVgObject> Unknowns() {
        std::string text;
        for (uint32_t i = 0, n = 1 + U(3); i < n; ++i) {
            std::string body;
            for (uint32_t k = 0, tokens = U(6); k < tokens; ++k)
                body +=
                    " " + (Chance(25) ? "\"s" + std::to_string(U(1000)) + "\"" : std::to_string((int)U(2000) - 1000));
            const std::string object = UnknownName() + " (" + body + " )";
            text += Chance(30) ? "Container ( " + object + " CString ( \"held\" ) )\n" : object + "\n";
        }
        std::vector<uint8_t> textFile = FileOf(kVgFileModeStream | kVgFileModeText, nullptr);
        textFile.insert(textFile.end(), text.begin(), text.end());
        std::vector<TVgObject> unknowns = ReadFile(textFile);

        using namespace swapped;
        Bytes binary = FileOf(kVgFileModeStream, nullptr);
        for (uint32_t i = 0, n = 1 + U(3); i < n; ++i) {
            Bytes data;
            for (uint32_t k = 0, words = U(5); k < words; ++k) data = data + BigWord(rng());
            const Bytes record = Record(UnknownType(), data);
            binary = binary + (Chance(30) ? Container(record, String("held")) : record);
        }
        for (TVgObject o : ReadFile(binary)) unknowns.push_back(o);
        return unknowns;
    }

    /* The objects a scene draws from, by kind. */
    struct Kinds {
        std::vector<TVgObject> geometries, styles, transforms, lights, shaders, textured, strings, unknowns, groups;
        TVgObject triMesh = nullptr;
    };

    void Build() {
        Kinds k;
        /* each object goes to the first kind it is of */
        const std::pair<TVgObjectType, std::vector<TVgObject> Kinds::*> byKind[] = {
            {kVgShapeTypeGeometry, &Kinds::geometries},  {kVgShapeTypeStyle, &Kinds::styles},
            {kVgShapeTypeTransform, &Kinds::transforms}, {kVgShapeTypeLight, &Kinds::lights},
            {kVgShapeTypeShader, &Kinds::shaders},       {kVgStringTypeC, &Kinds::strings},
            {kVgShapeTypeGroup, &Kinds::groups}};
        for (TVgObject o : pool) {
            for (const auto &[type, list] : byKind)
                if (Is(o, type)) {
                    (k.*list).push_back(o);
                    break;
                }
            if (Is(o, kVgSurfaceShaderTypeTexture)) k.textured.push_back(o);
            if (VgObject_GetLeafType(o) == kVgGeometryTypeTriMesh) k.triMesh = o;
        }
        Share(k);
        k.unknowns = Unknowns();
        for (int i = 0; i < 2; ++i) k.strings.push_back(Keep(VgCString_New(("text " + std::to_string(rng())).c_str())));
        PutInContainers(k);
        StraysAmongArrays(k);
        MakeGroups(k);
        PickRoots(k);
    }

    /* A texture shader shared by sets and groups and a second shader on its
     * texture; sets shared by geometries of every kind, the trimesh most of
     * all, and by the mesh's parts. */
    void Share(Kinds &k) {
        TVgObject shader = k.textured.empty() ? nullptr : Pick(k.textured);
        TVgObject texture = nullptr;
        if (shader && VgTextureShader_GetTexture(shader, &texture) == kVgSuccess && texture) {
            k.shaders.push_back(Keep(VgTextureShader_New(texture)));
            VgObject_Dispose(texture);
        }
        for (int i = 0; i < 3; ++i) sharedSets.push_back(NewSet(i == 0 && Chance(70) ? shader : nullptr));
        k.geometries.push_back(Mesh());
        if (TVgObject mesh = MeshFromFile()) k.geometries.push_back(mesh);
        k.geometries.push_back(Curve());
        k.geometries.push_back(Patch());
        for (TVgObject g : k.geometries)
            if (Chance(g == k.triMesh ? 50 : 25)) VgGeometry_SetAttributeSet(g, Pick(sharedSets));
    }

    /* What a container can hold beside its owner: unknown objects, shaders
     * and a string. */
    std::vector<TVgObject> Loose(const Kinds &k) {
        std::vector<TVgObject> loose = k.unknowns;
        loose.insert(loose.end(), k.shaders.begin(), k.shaders.end());
        loose.push_back(Pick(k.strings));
        return loose;
    }

    /* Objects in the containers of shapes, as a reader keeps what the owner
     * does not take: the trimesh's most of all, and shaders in a style's. */
    void PutInContainers(const Kinds &k) {
        const std::vector<TVgObject> loose = Loose(k);
        for (uint32_t i = 0, n = U(4); i < n; ++i) {
            TVgObject owner = Chance(40) && k.triMesh ? k.triMesh : Chance(50) ? Pick(k.geometries) : Pick(k.styles);
            TVgObject held = Chance(50) ? Pick(k.shaders) : Pick(loose);
            if (ZiUnknown_Attach(held, owner) == kVgSuccess) strays[owner].push_back(held);
        }
    }

    /* The trimesh, given a stray or two, written to a text file of its own
     * and read back with the other records of its container (its set and
     * what it keeps) moved in among and before its attribute arrays, the
     * arrays in their order: the trimesh read takes the place of the one
     * written, which is what it must read back as. */
    void StraysAmongArrays(Kinds &k) {
        TVgObject source = k.triMesh;
        if (source == nullptr) return;
        /* an unknown object first, which no shape takes as its own */
        const std::vector<TVgObject> loose = Loose(k);
        std::vector<TVgObject> &kept = strays[source];
        for (uint32_t i = 0, n = 1 + U(2); i < n; ++i) {
            TVgObject held = i == 0 && !k.unknowns.empty() ? Pick(k.unknowns) : Pick(loose);
            if (std::find(kept.begin(), kept.end(), held) == kept.end() && ZiUnknown_Attach(held, source) == kVgSuccess)
                kept.push_back(held);
        }
        const ContainerRecords parts = SplitFirstContainer(FileOf(kVgFileModeStream | kVgFileModeText, source), kText);
        /* after the trimesh's record: its arrays, its set, what it keeps */
        std::vector<size_t> arrays, others;
        size_t stray = 0;
        for (size_t i = 1; i < parts.records.size(); ++i) {
            /* a record's kind, or that of the first record of its container */
            const std::string record(parts.records[i].begin(), parts.records[i].end());
            size_t kind = record.find_first_not_of(" \t\r\n");
            if (record.compare(kind, 9, "Container") == 0)
                kind = record.find_first_not_of(" \t\r\n", record.find('(', kind) + 1);
            const bool array = record.compare(kind, 14, "AttributeArray") == 0;
            (array ? arrays : others).push_back(i);
            if (!array && !stray && record.compare(kind, 12, "AttributeSet") != 0) stray = i;
        }
        if (arrays.empty() || !stray) return;
        std::vector<size_t> order = {0};
        size_t a = 0, o = 0;
        while (a < arrays.size() || o < others.size())
            order.push_back(o == others.size() || (a < arrays.size() && Chance(50)) ? arrays[a++] : others[o++]);
        /* a kept object stands before the last array at least */
        const auto first = std::find(order.begin(), order.end(), stray);
        const auto last = std::find(order.begin(), order.end(), arrays.back());
        if (first > last) std::rotate(last, first, first + 1);
        const std::vector<TVgObject> read = ReadFile(parts.InOrder(order));
        if (read.size() != 1) return;
        ownFiles.push_back({"trimesh whose container holds other objects among its arrays", read[0], source, {}});
        strays[read[0]] = strays[source];
        for (std::vector<TVgObject> *list : {&pool, &k.geometries})
            std::replace(list->begin(), list->end(), source, read[0]);
        k.triMesh = read[0];
    }

    /* New groups of every kind, each taking objects made before it, groups
     * among them. */
    void MakeGroups(Kinds &k) {
        std::vector<TVgObject> drawable = k.geometries;
        for (const std::vector<TVgObject> *kind : {&k.styles, &k.transforms, &k.shaders, &k.unknowns, &sharedSets})
            drawable.insert(drawable.end(), kind->begin(), kind->end());
        std::vector<TVgObject> shapes = drawable;
        shapes.insert(shapes.end(), k.lights.begin(), k.lights.end());
        for (uint32_t i = 0, n = 1 + U(4); i < n; ++i) {
            TVgObject group = nullptr;
            const std::vector<TVgObject> *members = &drawable;
            switch (U(6)) {
                case 0: group = VgGroup_New(), members = &shapes; break;
                case 1: group = VgDisplayGroup_New(); break;
                case 2: group = VgOrderedDisplayGroup_New(); break;
                case 3: group = VgIOProxyDisplayGroup_New(); break;
                case 4: group = VgLightGroup_New(), members = &k.lights; break;
                default: group = VgInfoGroup_New(), members = &k.strings; break;
            }
            Keep(group);
            if (Is(group, kVgGroupTypeDisplay))
                VgDisplayGroup_SetState(group, kVgDisplayGroupStateMaskIsWritten | U(32));
            const bool nests = members != &k.lights && members != &k.strings && !k.groups.empty();
            for (uint32_t m = 0, count = U(6); m < count; ++m)
                VgGroup_AddObject(group, nests && Chance(25) ? Pick(k.groups) : Pick(*members));
            k.groups.push_back(group);
        }
    }

    /* The roots: groups more often than not, every other kind, some of them
     * as records. */
    void PickRoots(const Kinds &k) {
        std::vector<TVgObject> any = pool;
        const std::vector<TVgObject> *const kinds[] = {&k.geometries, &k.unknowns, &sharedSets,
                                                       &k.groups,     &k.strings,  &k.shaders};
        for (const std::vector<TVgObject> *kind : kinds) any.insert(any.end(), kind->begin(), kind->end());
        const auto &records = RecordKinds();
        for (uint32_t i = 0, n = 4 + U(10); i < n; ++i) {
            TVgObject object = Chance(35) ? Pick(k.groups) : Chance(30) ? Pick(k.geometries) : Pick(any);
            auto record = records.find(VgObject_GetLeafType(object));
            if (record != records.end() && Chance(30)) {
                if (TVgObject twin = Keep(record->second.twin(object))) {
                    roots.push_back({twin, record->second.submit});
                    continue;
                }
            }
            roots.push_back({object, nullptr});
        }
    }

    EveryRecordKind every;
    std::mt19937 rng;
    std::vector<TVgObject> pool, made, sharedSets;
    std::map<TVgObject, std::vector<TVgObject>> strays;
    std::vector<Root> roots;
    std::vector<OwnFile> ownFiles;
    std::vector<std::string> madeOtherwise;
};

}  // namespace random_scene

#endif
