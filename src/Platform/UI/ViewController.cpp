/*
 * Builds the view lazily, running loadView on the first request.
 */
#include "Platform/UI/ViewController.h"

namespace plat::ui {

std::shared_ptr<View> ViewController::view()
{
    if (!view_)
        loadView();
    return view_;
}

} // namespace plat::ui
