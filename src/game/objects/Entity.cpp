#include "game/objects/Entity.h"

#include "game/Main.h"
#include "platform/ClassTable.h"
#include "platform/physics/Material.h"

namespace tallowmarsh {

std::shared_ptr<platform::physics::Polygon> Entity::rebuildFixedBody(
    const platform::physics::Vec2& origin, double left, double top, double width, double height,
    const platform::physics::BodyTags& tags, const std::shared_ptr<platform::BitmapData>& picture) {
    if (body) body->setSpace(nullptr);
    body = std::make_shared<platform::physics::Body>();
    body->setType(platform::physics::BodyType::STATIC);
    auto rect =
        std::make_shared<platform::physics::Polygon>(platform::physics::Polygon::rect(left, top, width, height));
    body->addShape(rect);
    body->setShapeMaterials(platform::physics::Material(0, 0, 0, 1, 0.001));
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
