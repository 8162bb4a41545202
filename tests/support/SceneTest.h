/*
 * What the tests of reading and writing scene files share: small test
 * classes with file methods (a node that holds child objects, a leaf, a
 * class of a run-time type), group classes answering their file methods
 * where the library has none, a writing loop on a view, and a description of
 * an object tree that two trees can be compared by.
 */
#ifndef VG_TEST_SCENE_TEST_H
#define VG_TEST_SCENE_TEST_H

#include "VG3D.h"

#include "IO/File.h"
#include "IO/GroupIO.h"
#include "IO/ReadState.h"
#include "IO/Reference.h"
#include "IO/WriteState.h"
#include "Object/Renderer/WritingRenderer.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Set.h"
#include "Object/SharedObject.h"
#include "Object/String.h"
#include "Object/Unknown/Unknown.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewWriteFile.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace scene_test {

enum : TVgObjectType { kNodeType = 'tnod', kLeafType = 'tlef' };

template <typename F>
TVgXFunctionPointer Method(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

/* The node: a value, a weight and child objects written as its sub-objects. */
struct NodeData {
    uint32_t value;
    float weight;
    std::vector<TVgObject> *children;
};

inline TVgXObjectClass NodeClass() { return ZiObjectHierarchy_FindClassByType(kNodeType); }

inline NodeData *Node(TVgObject node) { return (NodeData *)ZiObjectClass_GetPrivate(NodeClass(), node); }

inline TVgObject NewNode(uint32_t value, float weight) {
    NodeData data = {value, weight, nullptr};
    return ZmObject_New(NodeClass(), &data);
}

/* The node takes a reference of its own. */
inline void AddChild(TVgObject node, TVgObject child) { Node(node)->children->push_back(ZiShared_GetReference(child)); }

inline TVgStatus NodeNew(TVgObject, void *p, const void *parameter) {
    NodeData *n = (NodeData *)p;
    *n = parameter ? *(const NodeData *)parameter : NodeData{};
    n->children = new std::vector<TVgObject>;
    return kVgSuccess;
}
inline void NodeDelete(TVgObject, void *p) {
    NodeData *n = (NodeData *)p;
    for (TVgObject child : *n->children) ZiObject_Dispose(child);
    delete n->children;
}
inline const void *NodePeek(TVgObject node) { return Node(node); }
/* A node takes no child through which it could come to hold itself: no
 * group, no unknown object, no node that keeps objects in its elements or
 * holds such a child (a damaged file can name anything as a child). */
inline bool CouldHoldItsParent(TVgObject child) {
    if (ZiGroup_GetType(child) || ZiUnknown_IsUnknown(child) || ZiReference_IsReference(child)) return true;
    if (child->header.objectClass != NodeClass()) return false;
    if (ZiSet_Contains(child, kVgElementTypeUnknown) || ZiSet_Contains(child, kVgElementTypeSetElement)) return true;
    for (TVgObject grandchild : *Node(child)->children)
        if (CouldHoldItsParent(grandchild)) return true;
    return false;
}

inline TVgObject NodeRead(TVgObject file) {
    uint32_t value = 0;
    float weight = 0;
    if (VgUns32_Read(&value, file) != kVgSuccess || VgFloat32_Read(&weight, file) != kVgSuccess) return nullptr;
    TVgObject node = NewNode(value, weight);
    while (node && !VgFile_IsEndOfContainer(file, node)) {
        TVgObject child = VgFile_ReadObject(file);
        if (child == nullptr) break;
        if (CouldHoldItsParent(child))
            ZiObject_Dispose(child);
        else
            Node(node)->children->push_back(child);
    }
    return node;
}
inline TVgStatus NodeTraverse(TVgObject, const void *data, TVgObject view) {
    const NodeData *n = (const NodeData *)data;
    if (VgXView_SubmitWriteData(view, 8, n, nullptr) != kVgSuccess) return kVgFailure;
    for (TVgObject child : *n->children)
        if (ZiView_SubmitWriteObject(view, child) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}
inline TVgStatus NodeWrite(const void *data, TVgObject file) {
    const NodeData *n = (const NodeData *)data;
    return VgUns32_Write(n->value, file) == kVgSuccess ? VgFloat32_Write(n->weight, file) : (TVgStatus)kVgFailure;
}
inline TVgXFunctionPointer NodeMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectNew: return Method(NodeNew);
        case kVgXMethodTypeObjectDelete: return Method(NodeDelete);
        case kVgXMethodTypeObjectPeek: return Method(NodePeek);
        case kVgXMethodTypeObjectRead: return Method(NodeRead);
        case kVgXMethodTypeObjectTraverse: return Method(NodeTraverse);
        case kVgXMethodTypeObjectWrite: return Method(NodeWrite);
        default: return nullptr;
    }
}

/* The leaf: a value and a short text; the custom class holds a value
 * only and is registered under a run-time (negative) type. */
struct LeafData {
    uint32_t value;
    char text[24];
};

