/*
 * Renderers: the renderer types, the method codes a renderer class answers
 * (fixed methods, per-kind metahandlers, matrix updates), the signatures the
 * view calls them with, and the exported renderer functions, among them the
 * settings of the interactive renderer plug-in.
 */
#ifndef VG_RENDERER_H
#define VG_RENDERER_H

#include "VgObjectClass.h"

/* Sets out how a view drives a renderer class. The class answers four-character codes with methods
   of the types declared below. Fixed methods cover the frame, pass, group and object steps, while
   a metahandler is asked for a kind and returns the method for that kind, so a lookup takes two
   steps. View-driven methods get the view and the class's instance data, so the renderer keeps its
   working state in rendererPrivate. The exported functions take a renderer object instead, apart
   from the two that start from a type code. */
VG_EXTERN_C_BEGIN

enum { kVgRendererTypeWireFrame = 'wrfr', kVgRendererTypeGeneric = 'gnrr', kVgRendererTypeInteractive = 'lyrl' };

/* A length for nickname buffers. VgRendererClass_GetNickNameString has no size parameter, so its
   caller cannot tell it how much room there is. */
enum { kVgRendererNickNameLength = 256 };

/* Fixed methods, looked up once when a renderer class registers. */
enum {
    /* Being a value, this entry is read as data and must not be called as a function. The other
       codes in this enum name methods. */
    kVgXMethodTypeRendererIsInteractive = 'isin', /* a value */
    kVgXMethodTypeRendererModalConfigure = 'rdmc',
    kVgXMethodTypeRendererGetConfigurationData = 'rdgp',
    kVgXMethodTypeRendererSetConfigurationData = 'rdsp',
    /* The letters do not spell the names: StartFrame is 'rdcl', StartPass 'rdst', EndPass 'rded'
       and EndFrame 'rdsy'. Use the constants, since 'rded' (end pass) and 'rdeg' (end group)
       differ in one letter only. */
    kVgXMethodTypeRendererStartFrame = 'rdcl',
    kVgXMethodTypeRendererStartPass = 'rdst',
    kVgXMethodTypeRendererFlushFrame = 'rdfl',
    kVgXMethodTypeRendererEndPass = 'rded',
    kVgXMethodTypeRendererEndFrame = 'rdsy',
    kVgXMethodTypeRendererCancel = 'rdab',
    kVgXMethodTypeRendererPush = 'rdps',
    kVgXMethodTypeRendererPop = 'rdpo',
    kVgXMethodTypeRendererIsBoundingBoxVisible = 'rdbx',
    kVgXMethodTypeRendererGetNickNameString = 'rdns',
    kVgXMethodTypeRendererSubmitObject = 'rdos',
    kVgXMethodTypeRendererBeginGroup = 'rdbg',
    kVgXMethodTypeRendererEndGroup = 'rdeg',
    kVgXMethodTypeRendererSubmitStyle = 'rdys',
    kVgXMethodTypeRendererSubmitAttributeSet = 'rdas',
    kVgXMethodTypeRendererSubmitShader = 'rdss',
    kVgXMethodTypeRendererSubmitTransform = 'rdxs',
    kVgXMethodTypeRendererSubmitCamera = 'rdcs',
    kVgXMethodTypeRendererSubmitLight = 'rdls',
    kVgXMethodTypeRendererSubmitGeometryClass = 'rdgs'
};

/* Metahandlers answered per kind; each is asked with a class's type (the
 * attribute one with an element type, the matrix one with the codes below). */
enum {
    /* A metahandler returns a method rather than doing the work. Asked with kVgStyleTypeFill, for
       example, the style one gives the method that takes fill style data. Camera, light and
       geometry also have fixed submit codes, and those are different: 'rdcs' is the fixed camera
       submit and 'rdcm' the camera metahandler. */
    kVgXMethodTypeRendererUpdateStyleMetaHandler = 'rdyu',
    kVgXMethodTypeRendererUpdateShaderMetaHandler = 'rdsu',
    kVgXMethodTypeRendererUpdateAttributeMetaHandler = 'rdau',
    kVgXMethodTypeRendererUpdateMatrixMetaHandler = 'rdxu',
    kVgXMethodTypeRendererSubmitCameraMetaHandler = 'rdcm',
    kVgXMethodTypeRendererSubmitLightMetaHandler = 'rdlg',
    kVgXMethodTypeRendererSubmitGeometryMetaHandler = 'rdgm'
};

