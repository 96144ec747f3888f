/*
 * Wraps one serial lane of the executor: operations are scheduled on that lane, counts and the
 * current-queue test read it, and the destructor retires it. GlobalQueue schedules instead on the
 * current context executor's global lane for the given quality of service.
 */
#include "Platform/Foundation/SerialQueue.h"

#include "Platform/Foundation/Context.h"

namespace plat {

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label, QoS qos)
{
    // Binds to the current context's executor, which must outlive the queue, since only a
    // reference is kept.
    return std::make_shared<SerialQueue>(Context::current().executor(), std::move(label), qos);
}

SerialQueue::SerialQueue(Executor& executor, std::string label, QoS qos)
    : executor_(executor), lane_(executor.createSerialLane(std::move(label), qos))
{
}

SerialQueue::~SerialQueue()
{
    executor_.retireLane(lane_);
}

void SerialQueue::add(std::function<void()> operation)
{
    // No handle is returned, so an operation added here can be withdrawn only by cancelAll.
    executor_.schedule(lane_, 0, std::move(operation));
}

TaskHandle SerialQueue::after(double seconds, std::function<void()> operation)
{
    return executor_.schedule(lane_, seconds, std::move(operation));
}

void SerialQueue::cancelAll()
{
    executor_.dropWaiting(*lane_);
}

std::size_t SerialQueue::operationCount() const
{
    return lane_->waitingCount() + lane_->runningCount();
}

bool SerialQueue::isCurrent() const
{
    return Executor::currentLane() == lane_.get();
}

void GlobalQueue::async(QoS qos, std::function<void()> work)
{
    auto& executor = Context::current().executor();
    // Each call looks the context up again, so work goes to whichever context is current at the
    // time of the call.
    executor.schedule(executor.globalLane(qos), 0, std::move(work));
}

TaskHandle GlobalQueue::after(QoS qos, double seconds, std::function<void()> work)
{
    auto& executor = Context::current().executor();
    return executor.schedule(executor.globalLane(qos), seconds, std::move(work));
}

} // namespace plat
