/*
 * The recording renderer: four class slots whose metahandlers answer from
 * each slot's options, and per-kind update methods made once per state
 * class or attribute type so that each entry names what it updates.
 */
#include "RecordingRenderer.h"

#include "MethodCast.h"

#include "VgObject.h"

#include "Object/ObjectHierarchy.h"

#include <cstdio>
#include <cstring>

// The metahandlers and methods below are plain functions with no test context, so what they answer
// and what they record passes through this one object, shared by every registered class.
RecordingScript gRecording;

void RecordingScript::Clear() {
    calls.clear();
    endPass.clear();
    // With the queue above emptied too, each answer is back to its default: success from the
    // scripted calls and done from endPass.
    startFrame = startPass = push = endFrame = update = kVgSuccess;
    onStartPass = onEndPass = onGeometry = nullptr;
}

namespace {

// kSlots bounds the classes registered at one time; kKinds bounds the distinct update types, and
// separately the attribute types, that all slots together can number.
enum { kSlots = 4, kKinds = 16 };

// Read at each metahandler query and each recorded entry, so a slot's answers follow what is
// stored here at that moment.
RecordingOptions gOptions[kSlots];
bool gUsed[kSlots];
/* What the K-th update method updates: a state class or an attribute type. */
TVgObjectType gUpdateTypes[kKinds];
// The first gUpdateCount entries of the table are in use. The numbering is shared by the slots, so
// a type listed by two classes has one K and two methods, one for each N.
int gUpdateCount;
TVgAttributeType gAttributeTypes[kKinds];
int gAttributeCount;

/* A type code as it is written ('tgm1'), first character in the high byte. */
std::string iType(TVgObjectType type) {
    std::string text;
    // The cast keeps the shift on unsigned bits, as a type may be negative. The shifts 24, 16, 8
    // and 0 take 't', 'g', 'm' and '1' of 'tgm1' in turn.
    for (int shift = 24; shift >= 0; shift -= 8) text += (char)(((uint32_t)type >> shift) & 0xFF);
    return text;
}

template <int N>
void iRecord(const std::string &entry) {
    // With the prefix "a", "startFrame" is recorded as "a startFrame".
    const std::string &prefix = gOptions[N].prefix;
    gRecording.calls.push_back(prefix.empty() ? entry : prefix + " " + entry);
}

// The last entry of types is the class's own type, with its ancestors before it; "none" stands for
// a NULL class.
std::string iClassType(TVgXObjectClass c) { return c ? iType(c->types[c->nTypes - 1]) : "none"; }

template <int N>
TVgStatus StartFrame(TVgObject, void *, TVgObject) {
    iRecord<N>("startFrame");
    return gRecording.startFrame;
}
template <int N>
TVgStatus StartPass(TVgObject view, void *, TVgObject, TVgObject) {
    iRecord<N>("startPass");
    // The callback runs between the recording and the answer, so whatever it submits is logged
    // after "startPass", and it can still change the status returned below.
    if (gRecording.onStartPass) gRecording.onStartPass(view);
    return gRecording.startPass;
}
template <int N>
TVgViewStatus EndPass(TVgObject view, void *) {
    iRecord<N>("endPass");
    if (gRecording.onEndPass) gRecording.onEndPass(view);
    // Tested after the callback, which may therefore queue a status for the pass that is ending.
    // With two statuses queued, the first two passes take them and the third is done.
    if (gRecording.endPass.empty()) return kVgViewStatusDone;
    TVgViewStatus status = gRecording.endPass.front();
    gRecording.endPass.pop_front();
    return status;
}
template <int N>
void Cancel(TVgObject, void *) {
    iRecord<N>("cancel");
}
template <int N>
TVgStatus EndFrame(TVgObject, void *, TVgObject) {
    iRecord<N>("endFrame");
    return gRecording.endFrame;
}
template <int N>
TVgStatus FlushFrame(TVgObject, void *, TVgObject) {
    iRecord<N>("flushFrame");
    return kVgSuccess;
}
template <int N>
TVgStatus Push(TVgObject, void *) {
    iRecord<N>("push");
    return gRecording.push;
}
template <int N>
void Pop(TVgObject, void *) {
    iRecord<N>("pop");
}
template <int N>
TVgStatus SubmitCamera(TVgObject, void *, TVgXObjectClass c, TVgObject, const void *) {
    iRecord<N>("camera " + iClassType(c));
    return kVgSuccess;
}
template <int N>
TVgStatus SubmitLight(TVgObject, void *, TVgXObjectClass c, TVgObject, const void *) {
    iRecord<N>("light " + iClassType(c));
    return kVgSuccess;
}
template <int N>
TVgStatus SubmitStyle(TVgObject, void *, TVgXObjectClass c, TVgObject, const void *) {
    iRecord<N>("style " + iClassType(c));
    return kVgSuccess;
}
template <int N>
TVgStatus SubmitAttributeSet(TVgObject, void *, TVgXObjectClass, TVgObject, const void *) {
    iRecord<N>("attributeSet");
    return kVgSuccess;
}
template <int N>
TVgStatus SubmitGeometry(TVgObject view, void *, TVgObject geometry, const void *) {
    // A geometry object is named by its own class; without an object the entry is "geometry
    // immediate", whatever class was passed.
    iRecord<N>("geometry " + (geometry ? iClassType(geometry->header.objectClass) : std::string("immediate")));
    if (gRecording.onGeometry) gRecording.onGeometry(view);
    return kVgSuccess;
}

/* State updates: the value is the state's first four bytes. */
template <int N, int K>
TVgStatus UpdateState(TVgObject, void *, const void *state) {
    uint32_t value = 0;
    // Copied rather than read through a cast pointer, so the state needs no particular type or
    // alignment, but it must hold at least four bytes. A NULL state is recorded as 0.
    if (state) memcpy(&value, state, sizeof value);
    // An update method is not told which type it is called for; K, fixed when the method was
    // looked up, supplies it. A 'tst1' state holding 3 gives "update tst1 3".
    iRecord<N>("update " + iType(gUpdateTypes[K]) + " " + std::to_string(value));
    return gRecording.update;
}

/* Attribute updates: the value's first component, or "none". */
template <int N, int K>
TVgStatus UpdateAttribute(TVgObject, void *, const void *data) {
    char text[64] = "none";
    if (data) {
        float first;
        memcpy(&first, data, sizeof first);
        // %g drops trailing zeros, so 0.5 is recorded as "0.5" and 1.0 as "1".
        snprintf(text, sizeof text, "%g", (double)first);
    }
    iRecord<N>("attribute " + std::to_string(gAttributeTypes[K]) + " " + text);
    return gRecording.update;
}

// Turns a run-time type into a method made at compile time: the fold tries K from 0 to kKinds - 1
// and keeps the first match. The test against gUpdateCount skips entries left in the table by an
// earlier registration. NULL when the type has no number.
template <int N, int... K>
TVgXFunctionPointer iUpdateFor(TVgObjectType type, std::integer_sequence<int, K...>) {
    TVgXFunctionPointer found = NULL;
    ((found == NULL && K < gUpdateCount && gUpdateTypes[K] == type ? (void)(found = Fn(UpdateState<N, K>)) : (void)0),
     ...);
    return found;
}

// The same search as iUpdateFor, over the attribute table and its own count.
template <int N, int... K>
TVgXFunctionPointer iAttributeFor(TVgAttributeType type, std::integer_sequence<int, K...>) {
    TVgXFunctionPointer found = NULL;
    ((found == NULL && K < gAttributeCount && gAttributeTypes[K] == type ? (void)(found = Fn(UpdateAttribute<N, K>))
                                                                         : (void)0),
     ...);
    return found;
}

template <typename T>
bool iListed(const std::vector<T> &list, T value) {
    for (const T &v : list)
        if (v == value) return true;
    return false;
}

/* The per-kind metahandlers answer from the slot's options. */
template <int N>
TVgXFunctionPointer StyleUpdates(TVgXMethodType type) {
    // The list is checked before the number because the numbering is shared: a type that only
    // another slot asked for has a K, yet must get NULL here.
    return iListed(gOptions[N].updates, (TVgObjectType)type)
               ? iUpdateFor<N>(type, std::make_integer_sequence<int, kKinds>{})
               : NULL;
}
template <int N>
TVgXFunctionPointer AttributeUpdates(TVgXMethodType type) {
    return iListed(gOptions[N].attributes, (TVgAttributeType)type)
               ? iAttributeFor<N>(type, std::make_integer_sequence<int, kKinds>{})
               : NULL;
}
template <int N>
TVgXFunctionPointer GeometrySubmits(TVgXMethodType type) {
    // One method serves every listed geometry class, as it reads the class from the object it is
    // given.
    return iListed(gOptions[N].geometries, (TVgObjectType)type) ? Fn(SubmitGeometry<N>) : NULL;
}

// The frame start, pass start, pass end and cancel methods are answered for every slot; the others
// depend on the slot's options, with NULL telling the view that the renderer lacks the method.
template <int N>
TVgXFunctionPointer Meta(TVgXMethodType m) {
    const RecordingOptions &o = gOptions[N];
    switch (m) {
        case kVgXMethodTypeRendererStartFrame: return Fn(StartFrame<N>);
        case kVgXMethodTypeRendererStartPass: return Fn(StartPass<N>);
        case kVgXMethodTypeRendererEndPass: return Fn(EndPass<N>);
        case kVgXMethodTypeRendererCancel: return Fn(Cancel<N>);
        case kVgXMethodTypeRendererEndFrame: return o.endFrame ? Fn(EndFrame<N>) : NULL;
        case kVgXMethodTypeRendererFlushFrame: return o.flushFrame ? Fn(FlushFrame<N>) : NULL;
        case kVgXMethodTypeRendererPush: return o.pushPop ? Fn(Push<N>) : NULL;
        case kVgXMethodTypeRendererPop: return o.pushPop ? Fn(Pop<N>) : NULL;
        case kVgXMethodTypeRendererSubmitCamera: return o.cameras ? Fn(SubmitCamera<N>) : NULL;
        case kVgXMethodTypeRendererSubmitLight: return o.lights ? Fn(SubmitLight<N>) : NULL;
        case kVgXMethodTypeRendererSubmitStyle: return o.styles ? Fn(SubmitStyle<N>) : NULL;
        case kVgXMethodTypeRendererSubmitAttributeSet: return o.attributeSets ? Fn(SubmitAttributeSet<N>) : NULL;
        case kVgXMethodTypeRendererUpdateStyleMetaHandler:
        // Styles and shaders share one list and one handler. An empty list answers NULL for the
        // handler itself, not a handler that refuses each type.
        case kVgXMethodTypeRendererUpdateShaderMetaHandler: return o.updates.empty() ? NULL : Fn(StyleUpdates<N>);
        case kVgXMethodTypeRendererUpdateAttributeMetaHandler:
            return o.attributes.empty() ? NULL : Fn(AttributeUpdates<N>);
        case kVgXMethodTypeRendererSubmitGeometryMetaHandler:
            return o.geometries.empty() ? NULL : Fn(GeometrySubmits<N>);
        default: return NULL;
    }
}

// Links a slot chosen at run time to the methods compiled for it. It needs one entry for each
// slot, as an entry left out would be a NULL metahandler.
const TVgXMetaHandler kMetas[kSlots] = {Meta<0>, Meta<1>, Meta<2>, Meta<3>};

// Gives a value the next free number unless it already has one. Once kKinds values are numbered a
// new one gets none, and the lookup for it then answers NULL.
void iNumber(TVgObjectType *table, int *count, TVgObjectType value) {
    for (int k = 0; k < *count; ++k)
        if (table[k] == value) return;
    if (*count < kKinds) table[(*count)++] = value;
}

}  // namespace

