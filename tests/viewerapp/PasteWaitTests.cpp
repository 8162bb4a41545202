/*
 * vgview's paste waiting on another program that holds the clipboard, on a
 * screen of 1,024 x 768 pixels: an owner that dies in the middle of its
 * answer ends the wait as it goes, and a window resized while a paste waits
 * is drawn at its new size before the wait ends.
 */
#include "DisplayProcess.h"

#include <memory>
#include <unistd.h>

namespace {

const char kFormat[] = "Velograph 3D Metafile";

class PasteWait : public Display {
protected:
    /* Another program takes the clipboard, offering the model's bytes and
     * answering as `how` says (vgslowclipboard's data pause); whether it
     * holds the clipboard. */
    bool Offer(const std::string &model, const char *how) {
        unlink(In("owner.log").c_str());
        owner = Launch(VG_SLOW_CLIPBOARD, {kFormat, model, "0", how}, In("owner.log"));
        started.push_back(owner);
        bool owned = false;
        for (double end = Now() + 20; Now() < end && !owned; usleep(20000)) owned = Read(In("owner.log")) == "owned\n";
        return owned;
    }
    /* The failed paste's box, answered; whether it came within `seconds`. */
    bool AnswerFailedPaste(double seconds) {
        std::string box = WaitWindow("^Edit Menu error$", 1, seconds);
        if (box.empty()) return false;
        Keys(box, "Return");
        for (double end = Now() + 5; Now() < end && !Windows("^Edit Menu error$").empty(); usleep(50000)) {
        }
        return true;
    }
    pid_t owner = 0;
};

/* The owner gives its formats at once and, asked for its data, begins to
 * send them in parts and dies before the first: the paste fails as soon as
 * it has gone, its box up at once, by Ctrl+V and from the Edit menu (the
 * toolkit waits half a minute for parts that never come). */
TEST_F(PasteWait, AnOwnerThatDiesInTheMiddleOfItsAnswerEndsThePastesWait) {
    struct Case {
        const char *name;
        const char *keys;   /* typed over the viewer */
        const char *choose; /* typed once the Edit menu has opened, if any */
    };
    const Case cases[] = {{"Ctrl+V", "ctrl+v", nullptr}, {"Edit > Paste", "alt+e", "p"}};
    const std::string model = BoxScene("offered.vgsc");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start("");
        std::string window = WaitWindow("^Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        ASSERT_TRUE(Offer(model, "die")) << Read(In("owner.log"));
        usleep(300000);
        size_t alone = ShownWindows(viewer);
        Sh("xdotool mousemove --window " + window + " 200 200 key " + c.keys);
        if (c.choose) {
            ASSERT_TRUE(ChooseFromMenu(viewer, alone, c.choose)) << "the Edit menu opens, and Paste chosen closes it";
        }
        ASSERT_EQ(Finish(owner, 20), 3) << "the owner was asked for its data and died answering\n"
                                        << Read(In("owner.log"));
        double died = Now();
        ASSERT_TRUE(AnswerFailedPaste(45)) << "the failed paste says so";
        EXPECT_LT(Now() - died, 5.0) << "the paste failed " << Now() - died << " s after the owner died";
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
    }
}

/* A paste waits on an owner that never answers for its formats, or one
 * that never gives its data, the wait cursor shown, and the user makes the
 * window larger: before the wait ends, the window shows the model drawn at
 * its new size, as the same window of that size in memory shows it. */
TEST_F(PasteWait, AWindowResizedWhileAPasteWaitsIsDrawnAtItsNewSizeBeforeTheWaitEnds) {
    const int width = 640, height = 520;
    const std::string scene = BoxScene();
    std::vector<uint32_t> expected((size_t)width * height);
    Step([] { MoveWindow(vaApp.mainWindow, 0, 0, width, height, TRUE); });
    Step([&] { ZpWindow_Composite(vaApp.mainWindow, expected.data(), width * 4, width, height); });
    EXPECT_EQ(AppTest::Run(scene), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    steps.clear();
    nextStep = 0;
    std::vector<CursorPicture> wait = NamedCursor("wait");
    ASSERT_FALSE(wait.empty()) << "the server tells the cursor it shows";
    struct Case {
        const char *name;
        bool silent; /* the owner answers nothing; else it gives its formats and never its data */
    };
    for (const Case &c : {Case{"waiting for the formats", true}, Case{"waiting for the data", false}}) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start(scene);
        std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        int top = MenuBarHeight(window);
        ASSERT_GT(top, 0);
        std::unique_ptr<SilentClipboardOwner> silent;
        if (c.silent) {
            silent = std::make_unique<SilentClipboardOwner>();
            ASSERT_TRUE(silent->Owns());
        } else {
            ASSERT_TRUE(Offer(scene, "never")) << Read(In("owner.log"));
        }
        usleep(300000);
        Sh("xdotool mousemove --window " + window + " 200 200 key ctrl+v");
        ASSERT_TRUE(CursorShownWithin(wait, 10)) << "the wait cursor while the paste waits";
        Sh("xdotool windowsize " + window + " " + std::to_string(width) + " " + std::to_string(height + top));
        bool drawn = false;
        for (double end = Now() + 10; Now() < end && !drawn; usleep(200000))
            drawn = Client(Shot(window, In("resized.png")), width, height) == expected;
        EXPECT_TRUE(drawn) << "drawn at the new size; the screenshot is " << In("resized.png");
        EXPECT_TRUE(CursorShownWithin(wait, 2)) << "the paste still waits";
        /* A key ends the wait; a paste whose data never came fails. */
        Sh("xdotool key shift");
        if (!c.silent) {
            EXPECT_TRUE(AnswerFailedPaste(10)) << "the failed paste says so";
        }
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
        if (owner) {
            kill(owner, SIGTERM);
            Finish(owner, 5);
            owner = 0;
        }
    }
}

}  // namespace
