/*
 * Draws a sender curve into an image with QPainter: it converts the stored point texts to numbers,
 * chooses an end for each axis, and then paints grid, frame, captions, line and dots in that
 * order, each over the one before. Both axes start at 0, and one mapping from values to pixels
 * serves the line and the dots. The unit spelling used for the captions is also offered to the
 * report's tables, so plot and table agree.
 */
#include "report/Curve_Plot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace report {

QString Unit_Spelling(const QString& caption)
{
    // Matched whole and with case after trimming: " Kpa " becomes "kPa", while a caption not
    // listed is returned trimmed.
    static const std::pair<const char*, const char*> spellings[] = {{"Vol", "V"}, {"Ohms", "Ω"}, {"Kpa", "kPa"}};
    const QString unit = caption.trimmed();
    for (const auto& [from, to] : spellings)
        if (unit == QLatin1String(from)) return QString::fromUtf8(to);
    return unit;
}

namespace {
// A round upper end for an axis: 1, 2 or 5 times a power of ten, at least `value`.
double Round_Up(double value)
{
    // The logarithm needs a positive number. Returning 1 also keeps the axis from having no
    // length, which would mean dividing by zero when points are placed.
    if (value <= 0) return 1;
    // For 340 the power is 100, and the steps 100, 200 and 500 are tried until 500 is large
    // enough; 7 gives 10.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= value) return step * power;
    return 10 * power;
}

QString Axis_Number(double v) { return QString::number(v, 'g', 6); }
}  // namespace

QImage Plot_Curve(const curves::SenderCurve& curve, const curves::Curve_Editor_Setup& setup, QSize size)
{
    std::array<QPointF, curves::Curve_Points> points;
    double max_signal = 0, max_reading = 0;
    for (int k = 0; k < curves::Curve_Points; ++k) {
        points[k] = {curve.SignalPoints[k].toDouble(), curve.ReadingPoints[k].toDouble()};
        max_signal = std::max(max_signal, points[k].x());
        max_reading = std::max(max_reading, points[k].y());
    }
    // The reading axis is the editor's scale unless a point lies beyond it.
    const double x_end = Round_Up(max_signal);
    // With a full scale of 10, a highest reading of 8 keeps the axis at 10, and one of 12 takes it
    // to 20.
    const double y_end = setup.full_scale > 0 && max_reading <= setup.full_scale ? setup.full_scale : Round_Up(max_reading);

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(std::max(10, size.height() / 22));
    p.setFont(font);
    const int text_h = p.fontMetrics().height();
    // Leaves the width of five digits on either side, for the numbers at the left and the last one
    // centred under the right edge, and two and a half text lines below.
    const QRectF plot(p.fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12, text_h * 1.5,
                      size.width() - p.fontMetrics().horizontalAdvance(QStringLiteral("00000")) * 2 - 12,
                      size.height() - text_h * 4);
    // The vertical term is subtracted because y grows downwards in an image.
    const auto at = [&](QPointF v) {
        return QPointF(plot.left() + plot.width() * v.x() / x_end, plot.bottom() - plot.height() * v.y() / y_end);
    };

    // Grid, axes and their numbers.
    constexpr int Divisions = 5;
    // Runs to i == Divisions, which gives six lines for five divisions; an axis ending at 500 is
    // numbered 0, 100 and so on up to 500.
    for (int i = 0; i <= Divisions; ++i) {
        const double x = plot.left() + plot.width() * i / Divisions, y = plot.bottom() - plot.height() * i / Divisions;
        // Set again in each round because the numbers below switch the pen to black.
        p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(x - 40, plot.bottom() + 4, 80, text_h), Qt::AlignHCenter | Qt::AlignTop,
                   Axis_Number(x_end * i / Divisions));
        p.drawText(QRectF(0, y - text_h / 2.0, plot.left() - 6, text_h), Qt::AlignRight | Qt::AlignVCenter,
                   Axis_Number(y_end * i / Divisions));
    }
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(plot);
    p.drawText(QRectF(plot.left(), 0, plot.width(), text_h * 1.4), Qt::AlignLeft | Qt::AlignVCenter, Unit_Spelling(setup.unit_text));
    p.drawText(QRectF(plot.left(), plot.bottom() + text_h * 1.3, plot.width(), text_h * 1.4),
               Qt::AlignRight | Qt::AlignVCenter, Unit_Spelling(setup.signal_unit));

    // The curve, point by point in the order it is stored.
    QPainterPath path(at(points[0]));
    for (int k = 1; k < curves::Curve_Points; ++k) path.lineTo(at(points[k]));
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 2.5));
    p.drawPath(path);
    // Set after the line is drawn; with a brush in place drawPath would fill the area the curve
    // encloses.
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    for (const QPointF& v : points) p.drawEllipse(at(v), 4, 4);
    return image;
}

}  // namespace report
