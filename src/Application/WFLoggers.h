#pragma once

#include "Platform/Foundation/RollingLogFileSink.h"

#include <memory>

// The program's log files: one rolling file logger whose lines are made by
// `WFFileLogFormatter`, in the logs folder (`plat::logDirectory()`), named after
// the bundle identifier. Files roll at 1 MiB or after 24 hours; at most 15 stay,
// within 20 MiB together. Called once at launch; the answered sink can be
// removed from `plat::Log` again (tests do).
std::shared_ptr<plat::RollingLogFileSink> wf_configureLoggers();

// The rolling the program's log files use, in `folder`.
plat::LogFileRolling wf_logFileRolling(const std::filesystem::path& folder);

// True while the calling code runs on the main queue.
bool isMainQueue();
