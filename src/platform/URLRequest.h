/*
 * Holds the path or address that a request names.
 */
#pragma once
#include <string>

namespace platform {

struct URLRequest {
    explicit URLRequest(std::string path) : url(std::move(path)) {}
    std::string url;
};

}  // namespace platform
