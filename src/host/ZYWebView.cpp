/*
 * Drives the host's in-app web view by fetching its instance for each operation, calling one
 * method on it and releasing the handle. The open and close operations share one helper, whose
 * false result means that there was no instance to call. Opening then logs that nothing was
 * opened, while closing ignores it.
 */
#include "host/ZYWebView.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/HostRuntime.h"
#include "host/HostClasses.h"

namespace {

// Calls `method` on a freshly fetched instance and releases the handle.
// Answers false, calling nothing, when the host has no instance.
bool callOnWebView(const char* caller, const char* method, const char* signature,
                   const engine::HostRuntime::Args& args) {
    engine::HostObject instance = getZYWebView();
    if (instance.isNull()) {
        return false;
    }
    engine::HostRuntime* runtime = engine::HostRuntime::current();
    engine::HostValue answer = runtime->callInstance(instance, method, signature, args);
    runtime->releaseObject(instance);
    // The methods called here are declared void, so only an unexpected value is logged. A missing
    // method still ends in true, because the result tells only whether an instance was found.
    if (!answer.isVoid() && !answer.isMissing()) {
        engine::log("%s: host answered %s to %s%s", caller, answer.describe().c_str(), method, signature);
    }
    return true;
}

}  // namespace

engine::HostObject getZYWebView() {
    return engine::HostRuntime::current()->getWebViewInstance(HostClasses::ZY_WEB_VIEW);
}

ZYWebView* ZYWebView::create() {
    auto* webView = new ZYWebView();
    webView->init();
    webView->autorelease();
    return webView;
}

bool ZYWebView::init() { return true; }

void ZYWebView::updateURL(const char* url) {
    // Checked first because both the text argument and the log line below need a real string.
    if (url == nullptr) {
        engine::log("ZYWebView::updateURL: null address; nothing opened");
        return;
    }
    if (!callOnWebView("ZYWebView::updateURL", "updateURL", "(Ljava/lang/String;)V",
                       {engine::HostValue::text(url)})) {
        engine::log("ZYWebView::updateURL: the host has no web view; %s not opened", url);
    }
}

void ZYWebView::updateMoreTolvaryURL() {
    if (!callOnWebView("ZYWebView::updateMoreTolvaryURL", "updateMoreTolvaryURL", "()V", {})) {
        engine::log("ZYWebView::updateMoreTolvaryURL: the host has no web view; nothing opened");
    }
}

void ZYWebView::removeWebView() {
    (void)callOnWebView("ZYWebView::removeWebView", "removeWebView", "()V", {});
}

// Runs even after an explicit removeWebView, so the host can be asked to close twice.
ZYWebView::~ZYWebView() { removeWebView(); }
