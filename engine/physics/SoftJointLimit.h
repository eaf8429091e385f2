#pragma once

namespace deepcast {

// One angular limit of a joint, in degrees. Only `limit` is used; the other two are kept
// so scene data written for them still loads.
struct SoftJointLimit {
  float limit = 0;
  float bounciness = 0;
  float contactDistance = 0;
};

}  // namespace deepcast
