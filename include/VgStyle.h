/*
 * Styles: shape objects that each set one rendering or picking property for
 * what is submitted after them in a view (fill, back faces, interpolation,
 * orientation, subdivision, highlighting, pick ID and parts, shadows, anti-
 * aliasing), and the values of each style in force in a view.
 */
#ifndef VG_STYLE_H
#define VG_STYLE_H

#include "VgShape.h"

/* Gives each style two forms: an object made with New and changed through Get and Set, and a plain
   value handed straight to a view with Submit. Either way the view ends up with one value in force
   per style, which the VgView state getters read back. Simple styles travel as 32-bit values or
   booleans, subdivision and anti-aliasing as small structs passed by pointer, and highlighting as
   an attribute set object. */
VG_EXTERN_C_BEGIN

enum { kVgShapeTypeStyle = 'styl' };

/* Besides telling style objects apart, these types are what a renderer's style metahandler is
   asked with. A new style therefore also needs an update method in each renderer that is to honour
   it. */
enum {
    kVgStyleTypeBackfacing = 'bckf',
    kVgStyleTypeSubdivision = 'sbdv',
    kVgStyleTypeHighlight = 'high',
    kVgStyleTypePickID = 'pkid',
    kVgStyleTypePickParts = 'pkpt',
    kVgStyleTypeReceiveShadows = 'rcsh',
    kVgStyleTypeFill = 'fist',
    kVgStyleTypeInterpolation = 'intp',
    kVgStyleTypeOrientation = 'ofdr',
    kVgStyleTypeAntiAlias = 'anti'
};

typedef uint32_t TVgBackfacingStyle;
/* Which side counts as the back depends on the orientation style. With counterclockwise fronts, a
   triangle that appears clockwise to the viewer is a back face, and Culled drops it. */
enum { kVgBackfacingStyleBoth = 0, kVgBackfacingStyleCulled = 1, kVgBackfacingStyleFlipped = 2 };

typedef uint32_t TVgSubdivisionMethod;
enum { kVgSubdivisionMethodConstant = 0, kVgSubdivisionMethodWorldSpace = 1, kVgSubdivisionMethodScreenSpace = 2 };

/* The method decides how the constants are read, so set all the fields together. {Constant, 10,
   20} uses both numbers, while the two space methods have a rule for c1 only. A c1 of 0.5 is in
   range for screen space but too small for Constant. */
typedef struct TVgSubdivisionStyleData {
    TVgSubdivisionMethod method;
    float c1; /* constant: >= 1; world and screen space: > 0 */
    float c2; /* constant: >= 1 */
} TVgSubdivisionStyleData;

typedef uint32_t TVgPickPartsMasks;
/* The masks combine with OR: faces and vertices give 1 | 4 = 5, and all three parts give 7. Object
   is the absence of bits, so test for it with == 0, since an AND with it always yields 0. */
enum { kVgPickPartsObject = 0, kVgPickPartsMaskFace = 1, kVgPickPartsMaskEdge = 2, kVgPickPartsMaskVertex = 4 };

typedef uint32_t TVgFillStyle;
/* These are alternatives, not bits, although the values look like masks. Edges | Points gives 3,
   which names no fill style. */
enum { kVgFillStyleFilled = 0, kVgFillStyleEdges = 1, kVgFillStylePoints = 2 };

typedef uint32_t TVgInterpolationStyle;
enum { kVgInterpolationStyleNone = 0, kVgInterpolationStyleVertex = 1, kVgInterpolationStylePixel = 2 };

typedef uint32_t TVgOrientationStyle;
enum { kVgOrientationStyleCounterClockwise = 0, kVgOrientationStyleClockwise = 1 };

typedef uint32_t TVgAntiAliasModeMasks;
/* These are bits, and both together give 3. An empty mask is outside the range of the mode field,
   so anti-aliasing is switched off through state and not by clearing the mode. */
