/*
 * The primitives in host-order binary, swapped binary and text: random
 * schedules of every kind round-trip with equal budget charges, rewrite to
 * the same bytes and survive cut and flipped files; the hand-worked bytes;
 * the budget's edges; bitmaps.
 */
#include "IOTest.h"
#include "PrimitiveSchedule.h"

#include "IO/ObjectRecord.h"
#include "IO/Text.h"

#include <functional>
#include <random>

namespace {

// Checks the Zi calls that read and write single values, using files whose contents are byte
// vectors in memory. The schedule tests send a list of steps through WriteSchedule, read the
// result back through ReadSchedule, and compare values, bytes and budget charges. The other tests
// drive chosen calls, often from a table of cases, and look at the bytes, the budget left and the
// messages posted. PrimitiveFile opens a file in one of the three forms, and its Finish hands over
// what was written. The log gathers messages until it is cleared, so clear it before the call
// whose messages are to be checked.
class PrimitiveTest : public IOTest {};

const uint32_t kForms[] = {kHost, kSwapped, kText};

// Each charge is the drop in BytesLeft across one step, so charges lines up index for index with
// steps. A failed step is reported but does not end the loop, so the bytes returned after a
// failure may lack that step.
Bytes WriteSchedule(uint32_t form, const std::vector<Step> &steps, std::vector<uint32_t> *charges = nullptr) {
    PrimitiveFile w(form);
    EXPECT_TRUE(w.Ready());
    for (const Step &s : steps) {
        uint32_t before = w.BytesLeft();
        EXPECT_EQ(WriteStep(s, w.file), kVgSuccess) << FormName(form) << " step kind " << s.kind;
        if (charges) charges->push_back(before - w.BytesLeft());
    }
    return w.Finish();
}

/* Reads the schedule back; answers the number of steps read as they must
 * be, stopping at the first read that fails or differs. */
size_t ReadSchedule(uint32_t form, const Bytes &bytes, const std::vector<Step> &steps, std::vector<Step> *read,
                    std::vector<uint32_t> *charges, bool *failed, std::string *why) {
    // With bytes given, the file is opened for reading over them; without, as in WriteSchedule, it
    // is opened for writing.
    PrimitiveFile r(form, &bytes);
    // A file that can't even be opened counts as a failed read of no steps. Damaged input may end
    // here, and why is then left as the caller set it.
    if (!r.Ready()) {
        *failed = true;
        return 0;
    }
    *failed = false;
    size_t n = 0;
    for (const Step &s : steps) {
        Step got;
        uint32_t before = r.BytesLeft();
        bool fine = ReadStep(s, form, r.file, got, *failed, *why);
        // The charge and the value are recorded before the result is looked at, so after a bad
        // step both lists are one longer than the number returned. They match the steps one to one
        // only when the whole schedule was read.
        if (charges) charges->push_back(before - r.BytesLeft());
        if (read) read->push_back(got);
        // The loop ends at a wrong value as well as at a failed read; failed tells the caller
        // which of the two it was.
        if (!fine) break;
        ++n;
    }
    return n;
}

TEST_F(PrimitiveTest, RandomSchedulesRoundTripInEveryFormWithEqualCharges) {
    // Fixed seeds give the same schedules on each run, so a failure can be repeated from the seed
    // in the trace.
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::vector<Step> steps = ScheduleMaker(seed).Schedule(90);
        for (uint32_t form : kForms) {
            SCOPED_TRACE(std::string(FormName(form)) + " seed " + std::to_string(seed));
            std::vector<uint32_t> writeCharges, readCharges;
            Bytes bytes = WriteSchedule(form, steps, &writeCharges);
            std::vector<Step> read;
            bool failed = false;
            std::string why;
            // This has to be an ASSERT: the loop below indexes readCharges by step, and a short
            // read would leave that list too short.
            ASSERT_EQ(ReadSchedule(form, bytes, steps, &read, &readCharges, &failed, &why), steps.size()) << why;
            for (size_t i = 0; i < steps.size(); ++i) {
                // StepSize doesn't take the form, so this holds text to the same charges as
                // binary, however many characters the text takes.
                ASSERT_EQ(writeCharges[i], StepSize(steps[i])) << "write charge of step " << i;
                ASSERT_EQ(readCharges[i], StepSize(steps[i])) << "read charge of step " << i;
            }
            EXPECT_EQ(WriteSchedule(form, read), bytes) << "what was read is written to the same bytes";
            if (form == kText) {
                Bytes crlf;
                // Puts a CR before each LF and changes nothing else, so the same steps must come
                // back from the longer file.
                for (uint8_t b : bytes) {
                    if (b == '\n') crlf.push_back('\r');
                    crlf.push_back(b);
                }
                EXPECT_EQ(ReadSchedule(form, crlf, steps, nullptr, nullptr, &failed, &why), steps.size())
                    << "CR LF line ends read the same: " << why;
            }
        }
    }
}

