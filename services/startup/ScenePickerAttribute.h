#pragma once
// Read by: AsyncSceneTransfer's scene data, as a marker only.
//
// Marks an int field that holds a scene's build index (the scene editor offers a picker for it).
// Nothing reads it at run time.

namespace deepcast {

struct ScenePickerAttribute {};

}  // namespace deepcast
