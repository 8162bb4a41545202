/*
 * The text form: the scanner and the writer over single characters moved
 * through the storage's buffer. Tokens are collected in fixed buffers of
 * 1025 bytes (a token of 1024 characters and its terminator); a number
 * token from which nothing converts is an error, not a success that leaves
 * the value as it was. Floats are converted without the C locale's help,
 * so a program's decimal comma never reaches a file.
 */
#include "IO/Text.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/String.h"

#include <charconv>
#include <limits>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

uint8_t gEscape[256];

const char kDigits[] = "0123456789ABCDEF";

constexpr bool iIsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool iIsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
/* What ends a number token: white space (taken with it), a comment or a
 * parenthesis (left for what follows), and the 0 byte no text holds. */
constexpr bool iEndsToken(uint8_t c) { return iIsSpace(c) || c == '#' || c == '(' || c == ')' || c == 0; }

/* The same two classes as a table, for the scans on the buffer. */
enum : uint8_t { kSpace = 1, kTokenEnd = 2 };
struct TCharClasses {
    uint8_t of[256];
    constexpr TCharClasses() : of() {
        for (int c = 0; c < 256; ++c)
            of[c] = (uint8_t)((iIsSpace((uint8_t)c) ? kSpace : 0) | (iEndsToken((uint8_t)c) ? kTokenEnd : 0));
    }
};
constexpr TCharClasses kClasses;
inline bool iIsHex(uint8_t c) { return iIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline uint8_t iHexValue(uint8_t c) { return iIsDigit(c) ? c - '0' : (uint8_t)((c | 0x20) - 87); }

TVgFilePrivate *iFile(TVgObject file) { return ZiFile_GetPrivate(file); }

/* The next character, or 0 after an error: the storage's at the end of the
 * data, or one of ours for a 0 byte, which no text holds. */
uint8_t iGet(TVgFilePrivate *f) {
    TVgStoragePrivate *s = f->storagePrivate;
    uint8_t c = 0;
    if (s && (s->storageMode & ZcStorageMode_Reading) && s->b_cur < s->b_end)
        c = *s->b_cur++;
    else if (ZiFilePrimitives_ReadBytes(f, &c, 1) != kVgSuccess)
        return 0;
    if (c == 0) ZmError_Post(kVgErrorTextSyntax, "Zero byte in text");
    return c;
}

inline void iUnget(TVgFilePrivate *f) {
    if (f->storagePrivate) ZiStorage_FastUngetChar(f->storage, f->storagePrivate);
}

uint8_t iSkipWhiteSpace(TVgFilePrivate *f) {
    for (;;) {
        uint8_t c = iGet(f);
        if (c == 0) return 0;
        if (iIsSpace(c)) continue;
        if (c == '#') {
            do {
                c = iGet(f);
                if (c == 0) return 0;
            } while (c != '\n' && c != '\r');
            continue;
        }
        iUnget(f);
        return c;
    }
}

/* A float in the C library's "%f" syntax (sign, decimal or hexadecimal
 * digits, inf, nan), converted locale-free. False when nothing converts. */
template <typename T>
bool iParseFloat(const char *token, const char *end, T *out) {
    const char *s = token;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    T value = 0;
    std::from_chars_result r;
    if (end - s >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        r = std::from_chars(s + 2, end, value, std::chars_format::hex);
        if (r.ptr == s + 2) r = std::from_chars(s, s + 1, value); /* "0x" alone is 0 */
    } else {
        r = std::from_chars(s, end, value, std::chars_format::general);
    }
    if (r.ptr == s) return false;
    if (r.ec == std::errc::result_out_of_range) {
        /* Beyond the type's range: an infinity, or 0 for a tiny value. */
        const char *e = s;
        while (e < r.ptr && *e != 'e' && *e != 'E' && *e != 'p' && *e != 'P') ++e;
        bool tiny = e + 1 < r.ptr && e[1] == '-';
        value = tiny ? (T)0 : std::numeric_limits<T>::infinity();
    }
    *out = negative ? -value : value;
    return true;
}

/* The common token, an optional '-' and up to 18 digits, converted as
 * sscanf would, without its cost; anything else is left to sscanf. */
bool iShortInteger(const char *token, const char *end, int64_t *value) {
    const bool negative = token < end && *token == '-';
    const char *s = token + negative;
    const size_t digits = (size_t)(end - s);
    if (digits == 0 || digits > 18) return false;
    int64_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (!iIsDigit((uint8_t)s[i])) return false;
        v = v * 10 + (s[i] - '0');
    }
    *value = negative ? -v : v;
    return true;
}

/* A 4-byte value from a token that iShortInteger takes, or any float
 * token, as the primitive's format converts it; false where only sscanf
 * can tell (an integer token of another shape). */
