// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline's pictures: what the painter draws where, what a point hits,
// and the SVG and PNG exports.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <functional>

#include "lab/engine/export.h"
#include "lab/engine/session.h"
#include "lab/engine/timeline_painter.h"
#include "tests/lab/sample_runs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_targets.h"

namespace procsim::lab {
namespace {

using namespace test;

// The centre of cell (column, lane), lanes counted from the processor's.
QPoint cellCentre(const TimelinePainter& painter, std::size_t column, int lane) {
  // Lane 0 begins right under the axis. The point lies at half the column's width, so in a quantum
  // of two steps it falls where the second step's half begins, and the colours expected at a
  // centre are those after that step.
  const TimelineStyle& st = painter.style();
  return {static_cast<int>(painter.columnX(column) + st.columnWidth / 2),
          st.axisHeight + lane * st.laneHeight + st.laneHeight / 2};
}

// Gives each test its own timeline of takeoverRun() and a painter for it. The run has eight steps
// in four quanta, and the columns, lanes and positions in the tests are counted from it.
class Picture : public ::testing::Test {
 protected:
  // The timeline has to stay declared before the painter: members are initialised in the order of
  // their declaration, and the painter is built from the timeline.
  Timeline timeline = buildTimeline(takeoverRun(), true);
  TimelinePainter painter{timeline};

  // The picture at `position` (none: the whole run).
  QImage paint(std::optional<std::size_t> marker = std::nullopt, std::uint64_t highlighted = 0) {
    // A new QImage has undefined pixels, so the comparisons with the background colour also need
    // the painter to fill the whole rectangle.
    QImage image(painter.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    painter.paint(p, image.rect(), marker, highlighted);
    return image;
  }
};

// The processor is lane 0 and the devices are lanes 1 to 6, so the first process has lane 7.
// Another device in the run's map would shift all three.
constexpr int kA = 7, kB = 8, kC = 9;  // process lanes under the processor and six devices

TEST_F(Picture, CellsTakeTheirStatesColour) {
  const QImage image = paint();
  const TimelineStyle& st = painter.style();
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, kA)), st.running);
  // Quantum 1 starts with A running, but C evicts it in the second step, and the centre shows that
  // later state.
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 1, kA)), st.waiting);
  // B arrives in the last sub-column of quantum 0.
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, kB)), st.background);
  // Quantum 0 holds three steps (the clock, A's arrival, B's arrival). At the centre the second
  // one still shows; four pixels further right B's own sub-column has begun. The offset depends on
  // the style's column width.
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, kB) + QPoint(4, 0)), st.waiting);
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, kC)), st.background);  // not yet arrived
  // C still runs at the tick of quantum 2 and ends in its second step, so the centre is already
  // idle.
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 2, 0)), st.idle);  // nobody runs in quantum 2
  EXPECT_NE(image.pixelColor(cellCentre(painter, 0, 1)), st.background);  // A holds DISK0
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, 2)), st.background);  // DISK1 is free
}

// Position 7 is the second step of quantum 2 (C ends): the marker stands on
// its sub-column, and nothing after it is drawn.
TEST_F(Picture, TheMarkerStandsOnTheCurrentStep) {
  // Positions count the steps taken: three in quantum 0, two in quantum 1, and two in quantum 2
  // make 7.
  const QImage image = paint(7);
  const TimelineStyle& st = painter.style();
  // Three quarters of the width is the middle of the second of two sub-columns.
  const QPoint at(static_cast<int>(painter.columnX(2) + st.columnWidth * 3 / 4),
                  cellCentre(painter, 2, kB).y());
  EXPECT_EQ(image.pixelColor(at), st.marker);
  // Without a marker the same pixel has another colour, so the check above cannot pass on the
  // lane's own colour.
  EXPECT_NE(paint().pixelColor(at), st.marker);
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 3, kA)), st.background);  // the future
  // The whole run does paint this cell, so the background above comes from the position and not
  // from an empty cell.
  EXPECT_EQ(paint().pixelColor(cellCentre(painter, 3, kA)), st.running);
}

