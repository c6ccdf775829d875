/*
 * Edits one sender curve of eight points as dots on a plot, with a signal text under each. Typing,
 * arrow keys, dragging and the up-down change the curve model first; Show_Selection or
 * Show_Reading then copies its state back to the widgets. Positions come from the setup in twips
 * and become pixels in To_Pixels, while paintEvent draws grid and lines beneath the dots. The
 * window filters its children's events, because the dots have no mouse handling of their own. OK
 * keeps the model's result for the caller, and leaving otherwise asks first when the curve was
 * changed.
 */
#include "ui/Curve_Editor_Window.h"

#include "i18n/Language.h"

#include "ui/Up_Down.h"
#include "ui/Widgets.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPainter>

namespace ui {

namespace {
// Ten twips make one pixel here, so a dot of 135 is 13.5 pixels and rounds to 14.
constexpr double Twips_Per_Pixel = 10.0;
constexpr double Dot_Size = 135;

// A painted ellipse without behaviour: presses and drags on it are handled by the window's event
// filter. The marker variant differs only in colours and cursor.
class Dot_Widget final : public QWidget {
public:
    Dot_Widget(QWidget* parent, const QString& name, bool marker) : QWidget(parent), marker_(marker)
    {
        setObjectName(name);
        setCursor(marker ? Qt::SizeVerCursor : Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(marker_ ? QColor(200, 0, 0) : QColor(20, 20, 120), 1.5));
        p.setBrush(marker_ ? QColor(255, 220, 0) : QColor(40, 60, 200));
        // The inset of one pixel leaves room for the outer half of the 1.5 wide pen, which would
        // be clipped at the widget's edge.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool marker_;
};
}  // namespace

// Builds the children at fixed places, then shows point 0. Warn and Confirm_Discard start as
// message boxes; a caller that replaces them must do so before running the dialog.
Curve_Editor_Window::Curve_Editor_Window(const curves::Curve_Editor_Setup& setup, const curves::SenderCurve& curve,
                                         i18n::Language Language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), model_(setup, curve), language_(Language)
{
    const bool chinese = i18n::Is_Chinese(Language);
    Warn = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    Confirm_Discard = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question, QMessageBox::Discard | QMessageBox::Cancel) ==
               QMessageBox::Discard;
    };
    const curves::Curve_Editor_Setup& s = model_.Setup();
    setObjectName(s.object_name);
    setWindowTitle(s.caption);
    // A margin right of the plot for the signal unit.
    setFixedSize(To_Pixels(s.window_width + 300, s.window_height).x(), To_Pixels(s.window_width, s.window_height).y());

    QLabel* title = Label(this, Indexed("Label2", 1), s.title);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    Place(title, s.plot_left, 40, s.plot_width, 300);
    title->setAlignment(Qt::AlignCenter);
    Place(Label(this, Indexed("Label2", 4), s.unit_text), 60, s.plot_top - 330, 600, 250);
    const int axis_count = s.axis_texts.size();
    for (int i = 0; i < axis_count; ++i) {
        QLabel* axis = Label(this, Indexed("Label1", i), s.axis_texts[i]);
        axis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Spreads the texts evenly from the top edge to the bottom: five texts over a height of
        // 4000 stand 1000 apart. The lower bound of 1 avoids a division by zero with a single
        // text. Taking 110 off y centres the 220 high label on its line.
        const double y = s.plot_top + s.plot_height * i / std::max(1, axis_count - 1);
        Place(axis, 20, y - 110, s.plot_left - 80, 220);
    }

    for (int k = 0; k < 8; ++k) {
        Text1[k] = Named<QLineEdit>(this, Indexed("Text1", k));
        Text1[k]->setAlignment(Qt::AlignCenter);
        if (s.limit_signal_length) Text1[k]->setMaxLength(4);
        Text1[k]->setText(model_.Signal(k));
        Text1[k]->installEventFilter(this);
        Place(Text1[k], s.columns[k] - 240, s.plot_top + s.plot_height + 120, 480, 300);  // a gap between fields
        // textEdited comes only from the user's editing, not from setText, so putting the model's
        // text back into a field does not feed it to the model again.
        connect(Text1[k], &QLineEdit::textEdited, this, [this, k](const QString& text) {
            model_.Set_Signal_Text(k, text);
            if (k == model_.SelectedPoint()) display_Ohms->setText(model_.Signal_Display());
        });
        Dot[k] = new Dot_Widget(this, Indexed("Dot", k), false);
        Dot[k]->installEventFilter(this);
    }
    DotB = new Dot_Widget(this, QStringLiteral("DotB"), true);
    DotB->installEventFilter(this);
    QLabel* signal_unit = Label(this, Indexed("Label2", 3), s.signal_unit);
    Place(signal_unit, s.plot_left + s.plot_width + 60, s.plot_top + s.plot_height + 150, 500, 250);

