/*
 * Transforms in a view: random push, submit and pop of every kind against a
 * model stack of Eigen matrices (local-to-world, its inverse and inverse
 * transpose), singular matrices, the camera products and what survives a
 * camera edit, and the matrices a renderer is sent, in their order.
 */
#include "Object/Shape/Transform/Transform.h"
#include "Object/View/ViewStack.h"

#include "MethodCast.h"
#include "TransformReference.h"
#include "SceneViewFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives a view's transform state through its queries and through a renderer class, and compares
// the matrices with Eigen ones built beside it. The fixture supplies the view, the camera and the
// log; LocalToWorld and State read the current state for the tests. Eigen matrices are in column
// form, so the transform that acts first stands as the right factor. Queries run between
// VgView_StartRendering and VgView_EndRendering, apart from one made earlier to see it refused.
// The last test gathers what its renderer is sent in gSent, cleared before each span it looks at.
class TransformViewTest : public SceneViewTest {
protected:
    Mat4 LocalToWorld() {
        TVgMatrix4x4 m;
        EXPECT_EQ(ZiView_GetLocalToWorldMatrixState(view, &m), kVgSuccess);
        return Column(m);
    }
    // Gives the state element itself rather than a matrix, so a test can read validFlags and see
    // what is cached without a query filling it first.
    TVgTransformState *State() {
        return (TVgTransformState *)ZiViewStack_GetStatePointer(view, ZiObjectHierarchy_FindClassByType('xfrm'));
    }
};

TEST_F(TransformViewTest, RandomPushSubmitAndPopAgreeWithAModelStack) {
    UseRenderer();
    RandomTransforms random(17);
    for (int trial = 0; trial < 12; ++trial) {
        ASSERT_EQ(VgView_StartRendering(view), kVgSuccess) << trial;
        std::vector<Mat4> model = {Mat4::Identity()};
        for (int step = 0; step < 40; ++step) {
            // Two of the six draws ask for a push or a pop. At the limits, six matrices deep or
            // only the base left, they fall through to a transform, so the model stack is never
            // empty. A trial may end with pushes still open, and the rendering must end as done
            // all the same.
            const int op = random.Below(6);
            std::string what;
            if (op == 0 && model.size() < 6) {
                what = "push";
                ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
                model.push_back(model.back());
            } else if (op == 1 && model.size() > 1) {
                what = "pop";
                ASSERT_EQ(VgPop_Submit(view), kVgSuccess);
                model.pop_back();
            } else {
                const AnyTransform t = random.Next();
                what = "transform " + std::to_string(t.kind);
                // A transform goes in either as plain data or as an object. The object is disposed
                // of before the matrix is read, so the state has to hold its own result.
                if (random.Below(2)) {
                    ASSERT_EQ(SubmitImmediate(t, view), kVgSuccess);
                } else {
                    TVgObject object = NewTransform(t);
                    ASSERT_EQ(VgTransform_Submit(object, view), kVgSuccess);
                    VgObject_Dispose(object);
                }
                /* Row vectors: the new matrix acts first, M x old. */
                model.back() = t.kind == kVgTransformTypeReset ? Mat4::Identity() : Mat4(model.back() * t.Reference());
            }
            SCOPED_TRACE("trial " + std::to_string(trial) + ", step " + std::to_string(step) + ": " + what);
            TVgMatrix4x4 m;
            ASSERT_EQ(ZiView_GetLocalToWorldMatrixState(view, &m), kVgSuccess);
            EXPECT_TRUE(MatrixNear(m, model.back(), 1e-4));
            // Asking for the inverse at every third step lets changes pile up in between, so one
            // cached before a push, pop or transform and not dropped would show here. The looser
            // 1e-3 leaves room for the rounding an inversion adds.
            if (step % 3 == 0) {
                ASSERT_EQ(ZiView_GetLocalToWorldInverseMatrixState(view, &m), kVgSuccess);
                const Mat4 inverse = model.back().inverse();
                EXPECT_TRUE(MatrixNear(m, inverse, 1e-3)) << "inverse";
                ASSERT_EQ(ZiView_GetLocalToWorldInverseTransposeMatrixState(view, &m), kVgSuccess);
                EXPECT_TRUE(MatrixNear(m, Mat4(inverse.transpose()), 1e-3)) << "inverse transpose";
            }
        }
        ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    }
    EXPECT_TRUE(log->errors.empty() && log->warnings.empty());
}

TEST_F(TransformViewTest, EveryPassStartsFromTheIdentity) {
    UseRenderer();
    // The recorded renderer answers its first end of pass with a retraverse and the next with
    // done, which gives the loop below its two passes.
    gRecording.endPass = {kVgViewStatusRetraverse};
    const TVgVector3D move = {1, 2, 3};
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    for (int pass = 0; pass < 2; ++pass) {
        // The start call stands outside the loop, so the second pass begins at the retraverse.
        // Were the state not reset there, pass 1 would still hold the move by (1, 2, 3).
        EXPECT_TRUE(LocalToWorld().isIdentity()) << "pass " << pass;
        ASSERT_EQ(VgTranslateTransform_Submit(&move, view), kVgSuccess);
        EXPECT_EQ(VgView_EndRendering(view), pass == 0 ? kVgViewStatusRetraverse : kVgViewStatusDone);
    }
}

