/*
 * The class tree swept at run time: below every class reachable from the
 * root types plug-in classes are registered, one bare (its own 'newo',
 * 'dlte' and 'dupl' for a slice of its own, nothing else), one that
 * answers its parent's methods besides, and one below that; one with a
 * slice and no 'dupl' or 'copy'; one that answers only 'copy', and one
 * below that with a slice and neither; one that answers only its parent's
 * file methods; and below a geometry, one that answers the geometry's
 * methods with a decomposition of its own and no pick or bound method,
 * and one (and one below that) that answers only its record and its
 * drawable flag ('peek', 'isdr'), no pick, bound or decomposition. An
 * object of each, made from the record its parent is made from, is put to
 * its family's use in every loop
 * (a frame under the wireframe and the interactive renderer, a pick over
 * the window and one about a point, an exact and an approximate bounding
 * box and sphere, a write in binary and in text in each file mode, read
 * back) beside an object of the parent and beside nothing, and so is a
 * duplicate of it where its parent's objects duplicate. In each loop it is
 * served as its parent's
 * object, giving what that gives (pixels, the view's state after each
 * submission, hits, bounds, files and the roots read from them, posts), or
 * refused with -28488 and the loop gives what it gives without it: never
 * half served, never refused without a word, never an internal check. A
 * duplicate is made by the methods the class's lookup finds, as an object
 * of the class, holding what the original holds, or it is refused with a
 * post. A geometry, of every class below a geometry and its duplicate, is
 * drawn, picked and bounded along one path under each renderer: what a
 * frame draws a pick hits and each bound holds, and where a frame refuses
 * it, the pick and the bounds refuse it too. And after
 * each class below it has left, the parent's family is whole: an object of
 * the parent made before and one made after give what they gave before.
 */
#include "VG3D.h"

#include "DebugCapture.h"
#include "ObjectMethods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kRefused = -28488; /* kVgErrorUnsupportedValue */
constexpr uint32_t kSide = 48;

std::string TypeName(TVgObjectType type) {
    char text[1024] = {};
    VgObjectHierarchy_GetStringFromType(type, text);
    return text;
}

/* Posts ---------------------------------------------------------------------------------- */

/* Every error and warning posted, as "code expression" (the place in the
 * library left out, so that the same post from two objects compares). */
std::vector<std::string> gPosts;
std::string Expression(const char *text) {
    const std::string t = text ? text : "";
    const size_t first = t.find(':'), second = first == std::string::npos ? first : t.find(':', first + 1);
    return second == std::string::npos ? t : t.substr(second + 1);
}
void OnPost(int32_t code, const char *text) { gPosts.push_back(std::to_string(code) + " " + Expression(text)); }

std::vector<std::string> TakePosts() {
    std::vector<std::string> posts;
    posts.swap(gPosts);
    VgError_Get(nullptr);
    VgWarning_Get(nullptr);
    return posts;
}

bool IsRefusal(const std::string &post) {
    const std::string code = std::to_string(kRefused) + " ";
    return post.rfind(code, 0) == 0 || post.rfind("reading " + code, 0) == 0;
}

/* The classes registered below every class --------------------------------------------- */

/* The slice every swept subclass keeps of its own, set up, copied and
 * cleared by its own methods. */
struct OwnSlice {
    uint32_t magic, copies;
    const void *record; /* what the object was made from */
};
constexpr uint32_t kOwnMagic = 0x5EE75EE7u;

TVgStatus OwnNew(TVgObject, void *slice, const void *record) {
    *static_cast<OwnSlice *>(slice) = {kOwnMagic, 0, record};
    return kVgSuccess;
}
void OwnDelete(TVgObject, void *slice) { static_cast<OwnSlice *>(slice)->magic = 0; }
TVgStatus OwnDuplicate(TVgObject, const void *from, TVgObject, void *to) {
    const OwnSlice *f = static_cast<const OwnSlice *>(from);
    if (f->magic != kOwnMagic) return kVgFailure;
    *static_cast<OwnSlice *>(to) = {kOwnMagic, f->copies + 1, f->record};
    return kVgSuccess;
}

TVgXFunctionPointer Bare(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)OwnNew;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)OwnDelete;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)OwnDuplicate;
        default: return nullptr;
    }
}

/* A slice of its own and no way to duplicate it. */
TVgXFunctionPointer Sliced(TVgXMethodType code) { return code == kVgXMethodTypeObjectDuplicate ? nullptr : Bare(code); }

/* Only 'copy': a new object of the class registered so (one at a time),
 * made from the record its objects are made from; the levels above fill
 * it from the original. */
TVgXObjectClass gCopyingClass = nullptr;
const void *gCopyingRecord = nullptr;
TVgObject CopyOfItsClass(TVgObject) {
    return gCopyingClass ? VgXObjectHierarchy_NewObject(gCopyingClass, const_cast<void *>(gCopyingRecord)) : nullptr;
}
TVgXFunctionPointer CopyOnly(TVgXMethodType code) {
    return code == kVgXMethodTypeObjectCopy ? (TVgXFunctionPointer)CopyOfItsClass : nullptr;
}

/* A decomposition of its own, away from where its kind's record lies: a
 * box in the upper left of the view. */
TVgStatus DecomposeToTheCorner(TVgObject, const void *, TVgObject view) {
    const TVgBoxData corner = {{-12, 7, -1}, {0, 0, 2}, {5, 0, 0}, {0, 5, 0}, nullptr, nullptr};
    return VgBox_Submit(&corner, view);
}

/* The methods each level answers for its own slice, or for its class's own
 * registration; the rest a class may take over from its parent. */
bool IsLevelMethod(TVgXMethodType code) {
    return IsObjectMethod(code) || code == kVgXMethodTypeObjectClassName || code == kVgXMethodTypeElementType;
}

/* A metahandler per parent: a class answering its parent's methods asks
 * the parent whenever the library asks it. */
constexpr int kSlots = 192;
std::array<TVgXObjectClass, kSlots> gParents;

template <int N>
TVgXFunctionPointer AsParent(TVgXMethodType code) {
    if (TVgXFunctionPointer own = Bare(code)) return own;
    if (IsLevelMethod(code) || gParents[N] == nullptr) return nullptr;
    return VgXObjectClass_GetMethod(gParents[N], code);
}
/* Its own slice and, of its parent's methods, only the file methods. */
template <int N>
TVgXFunctionPointer FileMethodsOfParent(TVgXMethodType code) {
    if (TVgXFunctionPointer own = Bare(code)) return own;
    if (!IsFileMethod(code) || gParents[N] == nullptr) return nullptr;
    return VgXObjectClass_GetMethod(gParents[N], code);
}
/* Its parent's methods with a decomposition of its own, and no pick or
 * bound method: the library chooses how it is drawn, picked and bounded. */
template <int N>
TVgXFunctionPointer Decomposing(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)DecomposeToTheCorner;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere:
        case kVgXMethodTypeGeometryPickMetaHandler: return nullptr;
        default: return AsParent<N>(code);
    }
}
/* Its own slice and, of its parent's methods, only the record and the
 * drawable flag ('peek', 'isdr'): no pick, bound or decomposition method.
 * Below a geometry, a renderer that draws its kind itself draws it as the
 * kind, and there it is picked and bounded as the kind too. */
template <int N>
TVgXFunctionPointer RecordOfParent(TVgXMethodType code) {
    if (TVgXFunctionPointer own = Bare(code)) return own;
    if ((code != kVgXMethodTypeObjectPeek && code != kVgXMethodTypeObjectIsDrawable) || gParents[N] == nullptr)
        return nullptr;
    return VgXObjectClass_GetMethod(gParents[N], code);
}
template <size_t... N>
constexpr std::array<TVgXMetaHandler, kSlots> AsParentHandlers(std::index_sequence<N...>) {
    return {AsParent<(int)N>...};
}
template <size_t... N>
constexpr std::array<TVgXMetaHandler, kSlots> FileMethodHandlers(std::index_sequence<N...>) {
    return {FileMethodsOfParent<(int)N>...};
}
template <size_t... N>
constexpr std::array<TVgXMetaHandler, kSlots> DecomposingHandlers(std::index_sequence<N...>) {
    return {Decomposing<(int)N>...};
}
template <size_t... N>
constexpr std::array<TVgXMetaHandler, kSlots> RecordHandlers(std::index_sequence<N...>) {
    return {RecordOfParent<(int)N>...};
}
constexpr std::array<TVgXMetaHandler, kSlots> kAsParent = AsParentHandlers(std::make_index_sequence<kSlots>{});
constexpr std::array<TVgXMetaHandler, kSlots> kFileMethodsOfParent =
    FileMethodHandlers(std::make_index_sequence<kSlots>{});
constexpr std::array<TVgXMetaHandler, kSlots> kDecomposing = DecomposingHandlers(std::make_index_sequence<kSlots>{});
constexpr std::array<TVgXMetaHandler, kSlots> kRecordOfParent = RecordHandlers(std::make_index_sequence<kSlots>{});

/* The class tree ------------------------------------------------------------------------ */

struct SweptClass {
    std::vector<TVgObjectType> path; /* the root first */
    TVgObjectType type() const { return path.back(); }
    bool Below(std::initializer_list<TVgObjectType> prefix) const {
        if (path.size() < prefix.size()) return false;
        size_t i = 0;
        for (TVgObjectType t : prefix)
            if (path[i++] != t) return false;
        return true;
    }
};

/* Every class below the root types, parents before their subclasses. */
std::vector<SweptClass> ClassTree() {
    std::vector<SweptClass> classes;
    std::function<void(std::vector<TVgObjectType>)> walk = [&](std::vector<TVgObjectType> path) {
        classes.push_back({path});
        TVgSubClassData data = {0, nullptr};
        if (VgObjectHierarchy_GetSubClassData(path.back(), &data) != kVgSuccess) return;
        const std::vector<TVgObjectType> below(data.classTypes, data.classTypes + data.numClasses);
        VgObjectHierarchy_EmptySubClassData(&data);
        for (TVgObjectType t : below) {
            std::vector<TVgObjectType> longer = path;
            longer.push_back(t);
            walk(longer);
        }
    };
    for (TVgObjectType root :
         {kVgObjectTypeShared, kVgObjectTypeView, kVgObjectTypeElement, kVgObjectTypePick, kVgObjectTypeMetafileData})
        if (VgObjectHierarchy_IsTypeRegistered(root)) walk({root});
    return classes;
}

