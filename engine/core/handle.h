#pragma once
// Weak handles: a reference to an object or component that reads as absent once it is
// destroyed. Every reference the game keeps to another object goes through one of these.

#include <memory>

namespace cf {

class LifeToken {
public:
    LifeToken() : token_(std::make_shared<char>(0)) {}
    void Expire() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }
    std::weak_ptr<const void> Watch() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->life().Watch();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; life_.reset(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace cf