// Damage may still leave a readable file, since a changed digit is only another number. The test
// therefore doesn't demand a failure; it demands that a read which does fail has posted an error.
TEST_F(PrimitiveTest, CutAndFlippedFilesFailWithAPostedErrorAndNeverCrash) {
    std::vector<Step> steps = ScheduleMaker(7, 60).Schedule(40);
    std::mt19937 random(99);
    for (uint32_t form : kForms) {
        SCOPED_TRACE(FormName(form));
        Bytes bytes = WriteSchedule(form, steps);
        std::vector<size_t> ends;
        size_t at = 0;
        // Running totals of the charges give the offset at which each step ends in a binary file.
        // Steps of 4, 8 and 4 bytes end at 4, 12 and 16.
        for (const Step &s : steps) ends.push_back(at += StepSize(s));
        auto check = [&](const Bytes &damaged, size_t cut) {
            log->Clear();
            bool failed = false;
            std::string why;
            size_t n = ReadSchedule(form, damaged, steps, nullptr, nullptr, &failed, &why);
            if (failed) {
                ASSERT_FALSE(log->errors.empty()) << "a failed read after " << n << " steps posts an error";
            }
            // SIZE_MAX marks a flipped file, which has no cut. Text is left out because its length
            // in characters differs from its charges, so ends says nothing about where a text step
            // stops.
            if (cut != SIZE_MAX && form != kText) {
                // Counts the steps that lie wholly before the cut. With ends of 4, 12 and 16, a
                // cut at 13 leaves 2 whole steps, and a cut at exactly 12 also leaves 2.
                size_t whole = 0;
                while (whole < ends.size() && ends[whole] <= cut) ++whole;
                ASSERT_GE(n, whole) << "every step before the cut at " << cut << " reads";
            }
        };
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            check(Bytes(bytes.begin(), bytes.begin() + cut), cut);
            // An ASSERT inside the lambda returns only from the lambda, so the test has to look
            // for the failure itself to stop here.
            if (HasFatalFailure()) return;
        }
        for (int flip = 0; flip < 300; ++flip) {
            Bytes damaged = bytes;
            // The generator is seeded with a constant, so the same 300 changes are made on each
            // run. The new byte can equal the old one, which leaves the file undamaged and is
            // harmless to the check.
            damaged[random() % damaged.size()] = (uint8_t)random();
            check(damaged, SIZE_MAX);
            if (HasFatalFailure()) return;
        }
    }
}

/* Hand-worked bytes --------------------------------------------------------------------------------- */

TEST_F(PrimitiveTest, BinaryFormsLayOutTheBytesAsWorkedByHand) {
    // The host column has the low byte first, so the table fits a little-endian host. Strings are
    // padded to 4 bytes counting their final zero: "abc" takes 4 bytes, "abcd" needs 5 and takes
    // 8. The int16 stays at 2 bytes, and swapping touches numbers but not strings or raw bytes.
    struct Case {
        const char *what;
        std::function<TVgStatus(TVgObject)> write;
        Bytes host, swapped;
    } cases[] = {
        {"0x11223344",
         [](TVgObject f) { return ZiUns32_Write(0x11223344, f); },
         {0x44, 0x33, 0x22, 0x11},
         {0x11, 0x22, 0x33, 0x44}},
        {"{hi 1, lo 2}",
         [](TVgObject f) {
             // The low word comes first in the struct. The host form writes it first too, while
             // the swapped form puts the high word first, so the whole 8 bytes are reversed and
             // not just each word.
             return ZiUns64_Write(TVgUns64{2, 1}, f);
         },
         {2, 0, 0, 0, 1, 0, 0, 0},
         {0, 0, 0, 1, 0, 0, 0, 2}},
        {"\"abc\"", [](TVgObject f) { return ZiString_Write("abc", f); }, {'a', 'b', 'c', 0}, {'a', 'b', 'c', 0}},
        {"\"abcd\"",
         [](TVgObject f) { return ZiString_Write("abcd", f); },
         {'a', 'b', 'c', 'd', 0, 0, 0, 0},
         {'a', 'b', 'c', 'd', 0, 0, 0, 0}},
        {"5 raw bytes",
         [](TVgObject f) { return ZiRawData_Write((const unsigned char *)"\1\2\3\4\5", 5, f); },
         {1, 2, 3, 4, 5, 0, 0, 0},
         {1, 2, 3, 4, 5, 0, 0, 0}},
        {"int16 -2", [](TVgObject f) { return ZiInt16_Write(-2, f); }, {0xFE, 0xFF}, {0xFF, 0xFE}},
        {"a comment", [](TVgObject f) { return ZiComment_Write("nothing in binary", f); }, {}, {}},
    };
    for (const Case &c : cases) {
        for (uint32_t form : {kHost, kSwapped}) {
            PrimitiveFile w(form);
            EXPECT_EQ(c.write(w.file), kVgSuccess) << c.what;
            EXPECT_EQ(w.Finish(), form == kHost ? c.host : c.swapped) << c.what << " " << FormName(form);
        }
    }
    // Rounds up to a multiple of 4: for 5, (5 + 3) / 4 * 4 = 8. 0xFFFFFFFC is the largest value
    // that can be padded in 32 bits, as adding 3 just reaches 0xFFFFFFFF without wrapping.
    for (uint32_t n : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 0xFFFFFFFCu})
        EXPECT_EQ(ZiSize_Pad(n), n == 0 ? 0 : (n + 3) / 4 * 4) << n;
    EXPECT_EQ(VgSize_Pad(5), 8u);
    EXPECT_EQ(VgSize_Pad(8), 8u);
}