bool iQuickValue(uint32_t type, const char *token, const char *end, void *value) {
    int64_t quick = 0;
    switch (type) {
        case ZcValueType_Uns32:
            if (!iShortInteger(token, end, &quick)) return false;
            *(uint32_t *)value = (uint32_t)(uint64_t)quick;
            return true;
        case ZcValueType_Int32:
            if (!iShortInteger(token, end, &quick)) return false;
            *(int32_t *)value = (int32_t)(uint32_t)(uint64_t)quick;
            return true;
        default: return iParseFloat(token, end, (float *)value);
    }
}

const char *iValueFormat(uint32_t type) {
    return type == ZcValueType_Uns32 ? "%lu" : type == ZcValueType_Int32 ? "%ld" : "%f";
}

bool iConvert(const char *token, const char *format, void *destination) {
    int64_t quick = 0;
    const char *end = token + strlen(token);
    if (format[0] == '%' && (format[1] == 'h' || (format[1] == 'l' && format[2] != 'f')) &&
        iShortInteger(token, end, &quick)) {
        switch (format[2]) {
            case 'u':
                if (format[1] == 'h')
                    *(uint16_t *)destination = (uint16_t)quick;
                else
                    *(uint32_t *)destination = (uint32_t)(uint64_t)quick;
                return true;
            case 'd':
                if (format[1] == 'h')
                    *(int16_t *)destination = (int16_t)(uint16_t)quick;
                else
                    *(int32_t *)destination = (int32_t)(uint32_t)(uint64_t)quick;
                return true;
            default: break;
        }
    }
    if (strcmp(format, "%hu") == 0) return sscanf(token, "%hu", (unsigned short *)destination) == 1;
    if (strcmp(format, "%hd") == 0) return sscanf(token, "%hd", (short *)destination) == 1;
    if (strcmp(format, "%lu") == 0) {
        unsigned long wide = 0;
        if (sscanf(token, "%lu", &wide) != 1) return false;
        *(uint32_t *)destination = (uint32_t)wide;
        return true;
    }
    if (strcmp(format, "%ld") == 0) {
        long wide = 0;
        if (sscanf(token, "%ld", &wide) != 1) return false;
        *(int32_t *)destination = (int32_t)(uint32_t)(unsigned long)wide;
        return true;
    }
    if (strcmp(format, "%f") == 0) return iParseFloat(token, end, (float *)destination);
    if (strcmp(format, "%lf") == 0) return iParseFloat(token, end, (double *)destination);
    if (strcmp(format, "%s") == 0) {
        strcpy((char *)destination, token);
        return true;
    }
    return false;
}

void iPostScanning(const char *format, const char *token) {
    ZmError_Post(kVgErrorTextSyntax, ZiError_FormatString("Scanning %s from \"%s\"", format, token));
}

void iPostTooLong(const char *token, const char *format) {
    ZmError_Post(kVgErrorTextSyntax,
                 ZiError_FormatString("Token \"%s\" exceeds max length, scanning %s", token, format));
}

/* A word or number that is no label of the type: a read that fails says so. */
void iPostLabel(uint32_t labelType, const char *token) {
    ZmError_Post(kVgErrorTextSyntax,
                 ZiError_FormatString("No label \"%s\" in label type %lu", token, (unsigned long)labelType));
}

/* Powers of ten from 1e-32 to 1e55, each as a 64-bit mantissa (top bit
 * set, rounded to nearest) times a power of two. */
