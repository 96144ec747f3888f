// The process entry: `wayfold` runs the program on the simulated desktop.
#include "Application/SimulatedSession.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: wayfold [--scenario FILE] [--script FILE] [--out DIR] [--realtime] [--no-pictures] [--version] [--help]\n";

// Reports the bad argument on stderr, followed by the usage line, and answers exit status 2.
int usage(const char* problem, const char* argument)
{
    std::fprintf(stderr, "wayfold: %s%s\n%s", problem, argument, kUsage);
    return 2;
}

int help()
{
    std::printf("%s"
                "Runs Wayfold on a simulated desktop and prints the session as a timeline.\n"
                "  --scenario FILE  the desktop (JSON) in place of the built-in one\n"
                "  --script FILE    the user's session (JSON) in place of the built-in one\n"
                "  --out DIR        where pictures and the run's settings, data and logs go (out)\n"
                "  --realtime       real threads and the real clock in place of the virtual ones\n"
                "  --no-pictures    write no pictures (a long session runs faster)\n"
                "  --version        print the version\n"
                "  --help, -h       print this\n",
                kUsage);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // keep the timeline in order with log lines on stderr
    ProgramOptions options;
    // The default output folder; a later --out replaces it.
    options.outputFolder = "out";
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Takes the next argument as this option's value and advances i past it, so the loop does
        // not read it as an option; at the end of argv it answers null without advancing.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // Arguments are handled in order, and --help or --version returns at once with status 0,
        // so later arguments go unchecked: "wayfold --help --bogus" prints the help.
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            return help();
        } else if (std::strcmp(argument, "--version") == 0) {
            std::printf("%s\n", WF_VERSION);
            return 0;
        } else if (std::strcmp(argument, "--realtime") == 0) {
            options.realtime = true;
        } else if (std::strcmp(argument, "--no-pictures") == 0) {
            options.pictures = false;
        } else if (std::strcmp(argument, "--scenario") == 0 || std::strcmp(argument, "--script") == 0 ||
                   std::strcmp(argument, "--out") == 0) {
            // A repeated option simply overwrites the value given earlier.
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
            // Anything else, including a value with no option before it, ends the run with status
            // 2 before any session starts.
            return usage("unknown argument ", argument);
        }
    }
    // The banner is printed only after every argument has parsed.
    std::printf("Wayfold %s\n", WF_VERSION);
    return runSimulatedSession(options);
}
