package org.episode.host;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Set;

/**
 * The desktop host's memory: every host method records its call here, with
 * its arguments, and answers what was set for it (or its own desktop
 * default). A method can also be told to throw, as a broken host would.
 * Methods are named "Class.method", e.g. "HostActivity.isMicPresent".
 */
public final class HostCalls {
    /** One call of a host method. */
    public static final class Call {
        public final String method;
        public final List<Object> args;

        Call(String method, Object[] args) {
            this.method = method;
            this.args = List.of(Arrays.stream(args).map(a -> a == null ? NULL : a).toArray());
        }

        /** Whether this call was to {@code method} with exactly these arguments. */
        public boolean is(String method, Object... args) {
            return this.method.equals(method) && this.args.equals(new Call(method, args).args);
        }

        @Override
        public String toString() {
            return method + args;
        }
    }

    /** Stands for a null argument (List.of refuses nulls). */
    public static final Object NULL = new Object() {
        @Override
        public String toString() {
            return "null";
        }
    };

    private static final List<Call> calls = new ArrayList<>();
    private static final Map<String, Object> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();
    private static boolean keep = true;

    private HostCalls() {}

    /** From now on {@code method} answers {@code value} (null included). */
    public static synchronized void answer(String method, Object value) {
        answers.put(method, value);
    }

    /** Whether calls are kept for {@link #take} (a long driven run keeps none). */
    public static synchronized void keepCalls(boolean keepThem) {
        keep = keepThem;
    }

    /** From now on {@code method} throws an IllegalStateException. */
    public static synchronized void throwFrom(String method) {
        throwing.add(method);
    }

    /** Forgets every answer, every thrower and every call. */
    public static synchronized void reset() {
        answers.clear();
        throwing.clear();
        calls.clear();
    }

    /** The calls made since the last take, in order, and forgets them. */
    public static synchronized List<Call> take() {
        List<Call> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    // --- for the host classes ---------------------------------------------

    static synchronized Object call(String method, Object fallback, Object... args) {
        if (keep) {
            calls.add(new Call(method, args));
        }
        if (throwing.contains(method)) {
            throw new IllegalStateException(method + " failed on purpose");
        }
        return answers.containsKey(method) ? answers.get(method) : fallback;
    }

    static void run(String method, Object... args) {
        call(method, null, args);
    }

    static boolean bool(String method, boolean fallback, Object... args) {
        return (Boolean) Objects.requireNonNull(call(method, fallback, args));
    }

    static int integer(String method, int fallback, Object... args) {
        return (Integer) Objects.requireNonNull(call(method, fallback, args));
    }

    static float real(String method, float fallback, Object... args) {
        return (Float) Objects.requireNonNull(call(method, fallback, args));
    }

    static String text(String method, String fallback, Object... args) {
        return (String) call(method, fallback, args);
    }
}
