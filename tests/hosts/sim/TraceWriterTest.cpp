/*
 * Checks the trace of a run, in which each happening becomes one record that can be written as a
 * line of JSON. The first tests feed a TraceWriter by hand and parse its lines back, covering the
 * fields of each kind, awkward text, and the file against the records in memory. The later ones
 * let a RunHarness do the feeding, so host calls, video, sounds, store and missing resources
 * arrive as a run produces them. Time and frame are state of the writer: they are set first and
 * stamped on the records that follow.
 */
#include "SimTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/res/MissingResources.h"
#include "engine/store/UserDefault.h"
#include "engine/ui/VideoPlayer.h"
#include "host/HostClasses.h"
#include "hosts/sim/FixtureWriter.h"
#include "hosts/sim/RunHarness.h"
#include "hosts/sim/SimHost.h"
#include "hosts/sim/TraceWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using simtest::Json;
using simtest::JsonReader;

// ASSERT cannot be used in a function that returns a value, so a bad line is reported by EXPECT
// and the caller goes on with an empty Json.
Json parsed(const std::string& line) {
    std::optional<Json> json = JsonReader::parse(line);
    EXPECT_TRUE(json) << "not JSON: " << line;
    return json.value_or(Json{});
}

TEST(TraceWriterTest, EveryLineIsJsonWithTimeFrameKindAndTheKindsFields) {
    TraceWriter trace;
    // A 60th of a second is 0.01666..., which the line shows rounded to milliseconds as 0.017.
    trace.setTime(1.0 / 60.0, 1);
    // One call object is changed and traced three times. The checks on the first record after the
    // later changes hold only if each record keeps its own copy of the values.
    SimHostCall call;
    call.hostClass = HostClasses::HOST_ACTIVITY;
    call.method = "showBannerAd";
    call.signature = "(IIF)V";
    call.args = {engine::HostValue::integer(320), engine::HostValue::integer(50),
                 engine::HostValue::real(0.1f)};
    // An answer of nothing is that of a void method: the line has no ret, and missing is false.
    // The missing answer of the next call has no ret either but sets missing to true, so the two
    // can be told apart.
    call.answer = engine::HostValue::nothing();
    trace.hostCall(call);
    call.method = "isMicPresent";
    call.signature = "()Z";
    call.args = {};
    call.answer = engine::HostValue::missing();
    trace.hostCall(call);
    call.method = "getAPI_Level";
    call.hostClass = HostClasses::HOST_HELPER;
    call.answer = engine::HostValue::integer(23);
    trace.hostCall(call);
    // The three records above keep frame 1; those from index 3 on carry 2.0 s and frame 120.
    trace.setTime(2.0, 120);
    trace.native("onHeadsetPluged", {engine::HostValue::boolean(true)});
    trace.event("notificationBar_event", nullptr);
    trace.sound("loop", "waves.wav", 7, true);
    trace.store("currentScreen_2", "-1");
    trace.video(3, 4);
    trace.missingFile("int03_BG.png");
    trace.missingFrame("octopus_01.png");
    trace.screen(6);
    trace.activity("create", "Activity7", 8, std::nullopt);

    const std::vector<TraceRecord>& records = trace.records();
    // Three host calls and nine calls of the other kinds, one record each. The indexes used below
    // follow this order.
    ASSERT_EQ(records.size(), 12u);
    std::vector<Json> lines;
    for (const TraceRecord& record : records) {
        lines.push_back(parsed(record.line()));
    }
    for (const Json& line : lines) {
        ASSERT_EQ(line.type, Json::Type::Object);
        ASSERT_TRUE(line.has("t") && line.has("f") && line.has("kind"));
        // The order of the first three members is fixed, not just their presence, so lines stay
        // easy to compare and search as text.
        EXPECT_EQ(line.members[0].first, "t");
        EXPECT_EQ(line.members[1].first, "f");
        EXPECT_EQ(line.members[2].first, "kind");
    }
    EXPECT_NE(records[0].line().find("{\"t\":0.017,\"f\":1,"), std::string::npos) << records[0].line();

    const Json& banner = lines[0];
    EXPECT_EQ(banner.get("kind")->text, "host");
    EXPECT_EQ(banner.get("class")->text, "HostActivity");
    EXPECT_EQ(banner.get("method")->text, "showBannerAd");
    EXPECT_EQ(banner.get("sig")->text, "(IIF)V");
    ASSERT_EQ(banner.get("args")->items.size(), 3u);
    EXPECT_EQ(banner.get("args")->items[0].number, 320.0);
    // The argument was the float 0.1f, which widens to about 0.1000000015. Exact equality with the
    // double 0.1 shows that the float is written in its short form and not widened first.
    EXPECT_EQ(banner.get("args")->items[2].number, 0.1);
    EXPECT_FALSE(banner.has("ret"));
    EXPECT_FALSE(banner.get("missing")->boolean);
    EXPECT_TRUE(lines[1].get("missing")->boolean);
    EXPECT_FALSE(lines[1].has("ret"));
    EXPECT_EQ(lines[2].get("ret")->number, 23.0);
    EXPECT_EQ(lines[2].get("class")->text, "HostHelper");

    EXPECT_DOUBLE_EQ(lines[3].get("t")->number, 2.0);
    EXPECT_EQ(lines[3].get("f")->number, 120.0);
    EXPECT_EQ(lines[3].get("name")->text, "onHeadsetPluged");
    EXPECT_TRUE(lines[3].get("args")->items.at(0).boolean);
    // A null data pointer stays visible as JSON null and the field is not left out; the absent
    // thumb of the activity record is treated alike.
    EXPECT_EQ(lines[4].get("data")->type, Json::Type::Null);
    EXPECT_EQ(lines[5].get("op")->text, "loop");
    EXPECT_EQ(lines[5].get("file")->text, "waves.wav");
    EXPECT_EQ(lines[5].get("id")->number, 7.0);
    EXPECT_TRUE(lines[5].get("loop")->boolean);
    EXPECT_EQ(lines[6].get("key")->text, "currentScreen_2");
    EXPECT_EQ(lines[6].get("value")->text, "-1");
    EXPECT_EQ(lines[7].get("index")->number, 3.0);
    EXPECT_EQ(lines[7].get("event")->number, 4.0);
    EXPECT_EQ(lines[8].get("file")->text, "int03_BG.png");
    EXPECT_EQ(lines[9].get("frame")->text, "octopus_01.png");
    EXPECT_EQ(lines[10].get("screen")->number, 6.0);
    EXPECT_EQ(lines[11].get("class")->text, "Activity7");
    EXPECT_EQ(lines[11].get("thumb")->type, Json::Type::Null);

    // The records carry the same fields for tests that do not parse.
    EXPECT_EQ(records[2].field("ret")->intOr(0), 23);
    EXPECT_EQ(records[0].kind, "host");
}

