/*
 * The software engine's textures, bitmaps and colour tables (engine methods
 * 4 to 13). Placeholders until the texture store lands: creation answers 3
 * with no object, detach and binding answer 3, deletion does nothing.
 */
#include "engine/Software/SoftwareEngine.h"

TKyStatus KySWColorTableNew(uint32_t, const uint32_t *, uint32_t, TKyColorTable **colorTable) {
    if (colorTable) *colorTable = nullptr;
    return kKyStatusUnsupported;
}

void KySWColorTableDelete(TKyColorTable *) {}

TKyStatus KySWTextureNew(uint32_t, TKyPixelType, const TKyImage *, TKyTexture **texture) {
    if (texture) *texture = nullptr;
    return kKyStatusUnsupported;
}

TKyStatus KySWTextureDetach(TKyTexture *) { return kKyStatusUnsupported; }

void KySWTextureDelete(TKyTexture *) {}

TKyStatus KySWTextureBindColorTable(TKyTexture *, TKyColorTable *) { return kKyStatusUnsupported; }

TKyStatus KySWBitmapNew(uint32_t, TKyPixelType, const TKyImage *, TKyBitmap **bitmap) {
    if (bitmap) *bitmap = nullptr;
    return kKyStatusUnsupported;
}

TKyStatus KySWBitmapDetach(TKyBitmap *) { return kKyStatusUnsupported; }

void KySWBitmapDelete(TKyBitmap *) {}

TKyStatus KySWBitmapBindColorTable(TKyBitmap *, TKyColorTable *) { return kKyStatusUnsupported; }