TEST_F(PrimitiveTest, TextFormsLayOutTheTokensAsWorkedByHand) {
    struct Case {
        const char *what;
        // Several writes are joined with &&, which yields 1 or 0 and not a status. This counts on
        // kVgSuccess being 1 and kVgFailure being 0.
        std::function<TVgStatus(TVgObject)> write;
        const char *text;
    } cases[] = {
        {"a tab, a quote and a backslash", [](TVgObject f) { return ZiString_Write("a\t\"\\", f); },
         "\"a\\t\\\"\\\\\"\n\t"},
        {"20 raw bytes",
         [](TVgObject f) {
             unsigned char data[20];
             // Multiples of 17 give the bytes 00, 11, 22 up to FF for the first 16. After that the
             // cast drops the high bits: 16 * 17 = 272 is 0x110 and becomes 0x10. The expected
             // text breaks after those 16 bytes, so the last 4 form a group of their own.
             for (int i = 0; i < 20; ++i) data[i] = (unsigned char)(i * 17);
             return ZiUns8_Write(7, f) == kVgSuccess ? ZiRawData_Write(data, 20, f) : (TVgStatus)kVgFailure;
         },
         "7 \n\t0x00112233445566778899AABBCCDDEEFF\n\t0x10213243\n\t"},
        {"the mode mask 3", [](TVgObject f) { return ZiEnum_Write(0x10001, 3, f); }, "Stream | Database \n\t"},
        {"a mask of no bits", [](TVgObject f) { return ZiEnum_Write(0x10001, 0, f); }, "Normal "},
        {"int8 -1 and uns8 255", [](TVgObject f) { return ZiInt8_Write(-1, f) && ZiUns8_Write(255, f); }, "-1 255 "},
        {"floats", [](TVgObject f) { return ZiFloat32_Write(0.1f, f) && ZiFloat64_Write(0.1, f); },
         "0.100000001 0.10000000000000001 "},
        {"64-bit values",
         [](TVgObject f) {
             // The struct holds low 5 and high -1, but the text has the high word first, hence "-1
             // 5".
             return ZiInt64_Write(TVgInt64{5, -1}, f);
         },
         "-1 5 "},
        {"a comment", [](TVgObject f) { return ZiUns8_Write(1, f) && ZiComment_Write("hello", f); }, "1 # hello\n\t"},
        {"two line breaks", [](TVgObject f) { return ZiUns8_Write(1, f) && ZiNewLine_Write(f) && ZiNewLine_Write(f); },
         "1 \n\t"},
        {"a matrix",
         [](TVgObject f) {
             // The break comes between rows and not after the last one, so the expected text ends
             // in a blank.
             TVgMatrix3x3 m = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
             return ZiMatrix3x3_Write(&m, f);
         },
         "1 2 3 \n\t4 5 6 \n\t7 8 9 "},
    };
    for (const Case &c : cases) {
        PrimitiveFile w(kText);
        EXPECT_EQ(c.write(w.file), kVgSuccess) << c.what;
        EXPECT_EQ(ToString(w.Finish()), c.text) << c.what;
    }
}

TEST_F(PrimitiveTest, ObjectsAreLaidOutOnLinesIndentedByTheirLevel) {
    // The class goes into the shared hierarchy, so it has to be unregistered at the end of the
    // test or it would outlive it.
    TVgXObjectClass point =
        ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, 'tPnt', "Spot", NULL, NULL, 0, 0);
    ASSERT_NE(point, nullptr);
    PrimitiveFile w(kText);
    TVgFileObjectHeader header = {nullptr, point, 'tPnt', nullptr, 0};
    TVgPoint3D p = {1, 2, 3};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ZiObjectHeader_Write(&header, nullptr, w.file), kVgSuccess);
        // The size of the data is given before any of it is written, since the layout depends on
        // it. The 12 bytes here are three 4-byte floats, few enough to stay on the header's line.
        ASSERT_EQ(ZiObjectData_BeginWrite(12, w.file), kVgSuccess);
        ASSERT_EQ(ZiPoint3D_Write(&p, w.file), kVgSuccess);
        ASSERT_EQ(ZiObjectData_EndWrite(w.file), kVgSuccess);
    }
    /* More than 20 bytes: the fields on a line of their own. */
    ASSERT_EQ(ZiObjectHeader_Write(&header, nullptr, w.file), kVgSuccess);
    // 24 is 12 for the point and 12 for the string, whose 11 characters and final zero need no
    // padding.
    ASSERT_EQ(ZiObjectData_BeginWrite(24, w.file), kVgSuccess);
    ASSERT_EQ(ZiPoint3D_Write(&p, w.file), kVgSuccess);
    ASSERT_EQ(ZiString_Write("abcdefghijk", w.file), kVgSuccess);
    ASSERT_EQ(ZiObjectData_EndWrite(w.file), kVgSuccess);
    EXPECT_EQ(ToString(w.Finish()),
              "Spot ( 1 2 3 )\n\tSpot ( 1 2 3 )\n\tSpot (\n\t\t1 2 3 \"abcdefghijk\"\n\t)\n\t");
    ZiObjectHierarchy_UnregisterClass(point);
}

/* The text scanner ------------------------------------------------------------------------------- */

