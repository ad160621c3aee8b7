#include "startup/GameClasses.h"

#include "game/Main.h"
#include "game/objects/Arrow.h"
#include "game/objects/Building.h"
#include "game/objects/Entity.h"
#include "game/objects/GoodHouse.h"
#include "game/objects/NPC.h"
#include "game/objects/PathStep.h"
#include "game/objects/Person.h"
#include "game/objects/Player.h"
#include "game/objects/Projectile.h"
#include "game/objects/Temple.h"
#include "game/objects/Tree.h"
#include "platform/ClassRegistry.h"

namespace tallowmarsh {

void registerGameClasses() {
    for (const auto names : {mainNames, entityNames, treeNames, buildingNames, templeNames, goodHouseNames, personNames,
                             playerNames, npcNames, pathStepNames, projectileNames, arrowNames})
        platform::ClassRegistry::registerClass(names());
}

void initialiseGameStatics() {
    Main::initStatics();
    // The constants of the world objects are compile-time values; the arrows' sound list is the
    // only game static outside Main that a run fills.
    Arrow::fireSounds = nullptr;
}

}  // namespace tallowmarsh
