package org.episode.host;

/**
 * The host's helper class of static utilities on the desktop: app version,
 * network state, exit dialog, external storage directory, orientation lock,
 * action logging and the platform API level.
 */
public final class HostHelper {
    private static final String C = "HostHelper.";

    private HostHelper() {}

    public static String getVersionNumber() {
        return HostCalls.text(C + "getVersionNumber", "1.0");
    }

    public static boolean isNetworkConnected() {
        return HostCalls.bool(C + "isNetworkConnected", false);
    }

    public static void showExitConformation() {
        HostCalls.run(C + "showExitConformation");
    }

    public static String getExternalStorageDirectory() {
        return HostCalls.text(C + "getExternalStorageDirectory", System.getProperty("java.io.tmpdir"));
    }

    public static void setOrientation(boolean enable) {
        HostCalls.run(C + "setOrientation", enable);
    }

    public static void logActionEvent() {
        HostCalls.run(C + "logActionEvent");
    }

    public static int getAPI_Level() {
        return HostCalls.integer(C + "getAPI_Level", 23);
    }
}
