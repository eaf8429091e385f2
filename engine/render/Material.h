#pragma once
// How a surface is tinted: named colour and float properties, as shaders expose them. Materials are
// held by shared_ptr, so every renderer that was given the same material shares its changes;
// Renderer::material() hands out a per-object copy when one object must change alone.
#include <map>
#include <memory>
#include <string>

#include "engine/math/Color.h"

namespace deepcast {

class Material {
 public:
  static constexpr const char* kMainColor = "_Color";

  // A new material has a white "_Color".
  explicit Material(std::string name = "Material");

  static std::shared_ptr<Material> Create(std::string name = "Material");
  static std::shared_ptr<Material> Create(std::string name, const Color& mainColor);
  // A new material with the same properties, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  std::string name;

  bool HasProperty(const std::string& property) const;
  // A missing colour reads as black with one log line, so a wrong property name shows up.
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
  float GetFloat(const std::string& property) const;  // missing: 0
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }

  Color color() const { return GetColor(kMainColor); }
  void SetColor(const Color& value) { SetColor(kMainColor, value); }

  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace deepcast
