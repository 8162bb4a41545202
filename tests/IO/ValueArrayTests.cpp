/*
 * Arrays of 4-byte values moved in one call against the same values moved
 * one by one with the single primitives: random arrays of every layout in
 * every form, starting anywhere in the storage's buffer, under budgets that
 * cut them, from storages cut short or failing past a byte, and into
 * storages that take only so many bytes. Both ways must leave the same
 * values and bytes, budget, position and posts, and the storage must go on
 * the same way after them.
 */
#include "IOTest.h"
#include "PrimitiveSchedule.h"

#include "IO/Text.h"
#include "Object/ObjectHierarchy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

namespace {

// The three forms an array can take in a file. Open adds ZcStorageMode_Text for kText alone; the
// other two are binary, where a value takes 4 bytes whatever it holds, so sizes can be worked out
// beforehand only for them.
const uint32_t kForms[] = {kHost, kSwapped, kText};

/* One array: its layout, its elements and the bytes between them. */
struct Array {
    // Elements start layout.stride bytes apart and hold perElement values of 4 bytes; a stride
    // above 4 * perElement leaves a gap after them. perLine is the number of elements between line
    // ends, 0 for none.
    TVgValueLayout layout;
    // Counts elements, not values: 3 elements of 4 values are 12 values, 48 bytes in binary.
    uint32_t count;
    // Holds count * stride bytes, so the last element has its gap too, and is empty when count is
    // 0.
    Bytes memory;
};

// Draws the layout first and the values after it from two seeded generators, so a round repeats
// exactly from run to run. Adding or reordering a draw changes every array that follows in the
// test.
Array MakeArray(std::mt19937 &random, ScheduleMaker &values, uint32_t count) {
    Array a;
    const uint32_t type = 1 + random() % 3, perElement = 1 + random() % 4;
    // Zero stands twice so that about half of the arrays have their values side by side and the
    // rest have gaps.
    const uint32_t gaps[] = {0, 0, 4, 12};
    a.layout = TVgValueLayout{type, perElement, 4 * perElement + gaps[random() % 4], (uint32_t)(random() % 4)};
    a.count = count;
    // The gaps keep 0xA5 while Read fills its target with 0x5A, so a gap byte copied along with
    // the values shows up.
    a.memory.assign((size_t)count * a.layout.stride, 0xA5);
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t j = 0; j < perElement; ++j) {
            // Drawn for floats as well and then replaced, so the integer sequence moves on by one
            // per value whatever the type is.
            uint32_t bits = (uint32_t)values.RandomInteger(4);
            if (type == ZcValueType_Float32) {
                float x = values.RandomFloat();
                memcpy(&bits, &x, 4);
            }
            // memcpy carries the bits unchanged for the three types, with no typed pointer into a
            // byte buffer.
            memcpy(&a.memory[(size_t)i * a.layout.stride + 4 * j], &bits, 4);
        }
    return a;
}

/* The same array moved one value at a time, as records did it before. */
TVgStatus EachValue_Read(void *elements, uint32_t count, const TVgValueLayout *l, TVgObject file) {
    // Stops at the first value that fails, leaving the later ones as they were in the caller's
    // memory. Since Outcome compares that memory, ZiValues_Read has to leave the same values
    // untouched.
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t j = 0; j < l->perElement; ++j) {
            void *v = (uint8_t *)elements + (size_t)i * l->stride + 4 * j;
            TVgStatus status = l->type == ZcValueType_Uns32   ? ZiUns32_Read((uint32_t *)v, file)
                               : l->type == ZcValueType_Int32 ? ZiInt32_Read((int32_t *)v, file)
                                                              : ZiFloat32_Read((float *)v, file);
            // Whatever status the primitive gave, the answer is kVgFailure, as the status is
            // compared with that of the single call.
            if (status != kVgSuccess) return kVgFailure;
        }
    return kVgSuccess;
}

