#pragma once
#include "i18n/Language.h"
#include "curves/Curve_Editor_Model.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class Up_Down;

// The graphical curve editor: eight dots whose heights are the readings, a signal field under
// each, the selected point's reading on an up-down, OK and Cancel. Serves as "OPCurve" for the
// oil pressure sender and as "TemFuelCurve" for the others.
class Curve_Editor_Window : public QDialog {
    Q_OBJECT
public:
    Curve_Editor_Window(const curves::Curve_Editor_Setup& setup, const curves::SenderCurve& curve,
                        i18n::Language Language, QWidget* parent = nullptr);

    curves::Curve_Editor_Model& Model() { return model_; }
    // What OK stored; empty after Cancel.
    const std::optional<curves::SenderCurve>& Stored() const { return stored_; }
    // Shows why a signal was refused; tests replace it.
    std::function<void(const QString&)> Warn;
    // Asks whether edited points may be thrown away (Escape, Cancel, closing); true: discard.
    std::function<bool(const QString& question)> Confirm_Discard;
    // Whether the points differ from those the editor opened with.
    bool Changed() const { return model_.Result() != opened_with_; }

public slots:
    // Leaves without storing; a changed curve is only left when the user agrees.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint To_Pixels(double x_twips, double y_twips) const;
    double Y_Twips(int y_pixels) const;
    void Place(QWidget* w, double left, double top, double width, double height);
    void Show_Selection();   // the selected point's marker, up-down and texts
    void Show_Reading();     // after the reading changed
    bool Arrow_Key(int key);
    bool Leave_Signal_Field(int k);  // false when the signal was refused (and put back)

    curves::Curve_Editor_Model model_;
    std::array<QWidget*, 8> Dot{};
    QWidget* DotB;
    std::array<QLineEdit*, 8> Text1{};
    QLabel* display_Ohms;
    QLineEdit* Display_PIS;
    Up_Down* UpDown1;
    QLabel* secondary_[2];
    std::optional<curves::SenderCurve> stored_;
    std::optional<curves::SenderCurve> opened_with_;
    bool dragging_ = false;
    i18n::Language language_ = i18n::Language::English;
};

}  // namespace ui
