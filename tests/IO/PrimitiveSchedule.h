/*
 * A schedule of primitives: random values of every primitive kind, written
 * to a file in one encoding and read back with what each read must give,
 * each step's budget charge recorded. The primitive tests and the fuzz
 * target's replay share it.
 */
#ifndef VG_TEST_PRIMITIVE_SCHEDULE_H
#define VG_TEST_PRIMITIVE_SCHEDULE_H

#include "IO/Primitives.h"
#include "Object/Storage/Bitmap.h"
#include "Utility/String.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

/* Generates random primitive values, writes them to a file and checks what comes back.
   ScheduleMaker fills a list of Steps from a seed, WriteStep sends a Step to the writer of its
   kind, and ReadStep reads the same kind, compares it with the original and returns the value read
   as a new Step that can be written again. StepSize gives the bytes a Step should be charged.
   Steps must be read in the order they were written, because the Step and not the file tells which
   reader to call. The tables behind Compounds and LabelSets supply the choices for the compound
   and label kinds. */
struct Step {
    /* NumKinds must stay last: Make draws a kind modulo its value. A new kind also needs a case in
       StepSize, Make, WriteStep and ReadStep, whose defaults otherwise give size 0, an empty step
       or a failure. */
    enum Kind { U8, I8, U16, I16, U32, I32, U64, I64, F32, F64, Enum, String, Raw, Compound, Bitmap, NumKinds } kind;
    /* Signed values are kept as their bit pattern at their own width, so an I8 of -1 is stored as
       0xFF and not as 64 set bits. */
    uint64_t integer = 0; /* the integers' bits, the label value */
    float f32 = 0;
    double f64 = 0;
    uint32_t labelType = 0;
    std::string text;
    std::vector<uint8_t> bytes; /* raw data, a bitmap's image */
    uint32_t compound = 0; /* index into Compounds() */
    /* Holds as many floats as the chosen compound's count; its reader and writer get a bare
       pointer and no length. */
    std::vector<float> floats;
    /* The image pointer stays null here and the pixels live in bytes, so Steps can be copied
       freely without sharing or owning an image. */
    TVgBitmap bitmap = {};
};

/* Gives the compound types one signature over plain float arrays, so that a Step can hold an index
   and a vector instead of one member per type. */
struct CompoundKind {
    const char *name;
    uint32_t count;
    TVgStatus (*read)(float *, TVgObject);
    TVgStatus (*write)(const float *, TVgObject);
};

/* Pastes the name into the Zi..._Read and Zi..._Write calls and wraps them in lambdas without
   captures, which convert to plain function pointers. The casts require Type to be exactly n
   consecutive floats; too small an n would let a reader write past the vector that ReadStep sizes
   from it. */