// The reference for ZiValues_Write. Gaps are stepped over and never reach the file; line ends are
// asked for in every form, and ZiNewLine_Write is left to decide what one means there.
TVgStatus EachValue_Write(const void *elements, uint32_t count, const TVgValueLayout *l, TVgObject file) {
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = 0; j < l->perElement; ++j) {
            const void *v = (const uint8_t *)elements + (size_t)i * l->stride + 4 * j;
            uint32_t bits;
            // The same 4 bytes are taken both as an integer and as a float, and the type then
            // picks which copy is written.
            memcpy(&bits, v, 4);
            float x;
            memcpy(&x, v, 4);
            TVgStatus status = l->type == ZcValueType_Uns32   ? ZiUns32_Write(bits, file)
                               : l->type == ZcValueType_Int32 ? ZiInt32_Write((int32_t)bits, file)
                                                              : ZiFloat32_Write(x, file);
            if (status != kVgSuccess) return kVgFailure;
        }
        // A line ends after every perLine elements and after the last one, but only once where the
        // two meet. With perLine 2, 5 elements end lines after the 2nd, 4th and 5th, and 4
        // elements after the 2nd and 4th. An empty array writes no line end.
        if (l->perLine && ((i + 1) % l->perLine == 0 || i + 1 == count) && ZiNewLine_Write(file) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

/* A storage that reads as a memory storage up to a byte and fails past it,
 * with its size still the whole: a bad block in the middle of a file. */
uint32_t gBadFrom = 0;

// Serves what lies before gBadFrom and fails for the rest. With gBadFrom 100, a read of 16 bytes
// at 90 returns 10 bytes, posts the error and sets the end of file; the next read gets 0 bytes and
// posts again.
uint32_t BadBlock_Read(TVgObject storage, uint32_t count, void *buffer) {
    const TVgStorageClassMethods *memory = ZiStorageClass_GetPrivate(ZgMemoryStorageClass);
    uint32_t at = 0;
    memory->tell(storage, &at);
    // The first test keeps the unsigned subtraction from wrapping when the position is already at
    // or past gBadFrom.
    const uint32_t n = at >= gBadFrom ? 0 : std::min(count, gBadFrom - at);
    const uint32_t got = n ? memory->read(storage, n, buffer) : 0;
    // Compared with n rather than got, so the bad block is posted only when the request reaches
    // past gBadFrom, not when the memory storage itself gives less.
    if (n < count) {
        ZmError_Post(kVgErrorStorageReadWriteFailed, "Bad block");
        ZiStorage_SetEOF(storage);
    }
    return got;
}

/* The rest of its methods are the memory storage's, which it is served as. */
TVgXFunctionPointer BadBlock_MetaHandler(TVgXMethodType methodType) {
    // Only reading is replaced. Open, close and resize are fetched from the memory class and
    // handed on, and NULL is the answer for a method this class does not supply.
    switch (methodType) {
        case kVgXMethodTypeStorageRead: return (TVgXFunctionPointer)BadBlock_Read;
        case kVgXMethodTypeStorageOpen:
        case kVgXMethodTypeStorageClose:
        case kVgXMethodTypeMemoryStorageResize: return ZiObjectClass_GetMethod(ZgMemoryStorageClass, methodType);
        default: return NULL;
    }
}

/* How the storage under the array behaves. */
struct Storage {
    // Cut and BadBlock are for Read, Full is for Write. Cut shortens the storage, so its size
    // tells where it ends; BadBlock keeps the whole size and fails only when the bytes are asked
    // for.
    enum Kind { Plain, Cut, BadBlock, Full } kind = Plain;
    // Counted from the start of the storage, so it includes the prefix bytes written before the
    // array.
    uint32_t at = 0; /* where it is cut, fails, or is full */
};

/* What a transfer leaves: its answer, the budget, the position, the posts
 * (their texts without the place they were posted from), and the values
 * read (with the bytes between elements) or the bytes written; then what a
 * value read or written after it gives. */
struct Outcome {
    // Both start as failures, so a transfer that was never run cannot pass for a successful one.
    TVgStatus status = kVgFailure, after = kVgFailure;
    // afterValue has two uses: Read puts the value read after the array there, Write the status of
    // closing the storage.
    uint32_t bytesLeft = 0, position = 0, afterValue = 0;
    // Errors come first and warnings after them, each in the order posted. How the two were
    // interleaved is therefore not compared.
    std::vector<std::string> posts;
    Bytes memory;
    bool operator==(const Outcome &o) const {
        return status == o.status && after == o.after && bytesLeft == o.bytesLeft && position == o.position &&
               afterValue == o.afterValue && posts == o.posts && memory == o.memory;
    }
};

// Drops the place a post came from, because the two ways post from different lines. "A.c:120:x >
// 0" gives "x > 0", "A.c:120" gives an empty string, and a text without a colon stays whole.
std::string Expression(const PostRecord &p) {
    size_t first = p.text.find(':');
    if (first == std::string::npos) return p.text;
    size_t at = first + 1;
    while (at < p.text.size() && isdigit((unsigned char)p.text[at])) ++at;
    // When the text ends right after the digits, at equals its size, for which substr gives an
    // empty string rather than throwing.
    return at < p.text.size() && p.text[at] == ':' ? p.text.substr(at + 1) : p.text.substr(at);
}

// Prints the number of bytes instead of the bytes, so outcomes that differ only in their contents
// give the same description.
std::string Describe(const Outcome &o) {
    std::string d = "status " + std::to_string(o.status) + " bytesLeft " + std::to_string(o.bytesLeft) + " at " +
                    std::to_string(o.position) + " then " + std::to_string(o.after) + "/" +
                    std::to_string(o.afterValue) + " posts:";
    for (const std::string &p : o.posts) d += " [" + p + "]";
    return d + " " + std::to_string(o.memory.size()) + " bytes";
}

class ValueArrayTest : public IOTest {
public:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the class is registered and
        // unregistered while the base is in place.
        IOTest::SetUp();
        // Derived from the memory storage type, which lets Read fill an object of it with
        // ZiMemoryStorage_Set and BadBlock_Read call the memory class's own methods on it.
        badBlockClass = ZiObjectHierarchy_RegisterClassByType(kVgStorageTypeMemory, 'tbad', "BadBlock",
                                                              BadBlock_MetaHandler, NULL, 0, 0);
        ASSERT_NE(badBlockClass, nullptr);
    }
    void TearDown() override {
        // Objects of the class must be gone by now; Read disposes of its file, and the storage
        // with it, before it returns.
        ZiObjectHierarchy_UnregisterClass(badBlockClass);
        IOTest::TearDown();
    }

    /* A file on the storage opened by hand in the form. */
    TVgObject Open(TVgObject storage, uint32_t form, bool reading) {
        TVgObject file = ZiFile_New();
        EXPECT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
        // Gives up the caller's reference, so a storage passed to Open belongs to the file
        // afterwards. It is still used below and by the callers, which relies on the file holding
        // it; their pointers are good only until Close.
        ZiObject_Dispose(storage);
        uint32_t mode =
            (reading ? ZcStorageMode_Reading : ZcStorageMode_Writing) | (form == kText ? ZcStorageMode_Text : 0);
        EXPECT_EQ(ZiStorage_Open(storage, mode), kVgSuccess);
        // The form is set after the storage is open and before the primitives are reset, and
        // callers set their budget only after Open has returned.
        ZiFile_SetPrimitivesType(file, form);
        ZiFilePrimitives_Reset(file);
        return file;
    }

    // Write closes the storage itself to see the status, so it is closed here only if still open.
    // Pointers into the storage's buffer must not be used after this call.
    void Close(TVgObject file) {
        TVgObject storage = ZiFile_GetPrivate(file)->storage;
        if (ZiStorage_IsOpen(storage)) ZiStorage_Close(storage);
        ZiObject_Dispose(file);
    }

    /* `prefix` single bytes, then the array under the budget (the bytes it
     * takes or fewer), then one more value. */
    Outcome Write(bool bulk, uint32_t form, const Array &a, uint32_t prefix, uint32_t budget, const Storage &s,
                  Bytes *block) {
        // The block is the caller's and must outlive the storage built on it. It is zeroed first,
        // so that two runs can be compared over the whole block, including bytes never written.
        block->assign(s.kind == Storage::Full ? s.at : 0, 0);
        // The full storage starts with 0 bytes used of s.at and cannot grow; the plain one starts
        // empty and grows as needed.
        TVgObject storage = s.kind == Storage::Full ? ZiMemoryStorage_NewBuffer(block->data(), 0, s.at)
                                                    : ZiMemoryStorage_New(nullptr, 0);
        TVgObject file = Open(storage, form, false);
        TVgFilePrivate *f = ZiFile_GetPrivate(file);
        // The prefix moves the array's start within the storage's buffer. It is written before the
        // log is cleared and the budget set, so it neither counts against the budget nor adds
        // posts.
        for (uint32_t i = 0; i < prefix; ++i) ZiUns8_Write((TVgUns8)(i * 7), file);
        log->Clear();
        f->bytesLeft = budget;
        Outcome o;
        // Set right before the transfer and lifted right after it, so that allocations made by
        // opening, the prefix or closing are never the ones that fail.
        ZiMemory_FailAllocationAfter(failingAllocation);
        // The only step that differs between the two ways; whatever else differs in the outcome
        // comes from it.
        o.status = (bulk ? ZiValues_Write : EachValue_Write)(a.memory.data(), a.count, &a.layout, file);
        ZiMemory_FailAllocationAfter(0);
        o.bytesLeft = f->bytesLeft;
        // Taken before the extra value is written, so it is the end of the array, or the place
        // where it stopped.
        ZiStorage_Tell(storage, &o.position);
        for (const PostRecord &p : log->errors) o.posts.push_back("E" + std::to_string(p.code) + Expression(p));
        for (const PostRecord &p : log->warnings) o.posts.push_back("W" + std::to_string(p.code) + Expression(p));
        // The budget is lifted so that the next value depends on the state of the file and storage
        // alone, even when the array used the budget up.
        f->bytesLeft = ZcFileBytesUnlimited;
        o.after = ZiUns32_Write(0x01020304, file);
        // Closing may still have buffered bytes to hand over, so its status is part of the
        // outcome, and the buffer is looked at only afterwards.
        o.afterValue = ZiStorage_Close(storage);
        unsigned char *bytes = nullptr;
        uint32_t size = 0;
        ZiMemoryStorage_PeekBuffer(storage, &bytes, &size, nullptr);
        // Copied out because the bytes belong to the storage, which Close gives up.
        o.memory.assign(bytes, bytes + size);
        Close(file);
        return o;
    }

    Outcome Read(bool bulk, uint32_t form, const Array &a, const Bytes &bytes, uint32_t prefix, uint32_t budget,
                 const Storage &s) {
        // Set for every kind, but only BadBlock_Read looks at it. As a global it serves one
        // storage at a time, and Read closes its file before the next call can change it.
        gBadFrom = s.at;
        const uint32_t size =
            s.kind == Storage::Cut ? std::min<uint32_t>(s.at, (uint32_t)bytes.size()) : (uint32_t)bytes.size();
        TVgObject storage = s.kind == Storage::BadBlock ? ZmObject_New(badBlockClass, nullptr)
                                                        : ZiMemoryStorage_New(bytes.data(), size);
        // The whole size is given here, so the failure comes from reading and not from a size that
        // is too small.
        if (s.kind == Storage::BadBlock) ZiMemoryStorage_Set(storage, bytes.data(), kVgTrue, kVgTrue, size, size);
        TVgObject file = Open(storage, form, true);
        TVgFilePrivate *f = ZiFile_GetPrivate(file);
        for (uint32_t i = 0; i < prefix; ++i) {
            TVgUns8 byte = 0;
            ZiUns8_Read(&byte, file);
        }
        log->Clear();
        f->bytesLeft = budget;
        Outcome o;
        // The target starts as 0x5A throughout, so values that were not reached and gap bytes are
        // compared as well.
        o.memory.assign(a.memory.size(), 0x5A);
        o.status = (bulk ? ZiValues_Read : EachValue_Read)(o.memory.data(), a.count, &a.layout, file);
        o.bytesLeft = f->bytesLeft;
        ZiStorage_Tell(storage, &o.position);
        for (const PostRecord &p : log->errors) o.posts.push_back("E" + std::to_string(p.code) + Expression(p));
        for (const PostRecord &p : log->warnings) o.posts.push_back("W" + std::to_string(p.code) + Expression(p));
        f->bytesLeft = ZcFileBytesUnlimited;
        // After a complete array this gives the 0x01020304 that Write put there. After one that
        // stopped early it gives whatever comes next, which must be the same for both ways.
        o.after = ZiUns32_Read(&o.afterValue, file);
        Close(file);
        return o;
    }

    TVgXObjectClass badBlockClass = nullptr;
    /* Which allocation of the array's write fails, 0 for none. */
    uint32_t failingAllocation = 0;
};