inline TVgXObjectClass LeafClass() { return ZiObjectHierarchy_FindClassByType(kLeafType); }
inline TVgXObjectClass CustomClass() { return ZiObjectHierarchy_FindClassByName("CustomThing"); }

inline LeafData *Leaf(TVgObject leaf) { return (LeafData *)ZiObjectClass_GetPrivate(leaf->header.objectClass, leaf); }

inline TVgObject NewLeaf(TVgXObjectClass c, uint32_t value, const char *text) {
    LeafData data = {value, {}};
    std::snprintf(data.text, sizeof data.text, "%.23s", text);
    return ZmObject_New(c, &data);
}

inline TVgStatus LeafNew(TVgObject, void *p, const void *parameter) {
    *(LeafData *)p = parameter ? *(const LeafData *)parameter : LeafData{};
    return kVgSuccess;
}
inline const void *LeafPeek(TVgObject leaf) { return Leaf(leaf); }
template <TVgXObjectClass (*Class)()>
TVgObject LeafRead(TVgObject file) {
    LeafData data = {};
    char text[kVgStringMaximumLength];
    if (VgUns32_Read(&data.value, file) != kVgSuccess || VgString_Read(text, nullptr, file) != kVgSuccess)
        return nullptr;
    std::snprintf(data.text, sizeof data.text, "%.23s", text);
    return ZmObject_New(Class(), &data);
}
inline TVgStatus LeafTraverse(TVgObject, const void *data, TVgObject view) {
    const LeafData *l = (const LeafData *)data;
    uint32_t size = 4 + VgSize_Pad((uint32_t)std::strlen(l->text) + 1);
    return VgXView_SubmitWriteData(view, size, l, nullptr);
}
inline TVgStatus LeafWrite(const void *data, TVgObject file) {
    const LeafData *l = (const LeafData *)data;
    return VgUns32_Write(l->value, file) == kVgSuccess ? VgString_Write(l->text, file) : (TVgStatus)kVgFailure;
}
/* Drawable, so that display groups take leaves as members. */
template <TVgXObjectClass (*Class)()>
TVgXFunctionPointer LeafMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectNew: return Method(LeafNew);
        case kVgXMethodTypeObjectPeek: return Method(LeafPeek);
        case kVgXMethodTypeObjectRead: return Method(LeafRead<Class>);
        case kVgXMethodTypeObjectTraverse: return Method(LeafTraverse);
        case kVgXMethodTypeObjectWrite: return Method(LeafWrite);
        default: return nullptr;
    }
}

/* Groups with file methods, where the library registers none: a plain
 * group and a display group with its state, as the group family makes them. */
inline TVgStatus DisplayNew(TVgObject, void *p, const void *) {
    *(TVgDisplayGroupState *)p = 61;
    return kVgSuccess;
}
inline TVgXFunctionPointer GroupMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectNew: return Method(ZiGroupBase_New);
        case kVgXMethodTypeObjectDelete: return Method(ZiGroupBase_Delete);
        case kVgXMethodTypeObjectRead: return Method(ZiGroup_Read);
        case kVgXMethodTypeObjectTraverse: return Method(ZiGroup_Traverse);
        default: return nullptr;
    }
}
inline TVgXFunctionPointer DisplayGroupMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeObjectNew: return Method(DisplayNew);
        case kVgXMethodTypeObjectRead: return Method(ZiDisplayGroup_Read);
        case kVgXMethodTypeObjectTraverse: return Method(ZiDisplayGroup_Traverse);
        default: return nullptr;
    }
}

/* Registers what a test needs and the library lacks; call after each
 * start of the library. */
inline bool RegisterClasses() {
    bool ok = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kNodeType, "TestNode", NodeMeta, nullptr, 0,
                                                    sizeof(NodeData)) != nullptr;
    ok = ok && ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kLeafType, "TestLeaf", LeafMeta<LeafClass>,
                                                     nullptr, 0, sizeof(LeafData)) != nullptr;
    TVgObjectType custom = 0;
    ok = ok && ZiObjectHierarchy_RegisterClass(kVgSharedTypeShape, &custom, "CustomThing", LeafMeta<CustomClass>,
                                               nullptr, 0, sizeof(LeafData)) != nullptr;
    if (ok && ZiObjectHierarchy_FindClassByType(kVgShapeTypeGroup) == nullptr) {
        ok = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeGroup, "Group", GroupMeta, nullptr,
                                                   0, sizeof(TVgGroupPrivate)) != nullptr &&
             ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGroup, kVgGroupTypeDisplay, "DisplayGroup",
                                                   DisplayGroupMeta, nullptr, 0,
                                                   sizeof(TVgDisplayGroupState)) != nullptr &&
             ZiDisplayGroupState_RegisterClass() == kVgSuccess;
    }
    return ok;
}

/* A writing loop on a view of its own, over a file open for writing: what
 * is submitted goes through the writing renderer as an application's
 * submissions do. */
