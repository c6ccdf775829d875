#pragma once
#include "monitor/Trend_Axes.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QRubberBand;

namespace ui {

// One reading of the trend: a title, a value scale, time labels and the line, painted directly
// (a second's sample repaints a few hundred points and a dozen labels, nothing more). A stretch
// dragged across it asks to zoom in on that time.
class Trend_Plot final : public QWidget {
    Q_OBJECT
public:
    explicit Trend_Plot(const QString& title, QWidget* parent = nullptr);

    void Set_Title(const QString& title);
    // The time shown (ms since the epoch) with the labels of its ticks, the value scale, and the
    // points (x in ms; a NaN y breaks the line).
    // `label_width`: the room for the value labels, the same for every plot of a page so that their
    // time axes line up (at least Label_Width(scale)).
    void Show(qint64 from_ms, qint64 to_ms, const std::vector<std::pair<qint64, QString>>& time_labels,
              const monitor::Value_Scale& scale, std::vector<QPointF> points, int label_width);
    int Label_Width(const monitor::Value_Scale& scale) const;
    // Without its time labels (a compact stack shows them under the last plot only).
    void Set_Time_Labels_Shown(bool shown);
    // Where the line is drawn, in the plot's own coordinates.
    QRectF Plot_Rect() const;
    const std::vector<QPointF>& Points() const { return points_; }
    const QString& Title() const { return title_; }
    // The width the line has, for how many points are worth drawing.
    int Line_Width() const;

signals:
    void Zoom_Requested(qint64 from_ms, qint64 to_ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qint64 Time_At(qreal x) const;

    QString title_;
    qint64 from_ms_ = 0, to_ms_ = 1;
    std::vector<std::pair<qint64, QString>> time_labels_;
    monitor::Value_Scale scale_;
    std::vector<QPointF> points_;
    QRubberBand* band_ = nullptr;
    int drag_from_ = -1;
    int label_width_ = 0;
    bool time_labels_shown_ = true;
};

}  // namespace ui
