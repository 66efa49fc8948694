// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/engine/export.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "core/ascii.h"
#include "lab/engine/file_write.h"
#include "lab/engine/session.h"
#include "lab/engine/timeline_painter.h"

namespace procsim::lab {

namespace {

constexpr int kMargin = 16;
constexpr int kMinColumnWidth = 24;  // a quantum on a slide
constexpr int kTextPixels = 14;      // 10 points at 96 dpi are 13.3 pixels
constexpr int kLaneHeight = 24;

// The view owns nothing, so `bytes` must outlive it. A temporary passed within a call lasts until
// that call returns.
std::string_view bytesOf(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Sized in pixels, not points, so that text measured in layoutOf() keeps its size on the SVG and
// on the image whatever their resolution. The style hint steers Qt to a sans-serif font where the
// named family is missing.
QFont textFont(bool bold = false, int pixels = kTextPixels) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The end is exclusive and 0 means "to the last column". With 30 columns, ends of 0 and 41 both
// give 30.
std::size_t endOf(const Timeline& t, TimelineRange r) {
  return r.endColumn == 0 ? t.columns : std::min(r.endColumn, t.columns);
}

// The timeline with only the process lanes present in the range (by the
// position: arrived by then), their changes renumbered.
Timeline restricted(const Timeline& t, TimelineRange range, std::optional<std::size_t> position) {
  // Copies everything, then rebuilds only the lanes and their changes. The columns keep their
  // numbers, so `range` still applies to the result.
  Timeline out = t;
  const std::size_t end = endOf(t, range);
  out.processes.clear();
  std::unordered_map<int, int> renumbered;
  for (std::size_t i = 0; i < t.processes.size(); ++i) {
    const ProcessLane& lane = t.processes[i];
    // Both spans exclude their end. A lane with first 5 and three states covers columns 5 to 7: a
    // range starting at 8 misses it (8 > 8 is false), and so does one ending at 5 (5 < 5 is
    // false).
    const bool overlaps = lane.first < end && lane.first + lane.states.size() > range.firstColumn;
    if (!overlaps || (position && lane.arrival > *position)) continue;
    // Maps the old index to the new one: if lanes 0 and 2 of three are kept, 2 becomes 1.
    renumbered[static_cast<int>(i)] = static_cast<int>(out.processes.size());
    out.processes.push_back(lane);
  }
  out.changes.clear();
  out.changeEnd.clear();
  for (std::size_t c = 0; c < t.changeEnd.size(); ++c) {
    // `changes` is one flat list and changeEnd[c] is where group c ends in it. Ends of 2, 2, 5
    // mean entries 0 and 1, none, and 2 to 4.
    const std::size_t begin = c == 0 ? 0 : t.changeEnd[c - 1];
    for (std::size_t i = begin; i < t.changeEnd[c]; ++i) {
      LaneChange change = t.changes[i];
      // A negative lane is no index into the processes, so such a change is kept as it is. A
      // change of a lane that was dropped goes with it.
      if (change.lane >= 0) {
        const auto it = renumbered.find(change.lane);
        if (it == renumbered.end()) continue;
        change.lane = it->second;
      }
      out.changes.push_back(change);
    }
    // Added even for a group left empty, so that index c means the same group as before.
    out.changeEnd.push_back(out.changes.size());
  }
  return out;
}

// Expects the restricted timeline, so that only names in the picture widen the label column.
TimelineStyle exportStyle(const Timeline& t, TimelineRange range) {
  TimelineStyle style;
  style.font = textFont();
  style.firstColumn = range.firstColumn;
  style.endColumn = endOf(t, range);
  // At least 1, for the division below. The width is 960 shared among the columns, held between 24
  // and 160: 10 columns get 96 each, 100 would get 9.6 and get 24, 3 would get 320 and get 160.
  // The subtraction is unsigned, so the range must not start past its end.
  const std::size_t columns = std::max<std::size_t>(1, style.endColumn - style.firstColumn);
  // Wider quanta where there are few, so that sub-columns show.
  style.columnWidth =
      std::clamp(960.0 / static_cast<double>(columns), static_cast<double>(kMinColumnWidth), 160.0);
  style.laneHeight = kLaneHeight;
  style.axisHeight = kLaneHeight + 2;
  const QFontMetrics fm(style.font);
  int widest = fm.horizontalAdvance(QStringLiteral("Processor"));
  for (const ProcessLane& lane : t.processes)
    widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(lane.name)));
  // 16 pixels of room are added and the column is capped: a name 300 pixels wide still gets 220.
  style.labelWidth = std::min(220, widest + 16);
  return style;
}

// Where the parts of a picture stand.
struct Layout {
  // The size includes the margins; the legend boxes and lanesTop are measured from inside them.
  QSize size;
  int titleHeight = 0;
  std::vector<QRect> legend;  // one box per entry of kTimelineLegend: its sign and text
  int lanesTop = 0;
  Timeline timeline;
  TimelineStyle style;
};

// The size, the SVG and the image all come from this one layout, so they agree. Nothing is drawn
// here; paintPicture() follows the positions set here.
Layout layoutOf(const Timeline& t, const TimelinePicture& picture) {
  Layout l;
  l.timeline = restricted(t, picture.range, picture.position);
  l.style = exportStyle(l.timeline, picture.range);
  const TimelinePainter painter(l.timeline, l.style);
  const QSize lanes = painter.size();
  // Keeps room for the title and the legend when there are few quanta.
  const int width = std::max(lanes.width(), 760);
  const QFontMetrics title(textFont(true, 20));
  l.titleHeight = title.height() + 8;
  const QFontMetrics fm(textFont());
  const int h = fm.height();
  int x = 0, y = l.titleHeight + 4;
  for (const LegendEntry& e : kTimelineLegend) {
    // paintPicture() computes this sign width again, so a change here must be made there too.
    const int sign = e.mark == LegendMark::Holders ? 3 * h : h;
    const int w = sign + 6 + fm.horizontalAdvance(QString::fromLatin1(e.text));
    // Starts a new row when the entry does not fit. The test for x > 0 keeps an entry wider than
    // the whole row from leaving an empty row before it.
    if (x > 0 && x + w > width) {
      x = 0;
      y += h + 8;
    }
    l.legend.emplace_back(x, y, w, h);
    x += w + 20;
  }
  l.lanesTop = y + h + 16;
  l.size = QSize(width + 2 * kMargin, l.lanesTop + lanes.height() + 2 * kMargin);
  return l;
}

void paintPicture(QPainter& p, const Layout& l, const TimelinePicture& picture) {
  // Painted before the origin moves, so that it covers the margins too. A new QImage has undefined
  // pixels until they are filled.
  p.fillRect(QRect(QPoint(0, 0), l.size), Qt::white);
  p.translate(kMargin, kMargin);
  p.setPen(Qt::black);
  p.setFont(textFont(true, 20));
  p.drawText(QRect(0, 0, l.size.width() - 2 * kMargin, l.titleHeight),
             Qt::AlignLeft | Qt::AlignVCenter, picture.title);
  p.setFont(textFont());
  const QFontMetrics fm(p.font());
  // layoutOf() adds one box per legend entry in order, so index i fits both lists.
  for (std::size_t i = 0; i < l.legend.size(); ++i) {
    const LegendEntry& e = kTimelineLegend[i];
    const QRect& box = l.legend[i];
    const int sign = e.mark == LegendMark::Holders ? 3 * box.height() : box.height();
    paintLegendSign(p, e, QRectF(box.left(), box.top(), sign, box.height()), l.style);
    // Set again for each entry, so the text is black whatever pen drawing the sign left behind.
    p.setPen(Qt::black);
    // Drawing text at a point places its baseline there, hence the ascent added to the top of the
    // box.
    p.drawText(QPointF(box.left() + sign + 6, box.top() + fm.ascent()),
               QString::fromLatin1(e.text));
  }
  // Adds to the first translation: the origin is now kMargin from the left and kMargin + lanesTop
  // from the top.
  p.translate(0, l.lanesTop);
  const TimelinePainter painter(l.timeline, l.style);
  painter.paint(p, QRect(QPoint(0, 0), painter.size()), picture.position);
}

}  // namespace