struct TPowerOfTen {
    uint64_t mantissa;
    int exponent;
};
const TPowerOfTen kPowersOfTen[] = {
    {0xCFB11EAD453994BAULL, -170}, {0x81CEB32C4B43FCF5ULL, -166}, {0xA2425FF75E14FC32ULL, -163},
    {0xCAD2F7F5359A3B3EULL, -160}, {0xFD87B5F28300CA0EULL, -157}, {0x9E74D1B791E07E48ULL, -153},
    {0xC612062576589DDBULL, -150}, {0xF79687AED3EEC551ULL, -147}, {0x9ABE14CD44753B53ULL, -143},
    {0xC16D9A0095928A27ULL, -140}, {0xF1C90080BAF72CB1ULL, -137}, {0x971DA05074DA7BEFULL, -133},
    {0xBCE5086492111AEBULL, -130}, {0xEC1E4A7DB69561A5ULL, -127}, {0x9392EE8E921D5D07ULL, -123},
    {0xB877AA3236A4B449ULL, -120}, {0xE69594BEC44DE15BULL, -117}, {0x901D7CF73AB0ACD9ULL, -113},
    {0xB424DC35095CD80FULL, -110}, {0xE12E13424BB40E13ULL, -107}, {0x8CBCCC096F5088CCULL, -103},
    {0xAFEBFF0BCB24AAFFULL, -100}, {0xDBE6FECEBDEDD5BFULL, -97},  {0x89705F4136B4A597ULL, -93},
    {0xABCC77118461CEFDULL, -90},  {0xD6BF94D5E57A42BCULL, -87},  {0x8637BD05AF6C69B6ULL, -83},
    {0xA7C5AC471B478423ULL, -80},  {0xD1B71758E219652CULL, -77},  {0x83126E978D4FDF3BULL, -73},
    {0xA3D70A3D70A3D70AULL, -70},  {0xCCCCCCCCCCCCCCCDULL, -67},  {0x8000000000000000ULL, -63},
    {0xA000000000000000ULL, -60},  {0xC800000000000000ULL, -57},  {0xFA00000000000000ULL, -54},
    {0x9C40000000000000ULL, -50},  {0xC350000000000000ULL, -47},  {0xF424000000000000ULL, -44},
    {0x9896800000000000ULL, -40},  {0xBEBC200000000000ULL, -37},  {0xEE6B280000000000ULL, -34},
    {0x9502F90000000000ULL, -30},  {0xBA43B74000000000ULL, -27},  {0xE8D4A51000000000ULL, -24},
    {0x9184E72A00000000ULL, -20},  {0xB5E620F480000000ULL, -17},  {0xE35FA931A0000000ULL, -14},
    {0x8E1BC9BF04000000ULL, -10},  {0xB1A2BC2EC5000000ULL, -7},   {0xDE0B6B3A76400000ULL, -4},
    {0x8AC7230489E80000ULL, 0},    {0xAD78EBC5AC620000ULL, 3},    {0xD8D726B7177A8000ULL, 6},
    {0x878678326EAC9000ULL, 10},   {0xA968163F0A57B400ULL, 13},   {0xD3C21BCECCEDA100ULL, 16},
    {0x84595161401484A0ULL, 20},   {0xA56FA5B99019A5C8ULL, 23},   {0xCECB8F27F4200F3AULL, 26},
    {0x813F3978F8940984ULL, 30},   {0xA18F07D736B90BE5ULL, 33},   {0xC9F2C9CD04674EDFULL, 36},
    {0xFC6F7C4045812296ULL, 39},   {0x9DC5ADA82B70B59EULL, 43},   {0xC5371912364CE305ULL, 46},
    {0xF684DF56C3E01BC7ULL, 49},   {0x9A130B963A6C115CULL, 53},   {0xC097CE7BC90715B3ULL, 56},
    {0xF0BDC21ABB48DB20ULL, 59},   {0x96769950B50D88F4ULL, 63},   {0xBC143FA4E250EB31ULL, 66},
    {0xEB194F8E1AE525FDULL, 69},   {0x92EFD1B8D0CF37BEULL, 73},   {0xB7ABC627050305AEULL, 76},
    {0xE596B7B0C643C719ULL, 79},   {0x8F7E32CE7BEA5C70ULL, 83},   {0xB35DBF821AE4F38CULL, 86},
    {0xE0352F62A19E306FULL, 89},   {0x8C213D9DA502DE45ULL, 93},   {0xAF298D050E4395D7ULL, 96},
    {0xDAF3F04651D47B4CULL, 99},   {0x88D8762BF324CD10ULL, 103},  {0xAB0E93B6EFEE0054ULL, 106},
    {0xD5D238A4ABE98068ULL, 109},  {0x85A36366EB71F041ULL, 113},  {0xA70C3C40A64E6C52ULL, 116},
    {0xD0CF4B50CFE20766ULL, 119}};
constexpr int kLowestPower = -32;

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/* A float as "%.9g" of it as a double gives it, without the cost of the
 * general conversion. The float's integer mantissa times the 64-bit
 * mantissa of a power of ten gives the value scaled to nine digits, off by
 * less than 2^-40 of a unit at the ninth digit, which decides its rounding
 * except within that much of a halfway point; there, as for infinities and
 * NaNs, the general conversion is asked. */
