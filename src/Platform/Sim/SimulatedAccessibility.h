/*
 * Declares the accessibility interface over the simulated desktop. SimulatedAccessibility answers
 * each ax::Interface call from a shared Desktop, and SimulatedObserver is the observer it hands
 * out for one process. The observer keeps its pid, its callback, the run loop it was added to and
 * a set of (element, notification) registrations. Desktop and SimulatedAccessibility reach these
 * fields directly as friends, since the observer has no accessors of its own.
 */
#pragma once

#include "Platform/Accessibility/Interface.h"
#include "Platform/Sim/Desktop.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace plat::sim {

// An observer of one simulated process. Its registrations are guarded by the
// desktop's lock; the run loop it delivers on is set from the creating thread.
class SimulatedObserver final : public ax::Observer {
public:
    SimulatedObserver(ax::Pid pid, ax::ObserverCallback callback) : pid_(pid), callback_(std::move(callback)) {}

    // Only the pointer is kept. It is stored atomically, so another thread reads either the old or
    // the new one. The run loop is not owned and must stay alive while it is stored here.
    void addToRunLoop(RunLoop& runLoop) override { runLoop_.store(&runLoop); }
    // Back to null, the state every new observer starts in.
    void removeFromRunLoop() override { runLoop_.store(nullptr); }

private:
    // The two friends read and change the fields below directly.
    friend class Desktop;
    friend class SimulatedAccessibility;

    const ax::Pid pid_;
    const ax::ObserverCallback callback_;
    std::atomic<RunLoop*> runLoop_{nullptr};
    // Being a set, registering the same element and notification twice keeps one entry. Entries
    // are ordered by element, then by name.
    std::set<std::pair<ElementId, std::string>> registrations_;
};

// The accessibility interface over the simulated desktop.
class SimulatedAccessibility final : public ax::Interface {
public:
    explicit SimulatedAccessibility(std::shared_ptr<Desktop> desktop) : desktop_(std::move(desktop)) {}

    bool isProcessTrusted() const override;
    ax::ElementRef createApplication(ax::Pid pid) override;
    ax::Error copyAttributeValue(const ax::ElementRef& element, const std::string& attribute,
                                 ax::Value& value) override;
    ax::Error copyAttributeValues(const ax::ElementRef& element, const std::string& attribute, long index,
                                  long maxValues, ax::Value::Array& values) override;
    ax::Error copyMultipleAttributeValues(const ax::ElementRef& element, const std::vector<std::string>& attributes,
                                          ax::Value::Array& values) override;
    ax::Error isAttributeSettable(const ax::ElementRef& element, const std::string& attribute,
                                  bool& settable) override;
    ax::Error setAttributeValue(const ax::ElementRef& element, const std::string& attribute,
                                const ax::Value& value) override;
    ax::Error performAction(const ax::ElementRef& element, const std::string& action) override;
    ax::Error getWindow(const ax::ElementRef& element, std::uint32_t& windowNumber) override;
    ax::Error createObserver(ax::Pid pid, ax::ObserverCallback callback, ax::ObserverRef& observer) override;
    ax::Error addNotification(const ax::ObserverRef& observer, const ax::ElementRef& element,
                              const std::string& notification) override;
    ax::Error removeNotification(const ax::ObserverRef& observer, const ax::ElementRef& element,
                                 const std::string& notification) override;

private:
    // With the desktop's lock held: the node a call addresses, or the error it answers.
    ax::Error checkLocked(const ax::ElementRef& element, Fault::Operation operation, const std::string& name,
                          Desktop::Node*& node);
    // Gives back both the observer and the node through its reference-to-pointer parameters.
    ax::Error checkObserverLocked(const ax::ObserverRef& observer, const ax::ElementRef& element,
                                  Fault::Operation operation, const std::string& notification,
                                  SimulatedObserver*& simulated, Desktop::Node*& node);
    ax::Error readLocked(const Desktop::Node& node, const std::string& attribute, ax::Value& value);
    ax::Error writeLocked(Desktop::Node& node, const std::string& attribute, const ax::Value& value);
    bool isSettableLocked(const Desktop::Node& node, const std::string& attribute);
    ax::Error actLocked(Desktop::Node& node, const std::string& action);
    void recordLocked(JournalEntry::Kind kind, const Desktop::Node& node, std::string target, const std::string& name,
                      const ax::Value& value, ax::Error result);
    bool supportsNotificationLocked(ax::Pid pid, const std::string& notification);

    std::shared_ptr<Desktop> desktop_;
};

} // namespace plat::sim
