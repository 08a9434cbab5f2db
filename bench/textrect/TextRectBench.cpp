// The character rectangles a screen reader asks a field for (to follow the
// caret, to draw its focus, for each offset of a range), through the field's
// accessible text interface in the real window: the rectangle of every
// character of a text of N characters (reported per character) and the
// rectangle of the whole text at once. bench/textrect/run prints each as a
// ratio of the 100-character case of the same run: a constant cost per
// character stays near 1x however long the text.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>

#include <memory>

#include "AccessibleText.h"
#include "Controls.h"
#include "Startup.h"
#include "Unit1.h"

namespace {

std::unique_ptr<TpnlVisorPri> g_window;

QAccessibleTextInterface* FieldWithText(int length) {
    g_window->Edit1->setText(QString(length, QLatin1Char('8')));
    g_window->Edit1->setCursorPosition(length / 2);
    return QAccessible::queryAccessibleInterface(g_window->Edit1)->textInterface();
}

void EveryCharacterRect(benchmark::State& state) {
    const int length = int(state.range(0));
    QAccessibleTextInterface* text = FieldWithText(length);
    for (auto _ : state) {
        for (int i = 0; i < length; ++i) benchmark::DoNotOptimize(text->characterRect(i));
    }
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(EveryCharacterRect)->RangeMultiplier(10)->Range(100, 100000);

void WholeRangeRect(benchmark::State& state) {
    const int length = int(state.range(0));
    auto* text = dynamic_cast<limitcalc::ui::PieceTextInterface*>(FieldWithText(length));
    for (auto _ : state) benchmark::DoNotOptimize(text->RangeRect(0, length));
}
BENCHMARK(WholeRangeRect)->RangeMultiplier(10)->Range(100, 100000);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    limitcalc::ui::Application app(argc, argv);
    limitcalc::ui::SetUpApplication(app, "limitcalc");
    g_window = std::make_unique<TpnlVisorPri>();
    g_window->Timer1->SetEnabled(false);
    g_window->Timer8->SetEnabled(false);
    g_window->GroupBox1->show();
    g_window->show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
