#pragma once

#include <memory>
#include <optional>

namespace plat::ev {

// Secure keyboard entry: while an application has it on (a focused password
// field), no event tap sees keystrokes.
class SecureInput {
public:
    virtual ~SecureInput() = default;

    // The state of the current context; nullptr without one.
    static std::shared_ptr<SecureInput> shared();

    virtual bool isSecureEventInputEnabled() const = 0;
    // The process holding it, as the login session reports it; nothing when the
    // session does not say.
    virtual std::optional<int> secureInputProcessIdentifier() const = 0;
};

} // namespace plat::ev
