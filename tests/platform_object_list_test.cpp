#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
