#include "platform/EventDispatcher.h"

#include <algorithm>

namespace platform {

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    const ListenerId id = nextId_++;
    listeners_.push_back({id, type, std::move(listener)});
    listenersChanged();
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    listenersChanged();
}

void EventDispatcher::removeAllEventListeners() {
    listeners_.clear();
    listenersChanged();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.type == type; });
}

void EventDispatcher::dispatchEvent(Event& event) {
    // The receivers are fixed before the first call: a listener may add or remove listeners, or
    // even drop the last reference to this dispatcher, without touching this dispatch.
    std::vector<Listener> receivers;
    for (const auto& e : listeners_)
        if (e.type == event.type) receivers.push_back(e.listener);
    for (const auto& listener : receivers) listener(&event);
}

}  // namespace platform
