#pragma once
// The trace of a run: JSON Lines, one object per line, each with `t` (virtual
// seconds, to the millisecond), `f` (the frame number) and `kind`, then the
// fields of its kind:
//   screen   screen
//   activity op, class, flow, thumb (number or null)
//   host     class, method, sig, args, ret (when there is one), missing
//   native   name, args
//   event    name, data (text or null)
//   sound    op, file, id, loop
//   store    key, value
//   video    index, event
//   missing  file or frame
// Tools and tests read this format, so it only ever grows.
//
// Records go to a file when one is open and to an in-memory list when that
// is kept (tests read it); with neither, a record is not even built, so a
// run without a trace pays nothing for it. Only a record bound for the file
// is formatted. Directories that differ from run to run (the fresh storage
// directory) can be given an alias, so the same script writes the same
// trace every time.

#include "engine/platform/HostRuntime.h"
#include "hosts/sim/TraceValue.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SimHostCall;

struct TraceRecord {
    double t = 0.0;
    std::uint64_t f = 0;
    std::string kind;
    // The kind's fields, in the order written.
    TraceValue::Members fields;

    // A field of the kind, or null when the record has none.
    [[nodiscard]] const TraceValue* field(std::string_view name) const;
    // The record as the file has it, without the line break.
    [[nodiscard]] std::string line() const;
    // Appends the line to `out`.
    void writeLine(std::string& out) const;
};

class TraceWriter {
public:
    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter();

    // Starts a new file (truncating it); false, with a log line, when it
    // cannot be created. The in-memory list goes on either way.
    bool open(const std::string& path);
    void close();
    void flush();
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }

    // Whether a record would go anywhere: a file is open or the in-memory
    // list is kept. Callers that build costly fields ask first.
    [[nodiscard]] bool isActive() const { return file_ != nullptr || keepRecords_; }

    // The time and frame of the records from now on.
    void setTime(double seconds, std::uint64_t frame);
    // Texts that begin with `directory` are written with `alias` instead.
    void addPathAlias(const std::string& directory, const std::string& alias);
    // Whether records are kept in memory too (the default, for tests); a
    // run that writes a file, or has no trace, keeps none.
    void setKeepRecords(bool keep) { keepRecords_ = keep; }

    [[nodiscard]] const std::vector<TraceRecord>& records() const { return records_; }
    [[nodiscard]] std::vector<TraceRecord> recordsOf(const std::string& kind) const;
    void clearRecords() { records_.clear(); }

    // --- the kinds -------------------------------------------------------
    void screen(int screen);
    void activity(const std::string& op, const std::string& activityClass, int flow,
                  std::optional<int> thumb);
    void hostCall(const SimHostCall& call);
    void native(const std::string& name, const engine::HostRuntime::Args& args);
    // `data` null: the event carries nothing.
    void event(const std::string& name, const std::string* data);
    void sound(const std::string& op, const std::string& file, int id, bool loop);
    void store(const std::string& key, const std::string& value);
    void video(int index, int event);
    void missingFile(const std::string& file);
    void missingFrame(const std::string& frame);

    // Any other kind; the common fields come first.
    void write(const std::string& kind, TraceValue::Members fields);

private:
    [[nodiscard]] TraceValue hostValue(const engine::HostValue& value) const;
    [[nodiscard]] std::string aliased(const std::string& text) const;

    std::FILE* file_ = nullptr;
    std::string path_;
    bool writeFailed_ = false;
    double t_ = 0.0;
    std::uint64_t f_ = 0;
    // Reused for every line, so writing allocates only while lines grow.
    std::string buffer_;
    std::vector<std::pair<std::string, std::string>> aliases_;
    bool keepRecords_ = true;
    std::vector<TraceRecord> records_;
};
