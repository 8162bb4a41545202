/*
 * Plug-in classes registered below built-in classes, through the exported
 * interface: below the box, each transform kind, the plain and display
 * groups and the two window picks, and inheritable attribute classes below
 * two attribute classes. Each loop (frame, pick, bounds, and a write in
 * every mode and form, read back) is run over a scene with the kind's own
 * object and again with the subclass's, and the two compared: a class that
 * answers the methods its kind needs is drawn, picked, bounded and written
 * exactly as its kind; one that does not, or holds no record of its own, is
 * refused with -28488 where the method is used, and the loop gives what it
 * gives without the object: the same pixels, hits and bounds, and a sound
 * file holding the rest. A class with a decomposition of its own, below
 * each kind a renderer draws itself, is drawn, picked and bounded through
 * it in every renderer; one holding only its kind's record is picked and
 * bounded as its kind in a view whose renderer draws it as its kind, and
 * refused in each loop where that renderer refuses it.
 */
#include "VG3D.h"

#include "MethodCast.h"
#include "ObjectMethods.h"
#include "RecordWalker.h"
#include "WireFrameViewTest.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr TVgError kRefused = -28488; /* kVgErrorUnsupportedValue */

struct Post {
    int32_t code;
    std::string text;
};
std::vector<Post> gErrors;
void OnError(int32_t code, const char *text) { gErrors.push_back({code, text ? text : ""}); }

/* The expression part of a posted "file:line:expression". */
std::string Expression(const std::string &text) {
    size_t first = text.find(':');
    size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    return second == std::string::npos ? text : text.substr(second + 1);
}

/* The errors posted since the last look, as "code expression". */
std::vector<std::string> TakeErrors() {
    std::vector<std::string> out;
    for (const Post &p : gErrors) out.push_back(std::to_string(p.code) + " " + Expression(p.text));
    gErrors.clear();
    VgError_Get(nullptr);
    return out;
}

/* The metahandler of a plug-in class that answers every method of its
 * kind as its parent does. */
template <TVgObjectType parent>
TVgXFunctionPointer AsParent(TVgXMethodType code) {
    if (IsObjectMethod(code)) return nullptr;
    TVgXObjectClass c = VgXObjectHierarchy_FindClassByType(parent);
    return c ? VgXObjectClass_GetMethod(c, code) : nullptr;
}

/* A scene file in one mode and form. The library writes host binary and
 * text; a stream file (no table of 64-bit places) is also turned into the
 * other byte order, as another machine would have written it. */
struct Form {
    const char *name;
    TVgFileMode mode;
    bool otherOrder;
};
const Form kForms[] = {
    {"binary normal", kVgFileModeNormal, false},
    {"binary stream", kVgFileModeStream, false},
    {"binary database", kVgFileModeDatabase, false},
    {"other byte order stream", kVgFileModeStream, true},
    {"text normal", kVgFileModeNormal | kVgFileModeText, false},
    {"text stream", kVgFileModeStream | kVgFileModeText, false},
    {"text database", kVgFileModeDatabase | kVgFileModeText, false},
};

using Bytes = std::vector<uint8_t>;

/* A binary stream file in the other byte order: header, then every record
 * word by word, wrappers walked, C strings and declared names left as
 * bytes. The words are read in the order the file's first word shows. */
class OtherOrder {
public:
    static Bytes Of(const Bytes &bytes) {
        Bytes out = bytes;
        if (out.size() < 24) return out;
        bigEndian = bytes[0] == 'V';
        Words(out, 0, 8);
        std::swap(out[8], out[9]);
        std::swap(out[10], out[11]);
        Words(out, 12, 4);
        for (size_t i = 0; i < 4; ++i) std::swap(out[16 + i], out[23 - i]);
        Records(bytes, out, 24, bytes.size());
        return out;
    }

private:
    static uint32_t Word(const Bytes &b, size_t at) {
        const uint32_t b0 = b[at], b1 = b[at + 1], b2 = b[at + 2], b3 = b[at + 3];
        return bigEndian ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
    }
    static void Words(Bytes &b, size_t at, size_t count) {
        for (size_t i = at; i + 4 <= at + count; i += 4) {
            std::swap(b[i], b[i + 3]);
            std::swap(b[i + 1], b[i + 2]);
        }
    }
    static void Records(const Bytes &in, Bytes &out, size_t at, size_t end) {
        while (at + 8 <= end) {
            const uint32_t type = Word(in, at), size = Word(in, at + 4);
            if (size > end - at - 8) return;
            Words(out, at, 8);
            const size_t data = at + 8;
            if (type == 'cntr' || type == 'bgng')
                Records(in, out, data, data + size);
            else if (type == 'type')
                Words(out, data, 4); /* the code; the name is bytes */
            else if (type != 'strc')
                Words(out, data, size);
            at = data + size;
        }
    }
    static inline bool bigEndian = true;
};

/* What a loop gives: the pixels drawn, the hits, the bounds, or the roots
 * read back from the file written. */
struct Picked {
    std::vector<TVgObject> objects; /* in the order of the hit list */
    bool operator==(const Picked &) const = default;
};

class SubclassTest : public WireFrameViewTest {
protected:
    SubclassTest() : WireFrameViewTest(48, 48, {-3, 3, 3, -3}) {}
    void SetUp() override {
        WireFrameViewTest::SetUp();
        gErrors.clear();
        ZiDevelopmentError_Register(OnError);
    }
    void TearDown() override {
        for (TVgObject o : owned) VgObject_Dispose(o);
        owned.clear();
        ZiDevelopmentError_Register(nullptr);
        VgError_Get(nullptr);
        VgWarning_Get(nullptr);
        WireFrameViewTest::TearDown();
    }
    TVgObject Own(TVgObject o) {
        EXPECT_NE(o, nullptr);
        if (o) owned.push_back(o);
        return o;
    }
    static TVgXObjectClass Below(TVgObjectType parent, TVgObjectType type, const char *name,
                                 TVgXMetaHandler metaHandler) {
        TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(parent, type, name, metaHandler, nullptr, 0, 0);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    TVgObject Make(TVgXObjectClass c, const void *record) {
        return Own(VgXObjectHierarchy_NewObject(c, (void *)record));
    }

    /* A unit box with its lower corner at (x, y, -0.5). */
    TVgObject Box(float x, float y, TVgXObjectClass c = nullptr) {
        const TVgBoxData data = {{x, y, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
        return c ? Make(c, &data) : Own(VgBox_New(&data));
    }

    static std::vector<std::string> Errors() { return TakeErrors(); }

    /* One loop over the objects, started, submitted again while its end
     * asks for it. */
    template <typename End>
    void Loop(TVgStatus started, const std::vector<TVgObject> &objects, End end) {
        EXPECT_EQ(started, kVgSuccess);
        TVgViewStatus status;
        do {
            for (TVgObject o : objects) EXPECT_EQ(VgObject_Submit(o, view), kVgSuccess);
            status = end();
        } while (status == kVgViewStatusRetraverse);
        EXPECT_EQ(status, kVgViewStatusDone);
    }

    std::vector<uint32_t> Frame(const std::vector<TVgObject> &objects) {
        pixels.assign(pixels.size(), 0);
        Loop(VgView_StartRendering(view), objects, [&] { return VgView_EndRendering(view); });
        return pixels;
    }
    static size_t Lit(const std::vector<uint32_t> &p) {
        size_t n = 0;
        for (uint32_t v : p) n += v != 0;
        return n;
    }

    TVgObject RectPick(TVgXObjectClass c = nullptr) {
        TVgWindowRectPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {{0, 0}, {47, 47}}};
        return c ? Make(c, &data) : Own(VgWindowRectPick_New(&data));
    }
    /* The objects the pick hits, or none with the start refused. */
    Picked Pick(TVgObject pick, const std::vector<TVgObject> &objects, bool started = true) {
        Picked picked;
        VgPick_EmptyHitList(pick);
        EXPECT_EQ(VgView_StartPicking(view, pick), started ? kVgSuccess : kVgFailure);
        if (!started) return picked;
        Loop(kVgSuccess, objects, [&] { return VgView_EndPicking(view); });
        uint32_t n = 0;
        EXPECT_EQ(VgPick_GetNumHits(pick, &n), kVgSuccess);
        for (uint32_t i = 0; i < n; ++i) {
            TVgHitData hit = {};
            EXPECT_EQ(VgPick_GetHitData(pick, i, &hit), kVgSuccess);
            picked.objects.push_back(hit.object);
            VgHit_EmptyData(&hit);
            /* the hit's reference goes, the test keeps its own */
        }
        return picked;
    }

    std::string Bounds(const std::vector<TVgObject> &objects) {
        TVgBoundingBox box = {};
        Loop(VgView_StartBoundingBox(view, kVgComputeBoundsExact), objects,
             [&] { return VgView_EndBoundingBox(view, &box); });
        std::ostringstream out;
        out << box.min.x << "," << box.min.y << "," << box.min.z << " " << box.max.x << "," << box.max.y << ","
            << box.max.z << (box.isEmpty ? " empty" : "");
        return out.str();
    }

    /* The objects written in one loop in the form: the file's bytes. */
    Bytes Write(const std::vector<TVgObject> &objects, const Form &form) {
        TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New();
        Bytes bytes;
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenWrite(file, form.mode), kVgSuccess) << form.name;
        EXPECT_EQ(VgView_StartWriting(view, file), kVgSuccess) << form.name;
        for (TVgObject o : objects) EXPECT_EQ(VgObject_Submit(o, view), kVgSuccess) << form.name;
        EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone) << form.name;
        EXPECT_EQ(VgFile_Close(file), kVgSuccess) << form.name;
        unsigned char *buffer = nullptr;
        uint32_t size = 0, bufferSize = 0;
        EXPECT_EQ(VgMemoryStorage_GetBuffer(storage, &buffer, &size, &bufferSize), kVgSuccess);
        bytes.assign(buffer, buffer + size);
        VgObject_Dispose(file);
        VgObject_Dispose(storage);
        if (!(form.mode & kVgFileModeText)) {
            EXPECT_EQ(RecordWalker(bytes).Check(), "") << form.name;
        }
        return form.otherOrder ? OtherOrder::Of(bytes) : bytes;
    }