    const double row = s.window_height - 1250;
    Place(Label(this, Indexed("Label2", 2), chinese ? QString::fromUtf8("当前选项数值") : QStringLiteral("Value under cursor")),
          120, row, 1500, 280);
    display_Ohms = Label(this, QStringLiteral("display_Ohms"), QString());
    display_Ohms->setFrameShape(QFrame::Panel);
    display_Ohms->setFrameShadow(QFrame::Sunken);
    Place(display_Ohms, 1650, row, 1000, 280);
    Display_PIS = Named<QLineEdit>(this, QStringLiteral("Display_PIS"));
    Display_PIS->setReadOnly(true);
    Display_PIS->setAlignment(Qt::AlignRight);
    Display_PIS->installEventFilter(this);
    Place(Display_PIS, 2750, row, 600, 280);
    // A setup without a full scale gets the range 0 to 0, never a negative upper end.
    UpDown1 = new Up_Down(this, QStringLiteral("UpDown1"), 0, std::max(0, s.full_scale));
    Place(UpDown1, 3360, row + 20, 180, 220);
    Place(Label(this, Indexed("Label2", 0), s.unit_text), 3580, row, 500, 280);
    const bool oil_editor = s.object_name == QLatin1String("OPCurve");
    secondary_[0] = Label(this, oil_editor ? QStringLiteral("Label3") : QStringLiteral("OFPSI"), QString());
    secondary_[1] = Label(this, oil_editor ? QStringLiteral("Label4") : QStringLiteral("OFBAR"), QString());
    Place(secondary_[0], 4150, row, 900, 280);
    Place(secondary_[1], 5000, row, 780, 280);

    QPushButton* ok = Button(this, QStringLiteral("OK_Command"), chinese ? QString::fromUtf8("确定") : QStringLiteral("OK"));
    QPushButton* cancel =
        Button(this, QStringLiteral("Cancel_Command"), chinese ? QString::fromUtf8("取消") : QStringLiteral("Cancel"));
    // OK is the default button: Enter stores the curve; Escape and Cancel ask before edits are lost.
    cancel->setAutoDefault(false);
    ok->setDefault(true);
    Place(ok, s.window_width / 2 - 1500, s.window_height - 700, 1300, 380);
    Place(cancel, s.window_width / 2 + 200, s.window_height - 700, 1300, 380);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Pressing Enter does not move the focus, so the check made on leaving a field has not run
    // yet. A refused signal keeps the window open.
    connect(ok, &QPushButton::clicked, this, [this] {
        // A signal field still being typed in is left first, with its check.
        for (int k = 0; k < 8; ++k)
            if (Text1[k]->hasFocus() && !Leave_Signal_Field(k)) return;
        stored_ = model_.Result();
        if (stored_) accept();  // without a curve, OK does nothing
    });
    // Show_Reading does not write to the up-down, so this handler cannot trigger itself.
    connect(UpDown1, &Up_Down::valueChanged, this, [this](int r) {
        model_.Set_Reading(r);
        Show_Reading();
    });

    // The comparison base is the model's own result rather than the curve passed in, so Changed()
    // compares two values made the same way.
    opened_with_ = model_.Result();
    model_.Select(0);
    Show_Selection();
}

// The model decides whether the text stands. Its text goes back into the field before the warning
// appears, so the user already sees the value that remains.
bool Curve_Editor_Window::Leave_Signal_Field(int k)
{
    const std::optional<QString> refused = model_.Leave_Signal(k, language_);
    Text1[k]->setText(model_.Signal(k));
    if (k == model_.SelectedPoint()) display_Ohms->setText(model_.Signal_Display());
    if (refused) Warn(*refused);
    return !refused;
}

