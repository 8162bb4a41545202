/*
 * A recording stand-in for the scene file layer's writing of objects: the
 * write-state operations the writing renderer calls (submit an object, the
 * immediate data of a class, an end of group, write data and sub-object
 * records) are defined here instead of in the library, and record what they
 * are asked to write, in order. An object submitted a second time to the
 * same file is recorded as a reference to it, as a file that holds it
 * answers. A test program links this file in place of the library's own
 * (IO/WriteObjects.cpp, which holds only these operations).
 */
#ifndef VG_TEST_RECORDING_FILE_H
#define VG_TEST_RECORDING_FILE_H

#include "VgObjectClass.h"

#include <string>
#include <vector>

struct WriteRecord {
    std::string kind; /* "object", "reference", "data", "end", "writeData", "subObjectData" */
    TVgObject object; /* not a reference; NULL for data and end records */
    TVgXObjectClass objectClass;
    TVgObject rootObject; /* the write state's top-level object at the time */
};

extern std::vector<WriteRecord> gWrites;
/* The number of the write call that fails (1 the first), 0 for none. */
extern int gFailWrite;

void ResetRecordingFile();

#endif
