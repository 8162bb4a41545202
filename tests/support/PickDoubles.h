/*
 * A geometry for tests of picking: each object (or immediate record) holds
 * the distances at which a pick would hit it, and its pick method, for
 * window points and rectangles alike, offers them through the library's
 * pick layer (as the best hit of the geometry, or each at once) and fills
 * the details the pick asks for. Every pick method call is logged with the
 * class picked.
 */
#ifndef VG_TEST_PICK_DOUBLES_H
#define VG_TEST_PICK_DOUBLES_H

#include "VgObjectClass.h"

#include <initializer_list>
#include <vector>

struct PickableData {
    uint32_t count; /* up to 4 */
    float distances[4];
    uint32_t priority;
    uint32_t addEach; /* record every distance at once instead of the best */
};

/* The class ('tpkb' below 'gmtr'); made on first use. */
TVgXObjectClass PickableClass();
/* An object of it; made without data it is hit once at distance 1. */
TVgObject NewPickable(std::initializer_list<float> distances, uint32_t priority = 0, bool addEach = false);
PickableData Pickable(std::initializer_list<float> distances, uint32_t priority = 0, bool addEach = false);

/* The classes whose pick method ran, in order, since the last clear. */
extern std::vector<TVgXObjectClass> gPicked;

#endif
