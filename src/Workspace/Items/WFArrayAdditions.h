#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Signed access and copy-with-one-change operations on the model's immutable
// arrays. The argument never changes; each copy is a new array. Equality is the
// element's own: identity for shared pointers to model objects, value equality for
// strings and numbers.

template <class T> std::int64_t signedCount(const std::vector<T>& array)
{
    return static_cast<std::int64_t>(array.size());
}

// The caller guarantees 0 <= index < count.
template <class T> const T& objectAtSignedIndex(const std::vector<T>& array, std::int64_t index)
{
    return array[static_cast<std::size_t>(index)];
}

// The caller guarantees index <= count; index == count appends.
template <class T> std::vector<T> arrayByInsertingObject(const std::vector<T>& array, const T& object, std::size_t index)
{
    std::vector<T> copy;
    copy.reserve(array.size() + 1);
    copy.insert(copy.end(), array.begin(), array.begin() + static_cast<std::ptrdiff_t>(index));
    copy.push_back(object);
    copy.insert(copy.end(), array.begin() + static_cast<std::ptrdiff_t>(index), array.end());
    return copy;
}

// Every element equal to `object` is left out, not only the first.
template <class T> std::vector<T> arrayByRemovingObject(const std::vector<T>& array, const T& object)
{
    std::vector<T> copy;
    copy.reserve(array.size());
    std::copy_if(array.begin(), array.end(), std::back_inserter(copy), [&](const T& element) { return !(element == object); });
    return copy;
}