TEST(TraceWriterTest, TextsOfAnyBytesStayValidJson) {
    // Each pair is the text stored and the text read back. Valid UTF-8 and control characters
    // return unchanged, including the zero bytes, for which the string needs its explicit length.
    // A byte that is not valid UTF-8 becomes U+FFFD, one for each bad byte, so the two-byte
    // overlong form gives two.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"quote \" and backslash \\", "quote \" and backslash \\"},
        {"line\nbreak\ttab\r", "line\nbreak\ttab\r"},
        {std::string("nul\0byte\x01\x1f", 11), std::string("nul\0byte\x01\x1f", 11)},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x99", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x99"},
        {"bad \xff byte \xc3", "bad \xef\xbf\xbd byte \xef\xbf\xbd"},
        {"overlong \xc0\xaf", "overlong \xef\xbf\xbd\xef\xbf\xbd"},
    };
    TraceWriter trace;
    for (const auto& [text, readBack] : cases) {
        trace.store(text, "v");
        const Json line = parsed(trace.records().back().line());
        ASSERT_TRUE(line.has("key"));
        EXPECT_EQ(line.get("key")->text, readBack);
    }
}

TEST(TraceWriterTest, WritesTheSameLinesToItsFileAndAliasesRunDirectories) {
    simtest::ScratchDirectory dir;
    TraceWriter trace;
    // The file is opened before the first call is traced, so both hold the same lines from the
    // start.
    ASSERT_TRUE(trace.open(dir.file("run.jsonl")));
    // The directory differs from run to run, so it is replaced by a fixed name: the path ending in
    // storage/clip.mp4 is traced as $STORAGE/clip.mp4, and traces of two runs can be compared.
    trace.addPathAlias("/tmp/episode-sim-abc/storage", "$STORAGE");
    SimHostCall call;
    call.hostClass = engine::VideoPlayer::HOST_CLASS;
    call.method = "setVideoUrl";
    call.signature = "(IILjava/lang/String;)V";
    call.args = {engine::HostValue::integer(0), engine::HostValue::integer(0),
                 engine::HostValue::text("/tmp/episode-sim-abc/storage/clip.mp4")};
    call.answer = engine::HostValue::nothing();
    trace.hostCall(call);
    trace.video(0, 5);
    // Closed before the file is read back, so no line is still waiting in a buffer.
    trace.close();

    std::ifstream file(dir.file("run.jsonl"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], trace.records()[0].line());
    EXPECT_EQ(lines[1], trace.records()[1].line());
    EXPECT_EQ(parsed(lines[0]).get("args")->items.at(2).text, "$STORAGE/clip.mp4");
    EXPECT_EQ(parsed(lines[0]).get("class")->text, "HostVideoHelper");
    EXPECT_FALSE(trace.open(dir.file("no/such/dir/run.jsonl")));
}

