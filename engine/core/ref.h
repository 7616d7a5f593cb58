#pragma once
// Handles to scene objects and components that notice when their target is gone.
//
// Every scene object and component owns a small shared token; a Ref keeps the token, so a
// stale Ref reads as null instead of pointing at freed memory (the engine's "destroyed objects
// compare equal to null").

#include <memory>

namespace bt {

struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<LifeToken>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { token_->alive = false; }
  const std::shared_ptr<LifeToken>& life_token() const { return token_; }
  // Refs read null from now on, though the memory is freed later.
  void end_life() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), token_(p ? p->life_token() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()), token_(ptr_ ? ptr_->life_token() : nullptr) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace bt
