/*
 * Drives each living NPC once per update: after the shared Person update it counts down its
 * exclamation, shoots when angry or converted, picks a new target and path when the old path is
 * spent and pathTimer has run out, steers along the path, and reacts to the bodies it touches. The
 * target depends on state: angry NPCs hunt the player and converted people, converted log carriers
 * hunt angry NPCs or make for the temple, other carriers go to the nearest unfinished good house,
 * and empty-handed ones go to the nearest tree. Reaching a tree or building at the end of a path
 * calls takeLog or deliverLog.
 */
#include <limits>
#include <memory>
#include <utility>

#include "game/Main.h"
#include "game/objects/Building.h"
#include "game/objects/Logs.h"
#include "game/objects/NPC.h"
#include "game/objects/Player.h"
#include "game/objects/Temple.h"
#include "game/objects/Tree.h"
#include "platform/Random.h"

namespace tallowmarsh {

namespace {

constexpr int exclaimGone = 0;
constexpr int shotPauseMin = 30;
constexpr int shotPauseSpread = 50;
constexpr int retargetPauseMin = 25;
constexpr int retargetPauseSpread = 50;
constexpr double lostNudge = 10;    // a search that found nothing shakes the NPC loose
constexpr double contactNudge = 5;  // bumping into anything jostles it a little
constexpr double steering = 10;     // impulse per pixel toward the next step
constexpr double stepReached = 5;
constexpr double arrivalReach = 30;

// A path never made (null) counts as empty, so an NPC retargets before its first search.
bool pathEmpty(const std::shared_ptr<PathList>& path) {
    return !path || path->isEmpty();
}

double centreDistance(const Entity& a, const Entity& b) {
    return a.body->worldCOM().sub(b.body->worldCOM()).length();
}

// Trees, buildings and the arrival are measured from the NPC's top-left corner, not its centre.
double cornerDistance(const platform::physics::Vec2& corner, const Entity& to) {
    return to.body->worldCOM().sub(corner).length();
}
double cornerDistance(const Entity& from, const Entity& to) {
    return cornerDistance(from.body->position(), to);
}

platform::physics::Vec2 randomNudge(double strength) {
    const double r1 = platform::Random::next();
    const double r2 = platform::Random::next();
    return {(r1 - 0.5) * strength, (r2 - 0.5) * strength};
}

// Keeps the strictly nearest candidate: on equal distances the one offered first stays.
class NearestPick {
public:
    void offer(const std::shared_ptr<Entity>& candidate, double distance) {
        if (distance < best_) {
            best_ = distance;
            chosen = candidate;
        }
    }
    // Takes the candidate whatever the current best is, so a later offer replaces it only when
    // strictly nearer; retarget uses this to put the player first.
    void settle(const std::shared_ptr<Entity>& candidate, double distance) {
        chosen = candidate;
        best_ = distance;
    }
    std::shared_ptr<Entity> chosen;

private:
    double best_ = std::numeric_limits<double>::infinity();
};

const std::shared_ptr<Player>& thePlayer() {
    return Main::players.at(0);
}

// Only an angry NPC whose timer is 0 or more counts down: from 60, the 60th angry update brings it
// to 0 and redraws, the next brings it to -1 and redraws again, and after that it stops.
void countDownExclaim(NPC& npc) {
    if (!npc.angry || npc.exclaimTimer < 0) return;
    --npc.exclaimTimer;
    if (npc.exclaimTimer <= exclaimGone) npc.redraw();
}

void shoot(NPC& npc) {
    // Calm, unconverted NPCs never shoot; the others fire only when shootTimer falls to 0, then
    // wait a fresh random pause.
    if (!npc.angry && !npc.converted) return;
    --npc.shootTimer;
    if (npc.shootTimer > 0) return;
    npc.shootTimer = platform::Random::range(shotPauseMin, shotPauseSpread);
    if (npc.angry) {
        // An angry NPC's target may still be a tree or building; it is swapped for the player
        // before the cast below, which expects a Person.
        if (!dynamic_cast<Person*>(npc.target.get())) npc.target = thePlayer();
        const auto victim = std::static_pointer_cast<Person>(npc.target);
        if (victim->alive) {
            npc.fireAt(victim->body->worldCOM());
        } else {
            npc.target = nullptr;
            npc.clearPath();
        }
    } else if (const auto victim = std::dynamic_pointer_cast<NPC>(npc.target)) {
        if (victim->alive)
            npc.fireAt(victim->body->worldCOM());
        else
            npc.clearPath();
    }
}

void retarget(NPC& npc) {
    npc.target = nullptr;
    NearestPick pick;
    if (npc.angry) {
        const auto& player = thePlayer();
        // The player is settled first, so a converted NPC replaces it only when strictly nearer.
        if (player->alive) pick.settle(player, centreDistance(npc, *player));
        for (const auto& n : *Main::npcs)
            if (n->converted && n->alive) pick.offer(n, centreDistance(npc, *n));
        if (!pick.chosen) npc.angry = false;  // nobody left to hunt; look and speed stay
    } else if (npc.hasLog && npc.converted) {
        for (const auto& n : *Main::npcs)
            if (n->angry && n->alive) pick.offer(n, centreDistance(npc, *n));
        const auto& temple = Main::temple;
        // The temple is assigned without a distance, so it is taken only when no angry NPC was
        // found.
        if (!pick.chosen && temple && temple->complete < 1) pick.chosen = temple;
        // Once the temple is complete, living unconverted NPCs compete by distance with any angry
        // NPC already picked.
        if (temple && temple->complete >= 1)
            for (const auto& n : *Main::npcs)
                if (n->alive && !n->converted) pick.offer(n, centreDistance(npc, *n));
    } else if (npc.hasLog) {
        const platform::physics::Vec2 corner = npc.body->position();
        for (const auto& house : *Main::goodHouses)
            if (house->complete < 1) pick.offer(house, cornerDistance(corner, *house));
    } else {
        const platform::physics::Vec2 corner = npc.body->position();
        for (const auto& tree : *Main::trees) pick.offer(tree, cornerDistance(corner, *tree));
    }
    npc.target = pick.chosen;
    // A converted NPC with nothing else to go to follows the player.
    if (!npc.target && npc.converted) npc.target = thePlayer();

    if (npc.target) {
        npc.findPath(*npc.target);
        if (pathEmpty(npc.path)) npc.body->applyImpulse(randomNudge(lostNudge));
    }
    // The pause is set even when no target was found, so a failed search is not retried on every
    // update.
    npc.pathTimer = platform::Random::range(retargetPauseMin, retargetPauseSpread);
}

void followPath(NPC& npc) {
    const platform::physics::Vec2 p = npc.path->first()->vec2();
    const platform::physics::Vec2 c = npc.body->worldCOM();
    // The impulse grows with distance: a step 3 pixels to the right gives (30, 0), and keepToSpeed
    // later caps the speed.
    npc.body->applyImpulse(p.sub(c).muleq(steering));
    if (c.sub(p).length() >= stepReached) return;
    npc.path->pop();
    // The visit happens only on the update that pops the final step, and only within 30 pixels of
    // the target measured from the NPC's corner.
    if (!npc.path->isEmpty() || !npc.target || cornerDistance(npc, *npc.target) >= arrivalReach) return;
    const auto goal = npc.target;  // held: the visit may change what the NPC targets
    if (auto* tree = dynamic_cast<Tree*>(goal.get()))
        takeLog(npc, *tree);
    else if (auto* building = dynamic_cast<Building*>(goal.get()))
        deliverLog(npc, *building);
}

// The list of an NPC's contacts, kept between NPCs rather than allocated anew and emptied after each,
// so that it holds no body longer than a list of its own would. A nested ask (none is known) finds
// the kept list in use and makes its own.
class ContactList {
public:
    ContactList() : list_(inUse_ ? own_ : kept_), keeps_(!inUse_) { inUse_ = true; }
    ~ContactList() {
        list_.clear();
        if (keeps_) inUse_ = false;
    }
    ContactList(const ContactList&) = delete;
    ContactList& operator=(const ContactList&) = delete;
    platform::physics::BodyList& bodies() { return list_; }

private:
    static inline platform::physics::BodyList kept_;
    static inline bool inUse_ = false;
    platform::physics::BodyList own_;
    platform::physics::BodyList& list_;
    bool keeps_;
};

// Every NPC asks every frame.
void touchContacts(NPC& npc) {
    ContactList contacts;
    platform::physics::BodyList& touching = contacts.bodies();
    npc.body->interactingBodies(touching);
    // Each touching body adds its own nudge and clears the path, so an NPC in contact picks a new
    // path once pathTimer runs out.
    for (const auto& other : touching) {
        harvestAndBuild(npc, *other, Delivery::anyBuilding);
        npc.body->applyImpulse(randomNudge(contactNudge));
        npc.clearPath();
    }
}

}  // namespace

void NPC::update() {
    // Person::update runs first, so an NPC that dies of old age this update skips the rest, while
    // slowDown still damps the dead body.
    Person::update();
    if (alive) {
        --pathTimer;
        countDownExclaim(*this);
        shoot(*this);
        if (pathEmpty(path) && pathTimer <= 0) retarget(*this);
        if (!pathEmpty(path)) followPath(*this);
        touchContacts(*this);
        keepToSpeed();
    }
    slowDown();
}

}  // namespace tallowmarsh
