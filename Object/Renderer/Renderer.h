/*
 * Renderer classes: the class Renderer, the record of methods every renderer
 * class fills once when it registers (fixed methods, nick name, per-kind
 * method tables), the process-wide table of renderer classes, and the
 * operations the view and the exports run on renderers.
 */
#ifndef ZI_OBJECT_RENDERER_H
#define ZI_OBJECT_RENDERER_H

#include "VgRenderer.h"

#include "Object/Object.h"
#include "Utility/BitField.h"
#include "Utility/MethodTable.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A per-kind metahandler and the method table built from it. */
typedef struct TVgRendererMethodTable {
    TVgXMetaHandler metaHandler;
    TVgMethodTable *methods;
} TVgRendererMethodTable;

/* The Renderer level's class-private slice of every renderer class. */
typedef struct TVgRendererClass {
    TVgBoolean isInteractive;
    TVgXRendererModalConfigureMethod modalConfigure;
    TVgXRendererGetConfigurationDataMethod getConfigurationData;
    TVgXRendererSetConfigurationDataMethod setConfigurationData;
    TVgXRendererStartFrameMethod startFrame;
    TVgXRendererStartPassMethod startPass;
    TVgXRendererFlushFrameMethod flushFrame;
    TVgXRendererEndPassMethod endPass;
    TVgXRendererEndFrameMethod endFrame;
    TVgXRendererCancelMethod cancel;
    TVgXRendererPushMethod push;
    TVgXRendererPopMethod pop;
    TVgXRendererIsBoundingBoxVisibleMethod isBBoxVisible;
    TVgXRendererGetNickNameStringMethod getNickNameString;
    char nickName[kVgRendererNickNameLength];
    TVgXRendererSubmitObjectMethod submitObject;
    TVgXRendererBeginGroupMethod beginGroup;
    TVgXRendererEndGroupMethod endGroup;
    TVgXRendererSubmitClassMethod submitStyleClass;
    TVgXRendererSubmitClassMethod submitAttributeSetClass;
    TVgXRendererSubmitClassMethod submitShaderClass;
    TVgXRendererSubmitClassMethod submitTransformClass;
    TVgXRendererSubmitClassMethod submitCameraClass;
    TVgXRendererSubmitClassMethod submitLightClass;
    TVgXRendererSubmitClassMethod submitGeometryClass;
    /* Built from the per-kind metahandlers. */
    uint32_t nUpdateShapeBits;
    TVgBitField *updateShapeBits;
    TVgMethodTable *updateShapeMethods;
    TVgXMetaHandler updateStyleMetaHandler;
    TVgXMetaHandler updateShaderMetaHandler;
    uint32_t nUpdateAttributeBits;
    TVgBitField *updateAttributeBits;
    TVgRendererMethodTable updateAttribute;
    uint32_t updateMatrixMask;
    TVgRendererMethodTable updateMatrix;
    TVgRendererMethodTable submitCamera;
    TVgRendererMethodTable submitLight;
    TVgRendererMethodTable submitGeometry;
} TVgRendererClass;

/* Instance data of the Renderer level. */
typedef struct TVgRendererPrivate {
    TVgObject view; /* the view that last took the renderer; not a reference */
} TVgRendererPrivate;

extern TVgXObjectClass *ZgRendererClasses;
extern uint32_t ZgNumRendererClasses;
extern uint32_t ZgNumRendererClassesRemoved;
extern TVgXObjectClass ZgRendererClass;

TVgStatus ZiRenderer_Register(void);
TVgXFunctionPointer ZiRenderer_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiRenderer_VirtualMetaHandler(TVgXMethodType methodType);
TVgStatus ZiRenderer_New(TVgObject renderer, void *privateData, const void *parameter);
void ZiRenderer_Delete(TVgObject renderer, void *privateData);
TVgObject ZiRenderer_Copy(TVgObject renderer);
TVgStatus ZiRendererClass_Register(TVgXObjectClass objectClass, void *classPrivate);
void ZiRendererClass_Unregister(TVgXObjectClass objectClass, void *classPrivate);

/* The built-in renderer classes, registered after Renderer in this order. */
TVgBoolean ZiWireFrame_Register(void);
TVgStatus ZiGenericRenderer_Register(void);
TVgStatus ZiPickRenderer_Register(void);
TVgStatus ZiBoundingRenderer_Register(void);
TVgStatus ZiWritingRenderer_Register(void);

/* Records: NULL for an object or class that is not a renderer. */
TVgBoolean ZiRenderer_IsRenderer(TVgObject object);
TVgRendererClass *ZiRendererClass_GetPrivate(TVgXObjectClass objectClass);
TVgRendererPrivate *ZiRenderer_GetPrivate(TVgObject renderer);
/* The instance data handed to the renderer's methods: its own class's, or,
 * for a class that runs the frames of a class above it (a plug-in's class
 * below a kind that answers the kind's methods), that class's. */
void *ZiRenderer_GetLeafPrivate(TVgObject renderer);
/* The type directly below 'rddr' on the class path. */
TVgObjectType ZiRendererClass_GetRendererType(TVgXObjectClass objectClass);
TVgObjectType ZiRenderer_GetType(TVgObject renderer);

TVgObject ZiRenderer_NewFromType(TVgObjectType type);
TVgBoolean ZiRendererClass_GetNickNameString(TVgObjectType type, char *nickName);
TVgStatus ZiRendererClass_GetNext(TVgXObjectClass *objectClass);
void ZiRenderer_SetView(TVgObject renderer, TVgObject view);
TVgBoolean ZiRenderer_IsInteractive(TVgObject renderer);
TVgBoolean ZiRenderer_HasModalConfigure(TVgObject renderer);
TVgStatus ZiRenderer_ModalConfigure(TVgObject renderer, void *dialogAnchor, TVgBoolean *canceled);
TVgStatus ZiRenderer_GetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize,
                                          uint32_t *actualDataSize);
TVgStatus ZiRenderer_SetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize);
/* Starts a loop of the view with a new renderer of the class, made with
 * the creation data; the view holds the only reference from then on. */
TVgStatus ZiRenderer_StartLoop(TVgObject view, TVgXObjectClass rendererClass, const void *creationData);
TVgStatus ZiRenderer_Sync(TVgObject renderer, TVgObject view);
TVgStatus ZiRenderer_Flush(TVgObject renderer, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