enum { kVgAntiAliasModeMaskEdges = 1, kVgAntiAliasModeMaskFilled = 2 };

typedef struct TVgAntiAliasStyleData {
    uint32_t state; /* kVgOff or kVgOn */
    TVgAntiAliasModeMasks mode; /* 1 to 3 */
    float quality; /* 0 to 1 */
} TVgAntiAliasStyleData;

VG3D_API TVgObjectType VgStyle_GetType(TVgObject style);

VG3D_API TVgObject VgBackfacingStyle_New(TVgBackfacingStyle backfacingStyle);
/* Submit takes the value itself, so no style object has to be created or disposed for a one-off
   change. */
VG3D_API TVgStatus VgBackfacingStyle_Submit(TVgBackfacingStyle backfacingStyle, TVgObject view);
VG3D_API TVgStatus VgBackfacingStyle_Get(TVgObject backfacingObject, TVgBackfacingStyle *backfacingStyle);
VG3D_API TVgStatus VgBackfacingStyle_Set(TVgObject backfacingObject, TVgBackfacingStyle backfacingStyle);

/* Struct styles pass their data by const pointer, so the caller's struct is left unchanged. Fill
   in every field first, as the method and its constants are read as one set. */
VG3D_API TVgObject VgSubdivisionStyle_New(const TVgSubdivisionStyleData *data);
VG3D_API TVgStatus VgSubdivisionStyle_Submit(const TVgSubdivisionStyleData *data, TVgObject view);
VG3D_API TVgStatus VgSubdivisionStyle_SetData(TVgObject subdiv, const TVgSubdivisionStyleData *data);
VG3D_API TVgStatus VgSubdivisionStyle_GetData(TVgObject subdiv, TVgSubdivisionStyleData *data);

/* The attribute set may be NULL; Get hands out a new reference (or NULL)
 * that the caller disposes. */
VG3D_API TVgObject VgHighlightStyle_New(TVgObject highlight);
/* Takes the attribute set, not a highlight style object. Both are TVgObject, so the compiler will
   not notice if they are mixed up. */
VG3D_API TVgStatus VgHighlightStyle_Submit(TVgObject highlight, TVgObject view);
VG3D_API TVgStatus VgHighlightStyle_Get(TVgObject highlightObject, TVgObject *highlight);
VG3D_API TVgStatus VgHighlightStyle_Set(TVgObject highlightObject, TVgObject highlight);

VG3D_API TVgObject VgPickIDStyle_New(uint32_t id);
VG3D_API TVgStatus VgPickIDStyle_Submit(uint32_t id, TVgObject view);
VG3D_API TVgStatus VgPickIDStyle_Get(TVgObject pickIDObject, uint32_t *id);
VG3D_API TVgStatus VgPickIDStyle_Set(TVgObject pickIDObject, uint32_t id);

VG3D_API TVgObject VgPickPartsStyle_New(TVgPickPartsMasks parts);
/* Takes a combined mask: 1 | 2 = 3 asks for faces and edges. */
VG3D_API TVgStatus VgPickPartsStyle_Submit(TVgPickPartsMasks parts, TVgObject view);
VG3D_API TVgStatus VgPickPartsStyle_Get(TVgObject pickPartsObject, TVgPickPartsMasks *parts);
VG3D_API TVgStatus VgPickPartsStyle_Set(TVgObject pickPartsObject, TVgPickPartsMasks parts);

VG3D_API TVgObject VgReceiveShadowsStyle_New(TVgBoolean receives);
VG3D_API TVgStatus VgReceiveShadowsStyle_Submit(TVgBoolean receives, TVgObject view);
VG3D_API TVgStatus VgReceiveShadowsStyle_Get(TVgObject styleObject, TVgBoolean *receives);
VG3D_API TVgStatus VgReceiveShadowsStyle_Set(TVgObject styleObject, TVgBoolean receives);

