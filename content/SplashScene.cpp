/*
 * Builds the whole start-up scene in code: service managers first, then the splash canvas with its
 * timed states, and the start-up runner at the end. The Animator drives the sequence: its
 * state-end events tell KelvaneSplash when to let the game scene in and when to remove the canvas.
 * SplashFade is given the same animator, together with the canvas group and the logo it works on.
 */
#include "content/SplashScene.h"

#include "content/SceneCues.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "services/ads/AdLoadingOrder.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/EventsManager.h"
#include "services/pacing/TimeInterstitialShower.h"
#include "services/startup/AsyncSceneTransfer.h"
#include "services/startup/DontDestroyObj.h"
#include "services/startup/IAPManager.h"
#include "services/startup/KelvaneSplash.h"

namespace deepcast {
namespace {

// The new object is parented to `parent`, and the returned pointer belongs to the scene, so
// callers only use it to add components or adjust the layout.
RectTransform* Element(Scene& scene, const std::string& name, Transform& parent, Vector2 size, Vector2 offset) {
  SceneObject* o = scene.CreateObject(name, &parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(offset);
  return rt;
}

// A service manager on its own object, kept across the change to the game scene.
template <class T>
T* Manager(Scene& scene, const std::string& name) {
  SceneObject* o = scene.CreateObject(name);
  // Added before the manager itself, so the object already carries its keep-alive component when T
  // is attached.
  o->AddComponent<DontDestroyObj>();
  return o->AddComponent<T>();
}

}  // namespace

void BuildSplashScene(Scene& scene, const ContentTables& tables) {
  scene.engine().System<UISystem>();

  auto* ads = Manager<AdsManager>(scene, "AdsManager");
  // The table holds the loading order as a plain number, so its values have to line up with the
  // AdLoadingOrder enumerators.
  ads->_adLoadingOrder = static_cast<AdLoadingOrder>(tables.services.adLoadingOrder);
  ads->delay = tables.services.adDelay;
  ads->_showBannerOnLoad = tables.services.showBannerOnLoad;
  Manager<TimeInterstitialShower>(scene, "TimeInterstitialShower")->interval = tables.services.interstitialInterval;
  Manager<EventsManager>(scene, "EventsManager");
  scene.CreateObject("IAPManager")->AddComponent<IAPManager>();

  SceneObject* canvasObject = scene.CreateObject("SplashCanvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->sortingOrder = 50;
  auto* group = canvasObject->AddComponent<CanvasGroup>();
  // The splash never takes a tap: the game below is live as soon as it shows through.
  group->blocksRaycasts = false;
  group->interactable = false;
  auto* transfer = canvasObject->AddComponent<AsyncSceneTransfer>();
  // The build index of the game scene; the splash itself is index 0.
  transfer->sceneIndex = 1;
  auto* animator = canvasObject->AddComponent<Animator>();
  // Each state gives its length and the state that follows. With the header's times the logo is in
  // at 0.5 s, the hold ends at 1.5 s and the fade at 2.0 s. Done names no successor, so the chain
  // stops there.
  animator->AddState("LogoIn", kSplashLogoIn, "Hold");
  animator->AddState("Hold", kSplashHold, "FadeOut");
  animator->AddState("FadeOut", kSplashFadeOut, "Done");
  animator->AddState("Done", 0);

  Transform& root = canvasObject->transform();
  RectTransform* backdrop = Element(scene, "SplashBackdrop", root, {}, {});
  backdrop->Stretch();
  auto* card = backdrop->sceneObject().AddComponent<Image>();
  // Fully opaque, so nothing behind the card shows until the canvas group fades.
  card->color = Color(0.04f, 0.06f, 0.12f, 1);
  card->raycastTarget = false;
  RectTransform* logoRt = Element(scene, "PublisherLogo", root, {360, 360}, {0, 120});
  auto* logo = logoRt->sceneObject().AddComponent<Image>();
  logo->sprite = "ring";
  // Alpha starts at zero, so the logo is invisible until the fade-in raises it.
  logo->color = Color(0.98f, 0.62f, 0.18f, 0);
  logo->raycastTarget = false;
  auto* name = Element(scene, "PublisherName", root, {800, 140}, {-0, -160})->sceneObject().AddComponent<Text>();
  name->text = "KELVANE";
  name->fontSize = 110;
  name->raycastTarget = false;

  auto* splash = canvasObject->AddComponent<KelvaneSplash>();
  splash->_sceneTransfer = transfer;
  splash->_canvasGroup = group;
  splash->_fadeAnimator = animator;
  splash->_logoImage = logo;
  // The fade animation's moments: the logo has been seen, then the canvas has faded away.
  animator->onStateEnd.AddListener([s = Ref<KelvaneSplash>(splash)](const std::string& state) {
    if (!s) return;
    // The end of Hold comes one state before the canvas goes, which leaves the FadeOut time for
    // the game to show through.
    if (state == "Hold") s->OnFadeComplete();
    if (state == "FadeOut") s->DestroyCanvas();
  });
  auto* fade = canvasObject->AddComponent<SplashFade>();
  fade->animator = animator;
  fade->group = group;
  fade->logo = logo;

  // Last, so every component of the splash exists when the start-up runs.
  scene.CreateObject("StartupRunner")->AddComponent<StartupRunner>();
}

}  // namespace deepcast
