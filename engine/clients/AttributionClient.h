#pragma once
// Read by: services/ Orvella (user id, start), SingularAdDataSender (revenue records and
// milestone events), the program that installs a client, and tests.
//
// The attribution client. Its API key and secret are part of its own settings, handed to it
// when it is made (never through these calls, and never logged).
#include <string>
#include <utility>

namespace deepcast {

// One paid impression as the attribution client records it.
struct AttributionAdRevenue {
  AttributionAdRevenue(std::string platform, std::string currency, double revenue)
      : platform(std::move(platform)), currency(std::move(currency)), revenue(revenue) {}
  std::string platform;
  std::string currency;
  double revenue = 0;
  std::string adUnitId;
  std::string network;
  std::string placement;
  bool operator==(const AttributionAdRevenue&) const = default;
};

class AttributionClient {
 public:
  virtual ~AttributionClient() = default;

  // Installed by the program (the sandbox) or a test (a fake). Not owned; null: no client.
  static AttributionClient* current() { return current_; }
  static void SetCurrent(AttributionClient* client) { current_ = client; }

  virtual void SetCustomUserId(const std::string& userId) = 0;
  virtual void Initialize() = 0;
  virtual void AdRevenue(const AttributionAdRevenue& record) = 0;
  virtual void Event(const std::string& name) = 0;

 private:
  static inline AttributionClient* current_ = nullptr;
};

}  // namespace deepcast
