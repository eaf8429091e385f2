#pragma once
// Every scene object and component is an Object. Objects are owned by their
// scene; everyone else holds a Ref<T>, which reads as empty once the target is
// destroyed, so a stale reference is detected and never dereferenced. A Ref does
// not turn into a raw pointer by itself: get() says where the pointer is taken.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace deepcast {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object();
  // A copy is a new object with its own life: refs to the original stay on it.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  // Objects and their life tokens are made in the pool's room (engine/core/Pool.h): a scene's
  // objects of one kind lie side by side, in the order they were made.
  static void* operator new(size_t bytes);
  static void* operator new(size_t bytes, std::align_val_t align);
  static void operator delete(void* p, size_t bytes);
  static void operator delete(void* p, size_t bytes, std::align_val_t align);

  uint64_t instanceId() const { return id_; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }
  bool alive() const { return life_->alive; }

 private:
  std::shared_ptr<LifeToken> life_;
  uint64_t id_;
};

namespace detail {
// While an object tree is being copied, every Ref made inside the copy is
// recorded so that refs pointing into the copied tree can be moved onto the copies.
struct RefFixup {
  void* ref;
  void (*fix)(void* ref, const std::unordered_map<const Object*, Object*>& map);
};
struct RefRemapScope {
  std::vector<RefFixup> fixups;
  RefRemapScope* previous = nullptr;
};
RefRemapScope*& CurrentRemapScope();
void Forget(void* ref);
// A programmer error: an empty Ref was dereferenced (checked in debug builds).
void EmptyRefDereferenced(const std::type_info& type);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  Ref(T& target) { Set(&target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Set(other.get());
    Track();
  }
  Ref(const Ref& other) : life_(other.life_), ptr_(other.ptr_) { Track(); }
  Ref(Ref&& other) noexcept : life_(std::move(other.life_)), ptr_(other.ptr_) {
    other.ptr_ = nullptr;
    Track();
  }
  Ref& operator=(const Ref& other) {
    life_ = other.life_;
    ptr_ = other.ptr_;
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    life_ = std::move(other.life_);
    ptr_ = other.ptr_;
    other.ptr_ = nullptr;
    return *this;
  }
  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }
  ~Ref() {
    if (detail::CurrentRemapScope()) detail::Forget(this);
  }

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  // The target without a look at its life token, for a caller that knows it is alive by other
  // means (the token lies apart from the target, a cache miss of its own in a walk over many).
  T* knownAlive() const { return ptr_; }
  // Dereferencing an empty Ref is a programmer error: test it (`if (ref)`) or take get().
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, T* p) { return a.get() == p; }
  friend bool operator==(const Ref& a, const T* p) { return a.get() == p; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  void Reset() {
    life_.reset();
    ptr_ = nullptr;
  }

 private:
  template <class U>
  friend class Ref;
  void Set(T* target) {
    ptr_ = target;
    if (target) {
      life_ = static_cast<const Object*>(target)->life();
    } else {
      life_.reset();
    }
  }
  T* Checked() const {
    T* p = get();
#ifndef NDEBUG
    if (!p) detail::EmptyRefDereferenced(typeid(T));
#endif
    return p;
  }
  void Track() {
    if (auto* scope = detail::CurrentRemapScope()) {
      scope->fixups.push_back({this, &Ref::Fix});
    }
  }
  static void Fix(void* self, const std::unordered_map<const Object*, Object*>& map) {
    auto* ref = static_cast<Ref*>(self);
    T* current = ref->get();
    if (!current) return;
    auto it = map.find(static_cast<const Object*>(current));
    if (it == map.end()) return;
    ref->Set(dynamic_cast<T*>(it->second));
  }

  std::shared_ptr<const LifeToken> life_;
  T* ptr_ = nullptr;
};

}  // namespace deepcast
