package org.episode.host;

/** A host whose HostActivity has none of the methods the library calls. */
public final class HostActivity {
    private HostActivity() {}
}
