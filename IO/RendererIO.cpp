/*
 * File methods of renderers: a record without data that names the
 * renderer by its class, read back as a new renderer of that type with its
 * default settings.
 */
#include "IO/RendererIO.h"

#include "IO/ReadState.h"
#include "Object/Renderer/Renderer.h"
#include "Object/View/ViewWriteFile.h"

extern "C" {

TVgObject ZiRendererIO_Read(TVgObject file) {
    TVgXObjectClass c = ZiFile_GetReadObjectClass(file);
    bool renderer = c && c->nTypes >= 3 && c->types[1] == kVgSharedTypeRenderer;
    return ZiRenderer_NewFromType(renderer ? c->types[2] : 0);
}

/* Renderer settings do not travel. */
TVgStatus ZiRendererIO_Traverse(TVgObject, const void *, TVgObject view) {
    return ZiView_SubmitWriteData(view, 0, NULL, NULL);
}

TVgXFunctionPointer ZiRendererIO_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)ZiRendererIO_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)ZiRendererIO_Traverse;
        default: return NULL;
    }
}

}  // extern "C"
