/*
 * View hints inside the library: the record of the class 'vwhn', and the
 * operations behind the exports and the file reader's attach methods.
 */
#ifndef ZI_OBJECT_VIEW_HINTS_H
#define ZI_OBJECT_VIEW_HINTS_H

#include "VgViewHints.h"

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcViewHintsDimensionsValid = 1, ZcViewHintsMaskValid = 2 };

typedef struct TVgViewHintsPrivate {
    TVgObject renderer; /* each a counted reference, or NULL */
    TVgObject camera;
    TVgObject lightGroup;
    TVgObject atmospheric;
    TVgObject attributeSet;
    uint32_t width;
    uint32_t height;
    TVgColorARGB clearImageColor;
    uint32_t clearImageMethod;
    TVgBitmap mask; /* the object's own copy of the image */
    uint32_t flags;
} TVgViewHintsPrivate;

TVgStatus ZiViewHints_Register(void);
/* True for a shared object of the class. */
TVgBoolean ZiViewHints_IsViewHints(TVgObject object);
TVgViewHintsPrivate *ZiViewHints_GetPrivate(TVgObject viewHints);
/* The check of what New takes (through the class too): NULL or a live view;
 * else -28474 "view" (or -28473 for one disposed) and false. */
TVgBoolean ZiViewHints_CheckNew(TVgObject view);
/* Filled from the view when one is given. */
TVgObject ZiViewHints_New(TVgObject view);

/* The references: Set replaces (NULL clears), Get gives a new reference. */
TVgStatus ZiViewHints_SetRenderer(TVgObject viewHints, TVgObject renderer);
TVgStatus ZiViewHints_GetRenderer(TVgObject viewHints, TVgObject *renderer);
TVgStatus ZiViewHints_SetCamera(TVgObject viewHints, TVgObject camera);
TVgStatus ZiViewHints_GetCamera(TVgObject viewHints, TVgObject *camera);
TVgStatus ZiViewHints_SetLightGroup(TVgObject viewHints, TVgObject lightGroup);
TVgStatus ZiViewHints_GetLightGroup(TVgObject viewHints, TVgObject *lightGroup);
TVgStatus ZiViewHints_SetAtmospheric(TVgObject viewHints, TVgObject atmospheric);
TVgStatus ZiViewHints_GetAtmospheric(TVgObject viewHints, TVgObject *atmospheric);
TVgStatus ZiViewHints_SetAttributeSet(TVgObject viewHints, TVgObject attributeSet);
TVgStatus ZiViewHints_GetAttributeSet(TVgObject viewHints, TVgObject *attributeSet);

TVgStatus ZiViewHints_SetDimensionsState(TVgObject viewHints, TVgBoolean isValid);
TVgStatus ZiViewHints_GetDimensionsState(TVgObject viewHints, TVgBoolean *isValid);
TVgStatus ZiViewHints_SetDimensions(TVgObject viewHints, uint32_t width, uint32_t height);
TVgStatus ZiViewHints_GetDimensions(TVgObject viewHints, uint32_t *width, uint32_t *height);
TVgStatus ZiViewHints_SetMaskState(TVgObject viewHints, TVgBoolean state);
TVgStatus ZiViewHints_GetMaskState(TVgObject viewHints, TVgBoolean *state);
TVgStatus ZiViewHints_SetMask(TVgObject viewHints, const TVgBitmap *mask);
TVgStatus ZiViewHints_GetMask(TVgObject viewHints, TVgBitmap *mask);
TVgStatus ZiViewHints_SetClearImageMethod(TVgObject viewHints, uint32_t clearMethod);
TVgStatus ZiViewHints_GetClearImageMethod(TVgObject viewHints, uint32_t *clearMethod);
TVgStatus ZiViewHints_SetClearImageColor(TVgObject viewHints, const TVgColorARGB *color);
TVgStatus ZiViewHints_GetClearImageColor(TVgObject viewHints, TVgColorARGB *color);

/* The file reader's attach methods, (object read, view hints). */
TVgStatus ZiViewHints_AttachRenderer(TVgObject renderer, TVgObject viewHints);
TVgStatus ZiViewHints_AttachLight(TVgObject light, TVgObject viewHints);
TVgStatus ZiViewHints_AttachLightGroup(TVgObject lightGroup, TVgObject viewHints);
TVgStatus ZiViewHints_AttachCamera(TVgObject camera, TVgObject viewHints);
TVgStatus ZiViewHints_AttachAttributeSet(TVgObject attributeSet, TVgObject viewHints);

/* The file methods, kept with the scene file layer's object writers. */
TVgObject ZiViewHintsIO_Read(TVgObject file);
TVgStatus ZiViewHintsIO_Traverse(TVgObject viewHints, const void *data, TVgObject view);
TVgStatus ZiViewHintsIO_RegisterClasses(void);

#ifdef __cplusplus
}
#endif

#endif
