package org.episode.host.test;

import static org.episode.host.test.WrapperCase.args;
import static org.episode.host.test.WrapperCase.utf8;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;
import java.util.TreeSet;
import java.util.stream.Collectors;

import org.episode.host.EngineBridge;
import org.episode.host.HostActivity;
import org.episode.host.HostCalls;
import org.episode.host.HostHeadsetReceiver;
import org.episode.host.HostVideoHelper;

/** The library over the full desktop host: every class and method present. */
final class HostRun {
    private static final byte[] ACTIVITY = utf8("org/episode/host/HostActivity");
    private static final byte[] KINDS = utf8("org/episode/host/test/Kinds");

    private final Check check;

    HostRun(Check check) {
        this.check = check;
    }

    void run() {
        Probe.captureLog();
        beforeInit();
        Probe.listen();
        engineNatives();
        wrappers();
        webView();
        videoHelper();
        natives();
        texts();
        exceptions();
        lookups();
        kinds();
        threadsAndReferences();
    }

    private static String describe(List<HostCalls.Call> calls) {
        return calls.stream().map(HostCalls.Call::toString).collect(Collectors.joining(", ", "[", "]"));
    }

    private List<String> heard() {
        return Arrays.asList(Probe.takeHeard());
    }

    private List<String> logLines() {
        return Arrays.asList(Probe.takeLog());
    }

    // --- before the host starts the engine ----------------------------------

    private void beforeInit() {
        check.that(Probe.runtimeInstalled(), "loading the library installs the JNI runtime");
        HostCalls.reset();
        HostCalls.answer("HostActivity.isMicPresent", false);
        check.equal(false, Probe.call("isMicPresentJni"), "a wrapper reaches Java before init");
        HostCalls.reset();
        // No listener yet and the engine not started: nothing can hear the
        // natives, so they are dropped, each with a line; building the engine
        // here would make this thread the engine's before the host launches it.
        HostActivity.exitConfirmed();
        HostActivity.onWindowFocusChangedNative(true);
        HostHeadsetReceiver.onHeadsetPluged(false);
        HostVideoHelper.nativeExecuteVideoCallback(3, 0);
        List<String> lines = logLines();
        for (String nativeName : new String[] {"exitConfirmed", "onWindowFocusChangedNative", "onHeadsetPluged",
                 "nativeExecuteVideoCallback"}) {
            check.that(lines.stream().anyMatch(l -> l.equals(nativeName + ": called before the engine is up; "
                                                   + "no listener can hear it, so it is dropped")),
                    "a native before init reaches nobody and says so: " + nativeName + " in " + lines);
        }
        check.that(lines.stream().noneMatch(l -> l.contains("dispatching")),
                "nothing is dispatched before init: " + lines);

        // The engine's own natives need a launched app: each is refused with
        // one line and builds nothing (the thread would become the engine's).
        Object[][] engineNatives = {
            {"step", (Runnable) () -> EngineBridge.step(1.0f / 60)},
            {"touchBegan", (Runnable) () -> EngineBridge.touchBegan(0, 1, 1)},
            {"touchMoved", (Runnable) () -> EngineBridge.touchMoved(0, 1, 1)},
            {"touchEnded", (Runnable) () -> EngineBridge.touchEnded(0, 1, 1)},
            {"backKey", (Runnable) EngineBridge::backKey},
            {"accelerometer", (Runnable) () -> EngineBridge.accelerometer(0, 0, 1, 0)},
            {"pause", (Runnable) EngineBridge::pause},
            {"resume", (Runnable) EngineBridge::resume},
            {"contextRecreated", (Runnable) EngineBridge::contextRecreated},
        };
        for (Object[] n : engineNatives) {
            ((Runnable) n[1]).run();
            List<String> refused = logLines();
            check.equal(List.of("EngineBridge::" + n[0] + ": the app is not launched (init comes first); ignored"),
                    refused, n[0] + " before init");
        }
    }

    // --- the host drives the engine -----------------------------------------