char *iFormatFloat9(char *out, char *last, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    const uint32_t biased = (bits >> 23) & 0xFF;
    if (biased == 0xFF) return std::to_chars(out, last, (double)value, std::chars_format::general, 9).ptr;
    char *const start = out;
    if (bits >> 31) *out++ = '-';
    /* value = m * 2^e */
    const uint64_t m = biased ? (bits & 0x7FFFFFu) | 0x800000u : bits & 0x7FFFFFu;
    const int e = biased ? (int)biased - 150 : -149;
    if (m == 0) {
        *out++ = '0';
        return out;
    }
    const int length = 64 - __builtin_clzll(m);
    /* floor(log10 of the value) or one less: floor(log10 of its power of
     * two), which this product gives exactly for every float */
    int exponent = ((e + length - 1) * 78913) >> 18;
    unsigned __int128 product;
    int shift;
    uint64_t whole;
    for (int pass = 0;; ++pass) {
        const TPowerOfTen &p = kPowersOfTen[8 - exponent - kLowestPower];
        product = (unsigned __int128)m * p.mantissa;
        shift = -(e + p.exponent);
        whole = (uint64_t)(product >> shift);
        /* a value at a power of ten may come out just under it in the
         * second pass; it rounds up to it */
        if (pass > 0 || whole < 1000000000u) break;
        ++exponent;
    }
    const unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
    const unsigned __int128 fraction = product & (((unsigned __int128)1 << shift) - 1);
    uint32_t digits = (uint32_t)whole;
    if (8 - exponent >= 0 && 8 - exponent <= 27) {
        /* 10^0 to 10^27 are exact in 64 bits, and so is the product: a
         * halfway value goes to the even digit, as printf takes it */
        digits += fraction > half || (fraction == half && (digits & 1)) ? 1 : 0;
    } else {
        const unsigned __int128 distance = fraction > half ? fraction - half : half - fraction;
        if (distance <= ((unsigned __int128)m << 2))
            return std::to_chars(start, last, (double)value, std::chars_format::general, 9).ptr;
        digits += fraction > half ? 1 : 0;
    }
    if (digits >= 1000000000u) {
        digits = 100000000u;
        ++exponent;
    }
    /* the nine digits, two at a time, and the trailing zeros %g drops;
     * pieces are copied in fixed sizes (the token's buffer has room) */
    char d[18];
    d[0] = (char)('0' + digits / 100000000u);
    digits %= 100000000u;
    for (int i = 7; i >= 1; i -= 2, digits /= 100) memcpy(d + i, kDigitPairs + 2 * (digits % 100), 2);
    memset(d + 9, '0', 9);
    int kept = 9;
    while (kept > 1 && d[kept - 1] == '0') --kept;
    if (exponent < -4 || exponent >= 9) {
        out[0] = d[0];
        out[1] = '.';
        memcpy(out + 2, d + 1, 8);
        out += kept > 1 ? kept + 1 : 1;
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        memcpy(out, kDigitPairs + 2 * (exponent < 0 ? -exponent : exponent), 2);
        return out + 2;
    }
    if (exponent < 0) {
        memcpy(out, "0.000", 5);
        out += 1 - exponent;
        memcpy(out, d, 9);
        return out + kept;
    }
    const int integral = exponent + 1;
    memcpy(out, d, 9);
    if (kept <= integral) return out + integral;
    out[integral] = '.';
    memcpy(out + integral + 1, d + integral, 8);
    return out + kept + 1;
}

TVgStatus iWriteToken(TVgFilePrivate *f, char *buffer, char *end) {
    *end++ = ' ';
    return ZiText_WriteBytes(f, buffer, (uint32_t)(end - buffer));
}

/* A label's text, or false after the post when the type has none for the
 * value (a mask bit) or silently (a whole value). */
TVgStatus iWriteLabel(TVgFilePrivate *f, const char *prefix, const char *text) {
    if (ZiText_WriteBytes(f, prefix, (uint32_t)strlen(prefix)) != kVgSuccess) return kVgFailure;
    if (ZiText_WriteBytes(f, text, (uint32_t)strlen(text)) != kVgSuccess) return kVgFailure;
    return ZiText_WriteBytes(f, " ", 1);
}

}  // namespace

