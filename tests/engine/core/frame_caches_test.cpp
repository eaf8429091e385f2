#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// The pose worked out the long way, up the parent chain, with nothing kept.
Vector3 FreshPoint(const Transform* t, Vector3 p) {
  for (const Transform* a = t; a; a = a->parent()) {
    p = a->localPosition() +
        a->localRotation() * Vector3(a->localScale().x * p.x, a->localScale().y * p.y, a->localScale().z * p.z);
  }
  return p;
}
Vector3 FreshPosition(const Transform& t) { return FreshPoint(t.parent(), t.localPosition()); }
Quaternion FreshRotation(const Transform& t) {
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

Vector3 FreshInversePoint(const Transform& t, const Vector3& world) {
  const Vector3 inParent = t.parent() ? FreshInversePoint(*t.parent(), world) : world;
  const Vector3 v = Quaternion::Inverse(t.localRotation()) * (inParent - t.localPosition());
  auto safe = [](float n, float d) { return d == 0.f ? 0.f : n / d; };
  return {safe(v.x, t.localScale().x), safe(v.y, t.localScale().y), safe(v.z, t.localScale().z)};
}

void ExpectPoseIsCurrent(const Transform& t, const char* when) {
  EXPECT_EQ(t.position(), FreshPosition(t)) << when;
  EXPECT_EQ(t.rotation(), FreshRotation(t)) << when;
  const Vector3 probe{0.5f, -2, 3};
  EXPECT_EQ(t.InverseTransformPoint(probe), FreshInversePoint(t, probe)) << when;
  EXPECT_EQ(t.TransformPoint(Vector3::zero()), FreshPoint(&t, Vector3::zero())) << when;
  EXPECT_EQ(t.TransformPoint(probe), FreshPoint(&t, probe)) << when;
  EXPECT_EQ(t.InverseTransformDirection(probe), Quaternion::Inverse(FreshRotation(t)) * probe) << when;
}

TEST(WorldPose, KeptPoseFollowsEveryMoveAboveIt) {
  test::Harness h;
  SceneObject* root = h.Create("root");
  SceneObject* mid = h.Create("mid", &root->transform());
  SceneObject* leaf = h.Create("leaf", &mid->transform());
  SceneObject* other = h.Create("other");
  other->transform().SetLocalPosition({-4, 2, 0});
  leaf->transform().SetLocalPosition({1, 0, 0});
  mid->transform().SetLocalPosition({0, 2, 0});
  Transform& t = leaf->transform();
  ExpectPoseIsCurrent(t, "first read");

  struct Step {
    const char* what;
    void (*apply)(SceneObject* root, SceneObject* mid, SceneObject* leaf, SceneObject* other);
  };
  const Step steps[] = {
      {"root moved",
       [](SceneObject* r, SceneObject*, SceneObject*, SceneObject*) {
         r->transform().SetLocalPosition({5, 0, 0});
       }},
      {"root turned",
       [](SceneObject* r, SceneObject*, SceneObject*, SceneObject*) {
         r->transform().SetLocalEulerAngles({0, 0, 90});
       }},
      {"mid scaled",
       [](SceneObject*, SceneObject* m, SceneObject*, SceneObject*) {
         m->transform().SetLocalScale({2, 3, 1});
       }},
      {"mid turned", [](SceneObject*, SceneObject* m, SceneObject*,
                        SceneObject*) { m->transform().SetRotation(Quaternion::Euler(30, 0, 0)); }},
      {"leaf moved",
       [](SceneObject*, SceneObject*, SceneObject* l, SceneObject*) {
         l->transform().SetLocalPosition({0, 1, 1});
       }},
      {"leaf turned (its kept position stays)",
       [](SceneObject*, SceneObject*, SceneObject* l, SceneObject*) {
         l->transform().SetLocalEulerAngles({0, 0, 30});
       }},
      {"leaf scaled (its kept position and turn stay)",
       [](SceneObject*, SceneObject*, SceneObject* l, SceneObject*) {
         l->transform().SetLocalScale({2, 1, 1});
       }},
      {"mid moved (its kept turn stays, the leaf's goes)",
       [](SceneObject*, SceneObject* m, SceneObject*, SceneObject*) {
         (void)m->transform().rotation();
         m->transform().SetLocalPosition({0, 2, 1});
       }},
      {"leaf written with the pose it has",
       [](SceneObject*, SceneObject*, SceneObject* l, SceneObject*) {
         Transform& lt = l->transform();
         lt.SetLocalPosition(lt.localPosition());
         lt.SetLocalRotation(lt.localRotation());
         lt.SetLocalScale(lt.localScale());
       }},
      {"mid written with the pose it has",
       [](SceneObject*, SceneObject* m, SceneObject*, SceneObject*) {
         m->transform().SetPositionAndRotation(m->transform().position(), m->transform().rotation());
       }},
      {"leaf turned in the world", [](SceneObject*, SceneObject*, SceneObject* l,
                                      SceneObject*) { l->transform().SetRotation(Quaternion::Euler(0, 20, 10)); }},
      {"mid moved to another parent", [](SceneObject*, SceneObject* m, SceneObject*,
                                         SceneObject* o) { m->transform().SetParent(&o->transform(), false); }},
      {"new parent turned",
       [](SceneObject*, SceneObject*, SceneObject*, SceneObject* o) {
         o->transform().SetLocalEulerAngles({0, 45, 0});
       }},
      {"old parent moved (no effect)",
       [](SceneObject* r, SceneObject*, SceneObject*, SceneObject*) {
         r->transform().SetLocalPosition({9, 9, 9});
       }},
      {"leaf taken to the top, world pose kept",
       [](SceneObject*, SceneObject*, SceneObject* l, SceneObject*) { l->transform().SetParent(nullptr, true); }},
  };
  for (const Step& s : steps) {
    (void)mid->transform().position();  // something above the leaf is kept too
    const unsigned long long version = t.poseVersion();
    const std::string what = s.what;
    // The version is a sum along the chain, so a change of parent may land on the same number;
    // moves are what it promises to show.
    const bool reparent = what.find("parent,") != std::string::npos ||
                          what.find("another parent") != std::string::npos ||
                          what.find("to the top") != std::string::npos;
    const bool leafMoves = what != "old parent moved (no effect)";
    s.apply(root, mid, leaf, other);
    ExpectPoseIsCurrent(t, s.what);
    ExpectPoseIsCurrent(mid->transform(), s.what);
    if (!reparent) {
      EXPECT_EQ(t.poseVersion() != version, leafMoves) << s.what;
    }
  }
}

// A move forgets the kept poses below it only as deep as something is kept: a pose kept below
// one already kept (read second), or kept again after the one above it was forgotten, must still
// be forgotten when a transform above both moves.
TEST(WorldPose, KeptPosesBelowAKeptOneAreForgottenInEveryReadOrder) {
  struct Order {
    const char* what;
    bool midFirst;     // mid's pose is read (and kept) before the leaf's
    bool midMovesToo;  // mid is moved (forgetting it alone) before the leaf is read again
  };
  const Order orders[] = {
      {"mid read first", true, false},
      {"leaf read first", false, false},
      {"mid read first, mid moved, leaf read again", true, true},
  };
  for (const Order& o : orders) {
    test::Harness h;
    SceneObject* root = h.Create("root");
    SceneObject* mid = h.Create("mid", &root->transform());
    SceneObject* leaf = h.Create("leaf", &mid->transform());
    mid->transform().SetLocalPosition({0, 2, 0});
    leaf->transform().SetLocalPosition({1, 0, 0});
    if (o.midFirst) (void)mid->transform().position();
    (void)leaf->transform().position();
    (void)mid->transform().position();
    if (o.midMovesToo) {
      mid->transform().SetLocalPosition({0, 3, 0});
      (void)leaf->transform().position();
    }
    root->transform().SetLocalPosition({5, 0, 0});
    EXPECT_EQ(leaf->transform().position(), FreshPosition(leaf->transform())) << o.what;
    EXPECT_EQ(mid->transform().position(), FreshPosition(mid->transform())) << o.what;
    root->transform().SetLocalEulerAngles({0, 0, 90});
    ExpectPoseIsCurrent(leaf->transform(), o.what);
  }
}

// Same bits, or both NaN: which NaN a long computation gives is the processor's choice.
template <class T>
bool SameNumbers(const T& a, const T& b) {
  float fa[sizeof(T) / sizeof(float)], fb[sizeof(T) / sizeof(float)];
  std::memcpy(fa, &a, sizeof(T));
  std::memcpy(fb, &b, sizeof(T));
  for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i) {
    if (std::isnan(fa[i]) && std::isnan(fb[i])) continue;
    if (std::bit_cast<uint32_t>(fa[i]) != std::bit_cast<uint32_t>(fb[i])) return false;
  }
  return true;
}

