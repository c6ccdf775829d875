#pragma once
#include <QWidget>

class QLabel;
class QTabWidget;

namespace ui {

// " Edit Config ": the parameter editor's tab strips.
class Edit_Config_Page : public QWidget {
    Q_OBJECT
public:
    static constexpr int Engine_Run_Tab = 5;
    explicit Edit_Config_Page(QWidget* parent = nullptr);
    QTabWidget* SSTab2;
    QTabWidget* SSTab3;
    QTabWidget* SSTab4;
    QTabWidget* SSTab6;
    QLabel* Label55_0;  // the short model label of the module type
    QWidget* Page(int index) const;
};

// A tab strip with its documented name and the English captions of its tabs.
QTabWidget* Tab_Strip(QWidget* parent, const QString& name, int tabs);

}  // namespace ui
