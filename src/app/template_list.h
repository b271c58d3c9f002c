// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QComboBox;
class QMenu;
class QPoint;

namespace app {

// The message field's list of ready-made texts: the user's templates, kept in the
// settings. Until the user changes them they are the two built-in phrases. The field's
// context menu keeps the current text as a template and removes the template the field
// holds; a template that cannot be kept in the settings is not kept at all, and the box
// says why.
class TemplateList : public QObject {
    Q_OBJECT
public:
    // Fills `field`'s list, which it owns and leaves with empty text.
    TemplateList(QComboBox& field, QStringList builtIn);

    QStringList templates() const { return m_templates; }

    // The field's context menu: its editing commands, then the two for templates. The
    // caller owns and shows it.
    QMenu* contextMenu();

    void keepCurrentText();
    void removeCurrentTemplate();

private:
    void showMenu(const QPoint& at);
    bool store(const QStringList& templates);
    void fill();

    QComboBox& m_field;
    QStringList m_templates;
};

} // namespace app