TEST_F(PrimitiveTest, TheTextScannerReadsTokensCommentsAndTheirEdges) {
    // A number of exactly 1024 characters, the longest the scanner takes. The leading zeros keep
    // its value at 7, so only the length is tested; one more digit must fail as a syntax error.
    std::string digits1024 = std::string(1023, '0') + "7";
    // A number has to be followed by something that ends it: "42" at the very end of the data is a
    // failed read, while "12#" ends at the comment and "+7x" at the letter. The row with a zero
    // byte passes its length, as the string would otherwise stop at that zero.
    struct Case {
        std::string text;
        bool succeeds;
        uint32_t value;
        int32_t error;
        const char *errorText;
    } cases[] = {
        {"12#comment\n34 ", true, 12, 0, nullptr},
        {"-5 ", true, 0xFFFFFFFBu, 0, nullptr}, /* as sscanf's "%lu" takes it */
        {"4294967296 ", true, 0, 0, nullptr}, /* the low 32 bits of the long */
        {"99999999999999999999 ", true, 0xFFFFFFFFu, 0, nullptr}, /* past the long: its maximum */
        {"+7x ", true, 7, 0, nullptr},
        {digits1024 + " ", true, 7, 0, nullptr},
        {digits1024 + "0 ", false, 0, kVgErrorTextSyntax, nullptr},
        {"42", false, 0, kVgErrorStorageReadWriteFailed, "While reading"},
        {"abc ", false, 0, kVgErrorTextSyntax, "Scanning %lu from \"abc\""},
        {") ", false, 0, kVgErrorTextSyntax, "Scanning %lu from \"\""},
        {"  # only a comment\n", false, 0, kVgErrorStorageReadWriteFailed, nullptr},
        {std::string("4\0 ", 3), false, 0, kVgErrorTextSyntax, "Zero byte in text"},
    };
    for (const Case &c : cases) {
        Bytes bytes = ToBytes(c.text);
        PrimitiveFile r(kText, &bytes);
        log->Clear();
        uint32_t value = 0;
        EXPECT_EQ(ZiUns32_Read(&value, r.file), c.succeeds ? kVgSuccess : kVgFailure) << c.text.substr(0, 20);
        if (c.succeeds) {
            EXPECT_EQ(value, c.value) << c.text.substr(0, 20);
            EXPECT_TRUE(log->errors.empty());
        } else {
            ASSERT_FALSE(log->errors.empty()) << c.text.substr(0, 20);
            EXPECT_EQ(log->errors.back().code, c.error) << c.text.substr(0, 20);
            if (c.errorText) {
                EXPECT_TRUE(PostedError(c.error, c.errorText)) << c.text.substr(0, 20);
            }
        }
    }
    // The table above reads just one number from each file. The second read here shows that the
    // rest of the comment is skipped up to the line end and that 34 isn't lost with it.
    Bytes two = ToBytes("12#comment\n34 ");
    PrimitiveFile r(kText, &two);
    uint32_t a = 0, b = 0;
    EXPECT_EQ(ZiUns32_Read(&a, r.file) && ZiUns32_Read(&b, r.file), kVgSuccess);
    EXPECT_EQ(b, 34u) << "the comment ends the first token";
}

TEST_F(PrimitiveTest, QuotedStringsAreCutAt1023CharactersAndTheReadGoesOnAfterTheQuote) {
    // The first string holds escapes for a tab, a quote and a backslash, so its 7 characters in
    // the file come back as 4. The second is far over the limit, and the 5 after it shows whether
    // the reader found the closing quote.
    Bytes bytes = ToBytes("\"a\\t\\\"\\\\\" \"" + std::string(2000, 'x') + "\" 5 ");
    PrimitiveFile r(kText, &bytes);
    char data[1025];
    uint32_t length = 0;
    ASSERT_EQ(ZiString_Read(data, &length, r.file), kVgSuccess);
    EXPECT_STREQ(data, "a\t\"\\");
    EXPECT_EQ(length, 5u) << "the characters and 1 in text";
    ASSERT_EQ(ZiString_Read(data, nullptr, r.file), kVgSuccess);
    EXPECT_EQ(std::string(data), std::string(1023, 'x'));
    EXPECT_TRUE(PostedWarning(kVgWarningStringTooLong, "Reading String"));
    uint32_t five = 0;
    // Had the reader stopped at the cut, the next token would start among the remaining x
    // characters and this read would fail.
    EXPECT_EQ(ZiUns32_Read(&five, r.file), kVgSuccess);
    EXPECT_EQ(five, 5u);
    Bytes unquoted = ToBytes("abc ");
    PrimitiveFile u(kText, &unquoted);
    log->Clear();
    EXPECT_EQ(ZiString_Read(data, nullptr, u.file), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorTextSyntax, "Unquoted String"));
}

