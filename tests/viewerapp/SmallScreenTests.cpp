/*
 * vgview's boxes on a screen of 1,024 x 768 pixels, the program run in this
 * process on the display: the About box with library paths of 245, 1,000
 * and 4,000 characters, and the box a start with a file name of that length,
 * or one past the longest path, raises. Each lies on the screen with its
 * buttons, and each path in it is shown whole where the box can hold it and
 * shortened in the middle where it cannot. So do the file dialogs started
 * in a folder of such a path, and the question whether to replace a file
 * Save As chose.
 */
#include "DisplayLook.h"

#include <algorithm>
#include <string.h>
#include <utility>
#include <vector>

namespace {

const int kScreenWidth = 1024, kScreenHeight = 768;

/* A path of exactly `length` characters below `folder`, of folders of 200
 * characters, ending in `file`. */
std::string PathOf(const std::string &folder, size_t length, const std::string &file) {
    std::string path = folder;
    while (path.size() + 1 + file.size() < length) {
        size_t left = length - path.size() - 1 - file.size() - 1;
        path += "/" + std::string(std::min<size_t>(left > 0 ? left : 1, 200), 'd');
    }
    path += "/" + file;
    path.resize(length, 'f');
    return path;
}

/* What a box shows, read from its widgets once it is drawn. */
struct BoxLook {
    bool seen = false;
    GdkRectangle frame{0, 0, 0, 0};
    std::vector<GdkRectangle> buttons; /* on the screen */
    size_t texts = 0, whole = 0, shortened = 0; /* of the texts that hold a path */
    std::string problems;
};

bool Inside(const GdkRectangle &r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= kScreenWidth && r.y + r.height <= kScreenHeight;
}

std::string Describe(const GdkRectangle &r) {
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
           std::to_string(r.y);
}

/* The frame of a top-level box on the screen, and its mapped buttons, each
 * with its rectangle on the screen. */
std::vector<std::pair<GtkWidget *, GdkRectangle>> ScreenButtons(GtkWidget *box, GdkRectangle *frame) {
    GdkWindow *window = gtk_widget_get_window(box);
    gdk_window_get_frame_extents(window, frame);
    int originX = 0, originY = 0;
    gdk_window_get_origin(window, &originX, &originY);
    std::vector<std::pair<GtkWidget *, GdkRectangle>> buttons;
    for (GtkWidget *button : FindWidgets(box, [](GtkWidget *w) { return GTK_IS_BUTTON(w) && gtk_widget_get_mapped(w); })) {
        GtkAllocation place;
        gtk_widget_get_allocation(button, &place);
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(button, box, 0, 0, &x, &y);
        buttons.emplace_back(button, GdkRectangle{originX + x, originY + y, place.width, place.height});
    }
    return buttons;
}

void Look(GtkWidget *box, const std::string &path, BoxLook *look) {
    look->seen = true;
    for (const auto &[button, place] : ScreenButtons(box, &look->frame)) look->buttons.push_back(place);
    for (GtkWidget *label : FindWidgets(box, [](GtkWidget *w) { return GTK_IS_LABEL(w) && gtk_widget_get_mapped(w); })) {
        std::string text = gtk_label_get_text(GTK_LABEL(label));
        if (text.find(path) == std::string::npos) continue;
        ++look->texts;
        PangoLayout *layout = gtk_label_get_layout(GTK_LABEL(label));
        if (pango_layout_is_ellipsized(layout)) {
            ++look->shortened;
            if (gtk_label_get_ellipsize(GTK_LABEL(label)) != PANGO_ELLIPSIZE_MIDDLE) look->problems += "shortened at an end; ";
            continue;
        }
        std::string shown;
        for (GSList *line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
            const PangoLayoutLine *l = static_cast<const PangoLayoutLine *>(line->data);
            shown.append(pango_layout_get_text(layout) + l->start_index, (size_t)l->length);
        }
        /* The lines hold what lies between the text's line breaks. */
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        if (shown != text) look->problems += "a text neither whole nor shortened in the middle; ";
        PangoRectangle extent;
        pango_layout_get_pixel_extents(layout, nullptr, &extent);
        if (extent.width > gtk_widget_get_allocated_width(label)) look->problems += "a text wider than its place; ";
        ++look->whole;
    }
}

/* Looks at the box whose title is `title` once it is drawn, then closes it. */
struct BoxWatch {
    std::string title, path;
    BoxLook look;
    static gboolean Tick(gpointer data) {
        BoxWatch *watch = static_cast<BoxWatch *>(data);
        GtkWidget *box = FindTopLevel([&](GtkWidget *w) {
            return GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w) && watch->title == gtk_window_get_title(GTK_WINDOW(w));
        });
        if (!box) return G_SOURCE_CONTINUE;
        Iterate([] { return false; }, 0.3);
        Look(box, watch->path, &watch->look);
        gtk_dialog_response(GTK_DIALOG(box), GTK_IS_MESSAGE_DIALOG(box) ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    }
};

/* What every box holds to: on the screen with its buttons, each path whole
 * or shortened in the middle, and shortened only in a box that has grown
 * to about the screen's height. */
void ExpectOnTheScreen(const BoxLook &look, const std::string &name) {
    ASSERT_TRUE(look.seen) << name << ": the box came up";
    EXPECT_TRUE(Inside(look.frame)) << name << ": the box is " << Describe(look.frame);
    EXPECT_FALSE(look.buttons.empty()) << name;
    for (const GdkRectangle &button : look.buttons)
        EXPECT_TRUE(Inside(button)) << name << ": a button at " << Describe(button);
    EXPECT_GT(look.texts, 0u) << name << ": the box names the path";
    EXPECT_EQ(look.whole + look.shortened, look.texts) << name;
    EXPECT_EQ(look.problems, "") << name;
    if (look.shortened > 0) {
        EXPECT_GT(look.frame.height, kScreenHeight - 120) << name << ": shortened in a box of " << Describe(look.frame);
    }
}

class SmallScreen : public DisplayApp {
protected:
    void SetUp() override {
        DisplayApp::SetUp();
        GdkRectangle screen{0, 0, 0, 0};
        if (GdkMonitor *monitor = gdk_display_get_monitor(gdk_display_get_default(), 0))
            gdk_monitor_get_geometry(monitor, &screen);
        ASSERT_TRUE(screen.width == kScreenWidth && screen.height == kScreenHeight)
            << "the tests run on a screen of 1,024 x 768, not " << Describe(screen);
    }
};

/* The paths the About box names, all of one length. */
size_t gAboutLength;
std::string gAboutFolder;

INT_PTR PathsAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = vaAboutProc(dialog, message, wParam, lParam);
    if (message != WM_INITDIALOG) return answer;
    const std::pair<int, const char *> items[] = {{kVaItemCorePath, "libVG3D.so"},
                                                  {kVaItemRendererPath, "VG3D_IR2.vgx"},
                                                  {kVaItemEnginePath, "libKYVEX.so"},
                                                  {kVaItemViewerPath, "libVgViewer.so"}};
    for (const auto &item : items)
        SetDlgItemTextA(dialog, item.first, PathOf(gAboutFolder, gAboutLength, item.second).c_str());
    return answer;
}

