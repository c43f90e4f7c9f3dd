// The report's writers on given figures: the Markdown tables, the frame-cost
// chart's pixels, the micro-benchmark CSV grouping and the percentiles the
// tables print. No timing is measured here.
#include "bench/report/DemoProcess.h"
#include "bench/report/FrameCostPlot.h"
#include "bench/report/FrameSamples.h"
#include "bench/report/ReportTable.h"
#include "bench/report/ScalingTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Alpha counts too, so a transparent white pixel does not pass for the opaque white expected
// beyond a bar.
bool same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(ReportTableTest, WritesAHeaderASeparatorAndPaddedRowsThatAlwaysParse) {
    ReportTable table({"part", "p99 us"});
    table.addRow({"Activity4", "12.5"});
    table.addRow({"a|b"});                     // short: padded, pipe escaped
    table.addRow({"x", "1", "one too many"});  // long: cut to the header
    const std::string md = table.markdown();
    // The first column is 9 wide from "Activity4" and the second 6 from "p99 us"; the separator
    // adds 2 to each for the spaces around a cell, giving 11 and 8 dashes. The escaped pipe takes
    // two characters, so that cell is padded from 4 to 9.
    EXPECT_EQ(md,
              "| part      | p99 us |\n"
              "|-----------|--------|\n"
              "| Activity4 | 12.5   |\n"
              "| a\\|b      |        |\n"
              "| x         | 1      |\n");
}

TEST(ReportTableTest, RatiosAndMarksAgainstALimitAndAFloor) {
    struct Case {
        double figure, target;
        bool floor;
        const char* ratio;
        bool met;
    };
    // The second case sits exactly on its limit and must count as met. The ratio alone does not
    // decide the outcome: 1.50 misses a limit, while 1.25 meets a floor.
    const Case cases[] = {
        {50.0, 100.0, false, "0.50", true},    {100.0, 100.0, false, "1.00", true},
        {150.0, 100.0, false, "1.50", false},  {2500.0, 2000.0, true, "1.25", true},
        {1500.0, 2000.0, true, "0.75", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportTable::ratio(c.figure, c.target), c.ratio) << c.figure << " / " << c.target;
        EXPECT_EQ(ReportTable::meets(c.figure, c.target, c.floor), c.met) << c.figure << " / " << c.target;
    }
    EXPECT_EQ(ReportTable::ratio(1.0, 0.0), "-");
    EXPECT_EQ(ReportTable::mark(true), "met");
    EXPECT_EQ(ReportTable::mark(false), "**MISSED**");
}

TEST(FrameSamplesTest, NearestRankPercentilesMeanAndMax) {
    FrameSamples samples;
    // With no samples the figures read as 0 instead of failing, so an empty series can still be
    // printed.
    EXPECT_EQ(samples.p99(), 0.0);
    EXPECT_EQ(samples.mean(), 0.0);
    // Added out of order: the percentile must not depend on it.
    for (int i = 100; i >= 1; --i) {
        samples.add(i);
    }
    // Nearest rank picks an actual sample: rank 50 of 1..100 is 50, where interpolation would give
    // 50.5. The mean is 5050 / 100 = 50.5.
    EXPECT_EQ(samples.p50(), 50.0);
    EXPECT_EQ(samples.p99(), 99.0);
    EXPECT_EQ(samples.max(), 100.0);
    EXPECT_DOUBLE_EQ(samples.mean(), 50.5);
    FrameSamples few;
    few.add(3.0);
    few.add(7.0);
    EXPECT_EQ(few.p99(), 7.0);  // fewer than a hundred: p99 is the maximum
}

// Two rows shared by the plot tests: the first has figures for both of its bars, the second only
// for its first bar. The line at 250 falls inside both bars of the first row.
class FrameCostPlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        plot.addRow({"Activity4", {10.0, 100.0, 1000.0}, {1000.0, 5000.0, 20000.0}});
        plot.addRow({"Activity5 lead-in", {2.0, 4.0, 8.0}, {}});
        plot.addLine({"LIMIT", 250.0, LINE});
    }
    static constexpr Rgba LINE{200, 30, 30, 255};
    FrameCostPlot plot;
};

TEST_F(FrameCostPlotTest, EachBarIsShadedToItsPercentilesOnALogAxis) {
    const Canvas canvas = plot.draw();
    ASSERT_EQ(canvas.height(), plot.height());
    // A decade is the same width wherever it is.
    EXPECT_NEAR(plot.xFor(100.0) - plot.xFor(10.0), plot.xFor(10000.0) - plot.xFor(1000.0), 1);
    // Pixels are read at half the bar's height, away from its top and bottom edges.
    const int headless = plot.barTop(0, 0) + FrameCostPlot::BAR_HEIGHT / 2;
    const int drawn = plot.barTop(0, 1) + FrameCostPlot::BAR_HEIGHT / 2;
    // The probes fall between the row's figures 10, 100 and 1000: 5 lies in the first band, 50 in
    // the second, 500 in the third, and 2000 is past the end, where the background must show.
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(5.0), headless), FrameCostPlot::shade(0, 0)));
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(50.0), headless), FrameCostPlot::shade(0, 1)));
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(500.0), headless), FrameCostPlot::shade(0, 2)));
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(2000.0), headless), Rgba{255, 255, 255, 255}));
    // The second bar's figures are 1000, 5000 and 20000, so the same 500 and 2000 now land one or
    // more bands earlier than in the bar above.
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(500.0), drawn), FrameCostPlot::shade(1, 0)));
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(2000.0), drawn), FrameCostPlot::shade(1, 1)));
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(10000.0), drawn), FrameCostPlot::shade(1, 2)));
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(50000.0), drawn), Rgba{255, 255, 255, 255}));
    // A row without drawn figures has no drawn bar.
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(3.0), plot.barTop(1, 1) + 2), Rgba{255, 255, 255, 255}));
    // The first bar of the same row is there, so the blank above comes from the missing figures
    // and not from a row left out.
    EXPECT_TRUE(same(canvas.pixel(plot.xFor(1.5), plot.barTop(1, 0) + 2), FrameCostPlot::shade(0, 0)));
}

