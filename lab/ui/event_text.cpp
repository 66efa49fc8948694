#include "lab/ui/event_text.h"

#include <QObject>
#include <QStringList>

#include "core/device_table.h"
#include "lab/ui/text.h"

namespace procsim::lab::ui {

namespace {

QString devicesText(unsigned bits) {
  QStringList names;
  for (int d = 0; d < DeviceTable::kRealDevices; ++d)
    if ((bits >> d) & 1u) names << qstr(DeviceTable::text(d));
  return names.isEmpty() ? QObject::tr("no device") : names.join(QStringLiteral(", "));
}

QString name(const TracedProcess& p) { return qstr(p.name); }

QString ranks(const TracedProcess& a, const TracedProcess& b, const Edition& edition) {
  if (a.priority != b.priority || edition.runOutrank == RunOutrank::PriorityOnly)
    return QObject::tr("priority %1 against %2").arg(a.priority).arg(b.priority);
  return QObject::tr("equal priority %1, memory %2 against %3").arg(a.priority).arg(a.memory).arg(b.memory);
}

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

QString processText(const TracedProcess& process) {
  if (process.id == 0) return {};
  return QStringLiteral("%1 (%2)").arg(name(process)).arg(process.id);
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
    case TraceKind::Clock: return e.running ? QObject::tr("the clock starts") : QObject::tr("the clock stops");
    case TraceKind::Tick: return QObject::tr("quantum %1 begins").arg(e.tick);
    case TraceKind::Admit: return QObject::tr("%1 admitted to the available list").arg(p);
    case TraceKind::Wait: return QObject::tr("%1 keeps waiting").arg(p);
    case TraceKind::Evict: return QObject::tr("%1 evicted by %2").arg(p, name(e.by));
    case TraceKind::Io: return QObject::tr("%1 does an input/output operation, %2 left").arg(p).arg(e.left);
    case TraceKind::Release: return QObject::tr("%1 releases %2").arg(p, devicesText(e.devices));
    case TraceKind::Yield: return QObject::tr("%1 leaves the processor").arg(p);
    case TraceKind::Run: return QObject::tr("%1 takes the processor").arg(p);
    case TraceKind::Map: return QObject::tr("device map %1 → %2").arg(qstr(e.mapFrom), qstr(e.mapTo));
  }
  return {};
}

QString eventReason(const TraceEvent& e, const Edition& edition) {
  const QString p = name(e.process);
  switch (e.kind) {
    case TraceKind::New:
      return QObject::tr("\"Ok\" admits the new descriptor %1 with key %2; every new process waits first.").arg(p, qstr(e.key));
    case TraceKind::Edit:
      return QObject::tr("\"Ismenit\" loads %1 into the panel; \"Ok\" will complete the change.").arg(p);
    case TraceKind::Change:
      return edition.changeMovesToAway
                 ? QObject::tr("\"Ok\" completes the change; a changed process waits again in the away list.")
                 : QObject::tr("\"Ok\" completes the change in place; the row keeps its list.");
    case TraceKind::Cancel:
      return QObject::tr("The pending change of %1 ends without \"Ok\".").arg(p);
    case TraceKind::Delete: return QObject::tr("\"Ydalit\" deletes the selected row %1.").arg(p);
    case TraceKind::End: return QObject::tr("\"EndProc\" ends the running process %1.").arg(p);
    case TraceKind::Priority:
      return QObject::tr("\"%1\" steps the priority of %2 by one; its key becomes %3.")
          .arg(e.priorityTo > e.priorityFrom ? QStringLiteral("Up") : QStringLiteral("Down"), p, qstr(e.key));
    case TraceKind::Clock:
      return e.running ? QObject::tr("\"RunOs\" starts the quantum clock: every tick is one quantum.")
                       : QObject::tr("\"StopOs\" stops the quantum clock: ticks do nothing now.");
    case TraceKind::Tick: return QObject::tr("One second passes while the clock runs.");
    case TraceKind::Admit:
      if (e.took != 0)
        return QObject::tr("%1 outranks the holders of %2 and takes them.").arg(p, devicesText(e.took));
      return e.devices ? QObject::tr("Every device %1 wants is free: %2.").arg(p, devicesText(e.devices))
                       : QObject::tr("%1 wants no device, so nothing stops it.").arg(p);
    case TraceKind::Wait: {
      QStringList parts;
      for (const BusyDevice& b : e.busy) {
        QString part = QObject::tr("%1 is held by %2").arg(qstr(DeviceTable::text(b.device)), name(b.holder));
        if (edition.preemptsDevices)
          part += b.outranked ? QObject::tr(", whom %1 outranks").arg(p)
                              : QObject::tr(", and %1 does not outrank it (%2)").arg(p, ranks(e.process, b.holder, edition));
        parts << part;
      }
      return QObject::tr("%1 waits: %2.").arg(p, parts.join(QStringLiteral("; ")));
    }
    case TraceKind::Evict:
      return QObject::tr("%1 outranks %2 and wants %3; %2 goes back to the away list and releases %4.")
          .arg(name(e.by), p, devicesText(e.wanted), devicesText(e.devices));
    case TraceKind::Io: return QObject::tr("A quantum ends for %1: one input/output operation is done.").arg(p);
    case TraceKind::Release:
      return QObject::tr("The input/output count of %1 reached 0, so its devices are cleared.").arg(p);
    case TraceKind::Yield:
    case TraceKind::Run: {
      switch (e.cause) {
        case RotationCause::Quantum: return QObject::tr("A quantum ends: the processor goes to the first available process.");
        case RotationCause::Idle: return QObject::tr("The processor was free.");
        case RotationCause::End: return QObject::tr("The running process ended.");
        case RotationCause::Outranks:
          return e.rival.id ? QObject::tr("The first available process outranks the running one (%1).")
                                  .arg(e.kind == TraceKind::Run ? ranks(e.process, e.rival, edition)
                                                                : ranks(e.rival, e.process, edition))
                            : QObject::tr("The first available process outranks the running one.");
      }
      return {};
    }
    case TraceKind::Map: return QObject::tr("The busy devices changed.");
  }
  return {};
}

}  // namespace procsim::lab::ui
