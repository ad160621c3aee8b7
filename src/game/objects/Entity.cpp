#include "game/objects/Entity.h"

#include "game/Main.h"
#include "game/objects/Building.h"
#include "game/objects/NPC.h"
#include "game/objects/Person.h"
#include "game/objects/Tree.h"
#include "platform/ClassTable.h"
#include "platform/DisplayObjectKind.h"
#include "platform/physics/Material.h"

namespace tallowmarsh {

Entity::~Entity() {
    if (body) body->clearOwner();
}

void Entity::releaseBody() {
    if (!body) return;
    body->setSpace(nullptr);
    body->clearOwner();
}

std::shared_ptr<platform::physics::Polygon> Entity::rebuildFixedBody(
    const platform::physics::Vec2& origin, double left, double top, double width, double height,
    const std::shared_ptr<platform::BitmapData>& picture) {
    releaseBody();
    auto rect =
        std::make_shared<platform::physics::Polygon>(platform::physics::Polygon::rect(left, top, width, height));
    platform::physics::BodyDef def;
    def.type = platform::physics::BodyType::STATIC;
    def.position = origin;
    def.shapes = {rect};
    def.material = platform::physics::Material(0, 0, 0, 1, 0.001);
    def.owner = asBodyOwner();
    def.blocks = true;
    def.space = Main::space.get();
    body = std::make_shared<platform::physics::Body>(def);
    graphics().clear();
    graphics().beginBitmapFill(picture, nullptr, false);
    graphics().drawRect(left, top, width, height);
    return rect;
}

namespace tags {

namespace {

// A body's owner is always an entity (see Entity::asBodyOwner); the entry is there when the owner is
// of the kind asked for. Whether it is, is decided once for each class of owner: every person asks
// it of everything it touches every frame, and a dynamic_cast through the people's class tree cost
// a fifth of a crowded frame's updates.
template <class T>
T* ownerOfKind(const platform::physics::Body& body) {
    static platform::DisplayObjectKind<T> kind;
    Entity* const owner = Entity::owning(body);
    return owner == nullptr ? nullptr : kind.of(*owner);
}

}  // namespace

Person* person(const platform::physics::Body& body) {
    return ownerOfKind<Person>(body);
}
NPC* npc(const platform::physics::Body& body) {
    return ownerOfKind<NPC>(body);
}
Tree* tree(const platform::physics::Body& body) {
    return ownerOfKind<Tree>(body);
}
Building* building(const platform::physics::Body& body) {
    return ownerOfKind<Building>(body);
}

}  // namespace tags

platform::ClassInfo entityNames() {
    return platform::ClassTable<Entity>("org.zumel.tallowmarsh.Entity")
        .field("body", &Entity::body)
        .info();
}

}  // namespace tallowmarsh
