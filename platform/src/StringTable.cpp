/*
 * String resources over the tables that libraries give their module records.
 */
#include "ModuleRecord.h"

#include <string.h>

extern "C" {

// Attaches a table of strings to a loaded module's record and copies strings out of it by id; the
// record keeps the caller's own table, not a copy, so the table must stay valid until another is
// set or a null one with count 0 removes it.
BOOL ZpModule_SetStringTable(HMODULE module, const ZpStringResource *table, UINT count) {
    if (!ZpiModule_IsLoaded(module) || (table == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    module->strings = table;
    module->stringCount = table ? count : 0;
    return TRUE;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!ZpiModule_IsLoaded(module)) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    for (UINT i = 0; i < module->stringCount; ++i) {
        const ZpStringResource &entry = module->strings[i];
        // An entry with null text is passed over, so a later one with the same id can still
        // answer.
        if (entry.id != id || entry.text == nullptr) continue;
        size_t length = strlen(entry.text);
        // "Hello" with bufferMax 4 gives "Hel" and returns 3.
        if (length > (size_t)bufferMax - 1) length = (size_t)bufferMax - 1;
        memcpy(buffer, entry.text, length);
        buffer[length] = '\0';
        return (int)length;
    }
    buffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
}

}  // extern "C"
