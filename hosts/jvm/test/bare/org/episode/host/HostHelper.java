package org.episode.host;

/** A host whose HostHelper has none of the methods the library calls. */
public final class HostHelper {
    private HostHelper() {}
}
