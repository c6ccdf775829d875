#pragma once
#include <QColor>
#include <QLabel>
#include <QWidget>

// The live view's indicators: round lamps, rectangular relay LEDs, the strokes of an input's
// contact symbol, and the framed readings of the instrument panel.
namespace ui {

namespace Colours {
inline const QColor Green{0, 255, 0};
inline const QColor Red{255, 0, 0};
inline const QColor White{255, 255, 255};
inline const QColor Yellow{255, 255, 0};
inline const QColor Normal_Green{0, 192, 0};
}  // namespace Colours

class Lamp : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Round, Square };
    Lamp(QWidget* parent, const QString& name, Shape shape = Shape::Round, int diameter = 18);
    void Set_Colour(const QColor& colour);
    QColor Colour() const { return colour_; }
    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Shape shape_;
    int diameter_;
    QColor colour_;
};

// One stroke of a contact symbol: the open (slanted) or the closed (straight) blade.
class Stroke : public QWidget {
    Q_OBJECT
public:
    Stroke(QWidget* parent, const QString& name, bool slanted);
    QSize sizeHint() const override { return {56, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool slanted_;
};

// A contact symbol: two terminals and whichever of its two strokes is visible.
class Contact_Symbol : public QWidget {
    Q_OBJECT
public:
    Contact_Symbol(QWidget* parent, const QString& open_name, const QString& closed_name);
    void Show_Closed(bool closed);
    Stroke* Open_Stroke() const { return open_; }
    Stroke* Closed_Stroke() const { return closed_; }
    QSize sizeHint() const override { return {56, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Stroke* open_;
    Stroke* closed_;
};

// A reading of the panel: a sunken, right-aligned value field.
QLabel* Reading(QWidget* parent, const QString& name, int min_width = 64);
// A small caption or unit beside a reading.
QLabel* Unit(QWidget* parent, const QString& name, const QString& text);

}  // namespace ui
