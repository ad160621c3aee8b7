#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ObjectList.h"

namespace {

using platform::ObjectList;

struct Thing {
    int id;
};

std::vector<int> walk(const ObjectList<Thing>& list) {
    std::vector<int> ids;
    list.forEach([&](const std::shared_ptr<Thing>& t) { ids.push_back(t->id); });
    return ids;
}

std::vector<std::shared_ptr<Thing>> fill(ObjectList<Thing>& list, int n) {
    std::vector<std::shared_ptr<Thing>> things;
    for (int i = 1; i <= n; ++i) {
        things.push_back(std::make_shared<Thing>(Thing{i}));
        list.push(things.back());
    }
    return things;
}

TEST(ObjectList, InsertsAtTheFrontAndWalksNewestFirst) {
    ObjectList<Thing> list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.first(), nullptr);
    const auto things = fill(list, 3);
    EXPECT_EQ(walk(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.first(), things[2]);
    EXPECT_EQ(list.length(), 3);

    std::vector<int> iterated;
    for (const auto& t : list) iterated.push_back(t->id);
    EXPECT_EQ(iterated, (std::vector<int>{3, 2, 1}));
}

TEST(ObjectList, RemovesTheFirstCellHoldingThatVeryObject) {
    ObjectList<Thing> list;
    const auto things = fill(list, 3);
    list.push(things[0]);  // the same object twice: 1, 3, 2, 1
    const Thing lookalike{2};

    EXPECT_FALSE(list.remove(&lookalike));  // equal contents are not the same object
    EXPECT_TRUE(list.remove(things[0].get()));
    EXPECT_EQ(walk(list), (std::vector<int>{3, 2, 1}));  // only the newest cell went
    EXPECT_TRUE(list.remove(things[0].get()));
    EXPECT_FALSE(list.remove(things[0].get()));
    EXPECT_EQ(walk(list), (std::vector<int>{3, 2}));
    EXPECT_EQ(list.length(), 2);
}

TEST(ObjectList, RemovingTheVisitedElementDuringAWalkDoesNotDisturbIt) {
    ObjectList<Thing> list;
    fill(list, 5);
    std::vector<int> visited;
    list.forEach([&](const std::shared_ptr<Thing>& t) {
        visited.push_back(t->id);
        if (t->id % 2 == 1) list.remove(t.get());
    });
    EXPECT_EQ(visited, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(walk(list), (std::vector<int>{4, 2}));
}

TEST(ObjectList, ElementsInsertedAtTheFrontDuringAWalkAreNotVisited) {
    ObjectList<Thing> list;
    fill(list, 3);
    std::vector<int> visited;
    list.forEach([&](const std::shared_ptr<Thing>& t) {
        visited.push_back(t->id);
        list.push(std::make_shared<Thing>(Thing{10 * t->id}));
    });
    EXPECT_EQ(visited, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(walk(list), (std::vector<int>{10, 20, 30, 3, 2, 1}));
}

TEST(ObjectList, PopAndClearEmptyTheList) {
    ObjectList<Thing> list;
    const auto things = fill(list, 2);
    EXPECT_EQ(list.pop(), things[1]);
    EXPECT_EQ(list.length(), 1);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.pop(), nullptr);
    EXPECT_EQ(things[0].use_count(), 1);  // the list no longer holds it
}

TEST(ObjectList, ALongListIsReleasedWithoutDeepRecursion) {
    std::weak_ptr<Thing> last;
    {
        ObjectList<Thing> list;
        for (int i = 0; i < 500000; ++i) list.push(std::make_shared<Thing>(Thing{i}));
        last = list.first();
    }
    EXPECT_TRUE(last.expired());
}

// The elements pushed together share one block of cells; everything else must behave as though
// each had been pushed on its own.
void pushAllOf(ObjectList<Thing>& list, const std::vector<std::shared_ptr<Thing>>& things) {
    auto next = things.begin();
    list.pushAll(things.size(), [&] { return *next++; });
}

// Pushes them in order, each on its own or all in one block.
void pushInto(ObjectList<Thing>& list, const std::vector<std::shared_ptr<Thing>>& things, bool block) {
    if (block)
        pushAllOf(list, things);
    else
        for (const auto& t : things) list.push(t);
}

std::vector<std::shared_ptr<Thing>> things(int from, int to) {
    std::vector<std::shared_ptr<Thing>> made;
    for (int i = from; i <= to; ++i) made.push_back(std::make_shared<Thing>(Thing{i}));
    return made;
}

TEST(ObjectList, PushingAWholeSequenceEqualsPushingEachElement) {
    for (const int count : {0, 1, 2, 7}) {
        SCOPED_TRACE(count);
        ObjectList<Thing> whole;
        ObjectList<Thing> each;
        const auto older = things(100, 102);
        const auto added = things(1, count);
        for (const auto& t : older) {
            whole.push(t);
            each.push(t);
        }
        pushAllOf(whole, added);
        for (const auto& t : added) each.push(t);

        EXPECT_EQ(walk(whole), walk(each));
        EXPECT_EQ(whole.length(), each.length());
        EXPECT_EQ(whole.first(), each.first());
        std::vector<int> iterated;
        for (const auto& t : whole) iterated.push_back(t->id);
        EXPECT_EQ(iterated, walk(each));
        while (!each.isEmpty()) EXPECT_EQ(whole.pop(), each.pop());
        EXPECT_TRUE(whole.isEmpty());
        EXPECT_EQ(whole.length(), 0);
    }
}

// A cell shares its block with others still in the list, yet its element goes as soon as the
// list lets go of it: popped, removed, or cleared.
TEST(ObjectList, AnElementIsLetGoTheMomentItsCellIs) {
    ObjectList<Thing> list;
    const auto held = things(1, 5);
    pushAllOf(list, held);
    list.pop();
    EXPECT_EQ(held[4].use_count(), 1);
    EXPECT_TRUE(list.remove(held[2].get()));
    EXPECT_EQ(held[2].use_count(), 1);
    EXPECT_EQ(held[3].use_count(), 2);
    EXPECT_EQ(walk(list), (std::vector<int>{4, 2, 1}));
    list.clear();
    for (const auto& t : held) EXPECT_EQ(t.use_count(), 1);
}

// An element that goes with its cell sees the list as it stands without it: what its going sets off
// (an owner counting what is left) must not count it.
TEST(ObjectList, AnElementGoingWithItsCellSeesTheListWithoutIt) {
    struct Witness : Thing {
        const ObjectList<Thing>* list;
        std::vector<int>* seen;
        Witness(int i, const ObjectList<Thing>* l, std::vector<int>* s) : Thing{i}, list(l), seen(s) {}
        ~Witness() { seen->push_back(list->length()); }
        Witness(const Witness&) = delete;
        Witness& operator=(const Witness&) = delete;
    };
    std::vector<int> seen;  // outlives the list: its last element goes with it
    ObjectList<Thing> list;
    for (int i = 1; i <= 3; ++i) list.push(std::make_shared<Witness>(i, &list, &seen));
    const Thing* second = nullptr;
    list.forEach([&](const std::shared_ptr<Thing>& t) {
        if (t->id == 2) second = t.get();
    });
    EXPECT_TRUE(list.remove(second));
    list.pop();  // the element comes back to the caller, who lets it go here
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
}

// An element whose going puts another on the list that is letting it go: the list still frees all it
// holds when it goes, the late arrival too.
TEST(ObjectList, AListGoingFreesWhatItsElementsPutOnItAsTheyGo) {
    struct Returner : Thing {
        ObjectList<Thing>* list;
        std::shared_ptr<Thing> late;
        Returner(ObjectList<Thing>* l, std::shared_ptr<Thing> t) : Thing{1}, list(l), late(std::move(t)) {}
        ~Returner() { list->push(std::move(late)); }
        Returner(const Returner&) = delete;
        Returner& operator=(const Returner&) = delete;
    };
    std::weak_ptr<Thing> late;
    {
        ObjectList<Thing> list;
        auto arrival = std::make_shared<Thing>(Thing{2});
        late = arrival;
        list.push(std::make_shared<Returner>(&list, std::move(arrival)));
    }
    EXPECT_TRUE(late.expired());
}

// What a walk visits when its callback removes elements: the visited one and the one already taken
// as the next stay visited; any other removed element is skipped. The same for cells pushed one by
// one and cells pushed in one block.
TEST(ObjectList, RemovingDuringAWalkSkipsOnlyElementsNotYetTaken) {
    struct Case {
        const char* name;
        int visiting;              // the element whose visit removes
        std::vector<int> removed;  // ids removed during that visit; 0 pops the front
        std::vector<int> visited;
        std::vector<int> left;
    };
    const std::vector<Case> cases{
        {"the visited one", 4, {4}, {5, 4, 3, 2, 1}, {5, 3, 2, 1}},
        {"the visited one and the next", 4, {4, 3}, {5, 4, 3, 2, 1}, {5, 2, 1}},
        {"the next and the one after it", 4, {3, 2}, {5, 4, 3, 2, 1}, {5, 4, 1}},
        {"one further on", 4, {2}, {5, 4, 3, 1}, {5, 4, 3, 1}},
        {"every later one", 5, {3, 2, 1}, {5, 4}, {5, 4}},
        {"the first, from the last", 1, {5}, {5, 4, 3, 2, 1}, {4, 3, 2, 1}},
        {"the visited front, popped", 5, {0}, {5, 4, 3, 2, 1}, {4, 3, 2, 1}},
        {"the front and the next, popped", 5, {0, 0}, {5, 4, 3, 2, 1}, {3, 2, 1}},
    };
    for (const bool block : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (block ? ", one block" : ", pushed one by one"));
            ObjectList<Thing> list;
            const auto held = things(1, 5);
            pushInto(list, held, block);
            std::vector<int> visited;
            list.forEach([&](const std::shared_ptr<Thing>& t) {
                visited.push_back(t->id);
                if (t->id != k.visiting) return;
                for (const int id : k.removed) {
                    if (id == 0)
                        EXPECT_NE(list.pop(), nullptr);
                    else
                        EXPECT_TRUE(list.remove(held[static_cast<std::size_t>(id - 1)].get()));
                }
                EXPECT_EQ(t->id, k.visiting);  // the visited element is still there to read
            });
            EXPECT_EQ(visited, k.visited);
            EXPECT_EQ(walk(list), k.left);
            EXPECT_EQ(list.length(), static_cast<int>(k.left.size()));
            list.clear();
            for (const auto& t : held) EXPECT_EQ(t.use_count(), 1);
        }
    }
}

