/*
 * Builds and paints one frame at a time. DrawFrame runs the listeners, clears the canvas, then
 * fills one batch with the sky and the sorted world and hands it over; the overlay painter reuses
 * that emptied batch for the interface. CollectWorld turns components into sortable items and
 * Paint turns each item into triangles, whose count decides whether it is tallied as drawn or
 * culled. The items hold plain component pointers and are rebuilt for every frame that has a
 * camera.
 */
#include "engine/render/DrawSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayPainter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldPainter.h"

namespace deepcast {
namespace {

// Set from the dynamic_cast results in CollectWorld, which is what makes the static_casts in Paint
// valid.
enum class Kind : uint8_t { Sprite, Mesh, Skinned, Line, Particles, Outline };

constexpr float kDefaultOutlinePixels = 3.0f;

struct Item {
  long long depth;  // millimetres along the view; equal depths fall back to sortingOrder
  int order;
  int sequence;
  Kind kind;
  Component* component;
};

}  // namespace

struct DrawSystem::Impl {
  std::shared_ptr<RenderTarget> target;
  WorldPainter world;
  DrawBatch batch;
  std::vector<Item> items;
  FrameStats stats;
  bool toldNoCamera = false;
  std::vector<std::pair<int, FrameListener>> listeners;
  int nextListener = 1;

  // Needs world.Begin to have run for this camera, since depths come from world.DepthOf.
  void CollectWorld(const Engine& engine, const Camera& camera) {
    items.clear();
    int sequence = 0;
    for (Component* c : engine.components()) {
      if (!c || !c->isActiveAndEnabled()) continue;
      Kind kind;
      int order = 0;
      Vector3 anchor = c->transform().position();
      if (auto* r = dynamic_cast<Renderer*>(c)) {
        order = r->sortingOrder;
        if (dynamic_cast<SpriteRenderer*>(r)) {
          kind = Kind::Sprite;
        } else if (dynamic_cast<SkinnedMeshRenderer*>(r)) {
          kind = Kind::Skinned;
        } else if (dynamic_cast<MeshRenderer*>(r)) {
          kind = Kind::Mesh;
        } else if (auto* line = dynamic_cast<LineRenderer*>(r)) {
          // A line needs two points to have a segment; leaving here also keeps an empty one from
          // asking for position -1.
          if (line->positionCount() < 2) continue;
          kind = Kind::Line;
          // Sorted by the midpoint of its two ends, as the object's own position may lie far from
          // the points.
          anchor = (line->WorldPosition(0) + line->WorldPosition(line->positionCount() - 1)) * 0.5f;
        } else {
          continue;
        }
      } else if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
        if (particles->particleCount() == 0) continue;
        kind = Kind::Particles;
        // Particles take the sorting of a renderer on their object, if there is one.
        if (auto* r = particles->GetComponent<Renderer>()) order = r->sortingOrder;
      } else {
        continue;
      }
      if (!camera.DrawsLayer(c->sceneObject().layer())) {
        ++stats.culled;
        continue;
      }
      // Whole millimetres make the equality test in the sort exact: 12.3449 and 12.3454 both
      // become 12345 and fall through to sortingOrder.
      const long long depth = std::llround(static_cast<double>(world.DepthOf(anchor)) * 1000.0);
      items.push_back({depth, order, sequence++, kind, c});
      // The rim goes under everything at its depth, so the fish it marks covers all but its edge.
      if ((kind == Kind::Mesh || kind == Kind::Skinned) &&
          MaterialColorOf(static_cast<const Renderer&>(*c), DrawSystem::kOutlineColorProperty).a > 0) {
        items.push_back({depth, std::numeric_limits<int>::min(), sequence++, Kind::Outline, c});
      }
    }
    // Sequence numbers are unique, so no two items compare equal and std::sort, which is not
    // stable, still gives one fixed order.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.depth != b.depth) return a.depth > b.depth;
      if (a.order != b.order) return a.order < b.order;
      return a.sequence < b.sequence;
    });
  }

  // Adds the item's triangles to the batch and returns how many; 0, as for a renderer without a
  // mesh, makes DrawFrame count it as culled.
  int Paint(const Item& item) {
    switch (item.kind) {
      case Kind::Sprite: return world.Sprite(static_cast<const SpriteRenderer&>(*item.component), batch);
      case Kind::Mesh: {
        const auto& r = static_cast<const MeshRenderer&>(*item.component);
        const auto mesh = r.mesh();
        return mesh ? world.MeshShape(r, *mesh, nullptr, batch) : 0;
      }
      case Kind::Skinned: {
        const auto& r = static_cast<const SkinnedMeshRenderer&>(*item.component);
        return r.sharedMesh ? world.MeshShape(r, *r.sharedMesh, &r.blendShapeWeights(), batch) : 0;
      }
      case Kind::Line: return world.Line(static_cast<const LineRenderer&>(*item.component), batch);
      case Kind::Particles: return world.Particles(static_cast<const ParticleSystem&>(*item.component), batch);
      case Kind::Outline: {
        const auto& r = static_cast<const Renderer&>(*item.component);
        const Color color = MaterialColorOf(r, kOutlineColorProperty);
        const float width = MaterialFloatOf(r, kOutlineWidthProperty, kDefaultOutlinePixels);
        if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r)) {
          return skinned->sharedMesh
                     ? world.MeshOutline(r, *skinned->sharedMesh, &skinned->blendShapeWeights(), color, width, batch)
                     : 0;
        }
        // CollectWorld makes outlines for skinned and plain meshes alone, so what is not skinned
        // here must be a MeshRenderer.
        const auto mesh = static_cast<const MeshRenderer&>(r).mesh();
        return mesh ? world.MeshOutline(r, *mesh, nullptr, color, width, batch) : 0;
      }
    }
    return 0;
  }
};

