/*
 * Exported entry points of the line: made from, submitted as, read into and
 * emptied from its record, and its vertices' points and attribute sets. A
 * record whose attribute sets are not all attribute sets is refused before
 * the library is entered.
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Linear/Line.h"

extern "C" {

ZmGeometryExports_Define(Line, TVgLineData, line, lineData, ZiLineData_CheckNew, ZiLineData_CheckNew);
ZmGeometryExport_VertexFields(Line, line, position, 2u);

}  // extern "C"
