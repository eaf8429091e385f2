#pragma once
// Read by: tests of the services.
//
// An ad module plug-in that keeps the handlers it is given, per callback group, for the test to
// raise; it can be told to throw part-way through the wiring. Safe to subscribe to from a worker
// thread.
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clients/AdInfo.h"
#include "engine/clients/AdRevenueModule.h"

namespace deepcast {

class RecordingAdRevenueModule : public AdRevenueModule {
 public:
  int throwAfter = -1;  // >= 0: throws once that many handlers have been added

  std::type_index adInfoType() const override { return typeid(AdInfo); }
  void AddRevenuePaidHandler(AdCallbackGroup group, RevenueHandler handler) override {
    std::lock_guard lock(mutex_);
    if (throwAfter >= 0 && added_ >= throwAfter) throw std::runtime_error("ad module half there");
    ++added_;
    order_.push_back(group);
    handlers_[group].push_back(std::move(handler));
  }

  void Raise(AdCallbackGroup group, const std::string& adUnitId, const AdRevenueFields& info) {
    std::vector<RevenueHandler> handlers;
    {
      std::lock_guard lock(mutex_);
      handlers = handlers_[group];
    }
    for (auto& h : handlers) h(adUnitId, info);
  }
  int HandlerCount(AdCallbackGroup group) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(handlers_[group].size());
  }
  std::vector<AdCallbackGroup> order() {
    std::lock_guard lock(mutex_);
    return order_;
  }

 private:
  std::mutex mutex_;
  std::map<AdCallbackGroup, std::vector<RevenueHandler>> handlers_;
  std::vector<AdCallbackGroup> order_;
  int added_ = 0;
};

}  // namespace deepcast
