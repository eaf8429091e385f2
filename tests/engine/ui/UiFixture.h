#pragma once
// A headless engine with one overlay canvas on a 1080 × 1920 screen, and helpers to put
// elements on it and to tap through the real input queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace deepcast::testing {

// Writes down every pointer call it receives, with the name of the object it sits on.
class PointerLog : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  std::vector<std::string>* log = nullptr;
  PointerEventData last;
  void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

 private:
  void Note(const std::string& what, const PointerEventData& e) {
    log->push_back(what + " " + name());
    last = e;
  }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    Screen::ResetForTesting();
    Input::Reset();
    canvasObject = engine.activeScene().CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = canvasObject->AddComponent<Canvas>();
  }
  ~UiTest() override {
    Input::Reset();
    Screen::ResetForTesting();
  }

  // An element of the given size whose pivot sits at `position` from its parent's pivot (y up).
  RectTransform* Element(const std::string& name, Vector2 size, Vector2 position = {}, SceneObject* parent = nullptr) {
    SceneObject* o = engine.activeScene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }
  RectTransform* FullScreen(const std::string& name, SceneObject* parent = nullptr) {
    RectTransform* rt = Element(name, {}, {}, parent);
    rt->Stretch();
    return rt;
  }
  PointerLog* Listen(RectTransform* rt) {
    if (!rt->GetComponent<Graphic>()) rt->sceneObject().AddComponent<Image>();
    auto* l = rt->sceneObject().AddComponent<PointerLog>();
    l->log = &log;
    return l;
  }

  void Pointer(PointerEvent::Type type, Vector2 screen, int id = 0) {
    Input::QueuePointer({type, screen, id});
    engine.Tick(1 / 60.f);
  }
  void Tap(Vector2 screen) {
    Pointer(PointerEvent::Type::Down, screen);
    Pointer(PointerEvent::Type::Up, screen);
  }

  Engine engine;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> log;
};

}  // namespace deepcast::testing
