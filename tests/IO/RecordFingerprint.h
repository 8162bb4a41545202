/*
 * What an object holds, as its exported getters give it: a text that two
 * objects share when every value they hold is the same, bit for bit, and
 * every object they hold is alike in the same way. The round trips of the
 * record kinds compare an object with the one read back through it.
 */
#ifndef VG_TEST_RECORD_FINGERPRINT_H
#define VG_TEST_RECORD_FINGERPRINT_H

#include "VG3D.h"

#include <cstdio>
#include <cstring>
#include <string>

/* Turns an object into text by walking it through the library's getters. Of starts a fresh
   instance, and Object writes the leaf type and, in parentheses, what the helper for that kind
   adds; helpers come back to Object for each object held, so the walk is recursive. All of them
   append to one string, so the order of calls is the format, and changing it changes every
   fingerprint. Nothing remembers objects already met: one held twice is written in full twice, and
   what is walked must not contain itself. References that getters hand out are given back once
   described. */
class RecordFingerprint {
public:
    /* Takes no reference of its own and disposes nothing of the caller's. A null object is allowed
       and gives "-;". */
    static std::string Of(TVgObject object) {
        RecordFingerprint f;
        f.Object(object);
        return f.out;
    }

private:
    std::string out;

    void Word(uint32_t w) {
        /* Eight hex digits, the comma and the terminator need 10 characters, so 16 hold any word.
           The comma keeps neighbours apart: 1 then 2 is "1,2," while 12 hex is "12,". */
        char text[16];
        std::snprintf(text, sizeof text, "%x,", w);
        out += text;
    }
    /* Words of a record that holds no pointer, or the part before its first. */
    void Words(const void *data, size_t bytes) {
        /* Only whole words are taken: with 10 bytes, i is 0 and 4, and the last two bytes are left
           out. Callers therefore pass sizes that are a multiple of 4, or use Bytes. Floats go in
           by their bits, so 0.0 and -0.0 differ. With no bytes, data is not touched and may be
           null. */
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            uint32_t w;
            /* Copied rather than read through a cast pointer, as the data need not be aligned for
               a uint32_t or be one. */
            std::memcpy(&w, (const char *)data + i, 4);
            Word(w);
        }
    }
    template <typename T>
    void Plain(const T &value) {
        /* The value must hold no pointer, or an address would enter the text and two equal objects
           would differ. */
        Words(&value, sizeof value);
    }
    void Bytes(const unsigned char *data, size_t n) {
        /* One word for each byte, so that a length that is no multiple of 4 loses nothing, as it
           would in Words. */
        for (size_t i = 0; i < n; ++i) Word(data[i]);
    }
    void Storage(TVgObject storage, uint32_t size) {
        unsigned char *buffer = nullptr;
        uint32_t valid = 0;
        /* The size comes from the image's own record, so it is checked against the valid bytes
           before the buffer is read. A storage that fails or is too short leaves a mark instead of
           pixels; bytes beyond the size are ignored. The buffer is not freed here. */
        if (VgMemoryStorage_GetBuffer(storage, &buffer, &valid, nullptr) != kVgSuccess || valid < size) {
            out += "?storage";
            return;
        }
        Bytes(buffer, size);
    }
    void Vertices(const TVgVertex3D *v, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            /* Only the point is written as numbers; the set is a pointer and is described by what
               it holds, with "-;" where a vertex has none. */
            Plain(v[i].point);
            Object(v[i].attributeSet);
        }
    }
    /* An array of sets; one that holds none is as no array. */
    void Sets(const TVgObject *sets, uint32_t n) {
        bool any = false;
        /* The test of sets comes first, so a null array ends the loop before anything is read,
           whatever n says. After this, any being true also means that the array exists. */
        for (uint32_t i = 0; sets && i < n; ++i) any = any || sets[i];
        if (!any) {
            out += "none;";
            return;
        }
        /* Null entries are written too, which keeps positions: a set on the second of three gives
           "-;", the set, "-;", and not the same text as a set on the first. */
        for (uint32_t i = 0; i < n; ++i) Object(sets[i]);
    }

    void Attributes(TVgObject set) {
        /* Bytes of each attribute's value, indexed by type; types start at 1, so entry 0 is only a
           filler. The largest is 24, which is the size of the value buffer below, and all are
           multiples of 4, so Words drops nothing. A larger entry needs a larger buffer. Elements
           has the same table, to be kept in step. */
        static const uint32_t sizes[] = {0, 8, 8, 12, 4, 12, 12, 4, 12, 24, 4};
        for (TVgAttributeType t = 1; t <= 10; ++t) {
            if (!VgAttributeSet_Contains(set, t)) continue;
            unsigned char value[24] = {};
            VgAttributeSet_Get(set, t, value);
            /* An absent type writes nothing, so the type's number goes before the value to tell
               which attribute it belongs to. */
            Word(t);
            Words(value, sizes[t]);
        }
        /* Kept out of the loop because the value is a pointer: its address would differ between
           two equal sets, so the shader is described instead. */
        if (VgAttributeSet_Contains(set, kVgAttributeTypeSurfaceShader)) {
            /* the set's own pointer: no reference comes with it */
            TVgObject shader = nullptr;
            VgAttributeSet_Get(set, kVgAttributeTypeSurfaceShader, &shader);
            Object(shader);
        }
    }
    /* The elements of a set or shape that are attribute values, and the
     * shape's set. */
    void Elements(TVgObject object, bool shape) {
        static const uint32_t sizes[] = {0, 8, 8, 12, 4, 12, 12, 4, 12, 24, 4};
        for (TVgAttributeType t = 1; t <= 10; ++t) {
            /* The flag picks the family of getters: a shape is asked for its elements directly, a
               set as a set. Callers must pass true only for a shape. */
            bool has = shape ? VgShape_ContainsElement(object, t) : VgSet_Contains(object, t);
            if (!has) continue;
            unsigned char value[24] = {};
            if (shape)
                VgShape_GetElement(object, t, value);
            else
                VgSet_Get(object, t, value);
            Word(t);
            Words(value, sizes[t]);
        }
        if (shape) {
            TVgObject set = nullptr;
            /* Unlike the shader in Attributes, this set comes with a reference, which is disposed
               after the description. The word "set" marks where the element values end. */
            if (VgShape_GetSet(object, &set) == kVgSuccess && set) {
                out += "set";
                Object(set);
                VgObject_Dispose(set);
            }
        }
    }

    void Group(TVgObject group) {
        /* Starts as null, so a group whose first position can't be had is treated as empty and the
           loop doesn't run. */
        TVgGroupPosition at = nullptr;
        VgGroup_GetFirstPosition(group, &at);
        while (at) {
            TVgObject member = nullptr;
            VgGroup_GetPositionObject(group, at, &member);
            /* Members are written in the group's order, so two groups with the same members in
               another order differ. */
            Object(member);
            if (member) VgObject_Dispose(member);
            /* Moves the position on in place, and so comes after its last use for this member. */
            VgGroup_GetNextPosition(group, &at);
        }
        TVgDisplayGroupState state = 0;
        /* Asked of every group; one for which the call fails, having no such state, adds no word. */
        if (VgDisplayGroup_GetState(group, &state) == kVgSuccess) Word(state);
    }

    void Texture(TVgObject texture) {
        TVgStoragePixmap p = {};
        TVgMipmap m = {};
        /* The kind is found by trying: whichever getter succeeds decides, and a texture that
           answers neither adds nothing. */
        if (VgPixmapTexture_GetPixmap(texture, &p) == kVgSuccess) {
            /* Starts at width to leave out the image, which is an object pointer. Everything from
               width to the end of the record has to be plain numbers for this to hold. */
            Words(&p.width, sizeof p - offsetof(TVgStoragePixmap, width));
            Storage(p.image, p.height * p.rowBytes);
            VgObject_Dispose(p.image);
        } else if (VgMipmapTexture_GetMipmap(texture, &m) == kVgSuccess) {
            Words(&m.useMipmapping, sizeof m - offsetof(TVgMipmap, useMipmapping));
            uint32_t size = 0;
            /* Adds up the bytes of all levels in the array: 16 rows of 64 bytes and 8 rows of 32
               make 1024 + 256 = 1280. An entry with no height or no row bytes adds 0. */
            for (const TVgMipmapImage &level : m.mipmaps) size += level.height * level.rowBytes;
            Storage(m.image, size);
            VgObject_Dispose(m.image);
        }
    }

    void Shader(TVgObject shader) {
        TVgShaderUVBoundary u = 0, v = 0;
        VgShader_GetUBoundary(shader, &u);
        VgShader_GetVBoundary(shader, &v);
        Word(u);
        Word(v);
        TVgMatrix3x3 uv;
        /* The matrix is not initialised, so it is written only when the getter has filled it;
           otherwise stray stack values would enter the text. */
        if (VgShader_GetUVTransform(shader, &uv) == kVgSuccess) Plain(uv);
        TVgObject texture = nullptr;
        /* A shader for which this fails, or that has no texture, ends here with its boundaries and
           transform alone. */
        if (VgTextureShader_GetTexture(shader, &texture) == kVgSuccess && texture) {
            Object(texture);
            VgObject_Dispose(texture);
        }
    }

    void ViewHints(TVgObject hints) {
        /* Null from the start, so a part that is not set is written as "-;" and the parts after it
           keep their places. */
        TVgObject parts[3] = {};
        VgViewHints_GetRenderer(hints, &parts[0]);
        VgViewHints_GetCamera(hints, &parts[1]);
        VgViewHints_GetAttributeSet(hints, &parts[2]);
        TVgObject lights = nullptr;
        VgViewHints_GetLightGroup(hints, &lights);
        for (TVgObject part : parts) {
            Object(part);
            if (part) VgObject_Dispose(part);
        }
        Object(lights);
        if (lights) VgObject_Dispose(lights);
        TVgBoolean valid = kVgFalse;
        VgViewHints_GetDimensionsState(hints, &valid);
        uint32_t width = 0, height = 0;
        /* Dimensions are read only when the state says they are valid; otherwise both stay 0. A
           valid 640 by 480 gives "280,1e0," after the state. */
        if (valid) VgViewHints_GetDimensions(hints, &width, &height);
        const uint32_t dims[3] = {valid, width, height};
        Words(dims, sizeof dims);
        TVgClearImageMethod clear = 0;
        VgViewHints_GetClearImageMethod(hints, &clear);
        Word(clear);
        TVgColorARGB colour = {};
        /* The colour is read only for a non-zero clear method but written in either case, as zeros
           when unread, so the text keeps its layout. */
        if (clear) VgViewHints_GetClearImageColor(hints, &colour);
        Plain(colour);
        TVgBoolean masked = kVgFalse;
        VgViewHints_GetMaskState(hints, &masked);
        Word(masked);
        TVgBitmap mask = {};
        if (masked && VgViewHints_GetMask(hints, &mask) == kVgSuccess) {
            /* The 16 bytes from width on, which passes over the image pointer; the pixels follow
               byte by byte. */
            Words(&mask.width, 16);
            /* One factor is widened first, so that the product is worked out in size_t. */
            Bytes(mask.image, (size_t)mask.height * mask.rowBytes);
            /* Releases the image that the getter gave, so it must come after the pixels are
               written. */
            VgBitmap_Empty(&mask);
        }
    }

    void Geometry(TVgObject g, TVgObjectType type);

    void Object(TVgObject object) {
        if (object == nullptr) {
            out += "-;";
            return;
        }
        const TVgObjectType type = VgObject_GetLeafType(object);
        /* The type goes in for every object, also for a kind with no branch below. The parentheses
           close off what it holds, so a member of a group can't be taken for the object after the
           group. */
        Word((uint32_t)type);
        out += "(";
        /* The first match wins, so order counts: an attribute set is also a set and must be tested
           before the general set, or Elements would handle it and its shader would be missed. */
        if (VgObject_IsType(object, kVgShapeTypeGeometry))
            Geometry(object, type);
        else if (VgObject_IsType(object, kVgSetTypeAttribute))
            Attributes(object);
        else if (VgObject_IsType(object, kVgSharedTypeSet))
            Elements(object, false);
        else if (VgObject_IsType(object, kVgShapeTypeGroup))
            Group(object);
        else if (VgObject_IsType(object, kVgSharedTypeTexture))
            Texture(object);
        else if (VgObject_IsType(object, kVgShapeTypeShader))
            Shader(object);
        else if (type == kVgSharedTypeViewHints)
            ViewHints(object);
        else if (type == kVgStringTypeC) {
            char *text = nullptr;
            /* The getter hands out a text that is released below; a null one is written as "?". */
            VgCString_GetString(object, &text);
            out += text ? text : "?";
            VgCString_EmptyData(&text);
        } else if (VgObject_IsType(object, kVgShapeTypeStyle)) {
            Style(object, type);
        } else if (VgObject_IsType(object, kVgShapeTypeTransform)) {
            Transform(object, type);
        } else if (VgObject_IsType(object, kVgShapeTypeLight)) {
            Light(object, type);
        } else if (VgObject_IsType(object, kVgShapeTypeCamera)) {
            Camera(object, type);
        }
        /* Stands outside the chain on purpose: a shape gets the part of its own kind and then its
           elements and set as well. */
        if (VgObject_IsType(object, kVgSharedTypeShape)) Elements(object, true);
        out += ")";
    }

    void Style(TVgObject s, TVgObjectType type) {
        /* Styles with a single 32-bit value fill this and leave the switch to the one Word at the
           end. Styles with a record or an object return from their case, so no extra 0 follows
           them. */
        uint32_t value = 0;
        switch (type) {
            case kVgStyleTypeBackfacing: VgBackfacingStyle_Get(s, &value); break;
            case kVgStyleTypeFill: VgFillStyle_Get(s, &value); break;
            case kVgStyleTypeInterpolation: VgInterpolationStyle_Get(s, &value); break;
            case kVgStyleTypeOrientation: VgOrientationStyle_Get(s, &value); break;
            case kVgStyleTypeReceiveShadows: VgReceiveShadowsStyle_Get(s, &value); break;
            case kVgStyleTypePickID: VgPickIDStyle_Get(s, &value); break;
            case kVgStyleTypePickParts: VgPickPartsStyle_Get(s, &value); break;
            case kVgStyleTypeSubdivision: {
                TVgSubdivisionStyleData d = {};
                VgSubdivisionStyle_GetData(s, &d);
                Plain(d);
                return;
            }
            case kVgStyleTypeAntiAlias: {
                TVgAntiAliasStyleData d = {};
                VgAntiAliasStyle_GetData(s, &d);
                Plain(d);
                return;
            }
            case kVgStyleTypeHighlight: {
                TVgObject set = nullptr;
                /* The set comes with a reference and is disposed once described; no set is written
                   as "-;". */
                VgHighlightStyle_Get(s, &set);
                Object(set);
                if (set) VgObject_Dispose(set);
                return;
            }
            /* Returns without a value, so such a style is told only by its type and its elements. */
            default: return;
        }
        Word(value);
    }

    void Transform(TVgObject t, TVgObjectType type) {
        switch (type) {
            case kVgTransformTypeMatrix: {
                TVgMatrix4x4 m;
                VgMatrixTransform_Get(t, &m);
                Plain(m);
                break;
            }
            case kVgTransformTypeRotate: {
                TVgRotateTransformData d = {};
                VgRotateTransform_GetData(t, &d);
                Plain(d);
                break;
            }
            case kVgTransformTypeRotateAboutPoint: {
                TVgRotateAboutPointTransformData d = {};
                VgRotateAboutPointTransform_GetData(t, &d);
                Plain(d);
                break;
            }
            case kVgTransformTypeRotateAboutAxis: {
                TVgRotateAboutAxisTransformData d = {};
                VgRotateAboutAxisTransform_GetData(t, &d);
                Plain(d);
                break;
            }
            /* Both hold one vector and share the code. A scale by (1, 2, 3) and a move by (1, 2,
               3) still differ, as Object has already written the type. */
            case kVgTransformTypeScale:
            case kVgTransformTypeTranslate: {
                TVgVector3D v = {};
                if (type == kVgTransformTypeScale)
                    VgScaleTransform_Get(t, &v);
                else
                    VgTranslateTransform_Get(t, &v);
                Plain(v);
                break;
            }
            case kVgTransformTypeQuaternion: {
                TVgQuaternion q = {};
                VgQuaternionTransform_Get(t, &q);
                Plain(q);
                break;
            }
            default: break;
        }
    }

    void Light(TVgObject l, TVgObjectType type) {
        TVgLightData common = {};
        /* The part all lights share is written first, then the record of the kind; a light of
           another kind has only this part. */
        VgLight_GetData(l, &common);
        Plain(common);
        switch (type) {
            case kVgLightTypeDirectional: {
                TVgDirectionalLightData d = {};
                VgDirectionalLight_GetData(l, &d);
                Plain(d);
                break;
            }
            case kVgLightTypePoint: {
                TVgPointLightData d = {};
                VgPointLight_GetData(l, &d);
                Plain(d);
                break;
            }
            case kVgLightTypeSpot: {
                TVgSpotLightData d = {};
                VgSpotLight_GetData(l, &d);
                Plain(d);
                break;
            }
            default: break;
        }
    }

    void Camera(TVgObject c, TVgObjectType type) {
        /* Each record is cleared before its getter fills it and is written whole. A camera of
           another type adds nothing here. */
        switch (type) {
            case kVgCameraTypeViewAngleAspect: {
                TVgViewAngleAspectCameraData d = {};
                VgViewAngleAspectCamera_GetData(c, &d);
                Plain(d);
                break;
            }
            case kVgCameraTypeOrthographic: {
                TVgOrthographicCameraData d = {};
                VgOrthographicCamera_GetData(c, &d);
                Plain(d);
                break;
            }
            case kVgCameraTypeViewPlane: {
                TVgViewPlaneCameraData d = {};
                VgViewPlaneCamera_GetData(c, &d);
                Plain(d);
                break;
            }
            default: break;
        }
    }
};

