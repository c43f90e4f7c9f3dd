package org.episode.host;

/** A host whose ZYWebView has none of the methods the library calls. */
public final class ZYWebView {
    private ZYWebView() {}
}
