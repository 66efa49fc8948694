// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/ui/event_text.h"

#include <QObject>
#include <QStringList>

#include "core/device_table.h"
#include "lab/ui/text.h"
#include "trace/reasons.h"

namespace procsim::lab::ui {

namespace {

QString devicesText(unsigned bits) {
  QStringList names;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((bits >> d) & 1u) names << qstr(DeviceTable::text(d));
  return names.isEmpty() ? QObject::tr("no device") : names.join(QStringLiteral(", "));
}

QString name(const TracedProcess& p) { return qstr(p.name); }

}  // namespace

QString kindWord(TraceKind kind) {
  switch (kind) {
    case TraceKind::New: return QStringLiteral("new");
    case TraceKind::Edit: return QStringLiteral("edit");
    case TraceKind::Change: return QStringLiteral("change");
    case TraceKind::Cancel: return QStringLiteral("cancel");
    case TraceKind::Delete: return QStringLiteral("delete");
    case TraceKind::End: return QStringLiteral("end");
    case TraceKind::Priority: return QStringLiteral("priority");
    case TraceKind::Clock: return QStringLiteral("clock");
    case TraceKind::Tick: return QStringLiteral("tick");
    case TraceKind::Admit: return QStringLiteral("admit");
    case TraceKind::Wait: return QStringLiteral("wait");
    case TraceKind::Evict: return QStringLiteral("evict");
    case TraceKind::Io: return QStringLiteral("io");
    case TraceKind::Release: return QStringLiteral("release");
    case TraceKind::Yield: return QStringLiteral("yield");
    case TraceKind::Run: return QStringLiteral("run");
    case TraceKind::Map: return QStringLiteral("map");
  }
  return {};
}

QString eventSummary(const TraceEvent& e) {
  const QString p = name(e.process);
  switch (e.kind) {
    case TraceKind::New: return QObject::tr("%1 enters the away list").arg(p);
    case TraceKind::Edit: return QObject::tr("change of %1 begins (%2 list)").arg(p, qstr(e.list));
    case TraceKind::Change:
      return QObject::tr("%1 changed, %2 → %3").arg(qstr(e.was), qstr(e.from), qstr(e.to));
    case TraceKind::Cancel: return QObject::tr("change of %1 forgotten").arg(p);
    case TraceKind::Delete: return QObject::tr("%1 deleted from the %2 list").arg(p, qstr(e.from));
    case TraceKind::End: return QObject::tr("%1 ended").arg(p);
    case TraceKind::Priority:
      return QObject::tr("%1: priority %2 → %3").arg(p).arg(e.priorityFrom).arg(e.priorityTo);
    case TraceKind::Clock:
      return e.running ? QObject::tr("the clock starts") : QObject::tr("the clock stops");
    case TraceKind::Tick: return QObject::tr("quantum %1 begins").arg(e.tick);
    case TraceKind::Admit: return QObject::tr("%1 admitted to the available list").arg(p);
    case TraceKind::Wait: return QObject::tr("%1 keeps waiting").arg(p);
    case TraceKind::Evict: return QObject::tr("%1 evicted by %2").arg(p, name(e.by));
    case TraceKind::Io:
      return QObject::tr("%1 does an input/output operation, %2 left").arg(p).arg(e.left);
    case TraceKind::Release: return QObject::tr("%1 releases %2").arg(p, devicesText(e.devices));
    case TraceKind::Yield: return QObject::tr("%1 leaves the processor").arg(p);
    case TraceKind::Run: return QObject::tr("%1 takes the processor").arg(p);
    case TraceKind::Map:
      return QObject::tr("device map %1 → %2").arg(qstr(e.mapFrom), qstr(e.mapTo));
  }
  return {};
}

QString eventReason(const TraceEvent& e, const Edition& edition) {
  return qstr(reason(e, edition));
}

}  // namespace procsim::lab::ui
