/*
 * Turns interface result codes into shared WAXError objects, and names codes for descriptions.
 */
#include "Workspace/Base/WAXError.h"

bool WAXError::successWithCode(plat::ax::Error code, std::shared_ptr<WAXError>* error)
{
    // Success leaves `error` untouched, so a failure stored earlier in a run of reads survives a
    // later successful call.
    if (code == plat::ax::Error::Success)
        return true;
    // A null `error` pointer is allowed; the failure then shows only in the false result.
    if (error)
        *error = create(plat::ax::code(code));
    return false;
}

std::string WAXError::stringFromCode(std::int32_t code)
{
    switch (code) {
    case 0:
        return "AXErrorSuccess";
    case -25200:
        return "AXErrorFailure";
    case -25201:
        return "AXErrorIllegalArgument";
    case -25202:
        return "AXErrorInvalidUIElement";
    case -25203:
        return "AXErrorInvalidUIElementObserver";
    case -25204:
        return "AXErrorCannotComplete";
    case -25205:
        return "AXErrorAttributeUnsupported";
    case -25206:
        return "AXErrorActionUnsupported";
    case -25207:
        return "AXErrorNotificationUnsupported";
    case -25208:
        return "AXErrorNotImplemented";
    case -25209:
        return "AXErrorNotificationAlreadyRegistered";
    case -25210:
        return "AXErrorNotificationNotRegistered";
    case -25211:
        return "AXErrorAPIDisabled";
    case -25212:
        return "AXErrorNoValue";
    case -25213:
        return "AXErrorParameterizedAttributeUnsupported";
    case -25214:
        return "AXErrorNotEnoughPrecision";
    // An unlisted code keeps its number, so -25300 gives "AXErrorUnknown (-25300)".
    default:
        return "AXErrorUnknown (" + std::to_string(code) + ")";
    }
}

std::string WAXError::description() const
{
    return "WAXError Domain: " + domain() + " | Code: " + stringFromCode(code_);
}
