#pragma once
// Intrusive reference counting for every engine object that a parent owns.
// A new object starts with one reference that belongs to its creator; `create`
// helpers hand that reference to the autorelease pool, which drops it after the
// frame, so an object survives only while something retains it.
// Not thread-safe by design: the engine runs on one thread.

namespace engine {

class Node;

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference and deletes the object at zero. Dropping the last
    // reference of an object that an owner still holds (a child whose parent
    // keeps it) is refused with a log line, since the owner would dangle.
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();

    [[nodiscard]] unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

    // True while an owner holds a reference that it will release itself.
    [[nodiscard]] virtual bool isHeldByOwner() const { return false; }

private:
    unsigned int referenceCount_ = 1;
};

// Member call-backs, compared by value so that a timer or action can be found
// again by the member function it calls.
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);

template <class T>
constexpr SEL_SCHEDULE schedule_selector(void (T::*fn)(float)) {
    return static_cast<SEL_SCHEDULE>(fn);
}
template <class T>
constexpr SEL_CallFunc callfunc_selector(void (T::*fn)()) {
    return static_cast<SEL_CallFunc>(fn);
}
template <class T>
constexpr SEL_CallFuncN callfuncN_selector(void (T::*fn)(Node*)) {
    return static_cast<SEL_CallFuncN>(fn);
}

}  // namespace engine
