#include "Application/Demo.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    std::optional<std::string> scenario;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", WF_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--scenario") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "wayfold: --scenario needs a file\n");
                return 2;
            }
            scenario = argv[++i];
            continue;
        }
        std::fprintf(stderr, "wayfold: unknown argument %s\nusage: wayfold [--scenario FILE] [--version]\n", argv[i]);
        return 2;
    }
    return runDemo(scenario);
}
