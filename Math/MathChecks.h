/*
 * The argument checks of the exported math entry points: a NULL pointer
 * posts -28481 with the parameter's name, a bad value -28480 with its text,
 * each at the line of the check, and the entry point answers its failure
 * value.
 */
#ifndef ZI_MATH_CHECKS_H
#define ZI_MATH_CHECKS_H

#include "System/ErrorManager.h"

#define ZmMath_CheckPointer(pointer, failure)              \
    do {                                                   \
        if ((pointer) == NULL) {                           \
            ZmError_Post(kVgErrorParameterNULL, #pointer); \
            return failure;                                \
        }                                                  \
    } while (0)

#define ZmMath_CheckValue(condition, text, failure)            \
    do {                                                       \
        if (!(condition)) {                                    \
            ZmError_Post(kVgErrorParameterOutOfRange, (text)); \
            return failure;                                    \
        }                                                      \
    } while (0)

#endif
