/*
 * The view state stacks: the process-wide numbering of state classes (every
 * class of the shape and set families that keeps a value in the view), and
 * each view's stacks of those values with the marks that push and pop save
 * and restore them by, and the dirty bits that tell the renderer lazily.
 */
#ifndef ZI_VIEW_STACK_H
#define ZI_VIEW_STACK_H

#include "Object/Set.h"
#include "Utility/BitField.h"
#include "Utility/Stack.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kViewStateMagic 0x7673746Du /* 'vstm' */
#define kViewStackElementMagic 0x76777374u /* 'vwst' */
#define kViewMarkStateMagic 0x766D736Du /* 'vmsm' */
#define kViewBitsStateMagic 0x766D626Du /* 'vmbm' */
#define kViewStateStackIndexMagic 0x76737369u /* 'vssi' */

/* One value on a class stack; size bytes of state follow the header, on the
 * heap's alignment. */
typedef struct TVgViewStackElement {
    uint32_t magic;
    int32_t mark; /* the mark it was pushed in, 0 for the initial element */
} TVgViewStackElement;

typedef struct TVgViewMarkState {
    uint32_t magic;
    uint32_t popCount; /* class stack elements pushed in this mark */
    TVgBoolean dirty; /* bits holds changes the renderer has not been told */
    uint32_t nBits;
    TVgBitField *bits; /* by state index */
} TVgViewMarkState;

typedef struct TVgViewBitsState {
    uint32_t magic;
    uint32_t nBits;
    TVgBitField *bits;
} TVgViewBitsState;

typedef struct TVgViewStateStackIndex {
    uint32_t magic;
    int32_t index;
} TVgViewStateStackIndex;

/* The stack of one state index, and the class it was made for: a slot freed
 * and taken again by another class gets a new stack. */
typedef struct TVgViewClassStack {
    TVgXObjectClass objectClass;
    uint32_t serial; /* the numbering of the slot the stack was made for */
    TVgStack *stack;
} TVgViewClassStack;

struct TVgViewState {
    uint32_t magic;
    int32_t mark;
    TVgStack *markStack;
    TVgStack *popIndexStack;
    uint32_t nStacks;
    TVgStack *bitsStack;
    TVgViewClassStack *stacks; /* nStacks entries, grown as classes are numbered */
};

extern uint32_t ZgNumShapeStateClasses;
extern TVgXObjectClass *ZgShapeStateClasses;
extern uint32_t ZgNumFreeShapeStateClasses;

/* The registry, started and stopped with the View class. */
TVgStatus ZiViewStack_Init(void);
void ZiViewStack_Exit(void);
TVgStatus ZiViewStack_RegisterStateClass(TVgXObjectClass parentClass, TVgXObjectClass objectClass);
void ZiViewStack_UnregisterStateClass(TVgXObjectClass parentClass, TVgXObjectClass objectClass);

/* A view's stacks. */
TVgStatus ZiViewStack_New(TVgObject view);
void ZiViewStack_Delete(TVgObject view);
TVgStatus ZiViewStack_Push(TVgObject view);
void ZiViewStack_Pop(TVgObject view);
void ZiViewStack_PopAll(TVgObject view);
int32_t ZiViewStack_GetMarkCount(const TVgViewState *viewState);
TVgStatus ZiViewStack_SetState(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiViewStack_UpdateRenderer(TVgObject view);
TVgStatus ZiViewStack_GetState(TVgObject view, TVgXObjectClass objectClass, void *destination);
void *ZiViewStack_GetStatePointer(TVgObject view, TVgXObjectClass objectClass);

#ifdef __cplusplus
}
#endif

#endif
