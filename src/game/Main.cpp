/*
 * The game's root display object, which keeps the whole world in static state: the physics space,
 * the player, the lists of NPCs, projectiles, trees and houses, the temple, the HUD labels and a
 * tick counter. main adds a Main to the root. Its ADDED_TO_STAGE handler init registers the
 * stage's key and click listeners, builds the first world with reset, and covers it with a "click"
 * overlay. The first click sets started. After that, each ENTER_FRAME update steps the space and
 * then updates the players, NPCs and projectiles in that order, and advances tick. Keys set the
 * walking flags, start or end a conversion, rebuild the world (R) or kill the player (K).
 */
#include "game/Main.h"

#include <cmath>
#include <cstdint>

#include "assets/Assets.h"
#include "game/objects/Arrow.h"
#include "game/objects/Building.h"
#include "game/objects/GoodHouse.h"
#include "game/objects/NPC.h"
#include "game/objects/Person.h"
#include "game/objects/Player.h"
#include "game/objects/Projectile.h"
#include "game/objects/Temple.h"
#include "game/objects/Tree.h"
#include "platform/ClassTable.h"
#include "platform/Keyboard.h"
#include "platform/Lib.h"
#include "platform/Random.h"
#include "platform/Stage.h"
#include "platform/physics/Material.h"
#include "platform/physics/Polygon.h"

