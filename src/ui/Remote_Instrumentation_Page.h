#pragma once
#include <QWidget>

class QGroupBox;
class QTabWidget;

namespace ui {

// " Remote instrumentation ": the status strip and the mimic and state displays.
class Remote_Instrumentation_Page : public QWidget {
    Q_OBJECT
public:
    explicit Remote_Instrumentation_Page(QWidget* parent = nullptr);
    QGroupBox* Hint_Frame;
    QTabWidget* SSTab9;
};

}  // namespace ui