TEST_F(FrameCostPlotTest, TargetLinesCrossTheRowsAndTheLegendNamesThem) {
    const Canvas canvas = plot.draw();
    int onLine = 0;
    // Row 2 does not exist; its top serves as the lower end of row 1, so the scan covers both
    // rows. The threshold asks for more than a few stray pixels without requiring an unbroken
    // line.
    for (int y = plot.rowTop(0); y < plot.rowTop(2); ++y) {
        onLine += same(canvas.pixel(plot.xFor(250.0), y), LINE) ? 1 : 0;
    }
    EXPECT_GT(onLine, 10);
    // The legend's swatch of the line, above the rows.
    int swatch = 0;
    // Searching an area for the colour, not one fixed pixel, keeps the test independent of the
    // legend's exact layout.
    for (int y = 0; y < plot.rowTop(0); ++y) {
        for (int x = 0; x < 200; ++x) {
            swatch += same(canvas.pixel(x, y), LINE) ? 1 : 0;
        }
    }
    EXPECT_GT(swatch, 0);
}

TEST_F(FrameCostPlotTest, WritesAPngWholeOrReportsWhy) {
    const std::string path = ::testing::TempDir() + "/frame-cost-test.png";
    std::string error;
    ASSERT_TRUE(plot.write(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // Zeroed first, so a file that is too short fails the comparison instead of leaving stray
    // bytes to compare.
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with a non-text byte, 0x89, and the letters follow it, hence the offset of
    // 1.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // The folder is missing, so the write must fail, and the message must name the path for the
    // reader of the log.
    EXPECT_FALSE(plot.write("/nonexistent-folder/plot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder"), std::string::npos);
    std::remove(path.c_str());
}

TEST(ScalingTableTest, GroupsTheThreeSizesOfEachCaseAndConvertsUnits) {
    ScalingTable table;
    // The lines cover each unit, a case without its middle size, a name with a suffix after the
    // size, a size outside the three, and a failed run.
    table.addCsv("EventBench_bench",
                 "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,"
                 "error_occurred,error_message\n"
                 "\"BM_Touch/1000\",100,2000,2000,ns,,,,,\n"
                 "\"BM_Touch/10000\",10,20,20,us,,,,,\n"
                 "\"BM_Touch/100000\",1,0.2,0.2,ms,,,,,\n"
                 "\"BM_Remove/1000/real_time\",100,1,1,us,,,,,\n"
                 "\"BM_Remove/100000/real_time\",1,1,1,ms,,,,,\n"
                 "\"BM_Other/64\",100,1,1,us,,,,,\n"
                 "\"BM_Broken/1000\",0,0,0,ns,,,,true,\"no scene\"\n");
    const auto& cases = table.cases();
    // Stops here on a wrong count, since the checks below index the list. BM_Other is dropped
    // because 64 is not one of the sizes.
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].name, "BM_Touch/N");
    // 2000 ns, 20 us and 0.2 ms become 2, 20 and 200 microseconds.
    EXPECT_DOUBLE_EQ(cases[0].us[0], 2.0);
    EXPECT_DOUBLE_EQ(cases[0].us[1], 20.0);
    EXPECT_DOUBLE_EQ(cases[0].us[2], 200.0);
    EXPECT_NEAR(ScalingTable::growth(cases[0]), 1.0, 1e-9);  // flat per item
    EXPECT_EQ(cases[1].name, "BM_Remove/N/real_time");
    EXPECT_LT(cases[1].us[1], 0.0);  // not run at 10,000
    // 1 us / 1000 is 0.001 per item and 1000 us / 100000 is 0.01, ten times as much.
    EXPECT_NEAR(ScalingTable::growth(cases[1]), 10.0, 1e-9);
    EXPECT_EQ(cases[2].name, "BM_Broken/N");
    EXPECT_EQ(cases[2].error, "no scene");
    // The failed run's real_time of 0 is not stored, so the case has no times to compare.
    EXPECT_LT(ScalingTable::growth(cases[2]), 0.0);
}

TEST(DemoProcessTest, LargestTexturePeakOfTheDemoSummary) {
    // The result is in bytes despite the name: 12.0 MB is 12582912. The row with dashes has no
    // size to offer, and the largest figure wins, not the first.
    EXPECT_EQ(DemoProcess::largestMegabytes("1  Activity1_2  -  tapped  0:12  3.5 MB\n"
                                            "2  Activity3    -  -       -     -\n"
                                            "3  Activity4    -  -       0:40  12.0 MB\n"),
              static_cast<std::size_t>(12.0 * 1024 * 1024));
    EXPECT_EQ(DemoProcess::largestMegabytes("no figures\n"), 0u);
}

}  // namespace
