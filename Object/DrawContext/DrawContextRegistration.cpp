/*
 * Registration of the draw context family: the abstract base class, then
 * the pixmap, window device-context and DirectDraw surface kinds.
 */
#include "Object/DrawContext/DrawContext.h"

#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiDrawContext_Register(void) {
    if (ZiDrawContext_RegisterClass() != kVgSuccess) return kVgFailure;
    if (ZiPixmapDrawContext_Register() != kVgSuccess) return kVgFailure;
    if (ZiWin32DCDrawContext_Register() != kVgSuccess) return kVgFailure;
    return ZiDDSurfaceDrawContext_Register();
}

}  // extern "C"
