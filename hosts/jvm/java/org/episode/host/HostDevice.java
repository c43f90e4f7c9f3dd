package org.episode.host;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/**
 * The device around the host classes when a driver (the episode command's
 * harness) plays the app: what the device is and has, its clock, its speech
 * detector, recorder and ads, and the host's own thread for the speech,
 * headset, focus and dialog natives, as a device raises them from its
 * listeners. Nothing moves by itself: {@link #step} lets the driver's time
 * pass, and has the video helper's thread and this one raise what is due,
 * and returns once both have, so their natives are queued for the start of
 * the next frame at the same frame every run.
 *
 * Without {@link #configure} the host classes keep their desktop defaults.
 */
public final class HostDevice {
    /** Speech level reported while the child speaks. */
    static final float SPEAKING_RMS = 12.0f;
    /** Seconds an interstitial takes to load once requested, with network. */
    static final double AD_LOAD_SECONDS = 1.0;
    /** A recording that is never stopped in time is cut here. */
    static final double MAX_RECORDING_SECONDS = 60.0;
    static final String RECORDING_NAME = "recordedAudio.3gp";

    private static final Object LOCK = new Object();
    private static boolean configured;
    private static String storage = "";
    private static boolean mic = true;
    private static boolean recorder = true;
    private static boolean network;
    private static double now;

    private static boolean listening;
    private static boolean beginOfSpeech;
    private static boolean endOfSpeech;
    private static boolean voiceDetected;
    private static float rms;
    private static double recordingSince = -1;
    private static final Map<String, Double> adRequests = new HashMap<>();

    private static final List<Runnable> signals = new ArrayList<>();
    private static ExecutorService signalThread;

    private HostDevice() {}

    // --- the driver -------------------------------------------------------

    /** What the device is and has, before a launch. */
    public static void configure(String storageDirectory, String assets, boolean hasMic, boolean canRecord,
            boolean hasNetwork, boolean oldDevice, boolean resetPref, boolean frontCamera, int apiLevel,
            String version) {
        synchronized (LOCK) {
            configured = true;
            storage = storageDirectory;
            mic = hasMic;
            recorder = canRecord;
            network = hasNetwork;
        }
        // A driver's run keeps no list of calls; its trace has them.
        HostCalls.keepCalls(false);
        HostCalls.answer("HostHelper.getExternalStorageDirectory", storageDirectory);
        HostCalls.answer("HostActivity.isMicPresent", hasMic);
        HostCalls.answer("HostActivity.isNetworkConnected", hasNetwork);
        HostCalls.answer("HostHelper.isNetworkConnected", hasNetwork);
        HostCalls.answer("HostActivity.isOldKindleDevice", oldDevice);
        HostCalls.answer("HostActivity.isResetPrefValues", resetPref);
        HostCalls.answer("HostCameraView.isFrontCameraPresent", frontCamera);
        HostCalls.answer("HostHelper.getAPI_Level", apiLevel);
        HostCalls.answer("HostHelper.getVersionNumber", version);
        HostVideoHelper.setAssetDirectory(assets);
    }

