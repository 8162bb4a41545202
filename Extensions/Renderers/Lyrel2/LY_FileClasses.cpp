/*
 * The renderer's classes in scene files: the CSG id attribute, the five
 * elements that carry an interactive renderer's engine settings after the
 * renderer object, the four older classes still read from earlier files,
 * and the renderer's own read and traverse methods.
 */
#include "LY_Methods.h"

#include <strings.h>

// Two tables drive this code: one gives a type code, name and metahandler for each class, the
// other the settings a renderer writes and their order. Registration fills this array from the
// first table and has to come before traversal, which looks its element classes up here. On
// writing, traversal submits the renderer's private data with each element, and the element's
// write method picks its own fields out of it. On reading, a new renderer is made first and the
// elements' read methods then pass their values to the settings functions. The older classes feed
// the same setters and the same attribute type, so their values are held in the current form once
// read.
TVgXObjectClass LYgFileClasses[LYcFileClass_Count];

namespace {

// The current and the older classes have separate codes, so both sets can be registered side by
// side. A multi-character constant has a value chosen by the compiler, so a port must keep the
// same byte order in it.
enum : TVgObjectType {
    LYcFileType_CSGId = 'csgi',
    LYcFileType_Preferences = 'vnid',
    LYcFileType_CSGEquation = 'csge',
    LYcFileType_DoubleBufferBypass = 'dbbp',
    LYcFileType_ContextHints = 'kyhn',
    LYcFileType_TextureFilterMode = 'kytx',
    LYcFileType_OldCSGId = 'osgi',
    LYcFileType_OldPreferences = 'ovni',
    LYcFileType_OldCSGEquation = 'ocsg',
    LYcFileType_OldDoubleBufferBypass = 'odbb'
};

// Metahandlers answer every method as one generic pointer type. The cast keeps the address but
// loses the signature, so each method must match exactly the type its caller casts back to.
template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

// Returns NULL after posting the error, so each write method has to test the result before it
// touches a field.
const TLYRendererPrivate *iPrivate(const void *data) {
    if (data == NULL) VgXError_Post(kVgErrorInvalidObject);
    return static_cast<const TLYRendererPrivate *>(data);
}

/* Whether a container read from a file is an interactive renderer, which
 * alone takes the settings; anything else drops them. */
bool iIsInteractiveRenderer(TVgObject container) { return VgRenderer_GetType(container) == kVgRendererTypeInteractive; }

/* The CSG id attribute --------------------------------------------------------------------- */

TVgStatus iCSGId_ReadData(TVgObject container, TVgObject file) {
    // The container's type is tested before anything is read, so for any other container the
    // method fails with the file still at the id.
    const TVgObjectType type = VgShared_GetType(container);
    if (type != kVgSharedTypeSet && type != kVgSharedTypeShape) return kVgFailure;
    TVgUns32 id = 0;
    if (VgUns32_Read(&id, file) != kVgSuccess) return kVgFailure;
    // The id is added under the current type even when the older class is being read, so lookups
    // need to know one type.
    return VgSet_Add(container, LYcFileType_CSGId, &id);
}

// The 4 bytes match both the attribute size given at registration and the one uint32 that the
// write method puts out.
TVgStatus iCSGId_Traverse(TVgObject, const void *data, TVgObject view) {
    return VgXView_SubmitWriteData(view, 4, data, NULL);
}

TVgStatus iCSGId_Write(const void *data, TVgObject file) {
    return VgUns32_Write(*static_cast<const TVgUns32 *>(data), file);
}

TVgXFunctionPointer iCSGId_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeAttributeInherit: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectReadData: return iMethod(iCSGId_ReadData);
        case kVgXMethodTypeObjectTraverse: return iMethod(iCSGId_Traverse);
        case kVgXMethodTypeObjectWrite: return iMethod(iCSGId_Write);
        default: return NULL;
    }
}

// No traverse or write method is answered, which leaves this class readable but without a way to
// be written here.
TVgXFunctionPointer iOldCSGId_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeAttributeInherit: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectReadData: return iMethod(iCSGId_ReadData);
        default: return NULL;
    }
}

/* The setting elements --------------------------------------------------------------------- */

TVgStatus iPreferences_ReadData(TVgObject container, TVgObject file) {
    TVgInt32 vendorID = 0, engineID = 0;
    // Both values are read before the container is looked at, so the element's 8 bytes are
    // consumed even when the settings are then dropped. The other setting elements keep the same
    // order.
    if (VgInt32_Read(&vendorID, file) != kVgSuccess || VgInt32_Read(&engineID, file) != kVgSuccess) return kVgFailure;
    // Dropping the setting counts as success, so a foreign container does not make the read fail.
    if (!iIsInteractiveRenderer(container)) return kVgSuccess;
    return LYiSettings_SetPreferences(container, vendorID, engineID);
}

