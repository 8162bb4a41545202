/*
 * A renderer class for tests that records every call the view makes of it,
 * in order, as short texts ("startFrame", "update tst1 3", "geometry tgm1"),
 * and answers what the test scripts. A test registers up to four such
 * classes with the options it needs; each class's entries carry its prefix
 * when one is given.
 */
#ifndef VG_TEST_RECORDING_RENDERER_H
#define VG_TEST_RECORDING_RENDERER_H

#include "VgAttribute.h"
#include "VgRenderer.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct RecordingOptions {
    std::string prefix; /* put before each entry with a space, when not empty */
    bool endFrame = false; /* finishes its frames on its own ('rdsy') */
    bool flushFrame = false;
    bool pushPop = false;
    bool cameras = false, lights = false; /* answers 'rdcs' and 'rdls' */
    bool styles = false, attributeSets = false; /* answers 'rdys' and 'rdas' */
    std::vector<TVgObjectType> updates; /* style and shader classes whose state it takes */
    std::vector<TVgAttributeType> attributes; /* attribute types it takes */
    std::vector<TVgObjectType> geometries; /* geometry classes it draws itself */
};

/* What the renderers answer, and what they have been called with. */
struct RecordingScript {
    std::vector<std::string> calls;
    std::deque<TVgViewStatus> endPass; /* answered in turn; done when empty */
    TVgStatus startFrame = kVgSuccess, startPass = kVgSuccess, push = kVgSuccess, endFrame = kVgSuccess;
    TVgStatus update = kVgSuccess; /* of every state and attribute update */
    /* Run inside the renderer's calls, after they are recorded. */
    std::function<void(TVgObject view)> onStartPass, onEndPass, onGeometry;
    void Clear();
};

extern RecordingScript gRecording;

/* Registers a recording renderer class of the type under 'rddr'; NULL when
 * the registration fails or all four classes are in use. Registrations are
 * forgotten by ResetRecordingRenderers (call it when the library stops). */
TVgXObjectClass RegisterRecordingRenderer(TVgObjectType type, const RecordingOptions &options);
void ResetRecordingRenderers();

/* The calls recorded since the last Clear, joined with ", ". */
std::string RecordedCalls();
/* The entries that begin with the text. */
std::vector<std::string> RecordedCallsStartingWith(const std::string &start);

#endif
