// A small list of listeners to one kind of announcement: whoever owns a
// value announces its changes here, and whoever shows the value subscribes,
// instead of looking again on a timer.
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class EventList {
public:
    using Listener = std::function<void(Args...)>;

    // The ticket that Unsubscribe takes.
    int Subscribe(Listener listener) {
        listeners_.push_back({++lastTicket_, std::move(listener)});
        return lastTicket_;
    }

    void Unsubscribe(int ticket) {
        std::erase_if(listeners_, [ticket](const Entry& entry) { return entry.ticket == ticket; });
    }

    void Clear() { listeners_.clear(); }

    // Every listener, in the order they subscribed; a listener may
    // subscribe or unsubscribe meanwhile (it then hears the next one).
    void Announce(Args... args) const {
        const std::vector<Entry> now = listeners_;
        for (const Entry& entry : now) entry.listener(args...);
    }

private:
    struct Entry {
        int ticket = 0;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int lastTicket_ = 0;
};