    /* Every root read back, described; nothing may be posted on the way. */
    std::string Read(const Bytes &bytes, const Form &form) {
        TVgObject storage = VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), file = VgFile_New();
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess) << form.name;
        std::string out;
        while (!VgFile_IsEndOfFile(file)) {
            TVgObject root = VgFile_ReadObject(file);
            if (root == nullptr) break;
            out += Describe(root) + ";";
            VgObject_Dispose(root);
        }
        EXPECT_EQ(VgFile_Close(file), kVgSuccess) << form.name;
        VgObject_Dispose(file);
        VgObject_Dispose(storage);
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << form.name << ": reading back";
        EXPECT_EQ(VgWarning_Get(nullptr), 0) << form.name << ": reading back";
        return out;
    }

    /* An object by its type and what it holds. */
    static std::string Describe(TVgObject o) {
        char type[5] = {};
        const TVgObjectType leaf = VgObject_GetLeafType(o);
        for (int i = 0; i < 4; ++i) type[i] = (char)(leaf >> (24 - 8 * i));
        std::ostringstream out;
        out << type;
        TVgBoxData box = {};
        if (VgObject_IsType(o, kVgGeometryTypeBox) && VgBox_GetData(o, &box) == kVgSuccess) {
            out << "(" << box.origin.x << "," << box.origin.y << ")";
            VgBox_EmptyData(&box);
        } else if (VgObject_IsType(o, kVgShapeTypeTransform)) {
            TVgMatrix4x4 m;
            if (VgTransform_GetMatrix(o, &m))
                for (const auto &row : m.value) out << " " << row[0] << "," << row[1] << "," << row[2] << "," << row[3];
        } else if (VgObject_IsType(o, kVgShapeTypeGroup)) {
            out << "{";
            TVgGroupPosition at = nullptr;
            for (VgGroup_GetFirstPosition(o, &at); at; VgGroup_GetNextPosition(o, &at)) {
                TVgObject member = nullptr;
                VgGroup_GetPositionObject(o, at, &member);
                out << Describe(member) << ",";
                VgObject_Dispose(member);
            }
            out << "}";
        }
        return out.str();
    }

    /* Every loop over one scene: the pixels drawn, the hits of a pick over
     * the whole window (by the names given), the bounds, the roots read back
     * from each form of the file written, and what the loops posted. */
    struct Loops {
        std::vector<uint32_t> pixels;
        std::vector<std::string> hits, files, posts;
        std::string bounds;
        bool operator==(const Loops &) const = default;
    };
    Loops Run(const std::vector<TVgObject> &scene, const std::map<TVgObject, std::string> &names) {
        Loops loops;
        auto posted = [&] {
            for (const std::string &e : Errors()) loops.posts.push_back(e);
        };
        loops.pixels = Frame(scene);
        posted();
        if (!pick) pick = RectPick();
        for (TVgObject hit : Pick(pick, scene).objects) loops.hits.push_back(names.count(hit) ? names.at(hit) : "?");
        posted();
        loops.bounds = Bounds(scene);
        posted();
        for (const Form &form : kForms) {
            const Bytes bytes = Write(scene, form);
            posted();
            loops.files.push_back(Read(bytes, form));
        }
        return loops;
    }
    /* A loop's refusal, once in each loop and once in each form written. */
    static std::vector<std::string> InEveryLoop(const std::string &post) {
        return std::vector<std::string>(3 + std::size(kForms), post);
    }
    static std::vector<std::string> InEveryForm(const std::string &post) {
        return std::vector<std::string>(std::size(kForms), post);
    }
    /* The loops over a scene with an object refused, against those without it. */
    void ExpectRefused(const Loops &with, const Loops &without, const std::vector<std::string> &posts,
                       const std::string &what) {
        EXPECT_EQ(with.pixels, without.pixels) << what << ": drawn";
        EXPECT_EQ(with.hits, without.hits) << what << ": picked";
        EXPECT_EQ(with.bounds, without.bounds) << what << ": bounded";
        EXPECT_EQ(with.files, without.files) << what << ": written";
        EXPECT_EQ(with.posts, posts) << what;
        EXPECT_EQ(without.posts, std::vector<std::string>{}) << what;
    }

    std::vector<TVgObject> owned;
    TVgObject pick = nullptr;
};

constexpr TVgObjectType kBoxBelow = 'tsbx', kBareBoxBelow = 'tsbb', kHalfBoxBelow = 'tsbh';
constexpr TVgObjectType kTransformBelow = 'tsx0', kBareTransformBelow = 'tsy0', kHalfTransformBelow = 'tsz0';
constexpr TVgObjectType kGroupBelow = 'tsdg', kBareGroupBelow = 'tsdb';
constexpr TVgObjectType kPlainGroupBelow = 'tsgg', kBarePlainGroupBelow = 'tsgb';
constexpr TVgObjectType kPickBelow = 'tspk', kBarePickBelow = 'tspb';
constexpr TVgObjectType kPointPickBelow = 'tspp', kBarePointPickBelow = 'tspq';
constexpr TVgObjectType kDiffuseBelow = 'tsad', kSpecularBelow = 'tsas';
constexpr TVgObjectType kCameraBelow = 'tsc0', kBareCameraBelow = 'tsd0';
constexpr TVgObjectType kStyleBelow = 'tss0', kBareStyleBelow = 'tst0';
constexpr TVgObjectType kPixmapBelow = 'tstx', kBarePixmapBelow = 'tstb';
constexpr TVgObjectType kOrderedBelow = 'tsog', kBareOrderedBelow = 'tsob';
constexpr TVgObjectType kSetBelow = 'tsat', kFileOnlySetBelow = 'tsaf', kFileOnlyOrderedBelow = 'tsof';

/* What a texture class is made from: the size its texture level keeps,
 * then its kind's record. */
struct TextureParameter {
    uint32_t width, height;
    const void *record;
};

/* A plug-in class that answers its kind's methods but not 'peek': its
 * objects hand those methods no record. */
template <TVgObjectType parent>
TVgXFunctionPointer AsParentButPeek(TVgXMethodType code) {
    return code == kVgXMethodTypeObjectPeek ? nullptr : AsParent<parent>(code);
}

/* An attribute class whose elements pass from a group's set to its
 * members'. */
TVgXFunctionPointer Inherited(TVgXMethodType code) {
    return code == kVgXMethodTypeAttributeInherit ? VgXMethod_FromValue(1) : nullptr;
}

}  // namespace

/* A class below the box that answers the box's methods is the box in every
 * loop: the same pixels, the same hits (naming the subclass's object), the
 * same bounds and, read back, the same boxes in every form; one that answers
 * nothing of its own is refused in every loop with -28488, and each loop
 * gives what it gives without it. */
TEST_F(SubclassTest, AClassBelowTheBoxIsTheBoxWhenItAnswersItsMethodsAndRefusedWhenNot) {
    TVgXObjectClass below = Below(kVgGeometryTypeBox, kBoxBelow, "BoxBelow", AsParent<kVgGeometryTypeBox>);
    TVgXObjectClass bare = Below(kVgGeometryTypeBox, kBareBoxBelow, "BareBoxBelow", nullptr);
    ASSERT_TRUE(below && bare);
    TVgObject left = Box(-2.5f, -0.5f), right = Box(1.5f, -0.5f);
    TVgObject parent = Box(-0.5f, 0.5f), child = Box(-0.5f, 0.5f, below), bareChild = Box(-0.5f, 0.5f, bare);
    ASSERT_EQ(VgObject_IsType(child, kVgGeometryTypeBox), kVgTrue);
    const std::map<TVgObject, std::string> names = {
        {left, "left"}, {right, "right"}, {parent, "middle"}, {child, "middle"}, {bareChild, "middle"}};

    const Loops byParent = Run({left, parent, right}, names);
    ASSERT_EQ(byParent.hits, (std::vector<std::string>{"left", "middle", "right"}));
    ASSERT_GT(Lit(byParent.pixels), Lit(Frame({left, right})));
    EXPECT_EQ(Run({left, child, right}, names), byParent) << "with the box's methods";

    /* answering nothing of its own, or the box's methods but not its record
     * ('peek'), which they would be handed none of */
    TVgXObjectClass half =
        Below(kVgGeometryTypeBox, kHalfBoxBelow, "HalfBoxBelow", AsParentButPeek<kVgGeometryTypeBox>);
    ASSERT_NE(half, nullptr);
    TVgObject halfChild = Box(-0.5f, 0.5f, half);
    for (const auto &[refused, name] :
         {std::pair{bareChild, std::string("BareBoxBelow")}, {halfChild, "HalfBoxBelow"}}) {
        std::vector<std::string> posts(3, "-28488 Renderer does not support '" + name + "'");
        for (const std::string &p : InEveryForm("-28488 Writing not supported for \"" + name + "\""))
            posts.push_back(p);
        std::map<TVgObject, std::string> without = names;
        without[refused] = "middle";
        ExpectRefused(Run({left, refused, right}, without), Run({left, right}, without), posts, name);
    }
}

/* A class below any of the eight transform kinds: answering its kind's
 * methods it moves what follows as its kind does and is written as one;
 * without them it is refused with -28488 wherever it is submitted, moves
 * nothing, and the file holds the rest. */
TEST_F(SubclassTest, AClassBelowATransformMovesAsItsKindOrIsRefusedAndMovesNothing) {
    const TVgRotateAboutAxisTransformData aboutAxis = {{0.5f, 0, 0}, {0, 0, 1}, 0.5f};
    const TVgRotateAboutPointTransformData aboutPoint = {kVgAxisZ, 0.5f, {0.5f, 0, 0}};
    const TVgRotateTransformData rotate = {kVgAxisZ, 0.5f};
    const TVgVector3D translate = {1.5f, 1, 0}, scale = {1.5f, 0.5f, 1};
    const TVgMatrix4x4 matrix = {{{1, 0, 0, 0}, {0.5f, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0.5f, 0, 1}}};
    const TVgQuaternion quaternion = {0, 0, 0.2474040f, 0.9689124f};
#define ZmKind(kind) kind, AsParent<kind>, AsParentButPeek<kind>
    const struct {
        TVgObjectType kind;
        TVgXMetaHandler asKind, asKindButPeek;
        const void *record;
    } cases[] = {
        {ZmKind(kVgTransformTypeRotateAboutAxis), &aboutAxis},
        {ZmKind(kVgTransformTypeRotateAboutPoint), &aboutPoint},
        {ZmKind(kVgTransformTypeRotate), &rotate},
        {ZmKind(kVgTransformTypeTranslate), &translate},
        {ZmKind(kVgTransformTypeScale), &scale},
        {ZmKind(kVgTransformTypeMatrix), &matrix},
        {ZmKind(kVgTransformTypeQuaternion), &quaternion},
        {ZmKind(kVgTransformTypeReset), nullptr},
    };
#undef ZmKind
    /* the kind's object acts after a translate of its own: a reset undoes it */
    const TVgVector3D first = {-0.5f, 0.5f, 0};
    TVgObject before = Own(VgTranslateTransform_New(&first)), box = Box(-0.5f, -0.5f);
    uint32_t k = 0;
    for (const auto &c : cases) {
        const std::string name = "TransformBelow" + std::to_string(k), bareName = "Bare" + name;
        TVgXObjectClass below = Below(c.kind, kTransformBelow + k, name.c_str(), c.asKind);
        TVgXObjectClass bare = Below(c.kind, kBareTransformBelow + k, bareName.c_str(), nullptr);
        ++k;
        ASSERT_TRUE(below && bare) << name;
        TVgObject parent = Make(VgXObjectHierarchy_FindClassByType(c.kind), c.record);
        TVgObject child = Make(below, c.record), bareChild = Make(bare, c.record);
        ASSERT_EQ(VgObject_IsType(bareChild, c.kind), kVgTrue) << name;
        const std::map<TVgObject, std::string> names = {{box, "box"}};

        const Loops byParent = Run({before, parent, box}, names);
        ASSERT_EQ(byParent.hits, std::vector<std::string>{"box"}) << name;
        EXPECT_NE(byParent.pixels, Frame({before, box})) << name << ": the kind moves the box";
        EXPECT_EQ(Run({before, child, box}, names), byParent) << name << ": with its kind's methods";

        ExpectRefused(Run({before, bareChild, box}, names), Run({before, box}, names),
                      InEveryLoop("-28488 Transform \"" + bareName + "\" has no matrix"), bareName);

        /* with its kind's methods but not its record, which the matrix is
         * made from */
        const std::string halfName = "Half" + name;
        TVgXObjectClass half = Below(c.kind, kHalfTransformBelow + k - 1, halfName.c_str(), c.asKindButPeek);
        ASSERT_NE(half, nullptr) << halfName;
        TVgObject halfChild = Make(half, c.record);
        ExpectRefused(Run({before, halfChild, box}, names), Run({before, box}, names),
                      InEveryLoop("-28488 Transform \"" + halfName + "\" has no matrix"), halfName);
        TVgMatrix4x4 asked;
        EXPECT_EQ(VgTransform_GetMatrix(bareChild, &asked), nullptr) << bareName;
        EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Transform \"" + bareName + "\" has no matrix"})
            << bareName << ": its matrix asked for";
    }
}

