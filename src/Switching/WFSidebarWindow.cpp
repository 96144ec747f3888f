/*
 * Turns a mostly horizontal trackpad swipe over the sidebar window into a `swipeLeft` or
 * `swipeRight` on its controller. The call comes only when the swipe has ended, and it is posted
 * to the main run loop after a delay.
 */
#include "Switching/WFSidebarWindow.h"

#include "Platform/Foundation/RunLoop.h"
#include "Switching/WFSidebarWindowController.h"

#include <cmath>

namespace {
constexpr char kSwipeMessage[] = "swipe";
}

void WFSidebarWindow::scrollWheel(const plat::ui::Event& event)
{
    // Events with no phase are ignored, and so are movements that are at least as vertical as
    // horizontal, so a tie counts as a scroll.
    if (event.phase == plat::ev::ScrollPhase::None || std::abs(event.scrollingDeltaX) <= std::abs(event.scrollingDeltaY))
        return;
    // Both the tracking handler and the delayed call hold only weak references, so neither keeps
    // the window or the controller alive.
    std::weak_ptr<WFSidebarWindow> weakSelf = std::static_pointer_cast<WFSidebarWindow>(shared_from_this());
    const bool inverted = event.isDirectionInvertedFromDevice;
    trackSwipeEvent(event, kSwipeDampenAmountMin, kSwipeDampenAmountMax,
                    [weakSelf, inverted](double amount, plat::ev::ScrollPhase phase, bool, bool&) {
                        if (phase != plat::ev::ScrollPhase::Ended)
                            return;
                        // The amount follows the deltas: turned, it follows the fingers.
                        const double towards = inverted ? amount : -amount;
                        auto self = weakSelf.lock();
                        auto controller =
                            self ? std::dynamic_pointer_cast<WFSidebarWindowController>(self->windowController())
                                 : nullptr;
                        // A swipe with an amount of exactly zero picks no side.
                        if (!controller || towards == 0)
                            return;
                        std::weak_ptr<WFSidebarWindowController> weakController = controller;
                        plat::RunLoop::main().perform(controller.get(), kSwipeMessage, kSwipeMessageDelay,
                                                      [weakController, towards] {
                                                          auto target = weakController.lock();
                                                          if (!target)
                                                              return;
                                                          towards < 0 ? target->swipeLeft() : target->swipeRight();
                                                      });
                    });
}
