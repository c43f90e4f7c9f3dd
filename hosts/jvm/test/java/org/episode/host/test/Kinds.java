package org.episode.host.test;

/** Static methods of every JNI type, for the runtime's signature handling. */
final class Kinds {
    private Kinds() {}

    static boolean not(boolean b) {
        return !b;
    }

    static byte negate(byte b) {
        return (byte) -b;
    }

    static char next(char c) {
        return (char) (c + 1);
    }

    static short twice(short s) {
        return (short) (s * 2);
    }

    static long plusOne(long l) {
        return l + 1;
    }

    static long tooBig() {
        return 1L << 40;
    }

    static double half(double d) {
        return d / 2;
    }

    static String echo(String s) {
        return s;
    }

    static int[] digits() {
        return new int[] {1, 2, 3};
    }

    static int fail() {
        throw new UnsupportedOperationException("no kinds today");
    }
}