/* How a family's objects take part in the loops. */
enum class Role {
    Submitted, /* submitted before the rest of the scene */
    Camera, /* the view's camera; written as a root */
    Light, /* in the view's light group; written as a root */
    Texture, /* inside a texture shader submitted before the rest */
    Set, /* the set of a box of its own */
    Element, /* an element of a box of its own */
    Attribute, /* in the attribute set of a box of its own */
    Renderer, /* the renderer of the wireframe frame */
    DrawContext, /* the draw context of both frames */
    Pick, /* the pick of the pick */
    View, /* the view of every loop */
    Storage, /* the storage written and read */
    File, /* the file written and read */
};

Role RoleOf(const SweptClass &c) {
    if (c.Below({kVgObjectTypeView})) return Role::View;
    if (c.Below({kVgObjectTypePick})) return Role::Pick;
    if (c.Below({kVgObjectTypeElement, kVgElementTypeAttribute})) return Role::Attribute;
    if (c.Below({kVgObjectTypeElement})) return Role::Element;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeShape, kVgShapeTypeCamera})) return Role::Camera;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeShape, kVgShapeTypeLight})) return Role::Light;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeTexture})) return Role::Texture;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeSet, kVgSetTypeAttribute})) return Role::Submitted;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeSet})) return Role::Set;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeRenderer})) return Role::Renderer;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeDrawContext})) return Role::DrawContext;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeStorage})) return Role::Storage;
    if (c.Below({kVgObjectTypeShared, kVgSharedTypeFile})) return Role::File;
    return Role::Submitted;
}

/* The records the objects are made from ------------------------------------------------- */

/* The parameter a texture class is made with: the size its texture level
 * keeps, then the kind's record. */
struct TextureParameter {
    uint32_t width, height;
    const void *record;
};

/* For each kind, the record its class is made from (an object of a class
 * below the kind is made from the same); a class whose kind has none is
 * made from nothing. Each value differs from what a view starts with, so
 * that a style or an attribute left out shows. */
class Records {
public:
    Records() {
        image = VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(texels), sizeof texels);
        pixmap = {image, 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        pixmapMarker.pixmap = pixmap;
        pixmapParameter = {2, 2, &pixmap};
        mipmap.image = image;
        mipmap.pixelType = kVgPixelTypeRGB32;
        mipmap.byteOrder = kVgEndianLittle;
        mipmap.mipmaps[0] = {2, 2, 8, 0};
        mipmapParameter = {2, 2, &mipmap};
        texture = VgPixmapTexture_New(&pixmap);
        textureShader = VgTextureShader_New(texture);
        highlight = VgAttributeSet_New();
        const TVgColorRGB yellow = {1, 1, 0};
        VgAttributeSet_Add(highlight, kVgAttributeTypeDiffuseColor, &yellow);
        TVgControllerData controllerData = {"KindSweep", 0, 2, nullptr, nullptr};
        controller = VgController_New(&controllerData);
        hintsView = VgView_New();

        pixmapContext.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        pixmapContext.drawContextData.clearImageColor = {1, 0.25f, 0.5f, 0.75f};
        pixmapContext.pixmap = {target.data(),     kSide,        kSide,          kSide * 4, 32,
                                kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};

        Add(kVgCameraTypeViewAngleAspect, &viewAngle);
        Add(kVgCameraTypeViewPlane, &viewPlane);
        Add(kVgCameraTypeOrthographic, &orthographic);
        Add(kVgLightTypeAmbient, &ambient);
        Add(kVgLightTypeDirectional, &directional);
        Add(kVgLightTypePoint, &point);
        Add(kVgLightTypeSpot, &spot);
        Add(kVgStyleTypeBackfacing, &culled);
        Add(kVgStyleTypeSubdivision, &subdivision);
        Add(kVgStyleTypeHighlight, &highlight);
        Add(kVgStyleTypePickID, &pickID);
        Add(kVgStyleTypePickParts, &parts);
        Add(kVgStyleTypeReceiveShadows, &receives);
        Add(kVgStyleTypeFill, &edges);
        Add(kVgStyleTypeInterpolation, &vertex);
        Add(kVgStyleTypeOrientation, &clockwise);
        Add(kVgStyleTypeAntiAlias, &antiAlias);
        Add(kVgTransformTypeTranslate, &translate);
        Add(kVgTransformTypeScale, &scale);
        Add(kVgTransformTypeRotate, &rotate);
        Add(kVgTransformTypeRotateAboutPoint, &aboutPoint);
        Add(kVgTransformTypeRotateAboutAxis, &aboutAxis);
        Add(kVgTransformTypeMatrix, &matrix);
        Add(kVgTransformTypeQuaternion, &quaternion);
        Add(kVgSurfaceShaderTypeTexture, &texture);
        Add(kVgTextureTypePixmap, &pixmapParameter);
        Add(kVgTextureTypeMipmap, &mipmapParameter);
        Add(kVgDrawContextTypePixmap, &pixmapContext);
        Add(kVgPickTypeWindowPoint, &pointPick);
        Add(kVgPickTypeWindowRect, &rectPick);
        Add(kVgSharedTypeTracker, &notify);
        Add(kVgSharedTypeControllerState, &controller);
        Add(kVgSharedTypeViewHints, &hintsView);
        Geometries();
        Elements();
    }
    ~Records() {
        VgController_Decommission(controller);
        for (TVgObject o : {highlight, textureShader, texture, image, hintsView})
            if (o) VgObject_Dispose(o);
    }
    Records(const Records &) = delete;
    Records &operator=(const Records &) = delete;

    /* The record of the nearest kind on the class's path that has one. */
    const void *For(const SweptClass &c) const {
        for (auto t = c.path.rbegin(); t != c.path.rend(); ++t) {
            auto found = records.find(*t);
            if (found != records.end()) return found->second;
        }
        return nullptr;
    }
    /* What an element of the class holds, at least as long as any element. */
    const void *ElementData(const SweptClass &c) const {
        const void *data = For(c);
        return data ? data : zeroed;
    }
    std::vector<uint32_t> target = std::vector<uint32_t>(kSide * kSide); /* the pixmap draw context's */
    TVgObject textureShader = nullptr;

private:
    void Add(TVgObjectType kind, const void *record) { records[kind] = record; }

    void Geometries() {
        Add(kVgGeometryTypeBox, &box);
        Add(kVgGeometryTypePoint, &pointGeometry);
        Add(kVgGeometryTypeLine, &line);
        Add(kVgGeometryTypeTriangle, &triangle);
        Add(kVgGeometryTypePolyLine, &polyLine);
        Add(kVgGeometryTypePolygon, &polygon);
        Add(kVgGeometryTypeGeneralPolygon, &generalPolygon);
        Add(kVgGeometryTypePolyhedron, &polyhedron);
        Add(kVgGeometryTypeTriGrid, &triGrid);
        Add(kVgGeometryTypeTriMesh, &triMesh);
        Add(kVgGeometryTypeMarker, &marker);
        Add(kVgGeometryTypePixmapMarker, &pixmapMarker);
        Add(kVgGeometryTypeNURBCurve, &curve);
        Add(kVgGeometryTypeNURBPatch, &patch);
        Add(kVgGeometryTypeEllipsoid, &ellipsoid);
        Add(kVgGeometryTypeEllipse, &ellipse);
        Add(kVgGeometryTypeDisk, &disk);
        Add(kVgGeometryTypeCylinder, &cylinder);
        Add(kVgGeometryTypeCone, &cone);
        Add(kVgGeometryTypeTorus, &torus);
    }
    void Elements() {
        Add(kVgElementTypeAttribute, zeroed);
        for (TVgObjectType colour : {'kdif', 'kspc', 'kxpr'}) Add(colour, &green);
        for (TVgObjectType value : {'camb', 'cspc'}) Add(value, &half);
        Add('nrml', &normal);
        for (TVgObjectType uv : {'sruv', 'shuv'}) Add(uv, &param);
        Add('srtn', &tangent);
        Add('hlst', &on);
        Add('ssat', &textureShader);
        Add('edit', &on);
    }

    std::map<TVgObjectType, const void *> records;
    alignas(16) unsigned char zeroed[256] = {};

