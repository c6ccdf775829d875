#pragma once
#include "i18n/Language.h"
#include "link/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace ui {

// The real dialogs. The file dialogs are Qt's own, so that they look and speak the same everywhere.
class Qt_Prompter final : public comlink::Prompter {
public:
    void Set_Parent(QWidget* parent) { parent_ = parent; }
    // The language of the file dialogs' own texts (column titles, kinds and dates).
    void Set_Language(i18n::Language Language) { language_ = Language; }
    void Information(const QString& title, const QString& text) override;
    void Warning(const QString& title, const QString& text) override;
    bool Ok_Cancel(const QString& title, const QString& text) override;
    bool Retry_Cancel(const QString& title, const QString& text) override;
    QString Open_File_Name(const QString& title, const QString& filter) override;
    QString Save_File_Name(const QString& title, const QString& filter) override;

private:
    QString Ask_File_Name(const QString& title, const QString& filter, bool save);
    QPointer<QWidget> parent_;
    i18n::Language language_ = i18n::Language::English;
};

}  // namespace ui