// The order, vendor and then engine, must stay that of the read method. A comment that cannot be
// written fails the element just as a value does.
TVgStatus iPreferences_Write(const void *data, TVgObject file) {
    const TLYRendererPrivate *d = iPrivate(data);
    if (d == NULL) return kVgFailure;
    if (VgInt32_Write(d->drawData.preferredVendorID, file) != kVgSuccess) return kVgFailure;
    if (VgComment_Write("vendorID", file) != kVgSuccess) return kVgFailure;
    if (VgInt32_Write(d->drawData.preferredEngineID, file) != kVgSuccess) return kVgFailure;
    return VgComment_Write("engineID", file);
}

TVgStatus iCSGEquation_ReadData(TVgObject container, TVgObject file) {
    TVgInt32 equation = 0;
    if (VgInt32_Read(&equation, file) != kVgSuccess) return kVgFailure;
    if (!iIsInteractiveRenderer(container)) return kVgSuccess;
    // The equation is unsigned in the renderer but signed in the file. The casts keep the bits:
    // 0x80000000 goes out as -2147483648 and comes back as 0x80000000.
    return LYiSettings_SetCSGEquation(container, (uint32_t)equation);
}

TVgStatus iCSGEquation_Write(const void *data, TVgObject file) {
    const TLYRendererPrivate *d = iPrivate(data);
    if (d == NULL) return kVgFailure;
    return VgInt32_Write((TVgInt32)d->renderData.stateData.csgEquation, file);
}

TVgStatus iDoubleBufferBypass_ReadData(TVgObject container, TVgObject file) {
    TVgInt32 bypass = 0;
    if (VgInt32_Read(&bypass, file) != kVgSuccess) return kVgFailure;
    if (!iIsInteractiveRenderer(container)) return kVgSuccess;
    return LYiSettings_SetDoubleBufferBypass(container, (uint32_t)bypass);
}

TVgStatus iDoubleBufferBypass_Write(const void *data, TVgObject file) {
    const TLYRendererPrivate *d = iPrivate(data);
    if (d == NULL) return kVgFailure;
    return VgInt32_Write((TVgInt32)d->drawData.doubleBufferBypass, file);
}

/* Both hint elements carry the context hints; the texture filter has no
 * file form of its own. */
TVgStatus iContextHints_ReadData(TVgObject container, TVgObject file) {
    TVgUns32 hints = 0;
    if (VgUns32_Read(&hints, file) != kVgSuccess) return kVgFailure;
    if (!iIsInteractiveRenderer(container)) return kVgSuccess;
    // A renderer written here carries this value twice, once in each hint element, so the setter
    // runs twice on reading and the later element decides.
    return LYiSettings_SetContextHints(container, hints);
}

TVgStatus iContextHints_Write(const void *data, TVgObject file) {
    const TLYRendererPrivate *d = iPrivate(data);
    if (d == NULL) return kVgFailure;
    return VgUns32_Write(d->drawData.kyvexContextHints, file);
}

// The read and write methods are template arguments, so each pair gets its own handler with the
// plain metahandler signature. No traverse method is answered, because the renderer's traversal
// submits the data of these elements.
template <TVgXObjectReadDataMethod Read, TVgXObjectWriteMethod Write>
TVgXFunctionPointer iElement_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return iMethod(Read);
        case kVgXMethodTypeObjectWrite: return iMethod(Write);
        default: return NULL;
    }
}

/* The older elements ----------------------------------------------------------------------- */

TVgStatus iOldCSGEquation_ReadData(TVgObject container, TVgObject file) {
    TVgUns32 equation = 0;
    if (VgUns32_Read(&equation, file) != kVgSuccess) return kVgFailure;
    if (!iIsInteractiveRenderer(container)) return kVgSuccess;
    return LYiSettings_SetCSGEquation(container, equation);
}

/* A Boolean: a word "True" or "False" in any case in a text file, a uint32
 * in a binary one. */
TVgStatus iOldDoubleBufferBypass_ReadData(TVgObject container, TVgObject file) {
    TVgFileMode mode = 0;
    if (VgFile_GetMode(file, &mode) != kVgSuccess) return kVgFailure;
    TVgUns32 bypass = 0;
    if (mode & kVgFileModeText) {
        char token[kVgStringMaximumLength];
        uint32_t length = 0;
        if (VgString_Read(token, &length, file) != kVgSuccess) return kVgFailure;
        // "TRUE" gives 1, "false" leaves the 0 set above, and a word such as "yes" fails the read.
        if (strcasecmp(token, "True") == 0) {
            bypass = 1;
        } else if (strcasecmp(token, "False") != 0) {
            return kVgFailure;
        }
    } else if (VgUns32_Read(&bypass, file) != kVgSuccess) {
        return kVgFailure;
    }
    if (!iIsInteractiveRenderer(container)) return kVgSuccess;
    // A binary value goes on as it was read, not reduced to 0 or 1.
    return LYiSettings_SetDoubleBufferBypass(container, bypass);
}