TEST_F(SmallScreen, TheAboutBoxLiesOnTheScreenWithItsButtonWhateverTheLengthOfItsPaths) {
    for (size_t length : {size_t(245), size_t(1000), size_t(4000)}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        gAboutLength = length;
        gAboutFolder = folder;
        BoxWatch watch{"About Velograph 3D Viewer", folder, {}};
        guint source = 0;
        EXPECT_EQ(RunLooking([&] {
                      source = g_timeout_add(100, BoxWatch::Tick, &watch);
                      EXPECT_EQ(DialogBoxA(vaApp.instance, MAKEINTRESOURCEA(kVaAboutDialog), vaApp.mainWindow,
                                           PathsAboutProc),
                                1);
                  }),
                  0);
        if (!watch.look.seen && source) g_source_remove(source);
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        ExpectOnTheScreen(watch.look, "the About box");
        EXPECT_EQ(watch.look.texts, 4u) << "the four libraries' paths";
        if (length == 4000) {
            EXPECT_EQ(watch.look.shortened, 4u) << "no box on this screen holds four paths of 4,000 characters";
        }
    }
}

TEST_F(SmallScreen, TheBoxOfAStartWithALongFileNameLiesOnTheScreenWithItsButton) {
    struct Case {
        size_t length;
        bool whole; /* the name shown whole */
    };
    for (const Case &c : {Case{245, true}, Case{1000, true}, Case{4000, false}, Case{5000, false}}) {
        SCOPED_TRACE(std::to_string(c.length) + " characters");
        std::string name = PathOf(folder + "/missing", c.length, "scene.vgsc");
        BoxWatch watch{"Yikes", folder + "/missing", {}};
        guint source = g_timeout_add(100, BoxWatch::Tick, &watch);
        EXPECT_EQ(RunLooking([] {}, name), 0);
        if (!watch.look.seen) g_source_remove(source);
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        ExpectOnTheScreen(watch.look, "the CreateFile box");
        EXPECT_EQ(watch.look.whole, c.whole ? 1u : 0u) << "the name shown whole";
    }
}

