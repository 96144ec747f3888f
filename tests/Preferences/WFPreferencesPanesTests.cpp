/*
 * Tests the General, Gestures, Appearance and About preference panes against a fresh settings
 * store on the sidebar test desktop. Each test makes a pane with shownPane, clicks its controls or
 * drives them through the simulated menus and keyboard, and then checks two places: the store's
 * keys, and live components such as the appearance, the panel window and the sidebar. Layout
 * checks call layOut first, so frames are measured in the 670 by 620 pane area. The store is a
 * fixture field, so every pane made in one test reads and writes the same settings.
 */
#include "Input/WFActionDispatcher.h"
#include "Interface/WFAppearance.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Interface/WFStackView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/VisualEffectView.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesAboutViewController.h"
#include "Preferences/WFPreferencesAppearanceViewController.h"
#include "Preferences/WFPreferencesGeneralViewController.h"
#include "Preferences/WFPreferencesGesturesViewController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Switching/SidebarWorld.h"
#include "Switching/WFPanelWindowController.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wftest {
namespace {

using ::testing::ElementsAre;
using plat::Value;

// Collects the titles of the pop-up's current options in menu order, so a whole list can be
// compared at once with ElementsAre.
std::vector<std::string> titles(const WFPopUpButton& popUp)
{
    std::vector<std::string> result;
    for (const auto& option : popUp.currentOptions())
        result.push_back(option.title);
    return result;
}

// The panes over a fresh settings store, on a desktop with two screens whose
// keyboard has the U.S. layout alone.
class PreferencesPanes : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        // The store gets the current appearance before any pane is made. Theme and text-size
        // changes made through the appearance pane can then be read back from
        // WFAppearance::currentAppearence.
        store->setAppearance(WFAppearance::currentAppearence());
    }

    // What a pane shows as it appears: its controls bound to the stored settings.
    template <class Pane> std::shared_ptr<Pane> shownPane()
    {
        // Every pane in a test is made over the fixture's store, so settings written by one pane
        // are seen by the others.
        auto pane = WFPreferencesViewController::make<Pane>(store);
        // viewWillAppear loads the stored values into the controls. Tests call it again later to
        // check that a pane re-reads the store.
        pane->viewWillAppear();
        return pane;
    }
    // The pane laid out in the preferences window's 670-point-wide pane area.
    static void layOut(WFPreferencesViewController& pane)
    {
        // Section views place their controls within this width, so frame checks only hold after
        // this layout.
        pane.view()->setFrame(plat::Rect(0, 0, 670, 620));
        pane.view()->layoutSubtreeIfNeeded();
    }
    // The user picks `title` from the pop-up's menu.
    void choose(WFPopUpButton& popUp, const std::string& title)
    {
        // The answer has to be queued before the click that opens the menu, so the simulated menu
        // picks `title` when popUp shows it.
        desktop().menus()->answerNextClick({title});
        desktop().menus()->click([&] { popUp.popUp(); });
    }

    std::shared_ptr<WFPreferencesManager> store = std::make_shared<WFPreferencesManager>();
};

