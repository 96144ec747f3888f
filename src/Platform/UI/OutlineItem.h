#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace plat::ui {

// An object shown by an outline, compared by identity (the address of the
// whole object, whichever base it was handed in as). It keeps the pointer it
// was made from: `as<T>` answers it when it was a `std::shared_ptr<T>`.
// The empty item stands for the outline's root.
class OutlineItem {
public:
    OutlineItem() = default;
    OutlineItem(std::nullptr_t) {}
    template <class T>
    OutlineItem(std::shared_ptr<T> object)
        : address_(addressOf(object.get())), type_(&typeid(std::shared_ptr<T>)),
          object_(std::const_pointer_cast<void>(std::static_pointer_cast<const void>(std::move(object))))
    {
        if (!address_) {
            object_.reset();
            type_ = nullptr;
        }
    }

    template <class T> std::shared_ptr<T> as() const
    {
        if (!type_ || *type_ != typeid(std::shared_ptr<T>))
            return nullptr;
        // The pointer was converted from a T*, so it converts back exactly.
        return std::static_pointer_cast<T>(object_);
    }
    const void* address() const { return address_; }
    explicit operator bool() const { return address_ != nullptr; }
    bool operator==(const OutlineItem& other) const { return address_ == other.address_; }

private:
    template <class T> static const void* addressOf(T* object)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return object ? dynamic_cast<const void*>(object) : nullptr;
        else
            return object;
    }

    const void* address_ = nullptr;
    // The pointer as handed in, with its type: copying an item copies a
    // shared_ptr, never a heap-held wrapper.
    const std::type_info* type_ = nullptr;
    std::shared_ptr<void> object_;
};

} // namespace plat::ui
