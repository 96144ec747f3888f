#pragma once

#include "Platform/Foundation/Executor.h"
#include "Platform/Updates/Appcast.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::upd {

class UpdateAlertController;
class Updater;

// An extra parameter of a feed request: sent as `key=value` in the query.
struct FeedParameter {
    std::string key;
    std::string value;
    std::string displayKey;
    std::string displayValue;
};

struct UpdateCheckResult {
    enum class Outcome { UpdateAvailable, UpToDate, Failed };
    Outcome outcome = Outcome::Failed;
    bool userInitiated = false;
    std::string requestURL;
    std::optional<AppcastItem> update; // with UpdateAvailable
    std::string error;                 // with Failed
};

class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    // Parameters added to every feed request.
    virtual std::vector<FeedParameter> feedParametersForUpdater(Updater& /*updater*/, bool /*sendingSystemProfile*/)
    {
        return {};
    }
    virtual void updaterDidFinishCheck(Updater& /*updater*/, const UpdateCheckResult& /*result*/) {}
};

// Checks the feed for a build newer than the running one, on request or on its
// own every `updateCheckInterval` seconds while automatic checks are on. The
// feed is fetched on a background queue; the result is handled on the main
// queue: a newer build opens the update alert, which shows it and offers no
// install. A feed that cannot be fetched or read fails the check and is logged.
// A check the user asked for always answers: when it finds no newer build, or
// fails, an alert says so (modally, as the platform's alerts run).
// Works on the main queue.
class Updater : public std::enable_shared_from_this<Updater> {
public:
    static constexpr double kDefaultCheckInterval = 24 * 60 * 60;

    // The current context's updater, made on first use.
    static std::shared_ptr<Updater> sharedUpdater();

    std::shared_ptr<UpdaterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UpdaterDelegate>& delegate) { delegate_ = delegate; }

    bool automaticallyChecksForUpdates() const { return automaticChecks_; }
    void setAutomaticallyChecksForUpdates(bool on);
    double updateCheckInterval() const { return checkInterval_; }
    void setUpdateCheckInterval(double seconds);

    const std::optional<std::string>& feedURL() const { return feedURL_; }
    // Answers false, and keeps the feed it has, for anything but an http(s) address.
    bool setFeedURL(const std::string& url);

    // A check the user asked for, and one the updater makes on its own. While a
    // check runs, another is not started; a user's request made meanwhile makes
    // the running check a user-initiated one, so that it answers.
    void checkForUpdates();
    void checkForUpdatesInBackground();

    bool isChecking() const { return checking_; }
    const std::optional<UpdateCheckResult>& lastResult() const { return lastResult_; }
    // The open update alert, if any.
    std::shared_ptr<UpdateAlertController> updateAlert() const { return alert_; }
    // The feed address with the delegate's parameters in its query.
    std::string feedRequestURL();

private:
    void check(bool userInitiated);
    void finishCheck(UpdateCheckResult result, const std::string& body, const std::string& fetchError);
    void scheduleAutomaticCheck();
    static void showAnswer(const UpdateCheckResult& result);

    std::weak_ptr<UpdaterDelegate> delegate_;
    bool automaticChecks_ = false;
    double checkInterval_ = kDefaultCheckInterval;
    std::optional<std::string> feedURL_;
    bool checking_ = false;
    bool checkUserInitiated_ = false; // of the running check
    std::optional<UpdateCheckResult> lastResult_;
    std::shared_ptr<UpdateAlertController> alert_;
    TaskHandle automaticCheck_;
};

} // namespace plat::upd
