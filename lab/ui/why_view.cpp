// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/why_view.h"

#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "lab/engine/session.h"
#include "lab/ui/event_text.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

namespace {

// Shows one step as a two-column list of changes and reasons under a heading. showStep rebuilds
// the rows from the session; the delegate then measures and paints them through one shared cache
// of text layouts, so the height reserved for a row and the text drawn in it come from the same
// layout. The role below carries a process id from showStep to the selection handler in the
// constructor, which emits processChosen.
constexpr int kIdRole = Qt::UserRole + 1;

// Rows as high as their wrapped text at the column's present width, the text
// laid out once: a tick with many waiting processes has hundreds of rows,
// each measured and painted at every step, and the user steps back and forth
// over the same steps, so the layouts are kept by text (for one width and font).
class WrappingDelegate : public QStyledItemDelegate {
 public:
  // The tree becomes the delegate's parent and so deletes it, since setItemDelegate does not take
  // ownership.
  explicit WrappingDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), tree_(tree) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect text = textRect(opt, index);
    const QTextLayout& layout = laidOut(opt.text, text.width(), opt.font);
    // The 6 extra pixels are 3 above the text, where paint starts drawing, and 3 below: a layout
    // 30 high gives a row of 36.
    return {text.width(), static_cast<int>(layout.boundingRect().height()) + 6};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text is copied before opt.text is cleared, because the style must draw the item without
    // it; otherwise the style's own text would appear under the wrapped one.
    const QString text = opt.text;
    const QRect area = textRect(opt, index);
    opt.text.clear();
    QStyle* style = tree_->style();
    // The background, the selection and the focus as the style draws them.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, tree_);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    // initStyleOption has put an item's foreground into the palette's Text colour, which is how
    // the colours given in showStep arrive here. A selected row uses the highlight colour instead.
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    laidOut(text, area.width(), opt.font).draw(painter, QPointF(area.left(), area.top() + 3));
    painter->restore();
  }

 private:
  static constexpr qsizetype kKept = 5000;
  static constexpr qsizetype kWidths = 4;

  QRect textRect(const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    const int margin =
        tree_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree_) + 1;
    // The width comes from the tree's column, not from opt.rect, so that sizeHint and paint get
    // the same number and share a layout. With a margin of 3, a column of 80 leaves 80 - 6 - 4 =
    // 70, with 5 pixels free on either side. The floor of 40 keeps a very narrow column from
    // giving a tiny or negative width.
    const int width = std::max(40, tree_->columnWidth(index.column()) - 2 * margin - 4);
    return {opt.rect.left() + margin + 2, opt.rect.top(), width, opt.rect.height()};
  }

  const QTextLayout& laidOut(const QString& text, int width, const QFont& font) const {
    // Layouts depend on the font but are not keyed by it, so a new font drops them all. The
    // returned reference holds only until a later call clears the cache; callers use it at once.
    if (font != font_) {
      layouts_.clear();
      font_ = font;
    }
    // Each column has its width: one set of layouts for each (a column being
    // dragged wider passes through many; those are not kept).
    if (!layouts_.contains(width) && layouts_.size() >= kWidths) layouts_.clear();
    // Reached with at most three other widths present: a fifth width has just emptied the whole
    // cache, including the widths of columns still in use, which are laid out again when needed.
    auto& byText = layouts_[width];
    auto it = byText.constFind(text);
    if (it != byText.constEnd()) return **it;
    // Tested only on a miss, before inserting, so one width can hold 5001 texts; the next new text
    // empties that width and starts again.
    if (byText.size() > kKept) byText.clear();
    // QTextLayout does not break a line at a newline character but does at the line separator.
    // Without the replacement, the reason that showStep puts on its own line would run on after
    // the change.
    auto layout = std::make_shared<QTextLayout>(
        QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(wrap);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      // The width must be set before the height is read: it decides how much text the line takes,
      // and the next createLine goes on from there.
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout->endLayout();
    return **byText.insert(text, std::move(layout));
  }

  QTreeWidget* tree_;
  // By width, then by text.
  mutable QHash<int, QHash<QString, std::shared_ptr<QTextLayout>>> layouts_;
  mutable QFont font_;
};

}  // namespace

