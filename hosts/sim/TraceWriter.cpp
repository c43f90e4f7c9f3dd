/*
 * Turns what happens in a run into trace records and sends them to a file, a list in memory, or
 * both. The methods for the single kinds gather their fields and hand them to write(), which
 * stamps them with the time and frame last given to setTime and passes them on. Time and path
 * aliases therefore have to be set before the records they should affect. Host values and sound
 * files pass through the alias table on the way, and TraceRecord does the formatting.
 */
#include "hosts/sim/TraceWriter.h"

#include "engine/base/Log.h"
#include "host/HostClasses.h"
#include "hosts/sim/SimHost.h"

#include <cinttypes>
#include <cmath>

// Searches only the kind's own fields, so "t", "f" and "kind" are not found. The first match wins,
// and the pointer is good only while the record and its fields stay in place.
const TraceValue* TraceRecord::field(std::string_view name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

void TraceRecord::writeLine(std::string& out) const {
    char time[64];
    // Leaves the object open for the kind and its fields: screen 3 at 1.5 seconds in frame 90
    // becomes {"t":1.500,"f":90,"kind":"screen","screen":3}.
    std::snprintf(time, sizeof time, "{\"t\":%.3f,\"f\":%" PRIu64 ",\"kind\":", t, f);
    out += time;
    TraceValue::writeJsonString(kind, out);
    for (const auto& [key, value] : fields) {
        out.push_back(',');
        TraceValue::writeJsonString(key, out);
        out.push_back(':');
        value.writeJson(out);
    }
    out.push_back('}');
}

std::string TraceRecord::line() const {
    std::string out;
    writeLine(out);
    return out;
}

TraceWriter::~TraceWriter() { close(); }

bool TraceWriter::open(const std::string& path) {
    // A file still open from an earlier call is closed first, even if the new one then cannot be
    // created. Records, aliases and the current time carry over.
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        engine::log("TraceWriter::open: cannot create '%s'; the trace is kept in memory only", path.c_str());
        return false;
    }
    path_ = path;
    writeFailed_ = false;
    return true;
}

void TraceWriter::close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        // Clearing the pointer makes a second close harmless, which the destructor and open()
        // count on, and turns isOpen() false.
        file_ = nullptr;
    }
}

void TraceWriter::flush() {
    if (file_ != nullptr) {
        std::fflush(file_);
    }
}

void TraceWriter::setTime(double seconds, std::uint64_t frame) {
    // Rounded here and not just when printed, so a record in memory holds the same time as its
    // line: 1.23456 becomes 1.235. A time that is not finite counts as 0.
    t_ = std::isfinite(seconds) ? std::round(seconds * 1000.0) / 1000.0 : 0.0;
    f_ = frame;
}

void TraceWriter::addPathAlias(const std::string& directory, const std::string& alias) {
    // An empty directory is a prefix of every text and would put its alias in front of them all.
    if (!directory.empty()) {
        aliases_.emplace_back(directory, alias);
    }
}

std::string TraceWriter::aliased(const std::string& text) const {
    // The first match in the order of adding wins, so a directory inside another must be added
    // before the outer one. With "/tmp/run7" known as "RUN", "/tmp/run7/a.wav" becomes
    // "RUN/a.wav".
    for (const auto& [directory, alias] : aliases_) {
        if (text.compare(0, directory.size(), directory) == 0) {
            return alias + text.substr(directory.size());
        }
    }
    return text;
}

TraceValue TraceWriter::hostValue(const engine::HostValue& value) const {
    if (value.isText()) {
        return TraceValue::text(aliased(value.textOr("")));
    }
    return TraceValue::fromHost(value);
}

// Returns copies, which stay usable after clearRecords(). Nothing is found for records written
// while keeping was off.
std::vector<TraceRecord> TraceWriter::recordsOf(const std::string& kind) const {
    std::vector<TraceRecord> found;
    for (const TraceRecord& record : records_) {
        if (record.kind == kind) {
            found.push_back(record);
        }
    }
    return found;
}

