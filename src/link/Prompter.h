#pragma once
#include <QString>

namespace comlink {

// Every message box and file dialog of the program goes through this seam: the GUI shows real
// dialogs, the command line answers on its own, and tests script the answers.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Information icon, OK button.
    virtual void Information(const QString& title, const QString& text) = 0;
    // Warning icon, OK button.
    virtual void Warning(const QString& title, const QString& text) = 0;
    // Information icon, OK and Cancel; true for OK.
    virtual bool Ok_Cancel(const QString& title, const QString& text) = 0;
    // Warning icon, Retry and Cancel; true for Retry.
    virtual bool Retry_Cancel(const QString& title, const QString& text) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString Open_File_Name(const QString& title, const QString& filter) = 0;
    virtual QString Save_File_Name(const QString& title, const QString& filter) = 0;
};

}  // namespace comlink
