#pragma once
// The library's side of the host's in-app web view. It holds nothing: each
// operation fetches the host's single web-view instance anew, calls one
// instance method on it and lets the handle go. With no instance (a host
// without a web view) every operation does nothing.
//
// Destroying the object closes the host's web view, so whoever opens a page
// keeps the object (retains it) for as long as the page should stay open.

#include "engine/base/Ref.h"
#include "engine/platform/HostValue.h"

class ZYWebView : public engine::Ref {
public:
    // A new, initialised object, handed to the autorelease pool: retain it
    // to keep the page open past the current frame.
    static ZYWebView* create();

    bool init();

    // Opens the web view on `url`; a null address opens nothing.
    void updateURL(const char* url);
    // Opens the web view on the host's own more-apps page.
    void updateMoreTolvaryURL();
    // Closes the web view.
    void removeWebView();

protected:
    ZYWebView() = default;
    // Closes the host's web view.
    ~ZYWebView() override;
};

// The host's web-view instance through its static getter, or the null object
// when the host has none. A non-null handle must be given back with
// `engine::HostRuntime::current()->releaseObject`. C++ linkage: a handle is an
// engine type, and only this library's own code asks for the instance.
[[nodiscard]] engine::HostObject getZYWebView();
