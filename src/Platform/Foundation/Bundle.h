#pragma once

#include <string>

namespace plat {

// What the program's bundle says about itself.
struct BundleInfo {
    std::string identifier;   // "CFBundleIdentifier"
    std::string name;         // "CFBundleName", also the process name
    std::string version;      // "CFBundleVersion": the build, which updates compare
    std::string shortVersion; // "CFBundleShortVersionString": the version shown to people
    std::string copyright;    // "NSHumanReadableCopyright": the ownership notice
};

const BundleInfo& mainBundle();

// The folder the running program lies in (empty when it cannot be told).
std::string mainBundlePath();
// The running program's own file (empty when it cannot be told).
std::string mainExecutablePath();

} // namespace plat
