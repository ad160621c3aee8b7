#pragma once
#include <optional>

namespace tallowmarsh {
class Person;
class NPC;
class Tree;
class Building;
}  // namespace tallowmarsh

namespace platform::physics {

// The named entries a body carries so that code meeting it in a query or a contact reaches the game
// object behind it. Null / nullopt reads as absent. The owners outlive their bodies' presence in a
// space (an owner's body leaves the world or is destroyed with the owner), so the links are plain.
struct BodyTags {
    tallowmarsh::Person* person = nullptr;
    tallowmarsh::NPC* npc = nullptr;
    tallowmarsh::Tree* tree = nullptr;
    tallowmarsh::Building* building = nullptr;
    std::optional<bool> blocks;
};

}  // namespace platform::physics
