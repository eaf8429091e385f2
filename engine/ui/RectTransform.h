#pragma once
// The layout of an interface element, kept beside the Transform of the same object.
//
// Units are canvas units (the 1080 × 1920 reference canvas, scaled to the screen), y up. An
// element's origin is its pivot: the Transform's localPosition (x, y) is where the pivot sits in
// the parent's local coordinates, measured from the parent's pivot, and rect() is measured from
// the element's own pivot.
//
// anchoredPosition is the pivot measured from the anchor reference point instead, the point of
// the anchor rectangle (anchorMin..anchorMax inside the parent rect) picked out by the pivot:
//   localPosition.xy = anchoredPosition + AnchorReference()
// With centre anchors in a centre-pivot parent (the defaults), or a stretch anchor with centred
// pivots, the reference point is the parent's pivot and the two are the same numbers.
// Whoever wrote last wins: a direct write to the Transform (the joystick placing itself) is read
// back as the new anchoredPosition; otherwise the anchoredPosition is kept when the parent's size
// changes (a window resize) and the Transform follows it.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace deepcast {

class Canvas;

class RectTransform : public Component {
 public:
  Vector2 sizeDelta{100, 100};    // canvas units added to the anchor rectangle's size
  Vector2 pivot{0.5f, 0.5f};      // 0..1 inside the element's own rect
  Vector2 anchorMin{0.5f, 0.5f};  // 0..1 inside the parent rect; (0,0)-(1,1) fills the parent
  Vector2 anchorMax{0.5f, 0.5f};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  // Fills the parent rect exactly: stretch anchors, no size delta, centred on the parent's pivot.
  void Stretch();

  // The element's rect in its local coordinates, relative to its pivot, before its scale.
  Rect rect() const;
  // Bounds of the element in canvas units, origin at the canvas's bottom-left corner, y up.
  Rect CanvasRect() const;
  // Bounds of the element on screen in pixels, origin top-left, y down.
  Rect ScreenRect() const;

  // The anchor reference point in the parent's local coordinates (relative to the parent's pivot).
  Vector2 AnchorReference() const;
  // The root canvas this element is drawn on, or null when it is not under one.
  Canvas* RootCanvas() const;

  // Brings the Transform and the anchoredPosition into agreement (see the rule above). Every
  // query does this for the element it reads; the interface system does it for all of them
  // before routing and drawing.
  void SyncLayout() const;
  // Syncs this element and its ancestors, and puts the root canvas where the screen wants it.
  void SyncChain() const;
  // True when SyncLayout would change nothing: the last sync left the Transform where the
  // anchoredPosition says, and neither this element's layout fields nor its Transform's
  // position have changed since. The element's parents, the screen and the tree are the
  // caller's to check (the interface system checks every element of a canvas).
  bool LayoutSettled() const;
  // True when SyncLayout would move the element or note anything new: it is not settled, or the
  // parent's rect is not the one its last sync measured from (a parent resized and synced on its
  // own, by a query, leaves its children settled but measured from the old size).
  bool SyncWouldChange() const;
  // The validation build's check of a settled element: its Transform sits where the kept
  // anchoredPosition and an anchor reference worked out afresh put it.
  bool LayoutHolds() const;
  // The validation build's check of the kept links: while their key holds, they are the ones a
  // fresh look up the parents finds.
  bool LinksHold() const;

  // While one is open, each element's rect() is worked out once and then remembered. A reading
  // (one layout pass, one element's bounds) only moves elements and canvases, and a rect depends
  // on sizes alone, so the answers cannot go stale inside it; nested readings share the outer
  // one. Without it every element asks its parents again, and they theirs, up to the canvas.
  class Reading {
   public:
    Reading();
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
  };

 private:
  struct LayoutFields {
    Vector2 sizeDelta, pivot, anchorMin, anchorMax;
    bool operator==(const LayoutFields&) const = default;
  };
  LayoutFields fields() const { return {sizeDelta, pivot, anchorMin, anchorMax}; }
  // Where the element hangs: its parent element; for an element right under a bare root canvas
  // object, that canvas; the root canvas on its own object that drives it; and the root canvas
  // it is drawn on. Every layout step asks for these, up the parents and each with its own
  // component lookups, so they are kept until any transform changes parent or any component
  // joins or leaves (a copy joining a new object moves the component version too).
  struct Links {
    unsigned long long hierarchy = ~0ull, components = ~0ull;
    const RectTransform* parent = nullptr;
    const Canvas* parentCanvas = nullptr;
    const Canvas* driving = nullptr;
    Canvas* root = nullptr;
    bool same(const Links& o) const {
      return parent == o.parent && parentCanvas == o.parentCanvas && driving == o.driving && root == o.root;
    }
  };
  bool LinksKept() const;
  const Links& LinksNow() const;
  Links FreshLinks() const;
  const Canvas* DrivingCanvas() const { return LinksNow().driving; }
  mutable Links links_;
  void NoteSynced(Vector2 reference, const Rect& parent) const;
  Rect ParentRect() const;
  Vector2 AnchorReferenceIn(const Rect& parent) const;
  Rect FreshRect() const;
  mutable Rect readRect_{};  // rect() as of the open reading readSerial_
  mutable unsigned long long readSerial_ = 0;
  mutable Vector2 anchored_{};
  mutable Vector2 lastLocal_{};
  mutable bool synced_ = false;
  mutable bool settled_ = false;         // as of the last sync, with the fields it read
  mutable bool placedByCanvas_ = false;  // a root canvas's own rect: the canvas moves it
  mutable LayoutFields syncedFields_{};
  mutable Rect syncedParent_{};  // the parent rect the last sync measured from
};

}  // namespace deepcast
