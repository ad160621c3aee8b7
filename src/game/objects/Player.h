#pragma once
#include <memory>

#include "game/objects/Person.h"
#include "platform/Event.h"
#include "platform/EventDispatcher.h"
#include "platform/Sound.h"
#include "platform/SoundChannel.h"

namespace tallowmarsh {

// The person the user steers.
class Player : public Person {
public:
    static std::shared_ptr<Player> create(platform::DisplayObjectContainer& container,
                                          const platform::physics::Vec2& pos);
    explicit Player(const platform::physics::Vec2& pos);  // use create()
    ~Player() override;

    std::shared_ptr<platform::SoundChannel> convertSoundChannel;
    std::shared_ptr<platform::Sound> convertSound;
    int deathTick = 0;
    bool converting = false;
    bool down = false;
    bool up = false;
    bool right = false;
    bool left = false;

    void fireAt(const platform::physics::Vec2& target) override;
    void kill(Projectile* projectile) override;
    void update() override;

    virtual void dropLog();
    virtual void getLog();
    virtual void endConvert(platform::Event* event);
    virtual void startConvert();

    // A world that is thrown away must not be touched by this player's pending conversion: stops
    // its sound and forgets the listener.
    void detachConversion();

private:
    platform::ListenerId convertListener_ = 0;
};

// What Player answers by name in the class registry.
platform::ClassInfo playerNames();

}  // namespace tallowmarsh
