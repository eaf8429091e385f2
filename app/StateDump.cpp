/*
 * Builds a JSON picture of the running game, writes it to a file, and reduces it to a fingerprint
 * for comparing runs. CaptureState calls a helper for each larger section, and these read the
 * game's shared instances and stores directly. Where an instance they need does not exist, they
 * give null instead of failing. StateHash takes such a picture, rounds its numbers and drops what
 * only concerns drawing. Keys keep the order in which they are added, so that order shapes both
 * the file and the hash.
 */
#include "app/StateDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "app/GameView.h"
#include "app/InterfaceNames.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InterfacePainter.h"
#include "engine/ui/Text.h"
#include "game/progress/CatchLog.h"
#include "game/progress/ChallengeManager.h"
#include "game/progress/DataManager.h"
#include "game/progress/Upgrades.h"
#include "game/round/CinemachineController.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"
#include "game/sea/Chest.h"

namespace deepcast {
namespace {

using json = nlohmann::ordered_json;

// The preference keys the game itself defines; anything else in the store is not ours to show.
constexpr const char* kGamePreferenceKeys[] = {
    "ChallengeNum",           "ClearZero", "currentCatchCount", "currentCatchCount_Any", "catchGoalAmount_Any",
    "challengeSuccessReward", "PREF_IDCU"};
constexpr const char* kUserIdKey = "PREF_IDCU";

// A float as the shortest decimal that reads back as it, so 0.06f shows as 0.06, not 0.0599999986.
double F(float v) { return std::strtod(fmt::format("{}", v).c_str(), nullptr); }

json Vec(const Vector3& v) { return json::array({F(v.x), F(v.y), F(v.z)}); }

// Asks FishingLogic first and the hook second, so a rod is found while either one refers to it.
// Null when neither does, which RodState turns into a JSON null.
FishingRod* Rod() {
  if (FishingLogic::instance && FishingLogic::instance->fishingRod) return FishingLogic::instance->fishingRod.get();
  if (FishingHook::instance && FishingHook::instance->rod) return FishingHook::instance->rod.get();
  return nullptr;
}

// The hook's own field wins over the rod's. With no hook, a rod may still be reachable through
// FishingLogic, so the second path is needed.
FixedTouchField* TouchField() {
  if (FishingHook::instance && FishingHook::instance->touchField) return FishingHook::instance->touchField.get();
  if (FishingRod* rod = Rod(); rod && rod->touchField) return rod->touchField.get();
  return nullptr;
}

json Logic() {
  const FishingLogic* logic = FishingLogic::instance;
  if (!logic) return nullptr;
  return {{"pulling", logic->pulling},
          {"enablePulling", logic->enablePulling},
          {"fishingState", static_cast<int>(logic->fishingState)}};
}

json RodState() {
  const FishingRod* rod = Rod();
  if (!rod) return nullptr;
  return {{"isStart", rod->isStart},
          {"maxLine", F(rod->maxLine)},
          {"currentPullingForece", F(rod->currentPullingForece)},
          {"currentpullCount", rod->pullCount()}};
}

json HookState() {
  const FishingHook* hook = FishingHook::instance;
  if (!hook) return nullptr;
  json fish = json::array();
  // Empty references are left out, so this list can be shorter than currentHookedCount.
  for (const Ref<Fish>& f : hook->hookedFish) {
    if (f) fish.push_back(f->fishType.fishNumber);
  }
  return {{"position", Vec(hook->transform().position())},
          {"velocity", hook->rigid ? Vec(hook->rigid->velocity()) : Vec(Vector3::zero())},
          {"maxHookableCount", hook->hookCapacity()},
          {"currentHookedCount", hook->currentHookedCount},
          {"fullHooked", hook->fullHooked},
          {"inTheOcean", hook->inTheOcean},
          {"hookedFish", fish}};
}

json Touch() {
  const FixedTouchField* touch = TouchField();
  if (!touch) return nullptr;
  return {{"Pressed", touch->Pressed}, {"hookMoveSpeed", F(touch->hookMoveSpeed)}};
}

// Gives an object in each case, with null for whatever is absent. The live camera is compared by
// address with the controller's two; another one is shown under its scene object's name.
json Cameras() {
  const CinemachineController* c = CinemachineController::instance;
  json out = json::object();
  out["cvc_Hook"] = c && c->cvc_Hook ? json(c->cvc_Hook->Priority) : json(nullptr);
  out["cvc_Player"] = c && c->cvc_Player ? json(c->cvc_Player->Priority) : json(nullptr);
  const CameraRig* rig = Engine::HasCurrent() ? Engine::Current().FindSystem<CameraRig>() : nullptr;
  const VirtualCamera* live = rig ? rig->liveCamera() : nullptr;
  if (!live) {
    out["live"] = nullptr;
  } else if (c && live == c->cvc_Hook.get()) {
    out["live"] = "cvc_Hook";
  } else if (c && live == c->cvc_Player.get()) {
    out["live"] = "cvc_Player";
  } else {
    out["live"] = live->sceneObject().name;
  }
  return out;
}

json Record(const Upgrades::UpgradeRecord& r) {
  return {{"currentLevel", r.currentLevel}, {"upgradeNeedyCost", r.upgradeNeedyCost}, {"maxLevel", r.maxLevel}};
}

json UpgradeState() {
  const Upgrades* u = Upgrades::instance;
  if (!u) return nullptr;
  return {{"lineLengthUpgrade", Record(u->lineLengthUpgrade)},
          {"hookMaxUpgrade", Record(u->hookMaxUpgrade)},
          {"hookMoveSpeedUpgrade", Record(u->hookMoveSpeedUpgrade)}};
}

const char* TypeName(ChallengeManager::challengeType type) {
  switch (type) {
    case ChallengeManager::challengeType::catchTarget: return "catchTarget";
    case ChallengeManager::challengeType::catchAnyTarget: return "catchAnyTarget";
    case ChallengeManager::challengeType::catchManyFishAtTime: return "catchManyFishAtTime";
  }
  return "unknown";
}

// With no current challenge, or one of a class not handled below, count, goal, reward and
// targetFishNumber are absent, not null. The casts look at the object's class, not at the type it
// reports, and a null pointer simply fails both.
json Challenge() {
  const ChallengeManager* m = ChallengeManager::instance;
  if (!m) return nullptr;
  const auto& current = m->currentChallenge;
  json out = json::object();
  out["type"] = current ? json(TypeName(current->GetChallengeType())) : json(nullptr);
  out["stage"] = PreferenceStore::Current().GetInt(ChallengeManager::kChallengeNum);
  if (auto* t = dynamic_cast<ChallengeManager::CatchTarget*>(current.get())) {
    out["count"] = t->currentCatchCount;
    out["goal"] = t->catchAmount;
    out["reward"] = t->reward;
    out["targetFishNumber"] = t->targetFishNumber;
  } else if (auto* a = dynamic_cast<ChallengeManager::CatchAnyTarget*>(current.get())) {
    out["count"] = a->currentCatchAmount;
    out["goal"] = a->catchGoalAmount;
    out["reward"] = a->reward;
    out["targetFishNumber"] = nullptr;
  }
  out["successPanelOn"] = m->challengeSuccessPanelOn;
  return out;
}

// A name without an object, or an object without a text, still gets an entry, set to null. The
// text may come from a child, but active is that of the named object itself.
json Labels() {
  json out = json::object();
  for (std::string_view name : kLabelNames) {
    const SceneObject* o = GameView::Find(name);
    const Text* text = o ? o->GetComponent<Text>() : nullptr;
    if (o && !text) text = o->GetComponentInChildren<Text>(true);
    if (!o || !text) {
      out[std::string(name)] = nullptr;
      continue;
    }
    out[std::string(name)] = {{"text", text->text}, {"active", o->activeInHierarchy()}};
  }
  return out;
}

json Active() {
  json out = json::object();
  for (std::string_view name : kInterfaceObjectNames) {
    const SceneObject* o = GameView::Find(name);
    out[std::string(name)] = o ? json(o->activeInHierarchy()) : json(nullptr);
  }
  return out;
}

// Keys that are not set are left out instead of shown with a default. The text is asked for first,
// with a control character as fallback; getting that back is read as the key holding a number.
json Prefs() {
  const PreferenceStore& prefs = PreferenceStore::Current();
  json out = json::object();
  for (const char* key : kGamePreferenceKeys) {
    if (!prefs.HasKey(key)) continue;
    // A key holds either kind; the text reading of a number key is its default, and the other way round.
    const std::string text = prefs.GetString(key, "\x01");
    if (text != "\x01") {
      out[key] = text;
    } else {
      out[key] = prefs.GetInt(key);
    }
  }
  return out;
}

// A chest is also a Fish, so it must be told apart before the tiers are counted. Fish of tiers 1,
// 1 and 2 and one chest give active 3, two in tier 1, one in tier 2, and chests 1. The map sorts
// tiers as numbers, so 2 comes before 10 in the output.
json Sea() {
  int active = 0, chests = 0;
  std::map<int, int> byTier;
  for (const Fish* fish : GameView::SeaFish()) {
    if (dynamic_cast<const Chest*>(fish)) {
      ++chests;
      continue;
    }
    ++active;
    ++byTier[fish->fishType.tier];  // NOLINT(clang-analyzer-core.NonNullParamChecker): no null fish listed
  }
  json tiers = json::object();
  for (auto [tier, count] : byTier) tiers[std::to_string(tier)] = count;
  return {{"active", active}, {"byTier", tiers}, {"chests", chests}};
}

// Gives the file's text as one JSON string, or null if it was not read. Canonical does not round
// numbers inside a string, so each character of the save counts in the hash.
json SaveFile() {
  const std::filesystem::path path = DataManager::instance
                                         ? DataManager::instance->SavePath()
                                         : std::filesystem::path(Application::persistentDataPath() + "FishingData");
  // The file as the game last saved it, not as the writer's thread has got so far.
  FileWriter::Flush();
  const Files::GameFileRead read = Files::ReadGameFile(path);
  return read.status == Files::ReadStatus::Read ? json(read.text) : json(nullptr);
}

json View() {
  const Camera* camera = Camera::main();
  if (!camera) return nullptr;
  const Transform& t = camera->transform();
  return {{"position", Vec(t.position())}, {"rotation", Vec(t.eulerAngles())}, {"fieldOfView", F(camera->fieldOfView)}};
}

// Where every shown interface object is drawn, in screen pixels: what a player sees of the layout.
json Layout() {
  json out = json::object();
  // If a name is in both lists below, its first entry stays. Objects that are not found, hidden or
  // without a drawn rectangle get no entry, so a missing key is normal in this section.
  auto add = [&out](std::string_view name) {
    if (out.contains(std::string(name))) return;
    const SceneObject* o = GameView::Find(name);
    if (!o || !o->activeInHierarchy()) return;
    // Faded out completely (the cross-promotion tile while fishing): nothing of it is drawn.
    if (CanvasGroup::GroupAlpha(*o) <= 0) return;
    const SceneObject* drawn = o;
    // A label whose text sits on a child reports the child's text.
    if (!o->GetComponent<Text>() && IsLabelName(name)) {
      if (const Text* text = o->GetComponentInChildren<Text>(); text) drawn = &text->sceneObject();
    }
    std::optional<Rect> r = InterfacePainter::DrawnRect(*drawn);
    if (!r) return;
    out[std::string(name)] = json::array({F(r->x), F(r->y), F(r->width), F(r->height)});
  };
  for (std::string_view name : kInterfaceObjectNames) add(name);
  for (std::string_view name : kLabelNames) add(name);
  return out;
}

// The canonical form the fingerprint is taken of.
json Canonical(const json& v) {
  // Three decimals are kept, so tiny differences in arithmetic seldom reach the hash: 1.23351 and
  // 1.23449 both become 1.234. Values on either side of a rounding edge, such as 1.2344 and
  // 1.2346, still differ.
  if (v.is_number_float()) return std::round(v.get<double>() * 1000.0) / 1000.0;
  if (v.is_array()) {
    json out = json::array();
    for (const json& e : v) out.push_back(Canonical(e));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    for (const auto& [k, e] : v.items()) out[k] = Canonical(e);
    return out;
  }
  return v;
}

// The catch log: per species its count and deepest catch, and the deepest dive ever.
json Collection() {
  if (!CatchLog::instance) return nullptr;
  const CatchLogData& log = CatchLog::instance->data();
  // Widening to double before rounding makes 12.34 come out as 12.3, without the long tail a float
  // would show.
  auto metres = [](float depth) { return std::round(static_cast<double>(depth) * 10.0) / 10.0; };
  json species = json::object();
  for (const auto& [number, record] : log.species) {
    species[std::to_string(number)] = {{"caught", record.caught}, {"deepest", metres(record.deepest)}};
  }
  return {{"species", std::move(species)}, {"deepest", metres(log.deepest)}};
}

}  // namespace

// Needs no session: the caller gives the time and the ad counts, and the rest comes from shared
// state. Moving a section that StateHash keeps changes the hash, since the dumped text follows
// this order.
json CaptureState(double time, const AdCounts& ads) {
  json s = json::object();
  s["time"] = std::round(time * 1e6) / 1e6;
  s["money"] = FishingHook::instance ? json(FishingHook::instance->money) : json(nullptr);
  s["logic"] = Logic();
  s["rod"] = RodState();
  s["hook"] = HookState();
  s["touch"] = Touch();
  s["cameras"] = Cameras();
  s["upgrades"] = UpgradeState();
  s["challenge"] = Challenge();
  s["labels"] = Labels();
  s["active"] = Active();
  s["prefs"] = Prefs();
  s["sea"] = Sea();
  s["ads"] = {{"interstitialsShown", ads.interstitialsShown},
              {"rewardedShown", ads.rewardedShown},
              {"bannerShown", ads.bannerShown}};
  s["saveFile"] = SaveFile();
  s["screen"] = json::array({Screen::width(), Screen::height()});
  s["view"] = View();
  s["layout"] = Layout();
  s["collection"] = Collection();
  return s;
}

json CaptureState(const GameSession& session) { return CaptureState(session.lastFrameTime(), session.ads()); }

// error may be null and is written only on failure, with the file's name and the reason
// WriteOutput gave.
bool WriteState(const json& state, const std::filesystem::path& file, std::string* error) {
  std::string why;
  if (Files::WriteOutput(file, state.dump(2) + "\n", &why)) return true;
  if (error) *error = "cannot write the state to " + file.string() + ": " + why;
  return false;
}

// Works on a copy, so the caller's state keeps its drawing sections and user id. A new section
// that depends only on how things are drawn belongs in the list below, or the hash will change
// with it.
uint64_t StateHash(const json& state) {
  json c = Canonical(state);
  // How the frame is drawn is not how the game plays: the screen, the camera's pose and the
  // interface's rectangles change with every look given to it, so they stay out.
  for (const char* drawing : {"screen", "view", "layout"}) c.erase(drawing);
  // Only the value is masked; whether the key exists still counts. The checks come first because
  // indexing a missing key here would add it.
  if (c.contains("prefs") && c["prefs"].is_object() && c["prefs"].contains(kUserIdKey)) {
    c["prefs"][kUserIdKey] = "present";
  }
  // FNV-1a: the same bytes give the same value with any compiler and library.
  uint64_t h = 1469598103934665603ULL;
  // The compact dump keeps WriteState's indentation out of the hash. The bytes are taken as
  // unsigned because a signed char above 127 would widen to a negative number and give another
  // result.
  for (unsigned char ch : c.dump()) {
    h ^= ch;
    h *= 1099511628211ULL;
  }
  return h;
}

std::string StateHashText(const json& state) {
  // Room for 16 hex digits and the closing zero byte. Leading zeros are kept, so the texts have
  // equal length.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(StateHash(state)));
  return buffer;
}

}  // namespace deepcast
