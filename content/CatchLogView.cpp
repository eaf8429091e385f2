#include "content/CatchLogView.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/round/FishingLogic.h"

namespace deepcast {
namespace {

std::string Metres(float depth) { return std::to_string(static_cast<long long>(std::floor(depth))) + " M"; }

void Show(SceneObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

void CollectionView::Start() {
  if (log) {
    log->OnRecorded.AddListener([view = Ref<CollectionView>(this)](const std::vector<CatchLog::Sold>&) {
      if (view) view->Refresh();
    });
  }
  Refresh();
}

void CollectionView::Toggle() {
  if (open()) {
    Close();
  } else {
    Open();
  }
}

void CollectionView::Open() {
  if (!panel || open()) return;
  // Only between rounds, and never over the upgrade panel: both hide the upgrade button.
  if (upgradeButton && !upgradeButton->activeSelf()) return;
  Refresh();
  startWasShown_ = startButton && startButton->activeSelf();
  Show(startButton.get(), false);
  Show(upgradeButton.get(), false);
  Show(button.get(), false);
  hidden_.clear();
  for (const Ref<SceneObject>& o : hiddenWhileOpen) {
    if (o && o->activeSelf()) {
      o->SetActive(false);
      hidden_.push_back(o);
    }
  }
  panel->SetActive(true);
}

void CollectionView::Close() {
  if (!open()) return;
  panel->SetActive(false);
  for (const Ref<SceneObject>& o : hidden_) Show(o.get(), true);
  hidden_.clear();
  Show(upgradeButton.get(), true);
  Show(button.get(), true);
  if (startWasShown_) Show(startButton.get(), true);
}

void CollectionView::Refresh() {
  if (!log) return;
  const CatchLogData& data = log->data();
  int caught = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    CollectionEntry& e = entries[i];
    auto record = data.species.find(e.fishNumber);
    const bool known = record != data.species.end() && record->second.caught > 0;
    if (known && static_cast<int>(i) < speciesCount) ++caught;
    if (e.nameText) e.nameText->text = known ? e.name : "???";
    if (e.recordText) {
      e.recordText->text =
          known ? "\u00D7" + std::to_string(record->second.caught) + "   best " + Metres(record->second.deepest) : "";
    }
    if (e.model) {
      if (known) {
        if (e.model->materials != e.look) e.model->materials = e.look;
      } else if (e.model->sharedMaterial() != silhouette) {
        e.model->SetSharedMaterial(silhouette);
      }
    }
  }
  if (countText) countText->text = std::to_string(caught) + " / " + std::to_string(speciesCount) + " species";
  if (deepestText) deepestText->text = "Deepest: " + Metres(data.deepest);
}

void CollectionView::LateUpdate() {
  if (!open()) {
    // The book shows when the upgrade button does: on the pier between rounds.
    if (upgradeButton) Show(button.get(), upgradeButton->activeSelf());
    return;
  }
  Camera* camera = Camera::main();
  if (!camera) return;
  // Each model as long as most of its slot is wide, whatever the camera's view.
  for (CollectionEntry& e : entries) {
    if (!e.model || !e.slot) continue;
    const Rect r = e.slot->ScreenRect();
    const float depth = 6.0f;
    const Vector3 left = camera->ScreenToWorldPoint({r.x, r.center().y, depth});
    const Vector3 right = camera->ScreenToWorldPoint({r.x + r.width, r.center().y, depth});
    const float scale = 0.8f * (right - left).magnitude() / std::max(e.length, 0.05f);
    e.model->transform().SetLocalScale({scale, scale, scale});
  }
}

void TrophyBadge::LateUpdate() {
  if (!trophy) {
    Destroy(&sceneObject());
    return;
  }
  auto* rt = GetComponent<RectTransform>();
  if (!camera || !canvas || !rt) return;
  const Vector3 screen = camera->WorldToScreenPoint(trophy->position());
  const Vector2 at = canvas->ScreenToCanvas({screen.x, screen.y});
  rt->SetAnchoredPosition({at.x, at.y + lift});
}

void FirstRoundGuide::Update() {
  if (!hand) return;
  SceneObject& handObject = hand->sceneObject();
  const bool wanted = log && log->newGame() && !log->data().guideDone;
  if (!wanted) {
    Show(&handObject, false);
    Show(pullIcon.get(), true);
    return;
  }
  clock_ += Time::deltaTime();
  const bool panelOpen =
      (upgradePanel && upgradePanel->activeInHierarchy()) || (settingPanel && settingPanel->activeInHierarchy());
  enum class Step { None, Tap, Hold, Drag } step = Step::None;
  if (!panelOpen && startButton && startButton->activeInHierarchy()) {
    step = Step::Tap;
  } else if (touchToPull && touchToPull->activeInHierarchy()) {
    step = Step::Hold;
  } else if (logic && logic->pulling) {
    step = Step::Drag;
  }
  Show(&handObject, step != Step::None);
  // The hand stands in for the prompt's own finger while it holds there: one finger, not two.
  Show(pullIcon.get(), step != Step::Hold);
  // The prompts already say "TAP TO START" and "HOLD TO REEL"; only the drag has no words of its own.
  if (caption) Show(&caption->sceneObject(), step == Step::Drag);
  const float beat = clock_ * 2.0f * Mathf::kPi;
  auto place = [&](Vector2 anchor, Vector2 at, float scale) {
    hand->anchorMin = hand->anchorMax = anchor;
    hand->SetAnchoredPosition(at);
    hand->transform().SetLocalScale({scale, scale, 1});
  };
  switch (step) {
    case Step::Tap: {
      // Down and up once a second just under "TAP TO START", measured from the screen's foot as
      // the words are, so that the two keep apart on every screen shape.
      const float press = 0.5f + 0.5f * std::cos(beat);
      place(kTapAnchor, {190, 480 - 30 * press}, 1 - 0.12f * press);
      break;
    }
    case Step::Hold: {
      // Pressed down on the prompt's finger, twice as slow as the tap.
      const float press = 0.5f + 0.5f * std::cos(beat * 0.5f);
      place(kPromptAnchor, {0, kPromptIconY - 12 * press}, 1 - 0.06f * press);
      break;
    }
    case Step::Drag:
      place(kPromptAnchor, {260 * std::sin(beat * 0.5f), -520}, 0.9f);
      if (caption) caption->text = "DRAG";
      break;
    case Step::None: break;
  }
}

}  // namespace deepcast
