#pragma once
// How a person comes by a log and gives it away. The player and the NPCs each have their own getLog
// and dropLog (their looks differ), so these take the bearer's own class.
#include "game/objects/Building.h"
#include "game/objects/Tree.h"
#include "platform/physics/Body.h"

namespace tallowmarsh {

// Which buildings take the log of a person that touches them.
enum class Delivery {
    unfinishedOnly,  // the player keeps its log at a finished building
    anyBuilding,     // an NPC loses its log to a finished one
};

// One harvest of the tree; a log that it gives goes to the bearer.
template <class Bearer>
void takeLog(Bearer& bearer, Tree& tree) {
    if (tree.harvest()) bearer.getLog();
}

// The log is dropped before the building rises by it; a finished building takes it and stays as it is.
template <class Bearer>
void deliverLog(Bearer& bearer, Building& building) {
    bearer.dropLog();
    building.construct(&bearer);
}

// Touching a body: without a log, a tree there gives one; then, with a log (one just taken
// counts), a building there that `delivery` allows takes it.
template <class Bearer>
void harvestAndBuild(Bearer& bearer, const platform::physics::Body& touched, Delivery delivery) {
    // Held: the tree's last log takes it out of the world.
    Tree* const tree = tags::tree(touched);
    if (!bearer.hasLog && tree != nullptr) takeLog(bearer, *tree->self<Tree>());
    Building* const building = tags::building(touched);
    if (!bearer.hasLog || building == nullptr) return;
    if (delivery == Delivery::anyBuilding || building->complete < 1) deliverLog(bearer, *building->self<Building>());
}

}  // namespace tallowmarsh
