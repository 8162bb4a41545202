/*
 * The whole exported interface of the core library.
 */
#ifndef VG3D_H
#define VG3D_H

#include "VgTypes.h"
#include "VgErrors.h"
#include "VgSystem.h"
#include "VgMath.h"
#include "VgExtension.h"
#include "VgObjectClass.h"
#include "VgObject.h"
#include "VgDrawContext.h"
#include "VgDrawRegion.h"
#include "VgElement.h"
#include "VgSet.h"
#include "VgAttribute.h"
#include "VgShape.h"
#include "VgGeometry.h"
#include "VgQuadric.h"
#include "VgMarker.h"
#include "VgNURB.h"
#include "VgMesh.h"
#include "VgPick.h"
#include "VgRenderer.h"
#include "VgCamera.h"
#include "VgLight.h"
#include "VgTransform.h"
#include "VgStyle.h"
#include "VgGroup.h"
#include "VgShader.h"
#include "VgTexture.h"
#include "VgView.h"
#include "VgStorage.h"
#include "VgFile.h"
#include "VgPick.h"
#include "VgViewHints.h"
#include "VgUnknown.h"
#include "VgController.h"

#endif
