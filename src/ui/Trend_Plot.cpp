/*
 * Paints one chart from the data last given to Show and turns a horizontal drag into a time range.
 * Plot_Rect derives the drawing area from the font, the labels and the widget's size, and
 * painting, mouse handling and Line_Width all go through it, so they agree on where the line lies.
 * The setters store their values and ask for a repaint; nothing is drawn outside paintEvent. A
 * finished drag only emits Zoom_Requested and leaves the shown range alone, so the receiver has to
 * answer with a new Show.
 */
#include "ui/Trend_Plot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRubberBand>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr int Margin = 4;
const QColor Line_Colour(32, 110, 180), Grid_Colour(225, 225, 225), Frame_Colour(150, 150, 150), Text_Colour(60, 60, 60);

// For 0.05 the negated logarithm is about 1.3, rounded up to 2 decimals. For 0.01 it is 2, and the
// small 1e-9 keeps rounding noise from pushing it to 3. Six decimals is the limit.
QString Value_Label(double value, double interval)
{
    // As many decimals as the interval needs: 0.2 → "0.4", 25 → "100".
    const int decimals = interval >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(interval) - 1e-9)));
    return QString::number(value, 'f', decimals);
}
}  // namespace

Trend_Plot::Trend_Plot(const QString& title, QWidget* parent) : QWidget(parent), title_(title)
{
    // Tells Qt not to clear the background, so paintEvent must cover the whole widget itself, as
    // its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(150);
    setCursor(Qt::CrossCursor);
}

void Trend_Plot::Set_Title(const QString& title)
{
    title_ = title;
    update();
}

void Trend_Plot::Show(qint64 from_ms, qint64 to_ms, const std::vector<std::pair<qint64, QString>>& time_labels,
                      const monitor::Value_Scale& scale, std::vector<QPointF> points, int label_width)
{
    label_width_ = label_width;
    from_ms_ = from_ms;
    // Keeps the range at least 1 ms long, because paintEvent divides by it.
    to_ms_ = std::max(to_ms, from_ms + 1);
    time_labels_ = time_labels;
    scale_ = scale;
    points_ = std::move(points);
    update();
}

int Trend_Plot::Line_Width() const { return std::max(1, int(Plot_Rect().width())); }

// Steps through the same values as the grid loop in paintEvent, so the two must change together.
// The tolerance of a millionth of an interval keeps the top label when repeated addition lands
// just above scale.high.
int Trend_Plot::Label_Width(const monitor::Value_Scale& scale) const
{
    const QFontMetrics metrics(font());
    int width = 0;
    for (double v = scale.low; v <= scale.high + scale.interval * 1e-6; v += scale.interval)
        width = std::max(width, metrics.horizontalAdvance(Value_Label(v, scale.interval)));
    return width;
}

void Trend_Plot::Set_Time_Labels_Shown(bool shown)
{
    time_labels_shown_ = shown;
    update();
}

// With a font 16 pixels high and a widget of 150, the area runs from 24 to 126, or to 146 without
// time labels. On the right, half a time label is left free so that a label centred on the edge
// fits. The area stays at least one pixel wide and high, since others divide by its width.
QRectF Trend_Plot::Plot_Rect() const
{
    const QFontMetrics metrics(font());
    const int label_width = std::max(label_width_, Label_Width(scale_));
    const qreal top = Margin + metrics.height() + Margin;
    const qreal left = Margin + label_width + Margin;
    const qreal bottom = height() - Margin - (time_labels_shown_ ? metrics.height() + Margin : 0);
    const qreal right = width() - Margin - metrics.horizontalAdvance(QStringLiteral("00:00:00")) / 2;
    return QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
}

// The inverse of x_of in paintEvent. With the area starting at 50 and 200 wide, x = 100 is a
// quarter of the way, so 15'000 ms into a one-minute range. Positions outside the area are clamped
// to its ends.
qint64 Trend_Plot::Time_At(qreal x) const
{
    const QRectF area = Plot_Rect();
    const qreal share = std::clamp((x - area.left()) / area.width(), 0.0, 1.0);
    return from_ms_ + qint64(std::llround(share * double(to_ms_ - from_ms_)));
}

void Trend_Plot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QFontMetrics metrics(font());
    const QRectF area = Plot_Rect();
    const auto x_of = [&](double ms) { return area.left() + (ms - from_ms_) / double(to_ms_ - from_ms_) * area.width(); };
    // The tiny lower bound keeps y_of from dividing by zero when low and high are equal.
    const double span = std::max(scale_.high - scale_.low, 1e-12);
    const auto y_of = [&](double v) { return area.bottom() - (v - scale_.low) / span * area.height(); };

    painter.setPen(Text_Colour);
    painter.drawText(QRectF(0, Margin, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, title_);

    // Grid and labels: values on the left, times below.
    for (double v = scale_.low; v <= scale_.high + scale_.interval * 1e-6; v += scale_.interval) {
        const qreal y = std::round(y_of(v));
        painter.setPen(Grid_Colour);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(Text_Colour);
        painter.drawText(QRectF(Margin, y - metrics.height() / 2.0, area.left() - 2 * Margin, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, Value_Label(v, scale_.interval));
    }
    for (const auto& [ms, label] : time_labels_) {
        const qreal x = std::round(x_of(double(ms)));
        painter.setPen(Grid_Colour);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        if (!time_labels_shown_) continue;
        painter.setPen(Text_Colour);
        const int w = metrics.horizontalAdvance(label);
        painter.drawText(QRectF(x - w / 2.0 - 1, area.bottom() + Margin, w + 2, metrics.height()), Qt::AlignCenter, label);
    }
    painter.setPen(Frame_Colour);
    painter.drawRect(area);

    // The line, a polyline per stretch without a gap.
    painter.setClipRect(area.adjusted(0, -1, 1, 1));
    painter.setPen(QPen(Line_Colour, 1));
    QPolygonF stretch;
    // A polyline needs two points, so a lone sample between two gaps is drawn as a dot.
    const auto flush = [&] {
        if (stretch.size() == 1) painter.drawPoint(stretch.front());
        else if (stretch.size() > 1) painter.drawPolyline(stretch);
        stretch.clear();
    };
    for (const QPointF& p : points_) {
        if (std::isnan(p.y())) flush();
        else stretch << QPointF(x_of(p.x()), y_of(p.y()));
    }
    // The last stretch has no NaN after it to trigger the drawing.
    flush();
}

void Trend_Plot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A value of 0 or more marks a drag in progress; -1 means none, and the move and release
    // handlers then pass the event on.
    drag_from_ = int(event->position().x());
    if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, this);
    const QRectF area = Plot_Rect();
    band_->setGeometry(QRect(drag_from_, int(area.top()), 0, int(area.height())));
    band_->show();
}

void Trend_Plot::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_from_ < 0 || !band_) return QWidget::mouseMoveEvent(event);
    const QRectF area = Plot_Rect();
    const int x = int(event->position().x());
    band_->setGeometry(QRect(std::min(x, drag_from_), int(area.top()), std::abs(x - drag_from_), int(area.height())));
}

void Trend_Plot::mouseReleaseEvent(QMouseEvent* event)
{
    if (drag_from_ < 0) return QWidget::mouseReleaseEvent(event);
    // A drag may go either way: pressed at 120 and released at 80, it gives 80 to 120.
    const int from = std::min(drag_from_, int(event->position().x()));
    const int to = std::max(drag_from_, int(event->position().x()));
    drag_from_ = -1;
    if (band_) band_->hide();
    if (to - from >= 5) emit Zoom_Requested(Time_At(from), Time_At(to));  // a click is no zoom
}

}  // namespace ui
