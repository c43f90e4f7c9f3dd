package org.episode.host.test;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.Objects;

/** Counts checks, prints each failure, and closes with "N passed, M failed". */
final class Check {
    private int passed;
    private int failed;

    void that(boolean ok, String what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    /** A String expected against a byte[] answer compares the UTF-8 bytes. */
    void equal(Object expected, Object actual, String what) {
        that(same(expected, actual), what + ": expected " + show(expected) + ", got " + show(actual));
    }

    static boolean same(Object expected, Object actual) {
        if (expected instanceof String && actual instanceof byte[]) {
            return Arrays.equals(((String) expected).getBytes(StandardCharsets.UTF_8), (byte[]) actual);
        }
        if (expected instanceof byte[] && actual instanceof byte[]) {
            return Arrays.equals((byte[]) expected, (byte[]) actual);
        }
        return Objects.equals(expected, actual);
    }

    static String show(Object value) {
        if (value instanceof byte[]) {
            StringBuilder out = new StringBuilder("bytes[");
            for (byte b : (byte[]) value) {
                out.append(String.format(" %02x", b & 0xff));
            }
            return out.append(" ]").toString();
        }
        if (value instanceof Object[]) {
            return Arrays.deepToString((Object[]) value);
        }
        return String.valueOf(value);
    }

    int failed() {
        return failed;
    }

    String summary() {
        return passed + " passed, " + failed + " failed";
    }
}
