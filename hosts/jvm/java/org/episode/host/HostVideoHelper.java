package org.episode.host;

import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/**
 * The video helper behind the library's embedded video widgets, on the
 * desktop: it hands out widget indices, records every call, and plays each
 * clip on the driver's clock, as a media player would: the length comes from
 * the clip's movie header, and the events go back through the native from a
 * thread of the helper's own, as a player's call-backs arrive: 5 when a clip
 * has loaded, 0 when it plays or resumes, 1 on pause, 2 on stop, 3 at its
 * end, 4 two steps after a seek, 1000 when full screen is left.
 *
 * Nothing moves by itself: the driver calls {@link #advance} before each
 * frame, which moves the clips on and has the event thread raise everything
 * posted since the last advance, and waits until it has. The natives arrive
 * on a thread that is not the engine's, so the library queues them for the
 * start of the next frame: every run delivers them at the same frame.
 *
 * A clip address that is not a file is looked up by its name in the asset
 * directory, as a host that keeps clips in its storage finds its packaged
 * copies; a clip that cannot be read loads as one that never starts.
 */
public final class HostVideoHelper {
    private static final String C = "HostVideoHelper.";
    /** Steps between a seek and its event. */
    static final int SEEK_STEPS = 2;

    private enum State { EMPTY, UNPLAYABLE, READY, PLAYING, PAUSED, STOPPED, COMPLETED }

    private static final class Widget {
        State state = State.EMPTY;
        double lengthMs;
        double positionMs;
        Integer forcedPosition;
        int seekStepsLeft;
        boolean fullScreen;
    }

    private static final Object LOCK = new Object();
    private static final Map<Integer, Widget> widgets = new TreeMap<>();
    private static final List<int[]> pending = new ArrayList<>();
    private static int nextIndex = 0;
    private static String assetDirectory = "";
    private static ExecutorService callbacks;

    private HostVideoHelper() {}

    public static native void nativeExecuteVideoCallback(int index, int event);

    // --- the driver -------------------------------------------------------

    /** Where packaged clips are found by name. */
    public static void setAssetDirectory(String directory) {
        synchronized (LOCK) {
            assetDirectory = directory == null ? "" : directory;
        }
    }

