#pragma once
#include "link/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers prompts from a script and records what was asked; an unscripted question fails the
// test by answering "Cancel" and leaving a trace in `asked`.
class Scripted_Prompter final : public comlink::Prompter {
public:
    QList<bool> answers;  // consumed in order by Ok_Cancel and Retry_Cancel
    QString file_name;    // what a file dialog returns
    QStringList asked;    // "title|text" of every prompt

    void Information(const QString& title, const QString& text) override { asked << title + '|' + text; }
    void Warning(const QString& title, const QString& text) override { asked << title + '|' + text; }
    bool Ok_Cancel(const QString& title, const QString& text) override { return Next(title, text); }
    bool Retry_Cancel(const QString& title, const QString& text) override { return Next(title, text); }
    QString Open_File_Name(const QString& title, const QString&) override
    {
        asked << title;
        return file_name;
    }
    QString Save_File_Name(const QString& title, const QString&) override
    {
        asked << title;
        return file_name;
    }

private:
    bool Next(const QString& title, const QString& text)
    {
        asked << title + '|' + text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};
