/*
 * Keeps a mutex-guarded list of process identifiers that hold secure keyboard entry: it is on
 * while the list has any entry, and only the newest holder is ever reported.
 */
#include "Platform/Sim/SecureInput.h"

#include <algorithm>

namespace plat::sim {

void SecureInput::setEnabled(int pid, bool enabled)
{
    std::lock_guard lock(mutex_);
    // Erasing first keeps each pid in the list at most once and moves one that turns it on again
    // to the back.
    std::erase(holders_, pid);
    if (enabled)
        holders_.push_back(pid);
}

void SecureInput::enableForUnknownProcess()
{
    setEnabled(0, true);
}

bool SecureInput::isSecureEventInputEnabled() const
{
    std::lock_guard lock(mutex_);
    return !holders_.empty();
}

std::optional<int> SecureInput::secureInputProcessIdentifier() const
{
    std::lock_guard lock(mutex_);
    // A 0 at the back hides older named holders, since the newest one went unnamed.
    if (holders_.empty() || holders_.back() == 0)
        return std::nullopt;
    return holders_.back();
}

} // namespace plat::sim