// Rounds to the nearest pixel, halves away from zero. It serves for positions and for sizes alike.
QPoint Curve_Editor_Window::To_Pixels(double x, double y) const
{
    return {static_cast<int>(std::lround(x / Twips_Per_Pixel)), static_cast<int>(std::lround(y / Twips_Per_Pixel))};
}

// The way back for mouse positions: pixel 150 is 1500 twips. What was lost in rounding is not
// recovered.
double Curve_Editor_Window::Y_Twips(int y_pixels) const { return y_pixels * Twips_Per_Pixel; }

// Position and size are rounded separately. A size under half a pixel, such as 4 twips, would
// round to 0 and is raised to 1 so the widget does not vanish.
void Curve_Editor_Window::Place(QWidget* w, double left, double top, double width, double height)
{
    const QPoint at = To_Pixels(left, top);
    const QPoint size = To_Pixels(width, height);
    w->setGeometry(at.x(), at.y(), std::max(1, size.x()), std::max(1, size.y()));
}

void Curve_Editor_Window::Show_Selection()
{
    const int k = model_.SelectedPoint();
    display_Ohms->setText(model_.Signal_Display());
    // Without the blocker setValue would report the new value as a user's change, and the reading
    // would be written back to the model while it is only being shown.
    const QSignalBlocker block(UpDown1);
    UpDown1->setValue(model_.Reading(k));
    Show_Reading();
}

// Moves all eight dots, not just the selected one, and lays the marker over the selected point.
// The up-down is left alone; Show_Selection sets it first when the point itself may have changed.
void Curve_Editor_Window::Show_Reading()
{
    const curves::Curve_Editor_Setup& s = model_.Setup();
    // Half the dot size is taken off so the centre lies on the point: a column at 2000 gives a
    // left edge of 1932.5, pixel 193, and a 14 pixel dot around 200.
    for (int k = 0; k < 8; ++k)
        Place(Dot[k], s.columns[k] - Dot_Size / 2, model_.Dot_Y(k) - Dot_Size / 2, Dot_Size, Dot_Size);
    const int k = model_.SelectedPoint();
    Place(DotB, s.columns[k] - Dot_Size / 2, model_.Dot_Y(k) - Dot_Size / 2, Dot_Size, Dot_Size);
    // The marker has the same place as the selected dot and must be on top to be seen and to get
    // the mouse press.
    DotB->raise();
    Display_PIS->setText(QString::number(model_.Reading(k)));
    if (s.full_scale > 0) {
        const auto [first, second] = model_.Secondary_Texts();
        secondary_[0]->setText(first);
        secondary_[1]->setText(second);
        secondary_[0]->setVisible(!first.isEmpty());
        secondary_[1]->setVisible(!second.isEmpty());
    }
    // The red lines belong to the window's own painting, so moving the dots does not redraw them
    // by itself.
    update();
}

// Draws the plot from back to front: white ground, grey grid, black frame, red curve. The dots are
// child widgets and appear above all of it.
void Curve_Editor_Window::paintEvent(QPaintEvent*)
{
    const curves::Curve_Editor_Setup& s = model_.Setup();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint top_left = To_Pixels(s.plot_left, s.plot_top);
    const QPoint size = To_Pixels(s.plot_width, s.plot_height);
    p.fillRect(QRect(top_left, QSize(size.x(), size.y())), Qt::white);
    p.setPen(QColor(192, 192, 192));
    const int rows = std::max(1, int(s.axis_texts.size()) - 1);  // a grid line at every axis text
    // Only the inner lines are drawn, as the frame covers the outer two: five axis texts make four
    // rows and lines at 1, 2 and 3.
    for (int i = 1; i < rows; ++i) {
        const int y = top_left.y() + size.y() * i / rows;
        p.drawLine(top_left.x(), y, top_left.x() + size.x(), y);
    }
    for (double x : s.columns) {
        const int px = To_Pixels(x, 0).x();
        p.drawLine(px, top_left.y(), px, top_left.y() + size.y());
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRect(top_left, QSize(size.x(), size.y())));
    // Without a full scale there is no curve to join, and the plot stays an empty grid.
    if (s.full_scale <= 0) return;
    p.setPen(QPen(Qt::red, 2));
    for (int k = 0; k < 7; ++k)  // Line2(k) joins points k and k + 1
        p.drawLine(To_Pixels(s.columns[k], model_.Dot_Y(k)), To_Pixels(s.columns[k + 1], model_.Dot_Y(k + 1)));
}

