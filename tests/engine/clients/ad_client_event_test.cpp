/*
 * Exercises an event that calls its listeners on Invoke, and a subscription holder that removes
 * its listeners when it is cleared or destroyed. The cases are the awkward ones: adding during a
 * raise, copying a holder, an event that dies before its holder, and adding from a second thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/clients/ClientEvent.h"

namespace deepcast {
namespace {

TEST(ClientEvent, ListenersAddedWhileRaisingWaitForTheNextRaise) {
  ClientEvent<int> event;
  int sum = 0;
  event.AddListener([&](int v) {
    sum += v;
    event.AddListener([&](int w) { sum += 100 * w; });
  });
  event.Invoke(1);
  EXPECT_EQ(sum, 1);
  event.Invoke(1);
  // The second raise calls the first listener (1) and the one added in the first raise (100). The
  // listener added during this raise waits, otherwise the sum would be 202.
  EXPECT_EQ(sum, 1 + 1 + 100);
}

TEST(ClientSubscriptions, DropTheirListenersAndCopyAsNone) {
  ClientEvent<> event;
  int calls = 0;
  {
    ClientSubscriptions subs;
    subs.Add(event, [&] { ++calls; });
    ClientSubscriptions copy = subs;  // an instantiated component must not own these
    EXPECT_EQ(copy.count(), 0);
    // Clearing the empty copy must leave the original's listener in place, as the next raise
    // shows.
    copy.Clear();
    event.Invoke();
    EXPECT_EQ(calls, 1);
  }
  EXPECT_EQ(event.listenerCount(), 0);
  event.Invoke();
  EXPECT_EQ(calls, 1);
}

TEST(ClientSubscriptions, OutliveTheirEventSafely) {
  ClientSubscriptions subs;
  {
    auto event = std::make_unique<ClientEvent<int>>();
    subs.Add(*event, [](int) {});
  }
  // The event is already destroyed, so Clear must not reach into it.
  subs.Clear();
  EXPECT_EQ(subs.count(), 0);
}

TEST(ClientEvent, TakesListenersFromAWorkerWhileTheMainThreadRaises) {
  ClientEvent<int> event;
  std::atomic<int> heard{0};
  constexpr int kListeners = 500;
  std::thread worker([&] {
    for (int i = 0; i < kListeners; ++i) event.AddListener([&](int) { heard.fetch_add(1); });
  });
  for (int i = 0; i < 2000; ++i) event.Invoke(i);
  worker.join();
  EXPECT_EQ(event.listenerCount(), kListeners);
  // How many calls landed during the race depends on timing, so the count restarts and one raise
  // after the join gives an exact figure.
  heard = 0;
  event.Invoke(0);
  EXPECT_EQ(heard.load(), kListeners);
}

}  // namespace
}  // namespace deepcast
