#pragma once
// A move-only callable that keeps a small target inside itself.
//
// std::function stores a target in place only when it is trivially copyable
// and at most two pointers big, so a lambda holding a checked handle (whose
// copy is not trivial) goes to the heap. A delayed call or a tween's
// on-complete made in a running level must not, so these keep any target of up
// to `Capacity` bytes in place; a bigger one still works, from the heap.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/scene/check.h"

namespace engine {

namespace detail {
template <class T>
inline constexpr bool kIsStdFunction = false;
template <class Result, class... Params>
inline constexpr bool kIsStdFunction<std::function<Result(Params...)>> = true;
}  // namespace detail

template <class Signature, std::size_t Capacity = 32>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    /// True when a target of type `F` is kept in place, without the heap.
    template <class F>
    static constexpr bool kStoredInPlace =
        sizeof(F) <= Capacity &&
        alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    /// Takes `target`; an empty std::function or a null function pointer makes an empty one.
    template <class F, class Target = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<Target, InlineFunction> &&
                                       std::is_invocable_r_v<R, Target&, Args...>>>
    InlineFunction(F&& target) {
        if (IsNull(target)) return;
        if constexpr (kStoredInPlace<Target>) {
            ::new (static_cast<void*>(storage_)) Target(std::forward<F>(target));
            ops_ = &kInPlaceOps<Target>;
        } else {
            ::new (static_cast<void*>(storage_)) Target*(new Target(std::forward<F>(target)));
            ops_ = &kOnHeapOps<Target>;
        }
    }
    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    friend bool operator==(const InlineFunction& function, std::nullptr_t) { return !function; }

    /// Calls the target; calling an empty one is a broken invariant.
    R operator()(Args... args) const {
        BR_CHECK(ops_ && "called an empty InlineFunction");
        return ops_->invoke(storage_, std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        void (*moveTo)(void* from, void* to) noexcept;  // leaves `from` destroyed
        void (*destroy)(void* storage) noexcept;
    };

    template <class T>
    static bool IsNull(const T& target) {
        if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T> || detail::kIsStdFunction<T>)
            return !target;
        else
            return false;
    }

    template <class Target>
    static Target& InPlace(void* storage) {
        return *std::launder(static_cast<Target*>(storage));
    }
    template <class Target>
    static Target*& OnHeap(void* storage) {
        return *std::launder(static_cast<Target**>(storage));
    }

    template <class Target>
    static constexpr Ops kInPlaceOps{[](void* storage, Args&&... args) -> R {
                                         return std::invoke(InPlace<Target>(storage),
                                                            std::forward<Args>(args)...);
                                     },
                                     [](void* from, void* to) noexcept {
                                         ::new (to) Target(std::move(InPlace<Target>(from)));
                                         InPlace<Target>(from).~Target();
                                     },
                                     [](void* storage) noexcept { InPlace<Target>(storage).~Target(); }};

    template <class Target>
    static constexpr Ops kOnHeapOps{
        [](void* storage, Args&&... args) -> R {
            return std::invoke(*OnHeap<Target>(storage), std::forward<Args>(args)...);
        },
        [](void* from, void* to) noexcept { ::new (to) Target*(OnHeap<Target>(from)); },
        [](void* storage) noexcept { delete OnHeap<Target>(storage); }};

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->moveTo(other.storage_, storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void Reset() noexcept {
        if (!ops_) return;
        ops_->destroy(storage_);
        ops_ = nullptr;
    }

    const Ops* ops_ = nullptr;
    alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
};

}  // namespace engine
