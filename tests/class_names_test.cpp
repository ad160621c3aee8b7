// Access by name: every class answers for exactly the fields, statics and operations that it
// declares by name (an object also for those of its registered bases), and for nothing else.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/objects/PathStep.h"
#include "platform/ClassRegistry.h"
#include "platform/Event.h"
#include "startup/ApplicationMain.h"
#include "startup/ProgramEntry.h"
#include "support/WorldFixture.h"

using namespace tallowmarsh;
using platform::ClassRegistry;
using platform::Value;

namespace {

// The prefix that every game class name in the tables below shares; each such entry is this prefix
// plus the short class name.
const std::string game = "org.zumel.tallowmarsh.";

// What a read answers, checked.
using Check = std::function<bool(const Value&)>;

// Builds a Check that passes only when the Value holds exactly a T equal to `expected`. any_cast
// on a pointer gives null for any other held type, so is(12) fails on a held 12.0 or a held long.
// That is why the tables spell out literal types, such as std::int32_t{7} for tick and 1.0 for a
// cost.
template <class T>
Check is(T expected) {
    // `expected` is captured by value because the returned check is called long after is() has
    // returned.
    return [expected](const Value& v) {
        const T* held = std::any_cast<T>(&v);
        return held && *held == expected;
    };
}

// A value of a type that no field, static or parameter takes.
struct Stranger {};

// One name of a class's table. A name that is not there answers absent to every kind of access.
// A present one is read (`before`), refuses a value of a foreign type, takes `written` when it is
// writable (a constant or a function refuses it), and is read again (`after`).
struct Access {
    // Field reads and writes go through the object passed to check(). Static ones use the class
    // name alone and ignore that object.
    enum Kind { Field, Static } kind;
    std::string name;
    // False marks a name the class must not answer for under any kind of access.
    bool present;
    Check before;
    // Both branches use this value: an absent name must refuse it as well, as a field and as a
    // static.
    Value written;
    // Whether writing `written` must succeed. For a constant or a function it is false, and
    // `after` then expects the old value to remain.
    bool writable;
    Check after;
};

// One operation: fetched bound to the object and called with `args`; `effect` checks what it
// answered and did.
struct Call {
    std::string name;
    std::vector<Value> args;
    // Gets whatever the bound operation returned, and also inspects the objects the call should
    // have changed.
    std::function<bool(const Value& answer)> effect;
};

// Each test starts from a registry refilled by registerClasses and empties it again at tear-down,
// so registrations never carry from one test into the next.
class ClassNamesTest : public testsupport::WorldFixture {
protected:
    // The world's own set-up runs first. The clear that follows drops any entries made before it,
    // so registerClasses fills an empty table.
    void SetUp() override {
        WorldFixture::SetUp();
        ClassRegistry::clear();
        registerClasses();
    }
    // The registry is emptied before the world is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        ClassRegistry::clear();
        WorldFixture::TearDown();
    }

    // Walks a table of names. An absent name is probed through all five kinds of access whatever
    // its Kind, so it must be missing as a field, a static and an operation alike. For a present
    // name, the reads must match `before` until a good write happens, and the write's success must
    // equal `writable`. Example: Tree's "w" reads 12, refuses both a Stranger and Value(1), and
    // still reads 12.
    static void check(const std::string& className, const Value& self, const std::vector<Access>& table) {
        for (const Access& a : table) {
            SCOPED_TRACE(className + " " + a.name);
            // The kind decides which registry read is used, so one table can mix fields and
            // statics.
            const auto read = [&] {
                return a.kind == Access::Field ? ClassRegistry::readField(className, self, a.name)
                                               : ClassRegistry::readStatic(className, a.name);
            };
            const auto write = [&](const Value& v) {
                return a.kind == Access::Field ? ClassRegistry::writeField(className, self, a.name, v)
                                               : ClassRegistry::writeStatic(className, a.name, v);
            };
            if (!a.present) {
                EXPECT_FALSE(ClassRegistry::readField(className, self, a.name).has_value());
                EXPECT_FALSE(ClassRegistry::readStatic(className, a.name).has_value());
                EXPECT_FALSE(ClassRegistry::writeField(className, self, a.name, a.written));
                EXPECT_FALSE(ClassRegistry::writeStatic(className, a.name, a.written));
                EXPECT_FALSE(ClassRegistry::operation(className, self, a.name).has_value());
                continue;
            }
            EXPECT_TRUE(a.before(read()));
            // A Stranger is not of any type a field or static takes, so even a writable name must
            // refuse it.
            EXPECT_FALSE(write(Stranger{}));
            EXPECT_TRUE(a.before(read())) << "a refused write changes nothing";
            // Compares the write's bool result with the expected writability. A refused write must
            // leave the value unchanged, which `after` then checks.
            EXPECT_EQ(write(a.written), a.writable);
            EXPECT_TRUE(a.after(read()));
        }
    }

