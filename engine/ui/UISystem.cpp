#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace deepcast {
namespace {

// The first object from `from` up its parents with an active, enabled handler of type H.
template <class H>
SceneObject* FindHandler(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->ParentObject()) {
    for (const auto& c : o->components()) {
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
    }
  }
  return nullptr;
}

// Every active, enabled handler on the object, in component order. The list is taken first so
// a handler that adds components does not disturb the walk.
template <class H, class Fn>
void Deliver(SceneObject* target, Fn&& fn) {
  if (!target) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components()) {
    if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : handlers) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
  }
}

// The elements of a canvas's active tree, parents before children: what
// GetComponentsInChildren<RectTransform>() finds, asking each object for its one RectTransform
// (an answer the object keeps) instead of testing every component.
void CollectElements(const SceneObject& object, std::vector<RectTransform*>& out) {
  if (RectTransform* rt = object.GetComponent<RectTransform>()) out.push_back(rt);
  for (Transform* child : object.transform().children()) {
    if (child->sceneObject().activeSelf()) CollectElements(child->sceneObject(), out);
  }
}

SceneObject* FindByName(SceneObject& root, std::string_view name) {
  if (root.name == name) return &root;
  for (Transform* child : root.transform().children()) {
    if (SceneObject* found = FindByName(child->sceneObject(), name)) return found;
  }
  return nullptr;
}

}  // namespace