TEST_F(PrimitiveTest, TextStringsCountTheirOwnCharactersAgainstTheLimitAndTheBudget) {
    struct Case {
        // The charge is for the string's own characters and a final zero, padded to 4, and not for
        // the escapes in the file. Three tabs cost pad4(3 + 1) = 4 though they are written as six
        // characters.
        std::string text;
        uint32_t budget;
        TVgStatus status;
        bool warned;
    } cases[] = {
        {"\t\t\t", 4, kVgSuccess, false}, /* six characters written, 4 bytes charged */
        {std::string(1023, 'y'), 1024, kVgSuccess, false}, /* exactly the limit: no warning */
        {std::string(1024, 'y'), 1024, kVgSuccess, true}, /* cut to 1023 */
        {"abcd", 4, kVgFailure, false}, /* pad4(5) = 8 does not fit */
    };
    for (const Case &c : cases) {
        PrimitiveFile w(kText);
        w.SetBytesLeft(c.budget);
        log->Clear();
        EXPECT_EQ(ZiString_Write(c.text.c_str(), w.file), c.status) << c.text.size();
        EXPECT_EQ(log->HasWarning(kVgWarningStringTooLong), c.warned) << c.text.size();
        if (c.status == kVgSuccess) {
            // In each row that succeeds the charge uses up the budget exactly: 4 - 4, then 1024 -
            // 1024 for both long strings, as the cut is made before the charge.
            EXPECT_EQ(w.BytesLeft(), c.budget - Pad4((c.text.size() < 1023 ? c.text.size() : 1023) + 1));
        } else {
            EXPECT_TRUE(PostedError(kVgErrorWriteFailed, "Writing text string"));
            EXPECT_TRUE(w.Finish().empty()) << "nothing is written";
        }
    }
}

TEST_F(PrimitiveTest, HexDataReadsGroupsAndOddDigits) {
    // Data may be split into groups, each with its own 0x in either case. An odd last digit
    // becomes the high half of its byte, so 0x123 gives 12 30 with a warning. Too few bytes for
    // the size asked, or a missing 0x, is a syntax error.
    struct Case {
        const char *text;
        uint32_t size;
        Bytes expected;
        bool odd;
        TVgStatus status;
    } cases[] = {
        {"0x0102 0x03 )", 3, {1, 2, 3}, false, kVgSuccess},
        {"0x123 )", 2, {0x12, 0x30}, true, kVgSuccess},
        {"0X0a0B )", 2, {0x0A, 0x0B}, false, kVgSuccess},
        {"0x01 )", 2, {}, false, kVgFailure},
        {"12 )", 1, {}, false, kVgFailure},
    };
    for (const Case &c : cases) {
        Bytes bytes = ToBytes(c.text);
        PrimitiveFile r(kText, &bytes);
        log->Clear();
        Bytes data(c.size);
        EXPECT_EQ(ZiRawData_Read(data.data(), c.size, r.file), c.status) << c.text;
        if (c.status == kVgSuccess) {
            EXPECT_EQ(data, c.expected) << c.text;
            EXPECT_TRUE(ZiText_SkipWhiteSpace(r.file) == ')') << "the scan stops after the last pair: " << c.text;
        } else {
            EXPECT_TRUE(PostedError(kVgErrorTextSyntax, "Parsing hex string")) << c.text;
        }
        EXPECT_EQ(log->HasWarning(kVgWarningOddHexDigits), c.odd) << c.text;
    }
}

TEST_F(PrimitiveTest, LabelsReadAsWordsNumbersAndMasks) {
    // The bar between mask words needs blanks around it, or the whole run is taken as one unknown
    // word. Words match in any case. A number is accepted in place of a word only if it fits the
    // type: type 12 takes 4 but refuses 3.
    struct Case {
        uint32_t type;
        const char *text;
        TVgStatus status;
        uint32_t value;
    } cases[] = {
        {0x10001, "Stream | Database )", kVgSuccess, 3},
        {0x10001, "Stream|Database )", kVgFailure, 0},
        {0x10001, "stream )", kVgSuccess, 1},
        {0x10001, "2 )", kVgSuccess, 2},
        {12, "4 )", kVgSuccess, 4},
        {12, "3 )", kVgFailure, 0},
        {10, "Clockwise )", kVgSuccess, 1},
        {10, "Widdershins )", kVgFailure, 0},
        {0x10004, "Inline | DoNotPick )", kVgSuccess, 17} /* registered with the display group class */,
    };
    for (const Case &c : cases) {
        Bytes bytes = ToBytes(c.text);
        PrimitiveFile r(kText, &bytes);
        log->Clear();
        // No row expects 99, so a read that reports success without storing a value is caught.
        uint32_t value = 99;
        EXPECT_EQ(ZiEnum_Read(c.type, &value, r.file), c.status) << c.text;
        if (c.status == kVgSuccess)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_TRUE(log->HasError(kVgErrorTextSyntax)) << "a failed label read says so: " << c.text;
    }
    PrimitiveFile w(kText);
    log->Clear();
    // Bit 4 has no word in this label type, so the mask can't be written as text. The message
    // gives the type in decimal: 0x10001 is 65537.
    EXPECT_EQ(ZiEnum_Write(0x10001, 4, w.file), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorInvalidParameter, "Unregistered label bits in label type: 65537"));
}

TEST_F(PrimitiveTest, AFormattedItemLongerThanTheBufferIsWrittenWhole) {
    PrimitiveFile w(kText);
    std::string comment(3000, 'c');
    EXPECT_EQ(ZiText_Printf(w.file, "<%s>", comment.c_str()), kVgSuccess);
    EXPECT_EQ(ToString(w.Finish()), "<" + comment + ">");
}

/* The budget ----------------------------------------------------------------------------------------- */

