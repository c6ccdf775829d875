#pragma once
#include "i18n/Language.h"
#include "monitor/Live_Report.h"
#include "monitor/Trend_Buffer.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <limits>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

namespace ui {

// "Trend": the chosen readings over a time window, one plot each, following the newest sample
// until paused or zoomed (drag across a plot). The history is kept while the page is hidden; the
// plots are drawn only while it shows.
class Trend_Page : public QWidget {
    Q_OBJECT
public:
    explicit Trend_Page(i18n::Language Language, QWidget* parent = nullptr);

    // One poll's readings.
    void Add_Sample(const monitor::Live_Report& report, const QDateTime& time);
    const monitor::Trend_Buffer& Buffer() const { return buffer_; }
    QStringList Chosen_Keys() const;
    // The points the plot of a reading now shows (empty when it is not chosen).
    std::vector<QPointF> Plotted(const QString& key) const;
    // The time range the plots show, ms since the epoch.
    std::pair<qint64, qint64> Shown_Range() const;

    QListWidget* Trend_Readings;     // checkable: which readings are plotted
    QComboBox* Trend_Window_Combo;   // 1 minute to 8 hours
    QPushButton* Trend_Pause_Command;
    QPushButton* Trend_Reset_Zoom_Command;
    QPushButton* Trend_Record_Command;  // checkable: recording to CSV
    QLabel* Trend_Record_Label;
    QCheckBox* Trend_Compact_Check;     // smaller plots, the time labels under the last one only

    static const QStringList Default_Keys;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Plot {
        QString key;
        class Trend_Plot* view;
    };
    // Lists a reading the first time it comes; true when it is one plotted from the start.
    bool Offer_Reading(const monitor::Reported_Reading& reading);
    void Rebuild_Plots();
    void Redraw();
    void On_Zoomed(qint64 from_ms, qint64 to_ms);
    void Set_Paused(bool paused);
    // The labelled ticks of the time axis, made again only when a tick comes or goes.
    const std::vector<std::pair<qint64, QString>>& Time_Labels(qint64 from, qint64 to);

    i18n::Language language_ = i18n::Language::English;
    monitor::Trend_Buffer buffer_;
    qint64 newest_ms_ = 0;
    qint64 drawn_to_ms_ = 0;  // the end of the window the plots last showed
    std::optional<qint64> frozen_to_ms_;                  // paused: the end of the window stays here
    std::optional<std::pair<qint64, qint64>> zoomed_;     // a range dragged across a plot
    std::vector<Plot> plots_;
    std::vector<std::pair<qint64, QString>> time_labels_;
    // The local clock's offset from UTC, looked up again every ten minutes (each lookup reads the
    // system's time zone).
    int utc_offset_s_ = 0;
    qint64 utc_offset_at_ms_ = std::numeric_limits<qint64>::min() / 2;
    struct Offered {
        QString title;  // "Generator L1-N voltage (V)"
        QListWidgetItem* item = nullptr;
    };
    QHash<QString, Offered> offered_;  // the readings in the list, by key
    QVBoxLayout* plot_layout_;
    QLabel* waiting_;  // in place of the plots until there are some
};

}  // namespace ui
