#pragma once
// Calls a function once with the node the action runs on: the call-back form
// for code that shares one handler between several nodes.
//
// The member form does not retain the object it calls: that object must
// outlive the action (a node calling itself or its owner is safe, since a
// node's actions die with it).

#include "engine/action/ActionInstant.h"
#include "engine/base/Ref.h"

#include <functional>

namespace engine {

class Node;

class CallFuncN : public ActionInstant {
public:
    // An empty function logs and gives an action that calls nothing.
    static CallFuncN* create(std::function<void(Node*)> function);
    // `(target->*selector)(node)`; a null target or selector logs and gives an
    // action that calls nothing.
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);

    void update(float t) override;

    [[nodiscard]] CallFuncN* clone() const override;
    // Calling is not undone by anything: the reverse calls the same again.
    [[nodiscard]] CallFuncN* reverse() const override;

protected:
    CallFuncN(std::function<void(Node*)> function, Ref* selectorTarget, SEL_CallFuncN selector);

private:
    std::function<void(Node*)> function_;
    Ref* selectorTarget_;
    SEL_CallFuncN selector_;
};

}  // namespace engine