// Quantum 1 holds two steps: its tick (A runs on, holding DISK0) and C's
// arrival, which takes both. Each has its half of the column; at step 4 the
// second half is not drawn yet.
TEST_F(Picture, TheChangesBetweenTicksHaveTheirSubColumns) {
  // Step 4 is the tick of quantum 1 and step 5 is C's arrival, so a picture at 4 ends between the
  // two halves.
  const QImage whole = paint(), atTick = paint(4);
  const TimelineStyle& st = painter.style();
  // The two x positions lie just inside the column's left and right edges, well away from the
  // border between the halves.
  const int tick = static_cast<int>(painter.columnX(1)) + 1;
  const int arrival = static_cast<int>(painter.columnX(1) + st.columnWidth) - 2;
  const auto y = [&](int lane) { return cellCentre(painter, 1, lane).y(); };
  // Above the holder's name.
  const int edge = y(0) - st.laneHeight / 2 + 3;
  // Holder colours go by process id: 1 is A and 3 is C. Comparing rgb() looks at the channel
  // values alone, while QColor's own equality also compares the colour model.
  EXPECT_EQ(whole.pixelColor(tick, edge).rgb(), holderColour(1).rgb());
  EXPECT_EQ(whole.pixelColor(arrival, edge).rgb(), holderColour(3).rgb());
  EXPECT_EQ(whole.pixelColor(tick, y(kA)), st.running);
  EXPECT_EQ(whole.pixelColor(arrival, y(kA)), st.waiting);
  EXPECT_EQ(whole.pixelColor(arrival, y(kC)), st.running);
  for (int lane : {0, 1, kA, kC}) EXPECT_EQ(atTick.pixelColor(arrival, y(lane)), st.background);
}

// Holders' colours are never those of the states.
TEST(PictureColours, HoldersAreNotStateColours) {
  const TimelineStyle st;
  for (std::uint64_t id = 1; id < 500; ++id) {
    const QColor c = holderColour(id);
    for (const QColor& state : {st.running, st.ready, st.waiting, st.idle}) {
      // Hues lie on a circle of 360 degrees: 350 and 10 differ by 340, but the shorter way round
      // is 20. A pair is distinct with more than 35 degrees between the hues or more than 45
      // between the saturations.
      const int distance = std::abs(c.hue() - state.hue());
      EXPECT_TRUE(std::min(distance, 360 - distance) > 35 ||
                  std::abs(c.saturation() - state.saturation()) > 45)
          << id;
    }
  }
}

TEST_F(Picture, PaintingAPartDrawsTheSameAsTheWhole) {
  const QImage whole = paint(1);
  // The part starts five pixels to the right of the label width and is 20 wide, so its edges need
  // not fall on the edges of columns or lanes.
  const QRect part(painter.style().labelWidth + 5, 30, 20, 100);
  QImage image(painter.size(), QImage::Format_ARGB32_Premultiplied);
  // Black stands out where the painter leaves a pixel of the part undrawn. Pixels outside the part
  // are not compared.
  image.fill(Qt::black);
  QPainter p(&image);
  painter.paint(p, part, 1);
  // Painting has to be finished before the image is read.
  p.end();
  EXPECT_EQ(image.copy(part), whole.copy(part));
}

TEST_F(Picture, PointsHitTheirLaneAndColumn) {
  struct Case {
    std::size_t column;
    int lane;
    TimelineHit::Lane kind;
    std::uint64_t process;
    int device;
  };
  // Process 0 means nobody and device -1 means no device. Devices count from 0 while their lanes
  // start at 1, so lane 6 is device 5. In column 1 the hit names C (3) as runner and as holder of
  // DISK0, because the centre falls in the half after its arrival.
  for (const Case& c : std::vector<Case>{{0, 0, TimelineHit::Lane::Processor, 1, -1},
                                         {1, 0, TimelineHit::Lane::Processor, 3, -1},
                                         {2, 0, TimelineHit::Lane::Processor, 0, -1},
                                         {1, 1, TimelineHit::Lane::Device, 3, 0},
                                         {1, 6, TimelineHit::Lane::Device, 0, 5},
                                         {3, kB, TimelineHit::Lane::Process, 2, -1}}) {
    const TimelineHit hit = painter.hitTest(cellCentre(painter, c.column, c.lane));
    EXPECT_EQ(hit.lane, c.kind) << c.column << "," << c.lane;
    EXPECT_EQ(hit.column, c.column);
    EXPECT_EQ(hit.process, c.process) << c.column << "," << c.lane;
    EXPECT_EQ(hit.device, c.device);
  }
  // At x = 5 the point is on the lane's name, left of the columns: the process is known, but there
  // is no column.
  const TimelineHit label = painter.hitTest(QPoint(5, cellCentre(painter, 0, kC).y()));
  EXPECT_EQ(label.lane, TimelineHit::Lane::Process);
  EXPECT_EQ(label.process, 3u);
  EXPECT_FALSE(label.column);
  EXPECT_EQ(painter.hitTest(QPoint(5, 2)).lane, TimelineHit::Lane::Axis);
  EXPECT_EQ(painter.hitTest(QPoint(5, painter.size().height() + 5)).lane, TimelineHit::Lane::None);
  // Right of the last quantum there is no column either.
  EXPECT_FALSE(painter.hitTest(QPoint(painter.size().width() + 5, 30)).column);
}