/* An object of the transform base class, made through its class, has no
 * matrix: it is refused with -28488 wherever it is submitted, moves
 * nothing, and a file written with it holds the rest, soundly. */
TEST_F(SubclassTest, AnObjectOfTheTransformBaseClassIsRefusedInEveryLoop) {
    const TVgVector3D first = {-0.5f, 0.5f, 0};
    TVgObject before = Own(VgTranslateTransform_New(&first)), box = Box(-0.5f, -0.5f);
    TVgObject base = Make(VgXObjectHierarchy_FindClassByType(kVgShapeTypeTransform), nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(VgObject_GetLeafType(base), (TVgObjectType)kVgShapeTypeTransform);
    const std::map<TVgObject, std::string> names = {{box, "box"}};
    ExpectRefused(Run({before, base, box}, names), Run({before, box}, names),
                  InEveryLoop("-28488 Transform \"Transform\" has no matrix"), "Transform");
    TVgMatrix4x4 asked;
    EXPECT_EQ(VgTransform_GetMatrix(base, &asked), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Transform \"Transform\" has no matrix"})
        << "its matrix asked for";

    /* inside a group, which is written whole without it: the group's
     * writer leaves out a member the file cannot hold */
    TVgObject with = Own(VgGroup_New()), without = Own(VgGroup_New());
    for (TVgObject member : {before, base, box}) ASSERT_NE(VgGroup_AddObject(with, member), nullptr);
    for (TVgObject member : {before, box}) ASSERT_NE(VgGroup_AddObject(without, member), nullptr);
    std::vector<std::string> posts(3, "-28488 Transform \"Transform\" has no matrix");
    for (const std::string &p : InEveryForm("-28488 Writing not supported for \"Transform\"")) posts.push_back(p);
    ExpectRefused(Run({with}, names), Run({without}, names), posts, "Transform in a group");
}

/* A class below a group kind iterates as its kind does (those methods are
 * the kind's virtual ones), so it is drawn, picked and bounded as one.
 * Written, it is its kind when it answers its kind's file methods; without
 * them it is refused with -28488 and nothing of it is written, its members
 * neither: the file holds whole groups only. */
TEST_F(SubclassTest, AClassBelowAGroupIsWrittenWholeOrNotAtAll) {
    const struct {
        TVgObjectType kind, below, bare;
        TVgXMetaHandler asKind;
        const char *name;
    } cases[] = {
        {kVgGroupTypeDisplay, kGroupBelow, kBareGroupBelow, AsParent<kVgGroupTypeDisplay>, "DisplayGroupBelow"},
        {kVgShapeTypeGroup, kPlainGroupBelow, kBarePlainGroupBelow, AsParent<kVgShapeTypeGroup>, "GroupBelow"},
    };
    TVgObject left = Box(-2.5f, -0.5f), right = Box(1.5f, -0.5f), inside = Box(-0.5f, 0.5f);
    const std::map<TVgObject, std::string> names = {{left, "left"}, {right, "right"}, {inside, "inside"}};
    for (const auto &c : cases) {
        const std::string bareName = std::string("Bare") + c.name;
        TVgXObjectClass below = Below(c.kind, c.below, c.name, c.asKind);
        TVgXObjectClass bare = Below(c.kind, c.bare, bareName.c_str(), nullptr);
        ASSERT_TRUE(below && bare) << c.name;
        TVgObject parent = Make(VgXObjectHierarchy_FindClassByType(c.kind), nullptr);
        TVgObject child = Make(below, nullptr), bareChild = Make(bare, nullptr);
        for (TVgObject g : {parent, child, bareChild}) ASSERT_NE(VgGroup_AddObject(g, inside), nullptr) << c.name;

        const Loops byParent = Run({left, parent, right}, names);
        ASSERT_EQ(byParent.hits, (std::vector<std::string>{"left", "inside", "right"})) << c.name;
        for (const std::string &file : byParent.files)
            ASSERT_NE(file.find("{box (-0.5,0.5),};box (1.5,-0.5);"), std::string::npos) << c.name << ": " << file;
        EXPECT_EQ(Run({left, child, right}, names), byParent) << c.name;

        const Loops refused = Run({left, bareChild, right}, names);
        EXPECT_EQ(refused.posts, InEveryForm("-28488 Writing not supported for \"" + bareName + "\"")) << bareName;
        EXPECT_EQ(refused.files, Run({left, right}, names).files)
            << bareName << ": neither its members nor an end of group";
        EXPECT_EQ(refused.pixels, byParent.pixels) << bareName << ": drawn as its kind";
        EXPECT_EQ(refused.hits, byParent.hits) << bareName << ": picked as its kind";
        EXPECT_EQ(refused.bounds, byParent.bounds) << bareName << ": bounded as its kind";
    }
}

/* A pick class below the window-rectangle pick (or the window-point pick)
 * picks as its kind when it answers its kind's start; without one the loop
 * is refused with -28488 at its start, before anything is picked. */
TEST_F(SubclassTest, AClassBelowAWindowPickPicksAsItsKindOrIsRefused) {
    TVgObject left = Box(-2.5f, -0.5f), right = Box(1.5f, -0.5f);
    TVgObject group = Own(VgDisplayGroup_New());
    ASSERT_NE(VgGroup_AddObject(group, right), nullptr);
    const std::vector<TVgObject> scene = {left, group};
    const TVgWindowPointPickData point = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {8, 24}, 1, 1};
    const TVgWindowRectPickData rect = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {{0, 0}, {47, 47}}};
    const struct {
        const char *name;
        TVgObjectType kind, below, bare;
        TVgXMetaHandler asKind;
        const void *record;
        std::vector<TVgObject> hits;
    } cases[] = {
        {"RectPickBelow",
         kVgPickTypeWindowRect,
         kPickBelow,
         kBarePickBelow,
         AsParent<kVgPickTypeWindowRect>,
         &rect,
         {left, right}},
        {"PointPickBelow",
         kVgPickTypeWindowPoint,
         kPointPickBelow,
         kBarePointPickBelow,
         AsParent<kVgPickTypeWindowPoint>,
         &point,
         {left}},
    };
    for (const auto &c : cases) {
        const std::string name = c.name, bareName = "Bare" + name;
        TVgXObjectClass below = Below(c.kind, c.below, name.c_str(), c.asKind);
        TVgXObjectClass bare = Below(c.kind, c.bare, bareName.c_str(), nullptr);
        ASSERT_TRUE(below && bare);
        TVgObject parent = Make(VgXObjectHierarchy_FindClassByType(c.kind), c.record);
        const Picked byParent = Pick(parent, scene);
        ASSERT_EQ(byParent.objects, c.hits) << name;
        TVgObject child = Make(below, c.record);
        EXPECT_EQ(VgPick_GetType(child), c.kind) << name;
        EXPECT_EQ(Pick(child, scene), byParent) << name << ": the hits of its kind";
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << name;

        TVgObject bareChild = Make(bare, c.record);
        Pick(bareChild, scene, false);
        EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Picking not supported for \"" + bareName + "\""});
        uint32_t hits = 1;
        EXPECT_EQ(VgPick_GetNumHits(bareChild, &hits), kVgSuccess);
        EXPECT_EQ(hits, 0u) << name;
        EXPECT_EQ(Pick(child, scene), byParent) << name << ": a refused loop leaves the next one whole";
    }
}

/* Two inheritable attribute classes, each the first class below its own
 * attribute class, share their index among their siblings: each is tracked
 * as the class directly below Attribute that it descends from, so both
 * register, and their values are inherited and drawn as their kinds'. */
TEST_F(SubclassTest, InheritableAttributeClassesBelowTwoAttributeClassesBothRegister) {
    testing::internal::CaptureStderr();
    TVgXObjectClass diffuse = ZiObjectHierarchy_RegisterClassByType('kdif', kDiffuseBelow, "DiffuseBelow", Inherited,
                                                                    nullptr, 0, sizeof(TVgColorRGB));
    TVgXObjectClass specular = ZiObjectHierarchy_RegisterClassByType('kspc', kSpecularBelow, "SpecularBelow", Inherited,
                                                                     nullptr, 0, sizeof(TVgColorRGB));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(diffuse, nullptr);
    EXPECT_NE(specular, nullptr) << "the second class below another attribute class";
    EXPECT_EQ(said.find("Assertion"), std::string::npos) << said;
    ASSERT_TRUE(diffuse && specular);
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    const TVgColorRGB red = {1, 0, 0}, blue = {0, 0, 1};
    TVgObject parent = Own(VgAttributeSet_New()), child = Own(VgAttributeSet_New()), result = Own(VgAttributeSet_New());
    ASSERT_EQ(VgAttributeSet_Add(parent, kDiffuseBelow, &red), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Add(parent, kSpecularBelow, &blue), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Inherit(parent, child, result), kVgSuccess);
    EXPECT_EQ(VgAttributeSet_Contains(result, kDiffuseBelow), kVgTrue);
    EXPECT_EQ(VgAttributeSet_Contains(result, kSpecularBelow), kVgTrue);

    /* a group's set over a box's own: both go down the view's state */
    TVgObject box = Box(-0.5f, -0.5f), group = Own(VgDisplayGroup_New());
    ASSERT_NE(VgGroup_AddObject(group, parent), nullptr);
    ASSERT_NE(VgGroup_AddObject(group, child), nullptr);
    ASSERT_NE(VgGroup_AddObject(group, box), nullptr);
    TVgObject kinds = Own(VgAttributeSet_New()), byKinds = Own(VgDisplayGroup_New());
    ASSERT_EQ(VgAttributeSet_Add(kinds, kVgAttributeTypeDiffuseColor, &red), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Add(kinds, kVgAttributeTypeSpecularColor, &blue), kVgSuccess);
    ASSERT_NE(VgGroup_AddObject(byKinds, kinds), nullptr);
    ASSERT_NE(VgGroup_AddObject(byKinds, box), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Frame({group}), Frame({byKinds})) << "drawn with the values as their kinds'";
    EXPECT_NE(Frame({group}), Frame({box})) << "the values change the frame";
    const std::string drawing = testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawing.find("Assertion"), std::string::npos) << drawing;
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

/* A class below each camera kind: answering its kind's build method it is
 * seen through as its kind in every loop and written as one; without it
 * each loop that looks through the camera is refused at its start with
 * -28488, before anything is started, as are its matrices, and a write
 * leaves it out with -28488, the file holding the rest. The view's next
 * loop through another camera is whole. */
