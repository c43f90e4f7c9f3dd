package org.episode.host.test;

import org.episode.host.EngineBridge;

/**
 * Loads the native library into this JVM and checks the border in both
 * directions. "host" runs against the full desktop host classes, "bare"
 * against host classes that lack every method. Exits non-zero on any failure.
 */
public final class EpisodeJvmTest {
    private EpisodeJvmTest() {}

    public static void main(String[] args) {
        String mode = args.length > 0 ? args[0] : "host";
        EngineBridge.load();
        System.loadLibrary(Probe.LIBRARY);
        Check check = new Check();
        switch (mode) {
            case "host":
                new HostRun(check).run();
                break;
            case "bare":
                new BareRun(check).run();
                break;
            default:
                System.out.println("usage: EpisodeJvmTest host|bare");
                System.exit(2);
        }
        System.out.println("jvm_" + mode + ": " + check.summary());
        System.exit(check.failed() == 0 ? 0 : 1);
    }
}