void TraceWriter::write(const std::string& kind, TraceValue::Members fields) {
    if (!isActive()) {
        return;
    }
    TraceRecord record;
    record.t = t_;
    record.f = f_;
    record.kind = kind;
    record.fields = std::move(fields);
    if (file_ != nullptr) {
        buffer_.clear();
        record.writeLine(buffer_);
        buffer_.push_back('\n');
        // The line and its break go out in one call. The stream may buffer them, so a full disk
        // can show up only at a later record.
        const bool ok = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
        if (!ok && !writeFailed_) {
            engine::log("TraceWriter: writing '%s' failed; later lines may be lost", path_.c_str());
        }
        // Remembering the last outcome limits the log to one line per streak of failures; a
        // success in between lets the next failure be logged again.
        writeFailed_ = !ok;
    }
    if (keepRecords_) {
        // Must come after the file is written, since the move empties the record.
        records_.push_back(std::move(record));
    }
}

// --- the kinds --------------------------------------------------------------

void TraceWriter::screen(int screen) {
    // write() makes the same test, but its arguments would be built by then; asking first spares
    // that work, here and in the methods below.
    if (!isActive()) {
        return;
    }
    write("screen", {{"screen", TraceValue::integer(screen)}});
}

void TraceWriter::activity(const std::string& op, const std::string& activityClass, int flow,
                           std::optional<int> thumb) {
    if (!isActive()) {
        return;
    }
    write("activity", {{"op", TraceValue::text(op)},
                       {"class", TraceValue::text(activityClass)},
                       {"flow", TraceValue::integer(flow)},
                       {"thumb", thumb ? TraceValue::integer(*thumb) : TraceValue()}});
}

void TraceWriter::hostCall(const SimHostCall& call) {
    if (!isActive()) {
        return;
    }
    // Classes of the host's own package go by their short names, as in
    // the host settings.
    std::string hostClass = call.hostClass;
    // The slash keeps a package whose name merely begins the same way from matching, and it is
    // erased with the prefix.
    const std::string package = std::string(HostClasses::PACKAGE_PATH) + "/";
    if (hostClass.compare(0, package.size(), package) == 0) {
        hostClass.erase(0, package.size());
    }
    TraceValue::Array args;
    for (const engine::HostValue& arg : call.args) {
        args.push_back(hostValue(arg));
    }
    TraceValue::Members fields{{"class", TraceValue::text(hostClass)},
                               {"method", TraceValue::text(call.method)},
                               {"sig", TraceValue::text(call.signature)},
                               {"args", TraceValue::array(std::move(args))}};
    // A void or missing method has no "ret" at all, whereas a null object gives "ret":null. The
    // "missing" field is written in either case and tells the first two apart.
    if (!call.answer.isMissing() && !call.answer.isVoid()) {
        fields.emplace_back("ret", hostValue(call.answer));
    }
    fields.emplace_back("missing", TraceValue::boolean(call.answer.isMissing()));
    write("host", std::move(fields));
}

void TraceWriter::native(const std::string& name, const engine::HostRuntime::Args& args) {
    if (!isActive()) {
        return;
    }
    TraceValue::Array values;
    for (const engine::HostValue& arg : args) {
        values.push_back(hostValue(arg));
    }
    write("native", {{"name", TraceValue::text(name)}, {"args", TraceValue::array(std::move(values))}});
}

void TraceWriter::event(const std::string& name, const std::string* data) {
    if (!isActive()) {
        return;
    }
    // A pointer lets an empty text, written as "", differ from no data, written as null.
    write("event", {{"name", TraceValue::text(name)},
                    {"data", data != nullptr ? TraceValue::text(*data) : TraceValue()}});
}

void TraceWriter::sound(const std::string& op, const std::string& file, int id, bool loop) {
    if (!isActive()) {
        return;
    }
    write("sound", {{"op", TraceValue::text(op)},
                    {"file", TraceValue::text(aliased(file))},
                    {"id", TraceValue::integer(id)},
                    {"loop", TraceValue::boolean(loop)}});
}

void TraceWriter::store(const std::string& key, const std::string& value) {
    if (!isActive()) {
        return;
    }
    write("store", {{"key", TraceValue::text(key)}, {"value", TraceValue::text(value)}});
}

void TraceWriter::video(int index, int event) {
    if (!isActive()) {
        return;
    }
    write("video", {{"index", TraceValue::integer(index)}, {"event", TraceValue::integer(event)}});
}

void TraceWriter::missingFile(const std::string& file) {
    if (!isActive()) {
        return;
    }
    write("missing", {{"file", TraceValue::text(file)}});
}

void TraceWriter::missingFrame(const std::string& frame) {
    if (!isActive()) {
        return;
    }
    // Shares its kind with missingFile, so recordsOf("missing") returns both; the field name tells
    // them apart.
    write("missing", {{"frame", TraceValue::text(frame)}});
}
