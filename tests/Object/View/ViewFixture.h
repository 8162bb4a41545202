/*
 * The fixture of the view tests: the library up (LibraryTest), a view
 * with a recording renderer and a pixmap draw context, and the helpers the
 * tests share (a second view on the same context, whether a context is
 * bound to a view).
 */
#ifndef VG_TEST_VIEW_FIXTURE_H
#define VG_TEST_VIEW_FIXTURE_H

#include "Object/DrawContext/DrawContext.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewStack.h"
#include "VG3D.h"

#include "LibraryTest.h"
#include "RecordingRenderer.h"
#include "SceneDoubles.h"

#include <gtest/gtest.h>

#include <vector>

class ViewTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        pixels.assign(16 * 16, 0);
        TVgPixmapDrawContextData data = {};
        data.pixmap = {pixels.data(), 16, 16, 16 * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        drawContext = VgPixmapDrawContext_New(&data);
        view = VgView_New();
        ASSERT_TRUE(drawContext && view);
        ASSERT_EQ(VgView_SetDrawContext(view, drawContext), kVgSuccess);
    }
    void TearDown() override {
        for (TVgObject o : owned) VgObject_Dispose(o);
        if (view) VgObject_Dispose(view);
        VgObject_Dispose(drawContext);
        LibraryTest::TearDown();
        ResetRecordingRenderers();
        ResetSceneDoubles();
    }
    /* A recording renderer of a new class, set as the view's renderer. */
    TVgObject UseRenderer(const RecordingOptions &options = {}, TVgObjectType type = 'trec') {
        TVgObject renderer = NewRenderer(options, type);
        EXPECT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
        return renderer;
    }
    TVgObject NewRenderer(const RecordingOptions &options, TVgObjectType type) {
        TVgXObjectClass c = RegisterRecordingRenderer(type, options);
        EXPECT_NE(c, nullptr);
        TVgObject renderer = c ? ZmObject_New(c, NULL) : NULL;
        if (renderer) owned.push_back(renderer);
        return renderer;
    }
    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }
    /* The view's current value of a test style's state. */
    uint32_t StateOf(TVgXObjectClass styleClass) {
        uint32_t value = 0xDEAD;
        EXPECT_EQ(ZiViewStack_GetState(view, styleClass, &value), kVgSuccess);
        return value;
    }
    /* The view the draw context is bound to, or NULL. */
    TVgObject Binding() const { return ZiDrawContext_GetPrivate(drawContext)->view; }

    std::vector<uint32_t> pixels;
    TVgObject drawContext = nullptr, view = nullptr;
    std::vector<TVgObject> owned; /* released before the view */
};

#endif