TEST_F(SubclassTest, AClassBelowACameraIsSeenThroughAsItsKindOrRefusedAtTheStart) {
    const TVgCameraData seen = {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 20}, {{-1, 1}, 2, 2}};
    const TVgOrthographicCameraData orthographic = {seen, -3, 3, 3, -3};
    const TVgViewAngleAspectCameraData viewAngle = {seen, 2 * std::atan(0.3f), 1};
    const TVgViewPlaneCameraData viewPlane = {seen, 10, 3, 3, 0, 0};
    const struct {
        TVgObjectType kind, below, bare;
        TVgXMetaHandler asKind;
        const char *name;
        const void *record;
    } cases[] = {
        {kVgCameraTypeOrthographic, kCameraBelow, kBareCameraBelow, AsParent<kVgCameraTypeOrthographic>,
         "OrthographicBelow", &orthographic},
        {kVgCameraTypeViewAngleAspect, kCameraBelow + 1, kBareCameraBelow + 1, AsParent<kVgCameraTypeViewAngleAspect>,
         "ViewAngleBelow", &viewAngle},
        {kVgCameraTypeViewPlane, kCameraBelow + 2, kBareCameraBelow + 2, AsParent<kVgCameraTypeViewPlane>,
         "ViewPlaneBelow", &viewPlane},
    };
    TVgObject box = Box(-0.5f, -0.5f);
    const std::map<TVgObject, std::string> names = {{box, "box"}};
    const Loops byFixture = Run({box}, names);
    ASSERT_EQ(byFixture.hits, std::vector<std::string>{"box"});
    for (const auto &c : cases) {
        const std::string bareName = std::string("Bare") + c.name;
        TVgXObjectClass below = Below(c.kind, c.below, c.name, c.asKind);
        TVgXObjectClass bare = Below(c.kind, c.bare, bareName.c_str(), nullptr);
        ASSERT_TRUE(below && bare) << c.name;
        TVgObject parent = Make(VgXObjectHierarchy_FindClassByType(c.kind), c.record);
        TVgObject child = Make(below, c.record), bareChild = Make(bare, c.record);
        ASSERT_EQ(VgCamera_GetType(bareChild), c.kind) << bareName;

        ASSERT_EQ(VgView_SetCamera(view, parent), kVgSuccess);
        const Loops byParent = Run({parent, box}, names);
        EXPECT_GT(Lit(byParent.pixels), 0u) << c.name << ": the kind sees the box";
        EXPECT_EQ(byParent.hits, byFixture.hits) << c.name;
        ASSERT_EQ(VgView_SetCamera(view, child), kVgSuccess);
        EXPECT_EQ(Run({child, box}, names), byParent) << c.name << ": with its kind's methods";

        ASSERT_EQ(VgView_SetCamera(view, bareChild), kVgSuccess);
        const std::vector<std::string> refused = {"-28488 Camera class \"" + bareName + "\" cannot build its matrices"};
        EXPECT_EQ(VgView_StartRendering(view), kVgFailure) << bareName;
        EXPECT_EQ(Errors(), refused) << bareName << ": a frame";
        if (!pick) pick = RectPick();
        EXPECT_EQ(VgView_StartPicking(view, pick), kVgFailure) << bareName;
        EXPECT_EQ(Errors(), refused) << bareName << ": a pick";
        EXPECT_EQ(VgView_StartBoundingBox(view, kVgComputeBoundsExact), kVgFailure) << bareName;
        EXPECT_EQ(Errors(), refused) << bareName << ": a bound";
        TVgMatrix4x4 m;
        EXPECT_EQ(VgCamera_GetWorldToFrustum(bareChild, &m), kVgFailure) << bareName;
        EXPECT_EQ(Errors(), refused) << bareName << ": its matrix";
        for (const Form &form : kForms) {
            const Bytes bytes = Write({bareChild, box}, form);
            EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Writing not supported for \"" + bareName + "\""})
                << bareName << ", " << form.name;
            EXPECT_EQ(Read(bytes, form), Read(Write({box}, form), form)) << bareName << ", " << form.name;
        }
        ASSERT_EQ(VgView_SetCamera(view, cameraObject), kVgSuccess);
        EXPECT_EQ(Run({box}, names), byFixture) << bareName << ": the next loops through another camera";
    }
}

/* A class below each value style and below the highlight style: answering
 * its kind's methods it is its kind in every loop, written and read back as
 * one; answering none of its own it hands no value, and each loop refuses
 * it with -28488 (no internal check fails) and gives what it gives without
 * it, the file holding the rest. */
TEST_F(SubclassTest, AClassBelowAStyleIsItsKindInEveryLoopOrRefused) {
    const TVgBackfacingStyle culled = kVgBackfacingStyleCulled;
    const TVgSubdivisionStyleData subdivision = {kVgSubdivisionMethodConstant, 5, 3};
    const uint32_t pickID = 42;
    const TVgPickPartsMasks parts = kVgPickPartsMaskFace;
    const TVgBoolean receives = kVgFalse;
    const TVgFillStyle edges = kVgFillStyleEdges;
    const TVgInterpolationStyle vertex = kVgInterpolationStyleVertex;
    const TVgOrientationStyle clockwise = kVgOrientationStyleClockwise;
    const TVgAntiAliasStyleData antiAlias = {kVgOn, kVgAntiAliasModeMaskEdges, 0.75f};
    TVgObject yellow = Own(VgAttributeSet_New());
    const TVgColorRGB colour = {1, 1, 0};
    ASSERT_EQ(VgAttributeSet_Add(yellow, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess);
    const struct {
        TVgObjectType kind;
        TVgXMetaHandler asKind;
        const char *name;
        const void *record;
    } cases[] = {
        {kVgStyleTypeBackfacing, AsParent<kVgStyleTypeBackfacing>, "BackfacingBelow", &culled},
        {kVgStyleTypeSubdivision, AsParent<kVgStyleTypeSubdivision>, "SubdivisionBelow", &subdivision},
        {kVgStyleTypePickID, AsParent<kVgStyleTypePickID>, "PickIDBelow", &pickID},
        {kVgStyleTypePickParts, AsParent<kVgStyleTypePickParts>, "PickPartsBelow", &parts},
        {kVgStyleTypeReceiveShadows, AsParent<kVgStyleTypeReceiveShadows>, "ReceiveShadowsBelow", &receives},
        {kVgStyleTypeFill, AsParent<kVgStyleTypeFill>, "FillBelow", &edges},
        {kVgStyleTypeInterpolation, AsParent<kVgStyleTypeInterpolation>, "InterpolationBelow", &vertex},
        {kVgStyleTypeOrientation, AsParent<kVgStyleTypeOrientation>, "OrientationBelow", &clockwise},
        {kVgStyleTypeAntiAlias, AsParent<kVgStyleTypeAntiAlias>, "AntiAliasBelow", &antiAlias},
        {kVgStyleTypeHighlight, AsParent<kVgStyleTypeHighlight>, "HighlightBelow", &yellow},
    };
    TVgObject box = Box(-0.5f, -0.5f);
    const std::map<TVgObject, std::string> names = {{box, "box"}};
    const Loops byFixture = Run({box}, names);
    TVgObjectType below = kStyleBelow, bareBelow = kBareStyleBelow;
    for (const auto &c : cases) {
        const std::string bareName = std::string("Bare") + c.name;
        TVgXObjectClass asKind = Below(c.kind, below++, c.name, c.asKind);
        TVgXObjectClass bare = Below(c.kind, bareBelow++, bareName.c_str(), nullptr);
        ASSERT_TRUE(asKind && bare) << c.name;
        TVgObject parent = Make(VgXObjectHierarchy_FindClassByType(c.kind), c.record);
        TVgObject child = Make(asKind, c.record), bareChild = Make(bare, c.record);
        ASSERT_TRUE(parent && child && bareChild) << c.name;
        EXPECT_EQ(Run({child, box}, names), Run({parent, box}, names)) << c.name << ": with its kind's methods";

        testing::internal::CaptureStderr();
        const Loops refused = Run({bareChild, box}, names);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("Assertion"), std::string::npos) << bareName << ": " << said;
        ExpectRefused(refused, byFixture, InEveryLoop("-28488 Style \"" + bareName + "\" has no value"), bareName);
    }
}

/* An attribute class registered without file methods cannot be written:
 * a set holding it is written without it, said so with -28488 once in
 * each form, and reads back with the rest of its attributes, the other
 * roots whole. */
TEST_F(SubclassTest, AnAttributeTheFileCannotHoldIsLeftOutOfItsSetWithAPost) {
    TVgAttributeType tally = 0;
    ASSERT_NE(VgXAttributeClass_Register(&tally, "Tally", sizeof(int32_t), nullptr), nullptr);
    const int32_t seven = 7;
    const TVgColorRGB red = {1, 0, 0};
    TVgObject set = Own(VgAttributeSet_New());
    ASSERT_EQ(VgAttributeSet_Add(set, tally, &seven), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &red), kVgSuccess);
    TVgObject box = Box(-0.5f, -0.5f), other = Box(1, 1);
    ASSERT_EQ(VgGeometry_SetAttributeSet(box, set), kVgSuccess);
    for (const Form &form : kForms) {
        const Bytes bytes = Write({box, other}, form);
        EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Writing not supported for \"Tally\""}) << form.name;
        EXPECT_EQ(Read(bytes, form), "box (-0.5,-0.5);box (1,1);") << form.name;
        TVgObject storage = VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), file = VgFile_New();
        ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        TVgObject first = VgFile_ReadObject(file), held = nullptr;
        ASSERT_NE(first, nullptr) << form.name;
        EXPECT_EQ(VgGeometry_GetAttributeSet(first, &held), kVgSuccess);
        ASSERT_NE(held, nullptr) << form.name;
        TVgColorRGB colour = {};
        EXPECT_EQ(VgAttributeSet_Get(held, kVgAttributeTypeDiffuseColor, &colour), kVgSuccess) << form.name;
        EXPECT_EQ(colour.r, 1.0f) << form.name;
        EXPECT_EQ(VgAttributeSet_Contains(held, tally), kVgFalse) << form.name;
        for (TVgObject o : {held, first}) VgObject_Dispose(o);
        VgFile_Close(file);
        for (TVgObject o : {file, storage}) VgObject_Dispose(o);
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << form.name;
    }
}

/* A class below the attribute set holds its colour in the set's values.
 * Answering the set's methods it is written as the set, alone and as a
 * box's set; answering only the set's file methods, it would be written
 * without what it holds, so it is left out with -28488 and the box is
 * written without it, in every mode and form. */
TVgXFunctionPointer FileMethodsOfTheAttributeSet(TVgXMethodType code) {
    TVgXObjectClass c = VgXObjectHierarchy_FindClassByType(kVgSetTypeAttribute);
    return c && IsFileMethod(code) ? VgXObjectClass_GetMethod(c, code) : nullptr;
}