/* The bytes an array takes in binary, or at most in text. */
uint32_t BinarySize(const Array &a) { return 4 * a.count * a.layout.perElement; }

TEST_F(ValueArrayTest, ArraysMoveInOneCallAsTheirValuesDoOneByOne) {
    std::mt19937 random(2024);
    ScheduleMaker values(17);
    /* counts about the 4096-byte buffer, the stack piece of the other byte
     * order and larger */
    const uint32_t counts[] = {0, 1, 3, 255, 1023, 1024, 1025, 2049, 6000};
    for (int round = 0; round < 60; ++round) {
        const Array a = MakeArray(random, values, counts[random() % 9]);
        // A third of the rounds start at the very beginning; the others start up to 4099 bytes in,
        // which reaches just past the first 4096 bytes.
        const uint32_t prefix = random() % 3 ? (uint32_t)(random() % 4100) : 0;
        for (uint32_t form : kForms) {
            const uint32_t size = BinarySize(a);
            // A limited budget lies between 0 and size + 7, so in binary it may stop before the
            // array, inside a value, right at the end or a little past it. The 8 also keeps the
            // modulus above zero for an empty array.
            const uint32_t budget = random() % 3 ? ZcFileBytesUnlimited : (uint32_t)(random() % (size + 8));
            SCOPED_TRACE(std::string(FormName(form)) + " round " + std::to_string(round) + " count " +
                         std::to_string(a.count) + " per " + std::to_string(a.layout.perElement) + " stride " +
                         std::to_string(a.layout.stride) + " prefix " + std::to_string(prefix) + " budget " +
                         std::to_string(budget));
            Bytes blockA, blockB;
            const Outcome bulk = Write(true, form, a, prefix, budget, Storage{}, &blockA);
            const Outcome each = Write(false, form, a, prefix, budget, Storage{}, &blockB);
            ASSERT_TRUE(bulk == each) << "written in one call: " << Describe(bulk)
                                      << "\none by one: " << Describe(each);
            // Under a limited budget the bytes may be incomplete, so only a complete write is read
            // back.
            if (budget != ZcFileBytesUnlimited) continue;
            ASSERT_EQ(bulk.status, kVgSuccess);
            const Outcome in = Read(true, form, a, bulk.memory, prefix, budget, Storage{});
            const Outcome inEach = Read(false, form, a, bulk.memory, prefix, budget, Storage{});
            ASSERT_TRUE(in == inEach) << "read in one call: " << Describe(in) << "\none by one: " << Describe(inEach);
            ASSERT_EQ(in.status, kVgSuccess);
            // Shows that the read used exactly the array's bytes: one byte too many or too few
            // would give another value.
            EXPECT_EQ(in.afterValue, 0x01020304u) << "the value after the array";
            /* the values come back (a NaN as a NaN in text); the bytes
             * between elements are left as they were */
            for (uint32_t i = 0; i < a.count; ++i)
                for (uint32_t j = 0; j < a.layout.perElement; ++j) {
                    const size_t at = (size_t)i * a.layout.stride + 4 * j;
                    float x, y;
                    memcpy(&x, &in.memory[at], 4);
                    memcpy(&y, &a.memory[at], 4);
                    // Integers must match bit for bit; only floats go through SameFloat, because a
                    // NaN's bits need not survive text.
                    const bool same = a.layout.type == ZcValueType_Float32 ? SameFloat(x, y) : memcmp(&x, &y, 4) == 0;
                    ASSERT_TRUE(same) << "element " << i << " value " << j;
                }
            if (a.layout.stride > 4 * a.layout.perElement && a.count > 0) {
                // Looks at the first gap byte only. The other gap bytes are held to those of the
                // one by one read by the comparison of outcomes above.
                EXPECT_EQ(in.memory[4 * a.layout.perElement], 0x5A);
            }
        }
    }
}