void UISystem::CollectRootCanvases(std::vector<Canvas*>& out, bool includeInactive) const {
  out.clear();
  engine().registry().FindFirst<Canvas>(includeInactive, [&out](Canvas* c) {
    if (c->isRootCanvas()) out.push_back(c);
    return false;
  });
  // Made later comes first among equals.
  std::reverse(out.begin(), out.end());
  // A stable insertion sort: the order std::stable_sort gives, without the buffer it takes.
  const auto before = [](const Canvas* a, const Canvas* b) {
    const bool aOverlay = a->EffectiveCamera() == nullptr, bOverlay = b->EffectiveCamera() == nullptr;
    if (aOverlay != bOverlay) return aOverlay;
    return a->sortingOrder > b->sortingOrder;
  };
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    size_t j = i;
    for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

std::vector<Canvas*> UISystem::RootCanvases(bool includeInactive) const {
  std::vector<Canvas*> canvases;
  CollectRootCanvases(canvases, includeInactive);
  return canvases;
}

namespace {
unsigned long long ParentId(const RectTransform& rt) {
  const Transform* parent = rt.transform().parent();
  return parent ? parent->sceneObject().instanceId() : 0;
}
}  // namespace

void UISystem::KeepVersions() const {
  layoutKey_.hierarchy = Transform::hierarchyVersion();
  layoutKey_.activity = SceneObject::activityVersion();
  layoutKey_.components = engine().componentsVersion();
}

void UISystem::KeepLayoutKey(const std::vector<Canvas*>& canvases) const {
  KeepVersions();
  layoutKey_.screenWidth = Screen::width();
  layoutKey_.screenHeight = Screen::height();
  layoutKey_.canvases = canvases;
  layoutKey_.sizes.clear();
  for (const Canvas* c : canvases) {
    layoutKey_.sizes.push_back({c->referenceResolution, c->matchWidthOrHeight, c->scaleMode});
  }
  layoutParents_.clear();
  for (const RectTransform* rt : layoutElements_) layoutParents_.push_back(ParentId(*rt));
}

bool UISystem::SameScreenAndCanvases(const std::vector<Canvas*>& canvases) const {
  if (layoutKey_.screenWidth != Screen::width() || layoutKey_.screenHeight != Screen::height()) return false;
  if (canvases != layoutKey_.canvases) return false;
  for (size_t i = 0; i < canvases.size(); ++i) {
    const Canvas* c = canvases[i];
    if (!(CanvasSize{c->referenceResolution, c->matchWidthOrHeight, c->scaleMode} == layoutKey_.sizes[i])) return false;
  }
  return true;
}

bool UISystem::VersionsStand() const {
  return layoutKey_.hierarchy == Transform::hierarchyVersion() &&
         layoutKey_.activity == SceneObject::activityVersion() && layoutKey_.components == engine().componentsVersion();
}

bool UISystem::SameElements(const std::vector<Canvas*>& canvases) const {
  freshElements_.clear();
  for (Canvas* canvas : canvases) {
    if (canvas->sceneObject().activeInHierarchy()) CollectElements(canvas->sceneObject(), freshElements_);
  }
  // Only the fresh elements are read: a kept one may be gone, and another made at its address
  // has never been synced, so it is not settled.
  if (freshElements_ != layoutElements_) return false;
  for (size_t i = 0; i < freshElements_.size(); ++i) {
    if (ParentId(*freshElements_[i]) != layoutParents_[i]) return false;
  }
  return true;
}

bool UISystem::TreeStands(const std::vector<Canvas*>& canvases, bool& treeRead) const {
  // The canvases are alive (just found); while the versions stand, so is every kept element.
  treeRead = false;
  if (!laidOut_ || !SameScreenAndCanvases(canvases)) return false;
  if (VersionsStand()) return true;
  treeRead = true;
  return SameElements(canvases);
}

bool UISystem::ElementsSettled() const {
  return std::all_of(layoutElements_.begin(), layoutElements_.end(),
                     [](const RectTransform* rt) { return rt->LayoutSettled(); });
}

void UISystem::RefreshLayout() const {
  const RectTransform::Reading reading;
  CollectRootCanvases(frameCanvases_, false);
  const std::vector<Canvas*>& canvases = frameCanvases_;
  bool treeRead = false;
  if (TreeStands(canvases, treeRead)) {
    // The tree was found as it was: the versions it was found under stand for it from now on.
    if (treeRead) KeepVersions();
    // Cameras still move: the canvases follow them.
    for (Canvas* canvas : canvases) canvas->Refresh();
    // A settled layout after a tree found unchanged is left as it is only when no element's
    // parent changed size under it; a full pass would move exactly these.
    if (!treeRead && ElementsSettled()) return;
    for (RectTransform* rt : layoutElements_) {
      if (rt->SyncWouldChange()) rt->SyncLayout();
    }
    return;
  }
  layoutElements_.clear();
  for (Canvas* canvas : canvases) {
    canvas->Refresh();
    const size_t first = layoutElements_.size();
    if (canvas->sceneObject().activeInHierarchy()) CollectElements(canvas->sceneObject(), layoutElements_);
    for (size_t i = first; i < layoutElements_.size(); ++i) layoutElements_[i]->SyncLayout();
  }
  KeepLayoutKey(canvases);
  laidOut_ = true;
}

std::string UISystem::StaleCache() const {
  const std::vector<Canvas*> canvases = RootCanvases();
  for (const Canvas* canvas : canvases) {
    if (!canvas->ScaleFactorHolds()) return canvas->sceneObject().name + ": the kept canvas scale factor";
  }
  for (const RectTransform* rt : engine().FindObjectsOfType<RectTransform>(true)) {
    if (!rt->LinksHold()) return rt->sceneObject().name + ": the kept links of an interface element";
  }
  // While the tree stands the next pass keeps the element list, and each element it would leave
  // alone (all of them while every one is settled) must be where a fresh sync would put it.
  bool treeRead = false;
  if (!TreeStands(canvases, treeRead)) return {};
  std::vector<RectTransform*> fresh;
  for (Canvas* canvas : canvases) {
    if (canvas->sceneObject().activeInHierarchy()) CollectElements(canvas->sceneObject(), fresh);
  }
  if (fresh != layoutElements_) return "the interface elements the layout pass keeps";
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (ParentId(*fresh[i]) != layoutParents_[i]) return fresh[i]->sceneObject().name + ": a kept interface parent";
  }
  const bool skipped = !treeRead && ElementsSettled();
  for (const RectTransform* rt : layoutElements_) {
    if ((skipped || !rt->SyncWouldChange()) && !rt->LayoutHolds())
      return rt->sceneObject().name + ": a kept interface layout";
  }
  return {};
}

SceneObject* UISystem::Raycast(Vector2 screenPoint) const {
  for (Canvas* canvas : RootCanvases()) {
    const std::vector<Graphic*> graphics = canvas->sceneObject().GetComponentsInChildren<Graphic>();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
      const Graphic& g = **it;
      if (!g.raycastTarget || !g.isActiveAndEnabled()) continue;
      if (!CanvasGroup::GroupBlocksRaycasts(g.sceneObject())) continue;
      if (g.Raycast(screenPoint)) return &g.sceneObject();
    }
  }
  return nullptr;
}

int UISystem::PaintOverlay(SdlCanvas& canvas, DrawBatch& batch) {
  painter_.Paint(engine(), canvas, batch);
  return painter_.graphicsDrawn();
}

