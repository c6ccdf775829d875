/*
 * Paints the small state widgets of the live view and makes its labels for readings and units. A
 * lamp holds a colour and repaints when it changes. A contact symbol draws its fixed terminals
 * itself and lays two child strokes over them, of which Show_Closed() leaves one visible. The
 * strokes and the symbol work out the same baseline separately, so their geometry has to be
 * changed together.
 */
#include "ui/Indicators.h"

#include <algorithm>
#include <QFont>
#include <QPalette>
#include <QPainter>
#include <QStackedLayout>

namespace ui {

Lamp::Lamp(QWidget* parent, const QString& name, Shape shape, int diameter)
    : QWidget(parent), shape_(shape), diameter_(diameter), colour_(Colours::White)
{
    setObjectName(name);
    setFixedSize(diameter, diameter);
}

void Lamp::Set_Colour(const QColor& colour)
{
    // An unchanged colour costs no repaint, so callers may set it on every poll.
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled lamp shows an old state: faded, so it never passes for the current one.
    QColor fill = colour_;
    if (!isEnabled()) fill.setAlpha(70);
    p.setPen(QPen(isEnabled() ? QColor(60, 60, 60) : QColor(160, 160, 160), 1.2, isEnabled() ? Qt::SolidLine : Qt::DashLine));
    p.setBrush(fill);
    // One pixel is taken off each side so the 1.2 wide outline is not cut at the edge: a lamp of
    // 18 draws a shape of 16.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (shape_ == Shape::Round) p.drawEllipse(r);
    else p.drawRect(r);
}

Stroke::Stroke(QWidget* parent, const QString& name, bool slanted) : QWidget(parent), slanted_(slanted)
{
    setObjectName(name);
    // Clicks and tooltips go to the symbol underneath, not to the stroke covering it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Stroke::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().windowText().color(), 2));
    const int y = height() / 2 + 4;
    const QPointF left(12, y), right(width() - 12, y);
    // At 56 by 22 the baseline is y = 15: the closed blade runs from (12, 15) to (44, 15), the
    // open one ends at (40, 3), clear of the right terminal.
    p.drawLine(left, slanted_ ? QPointF(width() - 16, y - 12) : right);
}

Contact_Symbol::Contact_Symbol(QWidget* parent, const QString& open_name, const QString& closed_name) : QWidget(parent)
{
    auto* stack = new QStackedLayout(this);
    // StackAll lays both strokes over the same area; the default mode would show just the stack's
    // current widget.
    stack->setStackingMode(QStackedLayout::StackAll);
    open_ = new Stroke(this, open_name, true);
    closed_ = new Stroke(this, closed_name, false);
    stack->addWidget(open_);
    stack->addWidget(closed_);
    setMinimumSize(56, 22);
    Show_Closed(false);
}

void Contact_Symbol::Show_Closed(bool closed)
{
    closed_->setVisible(closed);
    open_->setVisible(!closed);
}

void Contact_Symbol::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().windowText().color(), 2));
    const int y = height() / 2 + 4;
    p.drawLine(QPointF(0, y), QPointF(10, y));
    p.drawLine(QPointF(width() - 10, y), QPointF(width(), y));
    p.setBrush(palette().windowText());
    // The terminals are centred where the strokes begin and end, 12 from each side; the radius of
    // 2.5 reaches back over the end of the lead at 10.
    p.drawEllipse(QPointF(12, y), 2.5, 2.5);
    p.drawEllipse(QPointF(width() - 12, y), 2.5, 2.5);
}

QLabel* Reading(QWidget* parent, const QString& name, int min_width)
{
    auto* l = new QLabel(QStringLiteral("---"), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(min_width);
    l->setFrameShape(QFrame::NoFrame);
    // Palette and font rather than a style sheet: a reading repaints every second, and a plainly
    // styled label paints at a fraction of the cost.
    QPalette colours = l->palette();
    colours.setColor(QPalette::Window, QColor(0x0f, 0x1f, 0x17));
    colours.setColor(QPalette::WindowText, QColor(0x7d, 0xff, 0xb0));
    l->setPalette(colours);
    // Without this the label would not fill its background with the Window colour set above.
    l->setAutoFillBackground(true);
    QFont digits(QStringLiteral("monospace"));
    digits.setStyleHint(QFont::Monospace);
    digits.setPixelSize(15);
    digits.setBold(true);
    l->setFont(digits);
    l->setContentsMargins(5, 1, 5, 1);
    // A fixed size: a new reading every second then repaints the label alone instead of asking the
    // whole window to lay itself out again.
    l->ensurePolished();
    // Measured with "---" in place, so font and margins must be set before. The label does not
    // grow for a longer text; min_width has to allow for the widest reading.
    l->setFixedSize(std::max(min_width, l->sizeHint().width()), l->sizeHint().height());
    return l;
}

QLabel* Unit(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    // An empty name leaves the label without an object name, so it cannot be found by one.
    if (!name.isEmpty()) l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: #555;"));
    return l;
}

}  // namespace ui
