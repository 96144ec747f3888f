/*
 * Implements the parts of Value that are not inline: typed access to the shared array and
 * dictionary storage, conversion of any number to a double, keyed lookup and the two equalities.
 * operator== checks the kind first and then the content, following the shared pointers so arrays
 * and dictionaries compare deeply. isEqual is built on numberValue and operator== so that numbers
 * compare across kinds.
 */
#include "Platform/Foundation/Value.h"

#include <optional>

namespace plat {

const Value::Array* Value::asArray() const
{
    auto* held = std::get_if<std::shared_ptr<const Array>>(&storage_);
    return held ? held->get() : nullptr;
}

const Value::Dictionary* Value::asDictionary() const
{
    auto* held = std::get_if<std::shared_ptr<const Dictionary>>(&storage_);
    return held ? held->get() : nullptr;
}

bool Value::numberValue(double& out) const
{
    if (auto* b = asBool()) {
        out = *b ? 1.0 : 0.0;
        return true;
    }
    if (auto* i = asInteger()) {
        out = static_cast<double>(*i);
        return true;
    }
    if (auto* d = asReal()) {
        out = *d;
        return true;
    }
    return false;
}

const Value& Value::operator[](const std::string& key) const
{
    // A function-local static, so the reference returned for a missing key or a non-dictionary
    // stays valid after the call.
    static const Value null;
    auto* dictionary = asDictionary();
    if (!dictionary)
        return null;
    auto found = dictionary->find(key);
    return found == dictionary->end() ? null : found->second;
}

bool Value::operator==(const Value& other) const
{
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Array:
        // The kinds match, so both pointers are non-null. Dereferencing compares contents, not the
        // shared pointers, which differ for equal copies built separately.
        return *asArray() == *other.asArray();
    case Kind::Dictionary:
        return *asDictionary() == *other.asDictionary();
    default:
        return storage_ == other.storage_;
    }
}

bool Value::isEqual(const Value& other) const
{
    if (!isNumber() || !other.isNumber())
        return *this == other;
    // Whole numbers compare exactly; a real one compares as a double.
    auto whole = [](const Value& value) -> std::optional<std::int64_t> {
        if (auto* b = value.asBool())
            return *b ? 1 : 0;
        if (auto* i = value.asInteger())
            return *i;
        return std::nullopt;
    };
    // Bools and integers compare as int64, so integers beyond 2^53 are not rounded together:
    // 9007199254740993 and 9007199254740992 stay unequal, while 2 and 2.0 go through doubles
    // below.
    const auto mine = whole(*this), theirs = whole(other);
    if (mine && theirs)
        return *mine == *theirs;
    double a = 0, b = 0;
    numberValue(a);
    other.numberValue(b);
    return a == b;
}

} // namespace plat
