/*
 * A scene holding every kind of object record the library writes, made
 * through the exports with values drawn from a seeded generator: styles,
 * transforms, lights, cameras with their placement, range and view port,
 * shaders with boundaries and UV transforms, pixmap and mipmap textures,
 * attribute sets of every attribute, sets and shapes with elements, every
 * geometry with its attribute-set lists, caps and attribute arrays, groups
 * of every kind, view hints with their image records, renderers and C
 * strings. The quadrics are made inside the library, which takes limits and
 * interior caps the exports refuse. Seed 0 draws the scene kept as a
 * fixture file.
 */
#ifndef VG_TEST_EVERY_RECORD_KIND_H
#define VG_TEST_EVERY_RECORD_KIND_H

#include "VG3D.h"

#include "Object/Shape/Geometry/ConicsNQuadrics/Cone.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cylinder.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Disk.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipse.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipsoid.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Torus.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

/* Builds a repeatable scene graph out of random values: the root builder calls one helper per
   category and returns their handles as one flat list. The helpers draw from a single shared
   generator, so the order of calls and draws is part of the result, and an added, removed or moved
   draw changes the values that follow. Created objects that must outlive their helper go through
   Keep, which records the handle for the destructor to dispose, so handles passed between helpers
   or returned to the caller are borrowed. Temporary pixel storage and the view behind the hints
   are disposed on the spot instead. */
class EveryRecordKind {
public:
    explicit EveryRecordKind(uint32_t seed) : rng(seed) {}
    /* A copy would hold the same handles in its own list, and both destructors would then dispose
       them. */
    EveryRecordKind(const EveryRecordKind &) = delete;
    EveryRecordKind &operator=(const EveryRecordKind &) = delete;
    ~EveryRecordKind() {
        /* Disposal follows creation order, so a texture goes before the shader made from it. This
           relies on a holder keeping its own reference to what it was given. */
        for (TVgObject o : made) VgObject_Dispose(o);
    }

