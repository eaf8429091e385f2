#pragma once
// Pointer routing for every canvas. Each frame, in the input phase, every pointer event goes to
// the topmost graphic under it that takes pointers:
//   - overlay canvases over camera canvases, then higher sortingOrder first, then the canvas
//     made later; inside a canvas, what is drawn later (later siblings, children after their
//     parent) is on top;
//   - inactive objects, disabled graphics, graphics with raycastTarget false and branches under
//     a canvas group with blocksRaycasts false are passed through.
// From the graphic hit, the event goes to the first object up its parents with a handler for it.
// Up goes to the handler found at the down; a click needs the up to land on the same handler.
//
// The helpers at the bottom speak the scripting coordinates: the 1080 × 1920 reference canvas,
// origin top left, y down.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vector2.h"
#include "engine/platform/Input.h"
#include "engine/render/OverlayPainter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfacePainter.h"

namespace deepcast {

class Canvas;
class RectTransform;

class UISystem : public EngineSystem, public OverlayPainter {
 public:
  void OnInput() override;
  void OnLateUpdate() override { RefreshLayout(); }
  std::string StaleCache() const override;
  // The interface over the world, each frame once the world is drawn (see InterfacePainter).
  int PaintOverlay(SdlCanvas& canvas, DrawBatch& batch) override;

  void Route(const PointerEvent& event);
  // The object of the topmost graphic under a screen point, or null.
  SceneObject* Raycast(Vector2 screenPoint) const;
  // Root canvases, the one hit first at the front.
  std::vector<Canvas*> RootCanvases(bool includeInactive = false) const;
  // Puts every canvas and element where the screen size and the layout say (see RectTransform).
  void RefreshLayout() const;
  bool IsPointerDown(int pointerId) const { return presses_.contains(pointerId); }

  // An object under any canvas, active or not, by name; canvases hit first are searched first.
  static SceneObject* FindInterfaceObject(std::string_view name);
  // The centre of an interface object's screen rect, in reference canvas points.
  static Vector2 CanvasCentreOf(const SceneObject& object);
  // A reference canvas point in screen pixels, and back.
  static Vector2 CanvasToScreenPoint(Vector2 canvasTopLeftYDown);
  static Vector2 ScreenToCanvasPoint(Vector2 screenPoint);

 private:
  struct Press {
    Ref<SceneObject> upTarget, clickTarget, dragTarget, pressObject;
    Vector2 pressPosition, lastPosition;
  };
  void Down(const PointerEvent& event);
  void Move(const PointerEvent& event);
  void Up(const PointerEvent& event);
  std::unordered_map<int, Press> presses_;
  InterfacePainter painter_;

  // What the last full layout pass saw. The pass is skipped while the screen, the root canvases
  // and every element it laid out are as they were (see RectTransform::LayoutSettled), and the
  // tree under the canvases is too. The engine-wide parent, activity and component versions say
  // the tree stands; when one of them moves (a fish joining the sea moves them all), the
  // elements are collected again and the tree stands if the same elements come, in the same
  // order, under the same parents.
  struct CanvasSize {
    Vector2 referenceResolution;
    float matchWidthOrHeight;
    CanvasScaleMode scaleMode;
    bool operator==(const CanvasSize&) const = default;
  };
  struct LayoutKey {
    unsigned long long hierarchy = 0, activity = 0, components = 0;
    int screenWidth = 0, screenHeight = 0;
    std::vector<Canvas*> canvases;
    std::vector<CanvasSize> sizes;
  };
  void CollectRootCanvases(std::vector<Canvas*>& out, bool includeInactive) const;
  void KeepLayoutKey(const std::vector<Canvas*>& canvases) const;
  void KeepVersions() const;
  bool SameScreenAndCanvases(const std::vector<Canvas*>& canvases) const;
  bool VersionsStand() const;
  bool SameElements(const std::vector<Canvas*>& canvases) const;
  // The screen, the canvases and the tree under them are as the last pass left them; `treeRead`
  // is set when the tree had to be compared (the versions had moved).
  bool TreeStands(const std::vector<Canvas*>& canvases, bool& treeRead) const;
  bool ElementsSettled() const;
  mutable bool laidOut_ = false;
  mutable LayoutKey layoutKey_;
  mutable std::vector<RectTransform*> layoutElements_;     // every element the last pass synced
  mutable std::vector<unsigned long long> layoutParents_;  // each element's parent object's id
  mutable std::vector<RectTransform*> freshElements_;      // scratch for SameElements
  mutable std::vector<Canvas*> frameCanvases_;             // scratch for RefreshLayout
};

}  // namespace deepcast
