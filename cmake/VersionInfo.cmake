# Version records: each deliverable hands the platform its own (file and
# product version, description and the maker's texts) as it loads, so the
# viewer application's About box can read them.

set(VG_FILE_VERSION "1, 5, 4, 9")

# vg_version_info(target "File description" original-file-name)
function(vg_version_info target description file)
  set(source "${CMAKE_BINARY_DIR}/version/${target}Version.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT [==[
/* The version record of @file@, made by the build. */
#include "Version.h"

namespace {

const ZpVersionString kTexts[] = {
    {"CompanyName", "Tavrin"},
    {"FileDescription", "@description@"},
    {"FileVersion", "@VG_FILE_VERSION@"},
    {"InternalName", "@target@"},
    {"LegalCopyright", "Copyright (C) Tavrin"},
    {"OriginalFilename", "@file@"},
    {"ProductName", "Velograph 3D"},
    {"ProductVersion", "@VG_FILE_VERSION@"},
};
const ZpVersionResource kVersion = {0x00010005, 0x00040009, 0x00010005, 0x00040009, "040904e4", kTexts,
                                    sizeof kTexts / sizeof kTexts[0]};

__attribute__((constructor)) void iVersion_Give(void) { ZpModule_SetVersionInfo((const void *)&kVersion, &kVersion); }
__attribute__((destructor)) void iVersion_Take(void) { ZpModule_SetVersionInfo((const void *)&kVersion, nullptr); }

}  // namespace
]==] @ONLY)
  target_sources(${target} PRIVATE "${source}")
  target_link_libraries(${target} PRIVATE VgPlatform)
endfunction()