extern "C" {

void ZiText_InitEscapes(void) {
    memset(gEscape, 0, sizeof gEscape);
    gEscape[7] = 'a';
    gEscape[8] = 'b';
    gEscape[9] = 't';
    gEscape[10] = 'n';
    gEscape[11] = 'v';
    gEscape[12] = 'f';
    gEscape[13] = 'r';
    gEscape[(uint8_t)'"'] = '"';
    gEscape[(uint8_t)'\\'] = '\\';
}

uint8_t ZiText_Escape(uint8_t byte) { return gEscape[byte]; }

/* Scanner ------------------------------------------------------------------------------------ */

uint8_t ZiText_SkipWhiteSpace(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    return f ? iSkipWhiteSpace(f) : 0;
}

TVgStatus ZiText_ScanToken(TVgObject file, const char *format, void *destination) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL || iSkipWhiteSpace(f) == 0) return kVgFailure;
    char token[ZcTextTokenMaximum + 1];
    uint32_t n = 0;
    for (;;) {
        uint8_t c = iGet(f);
        if (c == 0) return kVgFailure;
        if (iIsSpace(c)) break;
        if (c == '#' || c == '(' || c == ')') {
            iUnget(f);
            break;
        }
        if (n == ZcTextTokenMaximum) {
            token[n] = '\0';
            iPostTooLong(token, format);
            return kVgFailure;
        }
        token[n++] = (char)c;
    }
    token[n] = '\0';
    if (n == 0 || !iConvert(token, format, destination)) {
        iPostScanning(format, token);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* A token wholly inside the storage's buffer is taken from there with the
 * conversion the token scan would make; any other (at the buffer's edge,
 * after a comment, one that only sscanf converts, one that does not
 * convert) goes the way of ZiText_ScanToken, which also posts. */
TVgStatus ZiText_ScanValue(TVgFilePrivate *f, TVgObject file, uint32_t type, void *value) {
    TVgStoragePrivate *s = f->storagePrivate;
    if (s && (s->storageMode & ZcStorageMode_Reading)) {
        const uint8_t *p = s->b_cur, *end = s->b_end;
        while (p < end && (kClasses.of[*p] & kSpace)) ++p;
        const uint8_t *token = p;
        while (p < end && !(kClasses.of[*p] & kTokenEnd)) ++p;
        if (p < end && p > token && p - token <= ZcTextTokenMaximum && *p != 0 &&
            iQuickValue(type, (const char *)token, (const char *)p, value)) {
            s->b_cur = (uint8_t *)p + (kClasses.of[*p] & kSpace);
            return kVgSuccess;
        }
    }
    return ZiText_ScanToken(file, iValueFormat(type), value);
}

TVgStatus ZiText_ScanClassName(TVgObject file, const char *format, char *destination) {
    TVgFilePrivate *f = iFile(file);
    destination[0] = '\0';
    if (f == NULL || iSkipWhiteSpace(f) == 0) return kVgFailure;
    uint32_t n = 0;
    TVgStatus status = kVgSuccess;
    for (;;) {
        uint8_t c = iGet(f);
        if (c == 0) {
            status = kVgFailure;
            break;
        }
        if (c != ' ' && iIsSpace(c)) break;
        if (c == '(') {
            iUnget(f);
            break;
        }
        if (c == '#' || c == ')') {
            iUnget(f);
            destination[n] = '\0';
            iPostScanning(format, destination);
            status = kVgFailure;
            break;
        }
        if (n == ZcTextTokenMaximum) {
            destination[n] = '\0';
            iPostTooLong(destination, format);
            status = kVgFailure;
            break;
        }
        destination[n++] = (char)c;
    }
    while (n > 0 && destination[n - 1] == ' ') --n;
    destination[n] = '\0';
    return status;
}

TVgStatus ZiText_ScanReference(TVgObject file, char *destination) {
    TVgFilePrivate *f = iFile(file);
    destination[0] = '\0';
    if (f == NULL || iSkipWhiteSpace(f) == 0) return kVgFailure;
    uint32_t n = 0;
    for (;;) {
        uint8_t c = iGet(f);
        if (c == 0) return kVgFailure;
        if (c == ' ' && n > 0 && destination[n - 1] == '>') break;
        if (c != ' ' && iIsSpace(c)) break;
        if (c == '#' || c == '(' || c == ')') {
            iUnget(f);
            break;
        }
        if (n == ZcTextTokenMaximum) {
            destination[n] = '\0';
            iPostTooLong(destination, "%s");
            return kVgFailure;
        }
        destination[n++] = (char)c;
    }
    while (n > 0 && destination[n - 1] == ' ') --n;
    destination[n] = '\0';
    return kVgSuccess;
}

TVgStatus ZiText_ReadLeftParen(uint32_t *size, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f && iSkipWhiteSpace(f) == '(') {
        iGet(f);
        if (size) *size = ZcFileBytesUnlimited;
        return kVgSuccess;
    }
    ZmError_Post(kVgErrorNoFileHeader, "Expected LParen");
    return kVgFailure;
}

TVgBoolean ZiText_IsMoreData(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    return f && iSkipWhiteSpace(f) == ')' ? kVgFalse : kVgTrue;
}

TVgStatus ZiText_ReadRightParen(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    if (iSkipWhiteSpace(f) == ')') {
        iGet(f);
        return kVgSuccess;
    }
    ZmWarning_Post(kVgWarningObjectSkipped, "Skipping for safety!");
    return ZiText_SkipToMatchingParen(file);
}

TVgStatus ZiText_SkipToMatchingParen(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    uint32_t depth = 1;
    for (;;) {
        uint8_t c = iGet(f);
        if (c == 0) return kVgFailure;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) return kVgSuccess;
        } else if (c == '#') {
            /* A parenthesis in a comment closes nothing. */
            do {
                c = iGet(f);
                if (c == 0) return kVgFailure;
            } while (c != '\n' && c != '\r');
        } else if (c == '"') {
            for (;;) {
                c = iGet(f);
                if (c == 0) return kVgFailure;
                if (c == '\\' && iGet(f) == 0) return kVgFailure;
                if (c == '"') break;
            }
        }
    }
}

/* The body of an object of an unregistered class, from after its '(' to
 * the ')' that matches it: outside quotes and comments every parenthesis
 * counts. Each token keeps the white-space character that ended it, a
 * quoted token its quotes and a blank; comments and further white space
 * are dropped, and the last separator becomes the terminator. With no
 * destination the bytes are only counted (terminator included; 0 for an
 * empty body); the copy never passes the capacity. The closing ')' stays unread. */
