#pragma once
#include "i18n/Language.h"
#include "link/Serial_Port.h"

#include <QStringList>

namespace comlink {

// The ports the user can choose from: the system's serial devices plus any device given on the
// command line (and, in demo mode, the built-in simulator's port). An entry's 1-based position is its ComPortNumber.
class Port_Catalog {
public:
    explicit Port_Catalog(Serial_Port& port) : port_(port) {}

    void Set_Candidates(const QStringList& devices) { candidates_ = devices; }
    // Devices the user named: listed in their place even when they cannot be opened now, so that
    // choosing them says why rather than another port being opened instead.
    void Set_Named(const QStringList& devices) { named_ = devices; }
    const QStringList& Candidates() const { return candidates_; }

    // Probes every candidate in order and lists those that exist (held ones included).
    void Scan_Ports();
    // Opens and closes the device; true when it exists, even if someone else holds it.
    bool Probe_Port(const QString& device);

    const QStringList& Entries() const { return entries_; }
    void Add_Entry(const QString& device);
    int ComPortNumber() const { return ComPortNumber_; }
    // The entry's name as shown in the list.
    QString Entry_Name(int number) const;

    // Makes sure the port of entry `number` is open; no message. When it cannot be opened, `why`
    // (when given) says which device and why.
    bool Open_Port(int number, i18n::Language Language, QString* why = nullptr);

    struct Selection {
        bool opened = false;
        QString title;  // the warning to show when opening failed
        QString message;
    };
    // The user picked entry `number`: close and reopen on it; a failure carries its message.
    Selection Select(int number, i18n::Language Language);

private:
    Serial_Port::Open_Result Open_Number(int number);
    int Port_Number_Of(int number) const;

    Serial_Port& port_;
    QStringList candidates_;
    QStringList named_;
    QStringList entries_;
    int ComPortNumber_ = 1;
};

}  // namespace comlink
