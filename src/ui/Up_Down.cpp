/*
 * A column of two small arrow buttons steps a bounded integer: a click reaches setValue through
 * stepUp or stepDown, and setValue clamps, stores and then signals.
 */
#include "ui/Up_Down.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

Up_Down::Up_Down(QWidget* parent, const QString& name, int min, int max, int step)
    : QWidget(parent), min_(min), max_(max), step_(step), value_(min)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
        auto* b = new QToolButton(this);
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFixedSize(18, 11);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, up] { up ? stepUp() : stepDown(); });
        layout->addWidget(b);
    }
    setFixedSize(18, 22);
}

void Up_Down::setValue(int value)
{
    value = std::clamp(value, min_, max_);
    // Stepping against a limit clamps back to the current value, so it ends here without a signal.
    if (value == value_) return;
    value_ = value;
    emit valueChanged(value_);
}

void Up_Down::setMaximum(int max)
{
    // std::clamp needs min_ <= max_, so a lower maximum becomes min_.
    max_ = std::max(max, min_);
    if (value_ > max_) setValue(max_);
}

}  // namespace ui
