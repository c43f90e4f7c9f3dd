#pragma once
// A run's timeline as a file that trace viewers open (Perfetto,
// chrome://tracing): one JSON object with "displayTimeUnit", "otherData"
// (what the clock means, given at open) and "traceEvents", whose events are
// complete slices ("X": ts and dur in microseconds), thread-scoped instants
// ("i") and metadata ("M") naming the process and its threads, which the
// viewers show as tracks.
//
// Events are written as they come, through a small buffer, so a long run
// never holds its timeline in memory; viewers sort them by time, so a slice
// may be written when it ends. The file is written as FILE.part and renamed
// to FILE only when it is complete: FILE is the whole timeline or is left
// as it was.

#include "hosts/sim/TraceValue.h"

#include <cstdio>
#include <string>
#include <string_view>

class Timeline {
public:
    Timeline() = default;
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;
    // A timeline never finished leaves no file behind.
    ~Timeline();

    // Starts FILE.part with `otherData` as the file's description. False,
    // with `error` naming the file and the reason, when it cannot be made.
    [[nodiscard]] bool open(const std::string& path, const TraceValue::Members& otherData,
                            std::string& error);
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }

    // Names the process (pid 1) and a thread of it, ordered by `sortIndex`.
    void nameProcess(std::string_view name);
    void nameThread(int tid, std::string_view name, int sortIndex);

    // `args` empty: the event has none. Times in microseconds.
    void complete(int tid, std::string_view name, std::string_view category, double ts, double dur,
                  const TraceValue::Members& args = {});
    void instant(int tid, std::string_view name, std::string_view category, double ts,
                 const TraceValue::Members& args = {});

    // Closes the JSON and renames FILE.part to FILE. False, with `error`,
    // when anything could not be written: FILE.part is removed and FILE is
    // left as it was.
    [[nodiscard]] bool finish(std::string& error);
    // Drops what was written: removes FILE.part.
    void abandon();

    [[nodiscard]] std::size_t eventsWritten() const { return events_; }

private:
    void beginEvent(char phase, int tid, std::string_view name, std::string_view category, double ts);
    void endEvent(const TraceValue::Members& args);
    void flushBuffer();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string partPath_;
    std::string buffer_;
    std::size_t events_ = 0;
    // The first write that failed, with its reason; empty while all went well.
    std::string writeError_;
};
