#pragma once
// The root of what the director shows. It takes the window's size and, like a
// layer, is placed by its origin.

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