    private void engineNatives() {
        Probe.installDelegate();
        EngineBridge.init(852, 479);
        check.that(Probe.runtimeInstalled(), "init keeps the JNI runtime installed");
        check.equal(List.of("app launched"), heard(), "init launches the application");
        EngineBridge.init(852, 479);
        check.equal(List.of(), heard(), "a second init does not launch it again");
        long before = Probe.frames();
        for (int i = 0; i < 3; ++i) {
            EngineBridge.step(1.0f / 60);
        }
        check.equal(before + 3, Probe.frames(), "three steps run three frames");
        logLines();
        double time = Probe.totalTime();
        for (float bad : new float[] {Float.NaN, Float.POSITIVE_INFINITY, -1.0f}) {
            EngineBridge.step(bad);
            check.equal(time, Probe.totalTime(), "a step of " + bad + " s runs as 0 s");
            List<String> lines = logLines();
            check.that(lines.size() == 1 && lines.get(0).startsWith("EngineBridge::step"),
                    "a step of " + bad + " s is logged once: " + lines);
        }
        check.equal(before + 6, Probe.frames(), "and each still runs a frame");

        // One pixel per point at 852x479: y flips to the bottom-left origin.
        EngineBridge.touchBegan(1, 100, 79);
        EngineBridge.touchMoved(1, 110, 89);
        EngineBridge.touchEnded(1, 120, 99);
        check.equal(List.of("touch-began 1 100 400", "touch-moved 1 110 390", "touch-ended 1 120 380"), heard(),
                "touches reach the dispatcher in points");

        EngineBridge.backKey();
        check.equal(List.of("key-down back", "key-up back"), heard(), "the back key is pressed and released");

        EngineBridge.accelerometer(0.5, -0.25, 1.0, 2.5);
        check.equal(List.of("accel 0.5 -0.25 1 2.5"), heard(), "an accelerometer sample is dispatched");

        logLines();
        EngineBridge.pause();
        check.equal(List.of("app background"), heard(), "pause sends the application to the background");
        check.that(!Probe.paused(), "with an application the director is left to it");
        EngineBridge.pause();
        check.equal(List.of(), heard(), "a second pause is not passed on");
        EngineBridge.resume();
        check.equal(List.of("app foreground"), heard(), "resume brings the application back");
        EngineBridge.resume();
        check.equal(List.of(), heard(), "a second resume is not passed on");
        check.equal(2L, logLines().stream().filter(l -> l.contains("nothing happens")).count(),
                "each repeated occasion is logged");
        HostCalls.take();
        logLines();
    }

    // --- the library calls the host -----------------------------------------

    private void wrappers() {
        List<WrapperCase> cases = WrapperCase.all();
        TreeSet<String> covered = new TreeSet<>();
        for (WrapperCase c : cases) {
            covered.add(c.wrapper);
            HostCalls.reset();
            if (c.answer != WrapperCase.OWN_ANSWER) {
                HostCalls.answer(c.hostMethod, c.answer);
            }
            Object result = Probe.call(c.wrapper, c.args);
            List<HostCalls.Call> calls = HostCalls.take();
            if (c.hostMethod == null) {
                check.that(calls.isEmpty(), c.name() + " calls nothing, called " + describe(calls));
            } else {
                check.that(calls.size() == 1 && calls.get(0).is(c.hostMethod, c.hostArgs),
                        c.name() + " calls " + c.hostMethod + Arrays.toString(c.hostArgs) + ", called "
                                + describe(calls));
            }
            check.equal(c.result, result, c.name() + " answers the host's result");
        }
        TreeSet<String> wrappers = new TreeSet<>(Arrays.asList(Probe.wrapperNames()));
        wrappers.removeIf(name -> name.startsWith("ZYWebView."));
        check.equal(wrappers, covered, "the table covers every wrapper");
        HostCalls.reset();
        logLines();
    }

    private void webView() {
        HostCalls.reset();
        Probe.call("ZYWebView.updateURL", utf8("https://example.org/terms"));
        List<HostCalls.Call> opened = HostCalls.take();
        EngineBridge.step(1.0f / 60);
        List<HostCalls.Call> closed = HostCalls.take();
        check.that(opened.size() == 2 && opened.get(0).is("ZYWebView.getZYWebView")
                        && opened.get(1).is("ZYWebView.updateURL", "https://example.org/terms"),
                "updateURL fetches the instance and opens the page: " + describe(opened));
        check.that(closed.size() == 2 && closed.get(1).is("ZYWebView.removeWebView"),
                "the view object, let go at the frame's end, closes the page: " + describe(closed));

        Probe.call("ZYWebView.updateMoreTolvaryURL");
        EngineBridge.step(1.0f / 60);
        List<HostCalls.Call> more = HostCalls.take();
        check.that(more.size() == 4 && more.get(1).is("ZYWebView.updateMoreTolvaryURL"),
                "updateMoreTolvaryURL reaches the instance: " + describe(more));
        check.equal(0, Probe.liveObjects(), "every web-view handle is released");

        HostCalls.answer("ZYWebView.getZYWebView", null);
        Probe.call("ZYWebView.updateURL", utf8("https://example.org/privacy"));
        EngineBridge.step(1.0f / 60);
        List<HostCalls.Call> none = HostCalls.take();
        check.that(none.stream().allMatch(c -> c.is("ZYWebView.getZYWebView")),
                "with no instance only the getter is asked: " + describe(none));
        HostCalls.reset();
        logLines();
    }

