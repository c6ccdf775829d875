#pragma once
#include "link/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace ui {

// The real dialogs.
class Qt_Prompter final : public comlink::Prompter {
public:
    void Set_Parent(QWidget* parent) { parent_ = parent; }
    void Information(const QString& title, const QString& text) override;
    void Warning(const QString& title, const QString& text) override;
    bool Ok_Cancel(const QString& title, const QString& text) override;
    bool Retry_Cancel(const QString& title, const QString& text) override;
    QString Open_File_Name(const QString& title, const QString& filter) override;
    QString Save_File_Name(const QString& title, const QString& filter) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace ui