TEST_F(SubclassTest, AClassBelowTheAttributeSetIsWrittenAsTheSetItHoldsOrLeftOut) {
    const struct {
        TVgObjectType type;
        const char *name;
        TVgXMetaHandler metaHandler;
        const char *read;
        bool refused;
    } cases[] = {
        {kSetBelow, "SetBelow", AsParent<kVgSetTypeAttribute>, "set 0,0,1;box set 0,0,1;", false},
        {kFileOnlySetBelow, "FileOnlySet", FileMethodsOfTheAttributeSet, "box;", true},
    };
    /* a root by its kind and the diffuse colour it holds or its set holds */
    auto colour = [](TVgObject set) {
        TVgColorRGB c = {-1, -1, -1};
        std::ostringstream out;
        if (VgAttributeSet_Get(set, kVgAttributeTypeDiffuseColor, &c) == kVgSuccess)
            out << " " << c.r << "," << c.g << "," << c.b;
        return out.str();
    };
    auto roots = [&](const Bytes &bytes) {
        TVgObject storage = VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), file = VgFile_New();
        std::string out;
        if (VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenRead(file, nullptr) == kVgSuccess) {
            while (!VgFile_IsEndOfFile(file)) {
                TVgObject root = VgFile_ReadObject(file), held = nullptr;
                if (root == nullptr) break;
                if (VgObject_IsType(root, kVgSetTypeAttribute)) out += "set" + colour(root);
                if (VgObject_IsType(root, kVgGeometryTypeBox)) {
                    out += "box";
                    if (VgGeometry_GetAttributeSet(root, &held) == kVgSuccess && held) {
                        out += " set" + colour(held);
                        VgObject_Dispose(held);
                    }
                }
                out += ";";
                VgObject_Dispose(root);
            }
            VgFile_Close(file);
        }
        for (TVgObject o : {file, storage}) VgObject_Dispose(o);
        return out;
    };
    const TVgColorRGB blue = {0, 0, 1};
    for (const auto &c : cases) {
        TVgXObjectClass below = Below(kVgSetTypeAttribute, c.type, c.name, c.metaHandler);
        ASSERT_NE(below, nullptr) << c.name;
        TVgObject set = Make(below, nullptr), box = Box(-0.5f, -0.5f);
        ASSERT_NE(set, nullptr) << c.name;
        ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &blue), kVgSuccess) << c.name;
        ASSERT_EQ(colour(set), " 0,0,1") << c.name;
        ASSERT_EQ(VgGeometry_SetAttributeSet(box, set), kVgSuccess) << c.name;
        const std::string refusal = std::string("-28488 Writing not supported for \"") + c.name + "\"";
        for (const Form &form : kForms) {
            const Bytes bytes = Write({set, box}, form);
            EXPECT_EQ(Errors(), c.refused ? std::vector<std::string>(2, refusal) : std::vector<std::string>{})
                << c.name << ", " << form.name;
            EXPECT_EQ(roots(bytes), c.read) << c.name << ", " << form.name;
            EXPECT_EQ(Errors(), std::vector<std::string>{}) << c.name << ", " << form.name << ": reading back";
        }
    }
}

/* A class below the pixmap texture inside a texture shader: answering its
 * kind's methods it is written and read back as the kind; answering none
 * of its own, the file cannot hold it, and the shader goes with it, said
 * with -28488, the file holding the rest and reading back without a post. */
TEST_F(SubclassTest, ATextureShaderOfATextureTheFileCannotHoldIsLeftOutWhole) {
    const uint32_t texels[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    TVgObject image = Own(VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(texels), sizeof texels));
    const TVgStoragePixmap pixmap = {image, 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    const TextureParameter made = {2, 2, &pixmap};
    TVgXObjectClass asKind = Below(kVgTextureTypePixmap, kPixmapBelow, "PixmapBelow", AsParent<kVgTextureTypePixmap>);
    TVgXObjectClass bare = Below(kVgTextureTypePixmap, kBarePixmapBelow, "BarePixmapBelow", nullptr);
    ASSERT_TRUE(asKind && bare);
    TVgObject byKind = Own(VgTextureShader_New(Own(VgPixmapTexture_New(&pixmap))));
    TVgObject byChild = Own(VgTextureShader_New(Make(asKind, &made)));
    TVgObject byBare = Own(VgTextureShader_New(Make(bare, &made)));
    TVgObject box = Box(-0.5f, -0.5f);
    for (const Form &form : kForms) {
        const std::string kind = Read(Write({byKind, box}, form), form);
        EXPECT_EQ(kind, "txsu;box (-0.5,-0.5);") << form.name;
        EXPECT_EQ(Read(Write({byChild, box}, form), form), kind) << form.name << ": with its kind's methods";
        EXPECT_EQ(Errors(), std::vector<std::string>{}) << form.name;
        /* the shader is left out as a refused object is, its submit
         * answering success, so that a group holding it goes on too */
        TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New();
        ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        ASSERT_EQ(VgFile_OpenWrite(file, form.mode), kVgSuccess);
        ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
        EXPECT_EQ(VgObject_Submit(byBare, view), kVgSuccess) << form.name;
        EXPECT_EQ(VgObject_Submit(box, view), kVgSuccess) << form.name;
        EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone) << form.name;
        EXPECT_EQ(VgFile_Close(file), kVgSuccess) << form.name;
        EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Writing not supported for \"BarePixmapBelow\""})
            << form.name;
        unsigned char *buffer = nullptr;
        uint32_t size = 0, capacity = 0;
        ASSERT_EQ(VgMemoryStorage_GetBuffer(storage, &buffer, &size, &capacity), kVgSuccess);
        Bytes bytes(buffer, buffer + size);
        for (TVgObject o : {file, storage}) VgObject_Dispose(o);
        if (form.otherOrder) bytes = OtherOrder::Of(bytes);
        EXPECT_EQ(Read(bytes, form), "box (-0.5,-0.5);") << form.name << ": the shader goes whole";
    }
}

/* A texture shader whose texture the file cannot hold, met inside a group
 * or as the surface shader of a geometry's attribute set, is left out of
 * the write with -28488 as it is at the top of a scene: the group and the
 * geometry are written with the rest of what they hold, and the roots after
 * them too, as if the shader were not there (byte for byte where no label
 * or table of contents numbers the records). */
TEST_F(SubclassTest, ATextureShaderTheFileCannotHoldLeavesWhatHoldsItWhole) {
    const uint32_t texels[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    TVgObject image = Own(VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(texels), sizeof texels));
    const TVgStoragePixmap pixmap = {image, 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    const TextureParameter made = {2, 2, &pixmap};
    TVgXObjectClass bare = Below(kVgTextureTypePixmap, kBarePixmapBelow, "BarePixmapBelow", nullptr);
    ASSERT_NE(bare, nullptr);
    TVgObject shader = Own(VgTextureShader_New(Make(bare, &made)));
    const TVgColorRGB red = {1, 0, 0};

    /* a display group holding the shader before a box, and one holding the
     * box alone */
    TVgObject group = Own(VgDisplayGroup_New()), groupWithout = Own(VgDisplayGroup_New());
    TVgObject inside = Box(-0.5f, 0.5f);
    ASSERT_NE(VgGroup_AddObject(group, shader), nullptr);
    for (TVgObject g : {group, groupWithout}) ASSERT_NE(VgGroup_AddObject(g, inside), nullptr);
    /* a box whose attribute set holds a colour and the shader, and one whose
     * set holds the colour alone */
    TVgObject set = Own(VgAttributeSet_New()), setWithout = Own(VgAttributeSet_New());
    for (TVgObject s : {set, setWithout})
        ASSERT_EQ(VgAttributeSet_Add(s, kVgAttributeTypeDiffuseColor, &red), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Add(set, kVgAttributeTypeSurfaceShader, &shader), kVgSuccess);
    TVgObject shaded = Box(-2.5f, -0.5f), shadedWithout = Box(-2.5f, -0.5f);
    ASSERT_EQ(VgGeometry_SetAttributeSet(shaded, set), kVgSuccess);
    ASSERT_EQ(VgGeometry_SetAttributeSet(shadedWithout, setWithout), kVgSuccess);
    TVgObject after = Box(1.5f, -0.5f);
    Errors();

    const struct {
        const char *what;
        TVgObject with, without;
    } holders[] = {{"a group", group, groupWithout}, {"an attribute set", shaded, shadedWithout}};
    for (const auto &h : holders)
        for (const Form &form : kForms) {
            const std::string what = std::string(h.what) + ", " + form.name;
            const Bytes expected = Write({h.without, after}, form);
            ASSERT_EQ(Errors(), std::vector<std::string>{}) << what;
            const Bytes bytes = Write({h.with, after}, form);
            EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Writing not supported for \"BarePixmapBelow\""})
                << what;
            if (!(form.mode & (kVgFileModeText | kVgFileModeDatabase))) {
                EXPECT_EQ(bytes, expected) << what << ": written as without the shader";
            }
            EXPECT_EQ(Read(bytes, form), Read(expected, form)) << what;
            if (h.with != shaded) continue;
            /* the box keeps its set, the colour in it */
            TVgObject storage = VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), file = VgFile_New();
            ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
            ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess) << what;
            TVgObject first = VgFile_ReadObject(file), held = nullptr;
            ASSERT_NE(first, nullptr) << what;
            EXPECT_EQ(VgGeometry_GetAttributeSet(first, &held), kVgSuccess) << what;
            TVgColorRGB colour = {};
            EXPECT_TRUE(held && VgAttributeSet_Get(held, kVgAttributeTypeDiffuseColor, &colour) == kVgSuccess &&
                        colour.r == 1.0f && colour.g == 0.0f)
                << what;
            for (TVgObject o : {held, first})
                if (o) VgObject_Dispose(o);
            VgFile_Close(file);
            for (TVgObject o : {file, storage}) VgObject_Dispose(o);
            EXPECT_EQ(Errors(), std::vector<std::string>{}) << what << ": reading back";
        }
}

/* The ordered display group's file methods, and nothing else. */
TVgXFunctionPointer FileMethodsOfTheOrderedGroup(TVgXMethodType code) {
    TVgXObjectClass c = VgXObjectHierarchy_FindClassByType(kVgDisplayGroupTypeOrdered);
    return c && IsFileMethod(code) ? VgXObjectClass_GetMethod(c, code) : nullptr;
}

/* A class below the ordered display group, which puts a transform before
 * the geometry it was added after: answering the ordered group's methods
 * it holds, draws, picks, bounds and writes its members in that order;
 * answering none of its own (the display group's defaults, which the
 * ordered group overrides, are no answer) it takes no member, said so with
 * -28488, rather than holding them unordered as a display group would;
 * answering only its file methods, it is not written as an empty group. */
TEST_F(SubclassTest, AClassBelowTheOrderedDisplayGroupOrdersItsMembersOrTakesNone) {
    TVgXObjectClass asKind =
        Below(kVgDisplayGroupTypeOrdered, kOrderedBelow, "OrderedBelow", AsParent<kVgDisplayGroupTypeOrdered>);
    TVgXObjectClass bare = Below(kVgDisplayGroupTypeOrdered, kBareOrderedBelow, "BareOrderedBelow", nullptr);
    ASSERT_TRUE(asKind && bare);
    const TVgVector3D by = {1.5f, 1, 0};
    TVgObject box = Box(-0.5f, -0.5f), move = Own(VgTranslateTransform_New(&by));
    TVgObject parent = Make(VgXObjectHierarchy_FindClassByType(kVgDisplayGroupTypeOrdered), nullptr);
    TVgObject child = Make(asKind, nullptr), bareChild = Make(bare, nullptr);
    ASSERT_TRUE(parent && child && bareChild);
    for (TVgObject g : {parent, child})
        for (TVgObject member : {box, move}) ASSERT_NE(VgGroup_AddObject(g, member), nullptr);
    const std::map<TVgObject, std::string> names = {{box, "box"}};
    const Loops byParent = Run({parent}, names);
    ASSERT_NE(byParent.pixels, Frame({box})) << "the box is moved";
    EXPECT_EQ(Run({child}, names), byParent) << "with the ordered group's methods";

    EXPECT_EQ(VgGroup_AddObject(bareChild, box), nullptr);
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"-28488 Group \"BareOrderedBelow\" does not hold objects as its kind"});
    uint32_t held = 1;
    EXPECT_EQ(VgGroup_CountObjects(bareChild, &held), kVgSuccess);
    EXPECT_EQ(held, 0u);

    /* answering only the ordered group's file methods, it takes no members
     * either, and is written in no form rather than as an empty group */
    TVgXObjectClass fileOnly =
        Below(kVgDisplayGroupTypeOrdered, kFileOnlyOrderedBelow, "FileOnlyOrderedBelow", FileMethodsOfTheOrderedGroup);
    ASSERT_NE(fileOnly, nullptr);
    TVgObject fileOnlyChild = Make(fileOnly, nullptr);
    EXPECT_EQ(VgGroup_AddObject(fileOnlyChild, box), nullptr);
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"-28488 Group \"FileOnlyOrderedBelow\" does not hold objects as its kind"});
    for (const Form &form : kForms) {
        const Bytes bytes = Write({fileOnlyChild, box}, form);
        EXPECT_EQ(Errors(), std::vector<std::string>{"-28488 Writing not supported for \"FileOnlyOrderedBelow\""})
            << form.name;
        EXPECT_EQ(Read(bytes, form), "box (-0.5,-0.5);") << form.name;
    }
}