    /* The roots, in the order they are written; the objects stay owned by
     * this scene. */
    std::vector<TVgObject> Roots() {
        /* A second call does not repeat the first: the generator carries on from where it stopped,
           and a further set of objects is added to the owned list. */
        std::vector<TVgObject> roots;
        auto add = [&](std::vector<TVgObject> more) { roots.insert(roots.end(), more.begin(), more.end()); };
        add(Styles());
        add(Transforms());
        add(Lights());
        add(Cameras());
        add(Shaders());
        add(Sets());
        add(Geometries());
        add(Groups());
        /* The braced list is evaluated left to right, so the objects are made in the order in
           which they appear among the roots. */
        add({ViewHints(), Keep(VgRenderer_NewFromType(kVgRendererTypeWireFrame)),
             Keep(VgRenderer_NewFromType(kVgRendererTypeGeneric)), Keep(VgCString_New("every \"record\" kind"))});
        return roots;
    }

private:
    /* Expects lo not to exceed hi. Callers that need ordered pairs pass ranges that meet or do not
       overlap, or use the first draw as the lower bound of the second. */
    float F(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    /* Gives 0 to n - 1, so U(3) yields 0, 1 or 2. n must be at least 1: with 0 the upper bound
       wraps round to the largest 32-bit value. */
    uint32_t U(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    TVgPoint3D P() { return {F(-10, 10), F(-10, 10), F(-10, 10)}; }
    /* The length is not normalised and may be close to zero; use N() where a unit vector is
       needed. */
    TVgVector3D V() { return {F(-1, 1), F(-1, 1), F(-1, 1)}; }
    /* A unit vector. */
    TVgVector3D N() {
        TVgVector3D v = V();
        float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        /* Dividing by a tiny length would blow up rounding errors or divide by zero, so a short
           draw becomes the z axis. For example (0.003, 0.004, 0) has length 0.005 and gives (0, 0,
           1). */
        if (length < 0.01f) return {0, 0, 1};
        return {v.x / length, v.y / length, v.z / length};
    }
    TVgColorRGB C() { return {F(0, 1), F(0, 1), F(0, 1)}; }
    /* Takes over the caller's reference and hands the same handle back, so a creation call can be
       wrapped in place. Null is passed through but not recorded. Keep a reference once only, since
       each entry is disposed. */
    TVgObject Keep(TVgObject o) {
        if (o) made.push_back(o);
        return o;
    }

    /* An attribute set with a diffuse colour, sometimes with more. */
    TVgObject Set() {
        TVgObject set = Keep(VgAttributeSet_New());
        TVgColorRGB colour = C();
        VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &colour);
        /* The coefficient is drawn only when this branch is taken, so the number of draws used by
           one set varies. */
        if (U(2)) {
            float ambient = F(0, 1);
            VgAttributeSet_Add(set, kVgAttributeTypeAmbientCoefficient, &ambient);
        }
        return set;
    }
    /* About one call in three gives null, so that owners both with and without an attribute set
       turn up in the scene. */
    TVgObject SetOrNone() { return U(3) ? Set() : nullptr; }

    TVgObject PixmapTexture(uint32_t width, uint32_t height, bool wide) {
        /* Rows are sometimes padded by 4 bytes, so a row can be longer than its pixels. A 16-bit
           row of width 3 takes 3 * 16 / 8 = 6 bytes, or 10 with padding. */
        const uint32_t pixelSize = wide ? 32 : 16, rowBytes = width * pixelSize / 8 + 4 * U(2);
        std::vector<unsigned char> pixels((size_t)rowBytes * height);
        for (unsigned char &b : pixels) b = (unsigned char)U(256);
        TVgObject image = VgMemoryStorage_New(pixels.data(), (uint32_t)pixels.size());
        /* The pixel type must agree with the pixel size: values 0 and 1 go with 32 bits, 2 and 3
           with 16 bits. */
        TVgStoragePixmap pixmap = {image, width, height, rowBytes, pixelSize,
                                   wide ? (TVgPixelType)U(2) : (TVgPixelType)(2 + U(2)), U(2), kVgEndianLittle};
        TVgObject texture = Keep(VgPixmapTexture_New(&pixmap));
        /* The storage was not passed to Keep, so this function gives up its own reference here,
           once the texture has been made from it. */
        VgObject_Dispose(image);
        return texture;
    }
    TVgObject MipmapTexture() {
        /* Zero initialisation leaves the level entries beyond the four filled below in a defined
           state. */
        TVgMipmap mipmap = {};
        mipmap.useMipmapping = kVgTrue;
        mipmap.pixelType = kVgPixelTypeARGB32;
        mipmap.byteOrder = kVgEndianLittle;
        std::vector<unsigned char> pixels;
        uint32_t width = 8, height = 4;
        for (uint32_t level = 0; level < 4; ++level) {
            /* The offset is the buffer size before this level's bytes are appended. The levels are
               8x4, 4x2, 2x1 and 1x1 at 4 bytes a pixel, so they start at 0, 128, 160 and 168 and
               the buffer ends at 172. */
            mipmap.mipmaps[level] = {width, height, width * 4, (uint32_t)pixels.size()};
            for (uint32_t i = 0; i < width * height * 4; ++i) pixels.push_back((unsigned char)U(256));
            /* Halving stops at 1, because the height gets there a level before the width and would
               otherwise become 0. */
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        /* The storage is made after the loop because the vector may move its buffer while it
           grows, and the full size is known only now. */
        mipmap.image = VgMemoryStorage_New(pixels.data(), (uint32_t)pixels.size());
        TVgObject texture = Keep(VgMipmapTexture_New(&mipmap));
        VgObject_Dispose(mipmap.image);
        return texture;
    }
    TVgObject TextureShader(TVgObject texture) {
        TVgObject shader = Keep(VgTextureShader_New(texture));
        VgShader_SetUBoundary(shader, U(2));
        VgShader_SetVBoundary(shader, U(2));
        if (U(2)) {
            /* The last column stays 0, 0, 1, which keeps the transform affine, with the offset in
               the last row. Shaders that skip this branch have no transform set on them. */
            TVgMatrix3x3 uv = {{{F(-2, 2), F(-1, 1), 0}, {F(-1, 1), F(-2, 2), 0}, {F(-1, 1), F(-1, 1), 1}}};
            VgShader_SetUVTransform(shader, &uv);
        }
        return shader;
    }
    TVgObject SurfaceShader() { return TextureShader(PixmapTexture(2 + U(3), 1 + U(3), U(2) != 0)); }

    std::vector<TVgObject> Styles() {
        /* The constant method gets whole numbers from 1 to 20 in its float fields. The second
           record uses one of the two other methods, with a single value and 0 in the last field. */
        TVgSubdivisionStyleData constant = {kVgSubdivisionMethodConstant, (float)(1 + U(20)), (float)(1 + U(20))};
        TVgSubdivisionStyleData space = {1 + U(2), F(0.01f, 50), 0};
        TVgAntiAliasStyleData anti = {U(2), 1 + U(3), F(0, 1)};
        /* The draws inside this list happen in list order, so moving an entry changes the values
           of the entries after it. The highlight style appears twice to cover both a set and null. */
        return {Keep(VgBackfacingStyle_New(U(3))),
                Keep(VgFillStyle_New(U(3))),
                Keep(VgInterpolationStyle_New(U(3))),
                Keep(VgOrientationStyle_New(U(2))),
                Keep(VgReceiveShadowsStyle_New(U(2))),
                Keep(VgPickIDStyle_New((uint32_t)rng())),
                Keep(VgPickPartsStyle_New(U(8))),
                Keep(VgSubdivisionStyle_New(&constant)),
                Keep(VgSubdivisionStyle_New(&space)),
                Keep(VgAntiAliasStyle_New(&anti)),
                Keep(VgHighlightStyle_New(Set())),
                Keep(VgHighlightStyle_New(nullptr))};
    }

    std::vector<TVgObject> Transforms() {
        TVgMatrix4x4 matrix;
        /* All sixteen entries are random, so the matrix is in general not affine and need not be
           invertible. It serves as data to store, not as a sensible placement. */
        for (auto &row : matrix.value)
            for (float &v : row) v = F(-3, 3);
        /* Angles run to 7 radians either way, a little over a full turn of about 6.283, so values
           outside one turn are covered too. */
        TVgRotateTransformData rotate = {U(3), F(-7, 7)};
        TVgRotateAboutPointTransformData aboutPoint = {U(3), F(-7, 7), P()};
        TVgRotateAboutAxisTransformData aboutAxis = {P(), N(), F(-7, 7)};
        TVgVector3D scale = V(), translate = V();
        TVgVector3D axis = N();
        float half = F(-3, 3);
        /* A unit axis scaled by the sine, together with the cosine, gives a quaternion of length
           1. With axis (0, 0, 1) and half = 0.5 it is about (0.878, 0, 0, 0.479). */
        TVgQuaternion quaternion = {std::cos(half), axis.x * std::sin(half), axis.y * std::sin(half),
                                    axis.z * std::sin(half)};
        return {Keep(VgMatrixTransform_New(&matrix)),       Keep(VgRotateTransform_New(&rotate)),
                Keep(VgRotateAboutPointTransform_New(&aboutPoint)), Keep(VgRotateAboutAxisTransform_New(&aboutAxis)),
                Keep(VgScaleTransform_New(&scale)),         Keep(VgTranslateTransform_New(&translate)),
                Keep(VgQuaternionTransform_New(&quaternion)), Keep(VgResetTransform_New())};
    }

    TVgLightData LightData() {
        /* About a third of the lights get these fixed values and use no further draws; the rest
           are random, including whether they are on. */
        if (U(3) == 0) return {kVgTrue, 1, {1, 1, 1}};
        return {U(2), F(0, 1), C()};
    }
    std::vector<TVgObject> Lights() {
        TVgLightData ambient = LightData();
        TVgDirectionalLightData directional = {LightData(), U(2), V()};
        TVgPointLightData point = {LightData(), U(2), U(3), P()};
        float hot = F(0, 1.5f);
        /* The second angle is drawn from hot upwards, so it cannot be smaller than the first. With
           hot = 1.2 it lies between 1.2 and 1.5707, just short of a right angle. */
        TVgSpotLightData spot = {LightData(), U(2), U(3), P(), V(), hot, F(hot, 1.5707f), U(4)};
        return {Keep(VgAmbientLight_New(&ambient)), Keep(VgDirectionalLight_New(&directional)),
                Keep(VgPointLight_New(&point)), Keep(VgSpotLight_New(&spot))};
    }

    TVgCameraData CameraData() {
        /* These fixed values stand unless replaced below. Placement, range and view port are each
           replaced on their own draw, so eight mixtures can occur. */
        TVgCameraData d = {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {1.1920929e-07f, 3.4028235e+38f}, {{-1, -1}, 2, 2}};
        if (U(2)) d.placement = {P(), P(), {0, 1, 0}};
        /* The two intervals do not overlap, so the near value stays below the far one. */
        if (U(2)) d.range = {F(0.001f, 1), F(10, 1000)};
        if (U(2)) d.viewPort = {{F(-1, 0), F(-1, 0)}, F(1, 2), F(1, 2)};
        return d;
    }
    std::vector<TVgObject> Cameras() {
        TVgViewAngleAspectCameraData angle = {CameraData(), F(0.1f, 3), F(0.5f, 2)};
        /* Opposite bounds are drawn with opposite signs, at least 1 from zero, so the view volume
           is at least 2 wide and 2 high. */
        TVgOrthographicCameraData ortho = {CameraData(), F(-5, -1), F(1, 5), F(1, 5), F(-5, -1)};
        TVgViewPlaneCameraData plane = {CameraData(), F(1, 10), F(0.5f, 4), F(0.5f, 4), F(-1, 1), F(-1, 1)};
        return {Keep(VgViewAngleAspectCamera_New(&angle)), Keep(VgOrthographicCamera_New(&ortho)),
                Keep(VgViewPlaneCamera_New(&plane))};
    }

    std::vector<TVgObject> Shaders() {
        return {Keep(VgPhongIllumination_New()), Keep(VgLambertIllumination_New()), Keep(VgNULLIllumination_New()),
                SurfaceShader(), TextureShader(MipmapTexture())};
    }

    /* Every attribute in one set, a plain set with one, and a shape
     * holding elements and a set. */
    std::vector<TVgObject> Sets() {
        TVgObject all = Keep(VgAttributeSet_New());
        TVgParam2D uv = {F(0, 1), F(0, 1)}, shading = {F(0, 1), F(0, 1)};
        TVgVector3D normal = N();
        float ambient = F(0, 1), control = F(0, 128);
        TVgColorRGB diffuse = C(), specular = C(), transparency = C();
        TVgTangent2D tangent = {V(), V()};
        TVgSwitch highlight = U(2);
        /* The value of this attribute is itself an object handle, so the address of the handle is
           passed below, just as the address of a colour is for a colour attribute. */
        TVgObject shader = SurfaceShader();
        VgAttributeSet_Add(all, kVgAttributeTypeSurfaceUV, &uv);
        VgAttributeSet_Add(all, kVgAttributeTypeShadingUV, &shading);
        VgAttributeSet_Add(all, kVgAttributeTypeNormal, &normal);
        VgAttributeSet_Add(all, kVgAttributeTypeAmbientCoefficient, &ambient);
        VgAttributeSet_Add(all, kVgAttributeTypeDiffuseColor, &diffuse);
        VgAttributeSet_Add(all, kVgAttributeTypeSpecularColor, &specular);
        VgAttributeSet_Add(all, kVgAttributeTypeSpecularControl, &control);
        VgAttributeSet_Add(all, kVgAttributeTypeTransparencyColor, &transparency);
        VgAttributeSet_Add(all, kVgAttributeTypeSurfaceTangent, &tangent);
        VgAttributeSet_Add(all, kVgAttributeTypeHighlightState, &highlight);
        VgAttributeSet_Add(all, kVgAttributeTypeSurfaceShader, &shader);
        /* The plain set is not returned as a root; it is reached only through the shape that holds
           it. It reuses the diffuse colour drawn above. */
        TVgObject plain = Keep(VgSet_New());
        VgSet_Add(plain, kVgAttributeTypeDiffuseColor, &diffuse);
        /* A fill style serves as the shape here: it carries the set and, beside it, an element
           added directly. */
        TVgObject shape = Keep(VgFillStyle_New(U(3)));
        VgShape_SetSet(shape, plain);
        VgShape_AddElement(shape, kVgAttributeTypeSpecularColor, &specular);
        return {all, shape};
    }

    /* The attribute handles in the vertices are borrowed from the owned list, so the vector can be
       dropped without disposing anything. */
    std::vector<TVgVertex3D> Vertices(uint32_t n) {
        std::vector<TVgVertex3D> v(n);
        for (TVgVertex3D &x : v) x = {P(), SetOrNone()};
        return v;
    }
    /* Unlike the overload without arguments, this returns no roots but a per-part list for a
       geometry, in which entries may be null. */
    std::vector<TVgObject> Sets(uint32_t n) {
        std::vector<TVgObject> sets(n);
        for (TVgObject &s : sets) s = SetOrNone();
        return sets;
    }

    TVgObject TriMesh() {
        TVgTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
        /* The two triangles share the edge from point 0 to point 2, so that edge names triangles 0
           and 1. The edge from 0 to 1 lies on the border and marks its missing second triangle
           with the constant. */
        TVgTriMeshEdgeData edges[2] = {{{0, 2}, {0, 1}}, {{0, 1}, {0, kVgTriMeshNoTriangle}}};
        TVgPoint3D points[4] = {P(), P(), P(), P()};
        TVgColorRGB colours[2] = {C(), C()};
        TVgObject shaders[2] = {SurfaceShader(), SurfaceShader()};
        TVgSwitch states[2] = {U(2), U(2)};
        TVgVector3D normals[4] = {N(), N(), N(), N()};
        TVgParam2D uvs[4] = {{F(0, 1), F(0, 1)}, {F(0, 1), F(0, 1)}, {F(0, 1), F(0, 1)}, {F(0, 1), F(0, 1)}};
        /* Each attribute array needs one value per part it describes: two for the triangles, two
           for the edges and four for the points. */
        TVgTriMeshAttributeData triangleTypes[2] = {{kVgAttributeTypeDiffuseColor, colours, nullptr},
                                                    {kVgAttributeTypeSurfaceShader, shaders, nullptr}};
        TVgTriMeshAttributeData edgeTypes[1] = {{kVgAttributeTypeHighlightState, states, nullptr}};
        TVgTriMeshAttributeData vertexTypes[2] = {{kVgAttributeTypeNormal, normals, nullptr},
                                                  {kVgAttributeTypeSurfaceUV, uvs, nullptr}};
        /* Each count stands just before its array, so a change to an array's length must be
           carried over here. The mesh gets a set every time, unlike the geometries that may have
           none. */
        TVgTriMeshData d = {Set(),       2, triangles, 2, triangleTypes, 2,       edges, 1, edgeTypes, 4, points, 2,
                            vertexTypes, {P(), P(), kVgFalse}};
        return Keep(VgTriMesh_New(&d));
    }

    std::vector<TVgObject> Geometries() {
        std::vector<TVgObject> g;
        TVgPointData point = {P(), SetOrNone()};
        g.push_back(Keep(VgPoint_New(&point)));
        /* The triangle's three vertices are drawn here, before the line is made, although the
           triangle comes later. Moving the draw would alter the scene for a given seed. */
        std::vector<TVgVertex3D> two = Vertices(2), three = Vertices(3);
        TVgLineData line = {{two[0], two[1]}, SetOrNone()};
        g.push_back(Keep(VgLine_New(&line)));
        std::vector<TVgVertex3D> five = Vertices(5);
        /* Five vertices make four segments, so the list has one entry fewer than the vertices. */
        std::vector<TVgObject> segments = Sets(4);
        TVgPolyLineData polyLine = {5, five.data(), segments.data(), SetOrNone()};
        g.push_back(Keep(VgPolyLine_New(&polyLine)));
        TVgTriangleData triangle = {{three[0], three[1], three[2]}, SetOrNone()};
        g.push_back(Keep(VgTriangle_New(&triangle)));
        std::vector<TVgVertex3D> four = Vertices(4);
        TVgPolygonData polygon = {4, four.data(), SetOrNone()};
        g.push_back(Keep(VgPolygon_New(&polygon)));
        std::vector<TVgVertex3D> outer = Vertices(4), inner = Vertices(3);
        TVgGeneralPolygonContourData contours[2] = {{4, outer.data()}, {3, inner.data()}};
        TVgGeneralPolygonData general = {2, contours, U(3), SetOrNone()};
        g.push_back(Keep(VgGeneralPolygon_New(&general)));
        std::vector<TVgVertex3D> corners = Vertices(4);
        /* The same layout as in the triangle mesh, two faces on one shared edge, but with a random
           three-bit mask and an optional set on each face. */
        TVgPolyhedronTriangleData faces[2] = {{{0, 1, 2}, U(8), SetOrNone()}, {{0, 2, 3}, U(8), SetOrNone()}};
        TVgPolyhedronEdgeData edges[2] = {{{0, 2}, {0, 1}, SetOrNone()},
                                          {{0, 1}, {0, kVgPolyhedronNoTriangle}, SetOrNone()}};
        TVgPolyhedronData polyhedron = {4, corners.data(), 2, edges, 2, faces, SetOrNone()};
        g.push_back(Keep(VgPolyhedron_New(&polyhedron)));
        /* Two rows of three vertices need 6 vertices and (2 - 1) * (3 - 1) * 2 = 4 facets, which
           fixes the length of both lists. */
        std::vector<TVgVertex3D> grid = Vertices(6);
        std::vector<TVgObject> facets = Sets(4);
        TVgTriGridData triGrid = {2, 3, grid.data(), facets.data(), SetOrNone()};
        g.push_back(Keep(VgTriGrid_New(&triGrid)));
        g.push_back(TriMesh());
        std::vector<TVgObject> boxFaces = Sets(6);
        TVgBoxData box = {P(), V(), V(), V(), boxFaces.data(), SetOrNone()};
        g.push_back(Keep(VgBox_New(&box)));
        /* Covers a box with no face list at all, as opposed to a list whose entries may be null. */
        TVgBoxData plainBox = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
        g.push_back(Keep(VgBox_New(&plainBox)));
        g.push_back(Marker());
        g.push_back(PixmapMarker());
        /* Minimums come from the lower half and maximums from the upper half, so the limits stay
           in order. The v pointers may be null, for the ellipse has only u limits. */
        auto limits = [&](float *uMin, float *uMax, float *vMin, float *vMax) {
            *uMin = F(0, 0.5f);
            *uMax = F(0.5f, 1);
            if (vMin) *vMin = F(0, 0.5f);
            if (vMax) *vMax = F(0.5f, 1);
        };
        /* The mask is either 0 or the interior bit alone. The 0 and 1 limits only fill the fields
           until the call below overwrites them. */
        TVgEllipsoidData ellipsoid = {P(), V(), V(), V(), 0, 1, 0, 1, U(2) * kVgEndCapMaskInterior, SetOrNone(),
                                      SetOrNone()};
        limits(&ellipsoid.uMin, &ellipsoid.uMax, &ellipsoid.vMin, &ellipsoid.vMax);
        g.push_back(Keep(ZiEllipsoid_New(&ellipsoid)));
        TVgEllipseData ellipse = {P(), V(), V(), 0, 1, SetOrNone()};
        limits(&ellipse.uMin, &ellipse.uMax, nullptr, nullptr);
        g.push_back(Keep(ZiEllipse_New(&ellipse)));
        TVgDiskData disk = {P(), V(), V(), 0, 1, 0, 1, SetOrNone()};
        limits(&disk.uMin, &disk.uMax, &disk.vMin, &disk.vMax);
        g.push_back(Keep(ZiDisk_New(&disk)));
        /* Any mix of the three low cap bits may occur, and the sets are drawn whether or not their
           cap is present. */
        TVgCylinderData cylinder = {P(), V(), V(), V(), 0, 1, 0, 1, U(8), SetOrNone(), SetOrNone(), SetOrNone(),
                                    SetOrNone(), SetOrNone()};
        limits(&cylinder.uMin, &cylinder.uMax, &cylinder.vMin, &cylinder.vMax);
        g.push_back(Keep(ZiCylinder_New(&cylinder)));
        /* The top bit is cleared because a cone ends in a point there and has no top cap. */
        TVgConeData cone = {P(), V(), V(), V(), 0, 1, 0, 1, U(8) & ~kVgEndCapMaskTop, SetOrNone(), SetOrNone(),
                            SetOrNone(), SetOrNone()};
        limits(&cone.uMin, &cone.uMax, &cone.vMin, &cone.vMax);
        g.push_back(Keep(ZiCone_New(&cone)));
        TVgTorusData torus = {P(), V(), V(), V(), F(0.1f, 2), 0, 1, 0, 1, U(2) * kVgEndCapMaskInterior, SetOrNone(),
                              SetOrNone()};
        limits(&torus.uMin, &torus.uMax, &torus.vMin, &torus.vMax);
        g.push_back(Keep(ZiTorus_New(&torus)));
        /* The plain case beside the random one: full limits, no caps and no attribute sets. */
        TVgConeData plainCone = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 1, 0, 1, 0, nullptr, nullptr,
                                 nullptr, nullptr};
        g.push_back(Keep(ZiCone_New(&plainCone)));
        return g;
    }

    TVgObject Marker() {
        /* One bit per pixel, rounded up to whole bytes: a width of 9 gives (9 + 7) / 8 = 2 bytes a
           row. Widths run from 3 to 16, so both partly used and full last bytes occur. */
        const uint32_t width = 3 + U(14), height = 1 + U(5), rowBytes = (width + 7) / 8;
        std::vector<uint8_t> bits((size_t)rowBytes * height);
        for (uint8_t &b : bits) b = (uint8_t)U(256);
        /* The cast comes before the subtraction, so the offsets run from -10 to 9 instead of
           wrapping round as unsigned values. */
        TVgMarkerData d = {P(), (int32_t)U(20) - 10, (int32_t)U(20) - 10, {bits.data(), width, height, rowBytes, 0},
                           SetOrNone()};
        return Keep(VgMarker_New(&d));
    }
    TVgObject PixmapMarker() {
        const uint32_t width = 1 + U(4), height = 1 + U(4);
        const bool wide = U(2) != 0;
        /* Rows are packed here without the optional padding used for the pixmap texture, so a
           16-bit row of 3 pixels is 6 bytes. */
        const uint32_t pixelSize = wide ? 32 : 16, rowBytes = width * pixelSize / 8;
        std::vector<unsigned char> pixels((size_t)rowBytes * height);
        for (unsigned char &b : pixels) b = (unsigned char)U(256);
        TVgObject image = VgMemoryStorage_New(pixels.data(), (uint32_t)pixels.size());
        TVgPixmapMarkerData d = {P(),
                                 (int32_t)U(20) - 10,
                                 (int32_t)U(20) - 10,
                                 {image, width, height, rowBytes, pixelSize,
                                  wide ? (TVgPixelType)U(2) : (TVgPixelType)(2 + U(2)), U(2), kVgEndianLittle},
                                 SetOrNone()};
        TVgObject marker = Keep(VgPixmapMarker_New(&d));
        VgObject_Dispose(image);
        return marker;
    }

    TVgObject Member() {
        TVgPointData point = {P(), nullptr};
        return Keep(VgPoint_New(&point));
    }
    std::vector<TVgObject> Groups() {
        TVgObject group = Keep(VgGroup_New()), display = Keep(VgDisplayGroup_New());
        TVgObject ordered = Keep(VgOrderedDisplayGroup_New()), proxy = Keep(VgIOProxyDisplayGroup_New());
        TVgObject lights = Keep(VgLightGroup_New()), info = Keep(VgInfoGroup_New());
        VgGroup_AddObject(group, Member());
        VgGroup_AddObject(group, Keep(VgFillStyle_New(U(3))));
        VgGroup_AddObject(display, Member());
        /* The written bit is always put in, whatever the five random bits are, so a draw cannot
           leave it out of the state. */
        VgDisplayGroup_SetState(display, kVgDisplayGroupStateMaskIsWritten | U(32));
        TVgVector3D shift = V();
        VgGroup_AddObject(ordered, Keep(VgTranslateTransform_New(&shift)));
        VgGroup_AddObject(ordered, Member());
        VgGroup_AddObject(proxy, Member());
        VgGroup_AddObject(proxy, Member());
        /* This makes four new lights, separate from those among the roots, so the group does not
           share them. */
        for (TVgObject light : Lights()) VgGroup_AddObject(lights, light);
        VgGroup_AddObject(info, Keep(VgCString_New("info")));
        /* The ordered group is not returned as a root; it is reached as a member of the first
           group, which gives the scene a nested group. */
        VgGroup_AddObject(group, ordered);
        return {group, display, proxy, lights, info};
    }

    TVgObject ViewHints() {
        /* The view is needed only to create the hints, so it bypasses Keep and is disposed
           straight after. */
        TVgObject view = VgView_New();
        TVgObject hints = Keep(VgViewHints_New(view));
        VgObject_Dispose(view);
        VgViewHints_SetRenderer(hints, Keep(VgRenderer_NewFromType(kVgRendererTypeWireFrame)));
        /* Three cameras are made and one is picked; the other two stay on the owned list until the
           destructor runs, without being attached to anything here. */
        VgViewHints_SetCamera(hints, Cameras()[U(3)]);
        TVgObject lights = Keep(VgLightGroup_New());
        for (TVgObject light : Lights()) VgGroup_AddObject(lights, light);
        VgViewHints_SetLightGroup(hints, lights);
        VgViewHints_SetAttributeSet(hints, Set());
        TVgColorARGB clear = {F(0, 1), F(0, 1), F(0, 1), F(0, 1)};
        VgViewHints_SetClearImageColor(hints, &clear);
        VgViewHints_SetClearImageMethod(hints, 1);
        VgViewHints_SetDimensionsState(hints, kVgTrue);
        /* Adding 1 keeps both dimensions between 1 and 1000, so neither can be zero. */
        VgViewHints_SetDimensions(hints, 1 + U(1000), 1 + U(1000));
        /* Three rows of 2 bytes, matching the mask below: 16 pixels wide at one bit each, 3 high.
           Change these sizes together. */
        uint8_t bits[3 * 2];
        for (uint8_t &b : bits) b = (uint8_t)U(256);
        /* the exports take big-endian masks only; the draw keeps the generator in step */
        TVgBitmap mask = {bits, 16, 3, 2, U(2) ? kVgEndianBig : kVgEndianBig};
        VgViewHints_SetMask(hints, &mask);
        VgViewHints_SetMaskState(hints, kVgTrue);
        return hints;
    }

    std::mt19937 rng;
    /* One entry per reference owned by this object, in creation order. */
    std::vector<TVgObject> made;
};

#endif