TVgStatus ZiText_ReadUnknownBody(TVgObject file, char *destination, uint64_t capacity, uint64_t *count) {
    TVgFilePrivate *f = iFile(file);
    *count = 0;
    if (f == NULL) return kVgFailure;
    uint64_t n = 0;
    uint32_t depth = 0;
    bool separated = true; /* the last byte stored is a separator */
    auto put = [&](uint8_t c) {
        if (destination && n < capacity) destination[n] = (char)c;
        ++n;
    };
    for (;;) {
        uint8_t c = iGet(f);
        if (c == 0) return kVgFailure;
        if (iIsSpace(c)) {
            if (!separated) put(c);
            separated = true;
            continue;
        }
        if (c == '#') {
            do {
                c = iGet(f);
                if (c == 0) return kVgFailure;
            } while (c != '\n' && c != '\r');
            if (!separated) put(c);
            separated = true;
            continue;
        }
        if (c == ')' && depth == 0) {
            iUnget(f);
            break;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == '"') {
            put(c);
            for (;;) {
                c = iGet(f);
                if (c == 0) return kVgFailure;
                put(c);
                if (c == '\\') {
                    if ((c = iGet(f)) == 0) return kVgFailure;
                    put(c);
                } else if (c == '"') {
                    break;
                }
            }
            put(' ');
            separated = true;
            continue;
        }
        put(c);
        separated = false;
    }
    if (n == 0) return kVgSuccess;
    if (separated) --n; /* the last separator makes room for the terminator */
    if (destination) {
        if (n >= capacity) return kVgFailure;
        destination[n] = '\0';
    }
    *count = n + 1;
    return kVgSuccess;
}

/* The length is the characters kept plus 1; the budget is charged like the
 * binary form, pad4 of the characters in the file plus 1. */
TVgStatus ZiString_ReadText(char *data, uint32_t *length, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    data[0] = '\0';
    if (f == NULL || iSkipWhiteSpace(f) == 0) return kVgFailure;
    if (iGet(f) != '"') {
        iUnget(f);
        ZmError_Post(kVgErrorTextSyntax, "Unquoted String");
        return kVgFailure;
    }
    uint32_t kept = 0;
    uint64_t count = 0;
    bool cut = false;
    for (;;) {
        uint8_t c = iGet(f);
        if (c == 0) {
            data[kept] = '\0';
            return kVgFailure;
        }
        if (c == '"') break;
        if (c == '\\') {
            c = iGet(f);
            switch (c) {
                case 0: data[kept] = '\0'; return kVgFailure;
                case 'a': c = 7; break;
                case 'b': c = 8; break;
                case 'f': c = 12; break;
                case 'n': c = 10; break;
                case 'r': c = 13; break;
                case 't': c = 9; break;
                case 'v': c = 11; break;
                default: break;
            }
        }
        ++count;
        if (cut) continue;
        if (kept == kVgStringMaximumLength - 1) {
            cut = true;
            ZmWarning_Post(kVgWarningStringTooLong, "Reading String");
            continue;
        }
        data[kept++] = (char)c;
    }
    data[kept] = '\0';
    if (length) *length = kept + 1;
    return ZiFilePrimitives_ChargeRead(f, ZiSize_Pad64(count + 1));
}

TVgStatus ZiRawData_ReadHex(unsigned char *data, uint32_t size, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    uint32_t filled = 0;
    bool ended = false;
    while (filled < size && !ended) {
        if (iSkipWhiteSpace(f) != '0') break;
        iGet(f);
        uint8_t x = iGet(f);
        if (x != 'x' && x != 'X') {
            if (x != 0) iUnget(f);
            break;
        }
        while (filled < size) {
            uint8_t c1 = iGet(f);
            if (iIsHex(c1)) {
                uint8_t c2 = iGet(f);
                if (iIsHex(c2)) {
                    data[filled++] = (uint8_t)(iHexValue(c1) * 16 + iHexValue(c2));
                } else if (iIsSpace(c2) || c2 == '#' || c2 == ')') {
                    ZmWarning_Post(kVgWarningOddHexDigits, "Odd number of characters");
                    data[filled++] = (uint8_t)(iHexValue(c1) * 16);
                    if (c2 == ')') ended = true;
                    break;
                } else if (c2 == 0) {
                    return kVgFailure;
                }
            } else if (iIsSpace(c1) || c1 == '#' || c1 == ')') {
                if (c1 == ')') ended = true;
                break;
            } else if (c1 == 0) {
                return kVgFailure;
            }
        }
    }
    if (filled == size) return kVgSuccess;
    ZmError_Post(kVgErrorTextSyntax, "Parsing hex string");
    return kVgFailure;
}

static TVgStatus iEnum_ReadText(uint32_t labelType, uint32_t *value, bool anyNumber, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    uint8_t c = iSkipWhiteSpace(f);
    if (c == 0) return kVgFailure;
    char token[ZcTextTokenMaximum + 1];
    if (iIsDigit(c)) {
        int32_t number = 0;
        if (ZiText_ScanToken(file, "%ld", &number) != kVgSuccess) return kVgFailure;
        if (!anyNumber && !ZiLabel_IsValue(labelType, (uint32_t)number)) {
            iPostLabel(labelType, "number");
            return kVgFailure;
        }
        *value = (uint32_t)number;
        return kVgSuccess;
    }
    if (!(labelType & ZcLabelType_BitMask)) {
        if (ZiText_ScanToken(file, "%s", token) != kVgSuccess) return kVgFailure;
        if (ZiLabel_GetValue(labelType, token, value)) return kVgSuccess;
        iPostLabel(labelType, token);
        return kVgFailure;
    }
    uint32_t combined = 0;
    for (;;) {
        uint32_t bit = 0;
        if (ZiText_ScanToken(file, "%s", token) != kVgSuccess) return kVgFailure;
        if (!ZiLabel_GetValue(labelType, token, &bit)) {
            iPostLabel(labelType, token);
            return kVgFailure;
        }
        combined |= bit;
        c = iSkipWhiteSpace(f);
        if (c == 0) return kVgFailure;
        if (c != '|') break;
        iGet(f);
    }
    *value = combined;
    return kVgSuccess;
}

