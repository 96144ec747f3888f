#include "Preferences/WFPreferencesViewController.h"

#include "Interface/WFScrollView.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesSectionView.h"

namespace {

// The pane's view: the scroll view fills it, and the stack of rows is as wide
// as the scroll view and as high as its rows need; each row is as wide as the
// stack inside its insets.
class PaneView : public WFView {
public:
    PaneView(std::shared_ptr<WFScrollView> scrollView, std::shared_ptr<WFStackView> stackView)
        : scrollView_(std::move(scrollView)), stackView_(std::move(stackView))
    {
    }

    void layout() override
    {
        const plat::Rect area = bounds();
        scrollView_->setFrame(area);
        const plat::EdgeInsets insets = stackView_->edgeInsets();
        const double rowWidth = std::max(0.0, area.width() - insets.left - insets.right);
        for (const auto& row : stackView_->views())
            row->setFrameSize({rowWidth, row->frame().height()});
        stackView_->setFrame(plat::Rect(0, 0, area.width(), stackView_->fittingSize().height));
    }

private:
    std::shared_ptr<WFScrollView> scrollView_;
    std::shared_ptr<WFStackView> stackView_;
};

} // namespace

void WFPreferencesViewController::initWithPreferencesManager(std::shared_ptr<WFPreferencesManager> preferencesManager)
{
    preferencesManager_ = std::move(preferencesManager);

    scrollView_ = plat::ui::View::create<WFScrollView>();
    scrollView_->setHasVerticalScroller(false);
    scrollView_->setForwardsAllScrollEvents(true); // the pane never scrolls with the wheel
    stackView_ = plat::ui::View::create<WFStackView>();
    stackView_->setOrientation(plat::ui::Orientation::Vertical);
    stackView_->setAlignment(plat::ui::LayoutAttribute::Top);
    stackView_->setEdgeInsets({32, 0, 32, 0});
    stackView_->setSpacing(32);
    scrollView_->setDocumentView(stackView_);

    auto view = plat::ui::View::create<PaneView>(scrollView_, stackView_);
    view->setIdentifier(identifier());
    view->addSubview(scrollView_);
    setView(view);

    initSections();
}

void WFPreferencesViewController::viewWillAppear()
{
    plat::ui::ViewController::viewWillAppear();
    bindControls();
    scrollView_->contentView()->scrollToPoint({0, 0});
}

void WFPreferencesViewController::viewDidAppear()
{
    // The platform would flash the scrollers here; overlay scrollers without a
    // pointer over them draw nothing on the simulated desktop.
    plat::ui::ViewController::viewDidAppear();
}

void WFPreferencesViewController::addSectionView(const std::shared_ptr<plat::ui::View>& row)
{
    if (!row)
        return;
    stackView_->addView(row, plat::ui::StackGravity::Center);
    if (auto paneView = view())
        paneView->setNeedsLayout();
}

void WFPreferencesViewController::addSectionView(const std::shared_ptr<plat::ui::View>& row,
                                                 double trailingSpacing)
{
    if (!row)
        return;
    addSectionView(row);
    stackView_->setCustomSpacing(trailingSpacing, *row);
}

void WFPreferencesViewController::bindControl(WFControl& control, const std::string& key)
{
    bindControl(control, preferencesManager_, key);
}

void WFPreferencesViewController::bindControl(WFControl& control, std::shared_ptr<plat::KeyValueCoding> model,
                                              const std::string& key)
{
    control.bind(std::move(model), key); // an unknown key is logged and leaves the control unbound
}
