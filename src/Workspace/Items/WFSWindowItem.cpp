/*
 * Gives a window item its item behaviour and the values derived from its stored fields. The title
 * falls back to the application name, and badge and activity come from the owning process. Space
 * lists are asked of the window server on each call, and the ignore date is kept in one atomic
 * double, with negative infinity meaning unset.
 */
#include "Workspace/Items/WFSWindowItem.h"

#include "Platform/Accessibility/Constants.h"
#include "Workspace/Items/WFSActivateWindowOperation.h"
#include "Workspace/Items/WFSFrameConstrainer.h"
#include "Workspace/Items/WFSProcessItem.h"

void WFSWindowItem::activate()
{
    if (auto operation = activateWindowOperation())
        operation->run();
}

std::string WFSWindowItem::title() const
{
    std::string stored = storedTitle();
    return stored.empty() ? applicationName() : stored;
}

void WFSWindowItem::readTitle(const std::function<void(std::string_view)>& read) const
{
    // The application name is read outside the title's lock.
    bool isEmpty = false;
    // The callback gets the stored title only when it is non-empty; otherwise it runs once, after
    // this read returns, with the application name.
    readStoredTitle([&](std::string_view stored) {
        if (stored.empty())
            isEmpty = true;
        else
            read(stored);
    });
    if (isEmpty)
        read(applicationName());
}

std::optional<std::string> WFSWindowItem::badge() const
{
    auto owner = process();
    return owner ? owner->badge() : std::nullopt;
}

bool WFSWindowItem::isActive() const
{
    auto owner = process();
    return owner && owner->activeWindowItem().get() == this;
}

void WFSWindowItem::setSubrole(const std::string& subrole)
{
    subrole_.store(subrole);
    // Both tests run and neither clears a flag, so a window whose subrole changes from standard to
    // dialog reports both.
    if (subrole == plat::ax::NSAccessibilityStandardWindowSubrole)
        standardWindow_.store(true);
    if (subrole == plat::ax::NSAccessibilityDialogSubrole)
        dialogWindow_.store(true);
}

std::vector<WFCoreGraphics::SpaceId> WFSWindowItem::allSpaces() const
{
    return WFCoreGraphics::spacesForWindow(windowId(), plat::ws::kSpaceMaskAll);
}

std::vector<WFCoreGraphics::SpaceId> WFSWindowItem::visibleSpaces() const
{
    return WFCoreGraphics::spacesForWindow(windowId(), plat::ws::kSpaceMaskVisible);
}

std::optional<WFCoreGraphics::SpaceId> WFSWindowItem::fullscreenSpace() const
{
    // The first full-screen space in the order spacesForWindow returns wins; no full-screen space
    // gives nothing.
    for (WFCoreGraphics::SpaceId space : allSpaces()) {
        if (WFCoreGraphics::typeOfSpace(space) == WFCoreGraphics::kSpaceTypeFullScreen)
            return space;
    }
    return std::nullopt;
}

std::optional<double> WFSWindowItem::ignoreUntilDate() const
{
    double date = ignoreUntilDate_.load();
    return date == kUnset ? std::nullopt : std::optional(date);
}

void WFSWindowItem::setIgnoreUntilDate(std::optional<double> date)
{
    // A stored negative infinity reads back as nothing, so that value cannot be kept as a date.
    ignoreUntilDate_.store(date.value_or(kUnset));
}

void WFSWindowItem::setNeedsConstrainFrame(bool)
{
    if (auto constrainer = WFSFrameConstrainer::shared())
        constrainer->setNeedsConstrainFrame(std::static_pointer_cast<WFSWindowItem>(shared_from_this()));
}