TEST_F(ValueArrayTest, ReadsCutShortOrFailingInTheMiddleStopWhereOneByOneStops) {
    std::mt19937 random(77);
    ScheduleMaker values(5);
    const uint32_t counts[] = {7, 1100, 3000, 9000};
    for (int round = 0; round < 40; ++round) {
        const Array a = MakeArray(random, values, counts[random() % 4]);
        const uint32_t prefix = (uint32_t)(random() % 4100);
        for (uint32_t form : kForms) {
            Bytes block;
            const Outcome written = Write(true, form, a, prefix, ZcFileBytesUnlimited, Storage{}, &block);
            ASSERT_EQ(written.status, kVgSuccess);
            // Includes the value written after the array, so a cut can also fall past the array,
            // where only that value fails.
            const uint32_t end = (uint32_t)written.memory.size();
            for (Storage::Kind kind : {Storage::Cut, Storage::BadBlock}) {
                /* anywhere, and about the buffer's edges */
                uint32_t at = random() % 2 ? prefix + (uint32_t)(random() % (end - prefix + 1))
                                           : prefix + 4096 * (1 + random() % 3) - 2 + random() % 5;
                // Small arrays end before those places, and then the storage is whole. The place
                // is never below the prefix, so the prefix bytes can be read in any case.
                at = std::min(at, end);
                SCOPED_TRACE(std::string(FormName(form)) + (kind == Storage::Cut ? " cut" : " bad block") + " at " +
                             std::to_string(at) + " of " + std::to_string(end) + " round " + std::to_string(round));
                const Storage s{kind, at};
                const Outcome bulk = Read(true, form, a, written.memory, prefix, ZcFileBytesUnlimited, s);
                const Outcome each = Read(false, form, a, written.memory, prefix, ZcFileBytesUnlimited, s);
                ASSERT_TRUE(bulk == each) << "in one call: " << Describe(bulk) << "\none by one: " << Describe(each);
                // written.position is where the array ends, so a binary read stopped before it has
                // to fail. Text is left out because a cut token can still be a number: 123 cut
                // after two digits reads as 12.
                if (form != kText && at < written.position) {
                    EXPECT_EQ(bulk.status, kVgFailure);
                }
                if (bulk.status != kVgSuccess) {
                    EXPECT_FALSE(bulk.posts.empty()) << "a failed read posts";
                }
            }
        }
    }
}