    /** The driver's time moves on; what is due is raised and delivered to the library's queue. */
    public static void step(double seconds) {
        List<Runnable> due;
        synchronized (LOCK) {
            if (seconds > 0) {
                now += seconds;
            }
            due = new ArrayList<>(signals);
            signals.clear();
        }
        HostVideoHelper.advance(seconds);
        if (due.isEmpty()) {
            return;
        }
        Future<?> done = signalThread().submit(() -> due.forEach(Runnable::run));
        try {
            done.get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (ExecutionException e) {
            throw new IllegalStateException("the host's signal thread failed", e.getCause());
        }
    }

    /** The process died: widgets, listening, a running recording, ads and pending signals are gone. */
    public static void processDied() {
        HostVideoHelper.reset();
        synchronized (LOCK) {
            listening = false;
            beginOfSpeech = false;
            endOfSpeech = false;
            voiceDetected = false;
            rms = 0;
            recordingSince = -1;
            adRequests.clear();
            signals.clear();
        }
    }

    public static void headset(boolean plugged) {
        signal(() -> HostHeadsetReceiver.onHeadsetPluged(plugged));
    }

    public static void focus(boolean hasFocus) {
        signal(() -> HostActivity.onWindowFocusChangedNative(hasFocus));
    }

    public static void resetState() {
        signal(HostActivity::resetActivityStateNative);
    }

    public static void exitConfirmed() {
        signal(HostActivity::exitConfirmed);
    }

    public static void speechBegin(boolean flag) {
        signal(() -> {
            synchronized (LOCK) {
                beginOfSpeech = flag;
                endOfSpeech = false;
                rms = flag ? SPEAKING_RMS : 0;
            }
            HostActivity.onBeginningOfSpeechNative(flag);
        });
    }

    public static void speechEnd(boolean flag) {
        signal(() -> {
            synchronized (LOCK) {
                endOfSpeech = flag;
                beginOfSpeech = false;
                rms = 0;
            }
            HostActivity.onEndOfSpeechNative(flag);
        });
    }

    public static void voiceDetected() {
        signal(() -> {
            synchronized (LOCK) {
                voiceDetected = true;
            }
            HostActivity.onVoiceDetectedNative();
        });
    }

    public static void leaveFullScreen(int index) {
        HostVideoHelper.leaveFullScreen(index);
    }

    /** A raw video event, as a faulty player might send it. */
    public static void videoEvent(int index, int event) {
        HostVideoHelper.postEvent(index, event);
    }

    private static void signal(Runnable raise) {
        synchronized (LOCK) {
            signals.add(raise);
        }
    }

    private static synchronized ExecutorService signalThread() {
        if (signalThread == null) {
            signalThread = Executors.newSingleThreadExecutor(r -> {
                Thread t = new Thread(r, "host-signals");
                t.setDaemon(true);
                return t;
            });
        }
        return signalThread;
    }

    // --- for the host classes: the detector -------------------------------

    static void startListening() {
        synchronized (LOCK) {
            if (mic) {
                listening = true;
            }
        }
    }

    static void stopListening() {
        synchronized (LOCK) {
            listening = false;
            rms = 0;
        }
    }

    static boolean isBeginOfSpeech() {
        synchronized (LOCK) {
            return beginOfSpeech;
        }
    }

    static boolean isEndOfSpeech() {
        synchronized (LOCK) {
            return endOfSpeech;
        }
    }

    static int isVoiceDetected() {
        synchronized (LOCK) {
            return voiceDetected ? 1 : 0;
        }
    }

    static float rms() {
        synchronized (LOCK) {
            return rms;
        }
    }

    static void resetVoiceDetectionFlag() {
        synchronized (LOCK) {
            voiceDetected = false;
        }
    }

    // --- the recorder -----------------------------------------------------

    static void startRecording() {
        synchronized (LOCK) {
            if (configured && mic && recorder) {
                recordingSince = now;
            }
        }
    }

    /**
     * Writes the recording into storage: RIFF/WAVE PCM (16 kHz, mono, a
     * quiet 330 Hz tone) under the 3GP name, as long as it was recorded; the
     * library's sound backend knows files by their content.
     */
    static void stopRecording() {
        double seconds;
        Path file;
        synchronized (LOCK) {
            if (recordingSince < 0) {
                return;
            }
            seconds = Math.min(now - recordingSince, MAX_RECORDING_SECONDS);
            recordingSince = -1;
            file = Path.of(storage, RECORDING_NAME);
        }
        int rate = 16000;
        int samples = (int) Math.round(seconds * rate);
        ByteBuffer wav = ByteBuffer.allocate(44 + samples * 2).order(ByteOrder.LITTLE_ENDIAN);
        wav.put("RIFF".getBytes(java.nio.charset.StandardCharsets.US_ASCII)).putInt(36 + samples * 2)
                .put("WAVEfmt ".getBytes(java.nio.charset.StandardCharsets.US_ASCII)).putInt(16)
                .putShort((short) 1).putShort((short) 1).putInt(rate).putInt(rate * 2).putShort((short) 2)
                .putShort((short) 16).put("data".getBytes(java.nio.charset.StandardCharsets.US_ASCII))
                .putInt(samples * 2);
        for (int i = 0; i < samples; ++i) {
            wav.putShort((short) Math.round(2000 * Math.sin(2 * Math.PI * 330 * i / rate)));
        }
        try {
            Files.write(file, wav.array());
        } catch (IOException e) {
            System.err.println("HostDevice: the recording cannot be written to " + file + " (" + e.getMessage()
                    + "); it is lost");
        }
    }

    static boolean isRecordedFilePresent() {
        synchronized (LOCK) {
            return configured && recorder && Files.isRegularFile(Path.of(storage, RECORDING_NAME));
        }
    }

    // --- ads --------------------------------------------------------------

    static void requestInterstitial(String kind) {
        synchronized (LOCK) {
            // Asking again does not restart a load under way.
            adRequests.putIfAbsent(String.valueOf(kind), now);
        }
    }

    static boolean interstitialLoaded(String kind) {
        synchronized (LOCK) {
            Double since = adRequests.get(kind);
            return network && since != null && now - since >= AD_LOAD_SECONDS;
        }
    }

    static void showInterstitial(String kind) {
        synchronized (LOCK) {
            if (!(network && adRequests.containsKey(kind) && now - adRequests.get(kind) >= AD_LOAD_SECONDS)) {
                return;
            }
            adRequests.remove(kind);
            // Once the one before the episode is used, the host readies the one after it.
            if ("true".equals(kind)) {
                adRequests.putIfAbsent("false", now);
            }
        }
    }
}
