#include "game/objects/Entity.h"

#include "game/Main.h"
#include "platform/ClassTable.h"
#include "platform/physics/Material.h"

namespace tallowmarsh {

std::shared_ptr<physics::Polygon> Entity::rebuildFixedBody(const physics::Vec2& origin, double left, double top,
                                                           double width, double height, const physics::BodyTags& tags,
                                                           const std::shared_ptr<platform::BitmapData>& picture) {
    if (body) body->setSpace(nullptr);
    body = std::make_shared<physics::Body>();
    body->setType(physics::BodyType::STATIC);
    auto rect = std::make_shared<physics::Polygon>(physics::Polygon::rect(left, top, width, height));
    body->addShape(rect);
    body->setShapeMaterials(physics::Material(0, 0, 0, 1, 0.001));
    body->setPosition(origin);
    body->userData = tags;
    body->setSpace(Main::space.get());
    graphics().clear();
    graphics().beginBitmapFill(picture, nullptr, false);
    graphics().drawRect(left, top, width, height);
    return rect;
}

platform::ClassInfo entityNames() {
    return platform::ClassTable<Entity>("org.zumel.tallowmarsh.Entity")
        .field("body", &Entity::body)
        .info();
}

}  // namespace tallowmarsh