std::string Bits(const Quaternion& q) {
  char text[96];
  std::snprintf(text, sizeof text, "(%a, %a, %a, %a)", q.x, q.y, q.z, q.w);
  return text;
}
std::string Bits(const Vector3& v) {
  char text[72];
  std::snprintf(text, sizeof text, "(%a, %a, %a)", v.x, v.y, v.z);
  return text;
}

// Below a root at the origin, unturned and at scale 1, world and local poses are passed across
// without the arithmetic where that gives the same bits; every part of every pose here, signed
// zeros, tiny and huge numbers, infinities and NaNs, must come out as the long way gives it, under
// that root and under roots that only look like it.
TEST(WorldPose, PosesBelowAPlainRootComeOutAsTheLongWayGivesThem) {
  const float inf = std::numeric_limits<float>::infinity();
  const float parts[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         0.3f,
                         -2.5f,
                         std::numeric_limits<float>::denorm_min(),
                         -1e30f,
                         inf,
                         -inf,
                         std::numeric_limits<float>::quiet_NaN()};
  struct Root {
    const char* what;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool movedAndBack;  // moved away (and read there) before it takes its pose
  };
  const Root roots[] = {
      {"plain root", {}, Quaternion::identity(), {1, 1, 1}, false},
      {"plain again after a move", {}, Quaternion::identity(), {1, 1, 1}, true},
      {"root at -0", {-0.0f, 0, 0}, Quaternion::identity(), {1, 1, 1}, false},
      {"root turned by the other identity", {}, {0, 0, 0, -1}, {1, 1, 1}, false},
      {"root with a -0 in its turn", {}, {0, -0.0f, 0, 1}, {1, 1, 1}, false},
      {"root mirrored", {}, Quaternion::identity(), {1, 1, -1}, false},
      {"root moved", {0, 2, 0}, Quaternion::identity(), {1, 1, 1}, false},
  };
  for (const Root& r : roots) {
    test::Harness h;
    SceneObject* root = h.Create("root");
    SceneObject* child = h.Create("child", &root->transform());
    SceneObject* grandchild = h.Create("grandchild", &child->transform());
    Transform& rt = root->transform();
    // Read while the root is plain (and, for one, again once it is not), so what the root knew of
    // itself must be forgotten as it takes its pose.
    (void)child->transform().position();
    if (r.movedAndBack) {
      rt.SetLocalPosition({1, 0, 0});
      (void)child->transform().position();
    }
    rt.SetLocalPosition(r.position);
    // Written as it stands, not through SetLocalRotation's scaling to unit length.
    rt.SetLocalRotation(r.rotation);
    ASSERT_TRUE(SameNumbers(rt.localRotation(), r.rotation)) << r.what;
    rt.SetLocalScale(r.scale);
    for (Transform* t : {&child->transform(), &grandchild->transform()}) {
      // The grandchild's parent has the plain pose too, but is no root.
      child->transform().SetLocalPosition({});
      child->transform().SetLocalRotation(Quaternion::identity());
      const Quaternion parentTurn = FreshRotation(*t->parent());
      for (float x : parts) {
        for (float y : parts) {
          for (float z : parts) {
            const Vector3 p(x, y, z);
            t->SetLocalPosition(p);
            ASSERT_TRUE(SameNumbers(t->position(), FreshPosition(*t))) << r.what << " local " << Bits(p);
            t->SetPosition(p);
            ASSERT_TRUE(SameNumbers(t->localPosition(), FreshInversePoint(*t->parent(), p)))
                << r.what << " world " << Bits(p);
            ASSERT_TRUE(SameNumbers(t->position(), FreshPosition(*t))) << r.what << " world " << Bits(p);
            for (float w : parts) {
              const Quaternion q(x, y, z, w);
              t->SetLocalRotation(q);
              ASSERT_TRUE(SameNumbers(t->rotation(), FreshRotation(*t))) << r.what << " local " << Bits(q);
              t->SetRotation(q);
              const Quaternion expected = (Quaternion::Inverse(parentTurn) * q).normalized();
              ASSERT_TRUE(SameNumbers(t->localRotation(), expected)) << r.what << " world " << Bits(q);
              ASSERT_TRUE(SameNumbers(t->rotation(), FreshRotation(*t))) << r.what << " world " << Bits(q);
              // Both at once, as physics writes them back, from a pose some way off.
              t->SetLocalPosition({0.5f, 0.5f, 0.5f});
              t->SetLocalRotation(Quaternion::Euler(10, 20, 30));
              t->SetPositionAndRotation(p, q);
              ASSERT_TRUE(SameNumbers(t->localPosition(), FreshInversePoint(*t->parent(), p)))
                  << r.what << " both " << Bits(p) << Bits(q);
              ASSERT_TRUE(SameNumbers(t->localRotation(), expected)) << r.what << " both " << Bits(q);
              ASSERT_TRUE(SameNumbers(t->position(), FreshPosition(*t))) << r.what << " both " << Bits(p);
              ASSERT_TRUE(SameNumbers(t->rotation(), FreshRotation(*t))) << r.what << " both " << Bits(q);
            }
          }
        }
      }
    }
  }
}