void UISystem::OnInput() {
  // Copied: a handler may queue more input, which belongs to the next frame.
  const std::vector<PointerEvent> events = Input::FramePointerEvents();
  if (events.empty()) return;
  RefreshLayout();
  for (const PointerEvent& e : events) Route(e);
}

void UISystem::Route(const PointerEvent& event) {
  switch (event.type) {
    case PointerEvent::Type::Down: Down(event); break;
    case PointerEvent::Type::Move: Move(event); break;
    case PointerEvent::Type::Up: Up(event); break;
  }
}

void UISystem::Down(const PointerEvent& event) {
  // A second down without an up (a lost release) ends the old press without a click.
  if (presses_.contains(event.pointerId)) Up({PointerEvent::Type::Up, event.position, event.pointerId});
  SceneObject* hit = Raycast(event.position);
  SceneObject* downTarget = FindHandler<IPointerDownHandler>(hit);
  SceneObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
  Press press;
  press.pressObject = downTarget ? downTarget : clickTarget;
  press.upTarget = FindHandler<IPointerUpHandler>(hit);
  press.clickTarget = clickTarget;
  press.dragTarget = FindHandler<IDragHandler>(hit);
  press.pressPosition = press.lastPosition = event.position;
  presses_[event.pointerId] = press;

  PointerEventData data{event.position, event.position, event.pointerId, press.pressObject.get(), {}, hit};
  Deliver<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UISystem::Move(const PointerEvent& event) {
  auto it = presses_.find(event.pointerId);
  if (it == presses_.end()) return;  // hovering: nothing listens to it
  Press& press = it->second;
  PointerEventData data{event.position,
                        press.pressPosition,
                        event.pointerId,
                        press.pressObject.get(),
                        event.position - press.lastPosition,
                        nullptr};
  press.lastPosition = event.position;
  SceneObject* target = press.dragTarget.get();
  if (!target) return;
  data.hitObject = Raycast(event.position);
  Deliver<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
}

void UISystem::Up(const PointerEvent& event) {
  auto it = presses_.find(event.pointerId);
  if (it == presses_.end()) return;
  const Press press = it->second;
  presses_.erase(it);
  SceneObject* hit = Raycast(event.position);
  PointerEventData data{event.position,
                        press.pressPosition,
                        event.pointerId,
                        press.pressObject.get(),
                        event.position - press.lastPosition,
                        hit};
  Deliver<IPointerUpHandler>(press.upTarget.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The up handler may have moved things; the click is decided by what is under the pointer now.
  SceneObject* clickTarget = FindHandler<IPointerClickHandler>(Raycast(event.position));
  if (clickTarget && clickTarget == press.clickTarget.get()) {
    Deliver<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
}

SceneObject* UISystem::FindInterfaceObject(std::string_view name) {
  if (!Engine::HasCurrent()) return nullptr;
  UISystem& ui = Engine::Current().System<UISystem>();
  for (Canvas* canvas : ui.RootCanvases(true)) {
    if (SceneObject* found = FindByName(canvas->sceneObject(), name)) return found;
  }
  return nullptr;
}

Vector2 UISystem::CanvasCentreOf(const SceneObject& object) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt) {
    Log::Warning("[UI] {} is not an interface element; its centre is taken as the canvas origin", object.name);
    return {};
  }
  const Vector2 centre = rt->ScreenRect().center();
  const Canvas* canvas = rt->RootCanvas();
  return canvas ? canvas->ScreenToReference(centre) : ScreenToCanvasPoint(centre);
}

namespace {
const Canvas* TopCanvas() {
  if (!Engine::HasCurrent()) return nullptr;
  const std::vector<Canvas*> canvases = Engine::Current().System<UISystem>().RootCanvases();
  return canvases.empty() ? nullptr : canvases.front();
}
}  // namespace

Vector2 UISystem::CanvasToScreenPoint(Vector2 canvasTopLeftYDown) {
  if (const Canvas* canvas = TopCanvas()) return canvas->ReferenceToScreen(canvasTopLeftYDown);
  return Canvas::ReferenceToScreen(canvasTopLeftYDown, Canvas::kReferenceResolution, 1.0f);
}

Vector2 UISystem::ScreenToCanvasPoint(Vector2 screenPoint) {
  if (const Canvas* canvas = TopCanvas()) return canvas->ScreenToReference(screenPoint);
  return Canvas::ScreenToReference(screenPoint, Canvas::kReferenceResolution, 1.0f);
}

}  // namespace deepcast