template <TVgXObjectReadDataMethod Read>
TVgXFunctionPointer iOldElement_MetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectReadData ? iMethod(Read) : NULL;
}

/* Registration ----------------------------------------------------------------------------- */

struct TLYFileClass {
    TVgObjectType type;
    const char *name;
    // Chooses the registration call: true for an attribute class with 4 bytes of data, false for
    // an element class.
    bool attribute;
    TVgXMetaHandler metaHandler;
};

// Rows are found by position, so they must stand in the order of the LYcFileClass_ constants. A
// row out of place would register its class under another one's index, and traversal would then
// submit the wrong element.
const TLYFileClass kFileClasses[LYcFileClass_Count] = {
    {LYcFileType_CSGId, "IR_CSGId", true, iCSGId_MetaHandler},
    {LYcFileType_Preferences, "IR_Preferences", false, iElement_MetaHandler<iPreferences_ReadData, iPreferences_Write>},
    {LYcFileType_CSGEquation, "IR_CSGEquation", false, iElement_MetaHandler<iCSGEquation_ReadData, iCSGEquation_Write>},
    {LYcFileType_DoubleBufferBypass, "IR_DoubleBufferBypass", false,
     iElement_MetaHandler<iDoubleBufferBypass_ReadData, iDoubleBufferBypass_Write>},
    {LYcFileType_ContextHints, "IR_KyvexContextHints", false,
     iElement_MetaHandler<iContextHints_ReadData, iContextHints_Write>},
    {LYcFileType_TextureFilterMode, "IR_TextureFilterMode", false,
     iElement_MetaHandler<iContextHints_ReadData, iContextHints_Write>},
    {LYcFileType_OldCSGId, "InteractiveCSGId", true, iOldCSGId_MetaHandler},
    {LYcFileType_OldPreferences, "InteractivePreferences", false, iOldElement_MetaHandler<iPreferences_ReadData>},
    {LYcFileType_OldCSGEquation, "InteractiveCSGEquation", false, iOldElement_MetaHandler<iOldCSGEquation_ReadData>},
    {LYcFileType_OldDoubleBufferBypass, "InteractiveDoubleBufferBypass", false,
     iOldElement_MetaHandler<iOldDoubleBufferBypass_ReadData>},
};

/* The sub-objects that follow a renderer object, in their file order, with
 * the bytes each one's data takes. */
struct TLYSettingElement {
    int fileClass;
    // Must equal what the element's write method puts out: 8 for the two int32 preferences, 4 for
    // each single value.
    uint32_t size;
};
const TLYSettingElement kSettingElements[] = {{LYcFileClass_Preferences, 8},
                                              {LYcFileClass_DoubleBufferBypass, 4},
                                              {LYcFileClass_CSGEquation, 4},
                                              {LYcFileClass_ContextHints, 4},
                                              {LYcFileClass_TextureFilterMode, 4}};

}  // namespace

int LYiFileElements_Register(void) {
    // The array is cleared first, so after a failure the entries from the failed class onward are
    // NULL and none is left from an earlier registration.
    for (TVgXObjectClass &c : LYgFileClasses) c = NULL;
    for (int i = 0; i < LYcFileClass_Count; ++i) {
        const TLYFileClass &k = kFileClasses[i];
        LYgFileClasses[i] = k.attribute
                                ? VgAttributeClass_Register(k.type, k.name, 4, k.metaHandler)
                                : ZiObjectHierarchy_RegisterClassByType(0, k.type, k.name, k.metaHandler, NULL, 0, 0);
        // Stops at the first class refused. Those registered before it stay in the array; nothing
        // is undone here.
        if (LYgFileClasses[i] == NULL) return 0;
    }
    return 1;
}

// Nothing is read from the file, because the renderer's own data is empty. Its settings arrive
// afterwards through the elements, with this object as their container.
TVgObject LYiRenderer_Read(TVgObject) { return VgRenderer_NewFromType(kVgRendererTypeInteractive); }

TVgStatus LYiRenderer_Traverse(TVgObject renderer, const void *, TVgObject view) {
    // The renderer itself is submitted with 0 bytes, ahead of its elements, which matches a read
    // method that takes no data.
    if (VgXView_SubmitWriteData(view, 0, NULL, NULL) != kVgSuccess) return kVgFailure;
    // This one pointer is passed with every element below, and it is what the write methods cast
    // back to the renderer's private type.
    const void *d = VgXObjectClass_GetPrivate(LYgRendererClass, renderer);
    if (d == NULL) {
        VgXError_Post(kVgErrorInvalidObject);
        return kVgFailure;
    }
    for (const TLYSettingElement &e : kSettingElements)
        if (VgXView_SubmitSubObjectData(view, LYgFileClasses[e.fileClass], e.size, d, NULL) != kVgSuccess)
            return kVgFailure;
    return kVgSuccess;
}