TEST_F(ValueArrayTest, WritesToAFullStorageFailWhereOneByOneFails) {
    std::mt19937 random(31);
    ScheduleMaker values(8);
    const uint32_t counts[] = {9, 1500, 5000};
    for (int round = 0; round < 40; ++round) {
        const Array a = MakeArray(random, values, counts[random() % 3]);
        const uint32_t prefix = (uint32_t)(random() % 4100);
        for (uint32_t form : kForms) {
            Bytes whole;
            // A first write into a growing storage finds the whole size, which in text depends on
            // the values and cannot be computed beforehand.
            const uint32_t end =
                (uint32_t)Write(true, form, a, prefix, ZcFileBytesUnlimited, Storage{}, &whole).memory.size();
            uint32_t room = random() % 2 ? prefix + (uint32_t)(random() % (end - prefix + 1))
                                         : prefix + 4096 * (1 + random() % 4) - 2 + random() % 5;
            // At least 1, because an empty block may have no address to give to the storage. As
            // room is never below the prefix, the prefix fits.
            room = std::max<uint32_t>(std::min(room, end), 1);
            SCOPED_TRACE(std::string(FormName(form)) + " room " + std::to_string(room) + " of " + std::to_string(end) +
                         " round " + std::to_string(round));
            Bytes blockA, blockB;
            const Outcome bulk =
                Write(true, form, a, prefix, ZcFileBytesUnlimited, Storage{Storage::Full, room}, &blockA);
            const Outcome each =
                Write(false, form, a, prefix, ZcFileBytesUnlimited, Storage{Storage::Full, room}, &blockB);
            ASSERT_TRUE(bulk == each) << "in one call: " << Describe(bulk) << "\none by one: " << Describe(each);
            // The outcome holds only the bytes the storage counts as its own; the blocks also show
            // bytes written past that size.
            EXPECT_EQ(blockA, blockB) << "the storage holds the same bytes";
        }
    }
}

TEST_F(ValueArrayTest, FloatTokensAreThoseOfPrintfWithNineDigits) {
    // 300000.0625 and 300000.1875 are exact in a float and lie halfway between two nine-digit
    // numbers: rounding to even gives 300000.062 and 300000.188, so always rounding up or always
    // down gets one of them wrong.
    std::vector<float> floats = {0.0f,         -0.0f,   1.0f,         0.1f,         3.4028235e38f, 1.17549435e-38f,
                                 1e-45f,       -1e-45f, 300000.0625f, 300000.1875f, 262144.03125f, 16777215.0f,
                                 999999999.5f, 1e9f};
    /* either side of each power of ten, where the digits roll over */
    for (int k = -45; k <= 38; ++k) {
        const float p = std::pow(10.0f, (float)k);
        // The neighbours differ in form as well as in digits: 1e9 needs ten digits and prints as
        // 1e+09, while the float just below it prints as 999999936.
        floats.insert(floats.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY)});
    }
    /* halfway values at the ninth digit: a few fractional bits over a large
     * whole part */
    for (uint32_t i = 0; i < 2000; ++i) floats.push_back((float)(1u << 18) + (float)i / 16.0f);
    std::mt19937 random(5);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t bits = (uint32_t)random();
        float x;
        memcpy(&x, &bits, 4);
        // Random bits also give infinities and NaNs, which are left out of the comparison.
        if (std::isfinite(x)) floats.push_back(x);
    }
    for (float x : floats) {
        char ours[ZcTextValueMaximum], theirs[64];
        const char *end = ZiText_FormatValue(ZcValueType_Float32, &x, ours);
        // The space in the format belongs to the comparison: ZiText_FormatValue ends its token
        // with one.
        snprintf(theirs, sizeof theirs, "%.9g ", (double)x);
        uint32_t bits;
        memcpy(&bits, &x, 4);
        // The token is taken up to the returned end, so nothing depends on a terminating zero in
        // ours.
        ASSERT_EQ(std::string((const char *)ours, end), std::string(theirs))
            << "the float with bits " << std::hex << bits;
    }
}

