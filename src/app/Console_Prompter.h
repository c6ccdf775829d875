#pragma once
#include "link/Prompter.h"

#include <QTextStream>

namespace app {

// The command line's answers: messages go to standard error, and a failed write is not retried
// (a script decides what to do with the failure).
class Console_Prompter final : public comlink::Prompter {
public:
    void Information(const QString& title, const QString& text) override { Say(title, text); }
    void Warning(const QString& title, const QString& text) override { Say(title, text); }
    bool Ok_Cancel(const QString& title, const QString& text) override
    {
        Say(title, text);
        return false;
    }
    bool Retry_Cancel(const QString& title, const QString& text) override
    {
        Say(title, text);
        return false;
    }
    QString Open_File_Name(const QString&, const QString&) override { return {}; }
    QString Save_File_Name(const QString&, const QString&) override { return {}; }

private:
    static void Say(const QString& title, const QString& text)
    {
        QTextStream err(stderr);
        err << "kpl: " << title << ": " << QString(text).simplified() << Qt::endl;
    }
};

}  // namespace app
