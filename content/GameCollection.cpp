// The catch log's interface: the book button in the top bar, the panel listing every species in
// tier order (then the sea turtle, then the chests on a row of their own) with its model behind
// its slot, the "NEW!" badge and chime of a first catch, and the first round's guide hand.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "content/CatchLogView.h"
#include "content/GameSceneBuilder.h"
#include "content/InterfaceLayout.h"
#include "content/Layers.h"
#include "content/ScreenAnchor.h"
#include "content/WorldMeshes.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioBindings.h"
#include "game/audio/GameSounds.h"
#include "game/progress/CatchLog.h"

namespace deepcast {
namespace {

// Anchors are fractions of the parent, with y pointing up, and offsets place an element's centre.
// The header, 190 high and hung from kTop at -95, therefore ends flush with the page's top edge.
constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kLeft{0.0f, 0.5f};
constexpr Vector2 kTopRight{1.0f, 1.0f}, kBottomLeft{0.0f, 0.0f};
constexpr Color kAccent{0.18f, 0.55f, 0.85f, 1.0f};
constexpr Color kGold{1.0f, 0.85f, 0.4f, 1.0f};

// Lengths in canvas units; kRowsTop counts down from the page's top and clears the 190-high
// header. Ten rows fit, chests included: the tenth ends at 215 + 9 * 150 + 140 = 1705, while an
// eleventh would end at 1855, past the panel's 1840.
constexpr float kPanelWidth = 1040, kPanelHeight = 1840;
constexpr float kCardWidth = 495, kCardHeight = 140, kRowStep = 150, kRowsTop = 215;

// Pointers pass through unless asked for, so decoration does not take taps meant for a control
// under it.
Image* Picture(RectTransform* rt, const std::string& sprite, const Color& color, bool catchesPointers = false) {
  auto* image = rt->sceneObject().AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = catchesPointers;
  return image;
}

// "12–16 M": the rows' depths, shallowest to deepest, in whole metres.
std::string Band(float top, float bottom) {
  // Depth is the negated y, floored rather than rounded and held at 0 above the surface: a row
  // from -12.4 to -16.9 reads 12 to 16, and y = 0.5 gives 0.
  auto whole = [](float y) { return std::to_string(static_cast<long long>(std::floor(std::max(-y, 0.0f)))); };
  return whole(top) + "\u2013" + whole(bottom) + " M";
}

// What a line of the panel shows of a template: its look and its numbers.
struct Subject {
  // May be null; the line then keeps its card and texts but its model gets no mesh.
  const SceneObject* templ;
  // Becomes the entry's fishNumber: the table's number for a species, kMoverNumber for the turtle,
  // kChestNumberBase plus the tier for a chest.
  int32_t number;
  std::string name;
  int cost;
  std::string band;
};

}  // namespace

// Needs the interface, sea and managers built beforehand, since it reads their parts without
// checking most of them. It gathers the subjects first, because the layout depends on how many
// come before the chests, then makes the page, one card and one world model per subject, and
// finally wires the view, the buttons and the log.
void GameSceneBuilder::BuildCollection(const WorldParts& world, const SeaParts& sea, const InterfaceParts& ui,
                                       const ManagerParts& managers) {
  Transform& root = ui.canvas->transform();

  // The species in tier order (the table's order within a tier), the turtle, then the chests.
  std::vector<Subject> subjects;
  // One pass per tier replaces a sort. A species with a tier outside 1 to 5 would get no line.
  for (int tier = 1; tier <= 5; ++tier) {
    for (size_t i = 0; i < t_.species.size(); ++i) {
      const SpeciesEntry& s = t_.species[i];
      if (s.tier != tier) continue;
      const SwimRow& row = t_.rows[static_cast<size_t>(s.row)];
      // The templates run parallel to the species table, so they are indexed by i and not by the
      // position in subjects.
      subjects.push_back({sea.speciesTemplates[i], s.number, s.name, s.cost, Band(row.max.y, row.min.y)});
    }
  }
  // The turtle's band spans all its rows. Zero stands for "not set yet", because a plain max with
  // 0 would never let go of the surface: rows of -20 to -25 and -35 to -40 give -20 and -40, shown
  // as 20 to 40.
  float moverTop = 0, moverBottom = 0;
  for (int r : kChestMoverRows) {
    const SwimRow& row = t_.rows[static_cast<size_t>(r)];
    moverTop = moverTop == 0 ? row.max.y : std::max(moverTop, row.max.y);
    moverBottom = std::min(moverBottom, row.min.y);
  }
  subjects.push_back({sea.moverTemplate, kMoverNumber, t_.mover.name, t_.mover.cost, Band(moverTop, moverBottom)});
  // Taken before the chests are added, so it counts the turtle and is also the index of the first
  // chest.
  const int speciesCount = static_cast<int>(subjects.size());
  for (size_t i = 0; i < t_.chests.size(); ++i) {
    const ChestEntry& c = t_.chests[i];
    // Chest tiers count from 1, so tier 1 takes the first of the mover rows; a tier beyond that
    // list would read past its end.
    const SwimRow& row = t_.rows[static_cast<size_t>(kChestMoverRows[c.tier - 1])];
    subjects.push_back({sea.chestTemplates[i], kChestNumberBase + c.tier, c.name, c.cost, Band(row.max.y, row.min.y)});
  }

  // The book sits in the top bar between the challenge card and the gear.
  Button* book =
      MakeButton("CollectionButton", ui.topBar->transform(), "", {}, kTopRight, {}, Color(0.98f, 0.93f, 0.8f, 1));
  const InterfaceLayout::Slot& place = InterfaceLayout::kCollectionButton;
  // The button was made without size or offset; both come from the layout's slot, which lies just
  // left of the gear.
  Layout::Pin(*book->GetComponent<RectTransform>(), place.at, place.inward, place.size);
  book->GetComponent<Image>()->sprite = "book";

  RectTransform* sheet = Element("CollectionPanel", root, {kPanelWidth, kPanelHeight}, kCentre, {});
  // Catches pointers across the whole sheet, drawing nothing: the models show through from behind.
  Picture(sheet, "", Color(0, 0, 0, 0), true);
  SceneObject* panel = &sheet->sceneObject();
  Transform& page = sheet->transform();
  Picture(Element("CollectionHeader", page, {kPanelWidth, 190}, kTop, {0, -95}), "", Color(0.07f, 0.12f, 0.22f, 1));
  Label("CollectionTitle", page, "CATCH LOG", 64, {560, 90}, kTop, {-190, -60});
  Text* count = Label("CollectionCountText", page, "", 44, {440, 64}, kTop, {-250, -145});
  Text* deepest = Label("DeepestText", page, "", 44, {440, 64}, kTop, {230, -145});
  deepest->color = kGold;
  Button* close = MakeButton("CloseCollectionButton", page, "CLOSE", {250, 100}, kTopRight, {-145, -62}, kAccent);

  // The dark behind the models: far behind every slot, in front of the whole world.
  auto* backdrop = Make("CollectionBackdrop")->AddComponent<ScreenAnchor>();
  backdrop->slot = sheet;
  backdrop->distance = 9.0f;
  SceneObject* dark = Make("CollectionBackdropQuad", {}, &backdrop->transform());
  auto shade = Material::Create("CollectionBackdrop", Color(0.02f, 0.05f, 0.1f, 1));
  // Unlit, so the backdrop keeps one even tone whatever lights the scene has.
  shade->SetFloat(DrawSystem::kUnlitProperty, 1.0f);
  dark->AddComponent<MeshFilter>()->sharedMesh = WorldMeshes::Quad({60, 60}, Color::white());
  dark->AddComponent<MeshRenderer>()->SetSharedMaterial(shade);

  // One near-black material shared by all the models, so that only their outlines show; the real
  // materials are kept in each entry's look.
  auto silhouette = Material::Create("Silhouette", Color(0.0f, 0.0f, 0.02f, 1));
  silhouette->SetFloat(DrawSystem::kUnlitProperty, 1.0f);

  SceneObject* viewObject = Make("CollectionView");
  auto* view = viewObject->AddComponent<CollectionView>();
  for (size_t i = 0; i < subjects.size(); ++i) {
    const Subject& s = subjects[i];
    const bool chest = static_cast<int>(i) >= speciesCount;
    const std::string id = std::to_string(i + 1);
    // Two columns of species; the chests share the last row three to a row.
    const size_t k = chest ? i - static_cast<size_t>(speciesCount) : i;
    const float width = chest ? 330.0f : kCardWidth;
    // Rounded up, so an odd last species still has its own row: 9 subjects fill rows 0 to 4 and
    // the chests go on row 5.
    const size_t rows = static_cast<size_t>((speciesCount + 1) / 2);
    // Chests stand at -345, 0 and 345, which leaves 15 between cards 330 wide; a fourth would fall
    // outside the panel. Species alternate left and right by even and odd k.
    const float x = chest ? -345.0f + 345.0f * static_cast<float>(k) : (k % 2 == 0 ? -262.0f : 262.0f);
    // Half a card is added because the offset is to the card's centre: k = 3 lies in row 1, at
    // -(215 + 150 + 70) = -435.
    const float y = -(kRowsTop + kRowStep * static_cast<float>(chest ? rows : k / 2) + kCardHeight / 2);
    const float slotWidth = chest ? 110.0f : 150.0f;
    const float infoWidth = width - slotWidth;

    RectTransform* card = Element("CollectionEntry" + id, page, {width, kCardHeight}, kTop, {x, y});
    Transform& c = card->transform();
    // The slot gets no picture, which leaves it clear for the model behind; only the info part
    // beside it is filled.
    RectTransform* slot = Element("CollectionSlot" + id, c, {slotWidth, kCardHeight}, kLeft, {slotWidth / 2, 0});
    RectTransform* info =
        Element("CollectionInfo" + id, c, {infoWidth, kCardHeight}, kLeft, {slotWidth + infoWidth / 2, 0});
    Picture(info, "", Color(0.12f, 0.2f, 0.34f, 0.96f));
    Transform& t = info->transform();
    const float pad = 14;
    const int big = chest ? 32 : 38, small = chest ? 26 : 30;
    // Starts as a placeholder, while the real name goes to the view in entry.name.
    Text* name = Label("CollectionName" + id, t, "???", big, {infoWidth - 2 * pad, 46}, kTop, {0, -28});
    name->alignment = TextAnchor::MiddleLeft;
    // Band, coin and price share one line by fractions of the info width. For a species, 345 wide,
    // the band ends near 190, the coin runs from 200 to 234, and the price from 240 to 331, one
    // pad short of the edge.
    Text* band = Label("CollectionBand" + id, t, s.band, small, {infoWidth * 0.55f - pad, 40}, kLeft,
                       {pad + (infoWidth * 0.55f - pad) / 2, 0});
    band->alignment = TextAnchor::MiddleLeft;
    band->color = Color(0.7f, 0.86f, 1.0f, 1);
    Picture(Element("CollectionCoin" + id, t, {34, 34}, kLeft, {infoWidth * 0.58f + 17, 0}), "coin", Color::white());
    Text* price = Label("CollectionPrice" + id, t, std::to_string(s.cost), small, {infoWidth * 0.42f - 40 - pad, 40},
                        kLeft, {infoWidth * 0.58f + 40 + (infoWidth * 0.42f - 40 - pad) / 2, 0});
    price->alignment = TextAnchor::MiddleLeft;
    Text* record = Label("CollectionRecord" + id, t, "", small, {infoWidth - 2 * pad, 40}, kBottom, {0, 24});
    record->alignment = TextAnchor::MiddleLeft;
    record->color = kGold;

    // The model stands in the world behind its slot.
    auto* anchor = Make("CollectionModelAnchor" + id)->AddComponent<ScreenAnchor>();
    anchor->slot = slot;
    SceneObject* model = Make("CollectionModel" + id, {}, &anchor->transform());
    // Only the mesh and materials are borrowed from the template. The copy is drawn by a plain
    // MeshRenderer with no bones, so it does not swim.
    const auto* skin = s.templ ? s.templ->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
    auto* look = model->AddComponent<MeshRenderer>();
    CollectionEntry entry;
    entry.fishNumber = s.number;
    entry.name = s.name;
    entry.nameText = name;
    entry.recordText = record;
    entry.model = look;
    entry.slot = slot;
    if (skin) {
      model->AddComponent<MeshFilter>()->sharedMesh = skin->sharedMesh;
      entry.look = skin->materials;
      // The extent along x, floored at 0.1 so that a mesh without width never yields a zero
      // length.
      if (skin->sharedMesh) entry.length = std::max(skin->sharedMesh->bounds().size.x, 0.1f);
    }
    look->SetSharedMaterial(silhouette);
    // Entries keep the order of subjects, which is what lets speciesCount mark where the chests
    // begin.
    view->entries.push_back(std::move(entry));
  }
  view->speciesCount = speciesCount;
  view->silhouette = silhouette;
  view->log = managers.catchLog;
  view->panel = panel;
  view->button = &book->sceneObject();
  view->upgradeButton = &ui.upgradeButton->sceneObject();
  view->startButton = &ui.startButton->sceneObject();
  // The book is a child of the top bar, so hiding the bar takes the book with it; the page has its
  // own CLOSE button.
  view->hiddenWhileOpen = {ui.topBar, &ui.cpButton->sceneObject(), &ui.versionText->sceneObject()};
  view->countText = count;
  view->deepestText = deepest;
  // Starts closed. The backdrop, anchors and models are not children of the panel, so this call
  // does not deactivate them.
  panel->SetActive(false);

  auto onClick = [](Button* button, CollectionView* target, void (CollectionView::*fn)()) {
    // The Ref is tested at each click, so a button that outlives the view does nothing instead of
    // calling into a destroyed object.
    button->onClick.AddListener([ref = Ref<CollectionView>(target), fn] {
      if (ref) (ref.get()->*fn)();
    });
    AudioBindings::BindButton(*button, GameSounds::kButton);
  };
  onClick(book, view, &CollectionView::Toggle);
  onClick(close, view, &CollectionView::Close);

  // A first catch: a "NEW!" badge rides its trophy up, and a chime rings once for the sale.
  RectTransform* badgeRt = Element("NewBadge", world.templates->transform(), {220, 80}, kBottomLeft);
  Text* badge = badgeRt->sceneObject().AddComponent<Text>();
  badge->text = "NEW!";
  badge->fontSize = 60;
  badge->color = Color(1.0f, 0.9f, 0.2f, 1);
  badge->raycastTarget = false;
  auto* rider = badgeRt->sceneObject().AddComponent<TrophyBadge>();
  rider->camera = world.camera;
  rider->canvas = ui.canvas;
  // Holds Refs because the log may fire after these objects are gone. The flag is raised before
  // the badge checks, so the chime sounds even when no badge can be made: two first catches in one
  // sale give up to two badges and one chime.
  managers.catchLog->OnRecorded.AddListener([templ = Ref<SceneObject>(&badgeRt->sceneObject()),
                                             canvas = Ref<Transform>(&root)](const std::vector<CatchLog::Sold>& sold) {
    bool first = false;
    for (const CatchLog::Sold& s : sold) {
      if (!s.first) continue;
      first = true;
      if (!templ || !canvas || !s.trophy) continue;
      SceneObject* copy = Instantiate(*templ, canvas.get());
      if (!copy) continue;
      // Set before the copy is activated, so the badge has its trophy by the time it is switched
      // on.
      copy->GetComponent<TrophyBadge>()->trophy = &s.trophy->transform();
      copy->SetActive(true);
    }
    if (first) AudioBindings::PlayEffect(GameSounds::kFirstCatch);
  });

  BuildGuide(world, ui, managers);
}

// The guide sits on an object of its own, which stays active while the hand it drives is switched
// off. The hand joins the canvas after the panel and so is drawn over it.
void GameSceneBuilder::BuildGuide(const WorldParts& world, const InterfaceParts& ui, const ManagerParts& managers) {
  Transform& root = ui.canvas->transform();
  RectTransform* hand = Element("GuideHand", root, {170, 170}, kCentre, {0, -330});
  // Leaves pointers alone, so the picture does not block a tap on what it points at.
  Picture(hand, "finger", Color(1, 1, 1, 0.95f));
  Text* caption = Label("GuideText", hand->transform(), "TAP", 56, {260, 80}, kBottom, {0, -44});
  caption->color = Color(1.0f, 0.95f, 0.6f, 1);
  hand->sceneObject().SetActive(false);
  auto* guide = Make("FirstRoundGuide")->AddComponent<FirstRoundGuide>();
  guide->log = managers.catchLog;
  guide->logic = world.logic;
  guide->startButton = &ui.startButton->sceneObject();
  guide->touchToPull = ui.touchToPull;
  guide->pullIcon = ui.touchToPullIcon;
  guide->upgradePanel = ui.upgradePanel;
  guide->settingPanel = ui.settingPanel;
  guide->hand = hand;
  guide->caption = caption;
}

}  // namespace deepcast