/* The widths of the byte reversal this processor runs: 16 bytes always,
 * 32 where it has AVX2. */
std::vector<uint32_t> SwapWidths() {
    std::vector<uint32_t> widths = {16};
    // A successful probe also selects the width, so the choice is undone with 0 before returning.
    // Callers select a width themselves; in their range-for loops this function runs once, before
    // the first pass.
    if (ZiSwap_ChooseWidth(32)) widths.push_back(32);
    ZiSwap_ChooseWidth(0);
    return widths;
}

TEST_F(ValueArrayTest, BothWidthsOfTheReversalReverseEachValueAlone) {
    EXPECT_FALSE(ZiSwap_ChooseWidth(8)) << "a width the reversal has not";
    std::mt19937 random(41);
    // The furthest run ends at 31 + 2800 = 2831 of 2864 bytes, which leaves 33 bytes behind it to
    // show a write past the end.
    Bytes source(4 * 700 + 64);
    for (uint8_t &b : source) b = (uint8_t)random();
    for (uint32_t width : SwapWidths()) {
        ASSERT_TRUE(ZiSwap_ChooseWidth(width));
        /* every start within a wide register, and lengths about the blocks
         * of four, eight and thirty-two values */
        for (uint32_t offset = 0; offset < 32; ++offset)
            for (uint32_t count : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 31u, 32u, 33u, 63u, 64u, 65u, 100u, 700u}) {
                Bytes swapped = source;
                ZiSwap32_InPlace(swapped.data() + offset, count);
                Bytes expected = source;
                for (uint32_t i = 0; i < count; ++i)
                    std::reverse(expected.begin() + offset + 4 * i, expected.begin() + offset + 4 * i + 4);
                // Compares the whole buffer, so bytes before the offset and after the last value
                // must be unchanged too.
                ASSERT_EQ(swapped, expected) << "width " << width << " offset " << offset << " count " << count;
            }
    }
    // The width is shared by the whole process, so it is put back for the tests that follow.
    ZiSwap_ChooseWidth(0);
}

TEST_F(ValueArrayTest, ArraysOfTheOtherByteOrderMoveAsOneByOneAtBothWidths) {
    std::mt19937 random(58);
    ScheduleMaker values(23);
    const uint32_t counts[] = {5, 37, 1100, 6000, 70000};
    for (int round = 0; round < 10; ++round) {
        const Array a = MakeArray(random, values, counts[round % 5]);
        const uint32_t prefix = (uint32_t)(random() % 4100);
        Bytes block;
        // The one by one outcomes are taken once, before a width is chosen, and serve as the
        // reference for every width.
        const Outcome eachOut = Write(false, kSwapped, a, prefix, ZcFileBytesUnlimited, Storage{}, &block);
        const Outcome eachIn = Read(false, kSwapped, a, eachOut.memory, prefix, ZcFileBytesUnlimited, Storage{});
        for (uint32_t width : SwapWidths()) {
            SCOPED_TRACE("width " + std::to_string(width) + " round " + std::to_string(round) + " count " +
                         std::to_string(a.count) + " prefix " + std::to_string(prefix));
            ASSERT_TRUE(ZiSwap_ChooseWidth(width));
            const Outcome out = Write(true, kSwapped, a, prefix, ZcFileBytesUnlimited, Storage{}, &block);
            // Reads the bytes written one by one, so an error in the single-call write cannot hide
            // one in the read.
            const Outcome in = Read(true, kSwapped, a, eachOut.memory, prefix, ZcFileBytesUnlimited, Storage{});
            // Put back before the assertions, since a failing ASSERT returns from the test at
            // once.
            ZiSwap_ChooseWidth(0);
            ASSERT_TRUE(out == eachOut) << "written in one call: " << Describe(out)
                                        << "\none by one: " << Describe(eachOut);
            ASSERT_TRUE(in == eachIn) << "read in one call: " << Describe(in) << "\none by one: " << Describe(eachIn);
        }
    }
}

/* Values side by side, so that the array goes out in blocks. */
Array FlatArray(std::mt19937 &random, ScheduleMaker &values, uint32_t bytes) {
    // A count of 0 draws just the layout; the stride is then closed up and the values filled in
    // here.
    Array a = MakeArray(random, values, 0);
    a.layout.stride = 4 * a.layout.perElement;
    // Rounds down to whole elements: 69636 bytes at 16 per element make 4352 elements, or 69632
    // bytes.
    a.count = bytes / a.layout.stride;
    a.memory.resize((size_t)a.count * a.layout.stride);
    for (size_t at = 0; at < a.memory.size(); at += 4) {
        // Floats get integer bits as well, which is enough for the binary forms this array is
        // written in.
        const uint32_t bits = (uint32_t)values.RandomInteger(4);
        memcpy(&a.memory[at], &bits, 4);
    }
    return a;
}

/* Arrays larger than a piece of the stack, which the other byte order goes
 * out through a heap block for, as large as a direct piece: in both binary
 * forms (text goes value by value at any size), into a storage that takes
 * them whole and into one that is full within the first block, about its
 * end or in a later one, the array writes what it writes one value at a
 * time. */