TVgStatus ZiEnum_ReadText(uint32_t labelType, uint32_t *value, TVgObject file) {
    return iEnum_ReadText(labelType, value, false, file);
}

TVgStatus ZiEnum_ReadTextOrNumber(uint32_t labelType, uint32_t *value, TVgObject file) {
    return iEnum_ReadText(labelType, value, true, file);
}

/* Writer ------------------------------------------------------------------------------------ */

TVgStatus ZiText_WriteBytes(TVgFilePrivate *f, const char *bytes, uint32_t count) {
    f->atLineStart = 0;
    return ZiFilePrimitives_WriteBytes(f, bytes, count);
}

TVgStatus ZiText_Printf(TVgObject file, const char *format, ...) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    char buffer[kVgStringMaximumLength + 1];
    va_list arguments, again;
    va_start(arguments, format);
    va_copy(again, arguments);
    int n = vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    TVgStatus status = kVgFailure;
    if (n >= 0 && (size_t)n < sizeof buffer) {
        status = ZiText_WriteBytes(f, buffer, (uint32_t)n);
    } else if (n >= 0) {
        /* Longer than the buffer: formatted again into one that fits. */
        char *whole = (char *)ZiMemory_Allocate((uint32_t)n + 1);
        if (whole) {
            vsnprintf(whole, (size_t)n + 1, format, again);
            status = ZiText_WriteBytes(f, whole, (uint32_t)n);
            ZiMemory_Free(whole);
        }
    }
    va_end(again);
    return status;
}

TVgStatus ZiNewLine_Write(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    return f ? ZiText_NewLine(f) : (TVgStatus)kVgFailure;
}

TVgStatus ZiText_NewLine(TVgFilePrivate *f) {
    if (f->primType != ZcFilePrimitivesType_7Bit_Text || f->atLineStart) return kVgSuccess;
    char line[258];
    uint32_t n = 0;
    line[n++] = (char)f->newLineChar;
    for (uint32_t i = 0; i <= f->indent; ++i) line[n++] = '\t';
    TVgStatus status = ZiFilePrimitives_WriteBytes(f, line, n);
    f->atLineStart = 1;
    return status;
}

TVgStatus ZiComment_Write(const char *text, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    if (f->primType != ZcFilePrimitivesType_7Bit_Text) return kVgSuccess;
    if (ZiText_Printf(file, "# %s", text) != kVgSuccess) return kVgFailure;
    return ZiNewLine_Write(file);
}

void ZiText_IndentMore(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f && f->indent < 255) f->indent++;
}

void ZiText_IndentLess(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f && f->indent > 0) f->indent--;
}

TVgStatus ZiText_WriteLeftParen(uint32_t size, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    ZiText_IndentMore(file);
    if (ZiText_WriteBytes(f, " (", 2) != kVgSuccess) return kVgFailure;
    return size > 20 ? ZiNewLine_Write(file) : ZiText_WriteBytes(f, " ", 1);
}

TVgStatus ZiText_WriteRightParen(TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    ZiText_IndentLess(file);
    /* The ')' sits one level out: the tab of the line start is taken back. */
    if (f->atLineStart) ZiStorage_UnputChar(f->storage);
    if (ZiText_WriteBytes(f, ")", 1) != kVgSuccess) return kVgFailure;
    return ZiNewLine_Write(file);
}

TVgStatus ZiText_WriteUnsigned(TVgFilePrivate *f, uint32_t value) {
    char buffer[ZcTextValueMaximum];
    return ZiText_WriteBytes(f, buffer, (uint32_t)(ZiText_FormatValue(ZcValueType_Uns32, &value, buffer) - buffer));
}

TVgStatus ZiText_WriteSigned(TVgFilePrivate *f, int32_t value) {
    char buffer[ZcTextValueMaximum];
    return ZiText_WriteBytes(f, buffer, (uint32_t)(ZiText_FormatValue(ZcValueType_Int32, &value, buffer) - buffer));
}

TVgStatus ZiText_WriteFloat32(TVgFilePrivate *f, float value) {
    char buffer[ZcTextValueMaximum];
    return ZiText_WriteBytes(f, buffer, (uint32_t)(ZiText_FormatValue(ZcValueType_Float32, &value, buffer) - buffer));
}

/* Floats as "%.9g" of the value as a double, in the C locale: nine digits
 * tell every float32 apart, so a value read back is the value written. */
