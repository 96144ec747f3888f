#pragma once

#include "Interface/WFControl.h"
#include "Interface/WFSourceListView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <string>

class WFPreferencesManager;
class WFPreferencesSectionView;
class WFScrollView;
class WFStackView;

// The base of every preferences pane: a vertical stack of section rows in a
// scroll view that never scrolls with the wheel. A pane makes its controls and
// rows once (`initSections`) and binds them to the settings every time it is
// about to appear (`bindControls`), so it always shows what is stored.
// Make a pane with `make<Pane>(store)`, which runs `initSections` once.
class WFPreferencesViewController : public plat::ui::ViewController,
                                   public WFSourceListItem,
                                   public std::enable_shared_from_this<WFPreferencesViewController> {
public:
    template <class Pane> static std::shared_ptr<Pane> make(std::shared_ptr<WFPreferencesManager> preferencesManager)
    {
        auto pane = std::make_shared<Pane>();
        pane->initWithPreferencesManager(std::move(preferencesManager));
        return pane;
    }

    ~WFPreferencesViewController() override = default;

    // The pane's title and icon in the source list.
    std::string title() const override = 0;
    std::shared_ptr<const plat::gfx::Image> icon() const override { return nullptr; }
    // The pane's identifier, which its view carries too; empty for a pane without one.
    virtual std::string identifier() const { return {}; }

    void viewWillAppear() override;
    void viewDidAppear() override;

    const std::shared_ptr<WFPreferencesManager>& preferencesManager() const { return preferencesManager_; }
    const std::shared_ptr<WFScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<WFStackView>& stackView() const { return stackView_; }

protected:
    // Makes the view, the scroll view and the stack of rows, then `initSections`.
    void initWithPreferencesManager(std::shared_ptr<WFPreferencesManager> preferencesManager);

    // Each pane makes its controls and rows here, once.
    virtual void initSections() {}
    // Each pane binds its controls here, every time it is about to appear.
    virtual void bindControls() {}

    // Adds a row to the stack, as wide as the stack's content; 32 points follow
    // it unless a trailing spacing is given. A row is most often a section row;
    // a pane may add a plain view of its own layout as a row too.
    void addSectionView(const std::shared_ptr<plat::ui::View>& row);
    void addSectionView(const std::shared_ptr<plat::ui::View>& row, double trailingSpacing);

    // Binds a control to a setting of the store, or to another model's property.
    void bindControl(WFControl& control, const std::string& key);
    void bindControl(WFControl& control, std::shared_ptr<plat::KeyValueCoding> model, const std::string& key);

private:
    std::shared_ptr<WFPreferencesManager> preferencesManager_;
    std::shared_ptr<WFScrollView> scrollView_;
    std::shared_ptr<WFStackView> stackView_;
};
