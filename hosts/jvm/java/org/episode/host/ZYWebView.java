package org.episode.host;

/**
 * The host's in-app web view: one instance, handed out by the static getter,
 * whose instance methods open and close pages. The getter answers null when
 * "ZYWebView.getZYWebView" is set to answer null (a host without a view).
 */
public final class ZYWebView {
    private static final ZYWebView INSTANCE = new ZYWebView();

    private ZYWebView() {}

    public static Object getZYWebView() {
        return HostCalls.call("ZYWebView.getZYWebView", INSTANCE);
    }

    public void updateURL(String url) {
        HostCalls.run("ZYWebView.updateURL", url);
    }

    public void updateMoreTolvaryURL() {
        HostCalls.run("ZYWebView.updateMoreTolvaryURL");
    }

    public void removeWebView() {
        HostCalls.run("ZYWebView.removeWebView");
    }
}
