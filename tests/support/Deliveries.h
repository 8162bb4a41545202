/*
 * Handlers for the error manager's groups that record each delivery (the
 * group's first and latest code and the handler's reference) in a list of
 * their own, one list per slot, so that a test can register a recorder on
 * several groups at once and tell their deliveries apart.
 */
#ifndef VG_TEST_DELIVERIES_H
#define VG_TEST_DELIVERIES_H

#include <stdint.h>

#include <vector>

struct Delivery {
    int32_t first, last, reference;
};

template <int Slot>
struct DeliveryLog {
    static inline std::vector<Delivery> calls;
    static void Record(int32_t first, int32_t last, int32_t reference) { calls.push_back({first, last, reference}); }
};

#endif
