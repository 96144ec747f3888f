#include "Preferences/WFPreferencesAboutViewController.h"

#include "Interface/WFLabel.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Preferences/WFPreferencesWindowController.h"

namespace {

// The project page of every published package the program is built with or draws with.
constexpr const char* kProjectPages[] = {
    "https://github.com/gabime/spdlog",  "https://github.com/fmtlib/fmt",   "https://icu.unicode.org",
    "https://github.com/nlohmann/json",  "https://www.cairographics.org",   "https://gitlab.gnome.org/GNOME/pango",
    "https://xkbcommon.org",             "https://www.sqlite.org",          "https://curl.se",
    "https://pugixml.org",               "https://rsms.me/inter",           "https://dejavu-fonts.github.io",
};

constexpr double kTopSpacerHeight = 16;
// The About rows' texts are centred in their row rather than starting in the
// controls column: the row keeps a margin free at its right, and the label
// keeps the same at its left by saying that its content starts that far before
// every row's controls.
constexpr double kTextMargin = WFPreferencesSectionView::kTrailingMargin;
class FullRowLabel : public WFLabel {
public:
    double leadingInset() const override { return WFPreferencesSectionView::kControlsX - kTextMargin; }
};
// The pane area is what the preferences window leaves right of its source list
// and the one-point separator; an About row is 256 points narrower.
constexpr double kPaneWidth =
    WFPreferencesWindowController::kContentWidth - WFPreferencesWindowController::kSourceListWidth - 1;
constexpr double kTextWidth = kPaneWidth - 2 * WFPreferencesAboutViewController::kSideInset - 2 * kTextMargin;

std::shared_ptr<WFLabel> fullRowLabel(const std::string& text, bool multiLine)
{
    auto label = WFLabel::labelWithString<FullRowLabel>(text, multiLine);
    label->setPreferredMaxLayoutWidth(kTextWidth);
    return label;
}

} // namespace

std::shared_ptr<const plat::gfx::Image> WFPreferencesAboutViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconAbout");
}

std::string WFPreferencesAboutViewController::acknowledgements()
{
    std::string text = "Wayfold includes these great open source projects. Please see each project's page for its "
                       "notices and license information.\n\n";
    for (const char* page : kProjectPages)
        text += std::string("  \u2022  ") + page + "\n";
    return text;
}

void WFPreferencesAboutViewController::initSections()
{
    if (const auto& stack = stackView()) {
        plat::EdgeInsets insets = stack->edgeInsets();
        insets.left = insets.right = kSideInset;
        stack->setEdgeInsets(insets);
    }
    auto spacer = plat::ui::View::create<WFView>(plat::Rect(0, 0, 0, kTopSpacerHeight));
    addSectionView(WFPreferencesSectionView::newWithTitle(std::nullopt, std::nullopt, spacer));

    copyrightLabel_ = fullRowLabel(plat::mainBundle().copyright, false);
    copyrightLabel_->setAlignment(plat::gfx::TextAlignment::Center);
    addSectionView(WFPreferencesSectionView::newWithTitle(std::nullopt, std::nullopt, copyrightLabel_, true));

    acknowledgementsLabel_ = fullRowLabel(acknowledgements(), true);
    acknowledgementsLabel_->setSelectable(true);
    addSectionView(WFPreferencesSectionView::newWithTitle(std::nullopt, std::nullopt, acknowledgementsLabel_, true));
}
