/*
 * Fuzz target: the text scanner with label resolution. The first input
 * bytes are a program of scanner calls, repeated until the text ends; the
 * rest is the text, read as the body of a text scene file.
 */
#include "FuzzSupport.h"

#include "IO/ObjectRecord.h"
#include "IO/Primitives.h"
#include "IO/Text.h"
#include "Object/Storage/Bitmap.h"
#include "Utility/String.h"

namespace {

enum { kProgramLength = 8, kMostCalls = 400 };

/* Whether the scanner answered the call with success. */
bool Call(uint8_t op, TVgObject file) {
    char buffer[ZcFileStringBufferSize];
    uint8_t raw[64];
    switch (op % 14) {
        case 0: {
            uint32_t v;
            return ZiText_ScanToken(file, "%lu", &v) == kVgSuccess;
        }
        case 1: {
            int32_t v;
            return ZiText_ScanToken(file, "%ld", &v) == kVgSuccess;
        }
        case 2: {
            float v;
            return ZiText_ScanToken(file, "%f", &v) == kVgSuccess;
        }
        case 3: {
            double v;
            return ZiText_ScanToken(file, "%lf", &v) == kVgSuccess;
        }
        case 4: return ZiText_ScanClassName(file, "%s", buffer) == kVgSuccess;
        case 5: return ZiString_Read(buffer, nullptr, file) == kVgSuccess;
        case 6: return ZiRawData_Read(raw, op % 64, file) == kVgSuccess;
        case 7: {
            uint32_t v;
            return ZiEnum_Read(op & 0x80 ? 0x10001 : 10, &v, file) == kVgSuccess;
        }
        case 8: {
            uint32_t size;
            return ZiObjectData_BeginRead(&size, file) == kVgSuccess;
        }
        case 9: return ZiObjectData_EndRead(file) == kVgSuccess;
        case 10: return ZiObjectData_SkipRest(file) == kVgSuccess;
        case 11: {
            TVgFileObjectHeader header;
            if (ZiObjectHeader_Read(&header, file) != kVgSuccess) return false;
            ZiObjectHeader_Empty(&header, file);
            return true;
        }
        case 12: {
            /* A reference, resolved by searching the file for its label. */
            TVgFilePointer *pointer = nullptr;
            if (ZiFilePointer_Read(&pointer, file) != kVgSuccess) return false;
            uint32_t at = 0;
            TVgFilePrivate *f = ZiFile_GetPrivate(file);
            ZiStorage_Tell(f->storage, &at);
            ZiFilePointer_ResolveText(pointer, file);
            ZiStorage_SeekTo(f->storage, at);
            ZiFilePointer_Release(pointer);
            return true;
        }
        default: {
            TVgBitmap bitmap = {};
            if (ZiBitmap_Read(&bitmap, file) != kVgSuccess) return false;
            ZiBitmap_Empty(&bitmap);
            return true;
        }
    }
}

}  // namespace

/* Scanner calls answered with success, over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzStartLibrary();
    if (size < kProgramLength) return 0;
    FuzzFile f(data + kProgramLength, size - kProgramLength);
    if (ZiStorage_Open(f.storage, ZcStorageMode_Reading | ZcStorageMode_Text) != kVgSuccess) return 0;
    ZiFile_SetPrimitivesType(f.file, ZcFilePrimitivesType_7Bit_Text);
    ZiFilePrimitives_Reset(f.file);
    for (int i = 0; i < kMostCalls; ++i) {
        TVgBoolean atEnd = kVgFalse;
        if (ZiStorage_IsEndOfFile(f.storage, &atEnd) != kVgSuccess || atEnd) break;
        gFuzzReached += Call(data[i % kProgramLength], f.file);
    }
    ZiStorage_Close(f.storage);
    return 0;
}
