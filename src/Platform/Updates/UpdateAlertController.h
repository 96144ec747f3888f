#pragma once

#include "Platform/Updates/Appcast.h"
#include "Platform/UI/WindowController.h"

#include <string>

namespace plat::upd {

// The window that tells the user a newer version is out: its version, its
// release notes and where to download it. It shows; it never installs.
class UpdateAlertController final : public ui::WindowController {
public:
    static constexpr Size kInitialContentSize{480, 200};
    static constexpr Size kMaximumContentSize{720, 480};

    static std::shared_ptr<UpdateAlertController> create(AppcastItem item, const std::string& applicationName,
                                                         const std::string& currentVersion);

    const AppcastItem& item() const { return item_; }
    const std::string& messageText() const { return messageText_; }
    const std::string& informativeText() const { return informativeText_; }

    UpdateAlertController(std::shared_ptr<ui::Window> window, AppcastItem item, std::string messageText,
                          std::string informativeText);

private:
    AppcastItem item_;
    std::string messageText_;
    std::string informativeText_;
};

} // namespace plat::upd
