#pragma once
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

// Runs the built kpl while the test's own event loop keeps serving (an in-process simulator goes
// on answering).
struct Kpl_Result {
    int status = -1;
    QString out, err;
};

inline QString Kpl_Path() { return qEnvironmentVariable("KPL_BIN_DIR") + QStringLiteral("/kpl"); }

inline Kpl_Result Run_Kpl(const QStringList& args, const QByteArray& input = {}, int timeout_ms = 20000)
{
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(Kpl_Path(), args);
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    Kpl_Result result;
    if (!finished.wait(timeout_ms)) return result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Reads a running kpl's output or error channel into `text` until it holds `what`; false when it
// does not come within a minute or so.
inline bool Read_Until(QProcess& kpl, QString& text, QProcess::ProcessChannel channel, const QString& what)
{
    QSignalSpy more(&kpl, channel == QProcess::StandardOutput ? &QProcess::readyReadStandardOutput
                                                              : &QProcess::readyReadStandardError);
    for (int i = 0; i < 30 && !text.contains(what); ++i) {
        if (!more.wait(3000)) break;
        text += QString::fromUtf8(channel == QProcess::StandardOutput ? kpl.readAllStandardOutput()
                                                                      : kpl.readAllStandardError());
    }
    return text.contains(what);
}