// A component with only an Update, one with none, and one with all three.
struct Updater : Component {
  std::vector<int>* calls = nullptr;
  int id = 0;
  void Update() override { calls->push_back(id); }
};
struct Idle : Component {};
struct Busy : Component {
  int fixed = 0, update = 0, late = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++update; }
  void LateUpdate() override { ++late; }
};

TEST(FrameWalks, HooksLeftOutAreDroppedAndTheRestKeepTheirOrder) {
  test::Harness h;
  std::vector<int> calls;
  SceneObject* o = h.Create("o");
  o->AddComponent<Idle>();
  for (int id : {1, 2, 3}) {
    auto* u = o->AddComponent<Updater>();
    u->calls = &calls;
    u->id = id;
    if (id == 2) o->AddComponent<Idle>();
  }
  Busy* busy = o->AddComponent<Busy>();
  h.Frames(3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(busy->update, 3);
  EXPECT_EQ(busy->late, 3);
  EXPECT_GT(busy->fixed, 0);

  // Switched off, it misses frames; back on, it is called again. Gone, it is not called at all.
  calls.clear();
  o->GetComponents<Updater>()[1]->SetEnabled(false);
  h.Frames(1);
  o->GetComponents<Updater>()[1]->SetEnabled(true);
  h.Frames(1);
  Destroy(o->GetComponents<Updater>()[0]);
  h.Frames(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 1, 2, 3, 2, 3, 2, 3}));
}