    const uint32_t texels[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    TVgObject image = nullptr, texture = nullptr, highlight = nullptr, hintsView = nullptr;
    TVgStoragePixmap pixmap = {};
    TextureParameter pixmapParameter = {}, mipmapParameter = {};
    TVgMipmap mipmap = {};
    TVgControllerRef controller = nullptr;
    TVgTrackerNotifyFunc notify = [](TVgTrackerObject, TVgControllerRef) -> TVgStatus { return kVgSuccess; };
    TVgPixmapDrawContextData pixmapContext = {};

    const TVgCameraData seen = {{{1, 2, 30}, {0, 0, 0}, {0, 1, 0}}, {1, 60}, {{-1, 1}, 2, 2}};
    const TVgViewAngleAspectCameraData viewAngle = {seen, 0.8f, 1};
    const TVgViewPlaneCameraData viewPlane = {seen, 30, 12, 12, 1, -1};
    const TVgOrthographicCameraData orthographic = {seen, -10, 12, 12, -10};
    const TVgLightData ambient = {kVgTrue, 0.5f, {1, 0.5f, 0.25f}};
    const TVgDirectionalLightData directional = {{kVgTrue, 0.75f, {0.5f, 1, 1}}, kVgFalse, {0.6f, 0, -0.8f}};
    const TVgPointLightData point = {{kVgTrue, 0.8f, {1, 1, 1}}, kVgFalse, kVgAttenuationTypeNone, {2, 2, 8}};
    const TVgSpotLightData spot = {{kVgTrue, 0.9f, {1, 1, 0.5f}},
                                   kVgFalse,
                                   kVgAttenuationTypeNone,
                                   {0, 0, 20},
                                   {0, 0, -1},
                                   0.25f,
                                   0.5f,
                                   kVgFallOffTypeNone};
    const TVgBackfacingStyle culled = kVgBackfacingStyleCulled;
    const TVgSubdivisionStyleData subdivision = {kVgSubdivisionMethodConstant, 5, 3};
    const uint32_t pickID = 42;
    const TVgPickPartsMasks parts = kVgPickPartsMaskFace;
    const TVgBoolean receives = kVgFalse;
    const TVgFillStyle edges = kVgFillStyleEdges;
    const TVgInterpolationStyle vertex = kVgInterpolationStyleVertex;
    const TVgOrientationStyle clockwise = kVgOrientationStyleClockwise;
    const TVgAntiAliasStyleData antiAlias = {kVgOn, kVgAntiAliasModeMaskEdges, 0.75f};
    const TVgVector3D translate = {2, 1, 0}, scale = {1.5f, 0.5f, 1};
    const TVgRotateTransformData rotate = {kVgAxisZ, 0.5f};
    const TVgRotateAboutPointTransformData aboutPoint = {kVgAxisZ, 0.5f, {1, 0, 0}};
    const TVgRotateAboutAxisTransformData aboutAxis = {{1, 0, 0}, {0, 0, 1}, 0.5f};
    const TVgMatrix4x4 matrix = {{{1, 0, 0, 0}, {0.5f, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0.5f, 0, 1}}};
    const TVgQuaternion quaternion = {0, 0, 0.2474040f, 0.9689124f};
    const TVgWindowPointPickData pointPick = {
        {kVgPickSortNone, kVgPickDetailMaskObject | kVgPickDetailMaskPickID, 0}, {24, 24}, 2, 2};
    const TVgWindowRectPickData rectPick = {{kVgPickSortNone, kVgPickDetailMaskObject | kVgPickDetailMaskPickID, 0},
                                            {{0, 0}, {kSide - 1, kSide - 1}}};

    /* The geometries lie about the middle of the view. */
    TVgVertex3D corners[4] = {
        {{-4, -4, 0}, nullptr}, {{4, -4, 0}, nullptr}, {{4, 4, 0}, nullptr}, {{-4, 4, 0}, nullptr}};
    const TVgBoxData box = {{-3, -3, -3}, {0, 0, 6}, {6, 0, 0}, {0, 6, 0}, nullptr, nullptr};
    const TVgPointData pointGeometry = {{1, 1, 0}, nullptr};
    const TVgLineData line = {{{{-4, -4, 0}, nullptr}, {{4, 3, 0}, nullptr}}, nullptr};
    const TVgTriangleData triangle = {{{{-4, -4, 0}, nullptr}, {{4, -4, 0}, nullptr}, {{0, 4, 0}, nullptr}}, nullptr};
    const TVgPolyLineData polyLine = {4, corners, nullptr, nullptr};
    const TVgPolygonData polygon = {4, corners, nullptr};
    TVgGeneralPolygonContourData contour = {4, corners};
    const TVgGeneralPolygonData generalPolygon = {1, &contour, kVgGeneralPolygonShapeHintComplex, nullptr};
    TVgPolyhedronTriangleData faces[2] = {{{0, 1, 2}, kVgPolyhedronEdge01 | kVgPolyhedronEdge12, nullptr},
                                          {{0, 2, 3}, kVgPolyhedronEdge12 | kVgPolyhedronEdge20, nullptr}};
    const TVgPolyhedronData polyhedron = {4, corners, 0, nullptr, 2, faces, nullptr};
    TVgVertex3D grid[4] = {{{-4, -4, 0}, nullptr}, {{4, -4, 0}, nullptr}, {{-4, 4, 0}, nullptr}, {{4, 4, 1}, nullptr}};
    const TVgTriGridData triGrid = {2, 2, grid, nullptr, nullptr};
    TVgPoint3D meshPoints[4] = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 1}};
    TVgTriMeshTriangleData meshTriangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    const TVgTriMeshData triMesh = {nullptr,       2,
                                    meshTriangles, 0,
                                    nullptr,       0,
                                    nullptr,       0,
                                    nullptr,       4,
                                    meshPoints,    0,
                                    nullptr,       {{-4, -4, 0}, {4, 4, 1}, kVgFalse}};
    uint8_t bits[8] = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
    const TVgMarkerData marker = {{0, 0, 0}, -4, -4, {bits, 8, 8, 1, kVgEndianBig}, nullptr};
    /* its image is the pixmap's, set up once the pixmap is */
    TVgPixmapMarkerData pixmapMarker = {{0, 0, 0}, -1, -1, {}, nullptr};
    TVgRationalPoint4D curvePoints[3] = {{-4, -4, 0, 1}, {0, 6, 0, 1}, {4, -4, 0, 1}};
    float curveKnots[6] = {0, 0, 0, 1, 1, 1};
    const TVgNURBCurveData curve = {3, 3, curvePoints, curveKnots, nullptr};
    TVgRationalPoint4D patchPoints[4] = {{-4, -4, 0, 1}, {4, -4, 0, 1}, {-4, 4, 0, 1}, {4, 4, 2, 1}};
    float patchKnots[4] = {0, 0, 1, 1};
    const TVgNURBPatchData patch = {2, 2, 2, 2, patchPoints, patchKnots, patchKnots, 0, nullptr, nullptr};
    const TVgEllipsoidData ellipsoid = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0},     {0, 4, 0}, 0,      1,
                                        0,         1,         kVgEndCapNone, nullptr,   nullptr};
    const TVgEllipseData ellipse = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0, 1, nullptr};
    const TVgDiskData disk = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0, 1, 0, 1, nullptr};
    const TVgCylinderData cylinder = {{0, 0, -2}, {0, 2, 4},     {4, 0, 0}, {0, 3, 0}, 0,       1,       0,
                                      1,          kVgEndCapNone, nullptr,   nullptr,   nullptr, nullptr, nullptr};
    const TVgConeData cone = {{0, 0, -2}, {0, 2, 4},     {4, 0, 0}, {0, 3, 0}, 0,       1,      0,
                              1,          kVgEndCapNone, nullptr,   nullptr,   nullptr, nullptr};
    const TVgTorusData torus = {{0, 0, 0}, {0, 0, 1}, {4, 0, 0}, {0, 4, 0},     1,       0,
                                1,         0,         1,         kVgEndCapNone, nullptr, nullptr};

    const TVgColorRGB green = {0, 1, 0};
    const float half = 0.5f;
    const TVgVector3D normal = {0, 1, 0};
    const TVgParam2D param = {0.25f, 0.75f};
    const TVgTangent2D tangent = {{1, 0, 0}, {0, 1, 0}};
    const uint32_t on = 1;
};

/* The exports that make an object of a kind from its record, as an
 * application makes one: what a family's own state (a class pointer, a
 * default object) serves. */
using PublicNew = TVgObject (*)(const void *record);
template <typename Data, TVgObject (*New)(const Data *)>
TVgObject FromRecord(const void *record) {
    return New(static_cast<const Data *>(record));
}
const std::map<TVgObjectType, PublicNew> &PublicNews() {
    static const std::map<TVgObjectType, PublicNew> news = {
        {kVgGeometryTypeBox, FromRecord<TVgBoxData, VgBox_New>},
        {kVgGeometryTypePoint, FromRecord<TVgPointData, VgPoint_New>},
        {kVgGeometryTypeLine, FromRecord<TVgLineData, VgLine_New>},
        {kVgGeometryTypeTriangle, FromRecord<TVgTriangleData, VgTriangle_New>},
        {kVgGeometryTypePolyLine, FromRecord<TVgPolyLineData, VgPolyLine_New>},
        {kVgGeometryTypePolygon, FromRecord<TVgPolygonData, VgPolygon_New>},
        {kVgGeometryTypeGeneralPolygon, FromRecord<TVgGeneralPolygonData, VgGeneralPolygon_New>},
        {kVgGeometryTypePolyhedron, FromRecord<TVgPolyhedronData, VgPolyhedron_New>},
        {kVgGeometryTypeTriGrid, FromRecord<TVgTriGridData, VgTriGrid_New>},
        {kVgGeometryTypeTriMesh, FromRecord<TVgTriMeshData, VgTriMesh_New>},
        {kVgGeometryTypeMarker, FromRecord<TVgMarkerData, VgMarker_New>},
        {kVgGeometryTypePixmapMarker, FromRecord<TVgPixmapMarkerData, VgPixmapMarker_New>},
        {kVgGeometryTypeNURBCurve, FromRecord<TVgNURBCurveData, VgNURBCurve_New>},
        {kVgGeometryTypeNURBPatch, FromRecord<TVgNURBPatchData, VgNURBPatch_New>},
        {kVgGeometryTypeEllipsoid, FromRecord<TVgEllipsoidData, VgEllipsoid_New>},
        {kVgGeometryTypeEllipse, FromRecord<TVgEllipseData, VgEllipse_New>},
        {kVgGeometryTypeDisk, FromRecord<TVgDiskData, VgDisk_New>},
        {kVgGeometryTypeCylinder, FromRecord<TVgCylinderData, VgCylinder_New>},
        {kVgGeometryTypeCone, FromRecord<TVgConeData, VgCone_New>},
        {kVgGeometryTypeTorus, FromRecord<TVgTorusData, VgTorus_New>},
        {kVgPickTypeWindowPoint, FromRecord<TVgWindowPointPickData, VgWindowPointPick_New>},
        {kVgPickTypeWindowRect, FromRecord<TVgWindowRectPickData, VgWindowRectPick_New>},
        {kVgStyleTypeHighlight,
         [](const void *record) { return VgHighlightStyle_New(*static_cast<const TVgObject *>(record)); }},
        {kVgSharedTypeTracker,
         [](const void *record) {
             return (TVgObject)VgTracker_New(*static_cast<const TVgTrackerNotifyFunc *>(record));
         }},
        {kVgObjectTypeView, [](const void *) { return VgView_New(); }},
        {kVgSetTypeAttribute, [](const void *) { return VgAttributeSet_New(); }},
        {kVgSharedTypeSet, [](const void *) { return VgSet_New(); }},
        {kVgRendererTypeWireFrame, [](const void *) { return VgRenderer_NewFromType(kVgRendererTypeWireFrame); }},
        {kVgRendererTypeInteractive, [](const void *) { return VgRenderer_NewFromType(kVgRendererTypeInteractive); }},
    };
    return news;
}

/* The stage ------------------------------------------------------------------------------ */

/* Two views on pixmaps, one under each renderer, with a camera looking down
 * -z at the middle, an ambient and a directional light, and the rest of the
 * scene: a red box and a cylinder near two corners, which every object
 * submitted before them may change. */
