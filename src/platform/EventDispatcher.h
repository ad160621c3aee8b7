#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

// Listeners receive the event, or null when game code calls a handler directly.
using Listener = std::function<void(Event*)>;
using ListenerId = int;

class EventDispatcher {
public:
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, Listener listener);
    void removeEventListener(ListenerId id);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;
    // Calls the listeners registered for event.type in registration order. A listener added or
    // removed during dispatch takes effect from the next dispatch.
    void dispatchEvent(Event& event);

    // A number that changes whenever any dispatcher gains or loses a listener, or any display
    // container a child: a walk of the display list for its listeners holds while it stays.
    static std::uint64_t listenersRevision() { return revision_; }

protected:
    static void listenersChanged() { ++revision_; }

private:
    static inline std::uint64_t revision_ = 1;

    struct Entry {
        ListenerId id;
        std::string type;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace platform
