// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/popup_item_accessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace app {
namespace {

// Dynamic property that marks a menu as described; the factory leaves the actions of unmarked
// menus alone.
constexpr char kDescribed[] = "qvDescribedItems";

// One action of a marked menu as an accessible leaf. Assistive tools may keep the interface after
// the menu or action is gone, so both are guarded pointers and the methods test them before use.
class PopupItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PopupItemAccessible(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_menu.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!m_action)
            return {};
        switch (kind) {
        case QAccessible::Name: {
            QString name = m_action->text();
            // A doubled ampersand stands for a real one and is parked as \x01 while the single
            // mnemonic marks are removed: "Cut && &Paste" becomes "Cut \x01 Paste", then "Cut &
            // Paste".
            name.replace(QLatin1String("&&"), QStringLiteral("\x01"));
            name.remove(QLatin1Char('&'));
            return name.replace(QChar(0x01), QLatin1Char('&'));
        }
        case QAccessible::Description:
            return m_action->statusTip();
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // actionGeometry answers in the menu's own coordinates, while accessibility clients expect
        // screen coordinates.
        const QRect place = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.disabled = !m_action->isEnabled();
        // An item can be visible in itself while its menu is closed, so both are asked.
        state.invisible = !m_action->isVisible() || !m_menu->isVisible();
        state.focusable = m_action->isEnabled();
        // An item is no widget and has no keyboard focus of its own; the menu's active action
        // stands for focus, hover and selection alike.
        state.focused = state.hotTracked = m_menu->activeAction() == m_action;
        state.selectable = state.focusable;
        state.selected = state.focused;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the second base has to happen here, because the void pointer carries no type
        // and the two bases lie at different addresses.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        // Offers a press only where doAction would have something to run.
        if (!m_action || !m_action->isEnabled() || m_action->isSeparator())
            return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        // Checked again here, since the item may have been disabled or deleted after the client
        // read the action names.
        if (name != pressAction() || !m_action || !m_action->isEnabled())
            return;
        if (m_menu)
            m_menu->setActiveAction(m_action);
        // The trigger comes last because its slots may close the menu or delete the action, and
        // nothing here is read afterwards.
        m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// Accessible factory called by Qt with a class name and an object; a null answer lets other
// factories try. The action's parent decides, so an action shown in a marked menu but owned by
// another object is not taken.
QAccessibleInterface* describedItem(const QString& className, QObject* object)
{
    if (className != QLatin1String("QAction") || !object)
        return nullptr;
    auto* menu = qobject_cast<QMenu*>(object->parent());
    if (!menu || !menu->property(kDescribed).toBool())
        return nullptr;
    // Qt's accessibility cache takes ownership of the new interface.
    return new PopupItemAccessible(menu, static_cast<QAction*>(object));
}

} // namespace

void describePopupItems(QMenu& menu)
{
    // The static initialiser runs on the first call only; that one factory serves every menu
    // marked later.
    static const bool installed = [] {
        QAccessible::installFactory(describedItem);
        return true;
    }();
    (void)installed;
    menu.setProperty(kDescribed, true);
}

} // namespace app
