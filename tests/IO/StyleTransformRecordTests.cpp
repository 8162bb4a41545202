/*
 * Style and transform records.
 */
#include "ObjectRecordTest.h"
