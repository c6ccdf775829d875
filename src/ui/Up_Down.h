#pragma once
#include <QWidget>

class QToolButton;

namespace ui {

// A pair of arrow buttons that step a value within a range, beside a field they are not part of.
class Up_Down : public QWidget {
    Q_OBJECT
public:
    Up_Down(QWidget* parent, const QString& name, int min, int max, int step = 1);

    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    void setValue(int value);
    void setMaximum(int max);
    void stepUp() { setValue(value_ + step_); }
    void stepDown() { setValue(value_ - step_); }

signals:
    void valueChanged(int value);

private:
    int min_, max_, step_;
    int value_;
};

}  // namespace ui