    // Fetches each operation already bound to `self`, so later calls pass only the arguments. Four
    // Strangers must make it answer absent. The real arguments must then satisfy `effect`.
    // Finally, binding the same name to a Stranger must yield no operation.
    static void check(const std::string& className, const Value& self, const std::vector<Call>& calls) {
        for (const Call& c : calls) {
            SCOPED_TRACE(className + " " + c.name);
            const auto fn = ClassRegistry::operation(className, self, c.name);
            // ASSERT stops this test at once, because the calls below dereference `fn`.
            ASSERT_TRUE(fn.has_value());
            EXPECT_FALSE((*fn)({Stranger{}, Stranger{}, Stranger{}, Stranger{}}).has_value())
                << "arguments it does not take answer absent without running";
            EXPECT_TRUE(c.effect((*fn)(c.args)));
            EXPECT_FALSE(ClassRegistry::operation(className, Stranger{}, c.name).has_value()) << "no object of it";
        }
    }

    // An unregistered class gives a one-element marker list, so the comparison fails with a
    // readable difference. The two helpers below dereference find() directly, so they are called
    // only after the test has asserted that the class is registered.
    static std::vector<std::string> staticNames(const std::string& className) {
        const auto* info = ClassRegistry::find(className);
        return info ? info->staticNames : std::vector<std::string>{"<unregistered>"};
    }
    static std::vector<std::string> fieldNames(const std::string& className) {
        return ClassRegistry::find(className)->fieldNames;
    }
    static std::vector<std::string> operationNames(const std::string& className) {
        return ClassRegistry::find(className)->operationNames;
    }
};

using Names = std::vector<std::string>;
// Passes only for a read that answered no value.
const Check absent = [](const Value& v) { return !v.has_value(); };
// Passes for any value holding a platform::Function, whatever that function does.
const Check aFunction = [](const Value& v) { return std::any_cast<platform::Function>(&v) != nullptr; };

