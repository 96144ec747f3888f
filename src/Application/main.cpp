#include "Application/DemoInterfaceKit.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", WF_VERSION);
        return 0;
    }
    std::printf("Wayfold %s\n", WF_VERSION);
    if (int status = wfdemo::writeInterfaceKitPictures(argc, argv))
        return status;
    return 0;
}
