/*
 * The primitive layer's throughput: 10^7 uns32 or float32 values written
 * to and read from a memory storage in binary and in text, in MB of values
 * per second, beside memcpy of the same bytes.
 */
#include "IO/File.h"
#include "IO/Primitives.h"
#include "Object/Storage/MemoryStorage.h"
#include "System/System.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// At four bytes a value, one pass handles 40,000,000 bytes of values.
constexpr uint32_t kCount = 10000000;

// Declared first in a benchmark, so it is destroyed last: every BenchFile is disposed of before
// the system exits.
struct Library {
    Library() { ZiSystem_Initialize(); }
    ~Library() { ZiSystem_Exit(); }
};

/* A file on a memory storage opened by hand, as the primitive tests do. */
struct BenchFile {
    // Null contents open an empty storage for writing; otherwise the storage is opened for reading
    // over those bytes.
    BenchFile(uint32_t form, const std::vector<uint8_t> *contents) {
        storage = contents ? ZiMemoryStorage_New(contents->data(), (uint32_t)contents->size())
                           : ZiMemoryStorage_New(nullptr, 0);
        file = ZiFile_New();
        ZiFile_SetStorage(file, storage);
        // The text flag has to agree with the form set on the file below, so both come from the
        // same argument.
        ZiStorage_Open(storage, (contents ? ZcStorageMode_Reading : ZcStorageMode_Writing) |
                                    (form == ZcFilePrimitivesType_7Bit_Text ? ZcStorageMode_Text : 0));
        ZiFile_SetPrimitivesType(file, form);
        ZiFilePrimitives_Reset(file);
    }
    ~BenchFile() {
        // Finish has already closed the storage on the writing path; after reading it is still
        // open here.
        if (ZiStorage_IsOpen(storage)) ZiStorage_Close(storage);
        ZiObject_Dispose(file);
        ZiObject_Dispose(storage);
    }
    // Ends the writing: the storage is closed before its buffer is read, and the bytes are copied
    // out so that they outlive this object.
    std::vector<uint8_t> Finish() {
        ZiStorage_Close(storage);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        ZiMemoryStorage_PeekBuffer(storage, &buffer, &size, nullptr);
        return std::vector<uint8_t>(buffer, buffer + size);
    }
    TVgObject storage, file;
};

// Each index below kCount is under 2^24, so it converts to float exactly before the product is
// rounded.
float Value32(uint32_t i) { return (float)i * 0.37f; }

template <bool kFloat>
void Write(uint32_t form, TVgObject file) {
    for (uint32_t i = 0; i < kCount; ++i) {
        if constexpr (kFloat)
            ZiFloat32_Write(Value32(i), file);
        else
            ZiUns32_Write(i * 2654435761u, file);
    }
    (void)form;
}

template <bool kFloat>
void PrimitiveWrite(benchmark::State &state) {
    Library library;
    uint32_t form = (uint32_t)state.range(0);
    for (auto _ : state) {
        // A new file each pass, so opening it, the copy in Finish and the disposal are all timed.
        BenchFile f(form, nullptr);
        Write<kFloat>(form, f.file);
        benchmark::DoNotOptimize(f.Finish().size());
    }
    // Counts four bytes a value even in text, whatever length was written, so the forms compare
    // directly.
    state.SetBytesProcessed((int64_t)state.iterations() * kCount * 4);
}

template <bool kFloat>
void PrimitiveRead(benchmark::State &state) {
    Library library;
    uint32_t form = (uint32_t)state.range(0);
    std::vector<uint8_t> bytes;
    {
        // Prepares the input once, untimed, in the same form the loop reads back.
        BenchFile f(form, nullptr);
        Write<kFloat>(form, f.file);
        bytes = f.Finish();
    }
    for (auto _ : state) {
        BenchFile f(form, &bytes);
        uint32_t u = 0;
        float x = 0;
        for (uint32_t i = 0; i < kCount; ++i) {
            if constexpr (kFloat)
                ZiFloat32_Read(&x, f.file);
            else
                ZiUns32_Read(&u, f.file);
        }
        benchmark::DoNotOptimize(u);
        benchmark::DoNotOptimize(x);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kCount * 4);
}

void MemcpyOfTheSameBytes(benchmark::State &state) {
    std::vector<uint32_t> from(kCount), to(kCount);
    // Filling one vector and zeroing the other touches their memory before the timing starts.
    for (uint32_t i = 0; i < kCount; ++i) from[i] = i;
    for (auto _ : state) {
        memcpy(to.data(), from.data(), (size_t)kCount * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kCount * 4);
}

void Forms(benchmark::internal::Benchmark *b) {
    b->ArgName("form")->Arg(ZcFilePrimitivesType_IEEE_Binary)->Arg(ZcFilePrimitivesType_IEEE_Binary_Swap);
    // Three passes are fixed, each already making ten million calls.
    b->Arg(ZcFilePrimitivesType_7Bit_Text)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(PrimitiveWrite<false>)->Name("Uns32Write")->Apply(Forms);
BENCHMARK(PrimitiveRead<false>)->Name("Uns32Read")->Apply(Forms);
BENCHMARK(PrimitiveWrite<true>)->Name("Float32Write")->Apply(Forms);
BENCHMARK(PrimitiveRead<true>)->Name("Float32Read")->Apply(Forms);
BENCHMARK(MemcpyOfTheSameBytes)->Unit(benchmark::kMillisecond);
