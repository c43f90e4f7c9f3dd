/*
 * Drives the engine's web-view object with a fake host in place of the Java side. Each operation
 * asks a static getter for the host's instance, calls one method on it and releases the handle,
 * and the tests read this back from the recorded calls and the count of released objects. Objects
 * from ZYWebView::create belong to the autorelease pool, so clearing the pool destroys them, and
 * that sends one more removeWebView.
 */
#include "host/ZYWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FakeHostRuntime.h"

namespace {

using engine::FakeHostRuntime;
using engine::HostCall;
using engine::HostObject;
using engine::HostRuntime;
using engine::HostValue;

constexpr const char* WEB_VIEW_CLASS = "org/episode/host/ZYWebView";
// The getter is declared to return a plain java.lang.Object, so the descriptor names that and not
// the web-view class.
constexpr const char* GETTER_SIGNATURE = "()Ljava/lang/Object;";

class ZYWebViewTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = HostRuntime::setCurrent(&fake_); }
    void TearDown() override {
        // Destroying a web view calls the host, so the pool is emptied while fake_ is still
        // installed.
        engine::AutoreleasePool::current().clear();
        HostRuntime::setCurrent(previous_);
    }

    // A host whose web-view getter hands out `instance_`.
    void giveTheHostAWebView() {
        instance_ = fake_.makeObject(WEB_VIEW_CLASS);
        fake_.setAnswer(WEB_VIEW_CLASS, "getZYWebView", GETTER_SIGNATURE, HostValue::object(instance_));
        fake_.setAnswer(WEB_VIEW_CLASS, "updateURL", "(Ljava/lang/String;)V", HostValue::nothing());
        fake_.setAnswer(WEB_VIEW_CLASS, "updateMoreTolvaryURL", "()V", HostValue::nothing());
        fake_.setAnswer(WEB_VIEW_CLASS, "removeWebView", "()V", HostValue::nothing());
    }

    // Leaves out the static lookups, since one precedes each operation and would sit between the
    // calls a test wants to compare.
    std::vector<HostCall> instanceCalls() const {
        std::vector<HostCall> calls;
        for (const HostCall& call : fake_.calls()) {
            if (call.kind == HostCall::Kind::Instance) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    FakeHostRuntime fake_;
    HostObject instance_;
    HostRuntime* previous_ = nullptr;
};

TEST_F(ZYWebViewTest, GetterAsksTheWebViewClassForItsInstance) {
    giveTheHostAWebView();
    EXPECT_EQ(getZYWebView(), instance_);
    ASSERT_EQ(fake_.calls().size(), 1u);
    // The last field is the object called on; a static call has none, hence the empty handle.
    EXPECT_EQ(
        fake_.calls()[0],
        (HostCall{
            HostCall::Kind::Static, WEB_VIEW_CLASS, "getZYWebView", GETTER_SIGNATURE, {}, HostObject{}}));
}

TEST_F(ZYWebViewTest, EachOperationCallsTheInstanceAndReleasesItsHandle) {
    giveTheHostAWebView();
    ZYWebView* webView = ZYWebView::create();
    ASSERT_TRUE(webView->init());

    webView->updateURL("https://example.org/terms");
    webView->updateMoreTolvaryURL();
    webView->removeWebView();

    std::vector<HostCall> calls = instanceCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (HostCall{HostCall::Kind::Instance,
                                  WEB_VIEW_CLASS,
                                  "updateURL",
                                  "(Ljava/lang/String;)V",
                                  {HostValue::text("https://example.org/terms")},
                                  instance_}));
    EXPECT_EQ(
        calls[1],
        (HostCall{HostCall::Kind::Instance, WEB_VIEW_CLASS, "updateMoreTolvaryURL", "()V", {}, instance_}));
    EXPECT_EQ(calls[2],
              (HostCall{HostCall::Kind::Instance, WEB_VIEW_CLASS, "removeWebView", "()V", {}, instance_}));
    // Looked up anew for each operation, and each handle given back.
    EXPECT_EQ(fake_.callsTo("getZYWebView").size(), 3u);
    EXPECT_EQ(fake_.releasedObjects(), 3u);
}

TEST_F(ZYWebViewTest, DestroyingTheObjectClosesTheWebView) {
    giveTheHostAWebView();
    ZYWebView::create()->updateURL("https://example.org/privacy");
    engine::AutoreleasePool::current().clear();

    std::vector<HostCall> calls = instanceCalls();
    // The first call is updateURL and the second comes from the destruction. Each took and gave
    // back its own handle, which is why two releases are expected.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "removeWebView");
    EXPECT_EQ(fake_.releasedObjects(), 2u);
}

TEST_F(ZYWebViewTest, WithoutAnInstanceNothingIsCalledOnIt) {
    ZYWebView* webView = ZYWebView::create();
    webView->updateURL("https://example.org/terms");
    webView->updateMoreTolvaryURL();
    webView->removeWebView();
    // A getter that answers something other than an object is no instance.
    fake_.setAnswer(WEB_VIEW_CLASS, "getZYWebView", GETTER_SIGNATURE, HostValue::nothing());
    webView->updateURL("https://example.org/terms");
    engine::AutoreleasePool::current().clear();

    EXPECT_TRUE(instanceCalls().empty());
    // Three operations find no getter, a fourth gets an answer that is not an object, and the
    // destruction asks once more: five lookups, and no handle to release.
    EXPECT_EQ(fake_.callsTo("getZYWebView").size(), 5u);
    EXPECT_EQ(fake_.releasedObjects(), 0u);
    EXPECT_TRUE(getZYWebView().isNull());
}

TEST_F(ZYWebViewTest, ANullAddressOpensNothing) {
    giveTheHostAWebView();
    ZYWebView* webView = ZYWebView::create();
    webView->updateURL(nullptr);
    // The null address is caught before the lookup, so even the getter is not asked. This has to
    // be checked before TearDown, where destroying the object does ask the host.
    EXPECT_TRUE(fake_.calls().empty());
}

}  // namespace
