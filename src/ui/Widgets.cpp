/*
 * Puts Chinese captions onto controls found by object name, and draws labels whose text may be too
 * long for their place. The label keeps its full text and works out the shortened form at each
 * paint, so a resize needs no separate bookkeeping.
 */
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyle>
#include <QTabWidget>

namespace ui {

QStringList Apply_Chinese_Captions(QWidget* root)
{
    QStringList missing;
    for (const i18n::Caption_Row& row : i18n::Main_Window_Captions()) {
        const QString name = QString::fromLatin1(row.control);
        // findChild searches below root only, so root's own name is compared first.
        QWidget* w = root->objectName() == name ? root : root->findChild<QWidget*>(name);
        if (!w) {
            missing << name;
            continue;
        }
        const QString zh = QString::fromUtf8(row.zh);
        switch (row.kind) {
        case i18n::Caption_Kind::Tab:
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setTabText(row.tab, zh);
            break;
        case i18n::Caption_Kind::Tool_Tip:
            w->setToolTip(zh);
            break;
        case i18n::Caption_Kind::Caption:
            if (auto* label = qobject_cast<QLabel*>(w)) label->setText(zh);
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(zh);
            else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(zh);
            break;
        }
    }
    return missing;
}

}  // namespace ui

namespace ui {

Message_Label::Message_Label(QWidget* parent, const QString& name, int width_hint) : QLabel(parent), width_hint_(width_hint)
{
    setObjectName(name);
    // Ignored lets a layout make the label narrower than its text; the vertical policy stays as
    // QLabel set it.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QSize Message_Label::sizeHint() const { return {width_hint_, QLabel::sizeHint().height()}; }

QSize Message_Label::minimumSizeHint() const { return {width_hint_, QLabel::minimumSizeHint().height()}; }

void Message_Label::paintEvent(QPaintEvent* event)
{
    QString shown = text();
    if (!wordWrap()) {
        const int room = contentsRect().width() - 2 * margin() - 2 * indent();
        // A negative room, in a label narrower than its margins, counts as 0.
        shown = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
    }
    // The whole text in the tooltip while it is cut; a tooltip set by the owner stays its own.
    const bool cut = shown != text() || (wordWrap() && heightForWidth(width()) > height());
    // An empty tooltip, or one equal to cut_tip_, counts as the label's own and may be replaced or
    // cleared.
    if (toolTip().isEmpty() || toolTip() == cut_tip_) {
        cut_tip_ = cut ? text() : QString();
        setToolTip(cut_tip_);
    }
    if (wordWrap() || shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    // QLabel would paint the whole text(), so the frame and the shortened text are drawn here
    // instead.
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

}  // namespace ui