TEST_F(TransformViewTest, ASingularMatrixFailsItsInverseEveryTimeItIsAsked) {
    UseRenderer();
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    // A factor of 0 on x makes the determinant 0 x 1 x 1 = 0, so no inverse exists.
    const TVgVector3D flat = {0, 1, 1};
    ASSERT_EQ(VgScaleTransform_Submit(&flat, view), kVgSuccess);
    log->Clear();
    TVgMatrix4x4 m;
    // The second round shows that a failed inversion is not remembered as a valid inverse. Each
    // round makes two queries, one of them with no place for the result, and both must fail and
    // warn.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ZiView_GetLocalToWorldInverseMatrixState(view, &m), kVgFailure);
        EXPECT_EQ(ZiView_GetLocalToWorldInverseTransposeMatrixState(view, nullptr), kVgFailure);
        EXPECT_EQ(log->warnings.size(), 2u) << "each query posts the inversion's warning";
        EXPECT_TRUE(Posted(log->warnings, kVgWarningNonInvertibleMatrix, "ZiMatrix4x4_Invert: Non-invertible matrix"));
        log->Clear();
    }
    EXPECT_EQ(ZiView_GetLocalToWorldMatrixState(view, nullptr), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

/* An axis outside x, y and z fails the submit and leaves the matrix. */
TEST_F(TransformViewTest, ATransformWithoutAMatrixLeavesTheStateAsItWas) {
    UseRenderer();
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    const TVgVector3D move = {1, 0, 0};
    ASSERT_EQ(VgTranslateTransform_Submit(&move, view), kVgSuccess);
    const Mat4 before = LocalToWorld();
    const TVgRotateTransformData bogus = {5, 1};
    EXPECT_EQ(VgRotateTransform_Submit(&bogus, view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidParameter, "Bogus axis of rotation"));
    // Compared exactly, without a tolerance: a refused transform must not even recompute the
    // matrix.
    EXPECT_TRUE(LocalToWorld() == before);
    // The same failure on a new level, where no transform has come since the push: the matrix must
    // still be the one taken over from the level below.
    ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
    EXPECT_EQ(VgRotateTransform_Submit(&bogus, view), kVgFailure) << "as the first of a level";
    EXPECT_TRUE(LocalToWorld() == before);
    ASSERT_EQ(VgPop_Submit(view), kVgSuccess);
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

TEST_F(TransformViewTest, CameraProductsFollowTheCameraWhileTheInverseStaysCached) {
    UseRenderer();
    TVgMatrix4x4 m;
    EXPECT_EQ(ZiView_GetLocalToCameraMatrixState(view, &m), kVgFailure) << "no loop, no camera to ask";
    EXPECT_TRUE(Posted(log->errors, kVgErrorCameraNotSet, "Camera not set"));
    log->Clear();

    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
        TVgTransformState *base = State();
        ASSERT_NE(base, nullptr);
        // The inverse asked for in frame 0 was stored at the base. It depends on no camera, so
        // neither the end of the frame nor the camera's move may clear its flag.
        if (frame == 1) {
            EXPECT_TRUE(base->validFlags & ZcTransformState_Inverse) << "the base element kept its inverse";
        }
        ASSERT_EQ(ZiView_GetLocalToWorldInverseMatrixState(view, nullptr), kVgSuccess);
        TVgMatrix4x4 worldToView, worldToFrustum;
        ASSERT_EQ(VgCamera_GetWorldToView(camera, &worldToView), kVgSuccess);
        ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &worldToFrustum), kVgSuccess);
        // The base matrix is the identity, so local to frustum equals world to frustum. In frame 1
        // a product kept from the old camera would differ here.
        ASSERT_EQ(ZiView_GetLocalToFrustumMatrixState(view, &m), kVgSuccess);
        EXPECT_TRUE(MatrixNear(m, Column(worldToFrustum), 1e-6)) << "local to frustum at the base";

        const TVgVector3D move = {1, 2, 3};
        ASSERT_EQ(VgTranslateTransform_Submit(&move, view), kVgSuccess);
        const Mat4 localToWorld = LocalToWorld();
        ASSERT_EQ(ZiView_GetLocalToCameraMatrixState(view, &m), kVgSuccess);
        // Local to world is the right factor: a point goes to world space first and then to the
        // camera.
        EXPECT_TRUE(MatrixNear(m, Mat4(Column(worldToView) * localToWorld), 1e-5));
        ASSERT_EQ(ZiView_GetLocalToFrustumMatrixState(view, &m), kVgSuccess);
        EXPECT_TRUE(MatrixNear(m, Mat4(Column(worldToFrustum) * localToWorld), 1e-5));
        ASSERT_EQ(ZiTransformState_GetWorldToFrustum(view, &m), kVgSuccess);
        EXPECT_TRUE(MatrixNear(m, Column(worldToFrustum), 1e-6));
        EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);

        /* Between the frames the camera moves. */
        const TVgCameraPlacement placement = {{3, 4, 12}, {0, 0, 0}, {0, 1, 0}};
        ASSERT_EQ(VgCamera_SetPlacement(camera, &placement), kVgSuccess);
    }
    EXPECT_TRUE(log->errors.empty());
}