TEST_F(ValueArrayTest, ArraysLargerThanAPieceOfTheStackWriteAsOneByOne) {
    std::mt19937 random(96);
    ScheduleMaker values(12);
    constexpr uint32_t kStackPiece = 65536, kDirectPiece = 1 << 20;
    for (uint32_t size : {kStackPiece + 4100, kDirectPiece + 60000}) {
        const Array a = FlatArray(random, values, size);
        const uint32_t prefix = (uint32_t)(random() % 4100);
        // Room 0 stands for the growing storage. The others count from the prefix: past the stack
        // piece, 2 bytes short of the direct piece, and in the bytes after it.
        const uint32_t ends[] = {0, prefix + kStackPiece + 8191, prefix + kDirectPiece - 2,
                                 prefix + kDirectPiece + 4099 + (uint32_t)(random() % 50000)};
        for (uint32_t form : {kHost, kSwapped})
            for (uint32_t room : ends) {
                // A room that holds the whole array would not fail as expected below. This skips
                // every limited room for the smaller array, since 69636 bytes is less than 65536 +
                // 8191; the larger one, about 1108576 bytes, meets them all.
                if (room >= prefix + BinarySize(a)) continue;
                SCOPED_TRACE(std::string(FormName(form)) + " " + std::to_string(BinarySize(a)) + " bytes per " +
                             std::to_string(a.layout.perElement) + " prefix " + std::to_string(prefix) + " room " +
                             std::to_string(room));
                const Storage s = room ? Storage{Storage::Full, room} : Storage{};
                Bytes blockA, blockB;
                const Outcome bulk = Write(true, form, a, prefix, ZcFileBytesUnlimited, s, &blockA);
                const Outcome each = Write(false, form, a, prefix, ZcFileBytesUnlimited, s, &blockB);
                ASSERT_TRUE(bulk == each) << "in one call: " << Describe(bulk) << "\none by one: " << Describe(each);
                EXPECT_EQ(blockA, blockB) << "the storage holds the same bytes";
                EXPECT_EQ(bulk.status, room ? kVgFailure : kVgSuccess);
            }
    }
}

/* When the heap block cannot be had, the array fails with the shortage
 * posted once, having written a beginning of what it writes whole, and
 * the file goes on. */
TEST_F(ValueArrayTest, AnArrayOfTheOtherByteOrderWithoutItsBlockFailsWithTheShortage) {
    std::mt19937 random(97);
    ScheduleMaker values(13);
    // 1572864 bytes divide evenly by 4, 8, 12 and 16, so the size is the same whatever perElement
    // was drawn.
    const Array a = FlatArray(random, values, 3 << 19);
    for (uint32_t prefix : {0u, 5u, 4096u}) {
        SCOPED_TRACE("prefix " + std::to_string(prefix));
        /* a block of the caller's, large enough: the storage never grows */
        const Storage room{Storage::Full, prefix + BinarySize(a) + 64};
        Bytes block;
        const Outcome whole = Write(true, kSwapped, a, prefix, ZcFileBytesUnlimited, room, &block);
        ASSERT_EQ(whole.status, kVgSuccess);
        // Makes the first allocation within the transfer fail, and is cleared before the checks so
        // that later writes are unaffected.
        failingAllocation = 1;
        const Outcome failed = Write(true, kSwapped, a, prefix, ZcFileBytesUnlimited, room, &block);
        failingAllocation = 0;
        EXPECT_EQ(failed.status, kVgFailure);
        // Exactly one post, an error with no expression: nothing is left of its text once the
        // place is removed.
        EXPECT_EQ(failed.posts, std::vector<std::string>{"E" + std::to_string(kVgErrorOutOfMemory)});
        // Only a short beginning may have gone out before the block was asked for, less than 8192
        // of the 1572864 bytes.
        EXPECT_LT(failed.position, prefix + 8192);
        EXPECT_EQ(failed.after, kVgSuccess) << "the value after the array";
        ASSERT_LE(failed.position, whole.memory.size());
        // Compared only up to failed.position, because the value written after the array follows
        // there. The ASSERT above keeps the range inside whole.memory.
        EXPECT_TRUE(std::equal(whole.memory.begin(), whole.memory.begin() + failed.position, failed.memory.begin()))
            << "what was written is the beginning of the whole";
    }
}

