// The sections of the earlier work, each on its own simulated desktop: what
// the program's session does not show yet.
#include "Demos/Demo.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage(const char* problem, const char* argument)
{
    std::fprintf(stderr, "wayfold-sections: %s%s\nusage: wayfold-sections [--scenario FILE] [--script FILE] [--out DIR]\n",
                 problem, argument);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // keep the timeline in order with log lines on stderr
    DemoOptions options;
    options.outputFolder = "out/sections";
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (std::strcmp(argument, "--scenario") == 0 || std::strcmp(argument, "--script") == 0 ||
            std::strcmp(argument, "--out") == 0) {
            const char* given = value();
            if (!given)
                return usage("a file or folder must follow ", argument);
            if (std::strcmp(argument, "--scenario") == 0)
                options.scenarioPath = given;
            else if (std::strcmp(argument, "--script") == 0)
                options.scriptPath = given;
            else
                options.outputFolder = given;
        } else {
            return usage("unknown argument ", argument);
        }
    }
    return runDemo(options);
}
