/*
 * The About box beside a core without the interactive renderer plug-in: the
 * renderer's line keeps the template's texts.
 */
#include "AppFixture.h"

namespace {

using AppWithoutPlugIn = AppTest;

TEST_F(AppWithoutPlugIn, TheRenderersLineKeepsTheTemplatesTexts) {
    std::map<int, std::string> items;
    onDialog = [&](const ZpDialogRequest &request) {
        for (int id : {1007, 1010, 1049, 1006}) {
            char text[512] = "";
            GetDlgItemTextA(request.dialog, id, text, sizeof text);
            items[id] = text;
        }
    };
    Step([&] { SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdAbout, 0); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(items[1007], "VG3D_IR2.VGX");
    EXPECT_EQ(items[1010], "unknown");
    EXPECT_EQ(items[1049], "Velograph 3D Interactive Renderer Plug-in");
    EXPECT_NE(items[1006], "VG3D.DLL") << "the core is there";
}

}  // namespace
