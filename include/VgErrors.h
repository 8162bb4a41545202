/*
 * The numbered errors, warnings and notices the library posts, and the
 * exported error interface: handlers per group and the Get functions.
 */
#ifndef VG_ERRORS_H
#define VG_ERRORS_H

#include "VgTypes.h"

/* Numbers the problems the library can report and declares how a program hears of them. There are
   three groups, errors, warnings and notices, each with its own number range, handler type and Get
   function. A program either registers a handler for a group or asks with the Get function after a
   call. In both cases the first and the last code are kept apart, because one failure often sets
   off others and the first is usually nearest the cause. */
VG_EXTERN_C_BEGIN

typedef int32_t TVgError;
/* Errors run from -28500 to -28381, warnings from -28300 to -28261 and notices from -28100 to
   -28085. The ranges do not overlap, so a listed code alone tells its group. There are gaps, such
   as -28485, so do not index a table by offset without allowing for holes. Zero belongs to no
   group. */
enum {
    kVgErrorInternal = -28500,
    kVgErrorUnrecoverable = -28499,
    kVgErrorNotInitialized = -28490,
    kVgErrorShuttingDown = -28489,
    kVgErrorUnsupportedValue = -28488,
    kVgErrorClassReplacementFailed = -28487,
    kVgErrorUnixSystem = -28486,
    kVgErrorPlatformSystem = -28484,
    kVgErrorClassStillReferenced = -28483,
    kVgErrorOutOfMemory = -28482,
    kVgErrorParameterNULL = -28481,
    kVgErrorParameterOutOfRange = -28480,
    kVgErrorInvalidParameter = -28479,
    kVgErrorInvalidData = -28478,
    kVgErrorVectorNotUnitLength = -28476,
    kVgErrorVectorZeroLength = -28475,
    kVgErrorInvalidObject = -28474,
    kVgErrorInvalidObjectClass = -28473,
    kVgErrorInvalidObjectType = -28472,
    kVgErrorObjectNameExists = -28471,
    kVgErrorObjectClassInUse = -28470,
    kVgErrorExtensionOnly = -28469,
    kVgErrorRequiredMethodMissing = -28467,
    kVgErrorNoSubClassType = -28466,
    kVgErrorUnknownElementType = -28465,
    kVgErrorNotSupported = -28464,
    kVgErrorMeshEdgeVertexMismatch = -28460,
    kVgErrorStorageOpenFailed = -28458,
    kVgErrorStorageReadWriteFailed = -28457,
    kVgErrorFileCancelled = -28456,
    kVgErrorNoFileHeader = -28455,
    kVgErrorTextSyntax = -28454,
    kVgErrorInconsistentFileData = -28452,
    kVgErrorMisplacedSubObject = -28451,
    kVgErrorMissingSubObject = -28450,
    kVgErrorUnresolvedFilePointer = -28449,
    kVgErrorStorageIsOpen = -28447,
    kVgErrorStorageAlreadyOpen = -28446,
    kVgErrorStorageNotOpen = -28445,
    kVgErrorStorageInUse = -28444,
    kVgErrorFileNotOpen = -28442,
    kVgErrorFileAlreadyOpen = -28441,
    kVgErrorFileAlreadyWriting = -28440,
    kVgErrorFileNotWriting = -28439,
    kVgErrorFileIsWriting = -28438,
    kVgErrorNotReading = -28437,
    kVgErrorNotInWriteMethod = -28436,
    kVgErrorUnalignedWriteSize = -28434,
    kVgErrorFileNotWritable = -28433,
    kVgErrorWriteFailed = -28431,
    kVgErrorFilePrimitiveRefused = -28430,
    kVgErrorEndOfContainerNotTested = -28429,
    kVgErrorReadFailed = -28428,
    kVgErrorNotAGroup = -28427,
    kVgErrorObjectWriteFailed = -28426,
    kVgErrorStringExceedsLimit = -28425,
    kVgErrorLabelNotUnique = -28423,
    kVgErrorGroupsRemain = -28421,
    kVgErrorVersionRegistered = -28420,
    kVgErrorViewNotStarted = -28419,
    kVgErrorViewIsStarted = -28418,
    kVgErrorRendererNotSet = -28417,
    kVgErrorCameraNotSet = -28413,
    kVgErrorDrawContextNotSet = -28412,
    kVgErrorViewHintsDataInvalid = -28407,
    kVgErrorStateStackUnderflow = -28406,
    kVgErrorInvalidGroupPosition = -28399,
    kVgErrorCannotAddToGroup = -28398,
    kVgErrorOrderedGroupOrder = -28397,
    kVgErrorStringTypeUnsupported = -28395,
    kVgErrorAttributeTypeNone = -28393,
    /* A range with hither equal to yon has no depth, and a projection that divides by yon - hither
       would divide by zero. */
    kVgErrorHitherEqualsYon = -28392,
    kVgErrorDrawContextFailure = -28388,
    kVgErrorControllerFailure = -28387,
    kVgErrorTrackerFailure = -28386,
    kVgErrorWin32System = -28385,
    kVgErrorClassHasChildren = -28384,
    kVgErrorClassReferencedByClasses = -28383,
    kVgErrorClassHasInstances = -28382,
    kVgErrorHitPathAllocation = -28381
};

