package org.episode.host;

import java.io.IOException;
import java.io.RandomAccessFile;

/**
 * A clip's length from its own MP4 movie header (moov/mvhd): the timescale
 * and the duration, version 0 or 1. A media player knows the length once the
 * file is prepared; this is the same fact without decoding anything.
 */
final class ClipHeader {
    /** A file with more boxes than this at one level is not a clip. */
    private static final int MAX_BOXES = 4096;

    private ClipHeader() {}

    /** Milliseconds, or a negative value when the file has no readable movie header. */
    static double lengthMs(String path) {
        try (RandomAccessFile file = new RandomAccessFile(path, "r")) {
            long[] moov = findBox(file, 0, file.length(), "moov");
            long[] mvhd = moov == null ? null : findBox(file, moov[0], moov[1], "mvhd");
            if (mvhd == null || mvhd[1] - mvhd[0] < 20) {
                return -1;
            }
            file.seek(mvhd[0]);
            int version = file.readUnsignedByte();
            long timescale;
            long duration;
            if (version == 1) {
                if (mvhd[1] - mvhd[0] < 32) {
                    return -1;
                }
                file.seek(mvhd[0] + 20);
                timescale = file.readInt() & 0xffffffffL;
                duration = file.readLong();
                if (duration == -1L) {
                    return -1;
                }
            } else if (version == 0) {
                file.seek(mvhd[0] + 12);
                timescale = file.readInt() & 0xffffffffL;
                duration = file.readInt() & 0xffffffffL;
                if (duration == 0xffffffffL) {
                    return -1;
                }
            } else {
                return -1;
            }
            return timescale == 0 ? -1 : duration * 1000.0 / timescale;
        } catch (IOException e) {
            return -1;
        }
    }

    /** The payload {begin, end} of the first box of this type in [begin, end), or null. */
    private static long[] findBox(RandomAccessFile file, long begin, long end, String type) throws IOException {
        long pos = begin;
        for (int count = 0; count < MAX_BOXES && end - pos >= 8; ++count) {
            file.seek(pos);
            long size = file.readInt() & 0xffffffffL;
            byte[] name = new byte[4];
            file.readFully(name);
            long header = 8;
            if (size == 1) {
                size = file.readLong();
                header = 16;
            } else if (size == 0) {
                size = end - pos;
            }
            if (size < header || size > end - pos) {
                return null;
            }
            if (new String(name, java.nio.charset.StandardCharsets.ISO_8859_1).equals(type)) {
                return new long[] {pos + header, pos + size};
            }
            pos += size;
        }
        return null;
    }
}