TEST_F(Picture, SvgNamesEveryProcessAndDevice) {
  const QString svg =
      QString::fromUtf8(timelineSvg(timeline, TimelinePicture{QStringLiteral("test"), 8, {}}));
  QStringList texts;
  const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
  // Each text element is compared as a whole, so "A" is not found inside a longer word such as
  // "TAPE0".
  for (auto it = text.globalMatch(svg); it.hasNext();) texts << it.next().captured(1).trimmed();
  for (const char* name :
       {"A", "B", "C", "Processor", "DISK0", "DISK1", "TAPE0", "TAPE1", "PLTTR", "PRINT"})
    EXPECT_TRUE(texts.contains(QString::fromLatin1(name)))
        << name << " in " << texts.join(',').toStdString();
}

// For slides: a title, the whole legend, 24 pixels a quantum at least, lanes
// for 10-point text, and every font list ending in the generic family.
TEST_F(Picture, ExportsCarryTitleLegendAndReadableSizes) {
  const TimelinePicture picture{QStringLiteral("takeover.script — edition 3 — step 8 of 8"), 8, {}};
  const QString svg = QString::fromUtf8(timelineSvg(timeline, picture));
  EXPECT_TRUE(svg.contains(QStringLiteral("takeover.script — edition 3 — step 8 of 8")));
  for (const LegendEntry& e : kTimelineLegend)
    EXPECT_TRUE(svg.contains(QString::fromLatin1(e.text))) << e.text;
  const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
  // The count keeps the loop from passing merely because no font-family was found.
  int families = 0;
  for (auto it = family.globalMatch(svg); it.hasNext(); ++families)
    EXPECT_TRUE(it.next().captured(1).endsWith(QStringLiteral(", sans-serif")));
  EXPECT_GT(families, 0);
  // The picture reports its size separately from drawing it, and the two have to agree.
  const QImage image = timelineImage(timeline, picture);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), timelinePictureSize(timeline, picture));
  // Four quanta at 24 pixels or more, beside the names.
  EXPECT_GE(image.width(), 4 * 24 + 60);
  // Ten lanes (processor, six devices, three processes) of at least 20 pixels.
  EXPECT_GE(image.height(), 10 * 20);
}

// A range shows its quanta and the processes present in it only.
TEST_F(Picture, ARangeShowsItsQuantaAndTheirProcesses) {
  std::string error;
  // A typed range includes its last quantum, while TimelineRange ends before its second number:
  // "2-3" becomes {2, 4}, and a single "1" becomes {1, 2}.
  EXPECT_EQ(parseColumnRange("2-3", error), (TimelineRange{2, 4}));
  EXPECT_EQ(parseColumnRange("1", error), (TimelineRange{1, 2}));
  for (const char* bad : {"", "3-2", "a-b", "1-", "-4", "1-2-3"}) {
    EXPECT_FALSE(parseColumnRange(bad, error)) << bad;
    // The message has to show the reader a range in the accepted form.
    EXPECT_NE(error.find("as 0-40"), std::string::npos) << error;
  }
  const TimelinePicture all{QStringLiteral("t"), 8, {}};
  const TimelinePicture late{QStringLiteral("t"), 8, TimelineRange{3, 4}};
  EXPECT_LT(timelinePictureSize(timeline, late).height(),
            timelinePictureSize(timeline, all).height());  // C has gone by quantum 3
  const QString svg = QString::fromUtf8(timelineSvg(timeline, late));
  // The angle brackets make this match an element whose whole text is C, not a letter C elsewhere
  // in the SVG.
  EXPECT_FALSE(svg.contains(QStringLiteral(">C<")));
  EXPECT_TRUE(svg.contains(QStringLiteral(">A<")));
}

