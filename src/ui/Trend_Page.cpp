/*
 * Plots the ticked readings as a stack of charts that share one time range and one label width.
 * Add_Sample stores each poll's numbers in a buffer, lists readings it has not met before, and
 * redraws once the picture would visibly move. Rebuild_Plots makes the chart widgets from the
 * ticked list items, while Redraw fills the existing ones from the buffer, so charts can be thrown
 * away without losing history. Zoom and pause are two optional values that Shown_Range weighs
 * against the newest sample; the controls change them and then call Redraw.
 */
#include "ui/Trend_Page.h"

#include "i18n/Language.h"
#include "monitor/Trend_Axes.h"
#include "ui/Trend_Plot.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {
using B = i18n::Bilingual;
const B Readings_Caption{"Readings", "数据"}, Window_Caption{"Time window", "时间范围"}, Pause_Text{"Pause", "暂停"}, Resume_Text{"Resume", "继续"},
    Reset_Zoom_Text{"Reset zoom", "复原缩放"}, Record_Text{"Record CSV...", "记录 CSV..."},
    Stop_Record_Text{"Stop recording", "停止记录"},
    Compact_Text{"Compact", "紧凑"},
    Zoom_Hint{"Drag across a plot to zoom in on a stretch of time.", "在曲线上拖动可放大一段时间。"},
    Waiting_Text{"The plots start with the module's first readings.", "收到模块的第一组数据后开始绘图。"};

struct Window_Choice {
    B text;
    qint64 ms;
};
const Window_Choice Windows[] = {{{"1 minute", "1 分钟"}, 60'000},       {{"5 minutes", "5 分钟"}, 300'000},
                                 {{"15 minutes", "15 分钟"}, 900'000},  {{"1 hour", "1 小时"}, 3'600'000},
                                 {{"4 hours", "4 小时"}, 14'400'000},   {{"8 hours", "8 小时"}, 28'800'000}};
// An index into Windows: 1 is the five-minute entry. Putting a choice in front of it shifts the
// default.
constexpr int Default_Window = 1;
constexpr int Key_Role = Qt::UserRole;
// The floor for the number of buckets Redraw asks for; at three pixels a bucket it takes effect
// for lines narrower than 300 pixels.
constexpr int Min_Buckets = 100;
constexpr int Plot_Min_Height = 150;
constexpr int Compact_Plot_Height = 80;  // a compact stack: the title, a few grid lines, no time labels but the last

// The plots scroll when they do not fit: the page asks for the same room however many there are,
// so ticking readings never makes the window grow.
class Plot_Area final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return {480, 2 * Plot_Min_Height}; }
    QSize minimumSizeHint() const override { return {240, Plot_Min_Height}; }
};
}  // namespace

// Looked up only when a reading is first listed, to decide whether it starts ticked. A key that
// never arrives in a report has no effect.
const QStringList Trend_Page::Default_Keys = {QStringLiteral("generator_voltage_1"), QStringLiteral("generator_frequency"),
                                              QStringLiteral("load_current_1"), QStringLiteral("engine_temperature"),
                                              QStringLiteral("oil_pressure")};