/* A renderer that takes three of the matrix kinds and records each one it
 * is sent. */
struct SentMatrix {
    // The number given to UpdateMatrix as its template argument: 0 local to world, 1 its inverse,
    // 4 local to frustum.
    int index;
    Mat4 matrix; /* column form; NaN for none */
};
std::vector<SentMatrix> gSent;
// The callback is not told which kind it receives, so each kind gets an instance of its own with
// the index built in. A null matrix is stored as NaN, which fails any later "less than" check.
template <int I>
TVgStatus UpdateMatrix(TVgObject, void *, const TVgMatrix4x4 *m) {
    gSent.push_back({I, m ? Column(*m) : Mat4::Constant(std::nan(""))});
    return kVgSuccess;
}
// Answers for the matrix kinds alone. Kinds that get NULL here are not sent, which is why the test
// counts three.
TVgXFunctionPointer MatrixUpdates(TVgXMethodType type) {
    switch (type) {
        case kVgXMethodTypeRendererUpdateMatrixLocalToWorld: return Fn(UpdateMatrix<0>);
        case kVgXMethodTypeRendererUpdateMatrixLocalToWorldInverse: return Fn(UpdateMatrix<1>);
        case kVgXMethodTypeRendererUpdateMatrixLocalToFrustum: return Fn(UpdateMatrix<4>);
        default: return NULL;
    }
}
TVgStatus StartFrame(TVgObject, void *, TVgObject) { return kVgSuccess; }
TVgStatus StartPass(TVgObject, void *, TVgObject, TVgObject) { return kVgSuccess; }
TVgViewStatus EndPass(TVgObject, void *) { return kVgViewStatusDone; }
void Cancel(TVgObject, void *) {}
// Hands out MatrixUpdates as a second lookup, through which the update methods are found one by
// one.
TVgXFunctionPointer MatrixRenderer(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeRendererStartFrame: return Fn(StartFrame);
        case kVgXMethodTypeRendererStartPass: return Fn(StartPass);
        case kVgXMethodTypeRendererEndPass: return Fn(EndPass);
        case kVgXMethodTypeRendererCancel: return Fn(Cancel);
        case kVgXMethodTypeRendererUpdateMatrixMetaHandler: return Fn(MatrixUpdates);
        default: return NULL;
    }
}

TEST_F(TransformViewTest, TheRendererIsSentTheMatrixKindsItTakesInTheirOrder) {
    TVgXObjectClass rendererClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, 'tmat', NULL, MatrixRenderer, NULL, 0, 0);
    ASSERT_NE(rendererClass, nullptr);
    TVgObject renderer = Own(ZmObject_New(rendererClass, NULL));
    ASSERT_EQ(VgView_SetRenderer(view, renderer), kVgSuccess);
    TVgObject geometry = Own(NewTestObject(RegisterTestGeometry('tgm1')));
    ASSERT_NE(geometry, nullptr);

    gSent.clear();
    ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
    ASSERT_EQ(gSent.size(), 3u) << "every kind it takes at the start of the pass";
    const TVgVector3D move = {1, 2, 3};
    ASSERT_EQ(VgTranslateTransform_Submit(&move, view), kVgSuccess);
    // Two moves before one geometry: the updates wait for the geometry, so three matrices arrive
    // rather than six, and they hold the sum of both moves.
    ASSERT_EQ(VgTranslateTransform_Submit(&move, view), kVgSuccess);
    gSent.clear();
    ASSERT_EQ(VgObject_Submit(geometry, view), kVgSuccess);
    ASSERT_EQ(gSent.size(), 3u) << "the changed state, once, before the geometry";
    EXPECT_EQ(gSent[0].index, 0);
    EXPECT_EQ(gSent[1].index, 1);
    EXPECT_EQ(gSent[2].index, 4);
    // In column form the translation is the last column: (1, 2, 3) twice gives (2, 4, 6).
    Mat4 localToWorld = Mat4::Identity();
    localToWorld.topRightCorner<3, 1>() = Vec3(2, 4, 6);
    TVgMatrix4x4 worldToFrustum;
    ASSERT_EQ(VgCamera_GetWorldToFrustum(camera, &worldToFrustum), kVgSuccess);
    EXPECT_LT((gSent[0].matrix - localToWorld).cwiseAbs().maxCoeff(), 1e-6);
    EXPECT_LT((gSent[1].matrix - localToWorld.inverse()).cwiseAbs().maxCoeff(), 1e-6);
    EXPECT_LT((gSent[2].matrix - Column(worldToFrustum) * localToWorld).cwiseAbs().maxCoeff(), 1e-6);
    gSent.clear();
    ASSERT_EQ(VgObject_Submit(geometry, view), kVgSuccess);
    EXPECT_TRUE(gSent.empty()) << "nothing changed since";
    EXPECT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
}

}  // namespace