// Returns true when the key was an arrow and has been used up; callers then stop its further
// handling. The whole selection is shown again because a key may change the reading or the
// selected point.
bool Curve_Editor_Window::Arrow_Key(int key)
{
    switch (key) {
    case Qt::Key_Up: model_.Key_Up(); break;
    case Qt::Key_Down: model_.Key_Down(); break;
    case Qt::Key_Left: model_.Key_Left(); break;
    case Qt::Key_Right: model_.Key_Right(); break;
    default: return false;
    }
    Show_Selection();
    return true;
}

// Cancel, Escape and closing the window all arrive here. When the user declines to discard, the
// base is not called and the window stays open with its edits.
void Curve_Editor_Window::reject()
{
    static const i18n::Bilingual question{"The curve was changed. Throw the changes away?", "曲线已修改。放弃修改吗？"};
    if (Changed() && !Confirm_Discard(question.Pick(language_))) return;
    QDialog::reject();
}

// Gets the keys that no child has consumed; the base class keeps Enter and Escape working.
void Curve_Editor_Window::keyPressEvent(QKeyEvent* event)
{
    if (!Arrow_Key(event->key())) QDialog::keyPressEvent(event);
}

// Returning true ends an event here, false lets the child have it. Dots take presses, signal
// fields take keys and the loss of focus, and the block after the loop follows a drag.
bool Curve_Editor_Window::eventFilter(QObject* watched, QEvent* event)
{
    // Without a full scale the mouse can neither select nor drag, but the signal fields still
    // work.
    const bool no_curve = model_.Setup().full_scale <= 0;
    for (int k = 0; k < 8; ++k) {
        if (watched == Dot[k] && event->type() == QEvent::MouseButtonPress && !no_curve) {
            model_.Select(k);
            Show_Selection();
            dragging_ = true;  // one press selects and starts the drag
            return true;
        }
        if (watched != Text1[k]) continue;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Arrows are tried before the field sees them, so they do not move its caret.
            if (Arrow_Key(key->key())) return true;  // the window sees every key first
            // These pass through, so Enter still reaches OK, Escape reaches reject and Tab moves
            // the focus.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
                key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            if (key->key() == Qt::Key_Backspace) {
                // Deleting the last character of "7" leaves "0" instead of an empty field. The
                // model is told directly because setText does not raise textEdited.
                if (model_.Setup().backspace_keeps_zero && Text1[k]->text().size() < 2) {
                    Text1[k]->setText(QStringLiteral("0"));
                    model_.Set_Signal_Text(k, QStringLiteral("0"));
                    return true;
                }
                return false;
            }
            // The caret keys and Delete edit the field; Left and Right select points (above).
            if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Delete) return false;
            const QString text = key->text();
            // Keys without text, such as Shift alone, are dropped too. Only the first character is
            // tested.
            return text.isEmpty() || !curves::Signal_Key_Accepted(text.front());  // drop everything else
        }
        // The event is not consumed: the field needs its own focus handling to finish.
        if (event->type() == QEvent::FocusOut) {
            Leave_Signal_Field(k);
            if (k == model_.SelectedPoint()) display_Ohms->setText(model_.Signal_Display());
        }
    }
    // Qt sends the moves to the widget that was pressed. After a press on a plain dot that is
    // still the dot, even though the marker now covers it, so any child is accepted while
    // dragging.
    if ((watched == DotB || (dragging_ && watched != this)) && !no_curve) {
        if (event->type() == QEvent::MouseButtonPress && watched == DotB) dragging_ = true;
        if (event->type() == QEvent::MouseMove && dragging_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The position is relative to the dot, which itself moves during the drag, so it is
            // converted to window coordinates first. Only the height counts; a dot cannot leave
            // its column.
            const QPoint in_window = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
            model_.Drag_To(Y_Twips(in_window.y()));
            Show_Selection();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
    }
    // The reading field is read-only but can hold the focus, and the arrows should work from there
    // as well.
    if (watched == Display_PIS && event->type() == QEvent::KeyPress && Arrow_Key(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