// The user's range includes its last quantum and the result excludes its end: "3-7" gives 3 and 8,
// and a lone "5" gives 5 and 6.
std::optional<TimelineRange> parseColumnRange(std::string_view text, std::string& error) {
  const auto number = [](std::string_view s, std::size_t& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be digits: "4x" stops early, and a number too large sets `ec`. "1-2-3"
    // is split at its first dash and fails on "2-3"; "-5" fails on its empty first part.
    return ec == std::errc() && end == s.data() + s.size();
  };
  std::size_t first = 0, last = 0;
  const auto dash = text.find('-');
  const bool ok = dash == std::string_view::npos
                      ? number(text, first) && number(text, last)
                      : number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
  if (!ok || last < first) {
    error = "bad range of quanta '" + std::string(text) + "': write it FIRST-LAST, as 0-40";
    return std::nullopt;
  }
  return TimelineRange{first, last + 1};
}

std::vector<TimelineRange> timelinePages(const Timeline& timeline, std::size_t perPage) {
  std::vector<TimelineRange> pages;
  // A page of 0 columns would keep the loop from advancing.
  perPage = std::max<std::size_t>(1, perPage);
  // 100 columns at 40 a page give 0-40, 40-80 and 80-100, ends excluded. An empty timeline still
  // gives one page.
  for (std::size_t c = 0; c < std::max<std::size_t>(1, timeline.columns); c += perPage)
    pages.push_back(TimelineRange{c, std::min(timeline.columns, c + perPage)});
  return pages;
}

QString timelineTitle(const Session& session, const QString& scriptName) {
  return QStringLiteral("%1 — edition %2 — step %3 of %4")
      .arg(scriptName.isEmpty() ? QStringLiteral("untitled") : scriptName)
      .arg(session.edition().number)
      .arg(session.current())
      .arg(session.stepCount());
}

QSize timelinePictureSize(const Timeline& timeline, const TimelinePicture& picture) {
  return layoutOf(timeline, picture).size;
}