namespace tallowmarsh {

using platform::Keyboard;
using platform::physics::AABB;
using platform::physics::Vec2;

Main* Main::m = nullptr;
std::shared_ptr<platform::physics::Space> Main::space;
std::vector<std::shared_ptr<Player>> Main::players;
std::shared_ptr<platform::ObjectList<NPC>> Main::npcs;
std::shared_ptr<platform::ObjectList<Projectile>> Main::projectiles;
std::shared_ptr<platform::ObjectList<Tree>> Main::trees;
std::shared_ptr<platform::ObjectList<Building>> Main::goodHouses;
std::shared_ptr<Temple> Main::temple;
std::int32_t Main::tick = 0;
std::shared_ptr<platform::TextField> Main::ageLabel;
std::shared_ptr<platform::TextField> Main::yrsLabel;
std::shared_ptr<platform::TextField> Main::startLabel;
bool Main::started = false;
std::shared_ptr<platform::Sprite> Main::startedOverlay;
std::shared_ptr<platform::physics::Body> Main::walls_;

namespace {

// One sixtieth of a second: every update advances the space by this fixed step, however long the
// real frame took.
constexpr double kStepSeconds = 0.016666666666666666;
// Example: a player who dies at tick 100 lets updates run through tick 130; at tick 131 the
// difference is 31, so update returns without advancing tick, and the world stays frozen from then
// on.
constexpr int kDeathFreezeTicks = 30;

// The walking keys, pressed or released: W or Up, S or Down, A or Left, D or Right. Null for any other key.
bool* walkingFlag(Player& p, int keyCode) {
    // Returning the flag's address lets keyDown and keyUp share one mapping, one writing true and
    // the other false.
    switch (keyCode) {
        case Keyboard::W:
        case Keyboard::UP:
            return &p.up;
        case Keyboard::S:
        case Keyboard::DOWN:
            return &p.down;
        case Keyboard::A:
        case Keyboard::LEFT:
            return &p.left;
        case Keyboard::D:
        case Keyboard::RIGHT:
            return &p.right;
        default:
            return nullptr;
    }
}

// Adding in unsigned arithmetic makes INT32_MAX wrap to INT32_MIN instead of overflowing a signed
// value.
std::int32_t wrappingIncrement(std::int32_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}

// The unsigned difference stays right across a wrap: a tick of INT32_MIN + 5 and a deathTick of
// INT32_MAX - 4 give 10.
std::int32_t wrappingDifference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

// People may target each other (a hunter and its prey), so a world's objects can hold each other
// in a ring; letting go of the world alone would leak such rings. Targets are cleared first.
void Main::releaseWorld() {
    // Only the targets are cleared; the lists themselves stay until the caller replaces or drops
    // them.
    if (npcs) npcs->forEach([](const std::shared_ptr<NPC>& npc) { npc->target = nullptr; });
}

void Main::initStatics() {
    // This must come before npcs is nulled, or the NPCs' target rings could no longer be reached
    // to break them.
    releaseWorld();
    m = nullptr;
    space = nullptr;
    players.clear();
    npcs = nullptr;
    projectiles = nullptr;
    trees = nullptr;
    goodHouses = nullptr;
    temple = nullptr;
    tick = 0;
    ageLabel = nullptr;
    yrsLabel = nullptr;
    startLabel = nullptr;
    started = false;
    startedOverlay = nullptr;
    walls_ = nullptr;
}

void Main::main() {
    platform::Sprite* root = platform::Lib::current();
    platform::Stage* stage = root->stage();
    stage->scaleMode = platform::StageScaleMode::SHOW_ALL;
    stage->align = platform::StageAlign::TOP_LEFT;
    // The root is on the stage already, so init (and the first world) runs inside addChild.
    root->addChild(std::make_shared<Main>());
}

Main::Main() {
    // update runs on every frame from construction on, but returns at once until started is set.
    addEventListener(platform::EventType::ADDED_TO_STAGE, [this](platform::Event* e) { init(e); });
    addEventListener(platform::EventType::ENTER_FRAME, [this](platform::Event* e) { update(e); });
}

int Main::stageWidth() const { return stage()->stageWidth; }
int Main::stageHeight() const { return stage()->stageHeight; }

void Main::init(platform::Event*) {
    m = this;
    platform::Stage* st = stage();
    // These stage listeners are added only here; reset rebuilds the world without adding them
    // again.
    st->addEventListener(platform::EventType::KEY_DOWN, [this](platform::Event* e) { keyDown(e); });
    st->addEventListener(platform::EventType::KEY_UP, [this](platform::Event* e) { keyUp(e); });
    st->addEventListener(platform::EventType::CLICK, [this](platform::Event* e) { click(e); });

    reset();
    // reset's trailing update returned early because started was still false, so the first world
    // stays still until the first click.
    started = false;

    // The overlay is added after reset has filled the world, so it draws over all of it until the
    // first click removes it.
    auto overlay = std::make_shared<platform::Sprite>();
    overlay->graphics().beginFill(0x000000, 0.7);
    overlay->graphics().drawRect(0, 0, stageWidth(), stageHeight());
    addChild(overlay);
    startedOverlay = overlay;

    startLabel = std::make_shared<platform::TextField>();
    addChild(startLabel);
    // The label is 60 wide and starts 30 left of the centre, so the centred text sits on the
    // stage's middle.
    setUpLabel(*startLabel, stageWidth() * 0.5 - 30, stageHeight() * 0.5 - 24, 60,
               platform::TextFormat("_sans", 48, 0xFFFFFF, true), platform::TextFieldAutoSize::CENTER, "click");
}

void Main::setUpLabel(platform::TextField& label, double x, double y, double width, const platform::TextFormat& format,
                      platform::TextFieldAutoSize autoSize, const std::string& text) {
    label.x = x;
    label.y = y;
    label.setWidth(width);
    label.setDefaultTextFormat(format);
    label.selectable = false;
    label.setAutoSize(autoSize);
    label.setText(text);
}

// HUD labels live on the stage, not on Main, so reset's removal of Main's children leaves them
// alone; swapping the old label for a new one keeps exactly one of each across repeated resets.
std::shared_ptr<platform::TextField> Main::replaceHudLabel(const std::shared_ptr<platform::TextField>& old) {
    platform::Stage* st = stage();
    if (old) st->removeChild(old.get());
    auto label = std::make_shared<platform::TextField>();
    st->addChild(label);
    return label;
}

void Main::reset() {
    // An old player's conversion must not resolve against the world built here.
    if (!players.empty()) players.front()->detachConversion();
    releaseWorld();

    tick = 0;
    graphics().clear();
    while (numChildren() > 0) removeChildAt(numChildren() - 1);

    ageLabel = replaceHudLabel(ageLabel);
    setUpLabel(*ageLabel, 4, 4, 60, platform::TextFormat("_sans", 48, 0x000000, true),
               platform::TextFieldAutoSize::RIGHT, "10");
    yrsLabel = replaceHudLabel(yrsLabel);
    setUpLabel(*yrsLabel, 62, 4, 30, platform::TextFormat("_sans", 24, 0x000000, true),
               platform::TextFieldAutoSize::LEFT, "yrs");
    yrsLabel->background = false;

    // Zero gravity: bodies move only by the velocities the game sets.
    space = std::make_shared<platform::physics::Space>(Vec2(0, 0));
    npcs = std::make_shared<platform::ObjectList<NPC>>();
    projectiles = std::make_shared<platform::ObjectList<Projectile>>();
    trees = std::make_shared<platform::ObjectList<Tree>>();
    goodHouses = std::make_shared<platform::ObjectList<Building>>();

    // The walls are strips 10 pixels thick just outside each stage edge, so placement queries
    // inside the stage stay free of them.
    addWalls(stageWidth(), stageHeight());

    // Each placement may give up after its tries, so a world can have fewer than 70 trees or 4
    // houses; the order of these calls fixes the sequence of random draws.
    for (int i = 0; i < 70; ++i) addTree();
    for (int i = 0; i < 4; ++i) addGoodHouse(true);
    // The previous world's temple would otherwise make addTemple's guard skip this world's temple.
    temple = nullptr;
    addTemple();

    players = {Player::create(*this, playerStart())};

    graphics().beginBitmapFill(Assets::getBitmapData("img/bg.png"));
    graphics().drawRect(0, 0, stageWidth(), stageHeight());

    // This steps the new world once only when started is already set, as after R during play;
    // before the first click it returns at once.
    update(nullptr);
}

void Main::addWalls(int width, int height) {
    const double w = width;
    const double h = height;
    // No owner and no blocking value: every tag reads absent on the walls.
    platform::physics::BodyDef def;
    def.type = platform::physics::BodyType::STATIC;
    for (const auto& r :
         {platform::physics::Polygon::rect(-10, 0, 10, h), platform::physics::Polygon::rect(w, 0, 10, h),
          platform::physics::Polygon::rect(0, -10, w, 10), platform::physics::Polygon::rect(0, h, w, 10)})
        def.shapes.push_back(std::make_shared<platform::physics::Polygon>(r));
    def.material = platform::physics::Material(0.5);
    def.space = space.get();
    walls_ = std::make_shared<platform::physics::Body>(def);
}

// The newest good house's corner. When no house could be placed the player still needs a start:
// the free spot for a person nearest the stage centre, searched on a 10-pixel grid in growing rings
// (no random draws, so the world's sequence is unchanged).
Vec2 Main::playerStart() const {
    if (!goodHouses->isEmpty()) return goodHouses->first()->body->position();
    const double cx = std::floor(stageWidth() * 0.5);
    const double cy = std::floor(stageHeight() * 0.5);
    // On an 800 by 600 stage this gives 80 rings of 10 pixels, enough to reach every edge from the
    // centre.
    const int maxRing = std::max(stageWidth(), stageHeight()) / 10;
    for (int ring = 0; ring <= maxRing; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                // Only cells on the ring's border are tested, so cells nearer the centre, which
                // inner rings already covered, are never retried.
                if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                const Vec2 pos(cx + dx * 10.0, cy + dy * 10.0);
                // Spots where a person's box would stick out past the stage are skipped.
                if (pos.x < 0 || pos.y < 0 || pos.x + Person::w > stageWidth() || pos.y + Person::h > stageHeight())
                    continue;
                if (space->bodiesInAABB(AABB{pos.x, pos.y, Person::w, Person::h}).empty()) return pos;
            }
        }
    }
    // If no free spot exists, the centre is used even though it is occupied.
    return Vec2(cx, cy);
}

