/*
 * Shape parts: the class ShapePart, base of the objects that name a part of
 * a shape (the mesh parts) and keep one reference to that shape.
 */
#ifndef ZI_OBJECT_SHAPE_PART_H
#define ZI_OBJECT_SHAPE_PART_H

#include "Object/Object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgShapePartPrivate {
    TVgObject shape; /* one reference, disposed with the part */
} TVgShapePartPrivate;

extern TVgXObjectClass ZgShapePartClass;

TVgStatus ZiShapePart_RegisterClass(void);
TVgXFunctionPointer ZiShapePart_MetaHandler(TVgXMethodType methodType);
/* The parameter points to the shape reference the part is made for. */
TVgStatus ZiShapePart_New(TVgObject part, void *privateData, const void *parameter);
void ZiShapePart_Delete(TVgObject part, void *privateData);
/* A new reference to the part's shape, which the caller disposes. */
TVgStatus ZiShapePart_GetShape(TVgObject part, TVgObject *shape);
TVgShapePartPrivate *ZiShapePart_GetPrivate(TVgObject part);

/* The mesh shape parts, registered below ShapePart. */
TVgStatus ZiMeshShapePart_RegisterClass(void);

#ifdef __cplusplus
}
#endif

#endif