TEST_F(PrimitiveTest, ABinaryStringStopsAtItsObjectsEnd) {
    // No zero byte occurs in the data, so only the budget can end the string. 6 is not a multiple
    // of 4, and 2000 is more than the buffer holds, so the final position shows that reading ran
    // to the object's end in both cases.
    for (uint32_t budget : {6u, 2000u}) {
        Bytes bytes(3000, 'q');
        PrimitiveFile r(kHost, &bytes);
        r.SetBytesLeft(budget);
        log->Clear();
        char data[1025];
        EXPECT_EQ(ZiString_Read(data, nullptr, r.file), kVgFailure) << budget;
        EXPECT_TRUE(PostedError(kVgErrorReadFailed, "String not terminated correctly.")) << budget;
        uint32_t at = 0;
        ZiStorage_Tell(r.storage, &at);
        EXPECT_EQ(at, budget) << "nothing past the object was read";
    }
}

TEST_F(PrimitiveTest, SizesNearFourGigabytesFailTheBudgetInsteadOfWrapping) {
    Bytes bytes(16, 0);
    PrimitiveFile r(kHost, &bytes);
    unsigned char data[4];
    log->Clear();
    // In 32 bits the padded size would wrap to 0, which any budget covers, and the copy into these
    // 4 bytes would then go ahead. The size has to be refused before it is charged.
    EXPECT_EQ(ZiRawData_Read(data, 0xFFFFFFFFu, r.file), kVgFailure) << "pad4 of 2^32 - 1 is 2^32";
    EXPECT_TRUE(log->HasError(kVgErrorReadFailed));
    EXPECT_EQ(r.BytesLeft(), 0xFFFFFFFFu) << "nothing charged";
    PrimitiveFile w(kSwapped);
    EXPECT_EQ(ZiRawData_Write(data, 0xFFFFFFFEu, w.file), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorWriteFailed));
    EXPECT_TRUE(w.Finish().empty());
}

TEST_F(PrimitiveTest, BitmapsAreBoundedByTheBudgetBeforeTheirImageIsAllocated) {
    // Builds a bitmap in the file as four words, low byte first to suit a little-endian host, and
    // then as many filler bytes as asked. The trailing count is separate from height * rowBytes so
    // that a header can claim more than there is.
    auto image = [](uint32_t width, uint32_t height, uint32_t rowBytes, size_t trailing) {
        Bytes b;
        for (uint32_t v : {width, height, rowBytes, 1u})
            for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
        b.resize(b.size() + trailing, 0xA5);
        return b;
    };
    // The first row's 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits. The second
    // claims 1000000 bytes with 20 present. A bad width is mended with a warning to the most a row
    // can hold: rowBytes * 8, so 0 becomes 8 with 1 byte and 17 becomes 16 with 2.
    struct Case {
        const char *what;
        Bytes bytes;
        TVgStatus status;
        int32_t error;
        const char *warning;
        uint32_t width;
    } cases[] = {
        {"4 GiB of image", image(8, 0x10000, 0x10000, 8), kVgFailure, kVgErrorReadFailed, nullptr, 0},
        {"more than the storage holds", image(8, 1000, 1000, 20), kVgFailure, kVgErrorReadFailed, nullptr, 0},
        {"no rows", image(8, 0, 1, 4), kVgFailure, kVgErrorInvalidObject, nullptr, 0},
        {"width 0", image(0, 2, 1, 4), kVgSuccess, 0, "bitmap width is 0", 8},
        {"too wide", image(17, 1, 2, 4), kVgSuccess, 0, "bitmap width is > rowBytes", 16},
        {"plain", image(5, 3, 1, 4), kVgSuccess, 0, nullptr, 5},
    };
    for (const Case &c : cases) {
        PrimitiveFile r(kHost, &c.bytes);
        log->Clear();
        // The comma first turns off forced allocation failures and then takes the count. It is
        // read after the file is opened, so the file's own allocations don't blur the comparison.
        uint32_t allocations = (ZiMemory_FailAllocationAfter(0), ZiMemory_GetAllocationCount());
        TVgBitmap b = {};
        EXPECT_EQ(ZiBitmap_Read(&b, r.file), c.status) << c.what;
        if (c.status == kVgFailure) {
            EXPECT_EQ(ZiMemory_GetAllocationCount(), allocations) << c.what << ": nothing allocated";
            EXPECT_EQ(log->errors.back().code, c.error) << c.what;
            EXPECT_EQ(b.image, nullptr);
            continue;
        }
        if (c.warning) {
            EXPECT_TRUE(PostedWarning(kVgWarningObjectCountMismatch, c.warning)) << c.what;
        }
        EXPECT_EQ(b.width, c.width) << c.what;
        EXPECT_EQ(b.bitOrder, (TVgEndian)kVgEndianLittle);
        log->Clear();
        EXPECT_EQ(ZiBitmap_Empty(&b), kVgSuccess);
        EXPECT_EQ(b.image, nullptr) << c.what << ": the image is the library's";
        EXPECT_TRUE(log->warnings.empty());
    }
}

