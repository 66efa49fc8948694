// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline's pictures: what the painter draws where, what a point hits,
// and the SVG and PNG exports.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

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
  const TimelineStyle& st = painter.style();
  return {static_cast<int>(painter.columnX(column) + st.columnWidth / 2),
          st.axisHeight + lane * st.laneHeight + st.laneHeight / 2};
}

class Picture : public ::testing::Test {
 protected:
  Timeline timeline = buildTimeline(takeoverRun(), true);
  TimelinePainter painter{timeline};

  QImage paint(std::optional<std::size_t> marker = std::nullopt, std::uint64_t highlighted = 0) {
    QImage image(painter.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    painter.paint(p, image.rect(), marker, highlighted);
    return image;
  }
};

constexpr int kA = 7, kB = 8, kC = 9;  // process lanes under the processor and six devices

TEST_F(Picture, CellsTakeTheirStatesColour) {
  const QImage image = paint();
  const TimelineStyle& st = painter.style();
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, kA)), st.running);
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 1, kA)), st.waiting);
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, kB)), st.waiting);
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, kC)), st.background);  // not yet arrived
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 2, 0)), st.idle);  // nobody runs in quantum 2
  EXPECT_NE(image.pixelColor(cellCentre(painter, 0, 1)), st.background);  // A holds DISK0
  EXPECT_EQ(image.pixelColor(cellCentre(painter, 0, 2)), st.background);  // DISK1 is free
}

TEST_F(Picture, TheMarkerStandsOnTheCurrentColumn) {
  const QImage image = paint(2);
  const QPoint at = cellCentre(painter, 2, kB);
  EXPECT_EQ(image.pixelColor(at), painter.style().marker);
  EXPECT_NE(paint().pixelColor(at), painter.style().marker);
}

TEST_F(Picture, PaintingAPartDrawsTheSameAsTheWhole) {
  const QImage whole = paint(1);
  const QRect part(painter.style().labelWidth + 5, 30, 20, 100);
  QImage image(painter.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter p(&image);
  painter.paint(p, part, 1);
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
  const TimelineHit label = painter.hitTest(QPoint(5, cellCentre(painter, 0, kC).y()));
  EXPECT_EQ(label.lane, TimelineHit::Lane::Process);
  EXPECT_EQ(label.process, 3u);
  EXPECT_FALSE(label.column);
  EXPECT_EQ(painter.hitTest(QPoint(5, 2)).lane, TimelineHit::Lane::Axis);
  EXPECT_EQ(painter.hitTest(QPoint(5, painter.size().height() + 5)).lane, TimelineHit::Lane::None);
  EXPECT_FALSE(painter.hitTest(QPoint(painter.size().width() + 5, 30)).column);
}

TEST_F(Picture, SvgNamesEveryProcessAndDevice) {
  const QString svg = QString::fromUtf8(timelineSvg(timeline, 1, QStringLiteral("test")));
  QStringList texts;
  const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
  for (auto it = text.globalMatch(svg); it.hasNext();) texts << it.next().captured(1).trimmed();
  for (const char* name :
       {"A", "B", "C", "Processor", "DISK0", "DISK1", "TAPE0", "TAPE1", "PLTTR", "PRINT"})
    EXPECT_TRUE(texts.contains(QString::fromLatin1(name)))
        << name << " in " << texts.join(',').toStdString();
}

TEST_F(Picture, LongRunsNarrowToFitAPicture) {
  std::vector<Step> steps = takeoverRun();
  for (std::uint64_t t = 4; t < 20000; ++t) steps.push_back(step(t, {event(TraceKind::Tick, t)}));
  const QImage image = timelineImage(buildTimeline(steps, true), std::nullopt);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 16384);
  // Beyond half a pixel a quantum, only the SVG can hold it.
  for (std::uint64_t t = 20000; t < 40000; ++t)
    steps.push_back(step(t, {event(TraceKind::Tick, t)}));
  const Timeline longer = buildTimeline(steps, true);
  EXPECT_TRUE(timelineImage(longer, std::nullopt).isNull());
  EXPECT_FALSE(timelineSvg(longer, std::nullopt, {}).isEmpty());
}

TEST(Export, FilesAreWrittenOrNamedInTheMessage) {
  TempDir dir;
  Session session(kEdition2);
  session.load("runos\nname A\npriority 1\nmemory 10\nok\ntick\ntick\n");
  session.toEnd();
  ASSERT_FALSE(exportTimeline(session, dir.file("t.svg")));
  ASSERT_FALSE(exportTimeline(session, dir.file("t.PNG")));
  QImage png(QString::fromStdString(dir.file("t.PNG")), "PNG");
  EXPECT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), TimelinePainter(session.timeline()).size());
  ASSERT_FALSE(exportStatsCsv(session, dir.file("s.csv")));

  struct Case {
    std::optional<std::string> (*write)(const Session&, const std::string&);
    std::string path, message;
  };
  const std::string missing = dir.file("none/t");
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
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
