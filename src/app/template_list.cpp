// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/template_list.h"

#include "platform/message_templates.h"
#include "platform/settings.h"
#include "platform/ui/message_box.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>

#include <memory>

namespace app {

// Keeps an editable combo box and a stored list of texts in step. The working list comes from the
// settings, or from the built-in texts when no stored list is returned. Keeping and removing both
// change a copy, hand it to store(), and touch the combo box only after the write succeeded, so
// the list in memory does not run ahead of the settings. The field must already be editable,
// because without that lineEdit() is null.
TemplateList::TemplateList(QComboBox& field, QStringList builtIn)
    : QObject(&field), m_field(field),
      m_templates(platform::storedTemplates().value_or(std::move(builtIn)))
{
    fill();
    // Adding items to an empty combo box makes the first one current, so the selection and the
    // text it brought are both cleared.
    m_field.setCurrentIndex(-1);
    m_field.setEditText(QString());
    m_field.lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_field.lineEdit(), &QLineEdit::customContextMenuRequested, this,
            &TemplateList::showMenu);
}

QMenu* TemplateList::contextMenu()
{
    QMenu* menu = m_field.lineEdit()->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("messageFieldMenu"));
    menu->addSeparator();
    const QString text = m_field.currentText();
    QAction* keep = menu->addAction(tr("Keep as a template"), this, &TemplateList::keepCurrentText);
    keep->setObjectName(QStringLiteral("keepTemplateAction"));
    // Trimming only rules out blank text; the comparison uses the text as typed, so "Hello" and
    // "Hello " count as two templates.
    keep->setEnabled(!text.trimmed().isEmpty() && !m_templates.contains(text));
    QAction* remove =
        menu->addAction(tr("Remove this template"), this, &TemplateList::removeCurrentTemplate);
    remove->setObjectName(QStringLiteral("removeTemplateAction"));
    remove->setEnabled(m_templates.contains(text));
    return menu;
}

void TemplateList::showMenu(const QPoint& at)
{
    const std::unique_ptr<QMenu> menu(contextMenu());
    menu->exec(m_field.lineEdit()->mapToGlobal(at));
}

void TemplateList::keepCurrentText()
{
    const QString text = m_field.currentText();
    // The menu's conditions are checked again because this method is public and can be called
    // without the menu.
    if (text.trimmed().isEmpty() || m_templates.contains(text))
        return;
    QStringList kept = m_templates;
    kept << text;
    if (store(kept))
        m_field.addItem(text);
}

void TemplateList::removeCurrentTemplate()
{
    const QString text = m_field.currentText();
    const qsizetype at = m_templates.indexOf(text);
    if (at < 0)
        return;
    QStringList kept = m_templates;
    kept.removeAt(at);
    // After a failed write the list, the selection and the text all stay as they were.
    if (!store(kept))
        return;
    // The text the user sees stays in the field: only the list forgets it.
    fill();
    m_field.setCurrentIndex(-1);
    m_field.setEditText(text);
}

bool TemplateList::store(const QStringList& templates)
{
    if (!platform::storeTemplates(templates)) {
        platform::showMessage(tr("The templates cannot be kept: the settings in %1 cannot be "
                                 "written.")
                                  .arg(QDir::toNativeSeparators(platform::settingsFilePath())));
        return false;
    }
    m_templates = templates;
    return true;
}

void TemplateList::fill()
{
    m_field.clear();
    m_field.addItems(m_templates);
}

} // namespace app
