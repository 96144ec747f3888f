#pragma once

#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/RollingLogFileSink.h"

#include <memory>

// The program's log files: one rolling file logger whose lines are made by
// `WFFileLogFormatter`, in `folder` (the program's logs folder), named after
// the bundle identifier. Files roll at 1 MiB or after 24 hours; at most 15 stay,
// within 20 MiB together. Called once at launch; the answered sink can be
// removed from `plat::Log` again (tests do).
std::shared_ptr<plat::RollingLogFileSink> wf_configureLoggers(const std::filesystem::path& folder = plat::logDirectory());

// True while the calling code runs on the main queue.
bool isMainQueue();
