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

void Call(uint8_t op, TVgObject file) {
    char buffer[ZcFileStringBufferSize];
    uint8_t raw[64];
    switch (op % 14) {
        case 0: {
            uint32_t v;
            ZiText_ScanToken(file, "%lu", &v);
            break;
        }
        case 1: {
            int32_t v;
            ZiText_ScanToken(file, "%ld", &v);
            break;
        }
        case 2: {
            float v;
            ZiText_ScanToken(file, "%f", &v);
            break;
        }
        case 3: {
            double v;
            ZiText_ScanToken(file, "%lf", &v);
            break;
        }
        case 4: ZiText_ScanClassName(file, "%s", buffer); break;
        case 5: ZiString_Read(buffer, nullptr, file); break;
        case 6: ZiRawData_Read(raw, op % 64, file); break;
        case 7: {
            uint32_t v;
            ZiEnum_Read(op & 0x80 ? 0x10001 : 10, &v, file);
            break;
        }
        case 8: {
            uint32_t size;
            ZiObjectData_BeginRead(&size, file);
            break;
        }
        case 9: ZiObjectData_EndRead(file); break;
        case 10: ZiObjectData_SkipRest(file); break;
        case 11: {
            TVgFileObjectHeader header;
            if (ZiObjectHeader_Read(&header, file) == kVgSuccess) ZiObjectHeader_Empty(&header, file);
            break;
        }
        case 12: {
            /* A reference, resolved by searching the file for its label. */
            TVgFilePointer *pointer = nullptr;
            if (ZiFilePointer_Read(&pointer, file) == kVgSuccess) {
                uint32_t at = 0;
                TVgFilePrivate *f = ZiFile_GetPrivate(file);
                ZiStorage_Tell(f->storage, &at);
                ZiFilePointer_ResolveText(pointer, file);
                ZiStorage_SeekTo(f->storage, at);
                ZiFilePointer_Release(pointer);
            }
            break;
        }
        default: {
            TVgBitmap bitmap = {};
            if (ZiBitmap_Read(&bitmap, file) == kVgSuccess) ZiBitmap_Empty(&bitmap);
            break;
        }
    }
}

}  // namespace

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
        Call(data[i % kProgramLength], f.file);
    }
    ZiStorage_Close(f.storage);
    return 0;
}
