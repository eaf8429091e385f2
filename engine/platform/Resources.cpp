/*
 * Keeps one process-wide table from a name to a type-erased asset and the type it was registered
 * under. The header's templates erase the type on the way in and cast it back on the way out, so
 * the type check made here is what keeps that cast valid.
 */
#include "engine/platform/Resources.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "engine/core/Log.h"

namespace deepcast {
namespace {

struct Entry {
  std::type_index type;
  std::shared_ptr<const void> asset;
};

std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> table;
  return table;
}

// The demangled text is a malloc'd buffer, hence std::free after the copy. On failure the buffer
// is null, the raw type name is used, and freeing null does nothing.
std::string TypeName(std::type_index type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && readable) ? readable : type.name();
  std::free(readable);
  return name;
}

}  // namespace

void Resources::RegisterErased(const std::string& name, std::type_index type, std::shared_ptr<const void> asset,
                               bool present) {
  if (!present) {
    Log::Warning("[Resources] \"{}\" was registered without an asset; ignored", name);
    return;
  }
  Table().insert_or_assign(name, Entry{type, std::move(asset)});
}

std::shared_ptr<const void> Resources::Find(const std::string& name, std::type_index type) {
  auto it = Table().find(name);
  if (it == Table().end()) {
    Log::Warning("[Resources] No asset named \"{}\"", name);
    return nullptr;
  }
  // The match is exact: an asset registered as a derived class is not found through its base.
  if (it->second.type != type) {
    Log::Warning("[Resources] Asset \"{}\" is a {}, not a {}", name, TypeName(it->second.type), TypeName(type));
    return nullptr;
  }
  return it->second.asset;
}

std::vector<std::shared_ptr<const void>> Resources::FindAll(std::type_index type) {
  std::vector<std::shared_ptr<const void>> out;
  // The map iterates in key order, which gives FindAll its name order.
  for (const auto& [name, entry] : Table()) {
    if (entry.type == type) out.push_back(entry.asset);
  }
  return out;
}

bool Resources::Contains(const std::string& name) { return Table().count(name) != 0; }
void Resources::Unregister(const std::string& name) { Table().erase(name); }
void Resources::Clear() { Table().clear(); }

}  // namespace deepcast
