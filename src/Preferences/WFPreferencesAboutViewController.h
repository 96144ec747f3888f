#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

class WFLabel;

// The About pane: the ownership notice and the open source projects Wayfold
// is built with. Nothing here is bound to a setting.
class WFPreferencesAboutViewController : public WFPreferencesViewController {
public:
    // The rows stand this far inside the stack on either side.
    static constexpr double kSideInset = 128;

    std::string title() const override { return "About"; }
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    // The acknowledgements: two sentences, an empty line, then one line per project.
    static std::string acknowledgements();

    const std::shared_ptr<WFLabel>& copyrightLabel() const { return copyrightLabel_; }
    const std::shared_ptr<WFLabel>& acknowledgementsLabel() const { return acknowledgementsLabel_; }

protected:
    void initSections() override;

private:
    std::shared_ptr<WFLabel> copyrightLabel_;
    std::shared_ptr<WFLabel> acknowledgementsLabel_;
};
