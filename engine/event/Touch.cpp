/*
 * Shifts a touch's stored locations along with each new report.
 */
#include "engine/event/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, float x, float y) {
    id_ = id;
    previousLocation_ = location_;
    location_ = Vec2(x, y);
    // A first report at (10, 20) gives a zero delta; a second at (13, 20) gives (3, 0).
    if (!started_) {
        started_ = true;
        startLocation_ = location_;
        previousLocation_ = location_;
    }
}

}  // namespace engine