TVgXObjectClass RegisterRecordingRenderer(TVgObjectType type, const RecordingOptions &options) {
    int slot = 0;
    while (slot < kSlots && gUsed[slot]) ++slot;
    if (slot == kSlots) return NULL;
    // The numbers and options are stored before the class is registered, so the metahandler
    // already answers from them if it is queried during registration.
    for (TVgObjectType t : options.updates) iNumber(gUpdateTypes, &gUpdateCount, t);
    for (TVgAttributeType t : options.attributes) iNumber(gAttributeTypes, &gAttributeCount, t);
    gOptions[slot] = options;
    TVgXObjectClass c =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, type, NULL, kMetas[slot], NULL, 0, 0);
    // Marked only on success, so that a failed registration leaves the slot for the next call.
    if (c) gUsed[slot] = true;
    return c;
}

void ResetRecordingRenderers() {
    for (int i = 0; i < kSlots; ++i) {
        gUsed[i] = false;
        gOptions[i] = RecordingOptions();
    }
    // Only the counts go back to 0; the old table entries stay but are out of reach until they are
    // overwritten.
    gUpdateCount = gAttributeCount = 0;
    gRecording.Clear();
}

std::string RecordedCalls() {
    std::string joined;
    for (const std::string &call : gRecording.calls) joined += (joined.empty() ? "" : ", ") + call;
    return joined;
}

// The comparison covers the whole entry, prefix included: for a class with the prefix "a", its
// updates are found by "a update", not by "update". An empty text matches every entry.
std::vector<std::string> RecordedCallsStartingWith(const std::string &start) {
    std::vector<std::string> found;
    for (const std::string &call : gRecording.calls)
        if (call.compare(0, start.size(), start) == 0) found.push_back(call);
    return found;
}
