/*
 * One triangle of an indexed surface submitted as a triangle record built
 * on the stack, holding references of its own while the renderer has it.
 */
#include "Object/Shape/Geometry/Linear/IndexedTriangle.h"

#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"

#include <string.h>

extern "C" TVgStatus ZiTriangle_SubmitIndexed(TVgObject view, const TVgPoint3D *const points[3],
                                              const TVgObject sets[3], TVgObject parentSet, TVgObject childSet,
                                              TVgBoolean *built) {
    TVgTriangleData triangle;
    memset(&triangle, 0, sizeof triangle);
    bool referenced =
        ZiGeometry_CombineAttributeSets(parentSet, childSet, &triangle.triangleAttributeSet) == kVgSuccess;
    for (int k = 0; k < 3 && referenced; ++k) {
        triangle.vertices[k].point = *points[k];
        referenced = ZiGeometry_CopySharedReference(sets[k], &triangle.vertices[k].attributeSet) == kVgSuccess;
    }
    *built = referenced ? kVgTrue : kVgFalse;
    const TVgStatus status = referenced ? ZiTriangle_Submit(&triangle, view) : (TVgStatus)kVgFailure;
    ZiTriangleData_Empty(&triangle);
    return status;
}
