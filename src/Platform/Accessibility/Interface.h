#pragma once

#include "Platform/Accessibility/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class RunLoop;
}

namespace plat::ax {

// A notification source for one process. Its callbacks arrive on the run loop it
// was added to, and only while it stays there.
class Observer {
public:
    virtual ~Observer() = default;
    virtual void addToRunLoop(RunLoop& runLoop) = 0;
    virtual void removeFromRunLoop() = 0;
};

using ObserverRef = std::shared_ptr<Observer>;
using ObserverCallback =
    std::function<void(const ObserverRef& observer, const ElementRef& element, const std::string& notification)>;

// The accessibility interface to other applications' user interfaces. Every call
// answers an error code; results come back through the reference parameters and
// are only meaningful on success.
class Interface {
public:
    virtual ~Interface() = default;

    // The interface of the current application context; aborts when none was
    // registered, which is a programming error.
    static Interface& current();

    virtual bool isProcessTrusted() const = 0;

    virtual ElementRef createApplication(Pid pid) = 0;

    virtual Error copyAttributeValue(const ElementRef& element, const std::string& attribute, Value& value) = 0;
    // At most `maxValues` values of an array attribute, from `index` on.
    virtual Error copyAttributeValues(const ElementRef& element, const std::string& attribute, long index,
                                      long maxValues, Value::Array& values) = 0;
    // One value per attribute, in order; an attribute that fails holds an error
    // value in its slot instead of failing the whole read.
    virtual Error copyMultipleAttributeValues(const ElementRef& element, const std::vector<std::string>& attributes,
                                              Value::Array& values) = 0;
    virtual Error isAttributeSettable(const ElementRef& element, const std::string& attribute, bool& settable) = 0;
    virtual Error setAttributeValue(const ElementRef& element, const std::string& attribute, const Value& value) = 0;
    virtual Error performAction(const ElementRef& element, const std::string& action) = 0;

    // The private call that answers the window server's number of a window element.
    virtual Error getWindow(const ElementRef& element, std::uint32_t& windowNumber) = 0;

    virtual Error createObserver(Pid pid, ObserverCallback callback, ObserverRef& observer) = 0;
    virtual Error addNotification(const ObserverRef& observer, const ElementRef& element,
                                  const std::string& notification) = 0;
    virtual Error removeNotification(const ObserverRef& observer, const ElementRef& element,
                                     const std::string& notification) = 0;
};

} // namespace plat::ax
