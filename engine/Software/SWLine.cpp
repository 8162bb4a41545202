/*
 * One-pixel-wide Gouraud lines (draw method 7). A placeholder until the
 * pixel stages land: it draws nothing.
 */
#include "engine/Software/SoftwareEngine.h"

void KySWDrawLine(TKyDrawContext *, const TKyVertexGouraud *, const TKyVertexGouraud *) {}
