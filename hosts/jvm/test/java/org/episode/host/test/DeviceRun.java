package org.episode.host.test;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Collectors;

import javax.imageio.ImageIO;

import org.episode.host.EngineBridge;
import org.episode.host.HostCalls;
import org.episode.host.HostVideoHelper;

/**
 * The library as an Android activity and its GL thread drive it, through
 * EngineBridge alone: launch at 1280 x 720, frames at 60 Hz on this test's
 * clock (the video helper's clips move with it), a tap on the cover-flow
 * picture, background and foreground during the first lead-in with the GL
 * context dropped between, and a relaunch in a new VM that must restore the
 * stored step. The app is seen only through the calls the host classes get,
 * the store file it writes and pictures of it.
 *
 * "first DIR ASSETS" plays up to the lead-in and starts the relaunch itself;
 * "relaunch DIR ASSETS CLIP" is that second VM, which must set CLIP again.
 */
final class DeviceRun {
    private static final int WIDTH = 1280;
    private static final int HEIGHT = 720;
    private static final float DT = 1.0f / 60;
    /** The cover's centre: mid-width, at this share of the height from the bottom. */
    private static final float COVER_SHARE = 0.54125f;
    private static final String V = "HostVideoHelper.";
    private static final String SPLASH = "StorefrontIntro.mp4";
    private static final Pattern STORED_ACTIVITY =
            Pattern.compile("key=\"currentActivity_2\" value=\"(-?\\d+)\"");

    private final Check check;
    private final Path dir;
    private final String assets;
    private final List<HostCalls.Call> calls = new ArrayList<>();
    private long frame;

    DeviceRun(Check check, Path dir, String assets) {
        this.check = check;
        this.dir = dir;
        this.assets = assets;
    }

    // --- the host's side --------------------------------------------------