// Lists are compared as whole vectors, so the registered order of names must match as well as the
// set.
TEST_F(ClassNamesTest, EachClassDeclaresExactlyItsOwnNames) {
    struct Declared {
        std::string name;
        Names statics, fields, operations;
        std::string base;
    };
    // Each entry gives statics, fields, operations and a base name, which is empty for none. Bases
    // chain: Arrow to Projectile to Entity, and NPC to Person to Entity.
    const Declared classes[] = {
        {"ApplicationMain", {"main", "getAsset"}, {}, {}, ""},
        {"nme.installer.Assets",
         {"cachedBitmapData", "initialized", "resourceNames", "resourceTypes", "initialize", "getBitmapData",
          "getBytes", "getFont", "getResourceName", "getSound", "getText"},
         {},
         {},
         ""},
        {game + "Main",
         {"m", "space", "players", "npcs", "projectiles", "trees", "goodHouses", "temple", "tick", "ageLabel",
          "yrsLabel", "startLabel", "started", "startedOverlay", "main", "getKeyCode"},
         {},
         {"click", "keyUp", "keyDown", "update", "addTemple", "addGoodHouse", "addNPC", "addTree", "reset", "init"},
         ""},
        {game + "Entity", {}, {"body"}, {}, ""},
        {game + "Tree", {"w", "h"}, {}, {}, game + "Entity"},
        {game + "Building", {}, {}, {}, game + "Entity"},
        {game + "Temple", {"baseWidth", "baseHeight"}, {}, {}, game + "Building"},
        {game + "GoodHouse", {"baseWidth", "baseHeight"}, {}, {}, game + "Building"},
        {game + "Person", {"w", "h"}, {}, {}, game + "Entity"},
        {game + "Player", {}, {}, {}, game + "Person"},
        {game + "NPC",
         {"calmSpeed", "angrySpeed"},
         {"exclaimTimer", "target", "angry", "pathTimer"},
         {"kill", "update", "dropLog", "getLog", "convert", "calm", "rage", "clearPath"},
         game + "Person"},
        {game + "PathStep", {}, {"parent", "cost", "y", "x"}, {"vec2", "distTo", "costWithParent", "updateCost"}, ""},
        {game + "Projectile", {}, {"owner", "destroyed"}, {"destroy", "update"}, game + "Entity"},
        {game + "Arrow", {"w", "h", "fireSounds"}, {"ttl"}, {}, game + "Projectile"},
    };
    for (const Declared& c : classes) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(ClassRegistry::find(c.name), nullptr);
        EXPECT_EQ(staticNames(c.name), c.statics);
        EXPECT_EQ(fieldNames(c.name), c.fields);
        EXPECT_EQ(operationNames(c.name), c.operations);
        EXPECT_EQ(ClassRegistry::find(c.name)->baseName, c.base);
        // Only PathStep may have a constructor registered; every other class must leave
        // `construct` empty.
        EXPECT_EQ(static_cast<bool>(ClassRegistry::find(c.name)->construct), c.name == game + "PathStep");
    }
    // An unknown class answers absent to reads and construction rather than failing the call.
    EXPECT_FALSE(ClassRegistry::readStatic("org.zumel.tallowmarsh.Nothing", "main").has_value());
    EXPECT_FALSE(ClassRegistry::construct("org.zumel.tallowmarsh.Nothing", {}).has_value());
}

TEST_F(ClassNamesTest, ApplicationMainAndAssets) {
    // The self Value is empty because only statics are probed here. Value(1) is refused by
    // getAsset as a function and by launchMainClass as a name it lacks.
    check("ApplicationMain", {},
          std::vector<Access>{{Access::Static, "getAsset", true, aFunction, Value(1), false, aFunction},
                              {Access::Static, "launchMainClass", false, absent, Value(1), false, absent}});
    // The static is read back as a callable function. Asked for a file name, it answers an
    // AssetValue holding monostate.
    const auto getAsset = std::any_cast<platform::Function>(ClassRegistry::readStatic("ApplicationMain", "getAsset"));
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(std::any_cast<AssetValue>(getAsset({Value(std::string("icon.png"))}))));

    // The bitmap look-up takes the id alone (cached) or the id and the caching.
    const auto* getBitmapData = ClassRegistry::findStatic("nme.installer.Assets", "getBitmapData");
    ASSERT_NE(getBitmapData, nullptr);
    const Value id(std::string("img/tree1.png"));
    // The id alone gives the cached bitmap. Passing true gives that same pointer back, and passing
    // false builds a separate one.
    const auto cached = std::any_cast<std::shared_ptr<platform::BitmapData>>((*getBitmapData)({id}));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(std::any_cast<std::shared_ptr<platform::BitmapData>>((*getBitmapData)({id, Value(true)})), cached);
    EXPECT_NE(std::any_cast<std::shared_ptr<platform::BitmapData>>((*getBitmapData)({id, Value(false)})), cached);

    // The look-ups filled the registry's maps from its table; the maps can be replaced by name.
    const Check tableOf35 = [](const Value& v) {
        const auto* map = std::any_cast<std::map<std::string, std::string>>(&v);
        return map && map->size() == 35;
    };
    // The replacement map. After the write, a read must give back a map equal to it.
    const std::map<std::string, std::string> names{{"a", "b"}};
    check("nme.installer.Assets", {},
          std::vector<Access>{{Access::Static, "initialized", true, is(true), Value(false), true, is(false)},
                              {Access::Static, "resourceNames", true, tableOf35, Value(names), true, is(names)},
                              {Access::Static, "getText", true, aFunction, Value(1), false, aFunction},
                              {Access::Static, "table", false, absent, Value(1), false, absent}});
    // The table above overwrote `initialized` and `resourceNames`. initStatics is called so the
    // replaced values do not remain.
    Assets::initStatics();
}