char *ZiText_FormatValue(uint32_t type, const void *value, char *buffer) {
    char *const last = buffer + ZcTextValueMaximum - 1;
    char *end;
    switch (type) {
        case ZcValueType_Uns32: end = std::to_chars(buffer, last, *(const uint32_t *)value).ptr; break;
        case ZcValueType_Int32: end = std::to_chars(buffer, last, *(const int32_t *)value).ptr; break;
        default: end = iFormatFloat9(buffer, last, *(const float *)value); break;
    }
    *end++ = ' ';
    return end;
}

/* "%.17lg". */
TVgStatus ZiText_WriteFloat64(TVgFilePrivate *f, double value) {
    char buffer[40];
    return iWriteToken(f, buffer,
                       std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, 17).ptr);
}

/* The length limit counts the string's own characters, not the escapes
 * written for them, and the budget is charged pad4(length + 1) as in
 * binary; a string that does not fit is refused before anything is
 * written. */
TVgStatus ZiString_WriteText(const char *data, TVgBoolean quoted, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    uint32_t length = ZiString_BoundedLength(data, kVgStringMaximumLength);
    uint32_t count = length < kVgStringMaximumLength ? length : kVgStringMaximumLength - 1;
    uint32_t size = ZiSize_Pad(count + 1);
    if (size > f->bytesLeft) {
        ZmError_Post(kVgErrorWriteFailed, "Writing text string");
        return kVgFailure;
    }
    if (count < length) ZmWarning_Post(kVgWarningStringTooLong, "Writing text string");
    f->bytesLeft -= size;
    f->atLineStart = 0;
    char run[2 * kVgStringMaximumLength + 2];
    uint32_t n = 0;
    if (quoted) run[n++] = '"';
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t c = (uint8_t)data[i];
        if (gEscape[c]) {
            run[n++] = '\\';
            run[n++] = (char)gEscape[c];
        } else {
            run[n++] = (char)c;
        }
    }
    if (quoted) run[n++] = '"';
    if (ZiText_WriteBytes(f, run, n) != kVgSuccess) return kVgFailure;
    return ZiNewLine_Write(file);
}

TVgStatus ZiString_WriteTextUnbounded(const char *data, TVgBoolean quoted, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    uint64_t count = strlen(data);
    uint64_t size = ZiSize_Pad64(count + 1 + (quoted ? 2 : 0));
    if (size > f->bytesLeft) {
        ZmError_Post(kVgErrorWriteFailed, "Writing text string");
        return kVgFailure;
    }
    f->bytesLeft -= (uint32_t)size;
    if (quoted && ZiText_WriteBytes(f, "\"", 1) != kVgSuccess) return kVgFailure;
    if (ZiText_WriteBytes(f, data, (uint32_t)count) != kVgSuccess) return kVgFailure;
    if (quoted && ZiText_WriteBytes(f, "\"", 1) != kVgSuccess) return kVgFailure;
    return ZiNewLine_Write(file);
}

TVgStatus ZiRawData_WriteHex(const unsigned char *data, uint32_t size, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL || ZiNewLine_Write(file) != kVgSuccess) return kVgFailure;
    for (uint32_t at = 0; at < size;) {
        char line[2 + 32];
        uint32_t n = 0;
        line[n++] = '0';
        line[n++] = 'x';
        for (uint32_t i = 0; i < 16 && at < size; ++i, ++at) {
            line[n++] = kDigits[data[at] >> 4];
            line[n++] = kDigits[data[at] & 15];
        }
        if (ZiText_WriteBytes(f, line, n) != kVgSuccess || ZiNewLine_Write(file) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiEnum_WriteText(uint32_t labelType, uint32_t value, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    const char *text = NULL;
    if (value == 0 || !(labelType & ZcLabelType_BitMask)) {
        if (!ZiLabel_GetText(labelType, value, &text)) {
            ZmError_Post(kVgErrorInvalidParameter,
                         ZiError_FormatString("No label for %lu in label type %lu", (unsigned long)value,
                                              (unsigned long)labelType));
            return kVgFailure;
        }
        return iWriteLabel(f, "", text);
    }
    bool first = true;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        uint32_t mask = 1u << bit;
        if (!(value & mask)) continue;
        if (!ZiLabel_GetText(labelType, mask, &text)) {
            ZmError_Post(kVgErrorInvalidParameter,
                         ZiError_FormatString("Unregistered label bits in label type: %d", (int)labelType));
            return kVgFailure;
        }
        if (iWriteLabel(f, first ? "" : "| ", text) != kVgSuccess) return kVgFailure;
        first = false;
    }
    return ZiNewLine_Write(file);
}

TVgStatus ZiEnum_WriteTextOrNumber(uint32_t labelType, uint32_t value, TVgObject file) {
    TVgFilePrivate *f = iFile(file);
    if (f == NULL) return kVgFailure;
    const char *text = NULL;
    if (ZiLabel_GetText(labelType, value, &text)) return iWriteLabel(f, "", text);
    return ZiText_WriteUnsigned(f, value);
}

}  // extern "C"
