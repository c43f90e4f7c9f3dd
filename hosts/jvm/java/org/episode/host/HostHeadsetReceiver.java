package org.episode.host;

/** The headset plug receiver; it tells the library through its native. */
public final class HostHeadsetReceiver {
    private HostHeadsetReceiver() {}

    public static native void onHeadsetPluged(boolean plugged);
}
