package org.episode.host;

/** A host whose HostCameraHelper has none of the methods the library calls. */
public final class HostCameraHelper {
    private HostCameraHelper() {}
}
