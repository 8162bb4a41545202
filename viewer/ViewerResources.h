/*
 * The viewer library's resources: the texts of its menus, tooltips and undo
 * items, the strip and badge pictures, its cursors and its icon, handed to
 * the library's module record at load.
 */
#ifndef PV_VIEWER_RESOURCES_H
#define PV_VIEWER_RESOURCES_H

#include "Platform.h"

void pvResources_Install(HMODULE module);
void pvResources_Remove(HMODULE module);

/* The badge picture's size. */
enum { kVgViewerBadgeWidth = 16, kVgViewerBadgeHeight = 20 };

#endif
