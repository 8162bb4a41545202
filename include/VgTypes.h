/*
 * The basic types of the VG3D interface: status and boolean results, the
 * object reference, the math, colour, bounding-volume and image records that
 * every family of the library passes, and the export macros.
 */
#ifndef VG_TYPES_H
#define VG_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VG_EXTERN_C_BEGIN extern "C" {
#define VG_EXTERN_C_END }
#else
#define VG_EXTERN_C_BEGIN
#define VG_EXTERN_C_END
#endif

/* Only functions marked with their library's macro leave the library. */
#define VG_VISIBLE __attribute__((visibility("default")))
#define VG3D_API VG_VISIBLE

VG_EXTERN_C_BEGIN

typedef int8_t TVgInt8;
typedef uint8_t TVgUns8;
typedef int16_t TVgInt16;
typedef uint16_t TVgUns16;
typedef int32_t TVgInt32;
typedef uint32_t TVgUns32;
/* 64-bit values as scene files carry them: two 32-bit words, the value
 * being hi * 2^32 + lo. */
typedef struct TVgUns64 {
    uint32_t lo;
    uint32_t hi;
} TVgUns64;
typedef struct TVgInt64 {
    uint32_t lo;
    int32_t hi;
} TVgInt64;
typedef float TVgFloat32;
typedef double TVgFloat64;
typedef uintptr_t TVgSize;

typedef uint32_t TVgBoolean;
enum { kVgFalse = 0, kVgTrue = 1 };

typedef uint32_t TVgStatus;
enum { kVgFailure = 0, kVgSuccess = 1 };

typedef uint32_t TVgEndian;
enum { kVgEndianBig = 0, kVgEndianLittle = 1 };

/* A reference to any object: a pointer to its instance record. */
typedef struct TVgOpaqueObject *TVgObject;
typedef TVgObject TVgSharedObject;

/* A class type or method code: a 4-character code, first character in the
 * high byte, or a negative number for classes registered at run time. */
typedef int32_t TVgObjectType;

typedef uint32_t TVgViewStatus;
enum { kVgViewStatusDone = 0, kVgViewStatusRetraverse = 1, kVgViewStatusError = 2, kVgViewStatusCancelled = 3 };

/* Math records: single-precision fields, in this order, nothing between. */
typedef struct TVgPoint2D {
    float x, y;
} TVgPoint2D;
typedef struct TVgParam2D {
    float u, v;
} TVgParam2D;
typedef struct TVgPoint3D {
    float x, y, z;
} TVgPoint3D;
typedef struct TVgRationalPoint3D {
    float x, y, w;
} TVgRationalPoint3D;
typedef struct TVgRationalPoint4D {
    float x, y, z, w;
} TVgRationalPoint4D;
typedef struct TVgVector2D {
    float x, y;
} TVgVector2D;
typedef struct TVgVector3D {
    float x, y, z;
} TVgVector3D;
typedef struct TVgPolarPoint {
    float r, theta;
} TVgPolarPoint;
typedef struct TVgSphericalPoint {
    float rho, theta, phi;
} TVgSphericalPoint;
typedef struct TVgMatrix3x3 {
    float value[3][3];
} TVgMatrix3x3;
typedef struct TVgMatrix4x4 {
    float value[4][4];
} TVgMatrix4x4;
typedef struct TVgQuaternion {
    float w, x, y, z;
} TVgQuaternion;

typedef struct TVgColorRGB {
    float r, g, b;
} TVgColorRGB;
typedef struct TVgColorARGB {
    float a, r, g, b;
} TVgColorARGB;

typedef struct TVgBoundingBox {
    TVgPoint3D min;
    TVgPoint3D max;
    TVgBoolean isEmpty;
} TVgBoundingBox;

typedef struct TVgBoundingSphere {
    TVgPoint3D origin;
    float radius;
    TVgBoolean isEmpty;
} TVgBoundingSphere;

/* A plane {unit normal, constant}: normal . p + constant = 0 on the plane. */
typedef struct TVgPlaneEquation {
    TVgVector3D normal;
    float constant;
} TVgPlaneEquation;

/* Image records shared by textures, markers, draw contexts and the viewer. */
typedef uint32_t TVgPixelType;
enum {
    kVgPixelTypeRGB32 = 0,
    kVgPixelTypeARGB32 = 1,
    kVgPixelTypeRGB16 = 2,
    kVgPixelTypeARGB16 = 3,
    kVgPixelTypeRGB16_565 = 4,
    kVgPixelTypeRGB24 = 5
};

typedef struct TVgBitmap {
    uint8_t *image;
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;
    TVgEndian bitOrder;
} TVgBitmap;

typedef struct TVgPixmap {
    void *image;
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;
    uint32_t pixelSize;
    TVgPixelType pixelType;
    TVgEndian bitOrder;
    TVgEndian byteOrder;
} TVgPixmap;

typedef struct TVgStoragePixmap {
    TVgObject image;
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;
    uint32_t pixelSize;
    TVgPixelType pixelType;
    TVgEndian bitOrder;
    TVgEndian byteOrder;
} TVgStoragePixmap;

VG_EXTERN_C_END

#endif
