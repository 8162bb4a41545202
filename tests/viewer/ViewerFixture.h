/*
 * What the viewer tests share: a parent window that records the
 * notifications its viewer sends, a unit box model, viewers made inside the
 * parent or on their own, and reading the viewer window's pixels.
 */
#ifndef VG_TEST_VIEWER_FIXTURE_H
#define VG_TEST_VIEWER_FIXTURE_H

#include "VG3D.h"
#include "VgViewer.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

/* A scene file written straight through the core, each object in turn. */
inline std::vector<unsigned char> WriteScene(const std::vector<TVgObject> &objects,
                                             TVgFileMode mode = kVgFileModeNormal) {
    std::vector<unsigned char> bytes;
    /* The storage starts without a buffer and holds what the file writes. The three objects belong
       to this function and are released at its end, also when opening failed and the result is
       empty. */
    TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
    VgFile_SetStorage(file, storage);
    if (VgFile_OpenWrite(file, mode) == kVgSuccess && VgView_StartWriting(view, file) == kVgSuccess) {
        TVgViewStatus status;
        /* The view may ask for another pass over the scene before it is finished, so the objects
           are submitted again in the same order until it stops asking. An empty list runs the same
           loop and leaves just the header, which CoreWrites uses as its measure. */
        do {
            for (TVgObject object : objects) VgObject_Submit(object, view);
            status = VgView_EndWriting(view);
        } while (status == kVgViewStatusRetraverse);
        /* The file is closed before the storage is asked for its size, so that the size covers the
           finished file. */
        VgFile_Close(file);
        uint32_t size = 0, read = 0;
        VgStorage_GetSize(storage, &size);
        bytes.resize(size);
        if (size) VgStorage_GetData(storage, 0, size, bytes.data(), &read);
    }
    VgObject_Dispose(view);
    VgObject_Dispose(file);
    VgObject_Dispose(storage);
    return bytes;
}

/* The camera looks at the origin with y as its up direction. A location on the y axis would make
   the view direction parallel to up and leave the camera's orientation undefined, so callers place
   it off that axis. */
inline TVgObject NewCamera(TVgPoint3D location) {
    TVgViewAngleAspectCameraData data{};
    data.cameraData.placement = TVgCameraPlacement{location, {0, 0, 0}, {0, 1, 0}};
    data.cameraData.range = TVgCameraRange{1, 100};
    data.cameraData.viewPort = TVgCameraViewPort{{-1, 1}, 2, 2};
    data.fov = 0.5f;
    data.aspectRatioXToY = 1;
    return VgViewAngleAspectCamera_New(&data);
}

/* View hints carrying a camera (none for NULL) and perhaps a clear colour. */
inline TVgObject NewHints(TVgObject camera, const TVgColorARGB *clear = nullptr) {
    /* The view is needed just to create the hints and is released at once. The returned hints
       belong to the caller, and a camera passed in still has to be released by whoever made it. */
    TVgObject view = VgView_New();
    TVgObject hints = VgViewHints_New(view);
    VgObject_Dispose(view);
    if (camera) VgViewHints_SetCamera(hints, camera);
    if (clear) VgViewHints_SetClearImageColor(hints, clear);
    return hints;
}

/* The scene a viewer writes, through a buffer of the size it asks for. */
inline std::vector<unsigned char> WriteViewer(TVgWinViewer *viewer) {
    uint32_t size = 0;
    /* The first call, without a buffer, asks for the size, and the second writes into a buffer of
       exactly that size. A failure of either gives an empty vector, so callers that need the scene
       should check that it is not empty. */
    if (VgWinViewerWriteData(viewer, nullptr, 0, &size) != kVgSuccess) return {};
    std::vector<unsigned char> bytes(size);
    uint32_t written = 0;
    if (VgWinViewerWriteData(viewer, bytes.data(), size, &written) != kVgSuccess) return {};
    EXPECT_EQ(written, size) << "a buffer of the size asked for takes the whole scene";
    return bytes;
}

/* The clipboard holding the bytes in the format, or nothing. */
inline void PutOnClipboard(const std::vector<unsigned char> &bytes, UINT format) {
    /* SetClipboardData wants movable memory, unlocked before it is handed over. After that call
       succeeds the block belongs to the system, which is why it is not freed here. */
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, memory);
    CloseClipboard();
}

inline void EmptyTheClipboard() {
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}

/* The fields are copied out because the notification's structure is the sender's and need not
   outlive the message. */
struct ViewerNote {
    int32_t code;
    uintptr_t value;
    UINT_PTR id;
};

class ViewerTest : public ::testing::Test {
protected:
    /* Static because the window procedure is a plain callback without access to the fixture
       object. The list therefore outlives a single test and is cleared in SetUp. */
    static std::vector<ViewerNote> notes;
    /* A notification code the parent answers by destroying the viewer. */
    static int32_t destroyOn;

