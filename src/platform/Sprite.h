/*
 * Adds no members: a Sprite is a plain DisplayObjectContainer.
 */
#pragma once
#include "platform/DisplayObjectContainer.h"

namespace platform {

class Sprite : public DisplayObjectContainer {};

}  // namespace platform