/* A class below a geometry kind that answers its kind's methods but
 * decomposes into a geometry of its own, with no pick or bound method or
 * with its kind's, in each renderer that draws the kind itself: the frame
 * draws its decomposition, and what it draws is what a pick (rectangle and
 * point) hits and each bound holds. The class's record lies on the left
 * of the view, its decomposition (a triangle) on the right. */
namespace {

constexpr uint32_t kOwnSide = 64;
constexpr float kOwnHalf = 8; /* the view shows x and y from -8 to 8 */

const TVgTriangleData kDecomposed = {{{{3, -2, 0}, nullptr}, {{7, -2, 0}, nullptr}, {{5, 3, 0}, nullptr}}, nullptr};
const TVgPoint3D kOnRecord = {-6, -2, 0}, kOnDecomposition = {3, -2, 0};

uint32_t gDecomposed = 0;
TVgStatus DecomposeApart(TVgObject, const void *, TVgObject view) {
    ++gDecomposed;
    return VgTriangle_Submit(&kDecomposed, view);
}

/* A class below the kind with a decomposition of its own, answering the
 * kind's other methods as its parent does; with its kind's pick and bound
 * methods too, or with none. */
template <TVgObjectType parent, bool kindsPicksAndBounds>
TVgXFunctionPointer OwnDecomposition(TVgXMethodType code) {
    switch (code) {
        case kVgXMethodTypeGeometryGetDecomposition: return Fn(DecomposeApart);
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere:
        case kVgXMethodTypeGeometryPickMetaHandler:
        case kVgPickTypeWindowPoint:
        case kVgPickTypeWindowRect: return kindsPicksAndBounds ? AsParent<parent>(code) : nullptr;
        default: return AsParent<parent>(code);
    }
}

class OwnDecompositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(VgInitialize(), kVgSuccess);
        pixels.assign(kOwnSide * kOwnSide, 0);
        TVgPixmapDrawContextData data = {};
        data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        data.drawContextData.clearImageColor = {1, 0, 0, 0.25f};
        data.pixmap = {pixels.data(),     kOwnSide,     kOwnSide,       kOwnSide * 4, 32,
                       kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        TVgOrthographicCameraData camera = {
            {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 20}, {{-1, 1}, 2, 2}}, -kOwnHalf, kOwnHalf, kOwnHalf, -kOwnHalf};
        const TVgLightData ambient = {kVgTrue, 1, {1, 1, 1}};
        TVgObject light = VgAmbientLight_New(&ambient);
        lights = VgLightGroup_New();
        VgGroup_AddObject(lights, light);
        VgObject_Dispose(light);
        drawContext = VgPixmapDrawContext_New(&data);
        view = VgView_New();
        cameraObject = VgOrthographicCamera_New(&camera);
        ASSERT_TRUE(drawContext && view && cameraObject && lights);
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
        ASSERT_EQ(VgView_SetCamera(view, cameraObject), kVgSuccess);
        ASSERT_EQ(VgView_SetLightGroup(view, lights), kVgSuccess);
    }
    void TearDown() override {
        for (TVgObject o : {view, cameraObject, drawContext, lights})
            if (o) VgObject_Dispose(o);
        EXPECT_EQ(VgExit(), kVgSuccess);
    }

    bool UseRenderer(TVgObjectType type) {
        TVgObject renderer = VgRenderer_NewFromType(type);
        if (renderer == nullptr) return false;
        const bool set = VgView_SetRenderer(view, renderer) == kVgSuccess;
        VgObject_Dispose(renderer);
        return set;
    }

    /* The pixels a frame of the objects draws. */
    std::vector<uint32_t> Frame(const std::vector<TVgObject> &objects) {
        pixels.assign(pixels.size(), 0);
        EXPECT_EQ(VgView_StartRendering(view), kVgSuccess);
        TVgViewStatus status;
        do {
            for (TVgObject o : objects) EXPECT_EQ(VgObject_Submit(o, view), kVgSuccess);
        } while ((status = VgView_EndRendering(view)) == kVgViewStatusRetraverse);
        EXPECT_EQ(status, kVgViewStatusDone);
        return pixels;
    }

    /* The objects the pick hits. */
    std::vector<TVgObject> Hits(TVgObject pick, TVgObject object) {
        std::vector<TVgObject> hits;
        EXPECT_EQ(VgView_StartPicking(view, pick), kVgSuccess);
        TVgViewStatus status;
        do {
            EXPECT_EQ(VgObject_Submit(object, view), kVgSuccess);
        } while ((status = VgView_EndPicking(view)) == kVgViewStatusRetraverse);
        EXPECT_EQ(status, kVgViewStatusDone);
        uint32_t n = 0;
        VgPick_GetNumHits(pick, &n);
        for (uint32_t i = 0; i < n; ++i) {
            TVgHitData hit = {};
            if (VgPick_GetHitData(pick, i, &hit) != kVgSuccess) continue;
            hits.push_back(hit.object);
            VgHit_EmptyData(&hit);
        }
        VgObject_Dispose(pick);
        return hits;
    }
    /* A rectangle over the pixels about (x, y), and a point at the window
     * point of p. */
    std::vector<TVgObject> PickAbout(TVgObject object, int x, int y) {
        const TVgWindowRectPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0},
                                            {{x - 1.0f, y - 1.0f}, {x + 2.0f, y + 2.0f}}};
        return Hits(VgWindowRectPick_New(&data), object);
    }
    std::vector<TVgObject> PickAt(TVgObject object, const TVgPoint3D &p) {
        const TVgWindowPointPickData data = {
            {kVgPickSortNone, kVgPickDetailMaskObject, 0},
            {(p.x + kOwnHalf) * kOwnSide / (2 * kOwnHalf), (kOwnHalf - p.y) * kOwnSide / (2 * kOwnHalf)},
            2,
            2};
        return Hits(VgWindowPointPick_New(&data), object);
    }

    /* A bound of a loop, and whether it holds a point of the plane z = 0
     * (within the margin). */
    struct Held {
        TVgBoundingBox box;
        TVgBoundingSphere sphere;
        bool isSphere;
        bool IsEmpty() const { return isSphere ? sphere.isEmpty : box.isEmpty; }
        bool Holds(const TVgPoint2D &w, float margin) const {
            if (!isSphere)
                return w.x >= box.min.x - margin && w.x <= box.max.x + margin && w.y >= box.min.y - margin &&
                       w.y <= box.max.y + margin;
            const float dx = w.x - sphere.origin.x, dy = w.y - sphere.origin.y, dz = sphere.origin.z;
            return std::sqrt(dx * dx + dy * dy + dz * dz) <= sphere.radius + margin;
        }
    };
    /* The box, exact and approximate, and the sphere. */
    std::vector<Held> Bounds(TVgObject object) {
        std::vector<Held> out;
        for (TVgComputeBounds how : {kVgComputeBoundsExact, kVgComputeBoundsApproximate}) {
            TVgBoundingBox box = {};
            EXPECT_EQ(VgView_StartBoundingBox(view, how), kVgSuccess);
            TVgViewStatus status;
            do {
                EXPECT_EQ(VgObject_Submit(object, view), kVgSuccess);
            } while ((status = VgView_EndBoundingBox(view, &box)) == kVgViewStatusRetraverse);
            EXPECT_EQ(status, kVgViewStatusDone);
            out.push_back({box, {}, false});
        }
        TVgBoundingSphere sphere = {};
        EXPECT_EQ(VgView_StartBoundingSphere(view, kVgComputeBoundsExact), kVgSuccess);
        TVgViewStatus status;
        do {
            EXPECT_EQ(VgObject_Submit(object, view), kVgSuccess);
        } while ((status = VgView_EndBoundingSphere(view, &sphere)) == kVgViewStatusRetraverse);
        EXPECT_EQ(status, kVgViewStatusDone);
        out.push_back({{}, sphere, true});
        return out;
    }

    /* Window pixels of a point of the view's plane z = 0, and back. */
    static void ToWindow(const TVgPoint3D &p, int *x, int *y) {
        *x = (int)((p.x + kOwnHalf) * kOwnSide / (2 * kOwnHalf));
        *y = (int)((kOwnHalf - p.y) * kOwnSide / (2 * kOwnHalf));
    }
    static TVgPoint2D ToWorld(int x, int y) {
        const float unit = 2 * kOwnHalf / kOwnSide;
        return {(x + 0.5f) * unit - kOwnHalf, kOwnHalf - (y + 0.5f) * unit};
    }

    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr, cameraObject = nullptr, lights = nullptr;
};

/* A record of each kind a renderer draws itself, and a box, on the left of
 * the view: the quad from (-6, -2) to (-3, 2), a point at one corner, a
 * line along its diagonal and markers about that corner. */
struct RecordsOnTheLeft {
    RecordsOnTheLeft() {
        image = VgMemoryStorage_New((unsigned char *)texels.data(), (uint32_t)(texels.size() * 4));
        pixmapMarker.pixmap.image = image;
    }
    ~RecordsOnTheLeft() {
        if (image) VgObject_Dispose(image);
    }
    RecordsOnTheLeft(const RecordsOnTheLeft &) = delete;
    RecordsOnTheLeft &operator=(const RecordsOnTheLeft &) = delete;

