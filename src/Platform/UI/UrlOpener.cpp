/*
 * Opens an address through the context's UrlOpener service when a context has one. Otherwise it
 * uses a default SystemUrlOpener, which spawns the opener program and waits for it to exit.
 */
#include "Platform/UI/UrlOpener.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace plat::ui {

bool UrlOpener::open(const std::string& url)
{
    Context* context = Context::currentOrNull();
    if (auto opener = context ? context->service<UrlOpener>() : nullptr)
        return opener->openURL(url);
    return SystemUrlOpener().openURL(url);
}

bool SystemUrlOpener::openURL(const std::string& url)
{
    if (url.empty() || url.front() == '-') {
        Log::warning("Not opened: \"", url, "\"");
        return false;
    }
    std::string program = program_;
    std::string argument = url;
    // posix_spawnp takes non-const strings, hence the copies; it searches PATH for the program.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::error("Cannot run ", program_, " for \"", url, "\"");
        return false;
    }
    // The opener hands the address on and ends; reaping it keeps no zombie behind.
    int status = 0;
    waitpid(pid, &status, 0);
    // Success means a normal exit with status 0; an opener ended by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace plat::ui