/* Matrix updates, in the order of their table indexes 0 to 5. */
enum {
    /* The table index is the position in this list, not the value of the code: LocalToWorld is 0,
       LocalToCamera 3 and WorldToFrustum 5. Each code has an explicit value, so a new entry in the
       middle would leave the codes alone but shift the positions after it. */
    kVgXMethodTypeRendererUpdateMatrixLocalToWorld = 'ulwx',
    kVgXMethodTypeRendererUpdateMatrixLocalToWorldInverse = 'ulwi',
    /* The inverse transpose is what carries normals when the matrix scales unevenly. If x is
       scaled by 2, a normal's x component has to be scaled by 1/2 to stay perpendicular to the
       surface. */
    kVgXMethodTypeRendererUpdateMatrixLocalToWorldInverseTranspose = 'ulwt',
    kVgXMethodTypeRendererUpdateMatrixLocalToCamera = 'ulcx',
    kVgXMethodTypeRendererUpdateMatrixLocalToFrustum = 'ulfx',
    kVgXMethodTypeRendererUpdateMatrixWorldToFrustum = 'uwfx'
};

/* Private methods of the interactive renderer's class, which the settings
 * functions below forward to with (renderer, their own arguments). */
enum {
    /* The exported VgInteractiveRenderer prototypes also fix the parameter lists of these methods,
       so the two must change together. SetPreferences, for example, is reached with (renderer,
       vendorID, engineID). */
    kVgXMethodTypeInteractiveRendererSetPreferences = 'irsp',
    kVgXMethodTypeInteractiveRendererGetPreferences = 'irgp',
    kVgXMethodTypeInteractiveRendererSetDoubleBufferBypass = 'irsd',
    kVgXMethodTypeInteractiveRendererGetDoubleBufferBypass = 'irgd',
    kVgXMethodTypeInteractiveRendererSetCSGEquation = 'irsc',
    kVgXMethodTypeInteractiveRendererGetCSGEquation = 'irgc',
    kVgXMethodTypeInteractiveRendererSetKyvexTextureFilter = 'irst',
    kVgXMethodTypeInteractiveRendererGetKyvexTextureFilter = 'irgt',
    kVgXMethodTypeInteractiveRendererSetKyvexContextHints = 'irsh',
    kVgXMethodTypeInteractiveRendererGetKyvexContextHints = 'irgh'
};

/* The signatures of the renderer methods. rendererPrivate is the instance
 * data of the renderer's own class. */
typedef TVgStatus (*TVgXRendererModalConfigureMethod)(TVgObject renderer, void *dialogAnchor, TVgBoolean *canceled,
                                                      void *rendererPrivate);
/* The configuration methods take the renderer first and rendererPrivate last, unlike the
   view-driven ones that follow. */
typedef TVgStatus (*TVgXRendererGetConfigurationDataMethod)(TVgObject renderer, unsigned char *dataBuffer,
                                                            uint32_t bufferSize, uint32_t *actualDataSize,
                                                            void *rendererPrivate);
typedef TVgStatus (*TVgXRendererSetConfigurationDataMethod)(TVgObject renderer, unsigned char *dataBuffer,
                                                            uint32_t bufferSize, void *rendererPrivate);
/* From here on the first argument is the view and rendererPrivate comes second, except in the
   nickname method. Copying a parameter list from the configuration methods would put the instance
   data in the wrong place. */
typedef TVgStatus (*TVgXRendererStartFrameMethod)(TVgObject view, void *rendererPrivate, TVgObject drawContext);
typedef TVgStatus (*TVgXRendererStartPassMethod)(TVgObject view, void *rendererPrivate, TVgObject camera,
                                                 TVgObject lightGroup);
typedef TVgStatus (*TVgXRendererFlushFrameMethod)(TVgObject view, void *rendererPrivate, TVgObject drawContext);
/* Returns a TVgViewStatus, where the other frame and pass methods return a TVgStatus. Do not test
   the result against the wrong type's constants. */
typedef TVgViewStatus (*TVgXRendererEndPassMethod)(TVgObject view, void *rendererPrivate);
typedef TVgStatus (*TVgXRendererEndFrameMethod)(TVgObject view, void *rendererPrivate, TVgObject drawContext);
typedef void (*TVgXRendererCancelMethod)(TVgObject view, void *rendererPrivate);
typedef TVgStatus (*TVgXRendererPushMethod)(TVgObject view, void *rendererPrivate);
/* Push can report a failure but Pop cannot, so whatever might fail, such as getting room for saved
   state, belongs in Push. */
typedef void (*TVgXRendererPopMethod)(TVgObject view, void *rendererPrivate);
/* The result is a bare yes or no with no status beside it. When a renderer cannot decide, true is
   the cautious answer, because a false one declares a possibly visible box hidden. */
typedef TVgBoolean (*TVgXRendererIsBoundingBoxVisibleMethod)(TVgObject view, void *rendererPrivate,
                                                             const TVgBoundingBox *bbox);
/* Takes neither a renderer nor instance data, so it can be asked of a class before any renderer
   exists. That fits VgRendererClass_GetNickNameString, which starts from a type. The method must
   not depend on per-renderer state. */
typedef TVgStatus (*TVgXRendererGetNickNameStringMethod)(char *dataBuffer, uint32_t bufferSize,
                                                         uint32_t *actualDataSize);
