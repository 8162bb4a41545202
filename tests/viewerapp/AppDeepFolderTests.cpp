/*
 * vgview's libraries beside it in a deep folder (past the 260 characters a
 * Windows path buffer holds, or as deep as the longest path leaves room
 * for): the core loads the interactive renderer from beside itself, the
 * viewer draws the model with it, faces filled, and the About box names the
 * path and version of the program and of every library.
 */
#include "AppFixture.h"

#include <string.h>

namespace {

using AppDeepFolder = AppTest;

/* The program's folder, as the libraries beside it see it. */
std::string ProgramFolder() {
    char path[ZP_MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string program(path, length < sizeof path ? length : 0);
    return program.substr(0, program.rfind('/'));
}

/* The pixels of the square of `half` pixels about the window's centre that
 * differ from the background. */
int CoveredAboutTheCentre(HWND window, uint32_t background, int half) {
    TZpPixels pixels{};
    if (!ZpWindow_GetPixels(window, &pixels)) return -1;
    int covered = 0;
    for (LONG y = pixels.height / 2 - half; y <= pixels.height / 2 + half; ++y) {
        const uint32_t *row =
            reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(pixels.bits) + (ptrdiff_t)y * pixels.pitch);
        for (LONG x = pixels.width / 2 - half; x <= pixels.width / 2 + half; ++x)
            covered += (row[x] & 0xFFFFFF) != background;
    }
    return covered;
}

TEST_F(AppDeepFolder, TheRendererDrawsTheModelFilledAndTheAboutBoxNamesEveryLibrary) {
    const std::string folder = ProgramFolder();
    ASSERT_EQ(folder.size(), (size_t)VG_DEEP_FOLDER_LENGTH)
        << "the real path of the program's folder differs in length from the one configured";
    ASSERT_GE(folder.size(), 300u);

    TVgObjectType renderer = 0;
    int covered = -1;
    std::map<int, std::string> items;
    onDialog = [&](const ZpDialogRequest &request) {
        for (int id = kVaItemDescription; id <= kVaItemViewerDescription; ++id) {
            std::string text(ZP_MAX_PATH, '\0');
            text.resize(GetDlgItemTextA(request.dialog, id, text.data(), (int)text.size()));
            items[id] = text;
        }
    };
    Step([&] {
        TVgObject current = nullptr;
        VgView_GetRenderer(VgWinViewerGetView(vaApp.viewer), &current);
        if (current) renderer = VgRenderer_GetType(current);
        if (current) VgObject_Dispose(current);
        covered = CoveredAboutTheCentre(ViewerWindow(), 0xFFFFFF, 5);
    });
    Step([&] { ZpMenuBar_Choose(vaApp.mainWindow, kVaCmdAbout); });
    EXPECT_EQ(Run(BoxScene()), 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;

    EXPECT_EQ(renderer, (TVgObjectType)'lyrl') << "the interactive renderer, not the wireframe one";
    EXPECT_EQ(covered, 11 * 11) << "the box's face is filled about the centre, not drawn as its outline";

    ASSERT_FALSE(items.empty()) << "the About box was shown";
    EXPECT_EQ(items[kVaItemDescription], "Velograph 3D Viewer Application");
    EXPECT_EQ(items[kVaItemProductVersion], "1.5.4.9");
    EXPECT_EQ(items[kVaItemCompany], "Tavrin");
    struct Line {
        int description, version, path;
        const char *describes, *file;
    };
    const Line lines[] = {
        {kVaItemCoreDescription, kVaItemCoreVersion, kVaItemCorePath, "Velograph 3D", "libVG3D.so"},
        {kVaItemRendererDescription, kVaItemRendererVersion, kVaItemRendererPath,
         "Velograph 3D Interactive Renderer Plug-in", "VG3D_IR2.vgx"},
        {kVaItemEngineDescription, kVaItemEngineVersion, kVaItemEnginePath, "Velograph 3D Kyvex", "libKYVEX.so"},
        {kVaItemViewerDescription, kVaItemViewerVersion, kVaItemViewerPath, "Velograph 3D Viewer Controller",
         "libVgViewer.so"},
    };
    for (const Line &line : lines) {
        EXPECT_EQ(items[line.path], folder + "/" + line.file) << line.file << ": the whole path";
        EXPECT_EQ(items[line.version], "1.5.4.9") << line.file;
        EXPECT_EQ(items[line.description], line.describes) << line.file;
    }
}

}  // namespace
