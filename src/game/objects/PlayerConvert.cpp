#include <memory>

#include "assets/Assets.h"
#include "game/Main.h"
#include "game/objects/NPC.h"
#include "game/objects/Player.h"

namespace tallowmarsh {

namespace {

// The conversion reaches a 100 by 100 box around the player, and within it a radius of 50.
constexpr double conversionSize = 100;
constexpr double conversionRadius = conversionSize / 2;
constexpr int conversionAgeBonus = 100;

}  // namespace

void Player::startConvert() {
    if (!alive || converting) return;
    converting = true;

    platform::Graphics& g = graphics();
    g.lineStyle(1, 0xFF0000, 0.1);
    g.beginFill(0x000000, 0);
    const platform::physics::Vec2 centre = body->localCOM();
    g.drawCircle(centre.x, centre.y, conversionRadius);

    // The previous channel was stopped when its conversion resolved; its listener goes with it.
    if (convertSoundChannel && convertListener_) convertSoundChannel->removeEventListener(convertListener_);
    convertListener_ = 0;
    convertSoundChannel = convertSound ? convertSound->play() : nullptr;
    if (!convertSoundChannel) return;  // silent: the key's release resolves it
    // The channel must not keep the player alive, and a player that is gone has nothing to resolve.
    const std::weak_ptr<Player> weakSelf = self<Player>();
    convertListener_ =
        convertSoundChannel->addEventListener(platform::EventType::SOUND_COMPLETE, [weakSelf](platform::Event* event) {
            if (const auto player = weakSelf.lock()) player->endConvert(event);
        });
}

void Player::endConvert(platform::Event* /*event*/) {
    redraw();
    if (convertSoundChannel) convertSoundChannel->stop();
    if (!alive || !converting) return;
    converting = false;

    const platform::physics::Vec2 c = body->worldCOM();
    checkAABB.x = c.x - conversionRadius;
    checkAABB.y = c.y - conversionRadius;
    checkAABB.width = conversionSize;
    checkAABB.height = conversionSize;

    // Reach is measured from the player's top-left corner, not from the centre of the box.
    const platform::physics::Vec2 corner = body->position();
    bool convertedOne = false;
    for (const auto& other : Main::space->bodiesInAABB(checkAABB)) {
        if (other->worldCOM().sub(corner).length() > conversionRadius) continue;
        if (NPC* npc = tags::npc(*other)) {
            if (npc->angry || npc->converted || !npc->alive) continue;
            if (convertedOne) {
                npc->rage();
            } else {
                npc->convert();
                npc->age += conversionAgeBonus;
                convertedOne = true;
            }
        }
        if (const auto success = Assets::getSound("snd/convert_success.wav")) success->play();
    }
}

void Player::detachConversion() {
    if (!convertSoundChannel) return;
    if (convertListener_) convertSoundChannel->removeEventListener(convertListener_);
    convertListener_ = 0;
    convertSoundChannel->stop();
}

}  // namespace tallowmarsh
