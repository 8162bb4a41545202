/*
 * The general trimesh case: trimeshes that no fast path takes, drawn one
 * triangle at a time over the work arrays with every shading attribute the
 * mesh carries.
 */
#include "LY_Methods.h"

int LYiTM_All_Init(TLYRendererPrivate *) { return 1; }

void LYiTM_All_Exit(TLYRendererPrivate *) {}