    private void videoHelper() {
        HostCalls.reset();
        HostCalls.answer("HostVideoHelper.createVideoWidget", 5);
        check.equal(5, Probe.makeVideoWidget(false), "the widget takes the index the helper answers");
        HostVideoHelper.nativeExecuteVideoCallback(5, 3);
        HostVideoHelper.nativeExecuteVideoCallback(5, 1000);
        HostVideoHelper.nativeExecuteVideoCallback(6, 0);
        check.equal(List.of("video 5 3"), heard(), "the video native reaches the widget under its index only");
        Probe.dropVideoWidget();
        EngineBridge.step(1.0f / 60);
        List<HostCalls.Call> calls = HostCalls.take();
        check.that(calls.get(0).is("HostVideoHelper.createVideoWidget")
                        && calls.get(calls.size() - 1).is("HostVideoHelper.removeVideoWidget", 5),
                "the widget is created and removed through the helper: " + describe(calls));

        // Every call the widget makes, with the index first; the frame is
        // 852x479 pixels at one pixel per point.
        final String v = "HostVideoHelper.";
        final String clip = "/sdcard/ep/Cl\u00edp \uD83C\uDFAC 1.mp4";
        HostCalls.reset();
        HostCalls.answer(v + "createVideoWidgetWithMediaOverLay", 9);
        HostCalls.answer(v + "getCurrentPosition", 4321);
        check.equal(9, Probe.makeVideoWidget(true), "the overlay widget takes the index the helper answers");
        Object[][] rows = {
            // operation, its arguments, the helper method, the arguments it gets
            {"setFileName", args(utf8(clip)), "setVideoUrl", args(9, 0, clip)},
            {"play", args(), "startVideo", args(9)},
            {"pauseVideo", args(), "pauseVideo", args(9)},
            {"resumeVideo", args(), "resumeVideo", args(9)},
            {"stop", args(), "stopVideo", args(9)},
            {"seekTo", args(1.5f), "seekVideoTo", args(9, 1500)},
            {"seekToOnExternalEvent", args(2.25f), "seekVideoToOnExternalEvent", args(9, 2250)},
            {"setVisible", args(false), "setVideoVisible", args(9, false)},
            {"getCurrentPosition", args(), "getCurrentPosition", args(9)},
            {"setCurrentPositionToValue", args(77), "setCurrentPositionToValue", args(9, 77)},
            {"setVideoPosX", args(12), "setVideoPosX", args(9, 12)},
            {"setFullScreenEnabled", args(true, 1024.0f), "setFullScreenEnabled", args(9, true, 1024, 479)},
            {"setScreenSize", args(1024.0f), "setScreenSize", args(1024, 479)},
        };
        check.that(HostCalls.take().get(0).is(v + "createVideoWidgetWithMediaOverLay"),
                "the overlay widget is created through its own helper method");
        for (Object[] r : rows) {
            Object answer = Probe.video((String) r[0], (Object[]) r[1]);
            calls = HostCalls.take();
            check.that(calls.size() == 1 && calls.get(0).is(v + r[2], (Object[]) r[3]),
                    r[0] + " calls " + r[2] + Arrays.toString((Object[]) r[3]) + ", called " + describe(calls));
            if (r[0].equals("getCurrentPosition")) {
                check.equal(4321, answer, "getCurrentPosition answers the helper's position");
            }
        }
        HostVideoHelper.nativeExecuteVideoCallback(9, 0);
        check.equal(List.of("video 9 0"), heard(), "the overlay widget hears its events");
        Probe.dropVideoWidget();
        EngineBridge.step(1.0f / 60);
        check.that(HostCalls.take().stream().anyMatch(c -> c.is(v + "removeVideoWidget", 9)),
                "the overlay widget is removed through the helper");
        HostCalls.reset();
        logLines();
    }

    // --- the host calls the library -----------------------------------------