TEST_F(PreferencesPanes, TheKeyboardLayoutPopUpListsTheEnabledSourcesEachTimeItOpens)
{
    auto pane = shownPane<WFPreferencesGeneralViewController>();
    auto& popUp = *pane->searchInputSourcePopUpButton();
    layOut(*pane);
    // The pop-up starts at the sections' shared controls column and is 200 points wide.
    EXPECT_EQ(popUp.frame().minX(), WFPreferencesSectionView::kControlsX);
    EXPECT_EQ(popUp.frame().width(), 200);
    // The borderless 300 by 40 window only has to host the pop-up.
    auto window = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 40), plat::ui::WindowStyleBorderless);
    window->setContentView(pane->searchInputSourcePopUpButton()); // menus open over a window

    // At first the keyboard has only U.S. enabled, so the list holds U.S. after the default item.
    // The first item stores kWFInputSourceIdNone, not a layout id.
    choose(popUp, "U.S.");
    EXPECT_THAT(titles(popUp), ElementsAre("Use Current (default)", "U.S."));
    EXPECT_EQ(popUp.currentOptions()[0].value, Value(kWFInputSourceIdNone));
    EXPECT_EQ(popUp.currentOptions()[1].value, Value("com.apple.keylayout.US"));

    // Layouts enabled while the pane is open show up the next time the menu opens, in the keyboard's order.
    ASSERT_TRUE(desktop().keyboard()->setEnabledLayouts({"German", "US", "Russian"}));
    // Choosing reopens the menu, which rebuilds the list from the newly enabled layouts. The four
    // items follow the keyboard's order, not the alphabet, and German's source id is written to
    // the store.
    choose(popUp, "German");
    EXPECT_THAT(titles(popUp), ElementsAre("Use Current (default)", "German", "U.S.", "Russian"));
    EXPECT_EQ(popUp.titleOfSelectedItem(), "German");
    EXPECT_EQ(store->valueForKey("inputSourceIdToUse"), Value("com.apple.keylayout.German"));

    // A layout disabled since shows the first item while the stored choice stays.
    ASSERT_TRUE(desktop().keyboard()->setEnabledLayouts({"US"}));
    // On appearing, the pane looks for the stored id among the enabled layouts. German is missing,
    // so the selection falls back to item 0 and the store is left as it was.
    pane->viewWillAppear();
    EXPECT_EQ(popUp.titleOfSelectedItem(), "Use Current (default)");
    EXPECT_EQ(store->valueForKey("inputSourceIdToUse"), Value("com.apple.keylayout.German"));
    // Only an explicit pick of the first item replaces the stored layout with the none id.
    choose(popUp, "Use Current (default)");
    EXPECT_EQ(store->valueForKey("inputSourceIdToUse"), Value(kWFInputSourceIdNone));
}

TEST_F(PreferencesPanes, EachCheckboxAndRadioGroupWritesItsSetting)
{
    auto general = shownPane<WFPreferencesGeneralViewController>();
    // Both panes write into the one fixture store.
    auto gestures = shownPane<WFPreferencesGesturesViewController>();
    // Each case pairs a settings key with one user action and the value the store must hold after
    // that single click from the fresh store.
    struct Case {
        std::string key;
        std::function<void()> userChange;
        Value stored;
    };
    const std::vector<Case> cases = {
        {"workspacePressDockIconWhenActivatingApplication",
         [&] { general->pressDockIconWhenActivatingApplication()->performClick(); }, Value(false)},
        {"workspaceEnableAlternativeSwitchingMethod",
         [&] { general->enableAlternativeSwitchingMethodCheckbox()->performClick(); }, Value(true)},
        {"sidebarShowDockIconStatus", [&] { general->showDockIconStatusCheckbox()->performClick(); }, Value(false)},
        {"inputDoubleTouchSwitchGestureActive",
         [&] { gestures->doubleTouchSwitchGestureActiveCheckbox()->performClick(); }, Value(true)},
        {"inputSlideGestureSelectionMode",
         [&] { gestures->switchGestureSelectionModeOptions()->radioButtons().at(1)->performClick(); },
         Value(WFSlideGestureSelectionModeSidebar)},
        {"gestureSwitcherSpacesOption",
         [&] { gestures->spacesOptionOptions()->radioButtons().at(2)->performClick(); }, Value(WFSpacesOptionVisible)},
    };
    // The cases run in order against one store. Every key is different, so no case undoes an
    // earlier one.
    for (const auto& each : cases) {
        each.userChange();
        // Streaming the key into the failure message names the failing case.
        EXPECT_EQ(store->valueForKey(each.key), each.stored) << each.key;
    }
    // Appearing again shows what is stored.
    gestures->viewWillAppear();
    EXPECT_EQ(gestures->spacesOptionOptions()->currentValue(), Value(WFSpacesOptionVisible));
    EXPECT_EQ(gestures->doubleTouchSwitchGestureActiveCheckbox()->state(), plat::ui::ControlState::On);
}