/* An alias of the same int32_t as TVgError, so the compiler does not object when a warning is
   passed where an error is expected; the number range is what tells them apart. */
typedef int32_t TVgWarning;
enum {
    kVgWarningInternal = -28300,
    kVgWarningNoDuplicateMethod = -28299,
    kVgWarningObjectNotDrawable = -28298,
    kVgWarningUnknownElementType = -28295,
    kVgWarningReadFailed = -28290,
    kVgWarningOddHexDigits = -28289,
    kVgWarningUnknownObjectNotStored = -28288,
    kVgWarningTooManyObjects = -28287,
    kVgWarningUnmatchedEndGroup = -28285,
    kVgWarningTOCTypeMismatch = -28284,
    kVgWarningInvalidReference = -28283,
    kVgWarningNoAttachMethod = -28282,
    kVgWarningObjectCountMismatch = -28281,
    kVgWarningObjectSkipped = -28280,
    kVgWarningBackPatchFailed = -28279,
    kVgWarningFilePointerRedefined = -28278,
    kVgWarningStringTooLong = -28277,
    kVgWarningImmediate = -28276,
    kVgWarningPossibleLeak = -28275,
    kVgWarningViewInUse = -28274,
    kVgWarningNonInvertibleMatrix = -28273,
    kVgWarningQuaternionZero = -28272,
    kVgWarningUnsupportedPixelType = -28271,
    kVgWarningPickRectOutsidePane = -28269,
    kVgWarningScaleAllZero = -28268,
    kVgWarningScaleNegative = -28267,
    kVgWarningSuspiciousValue = -28266,
    kVgWarningClassNotRegistered = -28264,
    kVgWarningClassVersionExists = -28263,
    kVgWarningNewerClassVersionExists = -28262,
    kVgWarningAddedToSet = -28261
};

typedef int32_t TVgNotice;
enum {
    kVgNoticeAlreadyEmpty = -28100,
    kVgNoticeNoDrawRegionImage = -28099,
    kVgNoticeRendererAlreadySet = -28098,
    kVgNoticeDoubleBufferIgnored = -28097,
    kVgNoticeVertexWithoutComponent = -28095,
    kVgNoticeInvalidVertexFacePair = -28094,
    kVgNoticeEdgeVertexMismatch = -28093,
    kVgNoticeEdgeNotBoundary = -28092,
    kVgNoticeScreenSubdivisionUnavailable = -28091,
    kVgNoticeBrightnessOutOfRange = -28089,
    kVgNoticeScaleComponentZero = -28088,
    kVgNoticeAlreadyInitialized = -28087,
    kVgNoticeReadCancelled = -28085
};

/* If -28482 is posted and then -28474, first is -28482 and last is -28474; with a single error
   both are the same. Codes posted in between are not passed. The handler returns nothing, so it
   cannot veto or change the outcome of the call. */
typedef void (*TVgErrorMethod)(TVgError firstError, TVgError lastError, int32_t reference);
typedef void (*TVgWarningMethod)(TVgWarning firstWarning, TVgWarning lastWarning, int32_t reference);
typedef void (*TVgNoticeMethod)(TVgNotice firstNotice, TVgNotice lastNotice, int32_t reference);

/* reference is a number for the handler's own use. It has 32 bits, so in a 64-bit program it
   cannot hold a pointer; pass an index or an identifier instead. */
VG3D_API TVgStatus VgError_Register(TVgErrorMethod errorPost, int32_t reference);
VG3D_API TVgStatus VgWarning_Register(TVgWarningMethod warningPost, int32_t reference);
VG3D_API TVgStatus VgNotice_Register(TVgNoticeMethod noticePost, int32_t reference);
/* Delivers two codes: one as the return value and the first one through the pointer. */
VG3D_API TVgError VgError_Get(TVgError *firstError);
VG3D_API TVgWarning VgWarning_Get(TVgWarning *firstWarning);
VG3D_API TVgNotice VgNotice_Get(TVgNotice *firstNotice);
/* Meant for codes of the error group; warnings and notices have no counterpart here. */
VG3D_API TVgBoolean VgError_IsFatalError(TVgError error);

/* Development hooks, exported by name; they work whether or not the library
 * is up and take no part in the exported-call frame. */
typedef void (*TVgDevelopmentMethod)(int32_t code, const char *text);
/* Returns the handler and its reference together, because both are needed to put a handler back
   with VgError_Register after replacing it for a while. */
VG3D_API TVgStatus ZiErrorClient_GetPostMethod(TVgErrorMethod *errorPost, int32_t *reference);
/* The callback receives a code and a text but no reference, so any context it needs must live in
   the program's own variables. */
VG3D_API void ZiDevelopmentError_Register(TVgDevelopmentMethod callback);
VG3D_API void ZiDevelopmentWarning_Register(TVgDevelopmentMethod callback);
/* The three hooks share one callback type, so one function can serve them all and sort listed
   codes by range: -28481 is an error, -28277 a warning and -28087 a notice. */
VG3D_API void ZiDevelopmentNotice_Register(TVgDevelopmentMethod callback);

VG_EXTERN_C_END

#endif
