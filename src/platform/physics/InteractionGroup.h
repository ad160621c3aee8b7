#pragma once
#include <memory>

namespace platform::physics {

// Bodies in groups whose nearest common group ignores do not collide (see Space).
class InteractionGroup {
public:
    explicit InteractionGroup(bool ignoreFlag = false) : ignore(ignoreFlag) {}
    bool ignore;
    std::shared_ptr<InteractionGroup> group;  // the parent group, or null
};

}  // namespace platform::physics
