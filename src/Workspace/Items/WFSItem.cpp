/*
 * Implements the title and process accessors of WFSItem. The icon and application name are read
 * through the weak process link. Titles are stored decomposed, and each change of title or process
 * takes a fresh text stamp.
 */
#include "Workspace/Items/WFSItem.h"

#include "Platform/Foundation/Text.h"
#include "Workspace/Items/WFSProcessItem.h"

std::string WFSItem::icon() const
{
    auto owner = process();
    // A missing or already released process gives an empty handle, not an error.
    return owner ? owner->icon() : std::string();
}

std::string WFSItem::title() const
{
    return storedTitle();
}

void WFSItem::readTitle(const std::function<void(std::string_view)>& read) const
{
    readStoredTitle(read);
}

void WFSItem::setTitle(const std::string& title)
{
    title_.store(plat::text::decomposed(title));
    textDidChange();
}

bool WFSItem::setTitleIfChanged(const std::string& title)
{
    std::string decomposed = plat::text::decomposed(title);
    // The text is decomposed before the comparison, so a precomposed and a decomposed spelling of
    // the same title count as equal and take no new stamp.
    if (title_.load() == decomposed)
        return false;
    title_.store(std::move(decomposed));
    textDidChange();
    return true;
}


std::string WFSItem::applicationName() const
{
    auto owner = process();
    return owner ? owner->title() : std::string();
}

void WFSItem::setProcess(const std::shared_ptr<WFSProcessItem>& process)
{
    process_.store(process);
    // A change of process changes applicationName(), so it takes a new text stamp just as a title
    // change does.
    textDidChange();
    bundleIdentifier_.store(process ? std::optional(process->runningApplication()->bundleIdentifier()) : std::nullopt);
}
