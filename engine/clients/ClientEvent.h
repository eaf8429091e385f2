#pragma once
// Read by: every outside-service client and whoever subscribes to one (services/ ads, pacing,
// analytics tracker).
//
// A listener list for client callbacks. Unlike the engine's Event it may be subscribed to from
// another thread while the main thread raises it: the analytics tracker wires its revenue
// handler from the worker thread that completes its dependency check. Listeners run outside
// the lock, on the raising thread, from a snapshot taken at the call.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace deepcast {

template <class... Args>
class ClientEvent {
 public:
  using Listener = std::function<void(Args...)>;

  ClientEvent() : state_(std::make_shared<State>()) {}
  ClientEvent(const ClientEvent&) = delete;
  ClientEvent& operator=(const ClientEvent&) = delete;

  int AddListener(Listener fn) {
    std::lock_guard lock(state_->mutex);
    state_->listeners.push_back({state_->nextId, std::move(fn)});
    return state_->nextId++;
  }
  void RemoveListener(int id) { Remove(state_, id); }
  void RemoveAllListeners() {
    std::lock_guard lock(state_->mutex);
    state_->listeners.clear();
  }
  int listenerCount() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->listeners.size());
  }

  void Invoke(Args... args) const {
    std::vector<Entry> snapshot;
    {
      std::lock_guard lock(state_->mutex);
      snapshot = state_->listeners;
    }
    for (auto& e : snapshot) e.fn(args...);
  }

  // A way to unsubscribe that stays safe after the event itself is gone.
  std::function<void()> Unsubscriber(int id) const {
    std::weak_ptr<State> weak = state_;
    return [weak, id] {
      if (auto s = weak.lock()) Remove(s, id);
    };
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  struct State {
    mutable std::mutex mutex;
    std::vector<Entry> listeners;
    int nextId = 1;
  };
  static void Remove(const std::shared_ptr<State>& s, int id) {
    std::lock_guard lock(s->mutex);
    std::erase_if(s->listeners, [id](const Entry& e) { return e.id == id; });
  }
  std::shared_ptr<State> state_;
};

// Subscriptions a component holds on client events, dropped when it goes (or on Clear). A copy
// starts empty: an instantiated copy of a component must not own the original's listeners.
class ClientSubscriptions {
 public:
  ClientSubscriptions() = default;
  ClientSubscriptions(const ClientSubscriptions&) {}
  ClientSubscriptions& operator=(const ClientSubscriptions&) { return *this; }
  ~ClientSubscriptions() { Clear(); }

  template <class... Args, class Fn>
  void Add(ClientEvent<Args...>& event, Fn&& fn) {
    int id = event.AddListener(std::forward<Fn>(fn));
    unsubscribers_.push_back(event.Unsubscriber(id));
  }
  void Clear() {
    auto all = std::move(unsubscribers_);
    unsubscribers_.clear();
    for (auto& u : all) u();
  }
  int count() const { return static_cast<int>(unsubscribers_.size()); }

 private:
  std::vector<std::function<void()>> unsubscribers_;
};

}  // namespace deepcast