    TVgVertex3D quad[4] = {
        {{-6, -2, 0}, nullptr}, {{-3, -2, 0}, nullptr}, {{-3, 2, 0}, nullptr}, {{-6, 2, 0}, nullptr}};
    const TVgPointData point = {kOnRecord, nullptr};
    const TVgLineData line = {{{kOnRecord, nullptr}, {{-3, 2, 0}, nullptr}}, nullptr};
    const TVgTriangleData triangle = {{quad[0], quad[1], quad[2]}, nullptr};
    const TVgPolyLineData polyLine = {4, quad, nullptr, nullptr};
    const TVgPolygonData polygon = {4, quad, nullptr};
    TVgGeneralPolygonContourData contour = {4, quad};
    const TVgGeneralPolygonData generalPolygon = {1, &contour, kVgGeneralPolygonShapeHintComplex, nullptr};
    TVgPolyhedronTriangleData faces[2] = {{{0, 1, 2}, kVgPolyhedronEdge01 | kVgPolyhedronEdge12, nullptr},
                                          {{0, 2, 3}, kVgPolyhedronEdge12 | kVgPolyhedronEdge20, nullptr}};
    const TVgPolyhedronData polyhedron = {4, quad, 0, nullptr, 2, faces, nullptr};
    TVgPoint3D meshPoints[4] = {quad[0].point, quad[1].point, quad[2].point, quad[3].point};
    TVgTriMeshTriangleData meshTriangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    const TVgTriMeshData triMesh = {nullptr,       2,
                                    meshTriangles, 0,
                                    nullptr,       0,
                                    nullptr,       0,
                                    nullptr,       4,
                                    meshPoints,    0,
                                    nullptr,       {{-6, -2, 0}, {-3, 2, 0}, kVgFalse}};
    uint8_t bits[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const TVgMarkerData marker = {kOnRecord, -4, -4, {bits, 8, 8, 1, kVgEndianBig}, nullptr};
    std::vector<uint32_t> texels = std::vector<uint32_t>(8 * 8, 0x00FFFFFFu);
    TVgObject image = nullptr;
    TVgPixmapMarkerData pixmapMarker = {
        kOnRecord, -4, -4, {nullptr, 8, 8, 32, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle}, nullptr};
    const TVgBoxData box = {{-6, -2, -0.5f}, {0, 0, 1}, {3, 0, 0}, {0, 4, 0}, nullptr, nullptr};
};

}  // namespace

TEST_F(OwnDecompositionTest, AClassWithItsOwnDecompositionIsDrawnPickedAndBoundedAlikeInEveryRenderer) {
    const RecordsOnTheLeft on;
    ASSERT_NE(on.image, nullptr);
    enum : uint32_t { kWire = 1, kInteractive = 2, kBoth = 3 };
    const struct {
        const char *name;
        TVgObjectType kind, alone, withKinds;
        TVgXMetaHandler aloneMeta, withKindsMeta;
        const void *record;
        uint32_t drawnBy; /* the renderers that draw the kind themselves */
    } kinds[] = {
        {"Point", kVgGeometryTypePoint, 'tso0', 'tsq0', OwnDecomposition<kVgGeometryTypePoint, false>,
         OwnDecomposition<kVgGeometryTypePoint, true>, &on.point, kBoth},
        {"Line", kVgGeometryTypeLine, 'tso1', 'tsq1', OwnDecomposition<kVgGeometryTypeLine, false>,
         OwnDecomposition<kVgGeometryTypeLine, true>, &on.line, kBoth},
        {"PolyLine", kVgGeometryTypePolyLine, 'tso2', 'tsq2', OwnDecomposition<kVgGeometryTypePolyLine, false>,
         OwnDecomposition<kVgGeometryTypePolyLine, true>, &on.polyLine, kBoth},
        {"Polygon", kVgGeometryTypePolygon, 'tso3', 'tsq3', OwnDecomposition<kVgGeometryTypePolygon, false>,
         OwnDecomposition<kVgGeometryTypePolygon, true>, &on.polygon, kBoth},
        {"Triangle", kVgGeometryTypeTriangle, 'tso4', 'tsq4', OwnDecomposition<kVgGeometryTypeTriangle, false>,
         OwnDecomposition<kVgGeometryTypeTriangle, true>, &on.triangle, kBoth},
        {"GeneralPolygon", kVgGeometryTypeGeneralPolygon, 'tso5', 'tsq5',
         OwnDecomposition<kVgGeometryTypeGeneralPolygon, false>, OwnDecomposition<kVgGeometryTypeGeneralPolygon, true>,
         &on.generalPolygon, kWire},
        {"TriMesh", kVgGeometryTypeTriMesh, 'tso6', 'tsq6', OwnDecomposition<kVgGeometryTypeTriMesh, false>,
         OwnDecomposition<kVgGeometryTypeTriMesh, true>, &on.triMesh, kBoth},
        {"Polyhedron", kVgGeometryTypePolyhedron, 'tso7', 'tsq7', OwnDecomposition<kVgGeometryTypePolyhedron, false>,
         OwnDecomposition<kVgGeometryTypePolyhedron, true>, &on.polyhedron, kWire},
        {"Marker", kVgGeometryTypeMarker, 'tso8', 'tsq8', OwnDecomposition<kVgGeometryTypeMarker, false>,
         OwnDecomposition<kVgGeometryTypeMarker, true>, &on.marker, kBoth},
        {"PixmapMarker", kVgGeometryTypePixmapMarker, 'tso9', 'tsq9',
         OwnDecomposition<kVgGeometryTypePixmapMarker, false>, OwnDecomposition<kVgGeometryTypePixmapMarker, true>,
         &on.pixmapMarker, kBoth},
    };
    const struct {
        const char *name;
        TVgObjectType type;
        uint32_t bit;
    } renderers[] = {{"wireframe", kVgRendererTypeWireFrame, kWire},
                     {"interactive", kVgRendererTypeInteractive, kInteractive}};
    for (const auto &r : renderers) {
        ASSERT_TRUE(UseRenderer(r.type)) << r.name;
        const std::vector<uint32_t> empty = Frame({});
        for (const auto &k : kinds)
            for (const bool withKinds : {false, true}) {
                if (!(k.drawnBy & r.bit)) continue;
                const TVgObjectType below = withKinds ? k.withKinds : k.alone;
                const std::string name =
                    std::string(k.name) + (withKinds ? "OwnDecompositionKindsPicks" : "OwnDecomposition");
                const std::string what = name + " in the " + r.name + " renderer";
                TVgXObjectClass c =
                    VgObjectHierarchy_IsTypeRegistered(below) ? VgXObjectHierarchy_FindClassByType(below) : nullptr;
                if (c == nullptr)
                    c = ZiObjectHierarchy_RegisterClassByType(k.kind, below, name.c_str(),
                                                              withKinds ? k.withKindsMeta : k.aloneMeta, nullptr, 0, 0);
                ASSERT_NE(c, nullptr) << what;
                TVgObject object = VgXObjectHierarchy_NewObject(c, (void *)k.record);
                ASSERT_NE(object, nullptr) << what;

                /* the pixels drawn, about the record and about the decomposition */
                const std::vector<uint32_t> drawn = Frame({object});
                std::vector<std::pair<int, int>> lit;
                for (uint32_t i = 0; i < drawn.size(); ++i)
                    if (drawn[i] != empty[i]) lit.push_back({(int)(i % kOwnSide), (int)(i / kOwnSide)});
                ASSERT_FALSE(lit.empty()) << what;
                auto nearest = [&](const TVgPoint3D &p, int *x, int *y) {
                    int px, py, best = INT32_MAX;
                    ToWindow(p, &px, &py);
                    for (const auto &[lx, ly] : lit) {
                        const int d = std::max(std::abs(lx - px), std::abs(ly - py));
                        if (d < best) best = d, *x = lx, *y = ly;
                    }
                    return best;
                };
                int x = 0, y = 0;
                const bool atRecord = nearest(kOnRecord, &x, &y) <= 4;
                const bool atDecomposition = nearest(kOnDecomposition, &x, &y) <= 4;
                EXPECT_NE(atRecord, atDecomposition) << what << ": drawn one way";
                EXPECT_TRUE(atDecomposition) << what << ": drawn through its decomposition";

                /* a pick over what is drawn hits, one over where the other way
             * would draw does not */
                const TVgPoint3D &on = atDecomposition ? kOnDecomposition : kOnRecord;
                const TVgPoint3D &off = atDecomposition ? kOnRecord : kOnDecomposition;
                nearest(on, &x, &y);
                EXPECT_EQ(PickAbout(object, x, y), std::vector<TVgObject>{object})
                    << what << ": picked where drawn, at " << x << "," << y;
                int ox, oy;
                ToWindow(off, &ox, &oy);
                EXPECT_EQ(PickAbout(object, ox, oy), std::vector<TVgObject>{}) << what << ": picked where not drawn";

                /* a point pick within what is drawn about the decomposition
                 * hits, one on the record does not */
                const TVgPoint3D within = {5, -0.5f, 0};
                EXPECT_EQ(PickAt(object, within), std::vector<TVgObject>{object}) << what << ": point picked";
                EXPECT_EQ(PickAt(object, kOnRecord), std::vector<TVgObject>{})
                    << what << ": point picked on the record";

                /* each bound (exact and approximate box, sphere) holds every
                 * pixel drawn */
                const char *const bounds[] = {"exact box", "approximate box", "sphere"};
                const std::vector<Held> held = Bounds(object);
                for (size_t b = 0; b < held.size(); ++b) {
                    ASSERT_FALSE(held[b].IsEmpty()) << what << ", " << bounds[b];
                    size_t outside = 0;
                    for (const auto &[lx, ly] : lit)
                        outside += !held[b].Holds(ToWorld(lx, ly), 2 * kOwnHalf / kOwnSide);
                    EXPECT_EQ(outside, 0u) << what << ": pixels drawn outside the " << bounds[b];
                }
                VgObject_Dispose(object);
            }
    }

    /* a renderer that takes every geometry itself is handed the class's
     * objects whole, as it is every kind's */
    ASSERT_TRUE(UseRenderer(kVgRendererTypeGeneric));
    for (const auto &k : kinds)
        for (const TVgObjectType below : {k.alone, k.withKinds}) {
            TVgObject object =
                VgXObjectHierarchy_NewObject(VgXObjectHierarchy_FindClassByType(below), (void *)k.record);
            ASSERT_NE(object, nullptr) << k.name;
            gDecomposed = 0;
            Frame({object});
            EXPECT_EQ(gDecomposed, 0u) << k.name << " in the generic renderer";
            VgObject_Dispose(object);
        }
    VgError_Get(nullptr);
    VgWarning_Get(nullptr);
}

/* A class below a geometry kind that answers only its kind's record and
 * drawable flag ('peek', 'isdr'), with no pick, bound or decomposition
 * method: a renderer that draws the kind itself draws it as the kind, and
 * in a view with that renderer a pick and each bound serve it as the kind
 * too, so that what the frame draws is what they hit and hold. Where the
 * view's renderer does not draw the kind itself, the frame refuses the
 * class, and so do the pick and the bounds, as before; a class answering
 * neither its kind's record nor any method is refused in every loop. */
namespace {

template <TVgObjectType parent>
TVgXFunctionPointer RecordOnly(TVgXMethodType code) {
    return code == kVgXMethodTypeObjectPeek || code == kVgXMethodTypeObjectIsDrawable ? AsParent<parent>(code)
                                                                                      : nullptr;
}

class DrawnAsItsKindTest : public OwnDecompositionTest {
protected:
    void SetUp() override {
        OwnDecompositionTest::SetUp();
        gErrors.clear();
        ZiDevelopmentError_Register(OnError);
    }
    void TearDown() override {
        ZiDevelopmentError_Register(nullptr);
        VgError_Get(nullptr);
        VgWarning_Get(nullptr);
        OwnDecompositionTest::TearDown();
    }
    /* The objects a point pick at the window pixel's middle, or a rectangle
     * pick over the pixels given, hits. */
    std::vector<TVgObject> PointPick(TVgObject object, int x, int y) {
        const TVgWindowPointPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0}, {x + 0.5f, y + 0.5f}, 2, 2};
        return Hits(VgWindowPointPick_New(&data), object);
    }
    bool PickPoint(TVgObject object, int x, int y) { return !PointPick(object, x, y).empty(); }
    std::vector<TVgObject> RectPick(TVgObject object, int left, int top, int right, int bottom) {
        const TVgWindowRectPickData data = {{kVgPickSortNone, kVgPickDetailMaskObject, 0},
                                            {{(float)left, (float)top}, {right + 1.0f, bottom + 1.0f}}};
        return Hits(VgWindowRectPick_New(&data), object);
    }
    static std::string Described(const Held &h) {
        std::ostringstream out;
        if (h.IsEmpty()) return "empty";
        if (h.isSphere)
            out << h.sphere.origin.x << "," << h.sphere.origin.y << "," << h.sphere.origin.z << " r "
                << h.sphere.radius;
        else
            out << h.box.min.x << "," << h.box.min.y << "," << h.box.min.z << " " << h.box.max.x << "," << h.box.max.y
                << "," << h.box.max.z;
        return out.str();
    }
};

}  // namespace

