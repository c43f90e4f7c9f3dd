package org.episode.host;

/** A host whose HostHeadsetReceiver has none of the methods the library calls. */
public final class HostHeadsetReceiver {
    private HostHeadsetReceiver() {}
}
