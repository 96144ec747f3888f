#include "FoundationDemo.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", WF_VERSION);
        return 0;
    }
    std::printf("Wayfold %s\n", WF_VERSION);
    std::filesystem::path out = argc > 2 && std::strcmp(argv[1], "--out") == 0
                                    ? std::filesystem::path(argv[2])
                                    : std::filesystem::temp_directory_path() / "wayfold-demo";
    runFoundationDemo(out);
    return 0;
}
