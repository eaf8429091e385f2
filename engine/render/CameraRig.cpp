/*
 * Chooses one virtual camera per refresh and moves the main camera to its pose, or to a mix of the
 * old and new poses while a blend runs. Cameras enter through Register; Refresh then drops dead
 * ones, updates poses, picks, advances the blend and applies the result, in that order.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace deepcast {
namespace {

CameraPose Blend(const CameraPose& a, const CameraPose& b, float t) {
  return {Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
          Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, t)};
}

}  // namespace

void CameraRig::Register(VirtualCamera& camera) {
  // Registering again renews the order without adding a second entry, so the camera wins ties from
  // now on.
  camera.activationOrder_ = nextActivation_++;
  const bool known =
      std::any_of(cameras_.begin(), cameras_.end(), [&](const Ref<VirtualCamera>& r) { return r.get() == &camera; });
  if (!known) cameras_.emplace_back(&camera);
}

float CameraRig::blendProgress() const {
  // blendTime is public and may become 0 during a blend; this avoids dividing by it.
  if (!blending_ || blendTime <= 0) return 1.0f;
  return Mathf::Clamp01(blendElapsed_ / blendTime);
}

VirtualCamera* CameraRig::Pick() const {
  VirtualCamera* best = nullptr;
  for (const auto& ref : cameras_) {
    VirtualCamera* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!best || c->Priority > best->Priority ||
        (c->Priority == best->Priority && c->activationOrder() > best->activationOrder())) {
      best = c;
    }
  }
  return best;
}

void CameraRig::OnLateUpdate() { Refresh(Time::deltaTime()); }

void CameraRig::Refresh(float dt) {
  // Must come first, as the loop below dereferences each entry unchecked.
  std::erase_if(cameras_, [](const Ref<VirtualCamera>& r) { return !r; });
  for (const auto& ref : cameras_) {
    if (ref->isActiveAndEnabled()) ref->UpdatePose();
  }

  VirtualCamera* best = Pick();
  // With no candidate, the main camera and any blend stay as they were.
  if (!best) return;
  if (best != live_.get()) {
    // The first pick, or one made after the live camera was destroyed, has nothing to blend from
    // and cuts.
    if (live_ && hasOutput_ && blendTime > 0) {
      // A blend cut short starts the next one from wherever the view is now.
      from_ = blending_ ? Ref<VirtualCamera>() : live_;
      fromSnapshot_ = output_;
      blending_ = true;
      // No dt is added on this frame, so the blend starts at progress 0. With blendTime 0.8, 0.2
      // seconds later it is at 0.25.
      blendElapsed_ = 0;
    } else {
      blending_ = false;
    }
    live_ = best;
  } else if (blending_) {
    blendElapsed_ += dt;
    // The small margin absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame.
    if (blendElapsed_ + 1e-5f >= blendTime) blending_ = false;
  }

  const CameraPose target = best->pose();
  if (blending_) {
    // The old camera is followed while it stays enabled; once it is disabled or destroyed, its
    // last snapshot is used.
    if (from_) fromSnapshot_ = from_->isActiveAndEnabled() ? from_->pose() : fromSnapshot_;
    output_ = Blend(fromSnapshot_, target, Mathf::SmoothStep(0.0f, 1.0f, blendProgress()));
  } else {
    from_.Reset();
    output_ = target;
  }
  hasOutput_ = true;
  Apply(output_);
}

void CameraRig::Apply(const CameraPose& pose) const {
  Camera* camera = Camera::MainOf(engine());
  if (!camera) return;
  camera->transform().SetPositionAndRotation(pose.position, pose.rotation);
  camera->fieldOfView = pose.fieldOfView;
}

}  // namespace deepcast
