/*
 * Keeps one usage-and-crash reporter per context; it counts as configured only when both the app
 * secret and the reporting address are non-empty. Each start call does its work at most once.
 * Starting crash reports installs keepReportAndAbort as the process's terminate handler. That
 * handler turns the in-flight exception into a reason string, passes it to the static
 * writeCrashReport, and then aborts.
 */
#include "Platform/Reporting/UsageReporter.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Paths.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <unistd.h>

namespace plat {

namespace {

// Runs when an exception leaves the program: keep its text, then end as before.
[[noreturn]] void keepReportAndAbort()
{
    // This default stays when terminate runs with no exception in flight, for example on a direct
    // std::terminate call.
    std::string reason = "terminate called without an active exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing is the portable way to reach the stored exception's message.
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            reason = std::string("uncaught exception: ") + exception.what();
        } catch (...) {
            reason = "uncaught exception of an unknown type";
        }
    }
    // The report is written first because abort ends the process without unwinding.
    UsageReporter::writeCrashReport(reason);
    std::abort();
}

} // namespace

UsageReporter& UsageReporter::shared()
{
    return *Context::current().singleton<UsageReporter>([] { return std::make_shared<UsageReporter>(); });
}

void UsageReporter::configure(std::string appSecret) { appSecret_ = std::move(appSecret); }

bool UsageReporter::isConfigured() const
{
    // An address that is present but empty counts the same as no address.
    return !appSecret_.empty() && reportingAddress_ && !reportingAddress_->empty();
}

void UsageReporter::startAnalytics()
{
    if (!isConfigured() || analyticsStarted_)
        return;
    analyticsStarted_ = true;
    Log::info("Usage reporting started; nothing leaves this computer");
}

void UsageReporter::startCrashReports()
{
    if (!isConfigured() || crashReportingStarted_)
        return;
    crashReportingStarted_ = true;
    // The terminate handler is process-wide, so it covers every context.
    std::set_terminate(keepReportAndAbort);
}

std::filesystem::path UsageReporter::writeCrashReport(const std::string& reason)
{
    const std::time_t now = std::time(nullptr);
    // Names the file "crash-<seconds>-<pid>.json", so two processes crashing in the same second
    // get different files.
    const std::filesystem::path path = std::filesystem::path(crashReportDirectory()) /
                                       ("crash-" + std::to_string(now) + "-" + std::to_string(::getpid()) + ".json");
    const nlohmann::json report{{"time", static_cast<long long>(now)}, {"reason", reason}};
    std::ofstream file(path);
    // The replace handler substitutes invalid UTF-8 in the reason instead of letting dump throw
    // inside the terminate handler.
    file << report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    file.close();
    // The stream is checked after close, so a failed final flush also yields an empty path.
    return file ? path : std::filesystem::path();
}

} // namespace plat
