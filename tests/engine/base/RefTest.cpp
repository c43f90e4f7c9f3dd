/*
 * Checks the reference count life cycle with a Probe that counts its own destructions through a
 * pointer to the test's local counter. A new object starts with one reference.
 */
#include "engine/base/Ref.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace {

class Probe : public engine::Ref {
public:
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }
    bool held = false;

protected:
    [[nodiscard]] bool isHeldByOwner() const override { return held; }

private:
    int* destroyed_;
};

using testsupport::LogCapture;

TEST(RefTest, LastReleaseDeletesAndRetainKeepsAlive) {
    int destroyed = 0;
    auto* probe = new Probe(&destroyed);
    probe->retain();
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    probe->release();
    EXPECT_EQ(destroyed, 0);
    probe->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefTest, AutoreleasedObjectDiesWhenThePoolDrainsUnlessRetained) {
    int destroyed = 0;
    auto* kept = new Probe(&destroyed);
    auto* dropped = new Probe(&destroyed);
    kept->autorelease();
    dropped->autorelease();
    // The count is now 2, one of them owed to the pool. Draining takes that one away and leaves 1,
    // while dropped falls to 0.
    kept->retain();
    engine::AutoreleasePool::current().clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefTest, ReleasingTheOwnersReferenceIsRefusedWithALogLine) {
    LogCapture capture;
    int destroyed = 0;
    auto* probe = new Probe(&destroyed);
    probe->held = true;
    probe->release();
    EXPECT_EQ(destroyed, 0);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("still held by its owner"), std::string::npos);
    // The refused release must not have lowered the count, so the next one is the release that
    // deletes the probe.
    probe->held = false;
    probe->release();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