TEST(TraceWriterTest, AHarnessRunTracesHostCallsVideoSoundsStoreAndMissingResources) {
    simtest::TestApp app;
    RunHarness harness;
    // The sound lasts 0.1 s, shorter than the ten frames stepped later (0.167 s), so the effect is
    // over well before the checks.
    ASSERT_TRUE(FixtureWriter::writeWav(harness.storageDirectory() + "/ding.wav", 0.1));
    ASSERT_TRUE(FixtureWriter::writeMp4(harness.storageDirectory() + "/clip.mp4", 1.0));
    ASSERT_TRUE(harness.launch(app));

    engine::VideoPlayer* widget = engine::VideoPlayer::create();
    app.scene->addChild(widget);
    widget->setFileName(harness.storageDirectory() + "/clip.mp4");
    harness.stepFrames(1);
    engine::AudioEngine::getInstance()->playEffect("ding.wav");
    // A file that cannot be found gives a missing record and no sound record, as the two lists
    // checked further down show.
    engine::AudioEngine::getInstance()->playEffect("absent.wav");
    engine::AudioEngine::getInstance()->playBackgroundMusic("ding.wav", true);
    harness.stepFrames(10);  // the effect ends by itself; no line for that
    engine::UserDefault::getInstance()->setIntegerForKey("currentActivity_2", 7);
    engine::MissingResources::report(engine::MissingResources::Kind::Frame, "octopus_01.png");
    harness.headset(false);

    std::set<std::string> kinds;
    std::vector<Json> lines;
    for (const TraceRecord& record : harness.trace().records()) {
        lines.push_back(parsed(record.line()));
        kinds.insert(record.kind);
    }
    // The set is compared whole, so a kind that turns up unexpectedly fails the test just as a
    // lacking one does.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"host", "video", "sound", "store", "missing", "native", "event"}));
    // The headset native raises its custom event, which the trace names.
    const std::vector<TraceRecord> events = harness.trace().recordsOf("event");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().field("name")->textOr(""), "playHead_event");
    EXPECT_EQ(events.back().field("data")->type(), TraceValue::Type::Text);

    // The video event follows the call that caused it.
    std::size_t urlAt = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].get("kind")->text == "host" && lines[i].get("method")->text == "setVideoUrl") {
            urlAt = i;
            EXPECT_EQ(lines[i].get("args")->items.at(2).text, "$STORAGE/clip.mp4");
        }
    }
    ASSERT_LT(urlAt + 1, lines.size());
    EXPECT_EQ(lines[urlAt + 1].get("kind")->text, "video");
    EXPECT_EQ(lines[urlAt + 1].get("event")->number, 5.0);

    std::vector<std::string> sounds;
    for (const Json& line : lines) {
        if (line.get("kind")->text == "sound") {
            sounds.push_back(line.get("op")->text + " " + line.get("file")->text);
        }
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"play ding.wav", "music ding.wav"}));
    const std::vector<TraceRecord> missing = harness.trace().recordsOf("missing");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].field("file")->textOr(""), "absent.wav");
    EXPECT_EQ(missing[1].field("frame")->textOr(""), "octopus_01.png");
    const std::vector<TraceRecord> store = harness.trace().recordsOf("store");
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].field("value")->textOr(""), "7");
    // One frame was stepped after the widget was made and ten after the sounds, so the value is
    // stored in frame 11, at 11 / 60 = 0.183 s. The record itself holds the rounded time, not just
    // its printed line.
    EXPECT_EQ(store[0].f, 11u);
    EXPECT_DOUBLE_EQ(store[0].t, 0.183);
}

}  // namespace

// A run without a trace keeps nothing of it, but still knows what failed to
// load.
TEST(TraceWriterTest, WithNeitherFileNorMemoryNoRecordIsKept) {
    simtest::TestApp app;
    RunHarness harness;
    // Set before the launch, since records are kept unless told otherwise and the launch would
    // already leave some. With no file open either, the trace counts as inactive.
    harness.trace().setKeepRecords(false);
    EXPECT_FALSE(harness.trace().isActive());
    ASSERT_TRUE(harness.launch(app));
    harness.headset(false);
    engine::MissingResources::report(engine::MissingResources::Kind::Frame, "octopus_01.png");
    engine::MissingResources::report(engine::MissingResources::Kind::File, "int03_BG.png");
    // The second report of the same frame adds no entry to the list, which keeps the order of
    // first reports, but it does become the last missing resource.
    engine::MissingResources::report(engine::MissingResources::Kind::Frame, "octopus_01.png");
    harness.stepFrames(5);
    EXPECT_TRUE(harness.trace().records().empty());
    EXPECT_EQ(harness.missingResources(), (std::vector<std::string>{"octopus_01.png", "int03_BG.png"}));
    EXPECT_EQ(harness.lastMissingResource(), "octopus_01.png");
}
