#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Updates/Updater.h"

#include <memory>
#include <string>
#include <vector>

// Where the update manager finds the installation identifier and the usage
// counters it adds to every feed request (the application controller).
class WFUpdateFeedParameterSource {
public:
    virtual ~WFUpdateFeedParameterSource() = default;
    virtual std::string appInstanceId() const = 0;
    virtual std::vector<plat::upd::FeedParameter> usageData() const = 0;
};

// Keeps the program's updater set up: automatic checks once a day, the stable
// feed from the start (the settings switch to the beta feed when asked), the
// program's own feed parameters, and an update alert that opens at its largest
// size, centred.
class WFUpdateManager final : public plat::upd::UpdaterDelegate, public std::enable_shared_from_this<WFUpdateManager> {
public:
    static constexpr double kCheckInterval = 86400.0;
    // The feeds of the two update channels.
    static constexpr const char* kStableFeedURL = "https://updates.wayfold.example/appcast.xml";
    static constexpr const char* kBetaFeedURL = "https://updates.wayfold.example/appcast-beta.xml";

    // The current context's manager, made on first call.
    static std::shared_ptr<WFUpdateManager> sharedManager();

    explicit WFUpdateManager(std::shared_ptr<plat::upd::Updater> updater);

    const std::shared_ptr<plat::upd::Updater>& updater() const { return updater_; }

    // Held weakly; without one the requests carry only the build.
    void setParameterSource(const std::shared_ptr<WFUpdateFeedParameterSource>& source) { source_ = source; }

    // A check the user asked for.
    void checkForUpdates();
    // Points the updater at another feed. `check` is not acted upon: the new feed is
    // read at the next daily check, or when the user asks.
    void setFeedURL(const std::string& url, bool check);

    std::vector<plat::upd::FeedParameter> feedParametersForUpdater(plat::upd::Updater& updater,
                                                                   bool sendingSystemProfile) override;
    void windowDidBecomeMain(const plat::Notification& notification);

private:
    void start();

    std::shared_ptr<plat::upd::Updater> updater_;
    std::weak_ptr<WFUpdateFeedParameterSource> source_;
    plat::ObserverToken windowObservation_;
};
