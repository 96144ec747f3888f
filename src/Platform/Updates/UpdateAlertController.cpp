#include "Platform/Updates/UpdateAlertController.h"

#include "Platform/UI/Window.h"

namespace plat::upd {

UpdateAlertController::UpdateAlertController(std::shared_ptr<ui::Window> window, AppcastItem item,
                                             std::string messageText, std::string informativeText)
    : ui::WindowController(std::move(window)), item_(std::move(item)), messageText_(std::move(messageText)),
      informativeText_(std::move(informativeText))
{
}

std::shared_ptr<UpdateAlertController> UpdateAlertController::create(AppcastItem item,
                                                                     const std::string& applicationName,
                                                                     const std::string& currentVersion)
{
    auto window = std::make_shared<ui::Window>(Rect(Point{}, kInitialContentSize),
                                               ui::WindowStyleTitled | ui::WindowStyleClosable | ui::WindowStyleResizable);
    window->setTitle("Software Update");
    window->setContentMaxSize(kMaximumContentSize);
    std::string message = "A new version of " + applicationName + " is available!";
    std::string informative = applicationName + " " + item.displayVersion + " is now available\u2014you have " +
                              currentVersion + ".";
    if (!item.downloadURL.empty())
        informative += " Download it from " + item.downloadURL + ".";
    return ui::WindowController::make<UpdateAlertController>(std::move(window), std::move(item), std::move(message),
                                                             std::move(informative));
}

} // namespace plat::upd
