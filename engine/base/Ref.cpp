/*
 * Counts references up and down, deletes the object when the count reaches zero, and lets a pool
 * take over one reference.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    if (referenceCount_ == 0) {
        log("Ref::release: object %p has no reference left; ignored", static_cast<void*>(this));
        return;
    }
    // Tested before the decrement, so a refused call leaves the count at 1 for the owner to drop.
    if (referenceCount_ == 1 && isHeldByOwner()) {
        log("Ref::release: object %p is still held by its owner; remove it from its parent instead. "
            "Release ignored",
            static_cast<void*>(this));
        return;
    }
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace engine
