#pragma once
// Read by: the content's ad test panel, whose buttons call these, and tests.
//
// Operations behind the test buttons of the ad panel.
#include "engine/core/Component.h"

namespace deepcast {

class AdTestScript : public Component {
 public:
  void OnClickIS();
  void OnClickRV();
  void OnClickBanner();
  void TryStage(int n);
  void ClearStage(int n);
  void PurchaseItem();
};

}  // namespace deepcast