Trend_Page::Trend_Page(i18n::Language Language, QWidget* parent) : QWidget(parent), language_(Language)
{
    setObjectName(QStringLiteral("Trend_Page"));
    Trend_Readings = Named<QListWidget>(this, QStringLiteral("Trend_Readings"));
    Trend_Readings->setMaximumWidth(240);
    Trend_Window_Combo = Named<QComboBox>(this, QStringLiteral("Trend_Window_Combo"));
    // The length in milliseconds travels as the item's data; Shown_Range and Add_Sample read it
    // back with currentData().
    for (const Window_Choice& w : Windows) Trend_Window_Combo->addItem(w.text.Pick(Language), w.ms);
    Trend_Window_Combo->setCurrentIndex(Default_Window);
    Trend_Pause_Command = Button(this, QStringLiteral("Trend_Pause_Command"), Pause_Text.Pick(Language));
    Trend_Pause_Command->setCheckable(true);
    Trend_Reset_Zoom_Command = Button(this, QStringLiteral("Trend_Reset_Zoom_Command"), Reset_Zoom_Text.Pick(Language));
    Trend_Reset_Zoom_Command->setEnabled(false);
    Trend_Record_Command = Button(this, QStringLiteral("Trend_Record_Command"), Record_Text.Pick(Language));
    Trend_Record_Command->setCheckable(true);
    Trend_Compact_Check = Named<QCheckBox>(this, QStringLiteral("Trend_Compact_Check"));
    Trend_Compact_Check->setText(Compact_Text.Pick(Language));
    Trend_Record_Label = Label(this, QStringLiteral("Trend_Record_Label"), QStringLiteral(" "));
    Trend_Record_Label->setStyleSheet(QStringLiteral("color: #555;"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(Window_Caption.Pick(Language), this));
    controls->addWidget(Trend_Window_Combo);
    controls->addWidget(Trend_Pause_Command);
    controls->addWidget(Trend_Reset_Zoom_Command);
    controls->addWidget(Trend_Compact_Check);
    controls->addSpacing(24);
    controls->addWidget(Trend_Record_Command);
    controls->addWidget(Trend_Record_Label, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(Readings_Caption.Pick(Language), this));
    side->addWidget(Trend_Readings, 1);
    QLabel* hint = new QLabel(Zoom_Hint.Pick(Language), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #666;"));
    side->addWidget(hint);

    auto* plot_area = new Plot_Area(this);
    plot_area->setObjectName(QStringLiteral("Trend_Plot_Area"));
    plot_area->setWidgetResizable(true);
    plot_area->setFrameShape(QFrame::NoFrame);
    plot_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* plots = new QWidget;
    plot_layout_ = new QVBoxLayout(plots);
    plot_layout_->setContentsMargins(0, 0, 0, 0);
    plot_layout_->setSpacing(2);
    waiting_ = Label(plots, QStringLiteral("Trend_Waiting_Label"), Waiting_Text.Pick(Language));
    waiting_->setAlignment(Qt::AlignCenter);
    waiting_->setStyleSheet(QStringLiteral("color: #666;"));
    // The waiting text lives in the same layout as the charts; Rebuild_Plots hides it as soon as
    // there is one chart and shows it again when the last is unticked.
    plot_layout_->addWidget(waiting_);
    plot_area->setWidget(plots);
    auto* body = new QHBoxLayout;
    body->addLayout(side);
    body->addWidget(plot_area, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(body, 1);

    // itemChanged reports a new text as well as a new tick, so a title changed by Offer_Reading
    // also ends up in Rebuild_Plots.
    connect(Trend_Readings, &QListWidget::itemChanged, this, [this] { Rebuild_Plots(); });
    connect(Trend_Compact_Check, &QCheckBox::toggled, this, [this] { Rebuild_Plots(); });
    // A new window length ends a zoom but not a pause: frozen_to_ms_ stays, so the new length is
    // counted back from the moment of pausing.
    connect(Trend_Window_Combo, &QComboBox::currentIndexChanged, this, [this] {
        zoomed_.reset();
        Trend_Reset_Zoom_Command->setEnabled(false);
        Redraw();
    });
    connect(Trend_Pause_Command, &QPushButton::toggled, this, &Trend_Page::Set_Paused);
    // Changes the caption only. Trend_Recorder listens to the same signal to open and close the
    // file.
    connect(Trend_Record_Command, &QPushButton::toggled, this,
            [this](bool on) { Trend_Record_Command->setText((on ? Stop_Record_Text : Record_Text).Pick(language_)); });
    // The zoom is cleared first, so that the redraw made by Set_Paused already shows the ordinary
    // window. Unchecking the pause button emits toggled only if it was checked, hence the explicit
    // Redraw for a zoom without a pause.
    connect(Trend_Reset_Zoom_Command, &QPushButton::clicked, this, [this] {
        zoomed_.reset();
        Trend_Reset_Zoom_Command->setEnabled(false);
        Trend_Pause_Command->setChecked(false);
        Redraw();
    });
}

// Runs for every poll, whether or not the page is visible, paused or zoomed: the buffer and the
// list are brought up to date first, and only then is it decided whether anything needs drawing.
void Trend_Page::Add_Sample(const monitor::Live_Report& report, const QDateTime& time)
{
    newest_ms_ = time.toMSecsSinceEpoch();
    bool new_plot = false;
    // One stale reading is enough to mark a gap at this time, and the gap goes in before any value
    // of the same poll.
    const bool stale = std::any_of(report.readings.begin(), report.readings.end(),
                                   [](const monitor::Reported_Reading& r) { return r.validity == monitor::Validity::Stale; });
    if (stale) buffer_.Add_Gap(newest_ms_);
    for (const monitor::Reported_Reading& r : report.readings) {
        // A reading without a number is neither stored nor listed, so it first appears in the list
        // with its first numeric value.
        if (!r.number) continue;
        buffer_.Add(r.key, newest_ms_, *r.number);
        // Offer_Reading must stand to the left of ||. The other way round, the first new plot
        // would short-circuit the call and the remaining readings of this poll would not be
        // listed.
        new_plot = Offer_Reading(r) || new_plot;
    }
    if (new_plot) Rebuild_Plots();
    // The plots move on once a pixel's worth of time has passed: over eight hours that is about
    // half a minute, and redrawing every second would only repaint the same picture.
    if (frozen_to_ms_ || zoomed_ || plots_.empty()) return;
    // Eight hours on a chart 960 pixels wide give 28'800'000 / 960 = 30'000 ms; five minutes on
    // 600 pixels give 500 ms, so a sample each second always redraws. The lower bound of 1 avoids
    // a division by zero.
    const qint64 pixel_ms = Trend_Window_Combo->currentData().toLongLong() / std::max(1, plots_.front().view->width());
    // After Rebuild_Plots on a visible page drawn_to_ms_ already equals newest_ms_, so the same
    // sample is not drawn twice. On a hidden page Redraw returns without moving drawn_to_ms_, and
    // showEvent catches up.
    if (newest_ms_ - drawn_to_ms_ >= pixel_ms) Redraw();
}

// A key already in offered_ can at most change its title and returns false. A new key is appended
// to the list, and the result tells Add_Sample whether a chart has to be made for it.
bool Trend_Page::Offer_Reading(const monitor::Reported_Reading& reading)
{
    // The run time reads "h:min" in the window; as a number it is in minutes.
    const QString unit = reading.key == QLatin1String("run_time") ? QStringLiteral("min") : reading.unit;
    const QString title = unit.isEmpty() ? reading.name : QStringLiteral("%1 (%2)").arg(reading.name, unit);
    if (const auto offered = offered_.find(reading.key); offered != offered_.end()) {
        // The name follows the voltage mode and the configured units.
        if (offered->title != title) {
            // The stored title has to change before the item's text: setText emits itemChanged,
            // which runs Rebuild_Plots at once, and that takes the chart titles from offered_.
            offered->title = title;
            offered->item->setText(title);
            for (Plot& plot : plots_)
                if (plot.key == reading.key) plot.view->Set_Title(title);
        }
        return false;
    }
    auto* item = new QListWidgetItem(title);
    item->setData(Key_Role, reading.key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Keeps itemChanged from reaching Rebuild_Plots while the item is set up and has no entry in
    // offered_ yet. Add_Sample rebuilds once for the whole poll instead.
    const QSignalBlocker quiet(Trend_Readings);
    item->setCheckState(Default_Keys.contains(reading.key) ? Qt::Checked : Qt::Unchecked);
    Trend_Readings->addItem(item);
    offered_.insert(reading.key, {title, item});
    return item->checkState() == Qt::Checked;
}

// The keys come in list order, which is the order in which the readings first arrived, not the
// order of ticking.
QStringList Trend_Page::Chosen_Keys() const
{
    QStringList keys;
    for (int i = 0; i < Trend_Readings->count(); ++i)
        if (Trend_Readings->item(i)->checkState() == Qt::Checked) keys << Trend_Readings->item(i)->data(Key_Role).toString();
    return keys;
}

// Starts from nothing each time, so the charts follow the list order: a reading ticked late still
// takes its place between its neighbours. Deleting a chart also takes it out of the layout.
void Trend_Page::Rebuild_Plots()
{
    for (Plot& plot : plots_) delete plot.view;
    plots_.clear();
    for (int i = 0; i < Trend_Readings->count(); ++i) {
        QListWidgetItem* item = Trend_Readings->item(i);
        if (item->checkState() != Qt::Checked) continue;
        Plot plot;
        plot.key = item->data(Key_Role).toString();
        // Made without a parent; addWidget below hands it to the scrolled widget, which then owns
        // it.
        plot.view = new Trend_Plot(offered_.value(plot.key).title);
        plot.view->setObjectName(QStringLiteral("Trend_Chart(%1)").arg(plot.key));
        plot.view->setMinimumHeight(Trend_Compact_Check->isChecked() ? Compact_Plot_Height : Plot_Min_Height);
        connect(plot.view, &Trend_Plot::Zoom_Requested, this, &Trend_Page::On_Zoomed);
        plot_layout_->addWidget(plot.view);
        plots_.push_back(plot);
    }
    // Stacked plots share the time axis: a compact stack labels it under the last plot only.
    for (size_t i = 0; i < plots_.size(); ++i)
        plots_[i].view->Set_Time_Labels_Shown(!Trend_Compact_Check->isChecked() || i + 1 == plots_.size());
    waiting_->setVisible(plots_.empty());
    Redraw();
}

// A zoom outranks a pause, and a pause outranks the newest sample. With a one-minute window and an
// end of 1'000'000 the range is 940'000 to 1'000'000.
std::pair<qint64, qint64> Trend_Page::Shown_Range() const
{
    if (zoomed_) return *zoomed_;
    const qint64 to = frozen_to_ms_.value_or(newest_ms_);
    return {to - Trend_Window_Combo->currentData().toLongLong(), to};
}

std::vector<QPointF> Trend_Page::Plotted(const QString& key) const
{
    for (const Plot& plot : plots_)
        if (plot.key == key) {
            std::vector<QPointF> points;
            // The NaN points only mark breaks in the line, so they are left out here.
            for (const QPointF& p : plot.view->Points())
                if (!std::isnan(p.y())) points.push_back(p);
            return points;
        }
    return {};
}

void Trend_Page::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Redraw does nothing while the page is hidden, so the charts have to catch up with the buffer
    // here.
    Redraw();
}

// Works in two passes. The first fetches points and scales and finds the widest value label; only
// when that is known for the whole stack can the second hand each chart its data, or the time axes
// would not line up.
void Trend_Page::Redraw()
{
    if (!isVisible() || plots_.empty()) return;
    const auto [from, to] = Shown_Range();
    const std::vector<std::pair<qint64, QString>>& labels = Time_Labels(from, to);
    struct Drawn {
        std::vector<QPointF> points;
        monitor::Value_Scale scale;
    };
    std::vector<Drawn> drawn;
    int label_width = 0;  // the widest value labels of any plot: every time axis starts there
    for (const Plot& plot : plots_) {
        // A bucket's low and high for about every three pixels: a finer line would not show.
        const int buckets = std::max(Min_Buckets, plot.view->Line_Width() / 3);
        std::vector<QPointF> points = buffer_.Points(plot.key, from, to, buckets);
        // Starting from opposite infinities lets the first real value replace both. If the range
        // holds no value, Nice_Value_Scale receives lowest above highest.
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        for (const QPointF& p : points)
            if (!std::isnan(p.y())) {
                lowest = std::min(lowest, p.y());
                highest = std::max(highest, p.y());
            }
        const monitor::Value_Scale scale = monitor::Nice_Value_Scale(lowest, highest);
        label_width = std::max(label_width, plot.view->Label_Width(scale));
        drawn.push_back({std::move(points), scale});
    }
    for (size_t i = 0; i < plots_.size(); ++i)
        plots_[i].view->Show(from, to, labels, drawn[i].scale, std::move(drawn[i].points), label_width);
    drawn_to_ms_ = to;
}

// Returns a reference to the cached labels, which the next call may rewrite. The ticks are
// computed every time, but the costlier formatting is skipped when their times match the cached
// ones.
const std::vector<std::pair<qint64, QString>>& Trend_Page::Time_Labels(qint64 from, qint64 to)
{
    // The distance is taken as an absolute value because a zoom can also jump back in time. The
    // starting value lies far in the past to force the first lookup, and is half the minimum so
    // that the subtraction does not overflow.
    if (std::abs(to - utc_offset_at_ms_) > 600'000) {
        utc_offset_s_ = QDateTime::fromMSecsSinceEpoch(to).offsetFromUtc();
        utc_offset_at_ms_ = to;
    }
    const std::vector<qint64> ticks = monitor::Time_Ticks(from, to, utc_offset_s_);
    const bool same = ticks.size() == time_labels_.size() &&
                      std::equal(ticks.begin(), ticks.end(), time_labels_.begin(),
                                 [](qint64 t, const std::pair<qint64, QString>& l) { return t == l.first; });
    if (!same) {
        // A range of exactly one hour still shows seconds; the four-hour and eight-hour windows
        // show hours and minutes only.
        const QString format = to - from > 3'600'000 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
        time_labels_.clear();
        for (qint64 tick : ticks) time_labels_.emplace_back(tick, QDateTime::fromMSecsSinceEpoch(tick).toString(format));
    }
    return time_labels_;
}

void Trend_Page::On_Zoomed(qint64 from_ms, qint64 to_ms)
{
    // A stretch dragged across one plot: every plot shows it, in full detail, and stops following.
    zoomed_ = {from_ms, to_ms};
    Trend_Reset_Zoom_Command->setEnabled(true);
    // Redraw keeps the chart widgets. Rebuild_Plots would delete the one that sent this signal
    // while it is still inside its mouse handler.
    Redraw();
}

// Pausing only pins the end of the range; Add_Sample goes on storing, so resuming jumps to the
// newest sample with the time in between filled in.
void Trend_Page::Set_Paused(bool paused)
{
    Trend_Pause_Command->setText((paused ? Resume_Text : Pause_Text).Pick(language_));
    if (paused) frozen_to_ms_ = newest_ms_;
    else frozen_to_ms_.reset();
    Redraw();
}

}  // namespace ui
