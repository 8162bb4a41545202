/*
 * Styles inside the library: the ten style classes with their values, the
 * checks of the two records, the default highlight set, and the getters of
 * the values in force in a view.
 */
#ifndef ZI_OBJECT_STYLE_H
#define ZI_OBJECT_STYLE_H

#include "VgStyle.h"

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

extern TVgXObjectClass ZgStyleClass;
/* The attribute set every view highlights with until a highlight style is
 * submitted: a diffuse colour of (1, 0, 0). NULL while the attribute set
 * class or the highlight class is not registered. */
extern TVgObject ZgDefaultHighlightSet;

TVgXFunctionPointer ZiStyle_VirtualMetaHandler(TVgXMethodType methodType);
TVgStatus ZiStyle_Submit(TVgObject style, TVgObject view);

/* True for an object whose class path is 'shap' then 'styl'. */
TVgBoolean ZiStyle_IsStyle(TVgObject object);
/* True for a style of the kind that holds the kind's value (made by the
 * kind's constructor). */
TVgBoolean ZiStyle_IsKind(TVgObject object, TVgObjectType kind);
/* The type below 'styl', 0 for anything else. */
TVgObjectType ZiStyle_GetType(TVgObject style);
/* The value or record inside a style of the kind, NULL for anything else. */
void *ZiStyle_GetKindData(TVgObject style, TVgObjectType kind);
/* The class of a kind (for the immediate submits), NULL until registered. */
TVgXObjectClass ZiStyle_GetKindClass(TVgObjectType kind);

/* The record checks; each posts and answers false at the first that fails. */
TVgBoolean ZiSubdivisionStyle_CheckData(const TVgSubdivisionStyleData *data);
TVgBoolean ZiAntiAliasStyle_CheckData(const TVgAntiAliasStyleData *data);

/* The constructors; each copies the value and checks nothing (a style made
 * through its class, by 'newo', gets the checks of its New). */
TVgObject ZiBackfacingStyle_New(TVgBackfacingStyle value);
TVgObject ZiSubdivisionStyle_New(const TVgSubdivisionStyleData *data);
TVgObject ZiHighlightStyle_New(TVgObject attributeSet);
TVgObject ZiPickIDStyle_New(uint32_t value);
TVgObject ZiPickPartsStyle_New(TVgPickPartsMasks value);
TVgObject ZiReceiveShadowsStyle_New(TVgBoolean value);
TVgObject ZiFillStyle_New(TVgFillStyle value);
TVgObject ZiInterpolationStyle_New(TVgInterpolationStyle value);
TVgObject ZiOrientationStyle_New(TVgOrientationStyle value);
TVgObject ZiAntiAliasStyle_New(const TVgAntiAliasStyleData *data);

TVgStatus ZiHighlightStyle_RegisterClass(void);
TVgXObjectClass ZiHighlightStyle_GetClass(void);
/* The set a highlight style may hold: NULL, or a live attribute set; else
 * -28474 "highlight" and false. */
TVgBoolean ZiHighlightStyle_CheckSet(TVgObject attributeSet);
/* Replaces the attribute set a highlight style holds (NULL for none). */
TVgStatus ZiHighlightStyle_Set(TVgObject style, TVgObject attributeSet);
/* A new reference to the set the style holds, or NULL. */
TVgObject ZiHighlightStyle_Get(TVgObject style);

/* The values in force in a view; the highlight getter hands out a new
 * reference (or NULL) that the caller disposes. */
TVgStatus ZiView_GetBackfacingStyleState(TVgObject view, TVgBackfacingStyle *value);
TVgStatus ZiView_GetSubdivisionStyleState(TVgObject view, TVgSubdivisionStyleData *value);
TVgStatus ZiView_GetHighlightStyleState(TVgObject view, TVgObject *value);
TVgStatus ZiView_GetPickIDStyleState(TVgObject view, uint32_t *value);
TVgStatus ZiView_GetPickPartsStyleState(TVgObject view, TVgPickPartsMasks *value);
TVgStatus ZiView_GetReceiveShadowsStyleState(TVgObject view, TVgBoolean *value);
TVgStatus ZiView_GetFillStyleState(TVgObject view, TVgFillStyle *value);
TVgStatus ZiView_GetInterpolationStyleState(TVgObject view, TVgInterpolationStyle *value);
TVgStatus ZiView_GetOrientationStyleState(TVgObject view, TVgOrientationStyle *value);
TVgStatus ZiView_GetAntiAliasStyleState(TVgObject view, TVgAntiAliasStyleData *value);

#ifdef __cplusplus
}
#endif

#endif