void Main::update(platform::Event*) {
    if (!started) return;
    const std::shared_ptr<Player>& p = players.front();
    // Only the first player's death starts the freeze.
    if (!p->alive && wrappingDifference(tick, p->deathTick) > kDeathFreezeTicks) return;

    space->step(kStepSeconds, 5, 5);
    for (std::size_t i = 0; i < players.size(); ++i) players[i]->update();
    // Copying the shared pointer keeps the list alive for the whole loop even if an update
    // replaces Main::npcs.
    const auto npcList = npcs;
    npcList->forEach([](const std::shared_ptr<NPC>& npc) { npc->update(); });
    const auto projectileList = projectiles;
    projectileList->forEach([](const std::shared_ptr<Projectile>& projectile) { projectile->update(); });
    tick = wrappingIncrement(tick);
}

int Main::getKeyCode(platform::Event* event) {
    const auto* keyEvent = dynamic_cast<const platform::KeyboardEvent*>(event);
    // A missing key code becomes 0, which walkingFlag and both switches treat as no key.
    if (keyEvent == nullptr || !keyEvent->keyCode) return 0;
    const int code = *keyEvent->keyCode;
    // Lowercase ASCII letters map to the uppercase codes: 'k' (107) becomes 75, the same code as
    // K.
    return (code >= 97 && code <= 122) ? code - 32 : code;
}

void Main::keyDown(platform::Event* event) {
    Player& p = *players.front();
    const int key = getKeyCode(event);
    // The walking keys never reach the switch below.
    if (bool* const walking = walkingFlag(p, key)) {
        *walking = true;
        return;
    }
    switch (key) {
        case Keyboard::SPACE:
        case Keyboard::CONTROL:
            p.startConvert();
            break;
        case Keyboard::R:
            reset();
            break;
        case Keyboard::K:
            p.kill(nullptr);
            break;
        default:
            break;
    }
}

