#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Workspace/Base/WAXElement.h"
#include "Workspace/Base/WFCoreGraphics.h"
#include "Workspace/Base/WFSWindowInfo.h"
#include "Workspace/Items/WFSItem.h"
#include "Workspace/Items/WFSWindowItemInterface.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFSActivateWindowOperation;
class WFSWindowTabGroupItem;

// One window of an application. Created with window number 0 and the null frame;
// the state manager fills it in. The fields the application's queue writes (the
// description, tab group element, irrelevant elements) are atomic, as is every
// field that queue reads.
class WFSWindowItem : public WFSItem, public WFSWindowItemInterface {
public:
    // Item behaviour. Activating runs the window's activation operation.
    void activate() override;
    std::string title() const override;
    void readTitle(const std::function<void(std::string_view)>& read) const override;
    std::optional<std::string> badge() const override;
    bool isActive() const override;

    // Window verbs: nothing in the base.
    void close() override {}
    void minimize() override {}
    void makeFrame(const plat::Rect&) override {}
    plat::Rect frame() const override { return frame_.load(); }
    void setFrame(const plat::Rect& frame) { frame_.store(frame); }
    bool isMinimized() const override { return minimized_.load(); }
    void setMinimized(bool minimized) { minimized_.store(minimized); }

    // The stored title has no characters (the application name shows instead).
    bool titleIsEmpty() const { return storedTitle().empty(); }

    std::uint32_t windowId() const { return windowId_.load(); }
    void setWindowId(std::uint32_t windowId) { windowId_.store(windowId); }
    std::string subrole() const { return subrole_.load(); }
    // Records the subrole; the standard-window and dialog flags are set once and never cleared.
    void setSubrole(const std::string& subrole);
    bool isStandardWindow() const { return standardWindow_.load(); }
    bool isDialogWindow() const { return dialogWindow_.load(); }
    bool hasBeenOnscreen() const { return hasBeenOnscreen_.load(); }
    void setHasBeenOnscreen(bool onscreen) { hasBeenOnscreen_.store(onscreen); }
    // The latest window-server description; written on the application's queue.
    std::shared_ptr<WFSWindowInfo> info() const { return info_.load(); }
    void setInfo(std::shared_ptr<WFSWindowInfo> info) { info_.store(std::move(info)); }
    // The spaces the window is on, asked of the window server each time.
    std::vector<WFCoreGraphics::SpaceId> allSpaces() const;
    std::vector<WFCoreGraphics::SpaceId> visibleSpaces() const;
    // The first of `allSpaces` that is a full-screen space.
    std::optional<WFCoreGraphics::SpaceId> fullscreenSpace() const;
    std::string screenUUID() const { return screenUUID_.load(); }
    void setScreenUUID(std::string uuid) { screenUUID_.store(std::move(uuid)); }

    std::shared_ptr<WFSWindowTabGroupItem> tabGroupItem() const { return tabGroupItem_.load().lock(); }
    void setTabGroupItem(const std::shared_ptr<WFSWindowTabGroupItem>& item) { tabGroupItem_.store(item); }
    std::shared_ptr<WAXElement> tabGroupElement() const { return tabGroupElement_.load(); }
    void setTabGroupElement(std::shared_ptr<WAXElement> element) { tabGroupElement_.store(std::move(element)); }
    std::vector<std::shared_ptr<WAXElement>> irrelevantElements() const { return irrelevantElements_.load(); }
    void setIrrelevantElements(std::vector<std::shared_ptr<WAXElement>> elements)
    {
        irrelevantElements_.store(std::move(elements));
    }

    // Created together with the item by the observer that discovers the window.
    std::shared_ptr<WFSActivateWindowOperation> activateWindowOperation() const { return activateWindowOperation_.load(); }
    void setActivateWindowOperation(std::shared_ptr<WFSActivateWindowOperation> operation)
    {
        activateWindowOperation_.store(std::move(operation));
    }

    // Frame constraining leaves the window alone until this absolute time; nothing: unset.
    std::optional<double> ignoreUntilDate() const;
    void setIgnoreUntilDate(std::optional<double> date);

    // Asks for the window's frame to be checked against the area the sidebars
    // leave free (the flag is not looked at).
    void setNeedsConstrainFrame(bool needs);

protected:
    WFSWindowItem() = default;

private:
    static constexpr double kUnset = -std::numeric_limits<double>::infinity();

    std::atomic<std::uint32_t> windowId_{0};
    plat::LockedValue<std::string> subrole_;
    std::atomic<bool> standardWindow_{false};
    std::atomic<bool> dialogWindow_{false};
    std::atomic<bool> hasBeenOnscreen_{false};
    plat::LockedValue<std::shared_ptr<WFSWindowInfo>> info_;
    plat::LockedValue<std::string> screenUUID_;
    plat::LockedValue<plat::Rect> frame_{plat::Rect::null()};
    std::atomic<bool> minimized_{false};
    plat::LockedValue<std::weak_ptr<WFSWindowTabGroupItem>> tabGroupItem_;
    plat::LockedValue<std::shared_ptr<WAXElement>> tabGroupElement_;
    WFSAtomicArray<WAXElement> irrelevantElements_;
    std::atomic<double> ignoreUntilDate_{kUnset};
    plat::LockedValue<std::shared_ptr<WFSActivateWindowOperation>> activateWindowOperation_;
};

using WFSWindowItemRef = std::shared_ptr<WFSWindowItem>;
