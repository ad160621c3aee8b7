/*
 * Holds a font by the resource name it was given.
 */
#pragma once
#include <string>

namespace platform {

class Font {
public:
    explicit Font(std::string resourceName) : fontName(std::move(resourceName)) {}
    std::string fontName;
};

}  // namespace platform