// A list dropped by the callback of its own walk: the walk still visits the element it had taken
// as the next, then ends, and nothing is kept.
TEST(ObjectList, AListFreedDuringItsWalkEndsTheWalkSafely) {
    for (const bool block : {false, true}) {
        auto list = std::make_shared<ObjectList<Thing>>();
        const auto held = things(1, 4);
        pushInto(*list, held, block);
        std::vector<int> visited;
        const ObjectList<Thing>& walked = *list;
        walked.forEach([&](const std::shared_ptr<Thing>& t) {
            visited.push_back(t->id);
            list.reset();
        });
        EXPECT_EQ(visited, (std::vector<int>{4, 3}));
        for (const auto& t : held) EXPECT_EQ(t.use_count(), 1);
    }
}

TEST(ObjectList, AHeldElementOutlivesItsFreedList) {
    std::shared_ptr<Thing> kept;
    std::vector<std::weak_ptr<Thing>> others;
    {
        ObjectList<Thing> list;
        const auto made = things(1, 6);
        pushAllOf(list, made);
        kept = made[2];
        for (const auto& t : made)
            if (t != kept) others.push_back(t);
    }
    ASSERT_EQ(kept.use_count(), 1);
    EXPECT_EQ(kept->id, 3);
    for (const auto& other : others) EXPECT_TRUE(other.expired());
}

// A walk that holds the front while every element is popped keeps the whole chain of removed cells
// (each links to the next); letting it go frees that chain without deep recursion.
TEST(ObjectList, AWalkLettingGoOfALongRemovedChainDoesNotRecurse) {
    for (const bool block : {false, true}) {
        ObjectList<Thing> list;
        const auto made = things(0, 199999);
        pushInto(list, made, block);
        struct Stop {};
        EXPECT_THROW(list.forEach([&](const std::shared_ptr<Thing>&) {
            while (!list.isEmpty()) list.pop();
            throw Stop{};
        }),
                     Stop);
        EXPECT_TRUE(list.isEmpty());
        for (const auto& t : made) ASSERT_EQ(t.use_count(), 1);
    }
}

}  // namespace