    private void launch() {
        Path storage = dir.resolve("storage");
        Path data = dir.resolve("data");
        try {
            Files.createDirectories(storage);
            Files.createDirectories(data);
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
        HostCalls.reset();
        HostCalls.answer("HostHelper.getExternalStorageDirectory", storage.toString());
        HostVideoHelper.setAssetDirectory(assets);
        EngineBridge.setDirectories(assets, storage.toString(), data.toString());
        EngineBridge.init(WIDTH, HEIGHT);
    }

    /** One frame as the GL thread runs it: the host's threads step first, then the engine. */
    private void frame() {
        HostVideoHelper.advance(DT);
        EngineBridge.step(DT);
        ++frame;
        calls.addAll(HostCalls.take());
    }

    private void frames(double seconds) {
        for (long n = Math.round(seconds * 60); n > 0; --n) {
            frame();
        }
    }

    /** Frames until a clip whose address ends with {@code suffix} is set; its address, or null. */
    private String untilClip(String suffix, double seconds) {
        for (long n = Math.round(seconds * 60); n > 0; --n) {
            int seen = calls.size();
            frame();
            for (HostCalls.Call c : calls.subList(seen, calls.size())) {
                if (c.method.equals(V + "setVideoUrl") && String.valueOf(c.args.get(2)).endsWith(suffix)) {
                    return (String) c.args.get(2);
                }
            }
        }
        return null;
    }

    private List<String> clipsSet() {
        return calls.stream().filter(c -> c.method.equals(V + "setVideoUrl"))
                .map(c -> new File(String.valueOf(c.args.get(2))).getName()).collect(Collectors.toList());
    }

    private int storedActivity() {
        try {
            String store = Files.readString(dir.resolve("data").resolve("UserDefault.xml"), StandardCharsets.UTF_8);
            Matcher m = STORED_ACTIVITY.matcher(store);
            return m.find() ? Integer.parseInt(m.group(1)) : Integer.MIN_VALUE;
        } catch (IOException e) {
            return Integer.MIN_VALUE;
        }
    }

    // --- pictures ---------------------------------------------------------

    private byte[] shot(String name) {
        byte[] raw = Probe.shot();
        ByteBuffer header = ByteBuffer.wrap(raw, 0, 8);
        int width = header.getInt();
        int height = header.getInt();
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int at = 8 + (y * width + x) * 4;
                int argb = (raw[at + 3] & 0xff) << 24 | (raw[at] & 0xff) << 16 | (raw[at + 1] & 0xff) << 8
                        | (raw[at + 2] & 0xff);
                image.setRGB(x, y, argb);
            }
        }
        try {
            ImageIO.write(image, "png", dir.resolve(name + ".png").toFile());
        } catch (IOException e) {
            check.that(false, "writing " + name + ".png: " + e);
        }
        return Arrays.copyOfRange(raw, 8, raw.length);
    }

    /** Pixels that are not fully transparent: something was drawn. */
    private static int drawn(byte[] rgba) {
        int n = 0;
        for (int i = 3; i < rgba.length; i += 4) {
            n += rgba[i] != 0 ? 1 : 0;
        }
        return n;
    }

    private static int differing(byte[] a, byte[] b) {
        int n = 0;
        for (int i = 0; i < Math.min(a.length, b.length); i += 4) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) {
                ++n;
            }
        }
        return n + Math.abs(a.length - b.length) / 4;
    }

    // --- the first process ------------------------------------------------

    void first() {
        launch();
        String splash = untilClip(SPLASH, 1);
        check.that(splash != null, "the launch sets the splash clip: " + clipsSet());
        // The splash clip plays to its end, then the home screen makes its entrance.
        frames(12);
        List<String> beforeTap = clipsSet();
        byte[] home = shot("home");
        check.that(drawn(home) > WIDTH * HEIGHT / 4, "the home screen is drawn: " + drawn(home) + " pixels");

        int tapAt = calls.size();
        EngineBridge.touchBegan(0, WIDTH / 2.0f, HEIGHT * (1 - COVER_SHARE));
        frame();
        EngineBridge.touchEnded(0, WIDTH / 2.0f, HEIGHT * (1 - COVER_SHARE));
        frame();
        List<String> afterTap = clipsSet().subList(beforeTap.size(), clipsSet().size());
        check.that(calls.subList(tapAt, calls.size()).stream().anyMatch(c -> c.method.equals(V + "setVideoUrl")),
                "the tap on the cover sets the intro clip: " + afterTap);
        // The intro clip plays to its end on this clock; the first step's lead-in follows.
        String leadIn = untilClip("_LeadIn01_lowres.mp4", 120);
        check.that(leadIn != null, "the intro clip ends in the first lead-in: " + clipsSet());
        if (leadIn == null) {
            return;
        }
        frames(1);
        shot("lead-in");

        // Background during the lead-in: the clip pauses and the app stores
        // its step; the GL context goes while the activity is away, and the
        // first frame after the return draws from the rebuilt renderer.
        int seen = calls.size();
        EngineBridge.pause();
        calls.addAll(HostCalls.take());
        check.that(calls.subList(seen, calls.size()).stream().anyMatch(c -> c.method.equals(V + "pauseVideo")),
                "the background pauses the lead-in: " + calls.subList(seen, calls.size()));
        int step = storedActivity();
        check.that(step >= 0, "the background stores the step: " + step);
        byte[] before = shot("background");
        int textures = Probe.glTextures();
        Probe.replaceContext();
        EngineBridge.contextRecreated();
        EngineBridge.resume();
        EngineBridge.step(0.0f);
        byte[] after = shot("foreground");
        check.that(drawn(after) > 0, "the frame after the context loss draws the app");
        check.equal(0, differing(before, after), "pixels that differ after the context is rebuilt");
        check.equal(textures, Probe.glTextures(), "the rebuilt renderer holds as many textures");
        frames(1);

        // The platform ends the process in the background: the store keeps the step.
        EngineBridge.pause();
        check.equal(step, storedActivity(), "the step stored at the second background");
        relaunch(new File(leadIn).getName(), step);
    }

    /** A new VM on the same files: the stored step comes back. */
    private void relaunch(String clip, int step) {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.addAll(java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments());
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(EpisodeJvmTest.class.getName());
        command.add("device-relaunch");
        command.add(dir.toString());
        command.add(assets);
        command.add(clip);
        command.add(Integer.toString(step));
        try {
            Process p = new ProcessBuilder(command).inheritIO().start();
            check.that(p.waitFor(600, TimeUnit.SECONDS), "the relaunched VM ends");
            check.equal(0, p.exitValue(), "the relaunched VM's status");
        } catch (IOException | InterruptedException e) {
            check.that(false, "relaunching: " + e);
        }
    }

    // --- the second process -----------------------------------------------

    void relaunched(String clip, int step) {
        check.equal(step, storedActivity(), "the store holds the step before the relaunch");
        launch();
        String set = untilClip(clip, 2);
        check.that(set != null, "the relaunch sets the stored step's lead-in " + clip + " again: " + clipsSet());
        check.that(!clipsSet().contains(SPLASH), "the relaunch goes to the step without the splash clip: "
                + clipsSet());
    }
}