    /**
     * Moves the clips on by {@code seconds}, then raises every event posted
     * since the last advance from the event thread, and returns once it has.
     */
    public static void advance(double seconds) {
        List<int[]> batch;
        synchronized (LOCK) {
            if (seconds > 0) {
                tick(seconds);
            }
            batch = new ArrayList<>(pending);
            pending.clear();
        }
        if (batch.isEmpty()) {
            return;
        }
        Future<?> done = callbackThread().submit(() -> {
            for (int[] e : batch) {
                nativeExecuteVideoCallback(e[0], e[1]);
            }
        });
        try {
            done.get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (ExecutionException e) {
            throw new IllegalStateException("the video event thread failed", e.getCause());
        }
    }

    /** The user left full screen (the back key on the video view). */
    public static void leaveFullScreen(int index) {
        synchronized (LOCK) {
            Widget w = widgets.get(index);
            if (w != null) {
                w.fullScreen = false;
                post(index, 1000);
            }
        }
    }

    /** An event raised as it is, at the next advance, as a faulty player might. */
    public static void postEvent(int index, int event) {
        synchronized (LOCK) {
            post(index, event);
        }
    }

    /** The process is gone: every widget with it, and what was still to be raised. */
    public static void reset() {
        synchronized (LOCK) {
            widgets.clear();
            pending.clear();
            nextIndex = 0;
        }
    }

    private static synchronized ExecutorService callbackThread() {
        if (callbacks == null) {
            callbacks = Executors.newSingleThreadExecutor(r -> {
                Thread t = new Thread(r, "video-callbacks");
                t.setDaemon(true);
                return t;
            });
        }
        return callbacks;
    }

    private static void post(int index, int event) {
        pending.add(new int[] {index, event});
    }

    private static void tick(double seconds) {
        for (Map.Entry<Integer, Widget> entry : widgets.entrySet()) {
            Widget w = entry.getValue();
            if (w.state == State.PLAYING) {
                w.positionMs += seconds * 1000.0;
                w.forcedPosition = null;
                // Steps of 1/60 s that add up to the length end the clip on that step.
                if (w.positionMs + 1e-6 >= w.lengthMs) {
                    w.positionMs = w.lengthMs;
                    w.state = State.COMPLETED;
                    post(entry.getKey(), 3);
                }
            }
            if (w.seekStepsLeft > 0 && --w.seekStepsLeft == 0) {
                post(entry.getKey(), 4);
            }
        }
    }

    private static Widget loaded(int index) {
        Widget w = widgets.get(index);
        return w != null && w.state != State.EMPTY && w.state != State.UNPLAYABLE ? w : null;
    }

    private static String resolve(String url) {
        if (url == null || url.isEmpty()) {
            return null;
        }
        if (new File(url).isFile()) {
            return url;
        }
        File packaged = new File(assetDirectory, new File(url).getName());
        return !assetDirectory.isEmpty() && packaged.isFile() ? packaged.getPath() : null;
    }

    // --- the methods the library calls ------------------------------------

    public static int createVideoWidget() {
        return create("createVideoWidget");
    }

    public static int createVideoWidgetWithMediaOverLay() {
        return create("createVideoWidgetWithMediaOverLay");
    }

    private static int create(String method) {
        synchronized (LOCK) {
            int index = nextIndex++;
            widgets.put(index, new Widget());
            return HostCalls.integer(C + method, index);
        }
    }

    public static void removeVideoWidget(int index) {
        HostCalls.run(C + "removeVideoWidget", index);
        synchronized (LOCK) {
            widgets.remove(index);
        }
    }

    public static void setScreenSize(int width, int height) {
        HostCalls.run(C + "setScreenSize", width, height);
    }

    public static void setVideoRect(int index, int left, int top, int width, int height) {
        HostCalls.run(C + "setVideoRect", index, left, top, width, height);
    }

    public static void setVideoPosX(int index, int x) {
        HostCalls.run(C + "setVideoPosX", index, x);
    }

    public static void setFullScreenEnabled(int index, boolean enabled, int width, int height) {
        HostCalls.run(C + "setFullScreenEnabled", index, enabled, width, height);
        synchronized (LOCK) {
            Widget w = widgets.get(index);
            if (w == null) {
                return;
            }
            boolean was = w.fullScreen;
            w.fullScreen = enabled;
            // Leaving full screen is confirmed like a user's exit.
            if (!enabled && was) {
                post(index, 1000);
            }
        }
    }

    public static void setVideoUrl(int index, int kind, String path) {
        HostCalls.run(C + "setVideoUrl", index, kind, path);
        synchronized (LOCK) {
            Widget w = widgets.get(index);
            if (w == null) {
                return;
            }
            w.positionMs = 0;
            w.lengthMs = 0;
            w.forcedPosition = null;
            w.seekStepsLeft = 0;
            w.state = State.UNPLAYABLE;
            String file = kind == 0 ? resolve(path) : null;
            double length = file == null ? -1 : ClipHeader.lengthMs(file);
            if (length < 0) {
                System.err.println("HostVideoHelper.setVideoUrl: '" + path + "' cannot be read; it never starts");
                return;
            }
            w.lengthMs = length;
            w.state = State.READY;
            post(index, 5);
        }
    }

    public static void startVideo(int index) {
        HostCalls.run(C + "startVideo", index);
        synchronized (LOCK) {
            Widget w = loaded(index);
            if (w != null) {
                if (w.positionMs >= w.lengthMs) {
                    w.positionMs = 0;
                }
                w.state = State.PLAYING;
                post(index, 0);
            }
        }
    }

    public static void pauseVideo(int index) {
        HostCalls.run(C + "pauseVideo", index);
        synchronized (LOCK) {
            Widget w = widgets.get(index);
            if (w != null && w.state == State.PLAYING) {
                w.state = State.PAUSED;
                post(index, 1);
            }
        }
    }

    public static void resumeVideo(int index) {
        HostCalls.run(C + "resumeVideo", index);
        synchronized (LOCK) {
            Widget w = widgets.get(index);
            // A stopped view must be started again; a finished one starts over.
            if (w != null && (w.state == State.PAUSED || w.state == State.READY || w.state == State.COMPLETED)) {
                if (w.positionMs >= w.lengthMs) {
                    w.positionMs = 0;
                }
                w.state = State.PLAYING;
                post(index, 0);
            }
        }
    }

    public static void stopVideo(int index) {
        HostCalls.run(C + "stopVideo", index);
        synchronized (LOCK) {
            Widget w = loaded(index);
            if (w != null && w.state != State.STOPPED) {
                w.state = State.STOPPED;
                w.positionMs = 0;
                w.seekStepsLeft = 0;
                post(index, 2);
            }
        }
    }

    public static void seekVideoTo(int index, int milliseconds) {
        HostCalls.run(C + "seekVideoTo", index, milliseconds);
        seek(index, milliseconds);
    }

    public static void seekVideoToOnExternalEvent(int index, int milliseconds) {
        HostCalls.run(C + "seekVideoToOnExternalEvent", index, milliseconds);
        seek(index, milliseconds);
    }

    private static void seek(int index, int milliseconds) {
        synchronized (LOCK) {
            Widget w = loaded(index);
            if (w != null) {
                w.positionMs = Math.max(0, Math.min(milliseconds, w.lengthMs));
                w.forcedPosition = null;
                w.seekStepsLeft = SEEK_STEPS;
            }
        }
    }

    public static void setVideoVisible(int index, boolean visible) {
        HostCalls.run(C + "setVideoVisible", index, visible);
    }

    public static int getCurrentPosition(int index) {
        int position;
        synchronized (LOCK) {
            Widget w = widgets.get(index);
            position = w == null ? -1
                    : w.forcedPosition != null ? w.forcedPosition : (int) Math.round(w.positionMs);
        }
        return HostCalls.integer(C + "getCurrentPosition", position, index);
    }

    public static void setCurrentPositionToValue(int index, int value) {
        HostCalls.run(C + "setCurrentPositionToValue", index, value);
        synchronized (LOCK) {
            Widget w = widgets.get(index);
            if (w != null) {
                w.forcedPosition = value;
            }
        }
    }
}
