/*
 * Hands the node the action runs on to a stored call, either a std::function or a member function
 * of a given object. Each factory stores one form, and update calls nothing unless it has both a
 * node and a stored call. A clone is built from the stored call alone, so its node comes from
 * whoever starts it.
 */
#include "engine/action/CallFuncN.h"

#include "engine/base/Log.h"

#include <utility>

namespace engine {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) {
        log("CallFuncN::create: the function is empty; the action calls nothing");
    }
    auto* action = new CallFuncN(std::move(function), nullptr, nullptr);
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    if (target == nullptr || selector == nullptr) {
        log("CallFuncN::create: the %s is null; the action calls nothing",
            target == nullptr ? "object to call" : "member function");
        // The pair is cleared as a whole, since update checks selectorTarget_ and then uses
        // selector_ unchecked.
        target = nullptr;
        selector = nullptr;
    }
    auto* action = new CallFuncN(nullptr, target, selector);
    action->autorelease();
    return action;
}

CallFuncN::CallFuncN(std::function<void(Node*)> function, Ref* selectorTarget, SEL_CallFuncN selector)
    : function_(std::move(function)), selectorTarget_(selectorTarget), selector_(selector) {}

void CallFuncN::update(float /*t*/) {
    // Without a node the call is skipped, so handlers started from here do not receive null.
    if (target_ == nullptr) {
        return;
    }
    // The call may drop the last outside reference to this action: stay
    // alive until it returns.
    retain();
    if (function_) {
        function_(target_);
    } else if (selectorTarget_ != nullptr) {
        (selectorTarget_->*selector_)(target_);
    }
    release();
}

CallFuncN* CallFuncN::clone() const {
    auto* copy = new CallFuncN(function_, selectorTarget_, selector_);
    copy->autorelease();
    return copy;
}

CallFuncN* CallFuncN::reverse() const { return clone(); }

}  // namespace engine
