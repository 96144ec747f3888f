/*
 * Runs update checks. check fetches the request address on a utility-priority background lane and
 * posts the response back to the main run loop. There, finishCheck parses the appcast, picks the
 * best item against the bundle's build, records the result, re-arms the automatic check, tells the
 * delegate, and answers a user's request that found no update. checking_ and checkUserInitiated_
 * carry state from check to finishCheck. The closures hold the updater only weakly, so a response
 * that arrives after the updater is gone is dropped.
 */
#include "Platform/Updates/Updater.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Alert.h"
#include "Platform/Updates/FeedFetcher.h"
#include "Platform/Updates/UpdateAlertController.h"

namespace plat::upd {

std::shared_ptr<Updater> Updater::sharedUpdater()
{
    return Context::current().singleton<Updater>([] { return std::make_shared<Updater>(); });
}

// Setting this re-arms the pending automatic check right away, and turning it off cancels that
// check.
void Updater::setAutomaticallyChecksForUpdates(bool on)
{
    automaticChecks_ = on;
    scheduleAutomaticCheck();
}

// An interval of zero or less turns automatic checks off; see scheduleAutomaticCheck.
void Updater::setUpdateCheckInterval(double seconds)
{
    checkInterval_ = seconds;
    scheduleAutomaticCheck();
}

bool Updater::setFeedURL(const std::string& url)
{
    if (!isWebURL(url)) {
        Log::error("Update feed address refused (not http or https): ", url);
        return false;
    }
    feedURL_ = url;
    return true;
}

void Updater::checkForUpdates()
{
    check(true);
}

void Updater::checkForUpdatesInBackground()
{
    check(false);
}

std::string Updater::feedRequestURL()
{
    std::vector<std::pair<std::string, std::string>> query;
    // The delegate is held weakly and its parameters are asked for with sendingSystemProfile
    // false. They are appended in the order returned. With no feed set, the query is built onto an
    // empty address.
    if (auto parameters = delegate()) {
        for (auto& parameter : parameters->feedParametersForUpdater(*this, false))
            query.emplace_back(parameter.key, parameter.value);
    }
    return urlWithQuery(feedURL_.value_or(""), query);
}

void Updater::check(bool userInitiated)
{
    if (checking_) {
        // The running check answers for the user too: it reads the same feed.
        checkUserInitiated_ = checkUserInitiated_ || userInitiated;
        return;
    }
    // A new check starts with only this request's flag.
    checkUserInitiated_ = userInitiated;
    UpdateCheckResult result;
    // With no feed, the check fails synchronously but still records the failure, re-arms the
    // automatic check, and answers a user's request.
    if (!feedURL_) {
        finishCheck(std::move(result), "", "no update feed address is set");
        return;
    }
    // checking_ is set only after the feed test, so a missing feed never leaves it stuck at true.
    checking_ = true;
    result.requestURL = feedRequestURL();
    Executor& executor = Context::current().executor();
    std::weak_ptr<Updater> weakSelf = weak_from_this();
    executor.schedule(executor.globalLane(QoS::Utility), 0, [weakSelf, result = std::move(result)]() mutable {
        FeedResponse response = fetchFeed(result.requestURL);
        // finishCheck always runs on the main run loop, where the rest of the class works.
        RunLoop::main().post([weakSelf, result = std::move(result), response = std::move(response)]() mutable {
            // When the fetch failed, its error is passed on and the body is ignored.
            if (auto self = weakSelf.lock())
                self->finishCheck(std::move(result), response.body, response.ok ? "" : response.error);
        });
    });
}

void Updater::finishCheck(UpdateCheckResult result, const std::string& body, const std::string& fetchError)
{
    // checking_ is cleared first, so the delegate callback or the modal answer below can start a
    // new check.
    checking_ = false;
    // The flag may have been raised by a user request made while the fetch ran, so this check
    // answers that user.
    result.userInitiated = checkUserInitiated_;
    std::string error = fetchError;
    std::optional<Appcast> appcast;
    // The feed is parsed only after a successful fetch, and a parse failure writes its reason into
    // error.
    if (error.empty())
        appcast = Appcast::parse(body, &error);
    const BundleInfo& bundle = mainBundle();
    if (!appcast) {
        result.outcome = UpdateCheckResult::Outcome::Failed;
        result.error = error;
        Log::error("Update check failed: ", error);
    } else if (auto update = appcast->bestUpdate(bundle.version)) {
        result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
        result.update = update;
        Log::info("Update available: ", update->displayVersion, " (build ", update->version, ")");
        // A new alert replaces any earlier controller held in alert_.
        alert_ = UpdateAlertController::create(*update, bundle.name, bundle.shortVersion);
        alert_->showWindow();
    } else {
        result.outcome = UpdateCheckResult::Outcome::UpToDate;
        Log::info("Update check: build ", bundle.version, " is the newest");
    }
    lastResult_ = result;
    // Re-arming here means the next automatic check comes one interval after this check finished.
    scheduleAutomaticCheck();
    if (auto listener = delegate())
        listener->updaterDidFinishCheck(*this, result);
    // An available update has already opened its own window, so it gets no second answer.
    if (result.userInitiated && result.outcome != UpdateCheckResult::Outcome::UpdateAvailable)
        showAnswer(result);
}

void Updater::showAnswer(const UpdateCheckResult& result)
{
    const BundleInfo& bundle = mainBundle();
    auto alert = std::make_shared<ui::Alert>();
    if (result.outcome == UpdateCheckResult::Outcome::Failed) {
        alert->setMessageText("Update Error!");
        alert->setInformativeText("An error occurred in retrieving update information (" + result.error +
                                  "). Please try again later.");
    } else {
        alert->setAlertStyle(ui::AlertStyle::Informational);
        alert->setMessageText("You’re up-to-date!");
        alert->setInformativeText(bundle.name + " " + bundle.shortVersion +
                                  " is currently the newest version available.");
    }
    alert->addButtonWithTitle("OK");
    // Blocks until the user presses OK.
    alert->runModal();
}

void Updater::scheduleAutomaticCheck()
{
    // At most one automatic check is pending: any earlier one is cancelled before a new one is
    // armed.
    automaticCheck_.cancel();
    automaticCheck_ = {};
    if (!automaticChecks_ || checkInterval_ <= 0)
        return;
    std::weak_ptr<Updater> weakSelf = weak_from_this();
    // The timer fires once; finishCheck arms the next one after the check it starts.
    automaticCheck_ = RunLoop::main().after(checkInterval_, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->checkForUpdatesInBackground();
    });
}

} // namespace plat::upd
