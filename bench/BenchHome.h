#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Points the user's folders at a fresh temporary folder while it lives, so that
// two benchmark programs running at once keep to their own files.
class BenchHome {
public:
    explicit BenchHome(const std::string& name)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            ::setenv(variable, folder_.c_str(), 1);
    }
    ~BenchHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

private:
    std::filesystem::path folder_;
};
