/*
 * Reads the shared-pointer kinds held by a WAXValue. Each accessor answers the held element, error
 * or array, and null when the variant holds any other kind.
 */
#include "Workspace/Base/WAXValue.h"

#include "Workspace/Base/WAXElement.h"
#include "Workspace/Base/WAXError.h"

std::shared_ptr<WAXElement> WAXValue::asElement() const
{
    auto* held = std::get_if<std::shared_ptr<WAXElement>>(&storage_);
    return held ? *held : nullptr;
}

std::shared_ptr<WAXError> WAXValue::asError() const
{
    auto* held = std::get_if<std::shared_ptr<WAXError>>(&storage_);
    return held ? *held : nullptr;
}

const WAXValue::Array* WAXValue::asArray() const
{
    auto* held = std::get_if<std::shared_ptr<const Array>>(&storage_);
    // The pointer points into the array that this value shares, so it stays valid only while that
    // array is still held.
    return held ? held->get() : nullptr;
}
