/*
 * Writes the sample scene that the build puts beside the programs: a box,
 * a pyramid triangle mesh beside it, and view hints with a camera that
 * looks at both, in the binary scene file format.
 */
#include "VG3D.h"

#include <initializer_list>
#include <stdio.h>

namespace {

// Builds a small scene with the core library and writes it to the path given as the program's one
// argument. main starts the library, has iScene_Write make the objects and submit them to a
// writing view, and shuts the library down after every reference is released. Each maker function
// returns an object its caller must dispose of, and itself disposes of the attribute set or camera
// it put in.
TVgObject iBox(void) {
    TVgBoxData data{{-1.2f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, nullptr, nullptr};
    TVgObject set = VgAttributeSet_New();
    TVgColorRGB orange{0.9f, 0.5f, 0.1f};
    VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &orange);
    data.boxAttributeSet = set;
    TVgObject box = VgBox_New(&data);
    VgObject_Dispose(set);
    return box;
}

TVgObject iPyramid(void) {
    TVgPoint3D points[5] = {{0.4f, 0, 0}, {1.4f, 0, 0}, {1.4f, 0, 1}, {0.4f, 0, 1}, {0.9f, 1.2f, 0.5f}};
    // Points 0 to 3 are the square base and 4 is the tip. The first four triangles are the sides;
    // the last two split the base along the line from 0 to 2.
    TVgTriMeshTriangleData triangles[6] = {{{0, 1, 4}}, {{1, 2, 4}}, {{2, 3, 4}}, {{3, 0, 4}}, {{0, 2, 1}}, {{0, 3, 2}}};
    TVgTriMeshData data{};
    data.numTriangles = 6;
    data.triangles = triangles;
    data.numPoints = 5;
    data.points = points;
    // Must enclose the points above: x 0.4 to 1.4, y 0 to 1.2, z 0 to 1. It is written by hand, so
    // it changes with them.
    data.bBox = TVgBoundingBox{{0.4f, 0, 0}, {1.4f, 1.2f, 1}, kVgFalse};
    TVgObject set = VgAttributeSet_New();
    TVgColorRGB blue{0.2f, 0.4f, 0.9f};
    VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &blue);
    data.triMeshAttributeSet = set;
    TVgObject mesh = VgTriMesh_New(&data);
    VgObject_Dispose(set);
    return mesh;
}

TVgObject iHints(TVgObject view) {
    TVgViewAngleAspectCameraData data{};
    // The point looked at has x 0.1, halfway between the box's origin at -1.2 and the pyramid's
    // far edge at 1.4.
    data.cameraData.placement = TVgCameraPlacement{{1.5f, 2.0f, 5.0f}, {0.1f, 0.5f, 0.5f}, {0, 1, 0}};
    data.cameraData.range = TVgCameraRange{0.1f, 50.0f};
    data.cameraData.viewPort = TVgCameraViewPort{{-1, 1}, 2, 2};
    data.fov = 0.8f;
    data.aspectRatioXToY = 1.0f;
    TVgObject camera = VgViewAngleAspectCamera_New(&data);
    TVgObject hints = VgViewHints_New(view);
    VgViewHints_SetCamera(hints, camera);
    VgObject_Dispose(camera);
    return hints;
}

bool iScene_Write(const char *path) {
    TVgObject storage = VgUnixPathStorage_New(path), file = VgFile_New(), view = VgView_New();
    TVgObject objects[3] = {iBox(), iPyramid(), iHints(view)};
    bool written = storage && file && view && objects[0] && objects[1] && objects[2] &&
                   VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenWrite(file, kVgFileModeNormal) == kVgSuccess;
    if (written && VgView_StartWriting(view, file) == kVgSuccess) {
        TVgViewStatus status;
        // The library may ask for another pass, and each pass must submit the same objects again
        // in full.
        do {
            for (TVgObject object : objects) VgObject_Submit(object, view);
            status = VgView_EndWriting(view);
        } while (status == kVgViewStatusRetraverse);
        written = status == kVgViewStatusDone;
    } else {
        written = false;
    }
    // Closing can fail too, and then the file does not count as written.
    if (file && VgFile_Close(file) != kVgSuccess) written = false;
    for (TVgObject object : objects)
        if (object) VgObject_Dispose(object);
    for (TVgObject object : {view, file, storage})
        if (object) VgObject_Dispose(object);
    return written;
}

}  // namespace

// Exits with 2 for a wrong call, 1 for a failure and 0 for a written file, so a build step can
// stop on it.
int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s scene.vgsc\n", argv[0]);
        return 2;
    }
    if (VgInitialize() != kVgSuccess) return 1;
    bool written = iScene_Write(argv[1]);
    VgExit();
    if (!written) fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return written ? 0 : 1;
}
