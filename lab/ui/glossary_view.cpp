// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/glossary_view.h"

#include "lab/ui/text.h"
#include "trace/glossary.h"

namespace procsim::lab::ui {

// Shows an edition's glossary as HTML, rebuilt only when the edition changes; links are not
// followed.
GlossaryView::GlossaryView(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("glossary"));
  setAccessibleName(tr("Glossary of the words of the reasons"));
  setOpenLinks(false);
}

void GlossaryView::showEdition(const Edition& edition) {
  // Editions are compared by address, so the same object must be passed again for the rebuild to
  // be skipped.
  if (shown_ == &edition) return;
  shown_ = &edition;
  QString html;
  for (const GlossaryEntry& entry : glossary(edition))
    html += QStringLiteral("<p><b>%1</b>: %2</p>")
                .arg(qstr(entry.term).toHtmlEscaped(), qstr(entry.meaning).toHtmlEscaped());
  setHtml(html);
}

}  // namespace procsim::lab::ui
