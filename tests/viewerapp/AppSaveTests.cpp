/*
 * Save As: the file written reads back as the model's own bytes; a write
 * that fails at any byte, a failed rename or a folder gone leave the old
 * file byte for byte, the title and no temporary file behind; a symbolic
 * link stays a link to the file it names, and the old file's permissions
 * stay.
 */
#include "AppFixture.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using AppSave = AppTest;

/* The model's bytes as the viewer writes them. */
std::string ModelBytes() {
    uint32_t size = 0;
    std::string bytes(1 << 16, '\0');
    if (VgWinViewerWriteData(vaApp.viewer, bytes.data(), (uint32_t)bytes.size(), &size) != kVgSuccess) return "";
    bytes.resize(size);
    return bytes;
}

TEST_F(AppSave, TheFileReadsBackAsTheModelAndTakesTheTitle) {
    std::string scene = BoxScene("two.vgsc", 2);
    std::string saved, title;
    Answer(IDOK, In("copy"));
    Step([&] { ZpMenuBar_Choose(vaApp.mainWindow, kVaCmdSaveAs); });
    Step([&] {
        saved = ModelBytes();
        title = Title();
    });
    EXPECT_EQ(Run(scene), 0);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(Read(In("copy.vgsc")), saved) << "the default extension, and the model's bytes";
    EXPECT_EQ(title, "copy.vgsc - Velograph 3D Viewer");
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"copy.vgsc", "two.vgsc"}));
    EXPECT_TRUE(boxes.empty());
}

/* Every byte count is tried, in four shards that run side by side. */
class AppSaveFailure : public AppTest, public ::testing::WithParamInterface<int> {};
enum { kShards = 4 };

TEST_P(AppSaveFailure, AWriteThatFailsAtAnyByteLeavesTheOldFileTheTitleAndNoTemporary) {
    std::string scene = BoxScene("one.vgsc");
    std::string target = In("old.vgsc");
    WriteText(target, "the old file's bytes");
    std::vector<std::string> failures;
    size_t size = 0;
    Step([&] {
        size = ModelBytes().size();
        ASSERT_GT(size, 0u);
        for (size_t limit = (size_t)GetParam(); limit < size; limit += kShards) {
            boxes.clear();
            Answer(IDOK, target);
            Answer(IDYES); /* replace it */
            ZpFile_SetWriteSpace((DWORD)limit);
            SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdSaveAs, 0);
            ZpFile_SetWriteSpace(0xFFFFFFFFu);
            std::string what = boxes.empty() ? "(no box)" : boxes.back().caption + ": " + boxes.back().text;
            if (what != "Save As Error: VgWinViewerWriteFile failed" || Read(target) != "the old file's bytes" ||
                Title() != "one.vgsc - Velograph 3D Viewer" ||
                FolderNames() != std::vector<std::string>{"old.vgsc", "one.vgsc"})
                failures.push_back(std::to_string(limit) + ": " + what + " / " + Title());
        }
        /* The failures left no flag behind: a title set now names its file. */
        vaSetTitle(vaApp.mainWindow, target.c_str());
        if (Title() != "old.vgsc - Velograph 3D Viewer") failures.push_back("the title after: " + Title());
    });
    EXPECT_EQ(Run(scene), 0);
    EXPECT_GT(size, 0u);
    EXPECT_TRUE(failures.empty()) << failures.size() << " byte counts, the first " << failures[0];
}

INSTANTIATE_TEST_SUITE_P(Shards, AppSaveFailure, ::testing::Range(0, (int)kShards));

TEST_F(AppSave, AFailedRenameOrAFolderGoneLeaveTheOldFile) {
    std::string scene = BoxScene();
    std::string target = In("old.vgsc");
    WriteText(target, "old");
    std::vector<std::string> seen;
    std::vector<std::string> names;
    Step([&] {
        Answer(IDOK, target);
        Answer(IDYES);
        ZpFile_SetMoveFault(1);
        SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdSaveAs, 0);
        seen.push_back(boxes.back().caption + ": " + boxes.back().text + " / " + Read(target));
        names = FolderNames();

        /* The folder goes while the user confirms the replacement. */
        boxes.clear();
        ASSERT_EQ(mkdir(In("sub").c_str(), 0700), 0);
        WriteText(In("sub/x.vgsc"), "x");
        Answer(IDOK, In("sub/x.vgsc"));
        Answer(IDYES);
        onConfirm = [this] { ASSERT_EQ(rename(In("sub").c_str(), In("moved").c_str()), 0); };
        SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdSaveAs, 0);
        onConfirm = nullptr;
        seen.push_back(boxes.back().caption + ": " + boxes.back().text + " / " + Read(In("moved/x.vgsc")));
    });
    EXPECT_EQ(Run(scene), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Save As Error: MoveFileEx failed / old",
                                             "Save As Error: CreateFile failed\n" + In("sub/x.vgsc") +
                                                 ": The system cannot find the file specified. / x"}));
    EXPECT_EQ(names, (std::vector<std::string>{"box.vgsc", "old.vgsc"})) << "no temporary left";
}

TEST_F(AppSave, AFileNobodyMayWriteIsRefusedBeforeAnythingIsMade) {
    /* Mode 444 in a folder the user may write: the rename would replace
     * it, for the superuser too. */
    std::string scene = BoxScene();
    std::string target = In("kept.vgsc");
    WriteText(target, "kept");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    std::vector<std::string> names;
    std::string title;
    Answer(IDOK, target);
    Answer(IDYES); /* replace it */
    Step([&] {
        onDialog = nullptr;
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdSaveAs, 0);
    });
    Step([&] {
        names = FolderNames();
        title = Title();
    });
    EXPECT_EQ(Run(scene), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "Save As Error");
    EXPECT_EQ(boxes.back().text, "CreateFile failed\n" + target + ": Access is denied.");
    EXPECT_EQ(Read(target), "kept");
    EXPECT_EQ(names, (std::vector<std::string>{"box.vgsc", "kept.vgsc"})) << "no temporary was made";
    EXPECT_EQ(title, "box.vgsc - Velograph 3D Viewer");
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

TEST_F(AppSave, ALinkStaysALinkAndTheOldFilesPermissionsStay) {
    std::string scene = BoxScene();
    ASSERT_EQ(mkdir(In("real").c_str(), 0700), 0);
    std::string real = In("real/kept.vgsc"), link = In("link.vgsc");
    WriteText(real, "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    std::string saved, title;
    Answer(IDOK, link);
    Answer(IDYES);
    Step([&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdSaveAs, 0); });
    Step([&] {
        saved = ModelBytes();
        title = Title();
    });
    EXPECT_EQ(Run(scene), 0);
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Read(real), saved);
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(title, "link.vgsc - Velograph 3D Viewer") << "the name chosen";
}

}  // namespace