struct Marker : Component {};
struct SubMarker : Marker {};

TEST(FindObjectsOfType, ListTakesInNewcomersAndLosesTheDestroyed) {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject* a = h.Create("a");
  Marker* first = a->AddComponent<Marker>();
  EXPECT_EQ(e.FindObjectsOfType<Marker>(), (std::vector<Marker*>{first}));
  SceneObject* b = h.Create("b");
  SubMarker* second = b->AddComponent<SubMarker>();
  Marker* third = a->AddComponent<Marker>();
  EXPECT_EQ(e.FindObjectsOfType<Marker>(), (std::vector<Marker*>{first, second, third}));
  EXPECT_EQ(e.FindObjectsOfType<SubMarker>(), (std::vector<SubMarker*>{second}));
  b->SetActive(false);
  EXPECT_EQ(e.FindObjectsOfType<Marker>(), (std::vector<Marker*>{first, third}));
  EXPECT_EQ(e.FindObjectsOfType<Marker>(true).size(), 3u);
  Destroy(first);
  Destroy(b);
  h.Frames(1);
  EXPECT_EQ(e.FindObjectsOfType<Marker>(true), (std::vector<Marker*>{third}));
  EXPECT_TRUE(e.FindObjectsOfType<SubMarker>(true).empty());
  Marker* fourth = h.Create("c")->AddComponent<Marker>();
  EXPECT_EQ(e.FindObjectsOfType<Marker>(), (std::vector<Marker*>{third, fourth}));
}

