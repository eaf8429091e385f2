#pragma once
// Read by: scene data, as a marker only.
//
// Marks a field the scene editor shows but does not let anyone change. Nothing reads it at run
// time.

namespace deepcast {

struct DisableEditing {};

}  // namespace deepcast
