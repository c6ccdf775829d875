#pragma once
#include "i18n/Language.h"
#include "link/Traffic_Log.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace ui {

// "Communication log": every request and reply as the traffic log writes it, and a count of each
// outcome. It shows what arrives while it is open; the window attaches the log only then (or when
// a trace file is kept).
class Communication_Log_Window final : public QDialog {
    Q_OBJECT
public:
    Communication_Log_Window(comlink::Traffic_Log& log, i18n::Language Language, QWidget* parent = nullptr);

private:
    void Add(const QString& line);
    comlink::Traffic_Log& log_;
    QPlainTextEdit* lines_;
    QLabel* counts_;
    QLabel* idle_;  // why the log is empty, until its first line
    i18n::Language language_;
};

}  // namespace ui
