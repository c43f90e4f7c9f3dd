package org.episode.host;

/** A host whose HostVideoHelper has none of the methods the library calls. */
public final class HostVideoHelper {
    private HostVideoHelper() {}
}