TEST_F(DrawnAsItsKindTest, AClassHoldingItsKindsRecordIsPickedAndBoundedWhereAFrameDrawsItAsItsKind) {
    const RecordsOnTheLeft on;
    ASSERT_NE(on.image, nullptr);
    enum : uint32_t { kWire = 1, kInteractive = 2, kGeneric = 4, kEvery = 7 };
    /* the renderers that draw the kind themselves; the generic renderer
     * takes every kind itself, drawing nothing */
    const struct {
        const char *name;
        TVgObjectType kind, recordOnly, bare;
        TVgXMetaHandler recordOnlyMeta;
        const void *record;
        uint32_t drawnBy;
    } kinds[] = {
        {"Point", kVgGeometryTypePoint, 'tsr0', 'tsn0', RecordOnly<kVgGeometryTypePoint>, &on.point, kEvery},
        {"Line", kVgGeometryTypeLine, 'tsr1', 'tsn1', RecordOnly<kVgGeometryTypeLine>, &on.line, kEvery},
        {"PolyLine", kVgGeometryTypePolyLine, 'tsr2', 'tsn2', RecordOnly<kVgGeometryTypePolyLine>, &on.polyLine,
         kEvery},
        {"Polygon", kVgGeometryTypePolygon, 'tsr3', 'tsn3', RecordOnly<kVgGeometryTypePolygon>, &on.polygon, kEvery},
        {"Triangle", kVgGeometryTypeTriangle, 'tsr4', 'tsn4', RecordOnly<kVgGeometryTypeTriangle>, &on.triangle,
         kEvery},
        {"GeneralPolygon", kVgGeometryTypeGeneralPolygon, 'tsr5', 'tsn5', RecordOnly<kVgGeometryTypeGeneralPolygon>,
         &on.generalPolygon, kWire | kGeneric},
        {"TriMesh", kVgGeometryTypeTriMesh, 'tsr6', 'tsn6', RecordOnly<kVgGeometryTypeTriMesh>, &on.triMesh, kEvery},
        {"Polyhedron", kVgGeometryTypePolyhedron, 'tsr7', 'tsn7', RecordOnly<kVgGeometryTypePolyhedron>, &on.polyhedron,
         kWire | kGeneric},
        {"Marker", kVgGeometryTypeMarker, 'tsr8', 'tsn8', RecordOnly<kVgGeometryTypeMarker>, &on.marker, kEvery},
        {"PixmapMarker", kVgGeometryTypePixmapMarker, 'tsr9', 'tsn9', RecordOnly<kVgGeometryTypePixmapMarker>,
         &on.pixmapMarker, kEvery},
        {"Box", kVgGeometryTypeBox, 'tsra', 'tsna', RecordOnly<kVgGeometryTypeBox>, &on.box, kGeneric},
    };
    const struct {
        const char *name;
        TVgObjectType type;
        uint32_t bit;
    } renderers[] = {{"wireframe", kVgRendererTypeWireFrame, kWire},
                     {"interactive", kVgRendererTypeInteractive, kInteractive},
                     {"generic", kVgRendererTypeGeneric, kGeneric}};
    const char *const boundNames[] = {"exact box", "approximate box", "sphere"};
    int away[2];
    ToWindow(kOnDecomposition, &away[0], &away[1]);
    for (const auto &r : renderers) {
        ASSERT_TRUE(UseRenderer(r.type)) << r.name;
        const std::vector<uint32_t> empty = Frame({});
        for (const auto &k : kinds) {
            TVgXObjectClass kindClass = VgXObjectHierarchy_FindClassByType(k.kind);
            ASSERT_NE(kindClass, nullptr) << k.name;
            const std::string recordOnlyName = std::string("RecordOnly") + k.name,
                              bareName = std::string("Bare") + k.name;
            auto below = [&](TVgObjectType type, const std::string &name, TVgXMetaHandler meta) {
                TVgXObjectClass c =
                    VgObjectHierarchy_IsTypeRegistered(type) ? VgXObjectHierarchy_FindClassByType(type) : nullptr;
                return c ? c : ZiObjectHierarchy_RegisterClassByType(k.kind, type, name.c_str(), meta, nullptr, 0, 0);
            };
            TVgXObjectClass recordOnly = below(k.recordOnly, recordOnlyName, k.recordOnlyMeta);
            TVgXObjectClass bare = below(k.bare, bareName, nullptr);
            ASSERT_TRUE(recordOnly && bare) << k.name;
            TVgObject ofKind = VgXObjectHierarchy_NewObject(kindClass, (void *)k.record);
            TVgObject served = VgXObjectHierarchy_NewObject(recordOnly, (void *)k.record);
            TVgObject bareObject = VgXObjectHierarchy_NewObject(bare, (void *)k.record);
            ASSERT_TRUE(ofKind && served && bareObject) << k.name;
            EXPECT_EQ(VgObject_IsDrawable(served), kVgTrue) << recordOnlyName;
            TakeErrors();

            /* the kind's own object: what it draws, hits and holds */
            const std::vector<uint32_t> kindDrawn = Frame({ofKind});
            std::vector<std::pair<int, int>> lit;
            for (uint32_t i = 0; i < kindDrawn.size(); ++i)
                if (kindDrawn[i] != empty[i]) lit.push_back({(int)(i % kOwnSide), (int)(i / kOwnSide)});
            ASSERT_EQ(lit.empty(), r.bit == kGeneric) << k.name << " in the " << r.name << " renderer";
            const std::vector<Held> kindBounds = Bounds(ofKind);
            ASSERT_EQ(TakeErrors(), std::vector<std::string>{}) << k.name << " in the " << r.name << " renderer";
            int left = 0, top = 0;
            ToWindow(kOnRecord, &left, &top);
            int right = left, bottom = top;
            for (const auto &[x, y] : lit)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
            /* the points a pick about the record is tried at: every pixel
             * the kind draws, or about its record where it draws none */
            std::vector<std::pair<int, int>> tried = lit;
            if (tried.empty())
                for (int y = top - 8; y <= top + 8; y += 2)
                    for (int x = left - 2; x <= left + 14; x += 2) tried.push_back({x, y});
            size_t kindHits = 0;
            std::vector<bool> kindHit;
            for (const auto &[x, y] : tried) {
                kindHit.push_back(PickPoint(ofKind, x, y));
                kindHits += kindHit.back();
            }
            ASSERT_GT(kindHits, 0u) << k.name << " in the " << r.name << " renderer: its own picks";
            ASSERT_EQ(TakeErrors(), std::vector<std::string>{}) << k.name << " in the " << r.name << " renderer";

            const bool drawnAsKind = (k.drawnBy & r.bit) != 0;
            const std::string what = recordOnlyName + " in the " + r.name + " renderer";
            const std::vector<uint32_t> drawn = Frame({served});
            if (drawnAsKind) {
                EXPECT_EQ(drawn, kindDrawn) << what << ": drawn as its kind";
                EXPECT_EQ(TakeErrors(), std::vector<std::string>{}) << what << ": drawn";
                /* a point on each place its kind is picked at picks it, and
                 * nowhere else among them; a rectangle over its pixels too;
                 * a point and a rectangle away from it pick nothing */
                size_t differ = 0;
                for (size_t i = 0; i < tried.size(); ++i)
                    differ += PickPoint(served, tried[i].first, tried[i].second) != kindHit[i];
                EXPECT_EQ(differ, 0u) << what << ": of " << tried.size()
                                      << " points, picked otherwise than its kind at";
                EXPECT_EQ(RectPick(served, left, top, right, bottom), std::vector<TVgObject>{served})
                    << what << ": a rectangle over what its kind covers";
                EXPECT_EQ(PointPick(served, away[0], away[1]), std::vector<TVgObject>{}) << what << ": picked away";
                EXPECT_EQ(RectPick(served, away[0] - 1, away[1] - 1, away[0] + 1, away[1] + 1),
                          std::vector<TVgObject>{})
                    << what << ": picked away by a rectangle";
                EXPECT_EQ(TakeErrors(), std::vector<std::string>{}) << what << ": picked";
                /* each bound is its kind's, and holds every pixel drawn (a
                 * marker's bound is its place, its image drawn beside it) */
                const std::vector<Held> held = Bounds(served);
                EXPECT_EQ(TakeErrors(), std::vector<std::string>{}) << what << ": bounded";
                const bool marker = k.kind == kVgGeometryTypeMarker || k.kind == kVgGeometryTypePixmapMarker;
                for (size_t b = 0; b < held.size() && b < kindBounds.size(); ++b) {
                    EXPECT_EQ(Described(held[b]), Described(kindBounds[b])) << what << ", " << boundNames[b];
                    size_t outside = 0;
                    for (const auto &[x, y] : lit)
                        outside += held[b].IsEmpty() || !held[b].Holds(ToWorld(x, y), 2 * kOwnHalf / kOwnSide);
                    EXPECT_TRUE(marker ? !held[b].IsEmpty() : outside == 0)
                        << what << ": " << outside << " pixels drawn outside the " << boundNames[b];
                }
            }

            /* refused in the frame: refused in the pick and the bounds too,
             * as is a class answering nothing, wherever it is drawn */
            for (const auto &[object, name, refused] :
                 {std::tuple{served, recordOnlyName, !drawnAsKind}, std::tuple{bareObject, bareName, true}}) {
                if (!refused) continue;
                const std::string refusal = "-28488 Renderer does not support '" + name + "'";
                const std::string in = name + " in the " + r.name + " renderer";
                if (object == bareObject) Frame({object});
                const std::vector<uint32_t> refusedFrame = object == bareObject ? pixels : drawn;
                EXPECT_EQ(refusedFrame, empty) << in << ": drawn";
                EXPECT_EQ(TakeErrors(), std::vector<std::string>{refusal}) << in << ": the frame";
                size_t hit = 0;
                for (const auto &[x, y] : lit.empty() ? tried : lit) hit += PickPoint(object, x, y);
                EXPECT_EQ(hit, 0u) << in << ": picked at a point";
                EXPECT_EQ(TakeErrors(), std::vector<std::string>((lit.empty() ? tried : lit).size(), refusal))
                    << in << ": the point picks";
                EXPECT_EQ(RectPick(object, 0, 0, kOwnSide - 1, kOwnSide - 1), std::vector<TVgObject>{})
                    << in << ": picked over the window";
                EXPECT_EQ(TakeErrors(), std::vector<std::string>{refusal}) << in << ": the rectangle pick";
                for (const Held &h : Bounds(object)) EXPECT_TRUE(h.IsEmpty()) << in << ": bounded";
                EXPECT_EQ(TakeErrors(), std::vector<std::string>(3, refusal)) << in << ": the bounds";
            }
            for (TVgObject o : {ofKind, served, bareObject}) VgObject_Dispose(o);
        }
    }
}