void Main::keyUp(platform::Event* event) {
    Player& p = *players.front();
    const int key = getKeyCode(event);
    if (bool* const walking = walkingFlag(p, key))
        *walking = false;
    else if (key == Keyboard::SPACE || key == Keyboard::CONTROL)
        p.endConvert(nullptr);
}

void Main::click(platform::Event* event) {
    // The first click starts the game and still fires, so that same click also shoots.
    if (!started) {
        started = true;
        removeChild(startedOverlay.get());
        removeChild(startLabel.get());
        startLabel = nullptr;
        startedOverlay = nullptr;
    }
    const auto* mouse = dynamic_cast<const platform::MouseEvent*>(event);
    if (mouse == nullptr) return;
    players.front()->fireAt(Vec2(mouse->stageX, mouse->stageY));
}

std::optional<Vec2> Main::findFreeSite(int tries, double yRange, double yStart, double xRange, double xStart,
                                       double width, double height) const {
    for (int i = 0; i < tries; ++i) {
        // Each try draws y before x; swapping them would change every placement for the same
        // random sequence.
        const double y = yRange * platform::Random::next() + yStart;
        const double x = xRange * platform::Random::next() + xStart;
        const Vec2 pos(x, y);
        if (space->bodiesInAABB(AABB{pos.x, pos.y, width, height}).empty()) return pos;
    }
    return std::nullopt;
}

void Main::addTree() {
    const double w = stageWidth();
    const double h = stageHeight();
    // Trees are placed at least 25 pixels in from the left and top edges, with 10 tries per tree.
    if (auto pos = findFreeSite(10, h - 50, 25, w - 50, 25, Tree::w, Tree::h)) trees->push(Tree::create(*this, *pos));
}

void Main::addGoodHouse(bool withNPCs) {
    const double w = stageWidth();
    const double h = stageHeight();
    const auto pos = findFreeSite(10, h - 100, 50, w - 100, 50, GoodHouse::baseWidth, GoodHouse::baseHeight);
    if (!pos) return;
    goodHouses->push(GoodHouse::create(*this, *pos));
    if (withNPCs) {
        // Both NPCs start at the house's own corner.
        addNPC(*pos);
        addNPC(*pos);
    }
}

void Main::addTemple() {
    if (temple) return;
    const double w = stageWidth();
    const double h = stageHeight();
    // The temple is placed only in the lower half of the stage, with 20 tries.
    if (auto pos = findFreeSite(20, h * 0.5 - 50, h * 0.5, w - 100, 50, Temple::baseWidth, Temple::baseHeight))
        temple = Temple::create(*this, *pos);
}

void Main::addNPC(const Vec2& pos) {
    auto npc = NPC::create(*this, pos);
    npcs->push(npc);
    // The age is set after the NPC joins the list.
    npc->age = platform::Random::range(500, 1000);
}

platform::ClassInfo mainNames() {
    // Every static but walls_ is published, together with the two static functions and the
    // instance operations.
    return platform::ClassTable<Main>("org.zumel.tallowmarsh.Main")
        .staticField("m", &Main::m)
        .staticField("space", &Main::space)
        .staticField("players", &Main::players)
        .staticField("npcs", &Main::npcs)
        .staticField("projectiles", &Main::projectiles)
        .staticField("trees", &Main::trees)
        .staticField("goodHouses", &Main::goodHouses)
        .staticField("temple", &Main::temple)
        .staticField("tick", &Main::tick)
        .staticField("ageLabel", &Main::ageLabel)
        .staticField("yrsLabel", &Main::yrsLabel)
        .staticField("startLabel", &Main::startLabel)
        .staticField("started", &Main::started)
        .staticField("startedOverlay", &Main::startedOverlay)
        .staticFunction("main", &Main::main)
        .staticFunction("getKeyCode", &Main::getKeyCode)
        .operation("click", &Main::click)
        .operation("keyUp", &Main::keyUp)
        .operation("keyDown", &Main::keyDown)
        .operation("update", &Main::update)
        .operation("addTemple", &Main::addTemple)
        .operation("addGoodHouse", &Main::addGoodHouse)
        .operation("addNPC", &Main::addNPC)
        .operation("addTree", &Main::addTree)
        .operation("reset", &Main::reset)
        .operation("init", &Main::init)
        .info();
}

}  // namespace tallowmarsh