// Every kept answer of the core and the physics world matches the answer worked out afresh after
// a frame of moves, reparenting, switching off and on, layer changes, removals and queries: a
// body leaving the colliders it carried, and a collider leaving an object asked for it.
TEST(CacheCheck, NothingKeptGoesStaleThroughAFrameOfChanges) {
  test::Harness h;
  struct Churn : Component {
    std::vector<Ref<SceneObject>> objects;
    int frame = 0;
    void Update() override {
      ++frame;
      for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject* o = objects[i].get();
        if (!o) continue;
        (void)o->transform().position();
        (void)o->transform().rotation();
        (void)o->activeInHierarchy();
        (void)o->GetComponent<SphereCollider>();
        (void)o->GetComponent<Rigidbody>();
        switch ((frame + static_cast<int>(i)) % 5) {
          case 0: o->transform().SetLocalEulerAngles({0, 0, 10.0f * frame}); break;
          case 1: o->SetLayer(frame % 3); break;
          case 2: o->SetActive(!o->activeSelf()); break;
          case 3:
            if (i > 0 && objects[i - 1]) o->transform().SetParent(&objects[i - 1]->transform());
            break;
          default: o->transform().SetLocalPosition({static_cast<float>(frame), 1, 0}); break;
        }
      }
      (void)Physics::Raycast({-10, 0, 0}, {1, 0, 0}, 50, 0b11);
      (void)engine().FindObjectsOfType<SphereCollider>();
      if (frame == 4 && objects[2]) Destroy(objects[2].get());
      if (frame == 6 && objects[5]) Destroy(objects[5]->GetComponent<Rigidbody>());
      if (frame == 7 && objects[6]) Destroy(objects[6]->GetComponent<SphereCollider>());
    }
  };
  auto* churn = h.Create("churn")->AddComponent<Churn>();
  for (int i = 0; i < 8; ++i) {
    SceneObject* o = h.Create("o" + std::to_string(i));
    o->transform().SetPosition({static_cast<float>(i), 0, 0});
    o->AddComponent<SphereCollider>()->radius = 0.4f;
    if (i == 1 || i == 5) o->AddComponent<Rigidbody>()->SetUseGravity(false);
    churn->objects.emplace_back(o);
  }
  for (int f = 0; f < 12; ++f) {
    h.Frames(1);
    ASSERT_EQ(h.engine().StaleCache(), "") << "frame " << f;
  }
}

// The same in a quiet scene, where no other change of parent or of components makes the kept
// answers be worked out again anyway: a body leaves the collider it carried, then a collider
// leaves its object, each between frames that ask for them.
TEST(CacheCheck, AQuietSceneKeepsNothingStaleWhenABodyOrAColliderLeaves) {
  test::Harness h;
  SceneObject* carried = h.Create("carried");
  auto* body = carried->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  carried->AddComponent<SphereCollider>()->radius = 0.5f;
  SceneObject* plain = h.Create("plain");
  plain->transform().SetPosition({3, 0, 0});
  auto* collider = plain->AddComponent<SphereCollider>();
  const auto frame = [&] {
    h.Frames(1);
    (void)carried->GetComponent<Rigidbody>();
    (void)plain->GetComponent<SphereCollider>();
    (void)Physics::Raycast({-10, 0, 0}, {1, 0, 0}, 50);
    return h.engine().StaleCache();
  };
  for (int f = 0; f < 3; ++f) ASSERT_EQ(frame(), "") << "frame " << f;
  Destroy(body);
  for (int f = 0; f < 3; ++f) ASSERT_EQ(frame(), "") << "after the body left, frame " << f;
  EXPECT_EQ(carried->GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
  Destroy(collider);
  for (int f = 0; f < 3; ++f) ASSERT_EQ(frame(), "") << "after the collider left, frame " << f;
  EXPECT_EQ(plain->GetComponent<SphereCollider>(), nullptr);
}

}  // namespace
}  // namespace deepcast