TEST_F(PreferencesPanes, TheGesturesPaneOffersThreeSpacesOptionsUnderItsPicture)
{
    auto pane = shownPane<WFPreferencesGesturesViewController>();
    // Reads the value of each spaces radio in the order the buttons are shown.
    std::vector<Value> values;
    for (const auto& button : pane->spacesOptionOptions()->radioButtons())
        values.push_back(button->currentValue());
    EXPECT_THAT(values, ElementsAre(Value(WFSpacesOptionAll), Value(WFSpacesOptionVisibleAndFullScreen),
                                    Value(WFSpacesOptionVisible)));
    EXPECT_EQ(pane->switchGestureSelectionModeOptions()->orientation(), plat::ui::Orientation::Vertical);

    layOut(*pane);
    const auto rows = pane->stackView()->views();
    // The stack holds four rows. Each gap is measured from the bottom of one row to the top of the
    // next, so y grows downward here.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1]->frame().minY() - rows[0]->frame().maxY(), 16) << "the picture stands close to its checkbox";
    EXPECT_EQ(rows[2]->frame().minY() - rows[1]->frame().maxY(), 32);
    const auto& picture = pane->gestureImageView();
    ASSERT_NE(picture->image(), nullptr);
    // The view shows the named picture at its own 120 by 80 size, without scaling.
    EXPECT_EQ(picture->image(), plat::ui::NamedImages::imageNamed(WFPreferencesGesturesViewController::kGesturePictureName));
    EXPECT_EQ(picture->frame().size, (plat::Size{120, 80}));
    EXPECT_EQ(picture->image()->size(), (plat::Size{120, 80}));
}

TEST_F(PreferencesPanes, ThemeAndTextSizeReachTheAppearanceAndRedrawPanelsAndSidebars)
{
    // The panel controller and a shown sidebar are set up first, so their widths at the starting
    // text size can be compared with the widths after the change.
    auto panel = WFPanelWindowController::windowController();
    auto sidebar = shownSidebar();
    const double panelWidth = panel->window()->width();
    const double sidebarWidth = sidebar->contentView()->contentWidth();
    auto pane = shownPane<WFPreferencesAppearanceViewController>();
    auto& slider = *pane->contentSizeSlider();
    // Five ticks, 0 to 4, with only tick values allowed. Tick 0 is labelled Small and tick 4
    // Large, and the slider's value is the appearance's contentSize as a double.
    EXPECT_EQ(slider.slider()->numberOfTickMarks(), 5);
    EXPECT_TRUE(slider.slider()->allowsTickMarkValuesOnly());
    EXPECT_EQ(slider.tickMarkLabels().at(0)->stringValue(), "Small");
    EXPECT_EQ(slider.tickMarkLabels().at(4)->stringValue(), "Large");
    auto appearance = WFAppearance::currentAppearence();
    EXPECT_EQ(slider.currentValue(), Value(double(appearance->contentSize())));

    // The user drags the knob near the middle tick; it rests on the tick.
    slider.setFrame(plat::Rect({0, 0}, slider.intrinsicContentSize()));
    slider.layoutSubtreeIfNeeded();
    auto window = std::make_shared<plat::ui::Window>(slider.frame(), plat::ui::WindowStyleBorderless);
    window->setContentView(pane->contentSizeSlider());
    // Converts a slider-local point at half the slider's height into window coordinates
    // (conversion to nullptr), then sends a press and a release there.
    auto clickAt = [&](double x) { // x in the slider, at the knob's height
        const plat::Point point = slider.convertPointToView({x, WFSlider::kSliderHeight / 2}, nullptr);
        window->sendEvent(plat::ui::Event::mouseDown(point));
        window->sendEvent(plat::ui::Event{plat::ui::Event::Type::MouseUp, point, {}, 0, 0, 1});
    };
    // A click 4 points right of tick 2 settles on tick 2, because only tick values are allowed.
    // The store gets 2 and the appearance's content size becomes 2.
    clickAt(slider.xOfTickMark(2) + 4);
    EXPECT_EQ(store->valueForKey("appearanceContentSize"), Value(2));
    EXPECT_EQ(appearance->contentSize(), 2);
    clickAt(slider.xOfTickMark(4));
    EXPECT_EQ(appearance->contentSize(), 4);
    // The panel window's width is recomputed by windowWidth from the controller's width and size
    // 4. Both the panel and the sidebar must end wider than at the start.
    EXPECT_EQ(panel->window()->width(), WFPanelWindowController::windowWidth(panel->width(), 4));
    EXPECT_GT(panel->window()->width(), panelWidth);
    EXPECT_GT(sidebar->contentView()->contentWidth(), sidebarWidth);

    // Dark, then back to light: the theme reaches the appearance and the windows' backdrops follow.
    using Material = plat::ui::VisualEffectView::Material;
    // Radio 2 is vibrant dark and radio 1 vibrant light. The sidebar's backdrop material is
    // Sidebar in the dark theme and Popover in the light one.
    pane->appearanceThemeOptions()->radioButtons().at(2)->performClick();
    EXPECT_EQ(store->valueForKey("appearanceTheme"), Value(WFAppearanceNamedVibrantDark));
    EXPECT_EQ(appearance->theme(), WFAppearanceNamedVibrantDark);
    EXPECT_EQ(sidebar->contentView()->material(), Material::Sidebar);
    pane->appearanceThemeOptions()->radioButtons().at(1)->performClick();
    EXPECT_EQ(appearance->theme(), WFAppearanceNamedVibrantLight);
    EXPECT_EQ(sidebar->contentView()->material(), Material::Popover);
}