VG3D_API TVgObject VgFillStyle_New(TVgFillStyle fillStyle);
VG3D_API TVgStatus VgFillStyle_Submit(TVgFillStyle fillStyle, TVgObject view);
VG3D_API TVgStatus VgFillStyle_Get(TVgObject styleObject, TVgFillStyle *fillStyle);
VG3D_API TVgStatus VgFillStyle_Set(TVgObject styleObject, TVgFillStyle fillStyle);

VG3D_API TVgObject VgInterpolationStyle_New(TVgInterpolationStyle interpolationStyle);
VG3D_API TVgStatus VgInterpolationStyle_Submit(TVgInterpolationStyle interpolationStyle, TVgObject view);
VG3D_API TVgStatus VgInterpolationStyle_Get(TVgObject interpolationObject, TVgInterpolationStyle *interpolationStyle);
VG3D_API TVgStatus VgInterpolationStyle_Set(TVgObject interpolationObject, TVgInterpolationStyle interpolationStyle);

/* The direction given is the winding of front faces, so changing it also swaps the faces that the
   backfacing style treats as back. */
VG3D_API TVgObject VgOrientationStyle_New(TVgOrientationStyle frontFacingDirection);
VG3D_API TVgStatus VgOrientationStyle_Submit(TVgOrientationStyle frontFacingDirection, TVgObject view);
VG3D_API TVgStatus VgOrientationStyle_Get(TVgObject frontFacingDirectionObject,
                                          TVgOrientationStyle *frontFacingDirection);
VG3D_API TVgStatus VgOrientationStyle_Set(TVgObject frontFacingDirectionObject,
                                          TVgOrientationStyle frontFacingDirection);

VG3D_API TVgObject VgAntiAliasStyle_New(const TVgAntiAliasStyleData *data);
VG3D_API TVgStatus VgAntiAliasStyle_Submit(const TVgAntiAliasStyleData *data, TVgObject view);
VG3D_API TVgStatus VgAntiAliasStyle_GetData(TVgObject style, TVgAntiAliasStyleData *data);
VG3D_API TVgStatus VgAntiAliasStyle_SetData(TVgObject style, const TVgAntiAliasStyleData *data);

/* The value of each style in force in a view; the highlight style's is a new
 * reference (or NULL) that the caller disposes. */
VG3D_API TVgStatus VgView_GetBackfacingStyleState(TVgObject view, TVgBackfacingStyle *backfacingStyle);
VG3D_API TVgStatus VgView_GetInterpolationStyleState(TVgObject view, TVgInterpolationStyle *interpolationType);
VG3D_API TVgStatus VgView_GetFillStyleState(TVgObject view, TVgFillStyle *fillStyle);
/* Each successful call that yields an object adds a reference, so code that asks once per frame
   without disposing it keeps one more reference alive every frame. */
VG3D_API TVgStatus VgView_GetHighlightStyleState(TVgObject view, TVgObject *highlightStyle);
VG3D_API TVgStatus VgView_GetSubdivisionStyleState(TVgObject view, TVgSubdivisionStyleData *subdivisionStyle);
VG3D_API TVgStatus VgView_GetOrientationStyleState(TVgObject view, TVgOrientationStyle *orientationStyle);
VG3D_API TVgStatus VgView_GetReceiveShadowsStyleState(TVgObject view, TVgBoolean *receives);
VG3D_API TVgStatus VgView_GetPickIDStyleState(TVgObject view, uint32_t *pickIDStyle);
VG3D_API TVgStatus VgView_GetPickPartsStyleState(TVgObject view, TVgPickPartsMasks *pickPartsStyle);
/* Fills a struct the caller provides. Check its state field first, since mode and quality matter
   only while anti-aliasing is on. */
VG3D_API TVgStatus VgView_GetAntiAliasStyleState(TVgObject view, TVgAntiAliasStyleData *antiAliasStyle);

VG_EXTERN_C_END

#endif
