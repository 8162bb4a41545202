/*
 * Exported entry points of the line: made from, submitted as, read into and
 * emptied from its record, and its vertices' points and attribute sets. A
 * record whose attribute sets are not all attribute sets is refused before
 * the library is entered.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Line.h"

namespace {

bool iCheckSets(const TVgLineData *lineData) {
    return ZiGeometry_CheckRecordVertices(lineData->vertices, 2, "lineData->vertices") &&
           ZiGeometry_CheckRecordSet(lineData->lineAttributeSet, "lineData->lineAttributeSet");
}

}  // namespace

extern "C" {

ZmGeometryExports_Define(Line, TVgLineData, line, lineData, iCheckSets, iCheckSets);
ZmGeometryExport_VertexFields(Line, line, position, 2u);

}  // extern "C"
