/*
 * Tests EventDispatcher: listeners are kept per event type string, called in registration order
 * and removed by the id that addEventListener returns. Adding or removing listeners during a
 * dispatch only takes effect from the next dispatch. The last test checks that a dispatch still
 * finishes when a listener releases the dispatcher's last shared_ptr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace {

using platform::Event;
using platform::EventDispatcher;

TEST(EventDispatcher, CallsListenersOfTheTypeInRegistrationOrder) {
    EventDispatcher d;
    std::vector<std::string> log;
    // e->type holds the string given to Event's constructor; the keyDown listener must not run for
    // a click.
    d.addEventListener("click", [&](Event* e) { log.push_back("a:" + e->type); });
    d.addEventListener("keyDown", [&](Event*) { log.push_back("key"); });
    d.addEventListener("click", [&](Event*) { log.push_back("b"); });
    Event click("click");
    d.dispatchEvent(click);
    EXPECT_EQ(log, (std::vector<std::string>{"a:click", "b"}));
    EXPECT_TRUE(d.hasEventListener("keyDown"));
    EXPECT_FALSE(d.hasEventListener("keyUp"));
}

TEST(EventDispatcher, RemovedListenerIsNotCalled) {
    EventDispatcher d;
    int calls = 0;
    const auto id = d.addEventListener("click", [&](Event*) { ++calls; });
    d.removeEventListener(id);
    Event click("click");
    d.dispatchEvent(click);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(d.hasEventListener("click"));
}

TEST(EventDispatcher, ChangesDuringDispatchTakeEffectFromTheNextDispatch) {
    EventDispatcher d;
    std::vector<std::string> log;
    platform::ListenerId second = 0;
    // In the first dispatch "second" still runs although it has just been removed, and "added"
    // does not run yet; the next dispatch shows the reverse.
    d.addEventListener("tick", [&](Event*) {
        log.push_back("first");
        d.removeEventListener(second);
        d.addEventListener("tick", [&](Event*) { log.push_back("added"); });
    });
    second = d.addEventListener("tick", [&](Event*) { log.push_back("second"); });

    Event tick("tick");
    d.dispatchEvent(tick);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    d.dispatchEvent(tick);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(EventDispatcher, ListenerMayDropTheLastReferenceToItsDispatcher) {
    auto d = std::make_shared<EventDispatcher>();
    int later = 0;
    // d.reset() destroys the dispatcher in the middle of its own dispatch; the test expects the
    // listener after it still to run, once.
    d->addEventListener("end", [&](Event*) { d.reset(); });
    d->addEventListener("end", [&](Event*) { ++later; });
    Event end("end");
    d->dispatchEvent(end);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(later, 1);
}

}  // namespace
