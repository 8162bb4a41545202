/*
 * The viewer's one undo step against a model of it, over random sequences
 * of drags, standard views, fit to view, cut, copy, paste, clear, models
 * handed in and undo (fixed seeds): after each step the viewer's state bits and camera are the
 * model's, undo puts back the camera of before the last change, and a paste
 * gives what a fresh viewer reads from the same clipboard bytes.
 */
#include "ViewerFixture.h"

#include <string.h>

#include <random>
#include <string>

namespace {

UINT gChoice;
UINT ChooseCommand(HMENU, int, int, HWND, void *) { return gChoice; }

/* Where the camera is and how wide it sees; the range follows each picture. */
struct Sight {
    TVgCameraPlacement placement;
    float fov;
    bool operator==(const Sight &o) const {
        return memcmp(&placement, &o.placement, sizeof placement) == 0 && fov == o.fov;
    }
};

class ViewerUndoModel : public ViewerTest {
protected:
    static Sight SightOf(TVgWinViewer *viewer) {
        TVgViewAngleAspectCameraData data = ViewCamera(viewer);
        return Sight{data.cameraData.placement, data.fov};
    }
};

/* The model: the state bits, whether the step undoes a cut, the camera an
 * undo puts back, and the scene bytes the clipboard holds. */
struct UndoModel {
    bool hasModel = false, canUndo = false, cut = false;
    Sight undoSight{};
    std::vector<unsigned char> clipboard;
    uint32_t State() const {
        return (hasModel ? (uint32_t)kVgViewerStateHasModel : 0u) | (canUndo ? (uint32_t)kVgViewerStateCanUndo : 0u);
    }
};

enum Op { kRotate, kDolly, kPan, kView, kFit, kCut, kCopy, kPaste, kClear, kUndo, kUse, kOpCount };
const char *const kOpNames[kOpCount] = {"rotate", "dolly", "pan",   "view", "fit", "cut",
                                        "copy",   "paste", "clear", "undo", "use"};

TEST_F(ViewerUndoModel, RandomEditsAndCameraChangesFollowTheOneStepModel) {
    const uint32_t buttons[3] = {kVgViewerFlagButtonRotate, kVgViewerFlagButtonDolly, kVgViewerFlagButtonPan};
    for (uint32_t seed : {11u, 29u, 47u}) {
        std::mt19937 random(seed);
        EmptyTheClipboard();
        TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
        ASSERT_EQ(VgWinViewerUseGroup(viewer, UnitBoxModel()), kVgSuccess);
        UndoModel model;
        model.hasModel = true;
        ZpMenu_SetChooser(ChooseCommand, nullptr);
        for (int step = 0; step < 60; ++step) {
            /* Camera changes and undo more often than the edits that end a model. */
            static const Op kDeck[] = {kRotate, kRotate, kRotate, kDolly, kDolly, kPan, kPan, kView, kView, kFit,
                                       kCut,    kCopy,   kCopy,   kPaste, kPaste, kClear, kUndo, kUndo, kUndo,
                                       kUse,    kUse};
            Op op = kDeck[random() % (sizeof kDeck / sizeof kDeck[0])];
            std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + kOpNames[op];
            Sight before = SightOf(viewer);
            bool expectSame = false; /* the camera cannot have moved */
            switch (op) {
                case kRotate:
                case kDolly:
                case kPan: {
                    VgWinViewerSetCurrentButton(viewer, buttons[op]);
                    int x = 60 + (int)(random() % 80), y = 60 + (int)(random() % 80);
                    int dx = (int)(random() % 41) - 20, dy = (int)(random() % 41) - 20;
                    bool began = VgWinViewerMouseDown(viewer, x, y) == kVgSuccess;
                    VgWinViewerContinueTracking(viewer, x + dx, y + dy);
                    VgWinViewerMouseUp(viewer, x + dx, y + dy);
                    EXPECT_EQ(began, model.hasModel) << where << ": a drag needs a model";
                    if (began) {
                        model.canUndo = true;
                        model.cut = false;
                        model.undoSight = before;
                    } else {
                        expectSame = true;
                    }
                    break;
                }
                case kView: {
                    uint32_t view = random() % 8;
                    bool made = VgWinViewerSetCameraView(viewer, view) == kVgSuccess;
                    /* Views 2 to 7 need a model; 0 the model's first camera;
                     * 1 is no standard view. The undo camera is taken first. */
                    EXPECT_EQ(made, model.hasModel && view != 1) << where << " " << view;
                    model.undoSight = before;
                    if (made) {
                        model.canUndo = true;
                        model.cut = false;
                    } else {
                        expectSame = true;
                    }
                    break;
                }
                case kFit: {
                    RECT rect{};
                    ASSERT_EQ(VgWinViewerGetButtonRect(viewer, kVgViewerFlagButtonCamera, &rect), kVgSuccess);
                    gChoice = 10000;
                    LPARAM at = MAKELPARAM(rect.left + 2, rect.top + 2);
                    SendMessageA(VgWinViewerGetControlStrip(viewer), WM_LBUTTONDOWN, MK_LBUTTON, at);
                    SendMessageA(VgWinViewerGetControlStrip(viewer), WM_LBUTTONUP, 0, at);
                    /* The command arms the step only when it changes the
                     * camera, which needs a model. */
                    if (model.hasModel) {
                        model.canUndo = true;
                        model.cut = false;
                        model.undoSight = before;
                    }
                    expectSame = !model.hasModel;
                    break;
                }
                case kCut:
                    model.clipboard = WriteViewer(viewer);
                    ASSERT_EQ(VgWinViewerCut(viewer), kVgSuccess) << where;
                    model.hasModel = false;
                    model.canUndo = model.cut = true;
                    expectSame = true;
                    break;
                case kCopy:
                    model.clipboard = WriteViewer(viewer);
                    ASSERT_EQ(VgWinViewerCopy(viewer), kVgSuccess) << where;
                    expectSame = true;
                    break;
                case kUse:
                    /* A model handed in keeps the undo step as it was. */
                    ASSERT_EQ(VgWinViewerUseGroup(viewer, UnitBoxModel()), kVgSuccess) << where;
                    model.hasModel = true;
                    break;
                case kClear:
                    ASSERT_EQ(VgWinViewerClear(viewer), kVgSuccess) << where;
                    model.hasModel = model.canUndo = model.cut = false;
                    expectSame = true;
                    break;
                case kPaste:
                case kUndo: {
                    bool pastes = op == kPaste || (model.canUndo && model.cut);
                    if (op == kUndo && !model.canUndo) {
                        EXPECT_EQ(VgWinViewerUndo(viewer), kVgFailure) << where << ": nothing to undo";
                        expectSame = true;
                        break;
                    }
                    if (!pastes) {
                        EXPECT_EQ(VgWinViewerUndo(viewer), kVgSuccess) << where;
                        EXPECT_TRUE(SightOf(viewer) == model.undoSight) << where << ": the camera of before comes back";
                        model.canUndo = false;
                        break;
                    }
                    /* A paste gives what a fresh viewer makes of the same bytes. */
                    TVgWinViewer *fresh = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
                    bool reads = !model.clipboard.empty() &&
                                 VgWinViewerUseData(fresh, model.clipboard.data(), (uint32_t)model.clipboard.size()) ==
                                     kVgSuccess;
                    bool pasted = (op == kPaste ? VgWinViewerPaste(viewer) : VgWinViewerUndo(viewer)) == kVgSuccess;
                    EXPECT_EQ(pasted, reads) << where;
                    if (op == kUndo) model.canUndo = false;
                    if (reads) {
                        VgWinViewerDraw(fresh); /* as the paste draws: the range fits the model */
                        model.hasModel = true;
                        model.canUndo = false;
                        EXPECT_TRUE(SightOf(viewer) == SightOf(fresh)) << where << ": the pasted model's camera";
                        EXPECT_EQ(WriteViewer(viewer), WriteViewer(fresh)) << where;
                    } else {
                        expectSame = true;
                    }
                    VgWinViewerDispose(fresh);
                    break;
                }
                default: break;
            }
            ASSERT_EQ(VgWinViewerGetState(viewer), model.State()) << where;
            if (expectSame) {
                EXPECT_TRUE(SightOf(viewer) == before) << where << ": the camera stays";
            }
        }
        ZpMenu_SetChooser(nullptr, nullptr);
        VgWinViewerDispose(viewer);
    }
    EmptyTheClipboard();
}

}  // namespace
