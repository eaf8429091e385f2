#pragma once
// Read by: the content that registers the (empty) product catalogue.
//
// The product catalogue settings asset. The game sells nothing, so it holds nothing.

namespace deepcast {

struct KelvaneProducts {};

}  // namespace deepcast
