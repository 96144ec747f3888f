#pragma once

#include "Platform/Events/SecureInput.h"

#include <mutex>
#include <optional>
#include <vector>

namespace plat::sim {

// Secure keyboard entry on the simulated desktop: applications turn it on and off
// (a password field gaining and losing focus); it is on while any of them holds it,
// and the session names the one that turned it on last.
class SecureInput final : public ev::SecureInput {
public:
    void setEnabled(int pid, bool enabled);
    // Turns it on without the session naming the holder, as the platform
    // sometimes reports it; off again with `setEnabled(0, false)`.
    void enableForUnknownProcess();

    bool isSecureEventInputEnabled() const override;
    std::optional<int> secureInputProcessIdentifier() const override;

private:
    mutable std::mutex mutex_;
    std::vector<int> holders_; // oldest first; 0: a holder the session does not name
};

} // namespace plat::sim
