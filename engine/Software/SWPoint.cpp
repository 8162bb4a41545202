/*
 * Single-pixel points (draw method 6). A placeholder until the pixel stages
 * land: it draws nothing.
 */
#include "engine/Software/SoftwareEngine.h"

void KySWDrawPoint(TKyDrawContext *, const TKyVertexGouraud *) {}
