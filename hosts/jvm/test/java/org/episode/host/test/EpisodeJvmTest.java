package org.episode.host.test;

import org.episode.host.EngineBridge;

/**
 * Loads the native library into this JVM and checks the border in both
 * directions. "host" runs against the full desktop host classes, "bare"
 * against host classes that lack every method, "device DIR ASSETS" drives the
 * app as a device's activity would (DeviceRun; its relaunch comes back as
 * "device-relaunch"). Exits non-zero on any failure.
 */
public final class EpisodeJvmTest {
    private EpisodeJvmTest() {}

    public static void main(String[] args) {
        String mode = args.length > 0 ? args[0] : "host";
        // The tests' build of the library holds Probe's natives too.
        EngineBridge.load();
        Check check = new Check();
        switch (mode) {
            case "host":
                new HostRun(check).run();
                break;
            case "bare":
                new BareRun(check).run();
                break;
            case "device":
                new DeviceRun(check, java.nio.file.Path.of(args[1]), args[2]).first();
                break;
            case "device-relaunch":
                new DeviceRun(check, java.nio.file.Path.of(args[1]), args[2])
                        .relaunched(args[3], Integer.parseInt(args[4]));
                break;
            default:
                System.out.println("usage: EpisodeJvmTest host|bare|device DIR ASSETS");
                System.exit(2);
        }
        System.out.println("jvm_" + mode + ": " + check.summary());
        System.exit(check.failed() == 0 ? 0 : 1);
    }
}