TEST_F(PreferencesPanes, TheAboutPaneShowsTheNoticeAndOneLinePerProject)
{
    auto pane = shownPane<WFPreferencesAboutViewController>();
    EXPECT_EQ(pane->copyrightLabel()->stringValue(), plat::mainBundle().copyright);
    EXPECT_FALSE(plat::mainBundle().copyright.empty());
    EXPECT_TRUE(pane->acknowledgementsLabel()->isSelectable());

    const std::string text = WFPreferencesAboutViewController::acknowledgements();
    // rfind from position 0 can only match at 0, so this checks that the text begins with the
    // sentence.
    EXPECT_EQ(text.rfind("Wayfold includes these great open source projects. ", 0), 0u);
    // The introduction ends at the first blank line, and the project lines follow it.
    const auto blank = text.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    std::size_t lines = 0;
    for (std::size_t start = blank + 2; start < text.size();) {
        const auto end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every project line ends with a line break";
        EXPECT_EQ(text.compare(start, 15, "  \u2022  https://"), 0) << text.substr(start, end - start);
        ++lines;
        start = end + 1;
    }
    // At least ten project lines must be present.
    EXPECT_GE(lines, 10u);

    // Every row is 256 points narrower than the pane; the texts are centred in them.
    layOut(*pane);
    EXPECT_EQ(pane->stackView()->edgeInsets().top, 32);
    const auto rows = pane->stackView()->views();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        // 128 points on each side: 670 − 2 × 128 = 414, the 256-point narrowing the comment above
        // describes.
        EXPECT_EQ(row->frame().minX(), 128);
        EXPECT_EQ(row->frame().width(), 414);
    }
    EXPECT_EQ(rows[0]->frame().height(), 16);
    for (const auto& label : {pane->copyrightLabel(), pane->acknowledgementsLabel()}) {
        const plat::Rect frame = label->frame();
        // Centred means the left margin (minX) equals the right margin (414 − maxX) within the
        // row.
        EXPECT_EQ(frame.minX(), 414 - frame.maxX()) << label->stringValue();
    }
}

} // namespace
} // namespace wftest