class Stage {
public:
    Stage() {
        const TVgOrthographicCameraData c = {
            {{{0, 0, 30}, {0, 0, 0}, {0, 1, 0}}, {1, 60}, {{-1, 1}, 2, 2}}, -14, 14, 14, -14};
        camera = VgOrthographicCamera_New(&c);
        lights = Lights(nullptr);
        red = VgAttributeSet_New();
        const TVgColorRGB colour = {1, 0, 0};
        VgAttributeSet_Add(red, kVgAttributeTypeDiffuseColor, &colour);
        const TVgBoxData b = {{-13, -13, -1}, {0, 0, 3}, {4, 0, 0}, {0, 4, 0}, nullptr, red};
        rest.push_back(VgBox_New(&b));
        const TVgCylinderData y = {{9, 9, -1}, {0, 0, 3},     {3, 0, 0}, {0, 3, 0}, 0,       1,       0,
                                   1,          kVgEndCapNone, nullptr,   nullptr,   nullptr, nullptr, nullptr};
        rest.push_back(VgCylinder_New(&y));
        for (int i = 0; i < 2; ++i) {
            contexts[i] = PixmapContext(pixels[i]);
            views[i] = VgView_New();
            Configure(views[i], i == 1);
        }
        const TVgWindowRectPickData all = {{kVgPickSortNone, kVgPickDetailMaskObject | kVgPickDetailMaskPickID, 0},
                                           {{0, 0}, {kSide - 1, kSide - 1}}};
        pick = VgWindowRectPick_New(&all);
        const TVgWindowPointPickData middle = {
            {kVgPickSortNone, kVgPickDetailMaskObject | kVgPickDetailMaskPickID, 0}, {24, 24}, 2, 2};
        pointPick = VgWindowPointPick_New(&middle);
    }
    ~Stage() {
        for (TVgObject o : rest) VgObject_Dispose(o);
        for (TVgObject o : {views[0], views[1], contexts[0], contexts[1], camera, lights, red, pick, pointPick})
            if (o) VgObject_Dispose(o);
    }
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    /* A light group of the stage's lights, with one more when given. */
    static TVgObject Lights(TVgObject more) {
        TVgObject group = VgLightGroup_New();
        const TVgLightData a = {kVgTrue, 0.3f, {1, 1, 1}};
        const TVgDirectionalLightData d = {{kVgTrue, 0.7f, {1, 1, 1}}, kVgFalse, {0.3f, 0.2f, -1}};
        for (TVgObject light : {VgAmbientLight_New(&a), VgDirectionalLight_New(&d)}) {
            VgGroup_AddObject(group, light);
            VgObject_Dispose(light);
        }
        if (more) VgGroup_AddObject(group, more);
        return group;
    }
    TVgObject PixmapContext(std::vector<uint32_t> &into) {
        into.assign(kSide * kSide, 0);
        TVgPixmapDrawContextData d = {};
        d.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        d.drawContextData.clearImageColor = {1, 0, 0, 0.25f};
        d.pixmap = {into.data(), kSide, kSide, kSide * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        return VgPixmapDrawContext_New(&d);
    }
    /* The view's own settings again; a renderer of a class below the one
     * wanted is replaced too. */
    void Configure(TVgObject view, bool interactive) {
        const TVgObjectType type = interactive ? kVgRendererTypeInteractive : kVgRendererTypeWireFrame;
        TVgObject renderer = nullptr;
        VgView_GetRenderer(view, &renderer);
        if (renderer == nullptr || VgObject_GetLeafType(renderer) != type) {
            TVgObject fresh = VgRenderer_NewFromType(type);
            VgView_SetRenderer(view, fresh);
            if (fresh) VgObject_Dispose(fresh);
        }
        if (renderer) VgObject_Dispose(renderer);
        VgView_SetDrawContext(view, contexts[interactive ? 1 : 0]);
        VgView_SetCamera(view, camera);
        VgView_SetLightGroup(view, lights);
    }
    bool Ready() const {
        return camera && lights && red && rest[0] && rest[1] && views[0] && views[1] && contexts[0] && contexts[1] &&
               pick && pointPick;
    }

    TVgObject views[2] = {}, contexts[2] = {};
    std::vector<uint32_t> pixels[2];
    TVgObject camera = nullptr, lights = nullptr, red = nullptr, pick = nullptr, pointPick = nullptr;
    std::vector<TVgObject> rest;
};

/* An object put to its family's use: what each loop is given. The object
 * may be absent (the loops without it). */
struct Setting {
    std::vector<TVgObject> scene; /* submitted in frames, picks and bounds */
    std::vector<TVgObject> written; /* submitted in writes */
    std::map<TVgObject, std::string> names; /* the objects a hit may name */
    TVgObject view = nullptr, renderer = nullptr, drawContext = nullptr, camera = nullptr, lights = nullptr,
              pick = nullptr, storage = nullptr, file = nullptr;
    const std::vector<uint32_t> *drawn = nullptr; /* the pixels of a draw context given */
    /* The loops that cannot run without the object (bits by loop); absent,
     * they are not started. */
    uint32_t needs = 0;
    bool absent = false;
    bool Lacks(uint32_t loop) const { return absent && (needs & 1u << loop); }
    std::vector<TVgObject> owned;
    ~Setting() {
        for (TVgObject o : owned)
            if (o) VgObject_Dispose(o);
    }
};

enum { kWireFrame, kInteractive, kPick, kBound, kBinary, kText, kLoops };
constexpr uint32_t kFrames = 1u << kWireFrame | 1u << kInteractive, kViewing = kFrames | 1u << kPick | 1u << kBound,
                   kWrites = 1u << kBinary | 1u << kText, kEvery = kViewing | kWrites;

/* What one loop gave, and what it posted. */
struct Result {
    std::string gave;
    std::vector<std::string> posts;
    bool operator==(const Result &) const = default;
};

std::string Bytes(const void *data, size_t size) { return std::string(static_cast<const char *>(data), size); }

/* The view's state in force: every style, the attribute set and the
 * matrix. */
std::string Probe(TVgObject view) {
    std::string s;
    uint32_t word = 0;
    TVgSubdivisionStyleData subdivision = {};
    TVgAntiAliasStyleData antiAlias = {};
    TVgMatrix4x4 matrix = {};
    auto add = [&](TVgStatus status, const void *value, size_t size) {
        s += status == kVgSuccess ? Bytes(value, size) : "?";
    };
    add(VgView_GetBackfacingStyleState(view, &word), &word, 4);
    add(VgView_GetInterpolationStyleState(view, &word), &word, 4);
    add(VgView_GetFillStyleState(view, &word), &word, 4);
    add(VgView_GetOrientationStyleState(view, &word), &word, 4);
    add(VgView_GetReceiveShadowsStyleState(view, &word), &word, 4);
    add(VgView_GetPickIDStyleState(view, &word), &word, 4);
    add(VgView_GetPickPartsStyleState(view, &word), &word, 4);
    add(VgView_GetSubdivisionStyleState(view, &subdivision), &subdivision, sizeof subdivision);
    add(VgView_GetAntiAliasStyleState(view, &antiAlias), &antiAlias, sizeof antiAlias);
    add(VgView_GetLocalToWorldMatrixState(view, &matrix), &matrix, sizeof matrix);
    for (bool highlight : {true, false}) {
        TVgObject set = nullptr;
        const TVgStatus got =
            highlight ? VgView_GetHighlightStyleState(view, &set) : VgView_GetAttributeSetState(view, &set);
        s += got == kVgSuccess ? "set" : "?";
        for (TVgAttributeType type = kVgAttributeTypeSurfaceUV; set && type <= kVgAttributeTypeHighlightState; ++type) {
            unsigned char value[32] = {};
            if (VgAttributeSet_Get(set, type, value) == kVgSuccess) s += std::to_string(type) + Bytes(value, 24);
        }
        if (set) VgObject_Dispose(set);
    }
    return s;
}

/* The loops ------------------------------------------------------------------------------ */

class Loops {
public:
    explicit Loops(Stage &stage) : stage(stage) {}

    /* One loop submitted until done; false when it did not start. */
    template <typename Submit, typename End>
    static bool Run(TVgStatus started, Submit submit, End end, std::string &gave) {
        if (started != kVgSuccess) {
            gave += "not started";
            return false;
        }
        TVgViewStatus status;
        do {
            submit();
            status = end();
        } while (status == kVgViewStatusRetraverse);
        gave += "status " + std::to_string(status) + ";";
        return true;
    }

    TVgObject ViewOf(const Setting &s, bool interactive) const {
        return s.view ? s.view : stage.views[interactive ? 1 : 0];
    }

    /* The scene submitted in a loop, and the view's state as the rest of
     * the scene meets it. */
    void Submit(TVgObject view, const Setting &s, std::string &gave) {
        gave += Probe(view);
        for (TVgObject o : s.scene) {
            const bool rest = std::find(stage.rest.begin(), stage.rest.end(), o) != stage.rest.end();
            if (rest) gave += Probe(view);
            const bool submitted = VgObject_Submit(o, view) == kVgSuccess;
            if (rest) gave += submitted ? "+" : "-";
        }
    }

    Result Frame(const Setting &s, bool interactive) {
        Result r;
        if (s.Lacks(interactive ? (uint32_t)kInteractive : (uint32_t)kWireFrame)) return {"not started", {}};
        if (interactive && (s.renderer || s.needs == 1u << kWireFrame)) return {"the wireframe frame only", {}};
        TVgObject view = ViewOf(s, interactive);
        std::vector<uint32_t> &pixels = stage.pixels[interactive ? 1 : 0];
        const std::vector<uint32_t> *drawn = s.drawn ? s.drawn : &pixels;
        std::fill(const_cast<std::vector<uint32_t> *>(drawn)->begin(),
                  const_cast<std::vector<uint32_t> *>(drawn)->end(), 0u);
        if (Run(
                Swap(view, s) ? VgView_StartRendering(view) : (TVgStatus)kVgFailure, [&] { Submit(view, s, r.gave); },
                [&] { return VgView_EndRendering(view); }, r.gave))
            r.gave += Bytes(drawn->data(), drawn->size() * 4);
        Restore(view, interactive);
        r.posts = TakePosts();
        return r;
    }

    /* A pick over the whole window, or one about its middle. */
    Result Pick(const Setting &s, bool point = false) {
        Result r;
        if (s.Lacks(kPick)) return {"not started", {}};
        TVgObject view = ViewOf(s, false), pick = s.pick ? s.pick : point ? stage.pointPick : stage.pick;
        VgPick_EmptyHitList(pick);
        if (Run(
                Swap(view, s) ? VgView_StartPicking(view, pick) : (TVgStatus)kVgFailure,
                [&] { Submit(view, s, r.gave); }, [&] { return VgView_EndPicking(view); }, r.gave)) {
            uint32_t n = 0;
            VgPick_GetNumHits(pick, &n);
            for (uint32_t i = 0; i < n; ++i) {
                TVgHitData hit = {};
                if (VgPick_GetHitData(pick, i, &hit) != kVgSuccess) continue;
                auto name = s.names.find(hit.object);
                r.gave += (name != s.names.end() ? name->second : "another") + " " + std::to_string(hit.pickID) + ";";
                VgHit_EmptyData(&hit);
            }
        }
        VgPick_EmptyHitList(pick);
        Restore(view, false);
        r.posts = TakePosts();
        return r;
    }

