/*
 * The plane of a general polygon record.
 */
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"

#include "Math/Normal.h"
#include "Object/AttributeSet.h"

extern "C" {

TVgStatus ZiGeneralPolygon_GetPlaneEquation(TVgObject, const TVgGeneralPolygonData *data, TVgPlaneEquation *plane) {
    *plane = {};
    if (data->numContours == 0 || data->contours[0].numVertices == 0) return kVgSuccess;
    const TVgGeneralPolygonContourData &first = data->contours[0];
    TVgObject set = data->generalPolygonAttributeSet;
    if (set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &plane->normal) == kVgSuccess) {
        const TVgPoint3D &p = first.vertices[0].point;
        plane->constant = -(plane->normal.x * p.x + plane->normal.y * p.y + plane->normal.z * p.z);
        return kVgSuccess;
    }
    ZiPolygon_ComputePlaneEquation(first.numVertices, &first.vertices[0].point, plane, sizeof(TVgVertex3D));
    return kVgSuccess;
}

}  // extern "C"
