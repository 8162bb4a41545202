/*
 * What the scene file tests share: the library started around each test
 * with every post logged and every assertion line counted, temporary files,
 * and a file whose primitive layer runs straight on an open memory storage
 * in one of the three encodings, without a header.
 */
#ifndef VG_TEST_IO_TEST_H
#define VG_TEST_IO_TEST_H

#include "DebugCapture.h"
#include "Deliveries.h"
#include "FileIO.h"
#include "IO/File.h"
#include "IO/Primitives.h"
#include "Object/Storage/MemoryStorage.h"
#include "LibraryTest.h"
#include "PostLog.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using Bytes = std::vector<uint8_t>;

enum Form : uint32_t {
    kHost = ZcFilePrimitivesType_IEEE_Binary,
    kText = ZcFilePrimitivesType_7Bit_Text,
    kSwapped = ZcFilePrimitivesType_IEEE_Binary_Swap
};

inline const char *FormName(uint32_t form) {
    return form == kHost ? "host" : form == kText ? "text" : form == kSwapped ? "swapped" : "?";
}

class IOTest : public LibraryTest {
public:
    void SetUp() override {
        LibraryTest::SetUp();
        Unix::calls.clear();
        Win32::calls.clear();
        ZiErrorManager_Register(ZcErrorGroup_Unix, Unix::Record, 0);
        ZiErrorManager_Register(ZcErrorGroup_Win32, Win32::Record, 0);
    }
    void TearDown() override {
        ZpFile_SetTransferFault(0, 0);
        ZiErrorManager_Register(ZcErrorGroup_Unix, nullptr, 0);
        ZiErrorManager_Register(ZcErrorGroup_Win32, nullptr, 0);
        EXPECT_EQ(capture.Count("Assertion("), expectedAssertions) << "assertion lines: " << AllLines();
        LibraryTest::TearDown();
        for (const std::string &path : paths) std::filesystem::remove(path);
    }

    std::string AllLines() const {
        std::string all;
        for (const std::string &line : capture.Lines()) all += line;
        return all;
    }

    /* A path in the test's temporary directory, removed after the test,
     * holding the bytes when they are given. Each test runs as a process of
     * its own beside the others, so the path carries the process id: no two
     * tests running at once write one file. */
    std::string TempPath(const char *name, const Bytes *contents = nullptr) {
        std::string path = ::testing::TempDir() + "vg3d_io_" + std::to_string(getpid()) + "_" +
                           std::to_string(paths.size()) + "_" + name;
        std::filesystem::remove(path);
        if (contents) WriteFileBytes(path, *contents);
        paths.push_back(path);
        return path;
    }

    static Bytes ReadFileBytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteFileBytes(const std::string &path, const Bytes &bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
    }

    /* The bytes a memory storage holds. */
    static Bytes StorageBytes(TVgObject storage) {
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        if (ZiMemoryStorage_PeekBuffer(storage, &buffer, &size, nullptr) != kVgSuccess) return {};
        return Bytes(buffer, buffer + size);
    }

    bool PostedError(int32_t code, const std::string &text) const { return Posted(log->errors, code, text); }
    bool PostedWarning(int32_t code, const std::string &text) const { return Posted(log->warnings, code, text); }

    /* A failing export call and the one error it must post (the text, when
     * given, is what the post ends in). */
    struct FailingCall {
        const char *what;
        std::function<TVgStatus()> call;
        int32_t code;
        const char *text;
    };
    void ExpectEachFailsWithItsPost(const std::vector<FailingCall> &calls) {
        for (const FailingCall &c : calls) {
            log->Clear();
            EXPECT_EQ(c.call(), kVgFailure) << c.what;
            ASSERT_EQ(log->errors.size(), 1u) << c.what;
            EXPECT_EQ(log->errors[0].code, c.code) << c.what;
            if (c.text) {
                EXPECT_TRUE(PostedError(c.code, c.text)) << c.what;
            }
        }
    }

    /* The latest code posted to the Unix or Win32 group, 0 for none. */
    static int32_t LastSystemError(uint32_t group) {
        const std::vector<Delivery> &calls = group == ZcErrorGroup_Unix ? Unix::calls : Win32::calls;
        return calls.empty() ? 0 : calls.back().last;
    }

    using Unix = DeliveryLog<ZcErrorGroup_Unix>;
    using Win32 = DeliveryLog<ZcErrorGroup_Win32>;
    DebugCapture capture;
    size_t expectedAssertions = 0;
    std::vector<std::string> paths;
};

/* A file object on a memory storage opened by hand in one encoding: the
 * primitives run on it with no header, no read or write state, and an
 * unlimited budget. */
class PrimitiveFile {
public:
    /* Writing when no bytes are given, else reading them. */
    PrimitiveFile(uint32_t form, const Bytes *contents = nullptr) {
        storage = contents ? ZiMemoryStorage_New(contents->data(), (uint32_t)contents->size())
                           : ZiMemoryStorage_New(nullptr, 0);
        file = ZiFile_New();
        if (storage == nullptr || file == nullptr || ZiFile_SetStorage(file, storage) != kVgSuccess) return;
        uint32_t mode =
            (contents ? ZcStorageMode_Reading : ZcStorageMode_Writing) | (form == kText ? ZcStorageMode_Text : 0);
        if (ZiStorage_Open(storage, mode) != kVgSuccess) return;
        ZiFile_SetPrimitivesType(file, form);
        ZiFilePrimitives_Reset(file);
        f = ZiFile_GetPrivate(file);
    }
    ~PrimitiveFile() {
        if (storage && ZiStorage_IsOpen(storage)) ZiStorage_Close(storage);
        if (file) ZiObject_Dispose(file);
        if (storage) ZiObject_Dispose(storage);
    }
    PrimitiveFile(const PrimitiveFile &) = delete;
    PrimitiveFile &operator=(const PrimitiveFile &) = delete;

    bool Ready() const { return f != nullptr; }
    /* Closes the storage and answers what was written. */
    Bytes Finish() {
        if (ZiStorage_IsOpen(storage)) ZiStorage_Close(storage);
        return IOTest::StorageBytes(storage);
    }
    uint32_t BytesLeft() const { return f->bytesLeft; }
    void SetBytesLeft(uint32_t bytesLeft) { f->bytesLeft = bytesLeft; }

    TVgObject storage = nullptr;
    TVgObject file = nullptr;
    TVgFilePrivate *f = nullptr;
};

inline Bytes ToBytes(const std::string &text) { return Bytes(text.begin(), text.end()); }
inline std::string ToString(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

#endif