class WritingLoop {
public:
    explicit WritingLoop(TVgObject file) : file(file) {
        view = ZiView_New();
        started = view && ZiView_StartWriting(view, file) == kVgSuccess;
    }
    ~WritingLoop() {
        if (started) End();
        if (view) ZiObject_Dispose(view);
    }
    WritingLoop(const WritingLoop &) = delete;
    WritingLoop &operator=(const WritingLoop &) = delete;

    bool Submit(TVgObject object) { return ZiView_SubmitObject(view, object) == kVgSuccess; }
    TVgViewStatus End() {
        started = false;
        return ZiView_EndWriting(view);
    }

    TVgObject file;
    TVgObject view = nullptr;
    bool started = false;
};

/* A description of an object tree: kinds, values and children in order;
 * a shared object met again is named by the number it got the first time,
 * so two trees compare equal when they have the same structure and the
 * same sharing. Floats are printed to 7 significant digits. */
/* A display group whose state keeps it out of files. */
inline bool IsUnwritten(TVgObject object) {
    TVgDisplayGroupState state = 0;
    return ZiGroup_GetType(object) == kVgGroupTypeDisplay && ZiDisplayGroup_GetState(object, &state) &&
           !(state & kVgDisplayGroupStateMaskIsWritten);
}

class Describer {
public:
    /* Expanded, every occurrence is described whole (as a stream file
     * writes them). */
    explicit Describer(bool expand = false) : expand(expand) {}

    std::string operator()(TVgObject object) {
        if (object == nullptr) return "null";
        auto seen = numbers.find(object);
        if (seen != numbers.end() && !expand) return "@" + std::to_string(seen->second);
        uint32_t number = (uint32_t)numbers.size();
        numbers[object] = number;
        std::string self = expand ? "" : "#" + std::to_string(number);
        TVgXObjectClass c = object->header.objectClass;
        char text[64];
        if (c == NodeClass()) {
            NodeData *n = Node(object);
            std::snprintf(text, sizeof text, "N%s(%u,%.7g)[", self.c_str(), n->value, n->weight);
            std::string out = text;
            for (TVgObject child : *n->children) out += (*this)(child) + ",";
            return out + "]";
        }
        if (c == LeafClass() || c == CustomClass()) {
            std::snprintf(text, sizeof text, "%s%s(%u,", c == LeafClass() ? "L" : "C", self.c_str(),
                          Leaf(object)->value);
            return text + std::string(Leaf(object)->text) + ")";
        }
        if (ZiGroup_GetType(object) != 0) {
            TVgDisplayGroupState state = 0;
            ZiDisplayGroup_GetState(object, &state);
            std::string out = "G" + self + "(" + std::to_string(state) + "){";
            TVgGroupPosition at = nullptr;
            for (ZiGroup_GetFirstPosition(object, &at); at; ZiGroup_GetNextPosition(object, &at))
                if (!IsUnwritten(at->object)) out += (*this)(at->object) + ",";
            return out + "}";
        }
        if (const TVgUnknownBinaryPrivate *b = ZiUnknownBinary_GetPrivate(object)) {
            TVgObjectType type = b->unknownBinaryData.objectType;
            std::string out = "B" + self + "(" + (type < 0 ? "neg" : std::to_string(type)) + "," +
                              std::to_string(b->unknownBinaryData.size) + "," + (b->typeString ? b->typeString : "-") +
                              ",";
            for (uint32_t i = 0; i < b->unknownBinaryData.size; ++i)
                out += std::to_string(b->unknownBinaryData.contents[i]) + ".";
            return out + ")";
        }
        if (const TVgUnknownTextData *t = ZiUnknownText_GetPrivate(object))
            return "T" + self + "(" + t->objectName + ":" + (t->contents ? t->contents : "") + ")";
        if (ZiCString_IsCString(object)) {
            char *string = nullptr;
            ZiCString_GetString(object, &string);
            std::string out = "S" + self + "(" + (string ? string : "") + ")";
            ZiCString_EmptyData(&string);
            return out;
        }
        return std::string("?") + (c->name ? c->name : "");
    }

    /* A group without its members, as reading object by object gives it. */
    std::string Shallow(TVgObject group) {
        auto seen = numbers.find(group);
        if (seen != numbers.end()) return "@" + std::to_string(seen->second);
        uint32_t number = (uint32_t)numbers.size();
        numbers[group] = number;
        TVgDisplayGroupState state = 0;
        ZiDisplayGroup_GetState(group, &state);
        return "G#" + std::to_string(number) + "(" + std::to_string(state) + ")";
    }

private:
    bool expand;
    std::map<TVgObject, uint32_t> numbers;
};

/* The roots as a file holds them: unwritten display groups left out. */
inline std::string Describe(const std::vector<TVgObject> &roots, bool expand = false) {
    Describer describe(expand);
    std::string out;
    for (TVgObject root : roots)
        if (!IsUnwritten(root)) out += describe(root) + "\n";
    return out;
}

}  // namespace scene_test

#endif