TEST_F(PrimitiveTest, AFailedAllocationInABitmapReadLeavesNoImage) {
    Bytes bytes = {16, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    // Lets the forced failure come one allocation later each round until the read gets through
    // without meeting it, so each allocation the read makes has its turn to fail. The limit of 20
    // keeps a read that never succeeds from looping forever.
    for (uint32_t n = 1;; ++n) {
        PrimitiveFile r(kHost, &bytes);
        // Set after the file is opened, so that the failure falls in the bitmap read and not in
        // the setup.
        ZiMemory_FailAllocationAfter(n);
        TVgBitmap b = {};
        TVgStatus status = ZiBitmap_Read(&b, r.file);
        // Switched off at once, before the checks, so that nothing after the read meets the forced
        // failure.
        ZiMemory_FailAllocationAfter(0);
        if (status == kVgSuccess) {
            EXPECT_EQ(b.image[3], 4);
            ZiBitmap_Empty(&b);
            break;
        }
        EXPECT_EQ(b.image, nullptr);
        EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory));
        ASSERT_LT(n, 20u);
    }
}

/* Object headers and labels in text ---------------------------------------------------------------- */

TEST_F(PrimitiveTest, TextHeadersTakeALabelLineBeforeTheClassName) {
    // A label counts only when its colon ends the line; with the class name on the same line the
    // two are taken together as one unknown name. Labels are kept in lower case, so Box7 becomes
    // box7. Class names match in any case and need no blank before the parenthesis.
    struct Case {
        const char *text;
        bool labelled;
        const char *label;
        bool known;
    } cases[] = {
        {"Box7:\n\tVgSceneFile (", true, "box7", true},
        {"box7: VgSceneFile (", false, nullptr, false}, /* one class name with a blank */
        {"  VGSCENEFILE(", false, nullptr, true},
        {"FooBar ( 1 2 )", false, nullptr, false},
    };
    for (const Case &c : cases) {
        Bytes bytes = ToBytes(c.text);
        PrimitiveFile r(kText, &bytes);
        TVgFileObjectHeader header;
        ASSERT_EQ(ZiObjectHeader_Read(&header, r.file), kVgSuccess) << c.text;
        EXPECT_EQ(header.fp != nullptr, c.labelled) << c.text;
        if (c.labelled) {
            EXPECT_STREQ(header.fp->name, c.label);
            EXPECT_TRUE(ZiFilePointer_IsResolved(header.fp));
        }
        EXPECT_EQ(header.isUnknown == 0, c.known) << c.text;
        if (!c.known) {
            EXPECT_STREQ(header.name, c.text[0] == 'F' ? "FooBar" : "box7: VgSceneFile") << c.text;
        }
        // Each header that was read has to be emptied, as it may hold a file pointer or the name
        // of an unknown class.
        ZiObjectHeader_Empty(&header, r.file);
    }
}

TEST_F(PrimitiveTest, ATextReferenceIsResolvedBySearchingTheTopLevelLabels) {
    // The text is full of parentheses that don't pair up: one inside a quoted string and one
    // inside a comment, beside a properly nested pair. A search that counted them all would lose
    // its level and miss mesh12 behind them.
    Bytes bytes = ToBytes(
        "VgSceneFile ( 1 5 Normal x> )\n\tfirst:\n\tVgSceneFile ( \"a ( b\" )\n\t"
        "Other ( ( nested ) # ( in a comment\n )\n\tmesh12:\n\tVgSceneFile ( 3 )");
    struct Case {
        const char *name;
        bool found;
        bool quiet;
    } cases[] = {{"mesh12", true, false}, {"FIRST", true, false}, {"nowhere", false, false}};
    for (const Case &c : cases) {
        PrimitiveFile r(kText, &bytes);
        TVgFilePointer *p = ZiFilePointer_NewNamed(c.name, r.file);
        log->Clear();
        EXPECT_EQ(ZiFilePointer_Seek(p, r.file), c.found ? kVgSuccess : kVgFailure) << c.name;
        if (c.found) {
            EXPECT_EQ(p->state, ZcFPState_Text_HavePosition);
            TVgFileObjectHeader header;
            // The search stops at the label and not after it, so that an ordinary header read
            // picks up the label line and the object's class together.
            ASSERT_EQ(ZiObjectHeader_Read(&header, r.file), kVgSuccess) << "the storage is at the label";
            ASSERT_NE(header.fp, nullptr);
            EXPECT_EQ(ZiFilePointer_CompareName(header.fp, p), 0);
            ZiObjectHeader_Empty(&header, r.file);
        } else {
            EXPECT_TRUE(
                PostedError(kVgErrorUnresolvedFilePointer, "Can't resolve: file pointer has no resolution location"));
        }
        // The search goes in and out of objects as it passes them; a count left above 0 would
        // upset the level of whatever is read next.
        EXPECT_EQ(r.f->parenCount, 0) << c.name << ": every level left";
        ZiFilePointer_Release(p);
    }
    /* Trailing blanks: the search meets the end of the data inside a header,
     * which is quiet. */
    Bytes trailing = ToBytes("VgSceneFile ( 1 )   ");
    PrimitiveFile r(kText, &trailing);
    TVgFilePointer *p = ZiFilePointer_NewNamed("mesh12", r.file);
    log->Clear();
    EXPECT_EQ(ZiFilePointer_Seek(p, r.file), kVgFailure);
    // For "nowhere" above, the data ends right at a closing parenthesis and the error is posted.
    // Here the search fails too, but without that error.
    EXPECT_FALSE(log->HasError(kVgErrorUnresolvedFilePointer));
    ZiFilePointer_Release(p);
}

