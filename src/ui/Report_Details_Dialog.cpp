#include "ui/Report_Details_Dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

namespace {
using B = i18n::Bilingual;
const B Window_Title{"Commissioning report", "调试报告"};
const B Site_Caption{"Site", "现场"}, Customer_Caption{"Customer", "客户"},
    Serial_Caption{"Generator serial number", "发电机组序列号"}, Technician_Caption{"Technician", "技术员"};

QLineEdit* Add_Line(QFormLayout& form, const char* name, const B& caption, const QString& text, i18n::Language Language)
{
    auto* line = new QLineEdit(text);
    line->setObjectName(QLatin1String(name));
    line->setMaxLength(120);
    line->setMinimumWidth(280);
    form.addRow(caption.Pick(Language), line);
    return line;
}
}  // namespace

Report_Details_Dialog::Report_Details_Dialog(const report::Title_Block& title, i18n::Language Language, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Report_Details_Dialog"));
    setWindowTitle(Window_Title.Pick(Language));
    auto* form = new QFormLayout(this);
    site_ = Add_Line(*form, "Report_Site_Text", Site_Caption, title.site, Language);
    customer_ = Add_Line(*form, "Report_Customer_Text", Customer_Caption, title.customer, Language);
    serial_ = Add_Line(*form, "Report_Serial_Text", Serial_Caption, title.generator_serial, Language);
    technician_ = Add_Line(*form, "Report_Technician_Text", Technician_Caption, title.technician, Language);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(i18n::Is_Chinese(Language) ? QStringLiteral("确定") : QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(i18n::Is_Chinese(Language) ? QStringLiteral("取消") : QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

report::Title_Block Report_Details_Dialog::Title() const
{
    return {site_->text().trimmed(), customer_->text().trimmed(), serial_->text().trimmed(), technician_->text().trimmed()};
}

}  // namespace ui
