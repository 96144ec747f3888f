#pragma once

#include <any>
#include <memory>
#include <type_traits>

namespace plat::ui {

// An object shown by an outline, compared by identity (the address of the
// whole object, whichever base it was handed in as). It keeps the pointer it
// was made from: `as<T>` answers it when it was a `std::shared_ptr<T>`.
// The empty item stands for the outline's root.
class OutlineItem {
public:
    OutlineItem() = default;
    OutlineItem(std::nullptr_t) {}
    template <class T> OutlineItem(std::shared_ptr<T> object) : address_(addressOf(object.get())), object_(std::move(object))
    {
        if (!address_)
            object_.reset();
    }

    template <class T> std::shared_ptr<T> as() const
    {
        auto* held = std::any_cast<std::shared_ptr<T>>(&object_);
        return held ? *held : nullptr;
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
    std::any object_;
};

} // namespace plat::ui
