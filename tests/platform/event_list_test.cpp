/*
 * Checks EventList. Announce calls listeners in subscription order, Subscribe returns the id that
 * Unsubscribe takes, Clear drops them all, and a listener may unsubscribe itself while it is being
 * told.
 */
#include "platform/event_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EventList, AnnouncesToEveryListenerInOrderUntilItUnsubscribes) {
    EventList<int, std::string> events;
    std::vector<std::string> heard;
    const int first =
        events.Subscribe([&](int n, std::string what) { heard.push_back("a" + std::to_string(n) + what); });
    events.Subscribe([&](int n, std::string what) { heard.push_back("b" + std::to_string(n) + what); });
    events.Announce(1, "x");
    events.Unsubscribe(first);
    events.Announce(2, "y");
    events.Clear();
    events.Announce(3, "z");
    EXPECT_EQ(heard, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
}

// A listener that unsubscribes itself while it is told still lets the
// others hear the same announcement.
TEST(EventList, AListenerMayUnsubscribeWhileItIsTold) {
    EventList<> events;
    int told = 0;
    int self = 0;
    // self is read by reference only when the listener runs, so it already holds the returned id.
    // The first announcement tells both listeners (2) and the second tells only the other one (1).
    self = events.Subscribe([&] {
        ++told;
        events.Unsubscribe(self);
    });
    events.Subscribe([&] { ++told; });
    events.Announce();
    events.Announce();
    EXPECT_EQ(told, 3);
}
