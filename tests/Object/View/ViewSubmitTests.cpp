/*
 * Submitting to a view: the guard outside and inside a cancelled loop, the
 * family checks of the exports, styles that change the state whether or not
 * the renderer takes them, geometries the renderer does not draw decomposed,
 * groups and the view state of their content, single attributes with their
 * value checks, and the attribute set in force told to the renderer one
 * changed attribute at a time.
 */
#include "ViewFixture.h"

#include "Object/AttributeSet.h"
#include "Object/View/ViewStack.h"

#include <functional>

namespace {

// The helpers rely on what the base fixture holds: the view under test, the log of posted errors
// and warnings, and Own. The recording in gRecording is global, so a test clears it before the
// call whose effect it wants to read on its own.
class SubmitTest : public ViewTest {
protected:
    TVgObject Style(TVgXObjectClass c, uint32_t value) { return Own(NewTestStyle(c, value)); }
    // Only a bare pointer reaches VgAttributeSet_Add, so each vector must hold as many floats as
    // its attribute type needs: three for a diffuse colour, one for the ambient coefficient. An
    // empty list gives an empty set.
    TVgObject AttributeSet(std::initializer_list<std::pair<TVgAttributeType, std::vector<float>>> values) {
        TVgObject set = Own(VgAttributeSet_New());
        for (const auto &[t, v] : values) EXPECT_EQ(VgAttributeSet_Add(set, t, v.data()), kVgSuccess);
        return set;
    }
    // Submits the geometry and returns just the attribute calls this caused, because the recording
    // is emptied first and the geometry call itself is filtered out. It needs a started loop,
    // since a submit outside one fails. An empty result means the renderer had nothing new to be
    // told.
    std::vector<std::string> Draw(TVgObject geometry) {
        gRecording.calls.clear();
        EXPECT_EQ(VgObject_Submit(geometry, view), kVgSuccess);
        return RecordedCallsStartingWith("attribute");
    }
};

// ZiView_StartRendering is left out here on purpose of the test. The text expected in the log is
// the name of the inner function even when the call enters by a public one: VgPush_Submit has to
// post "ZiView_PushState".
TEST_F(SubmitTest, OutsideALoopEverySubmitPostsItsNameAndFails) {
    UseRenderer();
    TVgXObjectClass styleClass = RegisterTestStyle('tsty');
    TVgObject style = Style(styleClass, 1), set = AttributeSet({});
    // The style class and this one value go to the shader, camera, light and geometry calls as
    // well. The error expected is still the missing loop, not a class of the wrong family.
    const uint32_t value = 1;
    const TVgBoundingBox box = {{0, 0, 0}, {1, 1, 1}, kVgFalse};
    const std::pair<const char *, std::function<TVgStatus()>> cases[] = {
        {"ZiView_SubmitObject", [&] { return VgObject_Submit(style, view); }},
        {"ZiView_SubmitStyle", [&] { return ZiView_SubmitStyle(view, styleClass, NULL, &value); }},
        {"ZiView_SubmitAttributeSet", [&] { return ZiView_SubmitAttributeSet(view, ZgAttributeSetClass, set, NULL); }},
        {"ZiView_SubmitAttribute",
         [&] { return ZiView_SubmitAttribute(view, kVgAttributeTypeSpecularControl, &value); }},
        {"ZiView_SubmitShader", [&] { return ZiView_SubmitShader(view, styleClass, NULL, &value); }},
        {"ZiView_SubmitTransform", [&] { return ZiView_SubmitTransform(view, styleClass, NULL, &value); }},
        {"ZiView_SubmitCamera", [&] { return ZiView_SubmitCamera(view, styleClass, NULL, &value); }},
        {"ZiView_SubmitLight", [&] { return ZiView_SubmitLight(view, styleClass, NULL, &value); }},
        {"ZiView_SubmitGeometry", [&] { return ZiView_SubmitGeometry(view, styleClass, NULL, &value); }},
        {"ZiView_IsBoundingBoxVisible", [&] { return VgView_IsBoundingBoxVisible(view, &box); }},
        {"ZiView_PushState", [&] { return VgPush_Submit(view); }},
        {"ZiView_PopState", [&] { return VgPop_Submit(view); }},
    };
    for (const auto &[name, call] : cases) {
        // Clearing per case ties the posted name to this call, so an error left by the case before
        // cannot satisfy the check.
        log->Clear();
        EXPECT_EQ(call(), kVgFailure) << name;
        EXPECT_TRUE(Posted(log->errors, kVgErrorViewNotStarted, name));
    }
    EXPECT_EQ(RecordedCalls(), "") << "nothing reached the renderer";
    // A style of value 1 was submitted twice above, once as an object and once through its class,
    // so a state of 0 shows that neither left a trace.
    EXPECT_EQ(StateOf(styleClass), 0u) << "nor the state";
}

// No loop is started, so these refusals must come from the argument checks alone. The expected
// error is kVgErrorInvalidObject, where the test above expects kVgErrorViewNotStarted for objects
// of the right family.
TEST_F(SubmitTest, TheExportsCheckTheFamilyOfWhatIsSubmitted) {
    UseRenderer();
    TVgObject style = Style(RegisterTestStyle('tsty'), 1);
    TVgObject geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
    TVgObject plainGroup = Own(NewTestGroup(kVgShapeTypeGroup));
    // The name is the parameter the error must blame, which tells which argument was refused: with
    // a style given for the view, VgPush_Submit reports "view". The plain group is a group but not
    // a display group, so VgDisplayGroup_Submit refuses it as "group".
    const struct {
        std::function<TVgStatus()> call;
        const char *name;
    } refusals[] = {
        {[&] { return VgObject_Submit(NULL, view); }, "object"},
        {[&] { return VgObject_Submit(style, NULL); }, "view"},
        {[&] { return VgStyle_Submit(geometry, view); }, "style"},
        {[&] { return VgGeometry_Submit(style, view); }, "geometry"},
        {[&] { return VgShader_Submit(style, view); }, "shader"},
        {[&] { return VgTransform_Submit(style, view); }, "transform"},
        {[&] { return VgAttributeSet_Submit(style, view); }, "attributeSet"},
        {[&] { return VgDisplayGroup_Submit(plainGroup, view); }, "group"},
        {[&] { return VgPush_Submit(style); }, "view"},
    };
    for (const auto &r : refusals) {
        log->Clear();
        EXPECT_EQ(r.call(), kVgFailure) << r.name;
        EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, r.name));
    }
    const TVgBoundingBox box = {};
    // The answer is a boolean, so a refused call returns the same kVgFalse as a box that is out of
    // sight. The posted error is what tells the two apart.
    EXPECT_EQ(VgView_IsBoundingBoxVisible(view, NULL), kVgFalse);
    EXPECT_TRUE(Posted(log->errors, kVgErrorParameterNULL, "bbox"));
    EXPECT_EQ(VgView_IsBoundingBoxVisible(style, &box), kVgFalse);
}