/* What a file dialog shows once drawn, read from its widgets, and the
 * dialog cancelled. */
struct ChooserWatch {
    std::string title;
    bool seen = false;
    GdkRectangle frame{0, 0, 0, 0};
    std::vector<GdkRectangle> buttons; /* on the screen: the dialog's own and its folders' */
    std::string folder;                /* the one it shows */
    std::string problems;
    static gboolean Tick(gpointer data) {
        ChooserWatch *watch = static_cast<ChooserWatch *>(data);
        GtkWidget *box = FindTopLevel([&](GtkWidget *w) {
            return GTK_IS_FILE_CHOOSER_DIALOG(w) && gtk_widget_get_mapped(w) &&
                   watch->title == gtk_window_get_title(GTK_WINDOW(w));
        });
        if (!box) return G_SOURCE_CONTINUE;
        /* The folders' buttons come once the folders have been looked up. */
        Iterate([] { return false; }, 0.5);
        watch->seen = true;
        for (const auto &[button, place] : ScreenButtons(box, &watch->frame)) {
            watch->buttons.push_back(place);
            for (GtkWidget *label : FindWidgets(button, [](GtkWidget *w) { return GTK_IS_LABEL(w); }))
                if (pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label))) &&
                    gtk_label_get_ellipsize(GTK_LABEL(label)) != PANGO_ELLIPSIZE_MIDDLE)
                    watch->problems += std::string("\"") + gtk_label_get_text(GTK_LABEL(label)) + "\" shortened at an end; ";
        }
        if (gchar *shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(box))) {
            watch->folder = shown;
            g_free(shown);
        }
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    }
};

/* The file dialogs start in the folder of the file shown, whose path holds
 * folders of 200 characters: each lies on the screen with its buttons, in
 * that folder. */
TEST_F(SmallScreen, TheFileDialogsInAFolderWithLongNamesLieOnTheScreenWithTheirButtons) {
    for (size_t length : {size_t(245), size_t(1000), size_t(4000)}) {
        for (BOOL open : {TRUE, FALSE}) {
            const char *title = open ? "Open" : "Save As";
            SCOPED_TRACE(std::string(title) + ", " + std::to_string(length) + " characters");
            const std::string file = "/scene.vgsc";
            std::string deep = Deep(length - file.size());
            ASSERT_EQ(deep.size() + file.size(), length);
            ChooserWatch watch;
            watch.title = title;
            guint source = 0;
            EXPECT_EQ(RunLooking([&] {
                          snprintf(vaApp.shown, sizeof vaApp.shown, "%s", (deep + file).c_str());
                          source = g_timeout_add(100, ChooserWatch::Tick, &watch);
                          char name[ZP_MAX_PATH];
                          EXPECT_FALSE(vaFileDialog(name, open)) << "cancelled";
                      }),
                      0);
            if (!watch.seen && source) g_source_remove(source);
            UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
            ASSERT_TRUE(watch.seen) << "the dialog came up";
            EXPECT_TRUE(Inside(watch.frame)) << "the dialog is " << Describe(watch.frame);
            EXPECT_GE(watch.buttons.size(), 3u) << "its two buttons and a folder's";
            for (const GdkRectangle &button : watch.buttons)
                EXPECT_TRUE(Inside(button)) << "a button at " << Describe(button);
            EXPECT_EQ(watch.folder, deep) << "the folder shown";
            EXPECT_EQ(watch.problems, "");
        }
    }
}

/* Save As chooses a file that is there, by its name typed in its folder:
 * the question whether to replace it, once drawn, is read from its widgets
 * and answered; where the dialog stays up after, it is cancelled. */
