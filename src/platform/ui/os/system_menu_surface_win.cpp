// SPDX-License-Identifier: GPL-3.0-or-later
// The window's real system menu, edited through the native calls: Restore, Size,
// Maximize and the separator go, the mirrored popup entries are appended after Close,
// and WM_SYSCOMMAND reaches the handler before the default window procedure.
#include "platform/ui/system_menu_surface.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace platform {
namespace {

class WinSystemMenu final : public QObject,
                            public QAbstractNativeEventFilter,
                            public SystemMenuSurface {
public:
    WinSystemMenu(QWidget& window, const std::vector<SystemMenuEntry>& entries,
                  CommandHandler handler)
        : QObject(&window), m_hwnd(reinterpret_cast<HWND>(window.winId())),
          m_handler(std::move(handler))
    {
        const HMENU menu = GetSystemMenu(m_hwnd, FALSE);
        // Positions count after each deletion: on the standard menu these three remove
        // Restore, Size and Maximize; command 0 is the separator. The results are
        // ignored: where the platform refuses, the menu simply keeps the entry.
        DeleteMenu(menu, 0, MF_BYPOSITION);
        DeleteMenu(menu, 1, MF_BYPOSITION);
        DeleteMenu(menu, 2, MF_BYPOSITION);
        DeleteMenu(menu, 0, MF_BYCOMMAND);
        for (const SystemMenuEntry& entry : entries) {
            if (entry.popupIndex < 0)
                continue; // Move, Minimize and Close are the menu's own
            AppendMenuA(menu, MF_STRING, entry.command, entry.caption.toLocal8Bit().constData());
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WinSystemMenu() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    void sendCommand(unsigned command) override { SendMessageA(m_hwnd, WM_SYSCOMMAND, command, 0); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->hwnd != m_hwnd || msg->message != WM_SYSCOMMAND)
            return false;
        // Compared whole: the low four bits are not masked off.
        if (!m_handler(static_cast<unsigned>(msg->wParam)))
            return false; // the default window procedure handles it
        *result = 0;
        return true;
    }

private:
    HWND m_hwnd;
    CommandHandler m_handler;
};

} // namespace

SystemMenuSurface* attachSystemMenu(QWidget& window, const std::vector<SystemMenuEntry>& entries,
                                    SystemMenuSurface::CommandHandler handler)
{
    return new WinSystemMenu(window, entries, std::move(handler));
}

} // namespace platform