// A run too long for one picture of pixels goes into pages, written one by
// one with a count for the progress bar, and a cancel stops between them.
TEST_F(Picture, LongRunsGoIntoPages) {
  std::vector<Step> steps = takeoverRun();
  // The hand-written run covers quanta 0 to 3, and ticks 4 to 999 bring it to 1000 quanta.
  for (std::uint64_t t = 4; t < 1000; ++t) steps.push_back(step(t, {event(TraceKind::Tick, t)}));
  const Timeline longer = buildTimeline(steps, true);
  const TimelinePicture picture{QStringLiteral("long"), steps.size(), {}};
  // A null image is the answer for a run too long for one picture; the caller has to split it into
  // pages.
  EXPECT_TRUE(timelineImage(longer, picture).isNull());
  const std::vector<TimelineRange> pages = timelinePages(longer, 200);
  // 1000 quanta at 200 a page make five pages, each beginning where the one before it ends.
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages.front(), (TimelineRange{0, 200}));
  EXPECT_EQ(pages.back(), (TimelineRange{800, 1000}));
  TempDir dir;
  // Both are atomic so that one thread can export while another reads the count or asks for the
  // cancel.
  std::atomic<std::size_t> done{0};
  std::atomic<bool> cancel{false};
  ASSERT_FALSE(exportTimelinePages(longer, picture, dir.file("t.png"), pages, &done, &cancel));
  EXPECT_EQ(done, 5u);
  // File names count pages from 1, although the vector of pages starts at index 0.
  for (std::size_t n = 1; n <= 5; ++n)
    EXPECT_FALSE(QImage(QString::fromStdString(pagePath(dir.file("t.png"), n))).isNull()) << n;
  // The number goes before the file name's ending. A dot in a directory's name is no ending, so in
  // the next case the number goes last.
  EXPECT_EQ(pagePath("/a.b/t.svg", 2), "/a.b/t-2.svg");
  EXPECT_EQ(pagePath("/a.b/t", 2), "/a.b/t-2");
  done = 0;
  cancel = true;
  // A cancel is not a failure: no message comes back, and the count stays 0 because the flag was
  // set before the first page.
  ASSERT_FALSE(exportTimelinePages(longer, picture, dir.file("u.png"), pages, &done, &cancel));
  EXPECT_EQ(done, 0u);
}

TEST(Export, FilesAreWrittenOrNamedInTheMessage) {
  TempDir dir;
  Session session(kEdition2);
  session.load("runos\nname A\npriority 1\nmemory 10\nok\ntick\ntick\n");
  session.toEnd();
  ASSERT_FALSE(exportTimeline(session, dir.file("t.svg")));
  // The ending chooses the format whatever its case, and the file is then read back explicitly as
  // PNG.
  ASSERT_FALSE(exportTimeline(session, dir.file("t.PNG")));
  QImage png(QString::fromStdString(dir.file("t.PNG")), "PNG");
  EXPECT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), timelinePictureSize(
                            session.timeline(),
                            TimelinePicture{timelineTitle(session, {}), session.current(), {}}));
  ASSERT_FALSE(exportStatsCsv(session, dir.file("s.csv")));

  struct Case {
    std::function<std::optional<std::string>(const Session&, const std::string&)> write;
    std::string path, message;
  };
  const std::string missing = dir.file("none/t");
  // The lambda gives the export the same two-argument form as exportStatsCsv, so both fit the one
  // std::function type. Its name hides the function's, hence the lab:: in the call.
  const auto exportTimeline = [](const Session& s, const std::string& path) {
    return lab::exportTimeline(s, path);
  };
  // The failures come at different points: a missing directory or a directory as the target fails
  // on opening, an unknown ending has no format to write, and /dev/full, a Linux device, opens
  // normally but refuses the data. The last one shows that errors while writing are reported too.
  for (const Case& c : std::vector<Case>{
           {exportTimeline, missing + ".svg",
            "cannot write " + missing + ".svg: No such file or directory"},
           {exportTimeline, missing + ".png",
            "cannot write " + missing + ".png: No such file or directory"},
           {exportStatsCsv, missing + ".csv",
            "cannot write " + missing + ".csv: No such file or directory"},
           {exportTimeline, dir.file("t.gif"),
            "cannot write " + dir.file("t.gif") + ": name the picture FILE.svg or FILE.png"},
           {exportStatsCsv, dir.path().string(),
            "cannot write " + dir.path().string() + ": Is a directory"},
           {exportStatsCsv, "/dev/full", "cannot write /dev/full: No space left on device"},
       }) {
    const auto problem = c.write(session, c.path);
    ASSERT_TRUE(problem) << c.path;
    EXPECT_EQ(*problem, c.message);
  }
}

TEST(Export, ExportsGoThroughLinksAndNeverWaitForAFifo) {
  Session session(kEdition3);
  session.load("runos\nname A\npriority 1\nmemory 10\nok\ntick\ntick\n");
  session.toEnd();
  for (const char* ending : {".svg", ".png"}) {
    // Each ending gets a fresh directory, so what one round leaves behind cannot affect the next.
    TempDir dir;
    procsim::test::expectWritesThroughLinksAndFifos(
        [&](const std::string& path) { return exportTimeline(session, path); }, dir, ending);
  }
  TempDir dir;
  procsim::test::expectWritesThroughLinksAndFifos(
      [&](const std::string& path) { return exportStatsCsv(session, path); }, dir, ".csv");
}

}  // namespace
}  // namespace procsim::lab

int main(int argc, char** argv) {
  // Qt chooses its platform when the application object is constructed, so this has to come first.
  // The offscreen platform lets the tests draw without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Fonts and text drawing need a QGuiApplication, so it is created before the tests run and lives
  // until they have finished.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