TEST_F(SubmitTest, AStyleChangesTheStateWhetherOrNotTheRendererTakesIt) {
    TVgXObjectClass styleClass = RegisterTestStyle('tsty');
    for (bool takesStyles : {false, true}) {
        RecordingOptions options;
        options.styles = takesStyles;
        // The two passes use different renderer options, so each gives its renderer a type of its
        // own.
        UseRenderer(options, takesStyles ? 'trs1' : 'trs0');
        ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
        // Starting the loop records calls too, such as startFrame and startPass, and these must go
        // before the exact comparison below.
        gRecording.calls.clear();
        EXPECT_EQ(VgStyle_Submit(Style(styleClass, 3), view), kVgSuccess);
        // The state becomes 3 in both passes, while the recording stays empty in the pass without
        // style methods. The view therefore keeps the style itself and does not depend on the
        // renderer for it.
        EXPECT_EQ(StateOf(styleClass), 3u);
        EXPECT_EQ(RecordedCalls(), takesStyles ? "style tsty" : "");
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    }
}

TEST_F(SubmitTest, AGeometryTheRendererDoesNotDrawIsDecomposedIntoOnesItDoes) {
    RecordingOptions options;
    options.geometries = {'tgm1'};
    UseRenderer(options);
    RegisterTestGeometry('tgm1');
    // The second argument lists the kinds a geometry breaks down into. Only 'tgm1' has a renderer
    // method, so 'tgm3' first yields a 'tgm2' and a 'tgm1', and that 'tgm2' yields two more
    // 'tgm1', which makes the three calls expected below.
    TVgXObjectClass pair = RegisterTestGeometry('tgm2', {'tgm1', 'tgm1'});
    TVgXObjectClass nested = RegisterTestGeometry('tgm3', {'tgm2', 'tgm1'});
    // This kind is registered directly, without a list of parts, so it can be neither drawn by
    // this renderer nor broken down into something that can.
    TVgXObjectClass bare = ZiObjectHierarchy_RegisterClassByType('gmtr', 'tgm4', "Bare", NULL, NULL, 0, 0);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    EXPECT_FALSE(ZiView_RendererHasGeometryMethod(view, pair));
    EXPECT_TRUE(ZiView_RendererHasGeometryMethod(view, ZiObjectHierarchy_FindClassByType('tgm1')));
    gRecording.calls.clear();
    EXPECT_EQ(VgGeometry_Submit(Own(NewTestObject(nested)), view), kVgSuccess);
    EXPECT_EQ(RecordedCalls(), "geometry tgm1, geometry tgm1, geometry tgm1");

    log->Clear();
    gRecording.calls.clear();
    const uint32_t data = 0;
    // The submit succeeds although nothing is drawn, so one unsupported kind does not stop a
    // scene. A caller that looks only at the status will not notice it; the posted error carries
    // the news.
    EXPECT_EQ(ZiView_SubmitGeometry(view, bare, NULL, &data), kVgSuccess) << "an unsupported kind is skipped";
    EXPECT_TRUE(Posted(log->errors, kVgErrorUnsupportedValue, "Renderer does not support 'Bare'"));
    EXPECT_EQ(RecordedCalls(), "");
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

/* A renderer's geometry methods are kept for the kinds directly below the
 * geometry class. A class registered below a kind registers whether or not
 * the renderer names it, and is decomposed through its own class: never
 * drawn by the method of the kind that shares its sibling index. */
TEST_F(SubmitTest, AClassBelowAKindIsDecomposedNotDrawnAsAnotherKind) {
    TVgXObjectClass other = RegisterTestGeometry('tgm2');
    ASSERT_NE(other, nullptr);
    /* The kind that the first class below 'tgm2' meets at its index. */
    TVgXObjectClass kind = NULL;
    TVgSubClassData kinds = {0, nullptr};
    ASSERT_EQ(VgObjectHierarchy_GetSubClassData(kVgShapeTypeGeometry, &kinds), kVgSuccess);
    // The first class registered below 'tgm2' gets sibling index 0 among its own siblings, so the
    // search wants the kind with index 0 directly below the geometry class. The assertion on both
    // indexes further down confirms the match.
    for (uint32_t i = 0; i < kinds.numClasses; ++i)
        if (TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(kinds.classTypes[i]); c->siblingIndex == 0) kind = c;
    // Gives back the list that VgObjectHierarchy_GetSubClassData filled. The pointer in kind stays
    // usable because it refers to the class, not into the list.
    VgObjectHierarchy_EmptySubClassData(&kinds);
    ASSERT_NE(kind, nullptr);
    // The last entry of types is the class's own type, which is what the renderer has to name to
    // get a method for this kind.
    const TVgObjectType kindType = kind->types[kind->nTypes - 1];
    for (bool rendererNamesIt : {false, true}) {
        RecordingOptions options;
        options.geometries = {kindType};
        if (rendererNamesIt) options.geometries.push_back('tgs2');
        UseRenderer(options, rendererNamesIt ? 'trs1' : 'trs0');
        TVgXObjectClass below = ZiObjectHierarchy_RegisterClassByType('tgm2', 'tgs2', "Below", NULL, NULL, 0, 0);
        ASSERT_NE(below, nullptr) << "registered below a kind, renderer names it: " << rendererNamesIt;
        // This clash is what the test is about. With equal indexes, a lookup by sibling index
        // alone would find the method of kind and draw the lower class with it, so the test means
        // nothing if the indexes differ.
        ASSERT_EQ(below->siblingIndex, kind->siblingIndex);
        ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
        EXPECT_TRUE(ZiView_RendererHasGeometryMethod(view, kind));
        // The answer stays false in the second pass too, where the renderer names 'tgs2' itself,
        // because methods are kept only for kinds directly below the geometry class.
        EXPECT_FALSE(ZiView_RendererHasGeometryMethod(view, below));
        log->Clear();
        gRecording.calls.clear();
        const uint32_t data = 0;
        EXPECT_EQ(ZiView_SubmitGeometry(view, below, NULL, &data), kVgSuccess);
        EXPECT_EQ(RecordedCalls(), "") << "not drawn as the kind at its index";
        EXPECT_TRUE(Posted(log->errors, kVgErrorUnsupportedValue, "Renderer does not support 'Below'"));
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
        // The class must go before the next pass, which registers 'tgs2' again and needs it to get
        // index 0 once more.
        EXPECT_EQ(ZiObjectHierarchy_UnregisterClass(below), kVgSuccess);
    }
}

TEST_F(SubmitTest, GroupsDecideWhatIsDrawnAndWhereTheirStateEnds) {
    RecordingOptions options;
    options.geometries = {'tgm1'};
    UseRenderer(options);
    TVgXObjectClass styleClass = RegisterTestStyle('tsty');
    TVgObject geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
    std::vector<uint32_t> drawnWith;
    // The recording does not say which style was in force, so the hook notes the state at the
    // moment of each geometry call. Reading it after the submit would be too late, as the groups
    // have popped their state by then.
    gRecording.onGeometry = [&](TVgObject) { drawnWith.push_back(StateOf(styleClass)); };

    /* outer group of the same kind: [inner group: style 5, geometry], geometry
     * (a display group takes no plain group) */
    struct Case {
        TVgObjectType innerType;
        TVgDisplayGroupState innerState;
        // The inner geometry comes first, then the outer one. In the first case the inner sees 5,
        // the group's end restores the state and the outer sees 0. Inline groups skip the push, so
        // the 5 stays and gives {5, 5}. An inner group that is not drawn leaves a single entry,
        // the outer geometry with 0.
        std::vector<uint32_t> drawn; /* the style in force at each geometry */
    } const cases[] = {
        {kVgGroupTypeDisplay, 61, {5, 0}}, /* its own state ends with it */
        {kVgGroupTypeDisplay, 61 | kVgDisplayGroupStateMaskIsInline, {5, 5}},
        {kVgShapeTypeGroup, 0, {5, 5}}, /* a plain group never pushes */
        {kVgGroupTypeDisplay, 0, {0}}, /* not drawn: nothing inside reaches the renderer */
    };
    for (const Case &c : cases) {
        TVgObject outer = Own(NewTestGroup(c.innerType)), inner = Own(NewTestGroup(c.innerType));
        // Only the inner display group is given a state; the outer one keeps what it was made
        // with. The 0 in the plain group's case is not used.
        if (c.innerType == kVgGroupTypeDisplay) SetDisplayGroupState(inner, c.innerState);
        // The same geometry object sits in both groups, so drawnWith gets one entry for each place
        // where it is reached.
        ASSERT_TRUE(AddToGroup(inner, Style(styleClass, 5)) && AddToGroup(inner, geometry));
        ASSERT_TRUE(AddToGroup(outer, inner) && AddToGroup(outer, geometry));
        drawnWith.clear();
        ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
        EXPECT_EQ(VgObject_Submit(outer, view), kVgSuccess);
        EXPECT_EQ(drawnWith, c.drawn) << "inner " << c.innerType << " state " << c.innerState;
        // One mark is the count with no push outstanding. It is read before the loop ends, so a
        // push left over by the groups would still show.
        EXPECT_EQ(ZiViewStack_GetMarkCount(ZiView_GetPrivate(view)->viewState), 1) << "every push was popped";
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    }
}

TEST_F(SubmitTest, ASingleAttributeIsCheckedAndGoesInAsASetOfOne) {
    UseRenderer();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    // These two sit on either side of the length tolerance: a normal that is off by 0.0005 passes,
    // one that is off by 0.01 is refused.
    const TVgVector3D nearlyUnit = {1.0005f, 0, 0}, tooLong = {1.01f, 0, 0};
    const TVgColorRGB bright = {1.5f, 0, 0};
    struct {
        TVgAttributeType type;
        const void *data;
        TVgStatus answer;
        // Zero means that nothing may be posted at all. A suspicious value goes to the warnings
        // and still succeeds, while the other codes go to the errors and come with a failure.
        int32_t code;
        const char *text;
    } const cases[] = {
        {kVgAttributeTypeNormal, &nearlyUnit, kVgSuccess, 0, ""},
        {kVgAttributeTypeNormal, &tooLong, kVgFailure, kVgErrorVectorNotUnitLength, "Vectors must be unit length."},
        {kVgAttributeTypeDiffuseColor, &bright, kVgSuccess, kVgWarningSuspiciousValue,
         "Probable error - color value > 1.0."},
        {0, &bright, kVgFailure, kVgErrorInvalidObjectType, "attributeType is zero"},
        {kVgAttributeTypeDiffuseColor, NULL, kVgFailure, kVgErrorParameterNULL, "data"},
    };
    for (const auto &c : cases) {
        log->Clear();
        EXPECT_EQ(VgAttribute_Submit(c.type, c.data, view), c.answer) << c.text;
        if (c.code == kVgWarningSuspiciousValue) {
            EXPECT_TRUE(Posted(log->warnings, c.code, c.text));
        } else if (c.code) {
            EXPECT_TRUE(Posted(log->errors, c.code, c.text));
        } else {
            EXPECT_TRUE(log->errors.empty() && log->warnings.empty());
        }
    }
    // The colour is kept as given, 1.5 and not clamped to 1. The later submit with NULL data
    // failed and left it alone.
    TVgColorRGB color = {};
    EXPECT_EQ(VgView_GetAttributeState(view, kVgAttributeTypeDiffuseColor, &color), kVgSuccess);
    EXPECT_EQ(color.r, 1.5f);
    // The normal was submitted first and is still there after the colour, so a single attribute
    // joins those in force instead of replacing them. The normal of length 1.01 did not overwrite
    // it either.
    TVgVector3D normal = {};
    EXPECT_EQ(VgView_GetAttributeState(view, kVgAttributeTypeNormal, &normal), kVgSuccess);
    EXPECT_EQ(normal.x, 1.0005f);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

TEST_F(SubmitTest, TheRendererIsToldEachChangedAttributeItTakesAndOnlyThose) {
    RecordingOptions options;
    options.attributes = {kVgAttributeTypeDiffuseColor};
    options.geometries = {'tgm1'};
    UseRenderer(options);
    TVgObject geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
    // Cleared before the loop starts, not after, because the calls made by the start are
    // themselves checked here.
    gRecording.Clear();
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    // A recorded attribute reads as its type number and then its first value, so "attribute 5 0.5"
    // is the diffuse colour with red at 0.5. The next draw must send nothing, since the renderer
    // already has that colour.
    EXPECT_EQ(RecordedCalls(), "startFrame, attribute 5 0.5, startPass") << "the default set's colour, at the start";
    EXPECT_TRUE(Draw(geometry).empty());

    ASSERT_EQ(VgAttributeSet_Submit(AttributeSet({{kVgAttributeTypeDiffuseColor, {1, 0, 0}},
                                                  {kVgAttributeTypeAmbientCoefficient, {0.3f}}}),
                                    view),
              kVgSuccess);
    EXPECT_EQ(Draw(geometry), (std::vector<std::string>{"attribute 5 1"})) << "the ambient coefficient is not taken";
    float ambient = 0;
    // An attribute the renderer does not take is left out of its calls, but the view still holds
    // it and answers for it.
    EXPECT_EQ(VgView_GetAttributeState(view, kVgAttributeTypeAmbientCoefficient, &ambient), kVgSuccess);
    EXPECT_EQ(ambient, 0.3f);
    float specular = 0;
    EXPECT_EQ(VgView_GetAttributeState(view, kVgAttributeTypeSpecularControl, &specular), kVgSuccess);
    EXPECT_EQ(specular, 4.0f) << "inherited from the default set";

    EXPECT_EQ(VgPush_Submit(view), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Submit(AttributeSet({{kVgAttributeTypeDiffuseColor, {0.25f, 0, 0}}}), view), kVgSuccess);
    EXPECT_EQ(Draw(geometry), (std::vector<std::string>{"attribute 5 0.25"}));
    EXPECT_EQ(VgView_GetAttributeState(view, kVgAttributeTypeAmbientCoefficient, &ambient), kVgSuccess);
    EXPECT_EQ(ambient, 0.3f) << "the pushed set inherits the one below";
    EXPECT_EQ(VgPop_Submit(view), kVgSuccess);
    // The renderer last heard 0.25, so the pop has to count as a change for it; otherwise it would
    // go on drawing with the colour of the popped set.
    EXPECT_EQ(Draw(geometry), (std::vector<std::string>{"attribute 5 1"})) << "the restored colour is sent again";

    TVgObject inForce = NULL;
    // The caller gets a reference of its own to the set in force and disposes of it below.
    EXPECT_EQ(VgView_GetAttributeSetState(view, &inForce), kVgSuccess);
    ASSERT_NE(inForce, nullptr);
    TVgColorRGB color = {};
    EXPECT_EQ(VgAttributeSet_Get(inForce, kVgAttributeTypeDiffuseColor, &color), kVgSuccess);
    EXPECT_EQ(color.r, 1.0f);
    VgObject_Dispose(inForce);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

TEST_F(SubmitTest, ChangesCarriedIntoAPushedSetStillReachTheRenderer) {
    RecordingOptions options;
    options.attributes = {kVgAttributeTypeDiffuseColor, kVgAttributeTypeAmbientCoefficient};
    options.geometries = {'tgm1'};
    UseRenderer(options);
    TVgObject geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
    ASSERT_EQ(ZiView_StartRendering(view), kVgSuccess);
    // Nothing is drawn between this submit and the push, so the renderer has not yet heard of the
    // colour 0.2. The pending change must pass into the pushed set, or the draw would send only
    // the ambient coefficient.
    ASSERT_EQ(VgAttributeSet_Submit(AttributeSet({{kVgAttributeTypeDiffuseColor, {0.2f, 0, 0}}}), view), kVgSuccess);
    EXPECT_EQ(VgPush_Submit(view), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Submit(AttributeSet({{kVgAttributeTypeAmbientCoefficient, {0.7f}}}), view), kVgSuccess);
    // Type 4 is expected before type 5 although the colour was submitted first, so the order of
    // the calls is not the order of the submits.
    EXPECT_EQ(Draw(geometry), (std::vector<std::string>{"attribute 4 0.7", "attribute 5 0.2"}))
        << "the colour changed below the push is told too";
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

}  // namespace