TEST_F(ValueArrayTest, IndicesReadWithABoundAnswerWhetherEveryOneIsBelowIt) {
    std::mt19937 random(63);
    const uint32_t counts[] = {1, 6, 700, 1400, 30000};
    for (int round = 0; round < 24; ++round) {
        /* triangles (or, strided, triples with a gap) of indices below the
         * limit, but for one at, or far past, it in some rounds */
        const uint32_t count = counts[round % 5], limit = round % 6 == 5 ? 0 : 1 + (uint32_t)(random() % 100000);
        const uint32_t stride = round % 4 == 3 ? 16 : 12;
        const TVgValueLayout layout = {ZcValueType_Uns32, 3, stride, 1};
        Bytes memory((size_t)count * stride, 0);
        for (uint32_t i = 0; i < count; ++i)
            for (uint32_t j = 0; j < 3; ++j) {
                const uint32_t v = limit ? (uint32_t)(random() % limit) : 0;
                memcpy(&memory[(size_t)i * stride + 4 * j], &v, 4);
            }
        if (round % 3 != 0) {
            // The limit itself is the smallest index that must be refused. The larger ones are at
            // most 100000 + 1 + 0x7FFFFFFE, so the sum does not wrap round to a small index.
            const uint32_t bad = random() % 2 ? limit : limit + 1 + (uint32_t)random() % 0x7FFFFFFF;
            memcpy(&memory[(size_t)(random() % count) * stride + 4 * (random() % 3)], &bad, 4);
        }
        // Worked out from the finished memory rather than from how it was filled, so it holds for
        // limit 0 and for the replaced index alike.
        bool expected = true;
        for (uint32_t i = 0; i < count; ++i)
            for (uint32_t j = 0; j < 3; ++j) {
                uint32_t v;
                memcpy(&v, &memory[(size_t)i * stride + 4 * j], 4);
                expected = expected && v < limit;
            }
        const uint32_t prefix = (uint32_t)(random() % 4100);
        for (uint32_t form : kForms) {
            TVgObject out = Open(ZiMemoryStorage_New(nullptr, 0), form, false);
            for (uint32_t i = 0; i < prefix; ++i) ZiUns8_Write((TVgUns8)i, out);
            ASSERT_EQ(ZiValues_Write(memory.data(), count, &layout, out), kVgSuccess);
            TVgObject storage = ZiFile_GetPrivate(out)->storage;
            ZiStorage_Close(storage);
            unsigned char *bytes = nullptr;
            uint32_t size = 0;
            ZiMemoryStorage_PeekBuffer(storage, &bytes, &size, nullptr);
            // The bytes are copied before Close and then read once for each width, so every width
            // sees the same input.
            const Bytes file(bytes, bytes + size);
            Close(out);
            for (uint32_t width : SwapWidths()) {
                SCOPED_TRACE(std::string(FormName(form)) + " width " + std::to_string(width) + " round " +
                             std::to_string(round) + " count " + std::to_string(count) + " limit " +
                             std::to_string(limit));
                ASSERT_TRUE(ZiSwap_ChooseWidth(width));
                TVgObject in = Open(ZiMemoryStorage_New(file.data(), (uint32_t)file.size()), form, true);
                TVgUns8 byte = 0;
                for (uint32_t i = 0; i < prefix; ++i) ZiUns8_Read(&byte, in);
                Bytes read(memory.size(), 0);
                // Starts as no, so a call that never sets the answer fails in the rounds where yes
                // is expected.
                TVgBoolean below = kVgFalse;
                const TVgStatus status = ZiValues_ReadBelow(read.data(), count, &layout, limit, &below, in);
                Close(in);
                ZiSwap_ChooseWidth(0);
                // An index past the limit does not make the read fail: the status tells whether
                // the bytes were read, and only below tells about the bound.
                ASSERT_EQ(status, kVgSuccess);
                EXPECT_EQ(below == kVgTrue, expected);
                // Both buffers start with zeros in the gaps, so they can be compared whole even
                // with stride 16.
                EXPECT_EQ(read, memory) << "the indices are read as they are without the bound";
            }
        }
    }
    EXPECT_TRUE(ZiValues_AllBelow(nullptr, 0, 0)) << "no values are all below any limit";
}

/* An idle method that lets the first calls pass and cancels at the next. */
TVgStatus CancelLater(TVgObject, const void *data) {
    // The counter is the caller's int, which is not const itself, so the cast is allowed; it must
    // live until the file is closed.
    int *calls = (int *)const_cast<void *>(data);
    // Starting from 3, the calls leave 2, 1 and 0: two pass and the third cancels. Later calls go
    // below zero and keep answering failure.
    return --*calls > 0 ? kVgSuccess : kVgFailure;
}

TEST_F(ValueArrayTest, AFileCancelledByItsIdleMethodStopsAnArrayInTheMiddle) {
    // 2400000 bytes, enough for the idle method to be called the several times the counters below
    // need before the array is through.
    const uint32_t count = 600000;
    std::vector<uint32_t> values(count);
    for (uint32_t i = 0; i < count; ++i) values[i] = i * 2654435761u;
    const TVgValueLayout layout = ZmValueLayout<uint32_t>(ZcValueType_Uns32, 1, 0);
    for (uint32_t form : {kHost, kSwapped}) {
        SCOPED_TRACE(FormName(form));
        int calls = 3;
        TVgObject file = Open(ZiMemoryStorage_New(nullptr, 0), form, false);
        ZiFile_SetIdleMethod(file, CancelLater, &calls);
        EXPECT_EQ(ZiValues_Write(values.data(), count, &layout, file), kVgFailure);
        EXPECT_TRUE(ZiFile_IsCancelled(file));
        Close(file);

        Bytes bytes((size_t)count * 4, 0);
        // One call passes and the second cancels, so the read has gone on once before it stops.
        calls = 2;
        file = Open(ZiMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), form, true);
        ZiFile_SetIdleMethod(file, CancelLater, &calls);
        // The storage holds only zeros, so an element that was read becomes 0 and one that was not
        // reached stays 7.
        std::vector<uint32_t> read(count, 7);
        EXPECT_EQ(ZiValues_Read(read.data(), count, &layout, file), kVgFailure);
        EXPECT_TRUE(ZiFile_IsCancelled(file));
        EXPECT_EQ(read.back(), 7u) << "the read stopped before the end";
        Close(file);
    }
}

}  // namespace