    private void natives() {
        Runnable[] natives = {
            HostActivity::exitConfirmed,
            HostActivity::firstLaunchPopUp,
            () -> HostActivity.onWindowFocusChangedNative(true),
            () -> HostActivity.onWindowFocusChangedNative(false),
            () -> HostActivity.onBeginningOfSpeechNative(true),
            () -> HostActivity.onBeginningOfSpeechNative(false),
            () -> HostActivity.onEndOfSpeechNative(true),
            () -> HostActivity.onEndOfSpeechNative(false),
            HostActivity::onVoiceDetectedNative,
            HostActivity::resetActivityStateNative,
            () -> HostHeadsetReceiver.onHeadsetPluged(true),
            () -> HostHeadsetReceiver.onHeadsetPluged(false),
        };
        String[] events = {
            "event exit_Game",
            "event firstTimeLaunch",
            "event notificationBar_event=true",
            "event notificationBar_event=false",
            "event isBeginOfSpeech_event=true",
            "event isBeginOfSpeech_event=false",
            "event isEndOfSpeech_event=true",
            "event isEndOfSpeech_event=false",
            "event onVoiceDetected_event",
            "event resetActivityState",
            "event playHead_event=true",
            "event playHead_event=false",
        };
        for (int i = 0; i < natives.length; ++i) {
            natives[i].run();
            check.equal(List.of(events[i]), heard(), "native #" + (i + 1) + " raises its event");
        }
        check.equal(new String(Probe.greeting(), StandardCharsets.UTF_8), HostActivity.nativeExample(),
                "nativeExample answers the greeting as a Java string");
        check.equal(List.of(), heard(), "nativeExample raises nothing");
        logLines();

        // A host thread of its own (speech, headset and focus call-backs on a
        // device): nothing runs there; the next frame delivers them in order.
        Thread host = new Thread(() -> {
            HostActivity.onWindowFocusChangedNative(false);
            HostHeadsetReceiver.onHeadsetPluged(true);
            HostActivity.onBeginningOfSpeechNative(true);
        });
        host.start();
        try {
            host.join();
        } catch (InterruptedException e) {
            throw new IllegalStateException(e);
        }
        check.equal(List.of(), heard(), "natives from another thread are not dispatched there");
        EngineBridge.step(1.0f / 60.0f);
        check.equal(List.of("event notificationBar_event=false", "event playHead_event=true",
                            "event isBeginOfSpeech_event=true"),
                heard(), "the next frame delivers natives from another thread in order");
        List<String> lines = logLines();
        check.equal(1L, lines.stream().filter(l -> l.contains("not the engine's")).count(),
                "one line tells of natives from another thread: " + lines);
    }

    // --- texts both ways, beyond ASCII and the Basic Multilingual Plane -----

    private void texts() {
        final String title = "Titel \u00fc \u7248 \uD83D\uDE00";  // u-umlaut, a CJK character, an emoji
        final String message = "\uD83C\uDF88 ok";
        HostCalls.reset();
        Probe.call("showMessageBoxJNI", utf8(message), utf8(title));
        List<HostCalls.Call> calls = HostCalls.take();
        check.that(calls.size() == 1 && calls.get(0).is("HostActivity.showMessageBox", title, message),
                "UTF-8 arguments arrive as the same Java strings: " + describe(calls));

        final String version = "v\u00e9 \u7248 \uD83D\uDE80 a\u0000b";
        HostCalls.answer("HostHelper.getVersionNumber", version);
        check.equal(version, Probe.call("getVersionNumberJNI"), "a Java string comes back as its UTF-8");
        HostCalls.take();

        byte[] broken = {'a', (byte) 0xff, 'b', (byte) 0xc0, (byte) 0xaf, (byte) 0xed, (byte) 0xa0, (byte) 0x80,
            (byte) 0xf0, (byte) 0x9f, (byte) 0x98};
        Probe.call("startVoiceDetection", (Object) broken);
        calls = HostCalls.take();
        check.that(calls.size() == 1
                        && calls.get(0).is("HostActivity.openURL", "a\ufffdb\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"),
                "malformed UTF-8 arrives with U+FFFD in place: " + describe(calls));

        HostCalls.answer("HostHelper.getVersionNumber", "x\uD83Dy\uDE00");
        check.equal("x\ufffdy\ufffd", Probe.call("getVersionNumberJNI"), "a lone surrogate comes back as U+FFFD");
        HostCalls.reset();
        logLines();
    }

    // --- a host method that throws ------------------------------------------

