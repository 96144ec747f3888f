/*
 * Builds one update manager per context and answers the updater's callbacks. start runs right
 * after construction, once a shared_ptr owns the manager, because it registers shared_from_this as
 * the delegate. Feed requests then combine the build with the parameters of the weakly held
 * source.
 */
#include "Application/WFUpdateManager.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Context.h"
#include "Platform/UI/Window.h"
#include "Platform/Updates/UpdateAlertController.h"

std::shared_ptr<WFUpdateManager> WFUpdateManager::sharedManager()
{
    return plat::Context::current().singleton<WFUpdateManager>([] {
        auto manager = std::make_shared<WFUpdateManager>(plat::upd::Updater::sharedUpdater());
        manager->start();
        return manager;
    });
}

WFUpdateManager::WFUpdateManager(std::shared_ptr<plat::upd::Updater> updater) : updater_(std::move(updater)) {}

void WFUpdateManager::start()
{
    updater_->setDelegate(shared_from_this());
    updater_->setAutomaticallyChecksForUpdates(true);
    updater_->setUpdateCheckInterval(kCheckInterval);
    // Without beta updates the settings never set a feed: the stable one is the updater's from the start.
    updater_->setFeedURL(kStableFeedURL);
    // The weak capture keeps the observer from holding the manager alive; once the manager is
    // destroyed, the notifications are ignored.
    std::weak_ptr<WFUpdateManager> weakSelf = weak_from_this();
    windowObservation_ = plat::Context::current().defaultCenter().addObserver(
        plat::ui::WindowDidBecomeMainNotification, nullptr, [weakSelf](const plat::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->windowDidBecomeMain(notification);
        });
}

void WFUpdateManager::checkForUpdates()
{
    updater_->checkForUpdates();
}

void WFUpdateManager::setFeedURL(const std::string& url, bool /*check*/)
{
    updater_->setFeedURL(url);
}

std::vector<plat::upd::FeedParameter> WFUpdateManager::feedParametersForUpdater(plat::upd::Updater&, bool)
{
    const std::string& build = plat::mainBundle().version;
    std::vector<plat::upd::FeedParameter> parameters{{"build", build, "Build", build}};
    // With no source, or one already destroyed, the request carries only the build entry.
    if (auto source = source_.lock()) {
        const std::string instance = source->appInstanceId();
        parameters.push_back({"app_instance_id", instance, "App Instance Id", instance});
        for (auto& record : source->usageData())
            parameters.push_back(std::move(record));
    }
    return parameters;
}

void WFUpdateManager::windowDidBecomeMain(const plat::Notification& notification)
{
    auto window = notification.objectAs<plat::ui::Window>();
    // Only windows whose controller is an update alert are touched; every other main window is
    // left alone.
    if (!window || !std::dynamic_pointer_cast<plat::upd::UpdateAlertController>(window->windowController()))
        return;
    // A window without a maximum content size is only centred.
    if (auto maximum = window->contentMaxSize())
        window->setContentSize(*maximum);
    window->center();
}
