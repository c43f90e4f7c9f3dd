#pragma once
// Calls a function once, as an instant action: the step of a sequence that
// tells code a move or fade has finished.
//
// The member form does not retain the object it calls: that object must
// outlive the action. The usual case, a node calling itself or its owner from
// an action run on it, is safe because a node's actions die with it.

#include "engine/action/ActionInstant.h"
#include "engine/base/Ref.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
public:
    // An empty function logs and gives an action that calls nothing.
    static CallFunc* create(std::function<void()> function);
    // `(target->*selector)()`; a null target or selector logs and gives an
    // action that calls nothing.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);

    void update(float t) override;

    [[nodiscard]] CallFunc* clone() const override;
    // Calling is not undone by anything: the reverse calls the same again.
    [[nodiscard]] CallFunc* reverse() const override;

protected:
    CallFunc(std::function<void()> function, Ref* selectorTarget, SEL_CallFunc selector);

private:
    std::function<void()> function_;
    Ref* selectorTarget_;
    SEL_CallFunc selector_;
};

}  // namespace engine
