/*
 * Bitmaps drawn at a vertex (draw method 12). A placeholder until the
 * pixel stages land: it draws nothing.
 */
#include "engine/Software/SoftwareEngine.h"

void KySWDrawBitmap(TKyDrawContext *, const TKyVertexGouraud *, const TKyBitmap *) {}
