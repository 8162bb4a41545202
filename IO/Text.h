/*
 * The text form of scene files: the scanner (white space, comments, tokens,
 * class names, parentheses, quoted strings, hex data, labels) and the
 * writer (tokens, line breaks and indentation, quoting, hex lines, label
 * lists). Numbers are formatted and scanned in the C locale whatever the
 * program's locale.
 */
#ifndef ZI_IO_TEXT_H
#define ZI_IO_TEXT_H

#include "IO/File.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcTextTokenMaximum = 1024 };

/* Scanner ------------------------------------------------------------------------------------ */

/* Skips white space and comments; the next character, left unread, or 0 at
 * the end of the data. */
uint8_t ZiText_SkipWhiteSpace(TVgObject file);
/* Scans one token and converts it with the format ("%hu", "%hd", "%lu",
 * "%ld", "%f", "%lf" into a value of that width; "%s" copies the token into
 * a buffer of 1025 bytes). */
TVgStatus ZiText_ScanToken(TVgObject file, const char *format, void *destination);
/* A class name or label into a buffer of 1025 bytes. */
TVgStatus ZiText_ScanClassName(TVgObject file, const char *format, char *destination);
/* A reference token into a buffer of 1025 bytes: a label and the '>' that
 * closes it. Labels are made from class names, which may hold blanks, so
 * blanks are kept up to the '>' a blank follows (or other white space,
 * '#', '(' or ')', which end it as any token). */
TVgStatus ZiText_ScanReference(TVgObject file, char *destination);
TVgStatus ZiText_ReadLeftParen(uint32_t *size, TVgObject file);
TVgBoolean ZiText_IsMoreData(TVgObject file);
TVgStatus ZiText_ReadRightParen(TVgObject file);
TVgStatus ZiText_SkipToMatchingParen(TVgObject file);

/* One number token of a 4-byte value of the type (ZcValueType_...), as the
 * value's read primitive scans it after its charge. */
TVgStatus ZiText_ScanValue(TVgFilePrivate *f, TVgObject file, uint32_t type, void *value);

TVgStatus ZiString_ReadText(char *data, uint32_t *length, TVgObject file);
/* The body of an unknown object up to its matching ')', counted (no
 * destination) or copied with its terminator. */
TVgStatus ZiText_ReadUnknownBody(TVgObject file, char *destination, uint64_t capacity, uint64_t *count);
TVgStatus ZiRawData_ReadHex(unsigned char *data, uint32_t size, TVgObject file);
TVgStatus ZiEnum_ReadText(uint32_t labelType, uint32_t *value, TVgObject file);
/* A label of the type, or any number. */
TVgStatus ZiEnum_ReadTextOrNumber(uint32_t labelType, uint32_t *value, TVgObject file);

/* Writer ------------------------------------------------------------------------------------ */

/* printf-style text; an item longer than the 1024-byte buffer is written
 * whole. */
TVgStatus ZiText_Printf(TVgObject file, const char *format, ...) __attribute__((format(printf, 2, 3)));
/* Writes the bytes as they stand and clears the line-start mark. */
TVgStatus ZiText_WriteBytes(TVgFilePrivate *f, const char *bytes, uint32_t count);
TVgStatus ZiNewLine_Write(TVgObject file);
TVgStatus ZiText_NewLine(TVgFilePrivate *f);
TVgStatus ZiComment_Write(const char *text, TVgObject file);
TVgStatus ZiText_WriteLeftParen(uint32_t size, TVgObject file);
TVgStatus ZiText_WriteRightParen(TVgObject file);
void ZiText_IndentMore(TVgObject file);
void ZiText_IndentLess(TVgObject file);

/* Number tokens, each followed by one blank. */
enum { ZcTextValueMaximum = 40 };
/* The token of a 4-byte value of the type and its blank, in a buffer of
 * ZcTextValueMaximum bytes; answers the end. */
char *ZiText_FormatValue(uint32_t type, const void *value, char *buffer);
TVgStatus ZiText_WriteUnsigned(TVgFilePrivate *f, uint32_t value);
TVgStatus ZiText_WriteSigned(TVgFilePrivate *f, int32_t value);
TVgStatus ZiText_WriteFloat32(TVgFilePrivate *f, float value);
TVgStatus ZiText_WriteFloat64(TVgFilePrivate *f, double value);

TVgStatus ZiString_WriteText(const char *data, TVgBoolean quoted, TVgObject file);
TVgStatus ZiString_WriteTextUnbounded(const char *data, TVgBoolean quoted, TVgObject file);
TVgStatus ZiRawData_WriteHex(const unsigned char *data, uint32_t size, TVgObject file);
TVgStatus ZiEnum_WriteText(uint32_t labelType, uint32_t value, TVgObject file);
/* The value's label, or its number when the type has none for it. */
TVgStatus ZiEnum_WriteTextOrNumber(uint32_t labelType, uint32_t value, TVgObject file);

/* The escape of a byte in a quoted string, 0 for one written as itself. */
uint8_t ZiText_Escape(uint8_t byte);
void ZiText_InitEscapes(void);

#ifdef __cplusplus
}
#endif

#endif