QByteArray timelineSvg(const Timeline& timeline, const TimelinePicture& picture) {
  const Layout layout = layoutOf(timeline, picture);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(layout.size);
  svg.setViewBox(QRect(QPoint(0, 0), layout.size));
  svg.setResolution(96);
  svg.setTitle(picture.title);
  svg.setDescription(QStringLiteral("procsim-lab timeline"));
  QPainter p(&svg);
  paintPicture(p, layout, picture);
  // The generator completes the document when painting ends, so this must come before the buffer
  // is read.
  p.end();
  // A browser draws a family it lacks in its default font, often a serif:
  // every list of families ends in the generic one.
  QString text = QString::fromUtf8(buffer.data());
  static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
  // Turns font-family="DejaVu Sans" into font-family="'DejaVu Sans', sans-serif".
  text.replace(family, QStringLiteral("font-family=\"'\\1', sans-serif\""));
  return text.toUtf8();
}

QImage timelineImage(const Timeline& timeline, const TimelinePicture& picture) {
  const Layout layout = layoutOf(timeline, picture);
  // Checked before the image is allocated. A picture too large and a failed allocation both come
  // back as a null image, which writePicture() turns into a message.
  if (layout.size.width() > kMaxPictureSide || layout.size.height() > kMaxPictureSide) return {};
  QImage image(layout.size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  // 96 dots per inch / 0.0254 metres per inch = 3779.5, rounded up.
  image.setDotsPerMeterX(3780);  // 96 dpi
  image.setDotsPerMeterY(3780);
  QPainter p(&image);
  paintPicture(p, layout, picture);
  return image;
}

namespace {

// Returns none on success, otherwise a message for the user.
std::optional<std::string> writePicture(const Timeline& timeline, const TimelinePicture& picture,
                                        const std::string& path) {
  if (endsWithNoCase(path, ".svg"))
    return writeWholeFile(path, bytesOf(timelineSvg(timeline, picture)));
  if (!endsWithNoCase(path, ".png"))
    return "cannot write " + path + ": name the picture FILE.svg or FILE.png";
  const QImage image = timelineImage(timeline, picture);
  if (image.isNull()) {
    const QSize size = timelinePictureSize(timeline, picture);
    const std::string dimensions =
        std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels";
    // Height grows with the lanes, so it is tested first: the advice to choose fewer quanta is
    // meant for a picture that is too wide.
    if (size.height() > kMaxPictureSide)
      return "cannot write " + path + ": the picture would be " + dimensions +
             ", too many processes for a picture of pixels; export it as SVG";
    return "cannot write " + path + ": the picture would be " + dimensions +
           "; choose fewer quanta (such as --quanta 0-40), or SVG";
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // Encoded in memory first, so a failed encoding leaves `path` untouched.
  if (!image.save(&buffer, "PNG"))
    return "cannot write " + path + ": the picture could not be encoded";
  return writeWholeFile(path, bytesOf(buffer.data()));
}

}  // namespace

std::optional<std::string> exportTimeline(const Session& session, const std::string& path,
                                          const QString& scriptName, TimelineRange range) {
  // The picture shows the session at its current position, in both its title and its lanes.
  const TimelinePicture picture{timelineTitle(session, scriptName), session.current(), range};
  return writePicture(session.timeline(), picture, path);
}

std::string pagePath(const std::string& path, std::size_t n) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  // The number goes before the ending, or at the end without one. A dot before the last slash
  // belongs to a directory: "a/run.svg" gives "a/run-2.svg" and "out.d/run" gives "out.d/run-2".
  const std::size_t at =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
  return path.substr(0, at) + "-" + std::to_string(n) + path.substr(at);
}

// Stops at the first page that fails; the pages before it stay written. `done` and `cancel` may be
// null; being atomic, they can be shared with another thread while this runs.
std::optional<std::string> exportTimelinePages(const Timeline& timeline,
                                               const TimelinePicture& picture,
                                               const std::string& path,
                                               const std::vector<TimelineRange>& pages,
                                               std::atomic<std::size_t>* done,
                                               const std::atomic<bool>* cancel) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Looked at only between pages. A cancelled export returns none, as a finished one does;
    // `done` tells how many pages were written.
    if (cancel && cancel->load()) break;
    TimelinePicture page = picture;
    page.range = pages[i];
    // A single page keeps the title and the path as given. The end is exclusive, hence the - 1:
    // columns 40 to 80 read "quanta 40 to 79".
    if (pages.size() > 1)
      page.title += QStringLiteral(" — quanta %1 to %2 (page %3 of %4)")
                        .arg(pages[i].firstColumn)
                        .arg(endOf(timeline, pages[i]) - 1)
                        .arg(i + 1)
                        .arg(pages.size());
    if (auto problem =
            writePicture(timeline, page, pages.size() > 1 ? pagePath(path, i + 1) : path))
      return problem;
    // Counted only after the page was written.
    if (done) ++*done;
  }
  return std::nullopt;
}

std::optional<std::string> exportStatsCsv(const Session& session, const std::string& path) {
  return writeWholeFile(path, statsCsv(session.statistics()));
}

}  // namespace procsim::lab
