#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plat {

// The usage-and-crash reporting service. This desktop's service sends nothing:
// its analytics part only records that it runs, and its crash-report part keeps
// a report of an uncaught exception in the program's state folder
// ($XDG_STATE_HOME/wayfold/crashes) before the process ends. It counts as
// configured only when it was given an app secret and a reporting address; no
// address is set by default, so a plain start starts neither part.
class UsageReporter {
public:
    // The service of the current context, made on first use.
    static UsageReporter& shared();

    void configure(std::string appSecret);
    // Where reports would go; nothing (the default) keeps the service unconfigured.
    void setReportingAddress(std::optional<std::string> address) { reportingAddress_ = std::move(address); }
    bool isConfigured() const;
    const std::string& appSecret() const { return appSecret_; }

    void startAnalytics();
    bool isAnalyticsStarted() const { return analyticsStarted_; }
    // Installs the handler that keeps a report of an uncaught exception.
    void startCrashReports();
    bool isCrashReportingStarted() const { return crashReportingStarted_; }

    // Writes one report ({"time", "reason"} as JSON) into `crashReportDirectory()`
    // and answers its path; empty
    // when it cannot be written. The handler calls it with the exception's text.
    static std::filesystem::path writeCrashReport(const std::string& reason);

private:
    std::string appSecret_;
    std::optional<std::string> reportingAddress_;
    bool analyticsStarted_ = false;
    bool crashReportingStarted_ = false;
};

} // namespace plat