typedef TVgStatus (*TVgXRendererSubmitObjectMethod)(TVgObject view, void *rendererPrivate, TVgObject object);
/* Position and object are passed by address, so the method can change both the place in the group
   and the object the caller goes on with. */
typedef TVgStatus (*TVgXRendererBeginGroupMethod)(TVgObject view, void *rendererPrivate, TVgObject group,
                                                  void **position, TVgObject *object);
typedef TVgStatus (*TVgXRendererEndGroupMethod)(TVgObject view, void *rendererPrivate, TVgObject group, void **position,
                                                TVgObject *object);
/* Style, attribute set, shader, transform, camera, light and geometry class
 * submits. */
typedef TVgStatus (*TVgXRendererSubmitClassMethod)(TVgObject view, void *rendererPrivate, TVgXObjectClass objectClass,
                                                   TVgObject object, const void *publicData);

/* What the per-kind tables hold. */
typedef TVgStatus (*TVgXRendererUpdateStateMethod)(TVgObject view, void *rendererPrivate, const void *stateData);
/* The data is untyped. Its real type follows from the element type the metahandler was asked with,
   so a method returned for the wrong type would misread it without a compiler warning. */
typedef TVgStatus (*TVgXRendererUpdateAttributeMethod)(TVgObject view, void *rendererPrivate,
                                                       const void *attributeData);
typedef TVgStatus (*TVgXRendererUpdateMatrixMethod)(TVgObject view, void *rendererPrivate, const TVgMatrix4x4 *matrix);
/* Per-kind submits get no objectClass, unlike the fixed class submits, because the kind was
   already settled when the method was chosen. */
typedef TVgStatus (*TVgXRendererSubmitGeometryMethod)(TVgObject view, void *rendererPrivate, TVgObject geometry,
                                                      const void *publicData);
typedef TVgStatus (*TVgXRendererSubmitCameraMethod)(TVgObject view, void *rendererPrivate, TVgObject camera,
                                                    const void *publicData);
typedef TVgStatus (*TVgXRendererSubmitLightMethod)(TVgObject view, void *rendererPrivate, TVgObject light,
                                                   const void *publicData);

VG3D_API TVgBoolean VgRendererClass_GetNickNameString(TVgObjectType rendererClassType, char *rendererClassString);
VG3D_API TVgObjectType VgRenderer_GetType(TVgObject renderer);
VG3D_API TVgObject VgRenderer_NewFromType(TVgObjectType rendererObjectType);
VG3D_API TVgBoolean VgRenderer_HasModalConfigure(TVgObject renderer);
VG3D_API TVgBoolean VgRenderer_IsInteractive(TVgObject renderer);
VG3D_API TVgStatus VgRenderer_Sync(TVgObject renderer, TVgObject view);
VG3D_API TVgStatus VgRenderer_Flush(TVgObject renderer, TVgObject view);
VG3D_API TVgStatus VgRenderer_ModalConfigure(TVgObject renderer, void *dialogAnchor, TVgBoolean *canceled);
VG3D_API TVgStatus VgRenderer_GetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize,
                                                   uint32_t *actualDataSize);
/* Pass the number of bytes that hold data, not the capacity of the buffer they were read into: 20
   bytes obtained in a 64-byte buffer go back with a size of 20. */
VG3D_API TVgStatus VgRenderer_SetConfigurationData(TVgObject renderer, unsigned char *dataBuffer, uint32_t bufferSize);

/* These settings need a renderer whose class answers the matching private code, so look at the
   returned status before relying on a setting. */
VG3D_API TVgStatus VgInteractiveRenderer_SetPreferences(TVgObject renderer, int32_t vendorID, int32_t engineID);
VG3D_API TVgStatus VgInteractiveRenderer_GetPreferences(TVgObject renderer, int32_t *vendorID, int32_t *engineID);
VG3D_API TVgStatus VgInteractiveRenderer_SetDoubleBufferBypass(TVgObject renderer, TVgBoolean bypass);
VG3D_API TVgStatus VgInteractiveRenderer_GetDoubleBufferBypass(TVgObject renderer, TVgBoolean *bypass);
VG3D_API TVgStatus VgInteractiveRenderer_SetCSGEquation(TVgObject renderer, uint32_t equation);
VG3D_API TVgStatus VgInteractiveRenderer_GetCSGEquation(TVgObject renderer, uint32_t *equation);
VG3D_API TVgStatus VgInteractiveRenderer_SetKyvexTextureFilter(TVgObject renderer, uint32_t textureFilterValue);
VG3D_API TVgStatus VgInteractiveRenderer_GetKyvexTextureFilter(TVgObject renderer, uint32_t *textureFilterValue);
VG3D_API TVgStatus VgInteractiveRenderer_SetKyvexContextHints(TVgObject renderer, uint32_t contextHints);
VG3D_API TVgStatus VgInteractiveRenderer_GetKyvexContextHints(TVgObject renderer, uint32_t *contextHints);

VG_EXTERN_C_END

#endif