WhyView::WhyView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("whyHeading"));
  heading_->setWordWrap(true);
  heading_->setTextFormat(Qt::PlainText);
  layout->addWidget(heading_);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("why"));
  tree_->setAccessibleName(tr("Changes of the current step with their reasons"));
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({tr("Change"), tr("What, and why")});
  tree_->setRootIsDecorated(false);
  tree_->setWordWrap(true);
  tree_->setUniformRowHeights(false);
  tree_->setAlternatingRowColors(true);
  tree_->header()->setStretchLastSection(true);
  tree_->setColumnWidth(0, 80);
  tree_->setTextElideMode(Qt::ElideNone);
  tree_->setItemDelegate(new WrappingDelegate(tree_));
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wrapped rows are measured at the column's width: measure again when it changes.
  connect(tree_->header(), &QHeaderView::sectionResized, tree_, [this] { tree_->doItemsLayout(); });
  layout->addWidget(tree_);
  // item is null when no row is current any more, as after a clear. Rows without a stored id, such
  // as notes and error boxes, read as 0 and emit nothing.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, kIdRole).toULongLong() != 0)
      emit processChosen(item->data(0, kIdRole).toULongLong());
  });
}

void WhyView::showStep(const Session& session) {
  // Cleared before the test for a step, so the start and an empty session show no rows from the
  // step before.
  tree_->clear();
  const Step* step = session.currentStep();
  if (!step) {
    heading_->setText(session.stepCount() == 0 ? tr("An empty session. Open a script (File > Open, "
                                                    "or drop one on the window), or act: "
                                                    "type a descriptor in the panel and click Ok; "
                                                    "every action becomes a line of the script.")
                                               : tr("The start: the window as it opens. Step "
                                                    "forward (Right) to see what each line does "
                                                    "and why."));
    return;
  }
  heading_->setText(tr("Step %1 of %2, line %3: %4")
                        .arg(session.current())
                        .arg(session.stepCount())
                        .arg(step->line)
                        .arg(qstr(step->text)));

  // A row: the kind of change, then what happened and, below it, why.
  const auto add = [&](const QString& kind, const QString& what, const QString& why,
                       const QColor& colour = {}) {
    // Constructing the item with the tree appends it, so rows stand in the order of the add calls:
    // notes, refusal, error boxes, events.
    auto* item =
        new QTreeWidgetItem(tree_, {kind, why.isEmpty() ? what : what + QLatin1Char('\n') + why});
    // The default colour is invalid and leaves the row in the palette's own colour.
    if (colour.isValid())
      for (int c = 0; c < 2; ++c) item->setForeground(c, colour);
    item->setToolTip(1, item->text(1));
    return item;
  };

  for (const std::string& note : session.notesBefore(session.current()))
    add(tr("note"), qstr(note), {}, Qt::darkGray);

  if (step->status != StepStatus::Done)
    add(step->status == StepStatus::Refused ? tr("refused") : tr("not run"), qstr(step->message),
        step->status == StepStatus::Refused
            ? tr("The line changed nothing; the session goes on with the next line.")
            : tr("The window closed at an earlier close line."),
        QColor(0xc6, 0x28, 0x28));
  for (const std::string& box : step->errorBoxes)
    add(tr("error box"), qstr(box), tr("The window would show this message."),
        QColor(0xe6, 0x51, 0x00));

  const Edition& edition = session.edition();
  for (const TraceEvent& e : session.currentEvents()) {
    QTreeWidgetItem* item = add(kindWord(e.kind), eventSummary(e), eventReason(e, edition));
    item->setData(0, kIdRole, static_cast<qulonglong>(e.process.id));
  }
  // A refused or skipped line already has its row, and so does an error box; notes do not count,
  // so a step with notes alone still gets this one.
  if (step->status == StepStatus::Done && session.currentEvents().empty() &&
      step->errorBoxes.empty())
    add({}, tr("No change in the lists."),
        tr("This line changes the panel or a selection only, or has no effect here."),
        Qt::darkGray);
}

}  // namespace procsim::lab::ui