// Main's statics are process-wide. The registry write of 42 shows up directly in Main::tick,
// checked below.
TEST_F(ClassNamesTest, MainStaticsAndOperations) {
    auto player = addPlayer(Vec2(100, 100));
    const std::string main = game + "Main";
    // Seeded so the `before` check has a known value, 7.
    Main::tick = 7;
    // self is root.get(), so the "m" entry expects the root Main before the write of null.
    check(main, Value(root.get()),
          std::vector<Access>{
              {Access::Static, "tick", true, is(std::int32_t{7}), Value(std::int32_t{42}), true, is(std::int32_t{42})},
              {Access::Static, "started", true, is(false), Value(true), true, is(true)},
              {Access::Static, "m", true, is(root.get()), Value(nullptr), true, is(static_cast<Main*>(nullptr))},
              {Access::Static, "main", true, aFunction, Value(1), false, aFunction},
              {Access::Static, "walls", false, absent, Value(1), false, absent},
              {Access::Field, "reset2", false, absent, Value(1), false, absent}});
    EXPECT_EQ(Main::tick, 42);
    // Restores m, which the table set to null, before the key event below needs it.
    Main::m = root.get();

    platform::KeyboardEvent d(platform::EventType::KEY_DOWN, 100);  // a lower-case d
    const Value key(static_cast<platform::Event*>(&d));
    // keyDown answers no value; its effect is the player's `right` flag set by the key.
    check(main, Value(root.get()), std::vector<Call>{{"keyDown", {key}, [&](const Value& answer) {
                                                          return !answer.has_value() && player->right;
                                                      }}});
    const auto getKeyCode = std::any_cast<platform::Function>(ClassRegistry::readStatic(main, "getKeyCode"));
    // The event with key code 100 gives 68; a null event gives 0.
    EXPECT_EQ(std::any_cast<int>(getKeyCode({key})), 68);
    EXPECT_EQ(std::any_cast<int>(getKeyCode({Value(nullptr)})), 0);
}

TEST_F(ClassNamesTest, EntitiesAnswerForTheirBody) {
    auto tree = addTree(Vec2(200, 200));
    auto house = addGoodHouse(Vec2(300, 300));
    const auto body = std::make_shared<platform::physics::Body>();
    const auto oldBody = tree->body;
    // The Entity table gets the tree as shared_ptr<Entity>. The Tree table below gets the
    // shared_ptr<Tree> itself.
    const Value asEntity{std::shared_ptr<Entity>(tree)};
    check(game + "Entity", asEntity,
          std::vector<Access>{{Access::Field, "body", true, is(oldBody), Value(body), true, is(body)},
                              {Access::Field, "shape", false, absent, Value(1), false, absent}});
    // The registry write replaced the real object's body. The next line puts the old one back for
    // the checks that follow.
    EXPECT_EQ(tree->body, body);
    tree->body = oldBody;
    // The subclasses answer for the body through their base, and for their own constants.
    check(game + "Tree", Value(tree),
          std::vector<Access>{{Access::Static, "w", true, is(12), Value(1), false, is(12)},
                              {Access::Field, "body", true, is(oldBody), Value(oldBody), true, is(oldBody)},
                              {Access::Field, "remaining", false, absent, Value(1.0), false, absent}});
    check(game + "GoodHouse", Value(house),
          std::vector<Access>{{Access::Static, "baseHeight", true, is(15), Value(1), false, is(15)},
                              {Access::Field, "complete", false, absent, Value(1.0), false, absent}});
    // The self Value is empty: Temple's constant is a static and needs no object.
    check(game + "Temple", {},
          std::vector<Access>{{Access::Static, "baseWidth", true, is(48), Value(1), false, is(48)}});
    // Writing the house's own body back keeps the house unchanged while still checking that the
    // write is accepted.
    check(game + "Building", Value(std::shared_ptr<Building>(house)),
          std::vector<Access>{{Access::Field, "body", true, is(house->body), Value(house->body), true, is(house->body)},
                              {Access::Field, "pos", false, absent, Value(1), false, absent}});
    // An object of another class is no object of this one.
    EXPECT_FALSE(ClassRegistry::readField(game + "Tree", Value(house), "body").has_value());
}

