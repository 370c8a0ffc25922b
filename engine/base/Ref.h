#pragma once
// Intrusive reference counting. A new object starts with one reference owned by
// its creator; `create` functions hand that reference to the auto-release pool.
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

class Ref;

// Shared flag that outlives a Ref and tells weak references whether it is gone.
struct RefLife {
    bool alive = true;
};

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    // Gives one reference to the current auto-release pool; answers this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // The life flag shared with weak references (made on first use).
    const std::shared_ptr<RefLife>& life();

protected:
    Ref() = default;
    // Lets weak references see the object as gone before its destructors finish.
    void markDestroyed() {
        if (life_) life_->alive = false;
    }

private:
    unsigned refCount_ = 1;
    std::shared_ptr<RefLife> life_;
};

// Owning reference.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

    // Takes over a reference without retaining (for a freshly made object).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }

private:
    T* p_ = nullptr;
};

// Non-owning reference that knows when its object has been destroyed.
template <class T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) : p_(p), life_(p ? p->life() : nullptr) {}
    T* get() const { return (life_ && life_->alive) ? p_ : nullptr; }
    bool expired() const { return get() == nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* p_ = nullptr;
    std::shared_ptr<RefLife> life_;
};

// The one place that allocates reference-counted objects. Classes whose
// constructors are not public name it a friend.
struct RefFactory {
    template <class T, class... Args> static T* make(Args&&... args) {
        T* p = new T(std::forward<Args>(args)...);
        p->autorelease();
        return p;
    }
};

// Makes a T the usual way: one reference, handed to the auto-release pool.
template <class T, class... Args> T* makeAutoreleased(Args&&... args) {
    return RefFactory::make<T>(std::forward<Args>(args)...);
}

} // namespace engine
