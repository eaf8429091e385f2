/*
 * Works out an element's rect from its parent's size and keeps its anchored position and its
 * Transform in agreement. Sizes flow down from the root canvas through ParentRect() and rect(),
 * while positions are settled per element in SyncLayout(), which compares the Transform with what
 * the last sync left there. Parent and canvas lookups are cached under two version counters, and
 * rects under the serial of the open Reading. Const queries update this cached state, and may move
 * the Transform as well.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace deepcast {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// The open reading's serial (0 while none is open) and how deep readings are nested.
thread_local unsigned long long tReading = 0;
// Serials only count up from 1, so a rect remembered in an earlier reading on this thread does not
// match a later one.
thread_local unsigned long long tLastReading = 0;
thread_local int tReadingDepth = 0;

}  // namespace

RectTransform::Reading::Reading() {
  // Just the outermost reading takes a new serial; CanvasRect() called from ScreenRect() goes on
  // using the rects already remembered.
  if (tReadingDepth++ == 0) tReading = ++tLastReading;
}

RectTransform::Reading::~Reading() {
  if (--tReadingDepth == 0) tReading = 0;
}

bool RectTransform::LinksKept() const {
  // Both counters must match. The key starts at the largest value, so the first lookup normally
  // fills the links.
  return links_.hierarchy == Transform::hierarchyVersion() && links_.components == engine().componentsVersion();
}

RectTransform::Links RectTransform::FreshLinks() const {
  Links links;
  Transform* parent = transform().parent();
  links.parent = parent ? parent->sceneObject().GetComponent<RectTransform>() : nullptr;
  // A canvas object needs no RectTransform of its own to lay out its children.
  const Canvas* parentCanvas = parent && !links.parent ? parent->sceneObject().GetComponent<Canvas>() : nullptr;
  links.parentCanvas = parentCanvas && parentCanvas->isRootCanvas() ? parentCanvas : nullptr;
  // A root canvas decides its own size; every other element gets its size from the layout.
  const Canvas* own = sceneObject().GetComponent<Canvas>();
  links.driving = own && own->isRootCanvas() ? own : nullptr;
  // The walk goes on past the first canvas it meets, so the outermost one wins.
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (auto* c = t->sceneObject().GetComponent<Canvas>()) links.root = c;
  }
  return links;
}

const RectTransform::Links& RectTransform::LinksNow() const {
  if (!LinksKept()) {
    // Fresh links carry an unset key, so both versions are stamped after the assignment; otherwise
    // each call would look everything up again.
    links_ = FreshLinks();
    links_.hierarchy = Transform::hierarchyVersion();
    links_.components = engine().componentsVersion();
  }
  return links_;
}

bool RectTransform::LinksHold() const { return !LinksKept() || links_.same(FreshLinks()); }

Rect RectTransform::ParentRect() const {
  const Links& links = LinksNow();
  if (links.parent) return links.parent->rect();
  // Canvas space has its origin in the middle: a 1080 x 1920 canvas gives a rect from (-540,
  // -960).
  if (links.parentCanvas) return Rect(links.parentCanvas->size() * -0.5f, links.parentCanvas->size());
  // With no parent rect the anchors add nothing, and the element's size is its sizeDelta alone.
  return Rect{};
}

Rect RectTransform::rect() const {
  if (tReading == 0) return FreshRect();
  if (readSerial_ != tReading) {
    readRect_ = FreshRect();
    readSerial_ = tReading;
  }
  return readRect_;
}

Rect RectTransform::FreshRect() const {
  Vector2 size;
  Vector2 pv = pivot;
  if (const Canvas* canvas = DrivingCanvas()) {
    size = canvas->size();
    pv = {0.5f, 0.5f};
  } else {
    // Anchors 0 to 1 across a 1080 wide parent with a sizeDelta of -40 give 1040; at pivot 0.5 the
    // rect then starts at x -520.
    size = sizeDelta + Mul(anchorMax - anchorMin, ParentRect().size());
  }
  return Rect(-Mul(pv, size), size);
}

Vector2 RectTransform::AnchorReference() const {
  if (DrivingCanvas()) return {};
  return AnchorReferenceIn(ParentRect());
}

Vector2 RectTransform::AnchorReferenceIn(const Rect& parent) const {
  const Vector2 a0 = parent.min() + Mul(anchorMin, parent.size());
  const Vector2 a1 = parent.min() + Mul(anchorMax, parent.size());
  // In a parent from -540 to 540, anchors 0 and 0.5 lie at -540 and 0, so pivot 0.5 picks -270.
  // Unclamped, a pivot outside 0..1 works too.
  return {Mathf::LerpUnclamped(a0.x, a1.x, pivot.x), Mathf::LerpUnclamped(a0.y, a1.y, pivot.y)};
}

void RectTransform::SyncLayout() const {
  if (DrivingCanvas()) {
    // A root canvas is placed by the canvas itself; there is nothing here to sync.
    settled_ = placedByCanvas_ = true;
    syncedFields_ = fields();
    return;
  }
  placedByCanvas_ = false;
  Transform& t = transform();
  const Vector3 local = t.localPosition();
  const Vector2 localXY(local.x, local.y);
  const Rect parent = ParentRect();
  const Vector2 reference = AnchorReferenceIn(parent);
  // A Transform that differs from the last sync was written directly, so its position wins and
  // becomes the anchored one. The first sync adopts the Transform the same way.
  if (!synced_ || localXY != lastLocal_) {
    anchored_ = localXY - reference;
  } else if (anchored_ + reference != localXY) {
    // Here the reference moved instead: a right-anchored element at -20 goes from 480 to 580 when
    // its parent's right edge moves from 500 to 600. Depth z is kept.
    t.SetLocalPosition({anchored_.x + reference.x, anchored_.y + reference.y, local.z});
  }
  NoteSynced(reference, parent);
}

void RectTransform::NoteSynced(Vector2 reference, const Rect& parent) const {
  syncedParent_ = parent;
  // Read back from the Transform, so that the next sync compares against what it really holds and
  // does not take our own write for an outside one.
  const Vector3 now = transform().localPosition();
  lastLocal_ = {now.x, now.y};
  synced_ = true;
  // A position read back may not survive the round trip through the anchoredPosition; the next
  // sync then writes it, so this one is not settled yet.
  settled_ = anchored_ + reference == lastLocal_;
  syncedFields_ = fields();
}

bool RectTransform::LayoutSettled() const {
  if (!settled_ || !(syncedFields_ == fields())) return false;
  // The canvas moves its own object, so a changed position there does not unsettle it.
  if (placedByCanvas_) return true;
  const Vector3 local = transform().localPosition();
  return Vector2(local.x, local.y) == lastLocal_;
}

bool RectTransform::SyncWouldChange() const {
  if (!LayoutSettled()) return true;
  const bool driven = DrivingCanvas() != nullptr;
  // Catches an element that began or ceased to drive a root canvas since its last sync.
  if (driven != placedByCanvas_) return true;
  return !driven && !(ParentRect() == syncedParent_);
}

bool RectTransform::LayoutHolds() const {
  if (placedByCanvas_) return true;
  const Vector3 local = transform().localPosition();
  return synced_ && Vector2(local.x, local.y) == anchored_ + AnchorReference();
}

void RectTransform::SyncChain() const {
  // Outer elements first: an anchor reference depends on the parent's size, never its position,
  // so the order matters only for the canvas pose, which must be set before anything is read.
  if (const Canvas* canvas = RootCanvas()) canvas->Refresh();
  // Runs from this element up to the outermost one; each sync takes the parent's size, which does
  // not depend on the parent having been synced.
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (auto* rt = t->sceneObject().GetComponent<RectTransform>()) rt->SyncLayout();
  }
}

Vector2 RectTransform::anchoredPosition() const {
  SyncLayout();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Transform& t = transform();
  const bool driven = DrivingCanvas() != nullptr;
  const Rect parent = driven ? Rect{} : ParentRect();
  const Vector2 reference = driven ? Vector2{} : AnchorReferenceIn(parent);
  anchored_ = position;
  // No sync comes first, so a direct Transform write not yet read back is replaced in x and y. The
  // anchors and pivot must be set before this call, since the reference is measured from them.
  t.SetLocalPosition({position.x + reference.x, position.y + reference.y, t.localPosition().z});
  placedByCanvas_ = false;
  NoteSynced(reference, parent);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  // Comes last because it measures from the anchors just set. Position zero covers the parent at
  // whatever pivot the element has.
  SetAnchoredPosition({0, 0});
}

Canvas* RectTransform::RootCanvas() const { return LinksNow().root; }

Rect RectTransform::CanvasRect() const {
  const Reading reading;
  SyncChain();
  const Rect r = rect();
  const Canvas* canvas = RootCanvas();
  const Transform* root = canvas ? &canvas->transform() : nullptr;
  const Vector2 half = canvas ? canvas->size() * 0.5f : Vector2();
  const Vector2 corners[4] = {r.min(), {r.xMax(), r.yMin()}, r.max(), {r.xMin(), r.yMax()}};
  Vector2 lo(Mathf::kInfinity, Mathf::kInfinity), hi(-Mathf::kInfinity, -Mathf::kInfinity);
  // All four corners are needed since rotation can make any of them the extreme; the result is the
  // box around them. Without a canvas it stays in world coordinates.
  for (Vector2 corner : corners) {
    const Vector3 world = transform().TransformPoint(Vector3(corner));
    const Vector3 inCanvas = root ? root->InverseTransformPoint(world) : world;
    const Vector2 p = Vector2(inCanvas.x, inCanvas.y) + half;
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Rect RectTransform::ScreenRect() const {
  const Reading reading;
  const Rect r = CanvasRect();
  const Canvas* canvas = RootCanvas();
  if (!canvas) {
    const float h = static_cast<float>(Screen::height());
    return Rect::MinMaxRect(r.xMin(), h - r.yMax(), r.xMax(), h - r.yMin());
  }
  // The y axis flips between the spaces, so the canvas rect's top edge, yMax, supplies the screen
  // rect's yMin.
  const Vector2 topLeft = canvas->CanvasToScreen({r.xMin(), r.yMax()});
  const Vector2 bottomRight = canvas->CanvasToScreen({r.xMax(), r.yMin()});
  return Rect::MinMaxRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

}  // namespace deepcast
