#pragma once
// A list of listeners, as buttons, sliders and notifications carry. Listeners
// added or removed while the event is being raised take effect next time.
#include <functional>
#include <vector>

namespace deepcast {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  explicit operator bool() const { return !listeners_.empty(); }

  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& e : snapshot) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace deepcast