    private void exceptions() {
        Object[][] throwers = {
            // wrapper, host method, the wrapper's default
            {"isMicPresentJni", "HostActivity.isMicPresent", true},
            {"getAPI_LevelJni", "HostHelper.getAPI_Level", 0},
            {"getVersionNumberJNI", "HostHelper.getVersionNumber", ""},
            {"hideBannerAdJni", "HostActivity.hideBannerAd", null},
        };
        for (Object[] t : throwers) {
            String wrapper = (String) t[0];
            String method = (String) t[1];
            HostCalls.reset();
            HostCalls.throwFrom(method);
            check.equal(t[2], Probe.call(wrapper), wrapper + " answers its default when the host throws");
            List<String> lines = logLines();
            check.that(lines.size() == 1 && lines.get(0).contains(method.substring(method.indexOf('.') + 1))
                            && lines.get(0).contains("IllegalStateException"),
                    wrapper + ": one log line names the method and the exception: " + lines);
        }
        HostCalls.reset();
        HostCalls.answer("HostActivity.isMicPresent", false);
        check.equal(false, Probe.call("isMicPresentJni"), "the next call after an exception works");

        HostCalls.throwFrom("ZYWebView.updateURL");
        Probe.call("ZYWebView.updateURL", utf8("https://example.org/x"));
        EngineBridge.step(1.0f / 60);
        check.that(logLines().stream().filter(l -> l.contains(" threw ")).count() == 1,
                "an instance method that throws is cleared and logged once");
        check.equal(0, Probe.liveObjects(), "the instance is released after the throw");
        HostCalls.reset();
        check.equal(false, Probe.call("isNetworkConnectedJNI"), "and the next call works");
        logLines();
    }

    // --- lookups that fail, and bad calls -----------------------------------

    private void lookups() {
        Object[][] rows = {
            // class, method, signature, args, answer, whether a log line is due
            {ACTIVITY, "isMicPresent", "()I", args(), "missing", false},
            {ACTIVITY, "noSuchMethod", "()V", args(), "missing", false},
            {utf8("org/episode/host/NoSuchClass"), "isMicPresent", "()Z", args(), "missing", false},
            {utf8("org/episode/host/ZYWebView"), "updateURL", "(Ljava/lang/String;)V", args(utf8("u")), "missing",
                false},
            {ACTIVITY, "showBannerAd", "(IIF)V", args(1, 2), "missing", true},
            {ACTIVITY, "showBannerAd", "(IIF)V", args(1, 2, 3), "missing", true},
            {ACTIVITY, "showBannerAd", "(IIF", args(1, 2, 3.0f), "missing", true},
            {ACTIVITY, "showBannerAd", "(IIF)V", args(1, 2, 3.0f), "void", false},
        };
        for (Object[] r : rows) {
            HostCalls.reset();
            String what = new String((byte[]) r[0], StandardCharsets.UTF_8) + "." + r[1] + r[2] + " "
                    + Check.show(r[3]);
            String answer = Probe.callRuntime((byte[]) r[0], utf8((String) r[1]), utf8((String) r[2]), (Object[]) r[3]);
            check.equal(r[4], answer, what);
            check.equal(r[5], !logLines().isEmpty(), what + " logs only a bad call");
            check.equal(r[4].equals("void") ? 1 : 0, HostCalls.take().size(), what + " reaches Java only when right");
            HostCalls.answer("HostActivity.isMicPresent", false);
            check.equal(false, Probe.call("isMicPresentJni"), what + ": the next call works");
        }
        HostCalls.reset();
        logLines();
    }

    private void kinds() {
        Object[][] rows = {
            {"not", "(Z)Z", args(true), "false"},
            {"negate", "(B)B", args(5), "-5"},
            {"next", "(C)C", args(65), "66"},
            {"twice", "(S)S", args(300), "600"},
            {"plusOne", "(J)J", args(41), "42"},
            {"tooBig", "()J", args(), "missing"},
            {"half", "(D)D", args(3.0f), "1.5f"},
            {"echo", "(Ljava/lang/String;)Ljava/lang/String;", args(utf8("abc")), "\"abc\""},
            {"echo", "(Ljava/lang/String;)Ljava/lang/String;", args((Object) null), "null"},
            {"digits", "()[I", args(), "object"},
            {"fail", "()I", args(), "missing"},
        };
        for (Object[] r : rows) {
            String what = "Kinds." + r[0] + r[1];
            check.equal(r[3], Probe.callRuntime(KINDS, utf8((String) r[0]), utf8((String) r[1]), (Object[]) r[2]),
                    what);
        }
        check.equal(0, Probe.liveObjects(), "object answers are released");
        logLines();
    }

    // --- threads and local references ---------------------------------------

    private void threadsAndReferences() {
        HostCalls.reset();
        HostCalls.answer("HostHelper.getVersionNumber", "from a new thread");
        check.equal("from a new thread", Probe.versionFromNewThread(),
                "a thread the VM has never seen is attached for the call");
        // Far more calls than a native frame has room for: a leaked local
        // reference per call would make the checked VM complain.
        for (String wrapper : new String[] {"getVersionNumberJNI", "isMicPresentJni", "loadBannerAd"}) {
            Probe.repeat(wrapper, 200);
        }
        HostCalls.reset();
        logLines();
    }
}
