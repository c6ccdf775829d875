#pragma once
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Reading a PDF back with poppler's tools, an implementation independent of the one that wrote it.

// A tool's standard output; empty when it failed.
inline QString Poppler(const QString& tool, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) qFatal("%s is missing: the install step brings it with poppler-utils", qPrintable(tool));
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, as pdftotext reads it back from the fonts' character maps (ligatures
// such as "fi" come back as one character: compatibility form), blanks simplified.
inline QString Pdf_Text(const QString& pdf)
{
    return Poppler("pdftotext", {"-layout", pdf, "-"}).normalized(QString::NormalizationForm_KC).simplified();
}
