/*
 * Holds one call in one of two forms, a std::function or an object with a member function pointer,
 * and makes it from update. Each factory fills one form and leaves the other empty, so update
 * takes whichever is set. When neither is set, update calls nothing.
 */
#include "engine/action/CallFunc.h"

#include "engine/base/Log.h"

#include <utility>

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    if (!function) {
        log("CallFunc::create: the function is empty; the action calls nothing");
    }
    auto* action = new CallFunc(std::move(function), nullptr, nullptr);
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    if (target == nullptr || selector == nullptr) {
        log("CallFunc::create: the %s is null; the action calls nothing",
            target == nullptr ? "object to call" : "member function");
        // Both are cleared together because update tests just the object: a valid object with a
        // null selector would otherwise be called through.
        target = nullptr;
        selector = nullptr;
    }
    auto* action = new CallFunc(nullptr, target, selector);
    action->autorelease();
    return action;
}

CallFunc::CallFunc(std::function<void()> function, Ref* selectorTarget, SEL_CallFunc selector)
    : function_(std::move(function)), selectorTarget_(selectorTarget), selector_(selector) {}

void CallFunc::update(float /*t*/) {
    // The call may drop the last outside reference to this action (a
    // call-back that stops its own sequence): stay alive until it returns.
    retain();
    if (function_) {
        function_();
    } else if (selectorTarget_ != nullptr) {
        (selectorTarget_->*selector_)();
    }
    release();
}

CallFunc* CallFunc::clone() const {
    // Built by the constructor rather than create, so copying an empty action does not log again.
    auto* copy = new CallFunc(function_, selectorTarget_, selector_);
    copy->autorelease();
    return copy;
}

CallFunc* CallFunc::reverse() const { return clone(); }

}  // namespace engine
