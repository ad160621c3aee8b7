/*
 * Keeps open faces in least-recently-used order. A list holds them newest first, and a map finds
 * each list entry by file and pixel size. A hit moves its entry to the front, and a miss opens the
 * face and, when full, first closes the oldest.
 */
#include "platform/sdl/FaceCache.h"

#include <algorithm>

namespace platform::sdl {

// The capacity is at least 1, so a new face always has room after one eviction.
FaceCache::FaceCache(std::size_t capacity, Opener open) : capacity_(std::max<std::size_t>(1, capacity)) {
    open_ = open ? std::move(open) : [](const std::string& file, int pixelSize) {
        return FontHandle(TTF_OpenFont(file.c_str(), pixelSize));
    };
}

TTF_Font* FaceCache::get(const std::string& file, int pixelSize) {
    Key key(file, pixelSize);
    if (const auto it = index_.find(key); it != index_.end()) {
        used_.splice(used_.begin(), used_, it->second);
        return it->second->face.get();
    }
    FontHandle face = open_(file, pixelSize);
    // A face that cannot be opened is not cached, so the next request for it tries again.
    if (!face) return nullptr;
    if (used_.size() >= capacity_) {
        index_.erase(used_.back().key);
        used_.pop_back();
    }
    used_.push_front(Entry{key, std::move(face)});
    index_.emplace(std::move(key), used_.begin());
    return used_.front().face.get();
}

void FaceCache::clear() {
    index_.clear();
    used_.clear();
}

}  // namespace platform::sdl
