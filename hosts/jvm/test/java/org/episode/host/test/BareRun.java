package org.episode.host.test;

import java.util.Arrays;
import java.util.List;

import org.episode.host.EngineBridge;

/**
 * The library over a bare host: the host classes are there without a single
 * method the library calls, and the camera view class is not there at all.
 * Every wrapper must answer its default, quietly.
 */
final class BareRun {
    private final Check check;

    BareRun(Check check) {
        this.check = check;
    }

    void run() {
        Probe.captureLog();
        Probe.noDelegate();
        EngineBridge.init(1280, 720);
        EngineBridge.step(1.0f / 60);
        for (WrapperCase c : WrapperCase.all()) {
            check.equal(c.missingResult, Probe.call(c.wrapper, c.args), c.name() + " answers its default");
        }
        List<String> lines = Arrays.asList(Probe.takeLog());
        check.that(lines.stream().noneMatch(l -> l.startsWith("JniHostRuntime")),
                "missing classes and methods are not logged: " + lines);

        for (String op : new String[] {"ZYWebView.updateURL", "ZYWebView.updateMoreTolvaryURL",
                "ZYWebView.removeWebView"}) {
            Probe.call(op, (Object) WrapperCase.utf8("https://example.org/"));
        }
        EngineBridge.step(1.0f / 60);
        check.equal(0, Probe.liveObjects(), "without a web view no handle is held");
        check.equal(-1, Probe.makeVideoWidget(false), "a helper that cannot create widgets gives the index -1");
        Probe.dropVideoWidget();
        EngineBridge.step(1.0f / 60);
        check.equal("", Probe.versionFromNewThread(), "a new thread gets the default too");

        // Without an application, pause and resume stop and restart the engine.
        EngineBridge.pause();
        check.that(Probe.paused(), "pause pauses the bare engine's director");
        EngineBridge.resume();
        check.that(!Probe.paused(), "resume resumes it");
    }
}
