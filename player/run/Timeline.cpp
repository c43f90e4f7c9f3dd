/*
 * Streams trace events as JSON text: each event is appended to a string buffer, which goes to a
 * part file as it fills, and finish turns that file into the real one by a rename. An event is
 * built in two halves, beginEvent leaving its JSON object open so that the caller can add fields
 * before endEvent closes and counts it. A null file_ means that no timeline is open; event calls
 * then do nothing, while finish reports an error. Event calls return nothing, so the first failed
 * write is kept in writeError_ until finish hands it over.
 */
#include "player/run/Timeline.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int PID = 1;
// Written out once the buffer holds this much, so memory stays flat.
constexpr std::size_t FLUSH_BYTES = 1 << 16;

// Microseconds with three decimals, from whole nanoseconds: a slice's end
// (its ts plus its dur) then falls exactly where the next one's ts does,
// so the viewers never see two slices of a track overlap by a rounding.
long long nanoseconds(double microseconds) {
    // std::llround has no defined result for NaN or infinity, so those become 0. Otherwise
    // 16666.6667 becomes 16666667, later written as 16666.667.
    return std::isfinite(microseconds) ? std::llround(microseconds * 1000.0) : 0;
}

void appendNanoseconds(std::string& out, long long ns) {
    char text[40];
    // The sign is written apart because the whole part alone would lose it: -500 ns has a whole
    // part of 0 and comes out as -0.500.
    std::snprintf(text, sizeof text, "%s%lld.%03lld", ns < 0 ? "-" : "", std::llabs(ns) / 1000,
                  std::llabs(ns) % 1000);
    out += text;
}

}  // namespace

Timeline::~Timeline() { abandon(); }

bool Timeline::open(const std::string& path, const TraceValue::Members& otherData, std::string& error) {
    abandon();
    path_ = path;
    partPath_ = path + ".part";
    file_ = std::fopen(partPath_.c_str(), "wb");
    if (file_ == nullptr) {
        error = "cannot write the timeline '" + partPath_ + "' (" + std::strerror(errno) +
                "); name a file in a directory that exists and can be written";
        return false;
    }
    writeError_.clear();
    events_ = 0;
    buffer_.clear();
    buffer_ += "{\"displayTimeUnit\":\"ms\",\"otherData\":";
    TraceValue::object(otherData).writeJson(buffer_);
    buffer_ += ",\"traceEvents\":[";
    return true;
}

void Timeline::nameProcess(std::string_view name) {
    beginEvent('M', 0, "process_name", "", 0.0);
    endEvent({{"name", TraceValue::text(std::string(name))}});
}

void Timeline::nameThread(int tid, std::string_view name, int sortIndex) {
    beginEvent('M', tid, "thread_name", "", 0.0);
    endEvent({{"name", TraceValue::text(std::string(name))}});
    beginEvent('M', tid, "thread_sort_index", "", 0.0);
    endEvent({{"sort_index", TraceValue::integer(sortIndex)}});
}

void Timeline::complete(int tid, std::string_view name, std::string_view category, double ts, double dur,
                        const TraceValue::Members& args) {
    // beginEvent and endEvent have this check too, but the text appended between them would still
    // land in the buffer.
    if (file_ == nullptr) {
        return;
    }
    beginEvent('X', tid, name, category, ts);
    buffer_ += ",\"dur\":";
    // The difference of two rounded times, not a rounded `dur`: ts 0.0004 and dur 0.0004 give 1 -
    // 0 ns, which ends where a slice starting at 0.0008 begins.
    appendNanoseconds(buffer_, std::max(0LL, nanoseconds(ts + std::max(0.0, dur)) - nanoseconds(ts)));
    endEvent(args);
}

void Timeline::instant(int tid, std::string_view name, std::string_view category, double ts,
                       const TraceValue::Members& args) {
    if (file_ == nullptr) {
        return;
    }
    beginEvent('i', tid, name, category, ts);
    // Thread scope: the instant belongs to its track, not the whole process.
    buffer_ += ",\"s\":\"t\"";
    endEvent(args);
}

void Timeline::beginEvent(char phase, int tid, std::string_view name, std::string_view category, double ts) {
    if (file_ == nullptr) {
        return;
    }
    // The comma goes before an event, so none trails after the last; events_ is still 0 here for
    // the first one because endEvent does the counting.
    buffer_ += events_ == 0 ? "\n{" : ",\n{";
    buffer_ += "\"ph\":\"";
    buffer_ += phase;
    buffer_ += "\",\"pid\":";
    buffer_ += std::to_string(PID);
    buffer_ += ",\"tid\":";
    buffer_ += std::to_string(tid);
    buffer_ += ",\"name\":";
    TraceValue::writeJsonString(name, buffer_);
    if (!category.empty()) {
        buffer_ += ",\"cat\":";
        TraceValue::writeJsonString(category, buffer_);
    }
    if (phase != 'M') {
        buffer_ += ",\"ts\":";
        appendNanoseconds(buffer_, nanoseconds(ts));
    }
}

void Timeline::endEvent(const TraceValue::Members& args) {
    if (file_ == nullptr) {
        return;
    }
    if (!args.empty()) {
        buffer_ += ",\"args\":";
        TraceValue::object(args).writeJson(buffer_);
    }
    buffer_ += '}';
    ++events_;
    if (buffer_.size() >= FLUSH_BYTES) {
        flushBuffer();
    }
}

void Timeline::flushBuffer() {
    if (file_ == nullptr || buffer_.empty()) {
        return;
    }
    // After one failure later text is dropped unwritten, and the buffer is cleared either way so
    // it cannot grow.
    if (writeError_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        writeError_ = std::strerror(errno);
    }
    buffer_.clear();
}

bool Timeline::finish(std::string& error) {
    if (file_ == nullptr) {
        error = "the timeline was not open";
        return false;
    }
    buffer_ += "\n]}\n";
    flushBuffer();
    if (writeError_.empty() && std::fflush(file_) != 0) {
        writeError_ = std::strerror(errno);
    }
    // Closed whatever happened before, and before the rename; the close can itself fail while
    // writing out what stdio still holds.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (writeError_.empty() && !closed) {
        writeError_ = std::strerror(errno);
    }
    if (writeError_.empty() && std::rename(partPath_.c_str(), path_.c_str()) != 0) {
        writeError_ = std::string("cannot rename it to '") + path_ + "': " + std::strerror(errno);
    }
    if (!writeError_.empty()) {
        error =
            "the timeline '" + path_ + "' was not written (" + writeError_ + "); the file was left as it was";
        std::remove(partPath_.c_str());
        return false;
    }
    return true;
}

void Timeline::abandon() {
    if (file_ == nullptr) {
        return;
    }
    std::fclose(file_);
    file_ = nullptr;
    buffer_.clear();
    std::remove(partPath_.c_str());
}