    Result Bound(const Setting &s, TVgComputeBounds how = kVgComputeBoundsExact) {
        Result r;
        if (s.Lacks(kBound)) return {"not started", {}};
        TVgObject view = ViewOf(s, false);
        TVgBoundingBox box = {};
        if (Run(
                Swap(view, s) ? VgView_StartBoundingBox(view, how) : (TVgStatus)kVgFailure,
                [&] { Submit(view, s, r.gave); }, [&] { return VgView_EndBoundingBox(view, &box); }, r.gave)) {
            std::ostringstream out;
            out << box.min.x << "," << box.min.y << "," << box.min.z << " " << box.max.x << "," << box.max.y << ","
                << box.max.z << (box.isEmpty ? " empty" : "");
            r.gave += out.str();
        }
        Restore(view, false);
        r.posts = TakePosts();
        return r;
    }

    Result Sphere(const Setting &s, TVgComputeBounds how) {
        Result r;
        if (s.Lacks(kBound)) return {"not started", {}};
        TVgObject view = ViewOf(s, false);
        TVgBoundingSphere sphere = {};
        if (Run(
                Swap(view, s) ? VgView_StartBoundingSphere(view, how) : (TVgStatus)kVgFailure,
                [&] { Submit(view, s, r.gave); }, [&] { return VgView_EndBoundingSphere(view, &sphere); }, r.gave)) {
            std::ostringstream out;
            out << sphere.origin.x << "," << sphere.origin.y << "," << sphere.origin.z << " " << sphere.radius
                << (sphere.isEmpty ? " empty" : "");
            r.gave += out.str();
        }
        Restore(view, false);
        r.posts = TakePosts();
        return r;
    }

    /* A write in the mode, read back: the roots read (a class written by a
     * type of its own is read as what its read method makes), and what the
     * write and the read posted. */
    Result Write(const Setting &s, TVgFileMode mode) {
        Result r;
        if (s.Lacks(mode & kVgFileModeText ? (uint32_t)kText : (uint32_t)kBinary))
            return {"not opened;read:not opened", {}};
        TVgObject storage = s.storage ? s.storage : VgMemoryStorage_New(nullptr, 0);
        TVgObject file = s.file ? s.file : VgFile_New();
        TVgObject view = ViewOf(s, false);
        if (VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenWrite(file, mode) == kVgSuccess) {
            Run(
                VgView_StartWriting(view, file),
                [&] {
                    for (TVgObject o : s.written) VgObject_Submit(o, view);
                },
                [&] { return VgView_EndWriting(view); }, r.gave);
            r.gave += VgFile_Close(file) == kVgSuccess ? "closed;" : "not closed;";
        } else {
            r.gave += "not opened;";
        }
        r.posts = TakePosts();
        r.gave += "read:" + Read(file);
        for (const std::string &p : TakePosts()) r.posts.push_back("reading " + p);
        if (!s.file) VgObject_Dispose(file);
        if (!s.storage) VgObject_Dispose(storage);
        return r;
    }

    /* Every root to the end, each as the bytes it writes alone. */
    std::string Read(TVgObject file) {
        std::string roots;
        TVgFileMode mode = 0;
        if (VgFile_OpenRead(file, &mode) != kVgSuccess) return "not opened";
        for (int n = 0; n < 64 && !VgFile_IsEndOfFile(file); ++n) {
            TVgObject root = VgFile_ReadObject(file);
            if (root == nullptr) {
                roots += "no root;";
                break;
            }
            roots += Alone(root) + ";";
            VgObject_Dispose(root);
        }
        VgFile_Close(file);
        return roots;
    }

    /* Text with the labels and references a text file gives its records
     * (numbered through the run) unnumbered. */
    static std::string Unnumbered(const std::string &text) {
        static const std::regex label("([A-Za-z]+)[0-9]+([:>])");
        return std::regex_replace(text, label, "$1$2");
    }

    /* An object written alone in a text stream file. */
    std::string Alone(TVgObject object) {
        TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
        std::string bytes = "unwritten";
        if (VgFile_SetStorage(file, storage) == kVgSuccess &&
            VgFile_OpenWrite(file, kVgFileModeStream | kVgFileModeText) == kVgSuccess &&
            VgView_StartWriting(view, file) == kVgSuccess) {
            TVgViewStatus status;
            do {
                VgObject_Submit(object, view);
                status = VgView_EndWriting(view);
            } while (status == kVgViewStatusRetraverse);
            VgFile_Close(file);
            unsigned char *buffer = nullptr;
            uint32_t size = 0, capacity = 0;
            if (VgMemoryStorage_GetBuffer(storage, &buffer, &size, &capacity) == kVgSuccess)
                bytes = Unnumbered(Bytes(buffer, size));
        }
        for (TVgObject o : {view, file, storage}) VgObject_Dispose(o);
        return bytes;
    }

    /* Every loop, in order: both frames, the pick, the bound, and a write
     * in binary and in text; then the pick about a point, the approximate
     * bound, both bounding spheres, and the stream and database writes. */
    std::vector<Result> All(const Setting &s) {
        return {Frame(s, false),
                Frame(s, true),
                Pick(s),
                Bound(s),
                Write(s, kVgFileModeNormal),
                Write(s, kVgFileModeNormal | kVgFileModeText),
                Pick(s, true),
                Bound(s, kVgComputeBoundsApproximate),
                Sphere(s, kVgComputeBoundsExact),
                Sphere(s, kVgComputeBoundsApproximate),
                Write(s, kVgFileModeStream),
                Write(s, kVgFileModeDatabase),
                Write(s, kVgFileModeStream | kVgFileModeText),
                Write(s, kVgFileModeDatabase | kVgFileModeText)};
    }

