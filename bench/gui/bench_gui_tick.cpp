// SPDX-License-Identifier: GPL-3.0-or-later
// One quantum tick of a running system with 1,000 processes in the lists,
// handled and repainted: the timer's event, the logic's tick, the models'
// signals to the three views, and a synchronous repaint of the whole window.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimerEvent>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/list_view.h"
#include "app/program.h"
#include "app/window.h"
#include "core/device_table.h"
#include "editor/form.h"
#include "protocol/date_time.h"

namespace {

using procsim::Control;

struct Scene {
  procsim::FixedDateTime clock{"01.09.2004", "12:00:00"};
  procsim::Form form{procsim::kEdition4, clock};
  procsim::app::Window window{form};

  explicit Scene(int processes) {
    auto& panel = form.panel;
    for (int i = 0; i < processes; ++i) {
      panel.type(Control::Edit1, std::string("p").append(std::to_string(i)));
      panel.type(Control::Edit2, std::to_string(i % 200));
      panel.type(Control::Edit3, std::to_string(100 + i % 3000));
      // Every fifth process wants a device, so that some hold one and the
      // rest of them wait in the away list.
      const int device =
          i % 5 == 0 ? (i / 5) % procsim::DeviceTable::kRealDevices : procsim::DeviceTable::kBlank;
      panel.pick(0, device);
      if (panel.fileShown(0)) panel.type(Control::Edit4, "f");
      panel.type(Control::Edit8, "999");
      form.Label6Click();
    }
    window.show();
    QApplication::processEvents();
    form.Label9Click();  // "RunOs"
  }

  void tick() {
    QTimerEvent e(window.timer().timerId());
    QCoreApplication::sendEvent(&window.timer(), &e);
  }
};

Scene& scene() {
  static Scene s(1000);
  return s;
}

void TickAndRepaint(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.tick();
    s.window.repaint();
  }
  state.counters["away"] = static_cast<double>(s.form.away.count());
  state.counters["available"] = static_cast<double>(s.form.available.count());
}

void TickOnly(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.tick();
}

void RepaintOnly(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.window.repaint();
}

// A selected row in each hover list, kept while the rows move.
void TickAndRepaintWithSelection(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    state.PauseTiming();
    if (!s.form.away.selected() && s.form.away.count() > 3) s.form.away.select(s.form.away.item(3));
    if (!s.form.available.selected() && s.form.available.count() > 3)
      s.form.available.select(s.form.available.item(3));
    state.ResumeTiming();
    s.tick();
    s.window.repaint();
  }
}

BENCHMARK(TickAndRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(TickOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(TickAndRepaintWithSelection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  procsim::app::setUpApplication(app, procsim::kEdition4);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