/* Geometries: each record's numbers, its vertices with their sets, its
 * lists of sets and its own set. */
inline void RecordFingerprint::Geometry(TVgObject g, TVgObjectType type) {
    /* Every case follows one order: clear the record, let GetData fill it, describe it, then call
       EmptyData, which releases what the record holds. EmptyData must stay last, since the arrays
       and sets are read until then. Clearing first means that a record left unfilled has counts of
       0 and null pointers, which the helpers accept. */
    switch (type) {
        case kVgGeometryTypePoint: {
            TVgPointData d = {};
            VgPoint_GetData(g, &d);
            Plain(d.point);
            Object(d.pointAttributeSet);
            VgPoint_EmptyData(&d);
            break;
        }
        case kVgGeometryTypeLine: {
            TVgLineData d = {};
            VgLine_GetData(g, &d);
            Vertices(d.vertices, 2);
            Object(d.lineAttributeSet);
            VgLine_EmptyData(&d);
            break;
        }
        case kVgGeometryTypePolyLine: {
            TVgPolyLineData d = {};
            VgPolyLine_GetData(g, &d);
            Vertices(d.vertices, d.numVertices);
            /* Four vertices have three segments. With no vertices the count wraps round to
               0xffffffff, but the array of a cleared record is null and Sets stops at once. */
            Sets(d.segmentAttributeSet, d.numVertices - 1);
            Object(d.polyLineAttributeSet);
            VgPolyLine_EmptyData(&d);
            break;
        }
        case kVgGeometryTypeTriangle: {
            TVgTriangleData d = {};
            VgTriangle_GetData(g, &d);
            Vertices(d.vertices, 3);
            Object(d.triangleAttributeSet);
            VgTriangle_EmptyData(&d);
            break;
        }
        case kVgGeometryTypePolygon: {
            TVgPolygonData d = {};
            VgPolygon_GetData(g, &d);
            Vertices(d.vertices, d.numVertices);
            Object(d.polygonAttributeSet);
            VgPolygon_EmptyData(&d);
            break;
        }
        case kVgGeometryTypeGeneralPolygon: {
            TVgGeneralPolygonData d = {};
            VgGeneralPolygon_GetData(g, &d);
            for (uint32_t c = 0; c < d.numContours; ++c) Vertices(d.contours[c].vertices, d.contours[c].numVertices);
            Word(d.shapeHint);
            Object(d.generalPolygonAttributeSet);
            VgGeneralPolygon_EmptyData(&d);
            break;
        }
        case kVgGeometryTypePolyhedron: {
            TVgPolyhedronData d = {};
            VgPolyhedron_GetData(g, &d);
            Vertices(d.vertices, d.numVertices);
            for (uint32_t i = 0; i < d.numEdges; ++i) {
                /* Stops just before the set pointer, so only the numbers ahead of it are taken;
                   the set is then described by its contents. The triangles below are done the same
                   way. */
                Words(&d.edges[i], offsetof(TVgPolyhedronEdgeData, edgeAttributeSet));
                Object(d.edges[i].edgeAttributeSet);
            }
            for (uint32_t i = 0; i < d.numTriangles; ++i) {
                Words(&d.triangles[i], offsetof(TVgPolyhedronTriangleData, triangleAttributeSet));
                Object(d.triangles[i].triangleAttributeSet);
            }
            Object(d.polyhedronAttributeSet);
            VgPolyhedron_EmptyData(&d);
            break;
        }
        case kVgGeometryTypeTriGrid: {
            TVgTriGridData d = {};
            VgTriGrid_GetData(g, &d);
            /* Rows and columns are written because the vertices alone don't give the shape: 2 by 6
               and 3 by 4 both have 12. */
            Word(d.numRows);
            Word(d.numColumns);
            Vertices(d.vertices, d.numRows * d.numColumns);
            /* Two facets for each cell between the vertices: 3 rows and 4 columns have 2 * 3 = 6
               cells, so 12 sets. */
            Sets(d.facetAttributeSet, 2 * (d.numRows - 1) * (d.numColumns - 1));
            Object(d.triGridAttributeSet);
            VgTriGrid_EmptyData(&d);
            break;
        }
        case kVgGeometryTypeTriMesh: {
            TVgTriMeshData d = {};
            VgTriMesh_GetData(g, &d);
            /* The sizeof only looks at the type, so a null array with a count of 0 is fine here
               and in the two lines below. */
            Words(d.triangles, sizeof *d.triangles * d.numTriangles);
            Words(d.edges, sizeof *d.edges * d.numEdges);
            Words(d.points, sizeof *d.points * d.numPoints);
            Plain(d.bBox);
            /* Pairs each list of attribute arrays with the number of arrays and with n, the number
               of values in each one: one for each triangle, edge or point. */
            const struct {
                const TVgTriMeshAttributeData *arrays;
                uint32_t count, n;
            } kinds[] = {{d.triangleAttributeTypes, d.numTriangleAttributeTypes, d.numTriangles},
                         {d.edgeAttributeTypes, d.numEdgeAttributeTypes, d.numEdges},
                         {d.vertexAttributeTypes, d.numVertexAttributeTypes, d.numPoints}};
            for (const auto &k : kinds)
                for (uint32_t a = 0; a < k.count; ++a) {
                    const TVgTriMeshAttributeData &e = k.arrays[a];
                    Word((uint32_t)e.attributeType);
                    /* Shader arrays hold object pointers, so they are described as objects;
                       copying their words would put addresses in the text. */
                    if (e.attributeType == kVgAttributeTypeSurfaceShader)
                        Sets((const TVgObject *)e.data, k.n);
                    else {
                        /* Stays 0 if the library doesn't know the type, and then no data is read.
                           For 12-byte values on 5 triangles, 60 bytes are written as 15 words. */
                        uint32_t size = 0;
                        VgElementType_GetElementSize(e.attributeType, &size);
                        Words(e.data, (size_t)size * k.n);
                    }
                    /* The use array is optional and has one byte for each element, hence Bytes and
                       not Words. */
                    if (e.attributeUseArray) Bytes((const unsigned char *)e.attributeUseArray, k.n);
                }
            Object(d.triMeshAttributeSet);
            VgTriMesh_EmptyData(&d);
            break;
        }
        case kVgGeometryTypeBox: {
            TVgBoxData d = {};
            VgBox_GetData(g, &d);
            Words(&d, offsetof(TVgBoxData, faceAttributeSet));
            /* Always six faces; a box without the array, or with six null entries, gives "none;". */
            Sets(d.faceAttributeSet, 6);
            Object(d.boxAttributeSet);
            VgBox_EmptyData(&d);
            break;
        }
        case kVgGeometryTypeMarker: {
            TVgMarkerData d = {};
            VgMarker_GetData(g, &d);
            /* Takes the record up to and including yOffset, stopping before the bitmap with its
               pointer, whose numbers and pixels come next. */
            Words(&d, offsetof(TVgMarkerData, yOffset) + sizeof d.yOffset);
            Words(&d.bitmap.width, 16);
            Bytes(d.bitmap.image, (size_t)d.bitmap.height * d.bitmap.rowBytes);
            Object(d.markerAttributeSet);
            VgMarker_EmptyData(&d);
            break;
        }
        case kVgGeometryTypePixmapMarker: {
            TVgPixmapMarkerData d = {};
            VgPixmapMarker_GetData(g, &d);
            Words(&d, offsetof(TVgPixmapMarkerData, yOffset) + sizeof d.yOffset);
            Words(&d.pixmap.width, sizeof d.pixmap - offsetof(TVgStoragePixmap, width));
            /* The image here is a storage object, not plain memory as in the marker above, so its
               bytes are read through Storage. It is not disposed on its own; EmptyData is the
               record's one release. */
            Storage(d.pixmap.image, d.pixmap.height * d.pixmap.rowBytes);
            Object(d.pixmapMarkerAttributeSet);
            VgPixmapMarker_EmptyData(&d);
            break;
        }
/* the numbers up to and with the last of them, then the sets */
#define VG_QUADRIC(Kind, lastNumber, ...)                                        \
    case kVgGeometryType##Kind: {                                                \
        TVg##Kind##Data d = {};                                                  \
        Vg##Kind##_GetData(g, &d);                                               \
        Words(&d, offsetof(TVg##Kind##Data, lastNumber) + sizeof d.lastNumber); \
        for (TVgObject set : {__VA_ARGS__}) Object(set);                         \
        Vg##Kind##_EmptyData(&d);                                                \
        break;                                                                   \
    }
            /* The second argument must name the last number before the first set pointer: one too
               early leaves numbers out, one too late writes addresses. It is caps for most kinds,
               uMax for the ellipse and vMax for the disk. The sets are described in the order
               given, with "-;" for each that is null, so the order is part of the text. */
            VG_QUADRIC(Ellipsoid, caps, d.interiorAttributeSet, d.ellipsoidAttributeSet)
            VG_QUADRIC(Ellipse, uMax, d.ellipseAttributeSet)
            VG_QUADRIC(Disk, vMax, d.diskAttributeSet)
            VG_QUADRIC(Cylinder, caps, d.interiorAttributeSet, d.topAttributeSet, d.faceAttributeSet,
                       d.bottomAttributeSet, d.cylinderAttributeSet)
            VG_QUADRIC(Cone, caps, d.interiorAttributeSet, d.faceAttributeSet, d.bottomAttributeSet,
                       d.coneAttributeSet)
            VG_QUADRIC(Torus, caps, d.interiorAttributeSet, d.torusAttributeSet)
#undef VG_QUADRIC
        default: break;
    }
}

#endif
