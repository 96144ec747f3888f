#pragma once

#include "Platform/Foundation/Executor.h"

#include <functional>
#include <memory>
#include <string>

namespace plat {

// An operation queue that runs one operation at a time, in the order added.
class SerialQueue {
public:
    static std::shared_ptr<SerialQueue> create(std::string label, QoS qos = QoS::Default);

    SerialQueue(Executor& executor, std::string label, QoS qos);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void add(std::function<void()> operation);
    // Runs `operation` on this queue after `seconds`.
    TaskHandle after(double seconds, std::function<void()> operation);
    // Drops every operation that has not started; the running one finishes.
    void cancelAll();
    // Operations waiting or running.
    std::size_t operationCount() const;
    bool isCurrent() const;

    const std::string& label() const { return lane_->label(); }
    const LaneRef& lane() const { return lane_; }

private:
    Executor& executor_;
    LaneRef lane_;
};

// The process-wide concurrent queues, one per quality of service.
class GlobalQueue {
public:
    static void async(QoS qos, std::function<void()> work);
    static TaskHandle after(QoS qos, double seconds, std::function<void()> work);
};

} // namespace plat
