/*
 * Checks which runtime answers host calls as runtimes are installed, replaced and destroyed, and
 * how web view calls are built on top of that. The current runtime is state shared by the whole
 * process, so each test has to leave none installed for the next one. A web view call takes two
 * steps: the getter supplies an instance, then the method runs on that instance, which is released
 * afterwards.
 */
#include "engine/platform/FakeHostRuntime.h"
#include "engine/platform/HostRuntime.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr const char* kHelper = "org/test/Helper";
constexpr const char* kWebView = "org/test/WebView";

TEST(HostRuntimeTest, WithNothingInstalledEveryCallAnswersMissing) {
    // The test means nothing if an earlier one left a runtime installed, so it stops at once in
    // that case.
    ASSERT_FALSE(HostRuntime::isInstalled());
    HostRuntime* runtime = HostRuntime::current();
    // Callers may use current() without a null check, because an object that answers missing
    // stands in when nothing is installed.
    ASSERT_NE(runtime, nullptr);
    EXPECT_TRUE(runtime->callStatic(kHelper, "getAPI_Level", "()I", {}).isMissing());
    EXPECT_TRUE(runtime->callInstance(HostObject{5}, "updateURL", "(Ljava/lang/String;)V", {}).isMissing());
    EXPECT_TRUE(runtime->getWebViewInstance(kWebView).isNull());
    EXPECT_TRUE(runtime->callWebView(kWebView, "removeWebView", "()V", {}).isMissing());
}

TEST(HostRuntimeTest, InstalledRuntimeAnswersUntilItIsDestroyed) {
    {
        // The inner scope ends the fake's life before the last two checks run.
        FakeHostRuntime fake;
        fake.setAnswer(kHelper, "getAPI_Level", "()I", HostValue::integer(22));
        EXPECT_EQ(HostRuntime::setCurrent(&fake), nullptr);
        EXPECT_EQ(HostRuntime::current()->callStatic(kHelper, "getAPI_Level", "()I", {}),
                  HostValue::integer(22));
    }
    // The destroyed fake uninstalled itself: no dangling runtime is answered.
    EXPECT_FALSE(HostRuntime::isInstalled());
    EXPECT_TRUE(HostRuntime::current()->callStatic(kHelper, "getAPI_Level", "()I", {}).isMissing());
}

TEST(HostRuntimeTest, SetCurrentReturnsThePreviousRuntime) {
    FakeHostRuntime first;
    FakeHostRuntime second;
    HostRuntime::setCurrent(&first);
    EXPECT_EQ(HostRuntime::setCurrent(&second), &first);
    // Passing nullptr uninstalls the runtime and still hands back the one that was current.
    EXPECT_EQ(HostRuntime::setCurrent(nullptr), &second);
    EXPECT_FALSE(HostRuntime::isInstalled());
}

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override { HostRuntime::setCurrent(&fake_); }
    FakeHostRuntime fake_;
};

TEST_F(WebViewTest, WebViewCallsFetchTheInstanceEachTimeAndReleaseIt) {
    HostObject webView = fake_.makeObject(kWebView);
    fake_.setAnswer(kWebView, HostRuntime::WEB_VIEW_GETTER, HostRuntime::WEB_VIEW_GETTER_SIGNATURE,
                    HostValue::object(webView));
    // A void method needs an answer too: nothing() means it ran, while an unregistered method
    // would answer missing.
    fake_.setAnswer(kWebView, "updateURL", "(Ljava/lang/String;)V", HostValue::nothing());

    HostRuntime* runtime = HostRuntime::current();
    HostRuntime::Args url{HostValue::text("https://example.org/terms")};
    EXPECT_TRUE(runtime->callWebView(kWebView, "updateURL", "(Ljava/lang/String;)V", url).isVoid());
    EXPECT_TRUE(runtime->callWebView(kWebView, "updateURL", "(Ljava/lang/String;)V", url).isVoid());
    // An instance method the host lacks.
    EXPECT_TRUE(runtime->callWebView(kWebView, "removeWebView", "()V", {}).isMissing());

    // Three calls make three fetches, so the instance is not kept between calls, and the call to
    // the absent method fetches one as well.
    EXPECT_EQ(fake_.callsTo(HostRuntime::WEB_VIEW_GETTER).size(), 3u);
    std::vector<HostCall> updates = fake_.callsTo("updateURL");
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].kind, HostCall::Kind::Instance);
    EXPECT_EQ(updates[0].target, webView);
    EXPECT_EQ(updates[0].hostClass, kWebView);
    EXPECT_EQ(updates[0].args, url);
    // One release for each fetch, including the one for the call that answered missing; a skipped
    // release would leave the count at 2.
    EXPECT_EQ(fake_.releasedObjects(), 3u);
}

TEST_F(WebViewTest, WebViewCallsAreSkippedWhenTheHostHasNoInstance) {
    // The getter answers a null object: nothing to call, nothing to release.
    fake_.setAnswer(kWebView, HostRuntime::WEB_VIEW_GETTER, HostRuntime::WEB_VIEW_GETTER_SIGNATURE,
                    HostValue::object(HostObject{}));
    EXPECT_TRUE(HostRuntime::current()->callWebView(kWebView, "removeWebView", "()V", {}).isMissing());
    // The method is not even attempted on a null instance, so the fake has no record of it.
    EXPECT_TRUE(fake_.callsTo("removeWebView").empty());
    EXPECT_EQ(fake_.releasedObjects(), 0u);
}

}  // namespace
}  // namespace engine
