/*
 * Steers the player each frame by pushing its body by the four direction flags, and slows its
 * walking once its age passes 5000 ticks. Shots are held back by a countdown that update() runs
 * down, and each shot drops any log the player carries. On death it fills the shared labels with
 * age and glory, draws one dead-figure icon for each NPC that died young, and calms every NPC. The
 * destructor detaches any conversion sound still pending.
 */
#include "game/objects/Player.h"

#include <string>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/Logs.h"
#include "game/objects/NPC.h"
#include "game/objects/Temple.h"
#include "platform/ClassTable.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"

namespace tallowmarsh {

namespace {

constexpr int slowingAge = 5000;
constexpr int shotCooldown = 30;

// The player's age as the labels show it: whole years of 100 ticks.
std::string yearsOf(int ageInTicks) {
    // Integer division drops the part-year, so 1099 ticks shows as "10".
    return std::to_string(ageInTicks / 100);
}

}  // namespace

std::shared_ptr<Player> Player::create(platform::DisplayObjectContainer& container,
                                       const platform::physics::Vec2& pos) {
    return makeIn<Player>(container, pos);
}

Player::Player(const platform::physics::Vec2& pos) : Person(pos, Assets::getBitmapData("img/player.png")) {
    convertSound = Assets::getSound("snd/convert.wav");
    converted = true;
    age = 1000;
}

// A player dropped with its world must leave nothing behind that could still reach a world.
Player::~Player() {
    detachConversion();
}

void Player::update() {
    Person::update();
    // Above slowingAge, every 100 ticks takes one unit off the speed: at age 6000 the speed is
    // walkingSpeed minus 10.
    if (age > slowingAge) speed = walkingSpeed - (age - slowingAge) / 100.0;
    slowDown();
    if (alive) {
        Main::ageLabel->setText(yearsOf(age));
        if (up) body->applyImpulse(platform::physics::Vec2(0, -speed));
        if (down) body->applyImpulse(platform::physics::Vec2(0, speed));
        if (left) body->applyImpulse(platform::physics::Vec2(-speed, 0));
        if (right) body->applyImpulse(platform::physics::Vec2(speed, 0));
        keepToSpeed();
        // The cooldown counts down only on updates where the player is alive.
        if (shootTimer > 0) --shootTimer;
    } else if (const platform::Stage* st = stage()) {
        // The fade is never cleared here: every dead frame darkens the world a little more.
        platform::Graphics& fade = Main::m->graphics();
        // The screen is never cleared, so each dead frame adds another layer at 0.03 alpha and the
        // overlays build up into black.
        fade.beginFill(0x000000, 0.03);
        fade.drawRect(0, 0, st->stageWidth, st->stageHeight);
    }
    for (const auto& touched : body->interactingBodies()) harvestAndBuild(*this, *touched, Delivery::unfinishedOnly);
}

void Player::fireAt(const platform::physics::Vec2& target) {
    // After a shot, shotCooldown blocks the next one for 30 alive updates.
    if (shootTimer > 0) return;
    Person::fireAt(target);
    shootTimer = shotCooldown;
    // Firing always swaps the player back to the empty-handed picture.
    dropLog();
}

void Player::kill(Projectile* projectile) {
    // Dying a second time is ignored, so the death labels and icons are drawn only once.
    if (!alive) return;
    Person::kill(projectile);
    Main::ageLabel->setWidth(140);
    Main::ageLabel->setText("DEAD");

    // Counts the NPCs that are already dead and died below oldAge.
    int cost = 0;
    for (const auto& npc : *Main::npcs)
        if (!npc->alive && npc->age < oldAge) ++cost;

    // A world where the temple found no site has no glory to show.
    const int glory = Main::temple ? static_cast<int>(Main::temple->complete * 100) : 0;
    Main::yrsLabel->x = 4;
    Main::yrsLabel->y = 50;
    Main::yrsLabel->setText("Age: " + yearsOf(age) + "yrs\nCost: \nGlory: " + std::to_string(glory) +
                            "%\nR to restart");

    const auto deadLook = Assets::getBitmapData("img/npc_dead.png");
    for (int i = 0; i < cost; ++i) {
        auto icon = std::make_shared<platform::Sprite>();
        Main::m->addChild(icon);
        icon->graphics().lineStyle(0, 0x000000, 0);
        icon->graphics().beginBitmapFill(deadLook);
        icon->graphics().drawRect(0, 0, w, h);
        // Icons run in a row 14 pixels apart from x 80, sized by the player's w and h and turned
        // on their side.
        icon->x = 80 + 14 * i;
        icon->y = 93;
        icon->rotation = 90;
    }

    deathTick = Main::tick;
    // Every NPC is calmed at the moment the player dies.
    Main::npcs->forEach([](const std::shared_ptr<NPC>& npc) { npc->calm(); });
}

void Player::getLog() {
    hasLog = true;
    // Swaps the texture, then redraws so the carried log shows at once.
    texture = Assets::getBitmapData("img/player_log.png");
    redraw();
}

void Player::dropLog() {
    hasLog = false;
    texture = Assets::getBitmapData("img/player.png");
    redraw();
}

platform::ClassInfo playerNames() {
    return platform::ClassTable<Player>("org.zumel.tallowmarsh.Player")
        .base<Person>("org.zumel.tallowmarsh.Person")
        .info();
}

}  // namespace tallowmarsh
