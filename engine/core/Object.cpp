/*
 * Gives each object a unique id and a shared life token, and takes its memory from the pool. Refs
 * hold the token too, so it outlasts the object and tells them when the target has gone.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Pool.h"

namespace deepcast {
namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : life_(std::allocate_shared<LifeToken>(pool::Allocator<LifeToken>())), id_(nextId++) {}
Object::Object(const Object&) : Object() {}
// Runs after the derived destructors, so a Ref to the object still reads as alive while those run.
Object::~Object() { life_->alive = false; }

void* Object::operator new(size_t bytes) { return pool::Allocate(bytes); }
void* Object::operator new(size_t bytes, std::align_val_t align) {
  return pool::Allocate(bytes, static_cast<size_t>(align));
}
// The pool picks its path from the size, so it must equal the one allocated; the virtual
// destructor makes a delete through a base pointer pass the full object's size.
void Object::operator delete(void* p, size_t bytes) { pool::Free(p, bytes); }
void Object::operator delete(void* p, size_t bytes, std::align_val_t align) {
  pool::Free(p, bytes, static_cast<size_t>(align));
}

namespace detail {

RefRemapScope*& CurrentRemapScope() {
  thread_local RefRemapScope* scope = nullptr;
  return scope;
}

// Searches the outer scopes as well, since the Ref may have been recorded before an inner scope
// opened; a fixup left behind would write to a destroyed Ref.
void Forget(void* ref) {
  for (RefRemapScope* s = CurrentRemapScope(); s; s = s->previous) {
    auto& v = s->fixups;
    v.erase(std::remove_if(v.begin(), v.end(), [ref](const RefFixup& f) { return f.ref == ref; }), v.end());
  }
}

void EmptyRefDereferenced(const std::type_info& type) {
  ProgrammerError(std::string("[Ref] an empty reference was dereferenced (") + type.name() + ")");
}

}  // namespace detail
}  // namespace deepcast
