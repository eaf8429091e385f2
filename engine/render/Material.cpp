/*
 * Keeps a surface's properties in two maps from name to value, one for colours and one for floats.
 * The constructor enters the main colour, so it can be read at once. A clone copies both maps, so
 * later changes to either material leave the other alone.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace deepcast {

Material::Material(std::string name) : name(std::move(name)) { colors_[kMainColor] = Color::white(); }

std::shared_ptr<Material> Material::Create(std::string name) { return std::make_shared<Material>(std::move(name)); }

std::shared_ptr<Material> Material::Create(std::string name, const Color& mainColor) {
  auto m = Create(std::move(name));
  m->SetColor(mainColor);
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

bool Material::HasProperty(const std::string& property) const {
  return colors_.contains(property) || floats_.contains(property);
}

// Reading a missing name does not add it, so HasProperty still answers false afterwards.
Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  if (it == colors_.end()) {
    Log::Warning("[Material] {} has no colour property {}", name, property);
    return Color::black();
  }
  return it->second;
}

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace deepcast