    static LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NOTIFY) {
            const TVgViewerNotification *n = reinterpret_cast<const TVgViewerNotification *>(lParam);
            notes.push_back(ViewerNote{(int32_t)n->header.code, n->value, (UINT_PTR)wParam});
            /* The note is stored before the window is destroyed, so a test sees the code that set
               it off. The viewer's window then disappears while the viewer is still sending, which
               is the case destroyOn exists for; 0 turns it off. */
            if (destroyOn != 0 && (int32_t)n->header.code == destroyOn) DestroyWindow(n->header.hwndFrom);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void SetUp() override {
        /* A class name can be registered once per process, while SetUp runs for each test. The
           flag is set after the assertion, so a failed registration is tried again by the next
           test. */
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA parentClass{};
            parentClass.cbSize = sizeof parentClass;
            parentClass.lpfnWndProc = ParentProc;
            parentClass.hInstance = GetModuleHandleA(nullptr);
            parentClass.lpszClassName = "ViewerTestParent";
            ASSERT_NE(RegisterClassExA(&parentClass), 0);
            registered = true;
        }
        parent = CreateWindowExA(0, "ViewerTestParent", "parent", WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
        notes.clear();
        destroyOn = 0;
    }

    void TearDown() override {
        for (TVgObject object : owned) VgObject_Dispose(object);
        owned.clear();
        /* A test may have destroyed the parent itself, hence the check. Destroying the parent also
           destroys the viewer windows inside it. */
        if (IsWindow(parent)) DestroyWindow(parent);
        /* The key state outlives a test, so both keys are released here in case a test ended while
           one was held. */
        ZpKeyboard_SetKey(VK_CONTROL, FALSE);
        ZpKeyboard_SetKey(VK_SHIFT, FALSE);
    }

    /* Takes over the caller's reference and releases it in TearDown, so the object must not be
       disposed by the test as well. Null passes through unrecorded, and returning the object lets
       calls be nested. */
    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }

    /* A viewer child of the parent, filling a width x height client area. */
    TVgWinViewer *NewViewer(uint32_t flags, LONG width = 200, LONG height = 200) {
        RECT rect{0, 0, width, height};
        return VgWinViewerNew(parent, &rect, flags);
    }

    /* An axis-aligned box from `origin` with edges of the sizes given. */
    static TVgObject NewBox(TVgPoint3D origin, float sx, float sy, float sz) {
        /* After the origin the edges go in the order y, z, x, not in the order of the parameters.
           NewBox({3, 0, 0}, 2, 1, 1), for example, spans x from 3 to 5, and y and z from 0 to 1. */
        TVgBoxData data{origin, {0, sy, 0}, {0, 0, sz}, {sx, 0, 0}, nullptr, nullptr};
        return VgBox_New(&data);
    }

    /* A display group holding the unit box at the origin (owned by the test). */
    TVgObject UnitBoxModel() {
        TVgObject group = Own(VgDisplayGroup_New());
        TVgObject box = NewBox({0, 0, 0}, 1, 1, 1);
        VgGroup_AddObject(group, box);
        VgObject_Dispose(box);
        return group;
    }

    static uint32_t Pixel(HWND window, LONG x, LONG y) {
        TZpPixels pixels{};
        /* Outside the window the result is 0xDEADBEEF, which no real pixel can equal because those
           are masked to at most 0xFFFFFF. */
        if (!ZpWindow_GetPixels(window, &pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
            return 0xDEADBEEF;
        const uint8_t *row = static_cast<const uint8_t *>(pixels.bits) + (ptrdiff_t)y * pixels.pitch;
        return reinterpret_cast<const uint32_t *>(row)[x] & 0xFFFFFF;
    }

    /* The rectangle of pixels that differ from `background`, or none. */
    static bool Extent(HWND window, uint32_t background, RECT *extent, LONG height = -1) {
        TZpPixels pixels{};
        if (!ZpWindow_GetPixels(window, &pixels)) return false;
        /* A negative height means the whole window, and a smaller one leaves out the rows below
           it. A height beyond the window would count the missing rows as differing, because Pixel
           answers them with its out-of-range value. */
        if (height < 0) height = pixels.height;
        bool any = false;
        *extent = RECT{pixels.width, height, -1, -1};
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < pixels.width; ++x) {
                if (Pixel(window, x, y) == background) continue;
                any = true;
                extent->left = std::min(extent->left, x);
                extent->top = std::min(extent->top, y);
                /* Right and bottom lie one past the last differing pixel, as usual for a RECT: a
                   single pixel at (5, 7) gives left 5, top 7, right 6, bottom 8. If none differs,
                   the rectangle keeps its inverted start values and the result is false. */
                extent->right = std::max(extent->right, x + 1);
                extent->bottom = std::max(extent->bottom, y + 1);
            }
        }
        return any;
    }

    static TVgViewAngleAspectCameraData ViewCamera(TVgWinViewer *viewer) {
        TVgViewAngleAspectCameraData data{};
        TVgObject camera = nullptr;
        VgView_GetCamera(VgWinViewerGetView(viewer), &camera);
        /* The view hands out a reference that is released after its data is copied. Without a
           camera the zeroed data is returned, so a test sees zeros and not chance values. */
        if (camera) {
            VgViewAngleAspectCamera_GetData(camera, &data);
            VgObject_Dispose(camera);
        }
        return data;
    }

    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const ViewerNote &n : notes) codes.push_back(n.code);
        return codes;
    }

    HWND parent = nullptr;
    std::vector<TVgObject> owned;
};

/* Defined inline because the header may be included by several test sources, which then share one
   list and one code. */
inline std::vector<ViewerNote> ViewerTest::notes;
inline int32_t ViewerTest::destroyOn;

#endif
