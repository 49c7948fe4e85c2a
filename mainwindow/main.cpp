#include "app/FileVersionText.h"
#include "mainwindow/StartUp.h"
#include "app/Version.h"

#include <cstdio>
#include <cstring>

// The program's version mark, read by GetFileVersionText without running the program.
[[gnu::used]] static const char kVersionMark[] = VRN_FILE_VERSION_MARKER VRN_FILE_VERSION;

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Vantorel %s (Build %s)\n", VRN_PRODUCT_VERSION, VRN_FILE_VERSION);
        return 0;
    }
    return VrnMain(argc, argv);
}