TEST_F(ClassNamesTest, PersonsPlayersAndNpcs) {
    auto player = addPlayer(Vec2(100, 100));
    auto npc = addNPC(Vec2(300, 300));
    auto tree = addTree(Vec2(500, 500));
    // The NPC is given as a Person, so only names declared by Person and its bases apply.
    check(game + "Person", Value(std::shared_ptr<Person>(npc)),
          std::vector<Access>{{Access::Static, "h", true, is(11), Value(1), false, is(11)},
                              {Access::Field, "alive", false, absent, Value(false), false, absent}});
    // Player declares no names of its own; "body" comes through Person and then Entity.
    check(game + "Player", Value(player),
          std::vector<Access>{
              {Access::Field, "up", false, absent, Value(true), false, absent},
              {Access::Field, "body", true, is(player->body), Value(player->body), true, is(player->body)}});

    // The same NPC value serves both NPC checks, so their effects build on each other.
    const Value self(npc);
    check(game + "NPC", self,
          std::vector<Access>{{Access::Static, "angrySpeed", true, is(250), Value(1), false, is(250)},
                              {Access::Field, "exclaimTimer", true, is(60), Value(5), true, is(5)},
                              {Access::Field, "target", true, is(std::shared_ptr<Entity>()),
                               Value(std::shared_ptr<Entity>(tree)), true, is(std::shared_ptr<Entity>(tree))},
                              {Access::Field, "hasLog", false, absent, Value(true), false, absent},
                              {Access::Field, "fireAt", false, absent, Value(1), false, absent}});
    // The target written through the registry reached the real NPC.
    EXPECT_EQ(npc->target, tree);
    // Passes when an operation answered no value.
    const auto none = [](const Value& answer) { return !answer.has_value(); };
    // The calls run in order on one NPC. rage sets angry and exclaimTimer to 120, replacing the 5
    // written above. calm clears angry. kill with a null argument leaves the NPC not alive. Each
    // call is also made once with four Strangers first, and that call must answer absent.
    check(game + "NPC", self,
          std::vector<Call>{
              {"rage", {}, [&](const Value& a) { return none(a) && npc->angry && npc->exclaimTimer == 120; }},
              {"calm", {}, [&](const Value& a) { return none(a) && !npc->angry; }},
              {"kill", {Value(nullptr)}, [&](const Value& a) { return none(a) && !npc->alive; }}});
}

