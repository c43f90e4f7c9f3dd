/*
 * Checks the scripted host runtime by calling it the way engine code does, through
 * HostRuntime::current(). The fixture installs its fake before each test, so those calls land in
 * fake_, which looks for an answer or handler under the class, method and signature and records
 * the call.
 */
#include "engine/platform/FakeHostRuntime.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr const char* kHelper = "org/test/Helper";

class FakeHostRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { HostRuntime::setCurrent(&fake_); }
    FakeHostRuntime fake_;
};

TEST_F(FakeHostRuntimeTest, UnknownMethodsAnswerMissingAndAreStillRecorded) {
    HostRuntime::Args args{HostValue::integer(3), HostValue::boolean(true), HostValue::text("x")};
    EXPECT_TRUE(HostRuntime::current()->callStatic(kHelper, "setOrientation", "(Z)V", args).isMissing());

    // Stops the test here if nothing was recorded, since front() on an empty list is undefined.
    ASSERT_EQ(fake_.calls().size(), 1u);
    const HostCall& call = fake_.calls().front();
    EXPECT_EQ(call.kind, HostCall::Kind::Static);
    EXPECT_EQ(call.hostClass, kHelper);
    EXPECT_EQ(call.method, "setOrientation");
    EXPECT_EQ(call.signature, "(Z)V");
    EXPECT_EQ(call.args, args);
}

TEST_F(FakeHostRuntimeTest, MethodsAreFoundOnlyUnderTheirExactClassNameAndSignature) {
    fake_.setAnswer(kHelper, "isNetworkConnected", "()Z", HostValue::boolean(true));
    HostRuntime* runtime = HostRuntime::current();
    EXPECT_EQ(runtime->callStatic(kHelper, "isNetworkConnected", "()Z", {}), HostValue::boolean(true));
    EXPECT_TRUE(runtime->callStatic(kHelper, "isNetworkConnected", "()I", {}).isMissing());
    EXPECT_TRUE(runtime->callStatic("org/test/Other", "isNetworkConnected", "()Z", {}).isMissing());

    fake_.removeMethod(kHelper, "isNetworkConnected", "()Z");
    EXPECT_TRUE(runtime->callStatic(kHelper, "isNetworkConnected", "()Z", {}).isMissing());
}

TEST_F(FakeHostRuntimeTest, HandlersSeeTheArgumentsOfEachCall) {
    fake_.setHandler(kHelper, "add", "(II)I", [](const HostRuntime::Args& args) {
        // For the call below this gives 2 + 40 = 42; an argument that is not an integer would
        // count as 0.
        return HostValue::integer(args.at(0).intOr(0) + args.at(1).intOr(0));
    });
    EXPECT_EQ(HostRuntime::current()->callStatic(kHelper, "add", "(II)I",
                                                 {HostValue::integer(2), HostValue::integer(40)}),
              HostValue::integer(42));
}

}  // namespace
}  // namespace engine
