/*
 * Gouraud-shaded triangles, with and without z, for every pixel layout. Placeholders
 * until the scan conversion lands: each draws nothing.
 */
#include "engine/Software/SWTriangles.h"

KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_ARGB16) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_ARGB16Dither) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_ARGB32) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_Indexed8) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_Indexed8Dither) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_RGB16_565) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_RGB16_565Dither) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraudZ_RGB24) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_ARGB16) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_ARGB16Dither) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_ARGB32) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_Indexed8) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_Indexed8Dither) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_RGB16_565) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_RGB16_565Dither) {}
KY_SW_GOURAUD_ROUTINE(KySWDrawTriGouraud_RGB24) {}