TEST_F(PrimitiveTest, BinaryPointersPatchTheirPlaceholderAndRefuseOffsetsPast4GiB) {
    PrimitiveFile w(kSwapped);
    // The order of calls matters: the pointer is written before its place is known, which leaves 8
    // bytes to be filled in, and ResolveWrite then takes the current position as the target.
    TVgFilePointer *p = ZiFilePointer_NewForWrite(nullptr, w.file);
    ASSERT_EQ(ZiUns32_Write(0xAAAAAAAA, w.file), kVgSuccess);
    ASSERT_EQ(ZiFilePointer_Write(p, w.file), kVgSuccess) << "a forward reference: an 8-byte 0";
    ASSERT_EQ(ZiUns32_Write(0xBBBBBBBB, w.file), kVgSuccess);
    ASSERT_EQ(ZiFilePointer_ResolveWrite(p, w.file), kVgSuccess) << "its object's header is written here";
    ASSERT_EQ(ZiUns32_Write(0xCCCCCCCC, w.file), kVgSuccess);
    EXPECT_TRUE(ZiFilePointer_IsResolved(p));
    // The word takes bytes 0 to 3, the placeholder 4 to 11 and the second word 12 to 15, so the
    // object begins at 16.
    EXPECT_EQ(p->where.lo, 16u);
    EXPECT_EQ(w.Finish(),
              Bytes({0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 0, 0, 0, 0, 0, 16, 0xBB, 0xBB, 0xBB, 0xBB, 0xCC, 0xCC, 0xCC, 0xCC}))
        << "the placeholder holds the offset and the writing went on where it was";
    ZiFilePointer_Release(p);

    // High word 1 and low word 8 make the offset 2^32 + 8. The low word alone points at the last
    // four bytes, so dropping the high word would read real data from the wrong place without any
    // error.
    Bytes far = {0, 0, 0, 1, 0, 0, 0, 8, 1, 2, 3, 4};
    PrimitiveFile r(kSwapped, &far);
    TVgFilePointer *q = nullptr;
    ASSERT_EQ(ZiFilePointer_Read(&q, r.file), kVgSuccess);
    log->Clear();
    EXPECT_EQ(ZiFilePointer_Seek(q, r.file), kVgFailure) << "a high word is not dropped";
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "File pointer past 4 GiB"));
    // With the high word cleared the same pointer leads to byte 8, which shows that it was the
    // high word alone that made the seek fail.
    q->where.hi = 0;
    EXPECT_EQ(ZiFilePointer_Seek(q, r.file), kVgSuccess);
    uint32_t value = 0;
    EXPECT_EQ(ZiUns32_Read(&value, r.file), kVgSuccess);
    EXPECT_EQ(value, 0x01020304u);
    ZiFilePointer_Release(q);
}

TEST_F(PrimitiveTest, ObjectDataNestsTheBudgetOfItsContainer) {
    /* A container with 100 bytes left, an object of 52 data bytes inside. */
    Bytes bytes(200, 0);
    // In this form the high byte of a word comes first, so the last byte of the size at 4 to 7
    // holds the 52. The next object starts at 8 + 52 = 60, and byte 67 is the same place in it.
    bytes[7] = 52;
    bytes[67] = 60; /* then an object of 60 bytes where 40 - 8 are left */
    PrimitiveFile r(kSwapped, &bytes);
    r.SetBytesLeft(100);
    TVgFileObjectHeader header;
    ASSERT_EQ(ZiObjectHeader_Read(&header, r.file), kVgSuccess);
    ZiObjectHeader_Empty(&header, r.file);
    uint32_t size = 0;
    ASSERT_EQ(ZiObjectData_BeginRead(&size, r.file), kVgSuccess);
    EXPECT_EQ(size, 52u);
    uint32_t word = 0;
    // Reads just 4 of the 52 bytes, which leaves 48 for EndRead to skip.
    ASSERT_EQ(ZiUns32_Read(&word, r.file), kVgSuccess);
    log->Clear();
    EXPECT_EQ(ZiObjectData_EndRead(r.file), kVgSuccess);
    EXPECT_TRUE(PostedWarning(kVgWarningObjectSkipped, "Skipping for safety!"));
    // The container pays for the whole object, 8 for type and size and 52 for data, however little
    // of it was read. That leaves 40.
    EXPECT_EQ(r.BytesLeft(), 100u - 8 - 52);
    uint32_t at = 0;
    ZiStorage_Tell(r.storage, &at);
    EXPECT_EQ(at, 60u) << "right after the object";

    ASSERT_EQ(ZiObjectHeader_Read(&header, r.file), kVgSuccess);
    ZiObjectHeader_Empty(&header, r.file);
    // Taken just before the call that must fail. A size left on the stack by a failed BeginRead
    // would have no EndRead to remove it, and later objects would be measured against the wrong
    // budget.
    uint32_t depth = r.f->sizeStack->nRemain;
    log->Clear();
    EXPECT_EQ(ZiObjectData_BeginRead(&size, r.file), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorReadFailed));
    EXPECT_EQ(r.f->sizeStack->nRemain, depth) << "the size stack is as it was";
}

}  // namespace
