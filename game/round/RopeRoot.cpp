#include "game/round/RopeRoot.h"

#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/round/DistanceJoint3D.h"

namespace deepcast {

void RopeRoot::Awake() {
  Scene& scene = sceneObject().scene();
  if (!RigidBodyContainer) RigidBodyContainer = scene.CreateObject(kContainerName);
  CopySource.clear();
  CopyDestination.clear();
  BuildFor(transform());
}

void RopeRoot::BuildFor(Transform& parent) {
  Scene& scene = sceneObject().scene();
  // Each child may itself grow the tree below it, so the count is read again every turn.
  for (int i = 0; i < parent.childCount(); ++i) {
    Transform& link = *parent.GetChild(i);

    // The body is wired before it wakes, as a scene load would do it. It starts at the
    // origin; its joint pulls it onto its distance at the first physics step.
    const bool wasBuilding = scene.building();
    if (!wasBuilding) scene.BeginBuild();
    SceneObject* body = scene.CreateObject(link.sceneObject().name);
    if (RigidBodyContainer) body->transform().SetParent(&RigidBodyContainer->transform(), true);

    auto* rigid = body->AddComponent<Rigidbody>();
    rigid->SetUseGravity(true);
    rigid->SetIsKinematic(false);
    rigid->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rigid->SetMass(RigidbodyMass);

    auto* sphere = body->AddComponent<SphereCollider>();
    sphere->center = Vector3::zero();
    sphere->radius = ColliderRadius;

    auto* joint = body->AddComponent<DistanceJoint3D>();
    joint->ConnectedRigidbody = &parent;
    joint->DetermineDistanceOnStart = false;
    joint->Spring = JointSpring;
    joint->Damper = JointDamper;
    joint->Distance = Vector3::Distance(parent.position(), link.position());
    if (!wasBuilding) scene.EndBuildFor(body);

    CopySource.emplace_back(&body->transform());
    CopyDestination.emplace_back(&link);
    BuildFor(link);
  }
}

void RopeRoot::Update() {
  const Quaternion turn = Quaternion::Euler(RotationOffset);
  for (size_t i = 0; i < CopySource.size() && i < CopyDestination.size(); ++i) {
    const Transform* source = CopySource[i].get();
    Transform* destination = CopyDestination[i].get();
    if (!source || !destination) continue;
    destination->SetPositionAndRotation(source->position() + PositionOffset, source->rotation() * turn);
  }
}

}  // namespace deepcast