    /* The first loops of every kind: both frames, the pick, the bound and
     * the binary write. */
    std::vector<Result> Core(const Setting &s) {
        return {Frame(s, false), Frame(s, true), Pick(s), Bound(s), Write(s, kVgFileModeNormal)};
    }

private:
    /* Puts what the setting gives in the view's place (and back); false
     * when the view refuses it. */
    bool Swap(TVgObject view, const Setting &s) {
        swapped = s.renderer || s.drawContext || s.camera || s.lights;
        return (!s.renderer || VgView_SetRenderer(view, s.renderer) == kVgSuccess) &&
               (!s.drawContext || VgView_SetDrawContext(view, s.drawContext) == kVgSuccess) &&
               (!s.camera || VgView_SetCamera(view, s.camera) == kVgSuccess) &&
               (!s.lights || VgView_SetLightGroup(view, s.lights) == kVgSuccess);
    }
    void Restore(TVgObject view, bool interactive) {
        if (!swapped || (view != stage.views[0] && view != stage.views[1])) return;
        stage.Configure(view, interactive);
    }
    bool swapped = false;
    Stage &stage;
};

const char *const kLoopNames[] = {"the wireframe frame",
                                  "the interactive frame",
                                  "the pick",
                                  "the bound",
                                  "the binary write",
                                  "the text write",
                                  "the pick about a point",
                                  "the approximate bound",
                                  "the bounding sphere",
                                  "the approximate bounding sphere",
                                  "the binary stream write",
                                  "the binary database write",
                                  "the text stream write",
                                  "the text database write"};

/* The sweep ------------------------------------------------------------------------------ */

bool IsGeometry(const SweptClass &c);

class KindSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        ZiDevelopmentError_Register(OnPost);
        ZiDevelopmentWarning_Register(OnPost);
        records = std::make_unique<Records>();
        stage = std::make_unique<Stage>();
        ASSERT_TRUE(stage->Ready());
        TakePosts();
    }
    void TearDown() override {
        stage.reset();
        records.reset();
        ZiDevelopmentError_Register(nullptr);
        ZiDevelopmentWarning_Register(nullptr);
        TakePosts();
        VgExit();
    }

    /* The element type an element class stores under. */
    static TVgElementType ElementTypeOf(TVgXObjectClass c, TVgObjectType type) {
        TVgXFunctionPointer answer = VgXObjectClass_GetMethod(c, kVgXMethodTypeElementType);
        return answer ? (TVgElementType)VgXMethod_ToValue(answer) : (TVgElementType)type;
    }

    /* An object of the class, made through it from the record; the element
     * classes make their objects as elements of a box, later. */
    TVgObject Make(TVgXObjectClass c, const SweptClass &kind, bool publicly = false) {
        const auto made = PublicNews().find(kind.type());
        const bool exported = publicly && made != PublicNews().end();
        TVgObject o = exported ? made->second(records->For(kind))
                               : VgXObjectHierarchy_NewObject(c, const_cast<void *>(records->For(kind)));
        if (o == nullptr) return nullptr;
        /* what its family holds: a group a box and then a move, which a
         * group that orders its members puts first; an attribute set a
         * colour */
        const TVgBoxData b = {{-2, -2, 0}, {0, 0, 1}, {4, 0, 0}, {0, 4, 0}, nullptr, nullptr};
        const TVgVector3D by = {5, 6, 0};
        if (kind.Below({kVgObjectTypeShared, kVgSharedTypeShape, kVgShapeTypeGroup})) {
            for (TVgObject member : {VgBox_New(&b), VgTranslateTransform_New(&by)}) {
                VgGroup_AddObject(o, member);
                VgObject_Dispose(member);
            }
        }
        if (kind.Below({kVgObjectTypeShared, kVgSharedTypeSet, kVgSetTypeAttribute})) {
            const TVgColorRGB blue = {0, 0, 1};
            VgAttributeSet_Add(o, kVgAttributeTypeDiffuseColor, &blue);
        }
        if (kind.Below({kVgObjectTypeView})) {
            stage->Configure(o, false);
        }
        return o;
    }

    /* The object (or nothing) put to the use of the class's family. */
    void Place(Setting &s, Role role, TVgObject o, TVgElementType elementType, const SweptClass &kind) {
        TVgObject host = nullptr;
        if (role == Role::Set || role == Role::Element || role == Role::Attribute) {
            const TVgBoxData b = {{-4, 8, -1}, {0, 0, 2}, {4, 0, 0}, {0, 4, 0}, nullptr, nullptr};
            host = VgBox_New(&b);
            s.owned.push_back(host);
            s.names[host] = "it";
            if (role == Role::Set && o) VgShape_SetSet(host, o);
            if (role == Role::Element && elementType) VgShape_AddElement(host, elementType, records->ElementData(kind));
            if (role == Role::Attribute) {
                TVgObject set = VgAttributeSet_New();
                s.owned.push_back(set);
                if (elementType) VgAttributeSet_Add(set, elementType, records->ElementData(kind));
                VgGeometry_SetAttributeSet(host, set);
            }
        }
        switch (role) {
            case Role::Submitted:
                if (o) s.scene.push_back(o), s.written.push_back(o), s.names[o] = "it";
                break;
            case Role::Texture:
                if (o) {
                    TVgObject shader = VgTextureShader_New(o);
                    s.owned.push_back(shader);
                    s.scene.push_back(shader);
                    s.written.push_back(shader);
                }
                break;
            case Role::Set:
            case Role::Element:
            case Role::Attribute:
                s.scene.push_back(host);
                s.written.push_back(host);
                break;
            case Role::Camera:
                s.camera = o;
                s.needs = kViewing;
                if (o) s.written.push_back(o);
                break;
            case Role::Light:
                if (o) {
                    s.lights = Stage::Lights(o);
                    s.owned.push_back(s.lights);
                    s.written.push_back(o);
                }
                break;
            case Role::Renderer:
                s.renderer = o;
                s.needs = 1u << kWireFrame;
                break;
            case Role::DrawContext:
                s.drawContext = o;
                s.drawn = &records->target;
                s.needs = kFrames;
                break;
            case Role::Pick:
                s.pick = o;
                s.needs = 1u << kPick;
                break;
            case Role::View:
                s.view = o;
                s.needs = kEvery;
                break;
            case Role::Storage:
                s.storage = o;
                s.needs = kWrites;
                break;
            case Role::File:
                s.file = o;
                s.needs = kWrites;
                break;
        }
        s.absent = o == nullptr;
        for (TVgObject r : stage->rest) {
            s.scene.push_back(r);
            s.written.push_back(r);
            s.names[r] = "rest";
        }
    }

    std::vector<Result> Use(Role role, TVgObject o, TVgElementType elementType, const SweptClass &kind) {
        Setting s;
        Place(s, role, o, elementType, kind);
        Loops loops(*stage);
        return loops.All(s);
    }

    /* Holds the subclass's loops to its parent's (none when the parent
     * makes no objects), or to the loops without it where it was refused,
     * in the loop or as its object was filled (a group that takes no
     * members). */
    static void Judge(std::vector<Result> child, const std::vector<Result> &parent, const std::vector<Result> &without,
                      const std::string &name, const std::string &parentName, bool refusedWhenMade) {
        const std::string what = name + " below " + parentName;
        for (size_t i = 0; i < child.size(); ++i) {
            Result &c = child[i];
            /* what the class writes, reads and posts under its own name is
             * held to what its parent does under its name */
            c.gave = Renamed(c.gave, name, parentName);
            for (std::string &post : c.posts) post = Renamed(post, name, parentName);
            if (!parent.empty() && c == parent[i]) continue;
            std::vector<std::string> rest;
            size_t refusals = 0;
            for (const std::string &p : c.posts)
                if (IsRefusal(p))
                    ++refusals;
                else
                    rest.push_back(p);
            if ((refusals > 0 || refusedWhenMade) && c.gave == without[i].gave && rest == without[i].posts) continue;
            /* a kind of its own below a base that makes no objects: it does
             * what its own methods do, and leaves the rest whole */
            if (parent.empty() && c.gave == without[i].gave) continue;
            if (parent.empty()) {
                ADD_FAILURE() << what << ", " << kLoopNames[i] << ": changes what the loop gives without it";
                continue;
            }
            std::string posts, parentPosts;
            for (const std::string &p : c.posts) posts += "\n    " + p;
            for (const std::string &p : parent[i].posts) parentPosts += "\n    " + p;
            ADD_FAILURE() << what << ", " << kLoopNames[i] << ": neither served as its parent ("
                          << (c.gave == parent[i].gave ? "gave the same" : "gave otherwise") << ") nor refused ("
                          << (c.gave == without[i].gave ? "gave what the loop gives without it"
                                                        : "gave otherwise than without it")
                          << "); it posted:" << (posts.empty() ? " nothing" : posts)
                          << "\n  its parent posted:" << (parentPosts.empty() ? " nothing" : parentPosts);
        }
    }

    static std::string Renamed(std::string text, const std::string &from, const std::string &to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    /* Whether an element of the type is taken by a set of its family's
     * (an element is made as it is added); and, asked, whether the set
     * that took it duplicates. */
    bool Takes(Role role, TVgElementType type, const SweptClass &kind, bool *duplicates = nullptr) {
        TVgObject set = role == Role::Attribute ? VgAttributeSet_New() : VgSet_New();
        const bool taken = set && VgSet_Add(set, type, records->ElementData(kind)) == kVgSuccess;
        if (taken && duplicates) {
            TVgObject copy = VgObject_Duplicate(set);
            *duplicates = copy != nullptr;
            if (copy) VgObject_Dispose(copy);
        }
        if (set) VgObject_Dispose(set);
        return taken;
    }

    std::vector<Result> UseCore(Role role, TVgObject o, TVgElementType elementType, const SweptClass &kind) {
        Setting s;
        Place(s, role, o, elementType, kind);
        Loops loops(*stage);
        return loops.Core(s);
    }

    /* Whether a pick about the window point, or over the window rectangle,
     * hits the object, alone. */
    bool Hits(TVgObject view, TVgObject o, float x, float y) {
        const TVgWindowPointPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {x, y}, 2, 2};
        return Hits(view, o, VgWindowPointPick_New(&data));
    }
    bool Hits(TVgObject view, TVgObject o, const TVgArea &area) {
        const TVgWindowRectPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, area};
        return Hits(view, o, VgWindowRectPick_New(&data));
    }
    bool Hits(TVgObject view, TVgObject o, TVgObject pick) {
        uint32_t n = 0;
        if (pick && VgView_StartPicking(view, pick) == kVgSuccess) {
            do {
                VgObject_Submit(o, view);
            } while (VgView_EndPicking(view) == kVgViewStatusRetraverse);
            VgPick_GetNumHits(pick, &n);
        }
        if (pick) VgObject_Dispose(pick);
        return n > 0;
    }

    /* The bounds of a geometry alone: the box and the sphere, exact and
     * approximate, each as the extent it covers in the window, or nothing
     * for an empty bound; and whether a loop posted a refusal. */
    struct Bounds {
        struct Bound {
            const char *name;
            bool empty, isSphere;
            TVgBoundingBox box;
            TVgBoundingSphere sphere;
        };
        std::vector<Bound> all;
        bool refused = false;
    };
    Bounds BoundsOf(TVgObject view, TVgObject o) {
        Bounds bounds;
        /* whether the loop ran to its end */
        auto run = [&](TVgStatus started, auto end) {
            if (started != kVgSuccess) return false;
            TVgViewStatus status;
            do {
                VgObject_Submit(o, view);
            } while ((status = end()) == kVgViewStatusRetraverse);
            return status == kVgViewStatusDone;
        };
        for (TVgComputeBounds how : {kVgComputeBoundsExact, kVgComputeBoundsApproximate}) {
            const bool exact = how == kVgComputeBoundsExact;
            Bounds::Bound box = {exact ? "box" : "approximate box", true, false, {}, {}};
            box.empty =
                !run(VgView_StartBoundingBox(view, how), [&] { return VgView_EndBoundingBox(view, &box.box); }) ||
                box.box.isEmpty;
            Bounds::Bound sphere = {exact ? "sphere" : "approximate sphere", true, true, {}, {}};
            sphere.empty = !run(VgView_StartBoundingSphere(view, how), [&] {
                return VgView_EndBoundingSphere(view, &sphere.sphere);
            }) || sphere.sphere.isEmpty;
            bounds.all.push_back(box);
            bounds.all.push_back(sphere);
        }
        const std::vector<std::string> posts = TakePosts();
        bounds.refused = std::any_of(posts.begin(), posts.end(), IsRefusal);
        return bounds;
    }
    /* Whether the bound holds the pixel, within a pixel and a half; the
     * stage's camera looks down -z and sees 28 units across, y up. */
    static bool Holds(const Bounds::Bound &b, int x, int y) {
        const float scale = kSide / 28.0f, margin = 1.5f / scale;
        const float wx = (x + 0.5f) / scale - 14, wy = 14 - (y + 0.5f) / scale;
        if (b.empty) return false;
        if (!b.isSphere)
            return wx >= b.box.min.x - margin && wx <= b.box.max.x + margin && wy >= b.box.min.y - margin &&
                   wy <= b.box.max.y + margin;
        const float dx = wx - b.sphere.origin.x, dy = wy - b.sphere.origin.y;
        return std::sqrt(dx * dx + dy * dy) <= b.sphere.radius + margin;
    }

    /* A geometry alone is drawn, picked and bounded along one path, under
     * each renderer: a pick over the pixels drawn (a rectangle about them
     * all, and a point on the one nearest their middle) hits it, a point
     * away from all of them does not, and each bound holds every pixel
     * drawn. Where the frame refuses it, so do the pick and the bounds:
     * nothing hit, nothing held. */
    void ExpectOnePath(TVgObject o, const std::string &what) {
        for (int r = 0; r < 2; ++r) {
            TVgObject view = stage->views[r];
            std::vector<uint32_t> &pixels = stage->pixels[r];
            auto frame = [&](bool with) {
                std::fill(pixels.begin(), pixels.end(), 0u);
                if (VgView_StartRendering(view) != kVgSuccess) return std::vector<uint32_t>{};
                do {
                    if (with) VgObject_Submit(o, view);
                } while (VgView_EndRendering(view) == kVgViewStatusRetraverse);
                return pixels;
            };
            const std::vector<uint32_t> empty = frame(false);
            TakePosts();
            const std::vector<uint32_t> drawn = frame(true);
            const std::vector<std::string> framePosts = TakePosts();
            std::vector<std::pair<int, int>> at;
            for (size_t i = 0; i < drawn.size() && i < empty.size(); ++i)
                if (drawn[i] != empty[i]) at.emplace_back((int)(i % kSide), (int)(i / kSide));
            const std::string in = what + (r ? ", the interactive renderer" : ", the wireframe renderer");
            if (at.empty()) {
                if (std::none_of(framePosts.begin(), framePosts.end(), IsRefusal)) continue;
                ++refusedPath;
                EXPECT_FALSE(Hits(view, o, {{0, 0}, {(float)kSide, (float)kSide}}))
                    << in << ": refused in the frame, a pick over the window hits it";
                EXPECT_FALSE(Hits(view, o, kSide / 2.0f, kSide / 2.0f))
                    << in << ": refused in the frame, a pick at the window's middle hits it";
                const std::vector<std::string> picked = TakePosts();
                EXPECT_TRUE(std::any_of(picked.begin(), picked.end(), IsRefusal))
                    << in << ": refused in the frame, its picks are not refused";
                const Bounds bounds = BoundsOf(view, o);
                for (const Bounds::Bound &b : bounds.all)
                    EXPECT_TRUE(b.empty) << in << ": refused in the frame, its " << b.name << " holds something";
                EXPECT_TRUE(bounds.refused) << in << ": refused in the frame, its bounds are not refused";
                continue;
            }
            ++onePath;
            const Bounds bounds = BoundsOf(view, o);
            int minX = kSide, maxX = -1, minY = kSide, maxY = -1;
            float sumX = 0, sumY = 0;
            for (const auto &[x, y] : at) {
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
                sumX += x, sumY += y;
            }
            /* a marker's bound is its place; its image is drawn beside it */
            const bool marker =
                VgObject_IsType(o, kVgGeometryTypeMarker) || VgObject_IsType(o, kVgGeometryTypePixmapMarker);
            for (const Bounds::Bound &b : bounds.all) {
                size_t outside = 0;
                for (const auto &[x, y] : at) outside += !Holds(b, x, y);
                EXPECT_TRUE(marker || outside == 0)
                    << in << ": " << outside << " of the " << at.size() << " pixels drawn lie outside its " << b.name;
            }
            EXPECT_TRUE(Hits(view, o, {{(float)minX, (float)minY}, {maxX + 1.0f, maxY + 1.0f}}))
                << in << ": a pick over the pixels drawn, " << minX << "," << minY << " to " << maxX << "," << maxY
                << ", misses it";
            /* a point on a pixel drawn hits it: the pixels most closely
             * surrounded by others drawn, nearest the middle of them all,
             * tried in turn, each at its middle and near its corners (the
             * middle of a pixel on an edge drawn may lie a little outside
             * the face it bounds) */
            const float midX = sumX / at.size(), midY = sumY / at.size();
            std::set<std::pair<int, int>> lit(at.begin(), at.end());
            std::vector<std::tuple<int, float, int, int>> inner;
            for (const auto &[x, y] : at) {
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) around += (dx || dy) && lit.count({x + dx, y + dy});
                inner.emplace_back(-around, (x - midX) * (x - midX) + (y - midY) * (y - midY), x, y);
            }
            std::sort(inner.begin(), inner.end());
            bool pointHits = false;
            const float within[][2] = {{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
            for (size_t i = 0; i < inner.size() && i < 5 && !pointHits; ++i)
                for (const auto &[dx, dy] : within)
                    if (!pointHits) pointHits = Hits(view, o, std::get<2>(inner[i]) + dx, std::get<3>(inner[i]) + dy);
            EXPECT_TRUE(pointHits) << in << ": a pick at a pixel drawn, about " << std::get<2>(inner.front()) << ","
                                   << std::get<3>(inner.front()) << ", misses it";
            /* the place farthest from everything drawn, where it is far */
            int farX = -1, farY = -1, farthest = 8;
            for (int y = 1; y < (int)kSide; y += 3)
                for (int x = 1; x < (int)kSide; x += 3) {
                    const int d = std::max({minX - x, x - maxX, minY - y, y - maxY});
                    if (d > farthest) farthest = d, farX = x, farY = y;
                }
            if (farX >= 0) {
                EXPECT_FALSE(Hits(view, o, farX + 0.5f, farY + 0.5f))
                    << in << ": a pick at " << farX << "," << farY << ", away from every pixel drawn, hits it";
            }
            TakePosts();
        }
    }

    /* The parent's family after a class below it left: the object of the
     * parent made before the sweep (in the setting it was placed in) draws
     * and writes as it did before any class was registered below it, one
     * is made now, and both duplicate as before; after the last has left,
     * both give the first loops of each kind as before. */
    void ExpectWhole(const SweptClass &c, Role role, TVgXObjectClass parent, TVgElementType parentElementType,
                     const Setting &before, const std::vector<Result> &byBefore, const std::vector<Result> &byParent,
                     bool parentMakes, bool parentDuplicates, bool hostDuplicates, TVgObject p, const std::string &what,
                     bool last) {
        const bool element = role == Role::Element || role == Role::Attribute;
        Loops loops(*stage);
        TakePosts();
        auto compare = [&](const std::vector<Result> &now, const std::vector<Result> &then, const char *which) {
            for (size_t i = 0; i < now.size(); ++i)
                if (now[i].gave != "unrun" && !(now[i] == then[i])) {
                    std::string posts, before;
                    for (const std::string &p : now[i].posts) posts += "\n    " + p;
                    for (const std::string &p : then[i].posts) before += "\n    " + p;
                    ADD_FAILURE() << "after " << what << " left, " << which << ", " << kLoopNames[i]
                                  << ": gives otherwise than before it was registered"
                                  << (now[i].gave == then[i].gave ? " (only its posts differ)" : "")
                                  << "; it posted:" << (posts.empty() ? " nothing" : posts)
                                  << "\n  before:" << (before.empty() ? " nothing" : before);
                }
        };
        /* between the classes, a frame and a write; after the last, every
         * loop of the first kinds */
        compare(last ? loops.Core(before)
                     : std::vector<Result>{loops.Frame(before, false),
                                           {"unrun", {}},
                                           {"unrun", {}},
                                           {"unrun", {}},
                                           loops.Write(before, kVgFileModeNormal)},
                byBefore, "an object of its parent made before");
        /* after the last, one made now in views, lights and a scene made now
         * too */
        std::unique_ptr<Stage> kept;
        if (last) {
            kept = std::move(stage);
            stage = std::make_unique<Stage>();
            TakePosts();
        }
        TVgObject fresh = element ? nullptr : Make(parent, c, true);
        const bool makes = element ? Takes(role, parentElementType, c) : fresh != nullptr;
        TakePosts();
        EXPECT_EQ(makes, parentMakes) << "after " << what << " left, its parent "
                                      << (parentMakes ? "makes no object" : "makes objects");
        if (makes && last)
            compare(UseCore(role, fresh, parentElementType, c), byParent, "an object of its parent made after");
        std::vector<TVgObject> duplicated = {p, fresh};
        if (element && !before.owned.empty()) duplicated = {before.owned.front()};
        for (TVgObject o : duplicated) {
            if (o == nullptr) continue;
            TVgObject copy = VgObject_Duplicate(o);
            EXPECT_EQ(copy != nullptr, element ? hostDuplicates : parentDuplicates)
                << "after " << what << " left, an object of its parent " << (copy ? "duplicates" : "does not duplicate")
                << " as it did not before";
            if (copy) VgObject_Dispose(copy);
        }
        if (fresh) VgObject_Dispose(fresh);
        if (kept) stage = std::move(kept);
        TakePosts();
    }

    /* How a class below the parent duplicates. */
    enum class Duplication {
        Own, /* its own 'dupl' for its own slice */
        None, /* a slice and neither 'dupl' nor 'copy' */
        Copy, /* only 'copy', which makes an object of its class */
    };
    struct Variant {
        const char *prefix;
        TVgXMetaHandler handler;
        uint32_t size;
        Duplication duplication;
        bool everyLoop; /* every loop, or the first of each kind */
        bool judgeCopy; /* a duplicate put to use as the original is */
        int below; /* the variant it is registered below, or -1 for the parent */
        bool geometries; /* only below a geometry */
        bool judged; /* held to its parent's loops, or to those without it */
    };

    /* Registers the classes below the class, and holds each to the rule in
     * every loop; after each has left, holds the parent's family to what
     * it was before. */
    void Sweep(const SweptClass &c) {
        const std::string parentName = TypeName(c.type());
        TVgXObjectClass parent = VgXObjectHierarchy_FindClassByType(c.type());
        ASSERT_NE(parent, nullptr) << parentName;
        const Role role = RoleOf(c);
        const bool element = role == Role::Element || role == Role::Attribute;
        const TVgElementType parentElementType = element ? ElementTypeOf(parent, c.type()) : 0;
        TakePosts();
        TVgObject p = element ? nullptr : Make(parent, c);
        const bool parentMakes = element ? Takes(role, parentElementType, c) : p != nullptr;
        TVgObject parentCopy = p ? VgObject_Duplicate(p) : nullptr;
        const bool parentDuplicates = parentCopy != nullptr;
        if (parentCopy) VgObject_Dispose(parentCopy);
        TakePosts();
        const std::vector<Result> byParent = Use(role, p, parentElementType, c);
        const std::vector<Result> without = Use(role, nullptr, 0, c);
        /* the parent's object in its family's use, kept while classes come
         * and go below it */
        auto before = std::make_unique<Setting>();
        Place(*before, role, p, parentElementType, c);
        TakePosts();
        const std::vector<Result> byBefore = Loops(*stage).Core(*before);
        bool hostDuplicates = false;
        if (element && !before->owned.empty()) {
            TVgObject copy = VgObject_Duplicate(before->owned.front());
            hostDuplicates = copy != nullptr;
            if (copy) VgObject_Dispose(copy);
        }
        /* an element a set takes, the set duplicates with it */
        bool holderDuplicates = true;
        if (element && Takes(role, parentElementType, c, &holderDuplicates)) {
            EXPECT_TRUE(holderDuplicates) << "a set that took an element of " << parentName << " does not duplicate";
        }
        const bool geometry = IsGeometry(c);
        if (geometry && p) ExpectOnePath(p, parentName);
        TakePosts();

        ASSERT_LT(slot, kSlots) << "more classes than the sweep has metahandlers";
        const int at = slot++;
        gParents[at] = parent;
        gCopyingRecord = records->For(c);
        const Variant variants[] = {
            {"Bare", Bare, sizeof(OwnSlice), Duplication::Own, true, true, -1, false, true},
            {"AsParent", kAsParent[at], sizeof(OwnSlice), Duplication::Own, true, true, -1, false, true},
            {"Deep", kAsParent[at], sizeof(OwnSlice), Duplication::Own, false, false, 1, false, true},
            {"Sliced", Sliced, sizeof(OwnSlice), Duplication::None, false, true, -1, false, true},
            {"CopyOnly", CopyOnly, 0, Duplication::Copy, false, true, -1, false, true},
            {"BelowCopy", Sliced, sizeof(OwnSlice), Duplication::None, false, true, 4, false, true},
            {"FileOnly", kFileMethodsOfParent[at], sizeof(OwnSlice), Duplication::Own, true, false, -1, false, true},
            {"Decomposing", kDecomposing[at], sizeof(OwnSlice), Duplication::Own, false, false, -1, true, false},
            {"RecordOnly", kRecordOfParent[at], sizeof(OwnSlice), Duplication::Own, true, true, -1, true, true},
            {"DeepRecordOnly", kRecordOfParent[at], sizeof(OwnSlice), Duplication::Own, false, true, 8, true, true},
        };
        constexpr size_t kVariants = std::size(variants);
        std::array<TVgXObjectClass, kVariants> classes = {};
        std::array<TVgObjectType, kVariants> types = {};
        std::array<std::string, kVariants> names;
        auto leave = [&](size_t i) {
            if (classes[i] == nullptr) return;
            if (classes[i] == gCopyingClass) gCopyingClass = nullptr;
            /* the renderers let go of what they kept of its objects with
             * the next frame */
            stage->Configure(stage->views[0], false);
            stage->Configure(stage->views[1], true);
            for (TVgObject view : stage->views)
                if (VgView_StartRendering(view) == kVgSuccess) VgView_EndRendering(view);
            TakePosts();
            EXPECT_EQ(VgXObjectHierarchy_UnregisterClass(classes[i]), kVgSuccess) << names[i] << " is not unregistered";
            classes[i] = nullptr;
            TakePosts();
            ExpectWhole(c, role, parent, parentElementType, *before, byBefore, byParent, parentMakes, parentDuplicates,
                        hostDuplicates, p, names[i] + " below " + parentName, false);
        };
        for (size_t i = 0; i < kVariants; ++i) {
            const Variant &v = variants[i];
            if (v.geometries && !geometry) continue;
            const bool deep = v.below >= 0;
            if (deep && classes[v.below] == nullptr) continue;
            names[i] = std::string(v.prefix) + parentName;
            const std::string &name = names[i], what = name + " below " + parentName;
            const TVgObjectType registeredBelow = deep ? types[v.below] : c.type();
            TVgXObjectClass below = VgXObjectHierarchy_RegisterClass(registeredBelow, &types[i], name.c_str(),
                                                                     v.handler, nullptr, 0, v.size);
            const std::vector<std::string> registered = TakePosts();
            classes[i] = below;
            if (below == nullptr) {
                EXPECT_FALSE(registered.empty()) << what << " is not registered, without a post";
                continue;
            }
            if (v.duplication == Duplication::Copy) gCopyingClass = below;
            ++swept;
            TVgObject o = element ? nullptr : Make(below, c);
            const bool makes = element ? Takes(role, ElementTypeOf(below, types[i]), c) : o != nullptr;
            const std::vector<std::string> made = TakePosts();
            const bool refusedWhenMade = std::any_of(made.begin(), made.end(), IsRefusal);
            bool holderDuplicates = true;
            if (element && makes && v.duplication == Duplication::Own &&
                Takes(role, ElementTypeOf(below, types[i]), c, &holderDuplicates)) {
                EXPECT_TRUE(holderDuplicates) << "a set that took an element of " << what << " does not duplicate";
            }
            TakePosts();
            if (!makes) {
                /* refused where its objects are made, or as its parent is */
                EXPECT_TRUE(refusedWhenMade || (!parentMakes && !made.empty()))
                    << what << " makes no object, without refusing";
            } else {
                ++used;
                const TVgElementType elementType = element ? ElementTypeOf(below, types[i]) : 0;
                const std::vector<Result> &parentLoops = parentMakes ? byParent : std::vector<Result>{};
                if (v.judged)
                    Judge(v.everyLoop ? Use(role, o, elementType, c) : UseCore(role, o, elementType, c), parentLoops,
                          without, name, parentName, refusedWhenMade);
                /* every class below a geometry takes one path */
                if (geometry && o) ExpectOnePath(o, what);
                /* a duplicate is made by what the class's lookup finds, as
                 * an object of the class holding what the original holds,
                 * or it is refused with a post */
                TVgObject copy =
                    o && (parentDuplicates || v.duplication == Duplication::None) ? VgObject_Duplicate(o) : nullptr;
                const std::vector<std::string> copied = TakePosts();
                const bool refused = std::any_of(copied.begin(), copied.end(),
                                                 [](const std::string &post) { return post.rfind("-28299 ", 0) == 0; });
                if (o && copy == nullptr && v.duplication == Duplication::Own) {
                    EXPECT_TRUE(!parentDuplicates || !copied.empty()) << what << " does not duplicate, without a post";
                } else if (o && copy == nullptr && v.duplication == Duplication::Copy) {
                    EXPECT_FALSE(parentDuplicates) << what << " does not duplicate through its own 'copy'";
                } else if (o && copy == nullptr) {
                    EXPECT_TRUE(refused || (!parentDuplicates && !copied.empty()))
                        << what << ", with neither 'dupl' nor 'copy', does not duplicate, without -28299";
                }
                if (copy) {
                    SCOPED_TRACE("a duplicate of " + name);
                    EXPECT_EQ(VgXObject_GetClass(copy), below) << what << ": its duplicate is of another class";
                    if (VgXObject_GetClass(copy) == below && v.size) {
                        const auto *from = static_cast<const OwnSlice *>(VgXObjectClass_GetPrivate(below, o));
                        const auto *to = static_cast<const OwnSlice *>(VgXObjectClass_GetPrivate(below, copy));
                        EXPECT_TRUE(from && to && to->magic == kOwnMagic && to->record == from->record)
                            << what << ": its duplicate does not hold what it holds";
                    }
                    if (v.judgeCopy && VgXObject_GetClass(copy) == below)
                        Judge(v.everyLoop ? Use(role, copy, 0, c) : UseCore(role, copy, 0, c), parentLoops, without,
                              name, parentName, refusedWhenMade);
                    if (geometry && v.judgeCopy && VgXObject_GetClass(copy) == below)
                        ExpectOnePath(copy, "a duplicate of " + what);
                    VgObject_Dispose(copy);
                }
            }
            if (o) VgObject_Dispose(o);
            TakePosts();
            /* a class that another is registered below stays until that
             * one has left */
            bool holds = false;
            for (size_t j = i + 1; j < kVariants; ++j) holds = holds || variants[j].below == (int)i;
            if (holds) continue;
            leave(i);
            if (deep) leave((size_t)v.below);
        }
        for (size_t i = kVariants; i-- > 0;) leave(i);
        ExpectWhole(c, role, parent, parentElementType, *before, byBefore, byParent, parentMakes, parentDuplicates,
                    hostDuplicates, p, "every class below " + parentName, true);
        before.reset();
        if (p) VgObject_Dispose(p);
        gCopyingRecord = nullptr;
        EXPECT_EQ(assertions.Count("Assertion"), 0u) << parentName << ":\n" << Lines();
        assertions.Clear();
        TakePosts();
    }

    std::string Lines() const {
        std::string all;
        for (const std::string &line : assertions.Lines()) all += line + "\n";
        return all;
    }

    /* Sweeps the classes the filter takes. */
    void SweepWhere(const std::function<bool(const SweptClass &)> &takes) {
        const std::vector<SweptClass> tree = ClassTree();
        ASSERT_GT(tree.size(), 100u) << "the walk found the class tree";
        for (const SweptClass &c : tree)
            if (takes(c)) Sweep(c);
    }

    DebugCapture assertions;
    std::unique_ptr<Records> records;
    std::unique_ptr<Stage> stage;
    int slot = 0;
    uint32_t swept = 0, used = 0, onePath = 0, refusedPath = 0;
};

