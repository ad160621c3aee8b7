#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Image.h"

namespace assetgen {

// Every picture of the game, keyed by its path under the data directory ("img/npc.png").
std::vector<std::pair<std::string, Image>> makeImages();

}  // namespace assetgen
