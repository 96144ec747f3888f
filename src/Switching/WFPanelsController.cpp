#include "Switching/WFPanelsController.h"

#include "Input/WFActionDispatcher.h"
#include "Platform/Foundation/RunLoop.h"
#include "Switching/WFOutlineActions.h"

namespace {
constexpr const char* kShowPanelsKey = "showPanels";
}

std::shared_ptr<WFPanelsController> WFPanelsController::create(const std::shared_ptr<WFActionDispatcher>& actionDispatcher)
{
    auto controller = std::make_shared<WFPanelsController>(actionDispatcher);
    controller->init();
    return controller;
}

WFPanelsController::WFPanelsController(const std::shared_ptr<WFActionDispatcher>& actionDispatcher)
    : actionDispatcher_(actionDispatcher)
{
}

WFPanelsController::~WFPanelsController() { plat::RunLoop::main().cancelPrevious(this); }

void WFPanelsController::init()
{
    outlineController_ = WFOutlineController::create();
    outlineController_->setAllowsSelection(true);
    outlineController_->setGroupRowViewStyle(0);
    outlineController_->setItemRowViewStyle(3);
    outlineController_->actions()->setQueueActivateActions(true);
}

void WFPanelsController::showPanels()
{
    panelsActive_ = true;
    showPanelsNow();
}

void WFPanelsController::showPanelsAfterDelay()
{
    panelsActive_ = true;
    const std::weak_ptr<WFPanelsController> weakSelf = weak_from_this();
    plat::RunLoop::main().perform(this, kShowPanelsKey, kShowDelay, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->showPanelsNow();
    });
}

void WFPanelsController::showPanelsNow() { panelsVisible_ = true; }

void WFPanelsController::hidePanels()
{
    plat::RunLoop::main().cancelPrevious(this, kShowPanelsKey);
    panelsActive_ = false;
    if (!panelsVisible_) {
        outlineController_->actions()->performQueuedActivateAction();
        return;
    }
    if (auto dispatcher = actionDispatcher())
        dispatcher->switchInputSourceBackIfNeeded();
    panelsVisible_ = false;
}

void WFPanelsController::layoutPanels() {}

void WFPanelsController::makeCommandTextViewFirstResponder() {}

void WFPanelsController::keyDownInCommandTextView(const plat::ev::Event& event)
{
    commandString_ += event.characters;
    if (auto dispatcher = actionDispatcher())
        dispatcher->commandStringChanged();
}

std::string WFPanelsController::commandString() const { return commandString_; }

void WFPanelsController::setCommandString(const std::string& string) { commandString_ = string; }

void WFPanelsController::setVerticalAlignment(std::string alignment) { verticalAlignment_ = std::move(alignment); }
