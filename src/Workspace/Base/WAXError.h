#pragma once

#include "Platform/Accessibility/Value.h"

#include <cstdint>
#include <memory>
#include <string>

inline constexpr const char* WAXErrorDomain = "WAXErrorDomain";

// A failure of the accessibility interface: its domain and the interface's code.
class WAXError {
public:
    explicit WAXError(std::int32_t code) : code_(code) {}

    static std::shared_ptr<WAXError> create(std::int32_t code) { return std::make_shared<WAXError>(code); }

    // YES for success; otherwise NO, and a new error for the code in `error` when given.
    static bool successWithCode(plat::ax::Error code, std::shared_ptr<WAXError>* error);
    static std::string stringFromCode(std::int32_t code);

    std::string domain() const { return WAXErrorDomain; }
    std::int32_t code() const { return code_; }
    bool hasCode(plat::ax::Error error) const { return code_ == plat::ax::code(error); }
    std::string description() const;

private:
    std::int32_t code_;
};
