#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace plat::ui {

// Owns a view made on first use (`loadView`) and hears when it is about to be
// shown or hidden. A window controller with it as content view controller
// calls the appear and disappear steps around showing and replacing it.
class ViewController {
public:
    virtual ~ViewController() = default;

    // The view, loaded the first time it is asked for.
    std::shared_ptr<View> view();
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }
    bool isViewLoaded() const { return view_ != nullptr; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Makes the view; the default is an empty plain view. Overrides set it with `setView`.
    virtual void loadView() { setView(View::create<View>()); }
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

private:
    std::shared_ptr<View> view_;
    std::string title_;
};

} // namespace plat::ui