DrawSystem::DrawSystem() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
DrawSystem::~DrawSystem() = default;

// Null or an invalid target leaves Screen at its last size.
void DrawSystem::SetTarget(std::shared_ptr<RenderTarget> target) {
  impl_->target = std::move(target);
  if (impl_->target && impl_->target->valid()) Screen::SetSize(impl_->target->width(), impl_->target->height());
}

// Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove a
// newer listener.
int DrawSystem::AddFrameListener(FrameListener listener) {
  const int id = impl_->nextListener++;
  impl_->listeners.emplace_back(id, std::move(listener));
  return id;
}

void DrawSystem::RemoveFrameListener(int id) {
  std::erase_if(impl_->listeners, [id](const auto& entry) { return entry.first == id; });
}

RenderTarget* DrawSystem::target() const { return impl_->target.get(); }

// Refers to the live counters, which the next DrawFrame overwrites; copy them to keep a frame's
// figures.
const DrawSystem::FrameStats& DrawSystem::lastFrame() const { return impl_->stats; }

void DrawSystem::OnDraw() {
  if (impl_->target) DrawFrame(*impl_->target);
}

// Without a canvas it returns before touching the statistics or the screen size, so lastFrame
// still shows the previous frame.
bool DrawSystem::DrawFrame(RenderTarget& target) {
  const auto start = std::chrono::steady_clock::now();
  SdlCanvas* canvas = target.canvas();
  if (!canvas) return false;
  Impl& d = *impl_;
  d.stats = {};
  canvas->ResetCounters();
  // Cameras and canvases read the screen's size; while this target is drawn, that is its size.
  if (Screen::width() != target.width() || Screen::height() != target.height()) {
    Screen::SetSize(target.width(), target.height());
  }

  Camera* camera = Camera::MainOf(engine());
  if (camera && !d.listeners.empty()) {
    // By index, and the function copied out first: a listener may add or remove listeners.
    for (size_t i = 0; i < d.listeners.size(); ++i) {
      const FrameListener listener = d.listeners[i].second;
      listener(*camera);
    }
  }
  canvas->Clear(camera ? camera->backgroundColor : kNoCameraColor);
  d.batch.Clear();
  if (skyGradient) {
    d.batch.VerticalGradient(0, 0, static_cast<float>(canvas->width()), static_cast<float>(canvas->height()),
                             Rgba8::From(skyTop), Rgba8::From(skyBottom));
  }
  if (camera) {
    d.world.Begin(engine(), *camera);
    d.CollectWorld(engine(), *camera);
    for (const Item& item : d.items) {
      const int added = d.Paint(item);
      d.stats.triangles += added;
      if (added > 0) {
        ++d.stats.worldObjects;
      } else {
        ++d.stats.culled;
      }
    }
  } else if (!d.toldNoCamera) {
    Log::Info("[Draw] No camera in the scene: only the interface is drawn");
    // Stays set for this object's lifetime, so a scene without a camera logs once, not on every
    // frame.
    d.toldNoCamera = true;
  }
  // The world goes out before the overlay starts, so the interface lands on top and gets an empty
  // batch to work in.
  canvas->Draw(d.batch);
  d.batch.Clear();

  // The interface system paints the canvases; an engine without one has none to paint.
  OverlayPainter* overlay = nullptr;
  // Keeps the first system that is also an OverlayPainter; later ones are ignored.
  engine().ForEachSystem([&](EngineSystem& system) {
    if (!overlay) overlay = dynamic_cast<OverlayPainter*>(&system);
  });
  d.stats.interfaceGraphics = overlay ? overlay->PaintOverlay(*canvas, d.batch) : 0;
  canvas->Flush();
  // Counted up to here: a window's wait for the display's refresh is not drawing time.
  d.stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Read after the overlay and the flush, so the interface's texts and calls are included.
  d.stats.texts = canvas->textDraws();
  d.stats.drawCalls = canvas->drawCalls();
  target.FinishFrame();
  canvas->EndFrame();
  return true;
}

}  // namespace deepcast
