/*
 * vgview's entry: the display opened, then the viewer application with the
 * program's arguments joined by one blank as its command line.
 */
#include "ViewerApp.h"

#include <stdio.h>
#include <string>

int main(int argc, char **argv) {
    char reason[512];
    if (!ZpDisplay_Open(reason, sizeof reason)) {
        fprintf(stderr, "vgview: cannot open a display: %s\n", reason);
        return 1;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(NULL), NULL, commandLine.data(), SW_SHOWDEFAULT);
}
