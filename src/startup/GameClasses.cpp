#include "startup/GameClasses.h"

#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "platform/ClassRegistry.h"
#include "platform/Event.h"

namespace tallowmarsh {

namespace {

const std::string package = "org.zumel.tallowmarsh.";

void registerNamed(const std::string& name, std::vector<std::string> statics,
                   std::unordered_map<std::string, platform::ClassRegistry::StaticFunction> functions = {}) {
    platform::ClassRegistry::registerClass({package + name, std::move(statics), std::move(functions)});
}

}  // namespace

void registerGameClasses() {
    registerNamed("Main",
                  {"m", "space", "players", "npcs", "projectiles", "trees", "goodHouses", "temple", "tick", "ageLabel",
                   "yrsLabel", "startLabel", "started", "startedOverlay", "main", "getKeyCode"},
                  {{"main",
                    [](const std::vector<std::any>&) {
                        Main::main();
                        return std::any{};
                    }},
                   {"getKeyCode", [](const std::vector<std::any>& args) {
                        platform::Event* event = args.empty() ? nullptr : std::any_cast<platform::Event*>(args.front());
                        return std::any{Main::getKeyCode(event)};
                    }}});
    registerNamed("Entity", {});
    registerNamed("Tree", {"w", "h"});
    registerNamed("Building", {});
    registerNamed("Temple", {"baseWidth", "baseHeight"});
    registerNamed("GoodHouse", {"baseWidth", "baseHeight"});
    registerNamed("Person", {"w", "h"});
    registerNamed("Player", {});
    registerNamed("NPC", {"calmSpeed", "angrySpeed"});
    registerNamed("PathStep", {});
    registerNamed("Projectile", {});
    registerNamed("Arrow", {"w", "h", "fireSounds"});
}

void initialiseGameStatics() {
    Main::initStatics();
    // The constants of the world objects are compile-time values; the arrows' sound list is the
    // only game static outside Main that a run fills.
    Arrow::fireSounds = nullptr;
}

}  // namespace tallowmarsh
