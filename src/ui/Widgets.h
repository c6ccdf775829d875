#pragma once
#include "i18n/Chinese_Captions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Small helpers that create a control with its documented objectName and, where the caption table
// knows it, its English caption.
namespace ui {

template <class W>
W* Named(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

inline QString Caption(const QString& name, const QString& fallback = {})
{
    const QString text = i18n::English_Caption(name);
    return text.isEmpty() ? fallback : text;
}

inline QLabel* Label(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* l = Named<QLabel>(parent, name);
    l->setText(text.isEmpty() ? Caption(name) : text);
    return l;
}

inline QPushButton* Button(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* b = Named<QPushButton>(parent, name);
    b->setText(text.isEmpty() ? Caption(name) : text);
    return b;
}

inline QGroupBox* Frame(QWidget* parent, const QString& name, const QString& title = {})
{
    auto* g = Named<QGroupBox>(parent, name);
    g->setTitle(title.isEmpty() ? Caption(name) : title);
    return g;
}

inline QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// Puts the Chinese captions of the main window in place, by objectName; controls that do not
// exist (yet) are skipped. Returns the names of the rows that found no control.
QStringList Apply_Chinese_Captions(QWidget* root);

}  // namespace ui

namespace ui {

// A label for messages and names of any length: it asks for no more width than it is given at the
// start, shows as much of its text as fits with "…" (or wraps, when word wrap is on), and has the
// whole text in its tooltip while it is cut. text() stays the whole text.
class Message_Label : public QLabel {
    Q_OBJECT
public:
    Message_Label(QWidget* parent, const QString& name, int width_hint = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int width_hint_;
    QString cut_tip_;  // the tooltip this label set itself, replaced when the text fits again
};

}  // namespace ui
