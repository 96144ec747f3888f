/*
 * Holds the program's fixed bundle facts and finds its executable through the /proc/self/exe link;
 * both path helpers give an empty string when that link cannot be read.
 */
#include "Platform/Foundation/Bundle.h"

#include <filesystem>

namespace plat {

const BundleInfo& mainBundle()
{
    // Built once, on first call; the identifier and both versions come from build-time
    // definitions.
    static const BundleInfo info{WF_BUNDLE_IDENTIFIER, "Wayfold", WF_BUNDLE_VERSION, WF_SHORT_VERSION,
                                  "Copyright © 2026 The Wayfold developers."};
    return info;
}

std::string mainBundlePath()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

std::string mainExecutablePath()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

} // namespace plat
