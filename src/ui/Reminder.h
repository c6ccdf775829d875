#pragma once
#include "i18n/Language.h"
#include <QDialog>
#include <QTimer>

namespace ui {

// The self-closing note after a configuration write: closes itself one second after it opens.
class Reminder : public QDialog {
    Q_OBJECT
public:
    explicit Reminder(i18n::Language Language, QWidget* parent = nullptr, int close_after_ms = 1000);
    QTimer Timer1;
};

}  // namespace ui
