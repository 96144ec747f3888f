#include "Application/WFLoggers.h"

#include "Application/WFFileLogFormatter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

constexpr std::size_t kMaximumNumberOfLogFiles = 15;

// Size, age and quota are the sink's defaults; the count is ours.
plat::LogFileRolling logFileRolling(const std::filesystem::path& folder)
{
    plat::LogFileRolling rolling;
    rolling.folder = folder;
    const plat::BundleInfo& bundle = plat::mainBundle();
    rolling.baseName = bundle.identifier.empty() ? bundle.name : bundle.identifier;
    rolling.maximumNumberOfLogFiles = kMaximumNumberOfLogFiles;
    return rolling;
}

} // namespace

std::shared_ptr<plat::RollingLogFileSink> wf_configureLoggers(const std::filesystem::path& folder)
{
    auto sink = std::make_shared<plat::RollingLogFileSink>(logFileRolling(folder),
                                                           std::make_shared<WFFileLogFormatter>());
    plat::Log::addSink(sink);
    return sink;
}

bool isMainQueue()
{
    // The executor knows its main lane: no marker on the queue is needed to recognise it.
    return plat::RunLoop::isMainQueue();
}