/* The shards of the sweep, each a part of the tree, so that they run side by
 * side; the last takes every class the others do not, so that a family
 * added later is swept without a change here. */
bool IsGeometry(const SweptClass &c) {
    return c.Below({kVgObjectTypeShared, kVgSharedTypeShape, kVgShapeTypeGeometry});
}
bool IsStateShape(const SweptClass &c) {
    for (TVgObjectType family :
         {(TVgObjectType)kVgShapeTypeStyle, (TVgObjectType)kVgShapeTypeTransform, (TVgObjectType)kVgShapeTypeShader})
        if (c.Below({kVgObjectTypeShared, kVgSharedTypeShape, family})) return true;
    return false;
}
bool IsElement(const SweptClass &c) { return c.Below({kVgObjectTypeElement}); }
bool IsOtherShape(const SweptClass &c) {
    return c.Below({kVgObjectTypeShared, kVgSharedTypeShape}) && !IsGeometry(c) && !IsStateShape(c);
}
bool IsRest(const SweptClass &c) { return !IsGeometry(c) && !IsStateShape(c) && !IsElement(c) && !IsOtherShape(c); }

}  // namespace

TEST_F(KindSweepTest, EveryClassBelowAGeometryIsDrawnAsItsKindOrRefused) {
    SweepWhere(IsGeometry);
    EXPECT_GT(used, 30u);
    EXPECT_GT(onePath, 30u);
    EXPECT_GT(refusedPath, 30u);
}

TEST_F(KindSweepTest, EveryClassBelowAStyleTransformOrShaderChangesTheStateAsItsKindOrIsRefused) {
    SweepWhere(IsStateShape);
    EXPECT_GT(used, 30u);
}

TEST_F(KindSweepTest, EveryClassBelowAnotherShapeIsServedAsItsKindOrRefused) {
    SweepWhere(IsOtherShape);
    EXPECT_GT(used, 20u);
}

TEST_F(KindSweepTest, EveryClassBelowAnElementIsHeldAsItsKindOrRefused) {
    SweepWhere(IsElement);
    EXPECT_GT(swept, 30u);
}

TEST_F(KindSweepTest, EveryOtherClassIsServedAsItsKindOrRefused) {
    SweepWhere(IsRest);
    EXPECT_GT(swept, 30u);
}