#define ZmTestCompound(Name, Type, n)                                                                                    \
    {                                                                                                                    \
#Name, n,                                                                                                        \
            [](float *v,                                                                                                 \
               TVgObject                                                                                                 \
                   f) { return Zi##Name##_Read((Type *)v, f); },                                                         \
                                                              [](const float *v,                                         \
                                                                 TVgObject                                               \
                                                                     f) { return Zi##Name##_Write((const Type *)v, f); } \
    }

/* Step::compound is an index into this list, and Make draws it modulo the list's size. Adding or
   moving an entry therefore changes what an existing seed produces. */
inline const std::vector<CompoundKind> &Compounds() {
    static const std::vector<CompoundKind> kinds = {ZmTestCompound(Point2D, TVgPoint2D, 2),
                                                    ZmTestCompound(Point3D, TVgPoint3D, 3),
                                                    ZmTestCompound(RationalPoint3D, TVgRationalPoint3D, 3),
                                                    ZmTestCompound(RationalPoint4D, TVgRationalPoint4D, 4),
                                                    ZmTestCompound(Vector2D, TVgVector2D, 2),
                                                    ZmTestCompound(Vector3D, TVgVector3D, 3),
                                                    ZmTestCompound(Quaternion, TVgQuaternion, 4),
                                                    ZmTestCompound(ColorRGB, TVgColorRGB, 3),
                                                    ZmTestCompound(ColorARGB, TVgColorARGB, 4),
                                                    ZmTestCompound(Matrix3x3, TVgMatrix3x3, 9),
                                                    ZmTestCompound(Matrix4x4, TVgMatrix4x4, 16),
                                                    ZmTestCompound(Tangent2D, TVgTangent2D, 6),
                                                    ZmTestCompound(Tangent3D, TVgTangent3D, 9)};
    return kinds;
}

/* The label sets of the format and values they can hold. */
struct LabelSet {
    uint32_t type;
    /* Must not be empty, since Make takes a random number modulo its size. The values are listed
       one by one because some sets have gaps, such as 0, 1, 2, 4. */
    std::vector<uint32_t> values;
};

inline const std::vector<LabelSet> &LabelSets() {
    static const std::vector<LabelSet> sets = {{13, {0, 1, 2}},
                                               {6, {0, 1, 2}},
                                               {12, {0, 1, 2, 4}},
                                               {0x10015, {1, 2, 3}},
                                               {5, {0, 1}},
                                               {22, {0, 1}},
                                               {0x10001, {0, 1, 2, 3}},
                                               {0x10002, {0, 1, 2, 3, 4, 5, 6, 7}},
                                               {14, {0, 1}},
                                               {15, {0, 1, 2, 3}},
                                               {18, {0, 1, 2, 3}},
                                               {19, {0, 1}},
                                               {0x10014, {0, 1, 2, 4, 7}}};
    return sets;
}

/* What the text form gives back for a float: its "%.7g" scanned again. */
inline bool SameFloat(float a, float b) {
    /* NaN is unequal even to itself, so it is handled first. Two NaNs match whatever their sign
       and payload bits. */
    if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
    /* Comparing bits tells -0.0 from 0.0, which == would treat as equal. */
    return memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameDouble(double a, double b) {
    if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
    return memcmp(&a, &b, sizeof a) == 0;
}

/* Rounds up to a multiple of four: 0 stays 0, 5 becomes 8. The sum is made in 64 bits and narrowed
   afterwards. */
inline uint32_t Pad4(uint64_t n) { return (uint32_t)((n + 3) & ~3ull); }

/* The binary size of a step: what every form charges. */
inline uint32_t StepSize(const Step &s) {
    switch (s.kind) {
        case Step::U8:
        case Step::I8: return 1;
        case Step::U16:
        case Step::I16: return 2;
        case Step::U32:
        case Step::I32:
        case Step::F32:
        case Step::Enum: return 4;
        case Step::U64:
        case Step::I64:
        case Step::F64: return 8;
        /* At most 1023 characters count, plus a terminating zero, then padding: 3 characters take
           4 bytes, 4 take 8, and 1100 take 1024. */
        case Step::String: return Pad4((s.text.size() < 1023 ? s.text.size() : 1023) + 1);
        /* Raw data has no terminator, so an empty block is charged nothing. */
        case Step::Raw: return Pad4(s.bytes.size());
        case Step::Compound: return 4 * Compounds()[s.compound].count;
        /* Padding applies to the image as a whole and not to each row: 3 rows of 5 bytes are 15,
           padded to 16, and with the 16 fixed bytes make 32. */
        case Step::Bitmap: return 16 + Pad4((uint64_t)s.bitmap.height * s.bitmap.rowBytes);
        default: return 0;
    }
}

/* The draws all come from one generator, so a step depends on the number of draws before it.
   Adding, removing or reordering a draw changes the rest of the schedule for a given seed. */
class ScheduleMaker {
public:
    explicit ScheduleMaker(uint32_t seed, size_t longestString = 1100) : random_(seed), longest_(longestString) {}

    float RandomFloat() {
        static const float special[] = {0.0f, -0.0f,  1.0f,    -1.5f,         INFINITY,        -INFINITY,
                                        NAN,  1e-45f, -1e-40f, 3.4028235e38f, 1.17549435e-38f, 0.1f};
        /* About a third of the values come from the table of edge cases: signed zeros, infinities,
           NaN, subnormals and the limits of the normal range. The others are arbitrary bit
           patterns, which can also be NaN or subnormal. */
        if (random_() % 3 == 0) return special[random_() % (sizeof special / sizeof special[0])];
        uint32_t bits = (uint32_t)random_();
        float f;
        memcpy(&f, &bits, sizeof f);
        return f;
    }

    double RandomDouble() {
        static const double special[] = {0.0, -0.0, INFINITY, -INFINITY, NAN, 5e-324, 1.7976931348623157e308, 0.1};
        if (random_() % 3 == 0) return special[random_() % (sizeof special / sizeof special[0])];
        uint64_t bits = ((uint64_t)random_() << 32) | (uint32_t)random_();
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    }

    uint64_t RandomInteger(uint32_t bytes) {
        /* Eight bytes are treated apart because shifting a 64-bit value by 64 is undefined. One
           byte gives 0xFF. */
        uint64_t mask = bytes == 8 ? ~0ull : (1ull << (8 * bytes)) - 1;
        switch (random_() % 4) {
            case 0: return 0;
            case 1: return mask; /* all bits: the unsigned max, -1 */
            /* For one byte, 0xFF >> 1 is 0x7F; adding 0 or 1 gives 0x7F or 0x80, which an I8 reads
               as 127 or -128. */
            case 2: return (mask >> 1) + (random_() % 2); /* the signed max and min */
            default: return (((uint64_t)random_() << 32) | (uint32_t)random_()) & mask;
        }
    }

    Step Make() {
        Step s;
        s.kind = (Step::Kind)(random_() % Step::NumKinds);
        switch (s.kind) {
            case Step::U8:
            case Step::I8: s.integer = RandomInteger(1); break;
            case Step::U16:
            case Step::I16: s.integer = RandomInteger(2); break;
            case Step::U32:
            case Step::I32: s.integer = RandomInteger(4); break;
            case Step::U64:
            case Step::I64: s.integer = RandomInteger(8); break;
            case Step::F32: s.f32 = RandomFloat(); break;
            case Step::F64: s.f64 = RandomDouble(); break;
            case Step::Enum: {
                const LabelSet &set = LabelSets()[random_() % LabelSets().size()];
                s.labelType = set.type;
                s.integer = set.values[random_() % set.values.size()];
                break;
            }
            case Step::String: {
                static const size_t lengths[] = {0, 1, 2, 3, 4, 5, 1022, 1023, 1024, 1025, 1100};
                /* Half the strings have 0 to 39 characters. The other half take a listed length,
                   which covers the padding steps around 4 and the cut at 1023. */
                size_t n = random_() % 2 ? random_() % 40 : lengths[random_() % 11];
                /* A length over the limit is drawn again from 0 to the limit inclusive. With the
                   default limit of 1100 this never happens. */
                if (n > longest_) n = random_() % (longest_ + 1);
                /* Characters run from 1 to 255. A zero would end the string early, since WriteStep
                   passes it as a C string. */
                for (size_t i = 0; i < n; ++i) s.text.push_back((char)(1 + random_() % 255));
                break;
            }
            /* Only the size, 0 to 40, is set here; the loop after the switch fills in the
               contents. */
            case Step::Raw: s.bytes = Bytes(random_() % 41); break;
            case Step::Compound: {
                s.compound = (uint32_t)(random_() % Compounds().size());
                for (uint32_t i = 0; i < Compounds()[s.compound].count; ++i) s.floats.push_back(RandomFloat());
                break;
            }
            case Step::Bitmap: {
                s.bitmap.rowBytes = 1 + random_() % 6;
                s.bitmap.height = 1 + random_() % 4;
                /* The width is counted in bits and cannot exceed the row: with 3 bytes a row it
                   lies between 1 and 24. */
                s.bitmap.width = 1 + random_() % (s.bitmap.rowBytes * 8);
                s.bitmap.bitOrder = random_() % 2;
                s.bytes = Bytes(s.bitmap.height * s.bitmap.rowBytes);
                break;
            }
            default: break;
        }
        /* Fills raw blocks and bitmap images alike. For the other kinds bytes is empty and no
           random number is drawn. */
        for (auto &b : s.bytes) b = (uint8_t)random_();
        return s;
    }

    std::vector<Step> Schedule(size_t n) {
        std::vector<Step> steps;
        for (size_t i = 0; i < n; ++i) steps.push_back(Make());
        return steps;
    }

private:
    using Bytes = std::vector<uint8_t>;
    std::mt19937 random_;
    size_t longest_;
};

inline TVgStatus WriteStep(const Step &s, TVgObject file) {
    switch (s.kind) {
        case Step::U8: return ZiUns8_Write((TVgUns8)s.integer, file);
        case Step::I8: return ZiInt8_Write((TVgInt8)s.integer, file);
        case Step::U16: return ZiUns16_Write((TVgUns16)s.integer, file);
        case Step::I16: return ZiInt16_Write((TVgInt16)s.integer, file);
        case Step::U32: return ZiUns32_Write((TVgUns32)s.integer, file);
        case Step::I32: return ZiInt32_Write((TVgInt32)s.integer, file);
        /* The 64-bit types are pairs of 32-bit halves, low half first: 0x100000002 becomes {2, 1}. */
        case Step::U64: return ZiUns64_Write(TVgUns64{(uint32_t)s.integer, (uint32_t)(s.integer >> 32)}, file);
        case Step::I64: return ZiInt64_Write(TVgInt64{(uint32_t)s.integer, (int32_t)(s.integer >> 32)}, file);
        case Step::F32: return ZiFloat32_Write(s.f32, file);
        case Step::F64: return ZiFloat64_Write(s.f64, file);
        case Step::Enum: return ZiEnum_Write(s.labelType, (uint32_t)s.integer, file);
        /* The full text is handed over even beyond 1023 characters; ReadStep expects the first
           1023 back. */
        case Step::String: return ZiString_Write(s.text.c_str(), file);
        case Step::Raw: return ZiRawData_Write(s.bytes.data(), (uint32_t)s.bytes.size(), file);
        case Step::Compound: return Compounds()[s.compound].write(s.floats.data(), file);
        case Step::Bitmap: {
            /* The image pointer is set on a copy, leaving the const Step untouched. It borrows the
               Step's bytes for the duration of the call. */
            TVgBitmap b = s.bitmap;
            b.image = const_cast<uint8_t *>(s.bytes.data());
            return ZiBitmap_Write(&b, file);
        }
        default: return kVgFailure;
    }
}

/* Reads one step as written; `read` receives the values as read (for the
 * rewrite), and the answer tells whether they are what the form must give.
 * A failed read answers false with `failed` set. */
inline bool ReadStep(const Step &s, uint32_t form, TVgObject file, Step &read, bool &failed, std::string &why) {
    bool text = form == ZcFilePrimitivesType_7Bit_Text;
    /* Starting from a copy carries over the kind, label type and compound index, which the file
       does not supply to this function but a rewrite needs. */
    read = s;
    failed = false;
    auto fail = [&] {
        failed = true;
        return false;
    };
    /* Compares at the width of the type it is given, so callers pass signed values cast to
       unsigned: an I8 of -1 arrives as 255 with the mask 0xFF. A failed read returns before the
       value is looked at. */
    auto integer = [&](auto value, TVgStatus status) {
        if (status != kVgSuccess) return fail();
        read.integer = (uint64_t)value;
        uint64_t mask = sizeof(value) == 8 ? ~0ull : (1ull << (8 * sizeof(value))) - 1;
        if ((read.integer & mask) != (s.integer & mask)) why = "integer " + std::to_string(read.integer & mask);
        read.integer &= mask;
        return (read.integer) == (s.integer & mask);
    };
    switch (s.kind) {
        case Step::U8: {
            TVgUns8 v = 0;
            TVgStatus st = ZiUns8_Read(&v, file);
            return integer(v, st);
        }
        case Step::I8: {
            TVgInt8 v = 0;
            TVgStatus st = ZiInt8_Read(&v, file);
            return integer((uint8_t)v, st);
        }
        case Step::U16: {
            TVgUns16 v = 0;
            TVgStatus st = ZiUns16_Read(&v, file);
            return integer(v, st);
        }
        case Step::I16: {
            TVgInt16 v = 0;
            TVgStatus st = ZiInt16_Read(&v, file);
            return integer((uint16_t)v, st);
        }
        case Step::U32: {
            TVgUns32 v = 0;
            TVgStatus st = ZiUns32_Read(&v, file);
            return integer(v, st);
        }
        case Step::I32: {
            TVgInt32 v = 0;
            TVgStatus st = ZiInt32_Read(&v, file);
            return integer((uint32_t)v, st);
        }
        case Step::U64: {
            TVgUns64 v = {};
            TVgStatus st = ZiUns64_Read(&v, file);
            return integer(((uint64_t)v.hi << 32) | v.lo, st);
        }
        case Step::I64: {
            TVgInt64 v = {};
            TVgStatus st = ZiInt64_Read(&v, file);
            return integer(((uint64_t)(uint32_t)v.hi << 32) | v.lo, st);
        }
        case Step::F32: {
            float v = 0;
            if (ZiFloat32_Read(&v, file) != kVgSuccess) return fail();
            read.f32 = v;
            return SameFloat(v, s.f32); /* every form keeps a float exactly */
        }
        case Step::F64: {
            double v = 0;
            if (ZiFloat64_Read(&v, file) != kVgSuccess) return fail();
            read.f64 = v;
            return SameDouble(v, s.f64);
        }
        case Step::Enum: {
            uint32_t v = 0;
            if (ZiEnum_Read(s.labelType, &v, file) != kVgSuccess) return fail();
            read.integer = v;
            return v == s.integer;
        }
        case Step::String: {
            char data[1025];
            uint32_t length = 0;
            if (ZiString_Read(data, &length, file) != kVgSuccess) return fail();
            read.text = data;
            std::string expected = s.text.substr(0, 1023);
            /* The text form reports a length one greater than the binary form for the same string:
               5 characters give 6 in text and 5 in binary. */
            uint32_t expectedLength = (uint32_t)expected.size() + (text ? 1 : 0);
            if (read.text != expected) why = "string of " + std::to_string(read.text.size());
            return read.text == expected && length == expectedLength;
        }
        case Step::Raw: {
            /* The extra byte keeps the buffer non-empty, so a block of zero bytes still has a real
               address to pass. It is removed before the comparison so that the sizes agree. */
            std::vector<uint8_t> data(s.bytes.size() + 1, 0xCC);
            if (ZiRawData_Read(data.data(), (uint32_t)s.bytes.size(), file) != kVgSuccess) return fail();
            data.pop_back();
            read.bytes = data;
            return data == s.bytes;
        }
        case Step::Compound: {
            std::vector<float> v(Compounds()[s.compound].count);
            if (Compounds()[s.compound].read(v.data(), file) != kVgSuccess) return fail();
            read.floats = v;
            /* Compared one by one through SameFloat, because comparing the vectors with == would
               reject matching NaNs and accept -0.0 for 0.0. */
            for (size_t i = 0; i < v.size(); ++i)
                if (!SameFloat(v[i], s.floats[i])) return false;
            return true;
        }
        case Step::Bitmap: {
            TVgBitmap b = {};
            if (ZiBitmap_Read(&b, file) != kVgSuccess) return fail();
            read.bitmap = b;
            /* The pointer is dropped because the image is released below; the copy in read.bytes,
               made before that, is what a rewrite uses. */
            read.bitmap.image = nullptr;
            read.bytes.assign(b.image, b.image + (size_t)b.height * b.rowBytes);
            bool same = b.width == s.bitmap.width && b.height == s.bitmap.height && b.rowBytes == s.bitmap.rowBytes &&
                        b.bitOrder == s.bitmap.bitOrder && read.bytes == s.bytes;
            ZiBitmap_Empty(&b);
            return same;
        }
        default: return fail();
    }
}

#endif