struct ReplaceWatch {
    std::string path;     /* of the file chosen */
    std::string typed;    /* its name as typed */
    bool replace = false; /* the answer */
    int phase = 0;    /* choosing, asked, answered */
    double started = Now();
    BoxLook look;
    double answered = 0;
    bool stayed = false; /* the dialog up after the answer, to choose again */
    bool ended = false;
    static gboolean Tick(gpointer data) {
        ReplaceWatch *watch = static_cast<ReplaceWatch *>(data);
        gboolean go = watch->Step();
        watch->ended = !go;
        return go;
    }
    gboolean Step() {
        ReplaceWatch *watch = this;
        GtkWidget *chooser = FindTopLevel([](GtkWidget *w) {
            return GTK_IS_FILE_CHOOSER_DIALOG(w) && gtk_widget_get_mapped(w) &&
                   strcmp(gtk_window_get_title(GTK_WINDOW(w)), "Save As") == 0;
        });
        GtkWidget *question = chooser ? FindTopLevel([&](GtkWidget *w) {
            return w != chooser && GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w) &&
                   gtk_window_get_transient_for(GTK_WINDOW(w)) == GTK_WINDOW(chooser);
        })
                                      : nullptr;
        bool late = Now() - watch->started > 30;
        if (!chooser && watch->phase > 0) return G_SOURCE_REMOVE;
        if (!chooser) return late ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        if (late) {
            if (question) gtk_dialog_response(GTK_DIALOG(question), IDNO);
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            return G_SOURCE_REMOVE;
        }
        if (watch->phase == 0) {
            Iterate([] { return false; }, 0.5);
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), watch->typed.c_str());
            gtk_widget_activate(gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT));
            watch->phase = 1;
        } else if (watch->phase == 1 && question) {
            Iterate([] { return false; }, 0.3);
            Look(question, watch->path, &watch->look);
            gtk_dialog_response(GTK_DIALOG(question), watch->replace ? IDYES : IDNO);
            watch->phase = 2;
        } else if (watch->phase == 2 && !question) {
            /* Still up a while after the answer: the dialog waits for
             * another name. The loop runs outside this look meanwhile, so
             * that a dialog that has answered can close. */
            if (watch->answered == 0) watch->answered = Now();
            if (Now() - watch->answered < 3) return G_SOURCE_CONTINUE;
            watch->stayed = true;
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }
};

/* The question lies on the screen with its buttons whatever the length of
 * the folder's or the file's name, the path whole where it can hold it;
 * Yes delivers the file chosen, No leaves the dialog up to choose again.
 * A name typed without its extension names the file with it, which is
 * asked about as well. */
TEST_F(SmallScreen, TheQuestionWhetherToReplaceAFileLiesOnTheScreenWithItsButtons) {
    struct Case {
        const char *name;
        std::string path;
        bool replace;
        bool typedWithoutExtension = false;
    };
    const std::string file = "/scene.vgsc";
    const Case cases[] = {{"a folder name of 115 characters", Deep(folder.size() + 116) + file, true},
                          {"a file name of 90 characters", folder + "/" + std::string(85, 'f') + ".vgsc", false},
                          {"a path of 1,000 characters", Deep(1000 - file.size()) + file, false},
                          {"a path of 4,000 characters", Deep(4000 - file.size()) + file, true},
                          {"a name typed without its extension", folder + "/typed.vgsc", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(c.path, "there");
        ReplaceWatch watch;
        watch.path = c.path;
        watch.replace = c.replace;
        watch.typed = c.path.substr(c.path.rfind('/') + 1);
        if (c.typedWithoutExtension) watch.typed.resize(watch.typed.rfind('.'));
        guint source = 0;
        BOOL chosen = FALSE;
        std::string name;
        EXPECT_EQ(RunLooking([&] {
                      snprintf(vaApp.shown, sizeof vaApp.shown, "%s", c.path.c_str());
                      source = g_timeout_add(100, ReplaceWatch::Tick, &watch);
                      char buffer[ZP_MAX_PATH] = "";
                      chosen = vaFileDialog(buffer, FALSE);
                      name = buffer;
                  }),
                  0);
        if (source && !watch.ended) g_source_remove(source);
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        ExpectOnTheScreen(watch.look, "the question");
        EXPECT_EQ(watch.look.buttons.size(), 2u) << "Yes and No";
        EXPECT_EQ(chosen, c.replace ? TRUE : FALSE);
        if (c.replace) {
            EXPECT_EQ(name, c.path);
        } else {
            EXPECT_TRUE(watch.stayed) << "the dialog stays up to choose again";
        }
    }
}

}  // namespace