TEST_F(ClassNamesTest, PathStepsAreBuiltReadWrittenAndAskedByName) {
    const std::string step = game + "PathStep";
    // The parent step at (0, 0), with no parent of its own.
    const auto start = std::make_shared<PathStep>(0, 0, nullptr);
    // The constructor takes (x, y, parent) as (int, int, step); here that is 10, 0 and start.
    const Value built = ClassRegistry::construct(step, {Value(10), Value(0), Value(start)});
    const auto* made = std::any_cast<std::shared_ptr<PathStep>>(&built);
    ASSERT_NE(made, nullptr);
    const std::shared_ptr<PathStep> q = *made;
    EXPECT_EQ(q->x, 10);
    EXPECT_EQ(q->parent, start);
    EXPECT_EQ(q->cost, 1.0);
    EXPECT_TRUE(
        std::any_cast<std::shared_ptr<PathStep>>(ClassRegistry::construct(step, {Value(0), Value(0), Value(nullptr)}))
            ->parent == nullptr);
    // The wrong argument count, or a double where an int is taken, makes construction answer
    // absent.
    EXPECT_FALSE(ClassRegistry::construct(step, {Value(10), Value(0)}).has_value());
    EXPECT_FALSE(ClassRegistry::construct(step, {Value(10.0), Value(0), Value(nullptr)}).has_value());

    // x becomes 30, which the operations below rely on. parent is cleared here and restored
    // afterwards.
    check(step, Value(q),
          std::vector<Access>{{Access::Field, "x", true, is(10), Value(30), true, is(30)},
                              {Access::Field, "cost", true, is(1.0), Value(2.5), true, is(2.5)},
                              {Access::Field, "parent", true, is(start), Value(std::shared_ptr<PathStep>()), true,
                               is(std::shared_ptr<PathStep>())},
                              {Access::Field, "z", false, absent, Value(1), false, absent}});
    // costWithParent and updateCost below need the parent back.
    q->parent = start;
    // Worked through with x 30 and y 0: vec2 gives (30, 0). distTo (30, 40) gives 40.
    // costWithParent(start at 0, 0) gives 31, one more than the distance of 30. updateCost then
    // sets cost to that 31, replacing the 2.5 written above.
    check(step, Value(q.get()),
          std::vector<Call>{{"vec2", {}, [](const Value& a) { return is(platform::physics::Vec2(30, 0))(a); }},
                            {"distTo", {Value(platform::physics::Vec2(30, 40))}, is(40.0)},
                            {"costWithParent", {Value(start)}, is(31.0)},
                            {"updateCost", {}, [&](const Value& a) { return !a.has_value() && q->cost == 31.0; }}});
}

TEST_F(ClassNamesTest, ProjectilesAndArrows) {
    auto shooter = addNPC(Vec2(300, 300));
    random.push({0.0});  // the fire sound
    shooter->fireAt(Vec2(600, 300));
    // Firing must have added exactly one projectile; the cast below assumes that it is the arrow.
    ASSERT_EQ(Main::projectiles->length(), 1);
    const auto arrow = std::static_pointer_cast<Arrow>(*Main::projectiles->begin());
    const auto sounds = std::make_shared<std::vector<std::shared_ptr<platform::Sound>>>();
    // Kept so the shared static can be restored after the registry replaces it with `sounds`.
    const auto oldSounds = Arrow::fireSounds;
    check(game + "Arrow", Value(arrow),
          std::vector<Access>{{Access::Field, "ttl", true, is(300), Value(5), true, is(5)},
                              {Access::Static, "w", true, is(8), Value(1), false, is(8)},
                              {Access::Static, "fireSounds", true, is(oldSounds), Value(sounds), true, is(sounds)},
                              {Access::Field, "owner", true, is(std::shared_ptr<Person>(shooter)),
                               Value(std::shared_ptr<Person>(shooter)), true, is(std::shared_ptr<Person>(shooter))},
                              {Access::Field, "group", false, absent, Value(1), false, absent}});
    // Restores the static, so later code sees the original sound list.
    Arrow::fireSounds = oldSounds;
    // Update through the base reaches the arrow's own: its time to live counts down.
    check(game + "Arrow", Value(arrow),
          std::vector<Call>{Call{"update", {}, [&](const Value&) { return arrow->ttl == 4; }}});
    // destroy is reached through the Projectile table. It marks the arrow destroyed and removes it
    // from Main::projectiles.
    check(game + "Projectile", Value(std::shared_ptr<Projectile>(arrow)),
          std::vector<Call>{
              Call{"destroy", {}, [&](const Value&) { return arrow->destroyed && Main::projectiles->length() == 0; }}});
    // The object is an arrow, but through Projectile's table "ttl" is absent, because only Arrow
    // declares it.
    check(game + "Projectile", Value(std::shared_ptr<Projectile>(arrow)),
          std::vector<Access>{{Access::Field, "destroyed", true, is(true), Value(false), true, is(false)},
                              {Access::Field, "ttl", false, absent, Value(1), false, absent}});
}

}  // namespace
