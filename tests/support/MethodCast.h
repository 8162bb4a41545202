/*
 * Test metahandlers answer their methods as the library's generic method
 * pointer; this cast keeps each answer's own signature at the definition.
 */
#ifndef VG_TEST_METHOD_CAST_H
#define VG_TEST_METHOD_CAST_H

#include "VgObjectClass.h"

template <typename F>
TVgXFunctionPointer Fn(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

#endif
