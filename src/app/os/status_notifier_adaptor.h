// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QList>
#include <QString>

namespace app {

// Presents a tray item to the desktop over D-Bus. The two structs are the wire forms of a picture
// and a tooltip, and their stream operators have to be registered before Qt D-Bus can carry them.
// The host reads the properties, which come from the item or are constant, and calls the slots,
// which pass clicks on to the item; changes travel the other way as signals. The introspection
// text, the properties, the slots and the signals describe one interface several times over, so a
// change to one must be made in the others.
class StatusNotifierItem;

// One picture of the icon as the protocol carries it: ARGB32, each pixel's bytes in
// network order.
struct SniPixmap {
    // In pixels, and sent ahead of the bytes: the receiver needs both to cut the byte array into
    // rows.
    int width = 0;
    int height = 0;
    // Rows from top to bottom without padding, width * height * 4 bytes in all: 1024 for a picture
    // of 16 by 16.
    QByteArray argb;
};
using SniPixmaps = QList<SniPixmap>;

// The members stand in the order they are sent, which the type (sa(iiay)ss) in the introspection
// text repeats.
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// These operators live in the namespace of the structs, where Qt's templates find them by
// argument-dependent lookup.
QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap);
// Registering a type with Qt D-Bus takes both directions, so the reading operator is needed even
// for a struct that is only sent.
const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& toolTip);

// The item's interface on the bus, org.kde.StatusNotifierItem: its properties read from
// the item, the host's calls handed to it. The item owns it.
class StatusNotifierAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    // Written out: the pictures' type is one of our own, which Qt would not describe.
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.kde.StatusNotifierItem\">\n"
                "    <property name=\"Category\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"Id\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"Title\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"Status\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"WindowId\" type=\"i\" access=\"read\"/>\n"
                "    <property name=\"IconThemePath\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"Menu\" type=\"o\" access=\"read\"/>\n"
                "    <property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"IconName\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>\n"
                "    <property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>\n"
                "    <property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>\n"
                "    <property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>\n"
                "    <method name=\"ContextMenu\">\n"
                "      <arg name=\"x\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"y\" type=\"i\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Activate\">\n"
                "      <arg name=\"x\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"y\" type=\"i\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"SecondaryActivate\">\n"
                "      <arg name=\"x\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"y\" type=\"i\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Scroll\">\n"
                "      <arg name=\"delta\" type=\"i\" direction=\"in\"/>\n"
                "      <arg name=\"orientation\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <signal name=\"NewTitle\"/>\n"
                "    <signal name=\"NewIcon\"/>\n"
                "    <signal name=\"NewAttentionIcon\"/>\n"
                "    <signal name=\"NewOverlayIcon\"/>\n"
                "    <signal name=\"NewToolTip\"/>\n"
                "    <signal name=\"NewStatus\">\n"
                "      <arg name=\"status\" type=\"s\"/>\n"
                "    </signal>\n"
                "  </interface>\n")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ noName)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ noName)
    Q_PROPERTY(app::SniPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(app::SniPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(app::SniPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(app::SniToolTip ToolTip READ toolTip)

public:
    // Makes the item its QObject parent, which deletes it, so it has to be created with new.
    // Exporting the item with its adaptors is what puts this interface on the bus.
    explicit StatusNotifierAdaptor(StatusNotifierItem& item);

    // Registers the pictures' types with Qt D-Bus; once, before the first use.
    static void registerTypes();

    QString category() const;
    QString id() const;
    QString title() const;
    QString status() const;
    // Zero tells the host that no window is given for the item.
    int windowId() const { return 0; }
    // Serves the icon theme path and all the icon and movie names. With IconName empty, the host
    // has to draw from IconPixmap.
    QString noName() const { return {}; }
    QDBusObjectPath menu() const;
    // False says that the item is more than a menu, so a host may call Activate on a click instead
    // of asking for the menu.
    bool itemIsMenu() const { return false; }
    SniPixmaps iconPixmap() const;
    // Serves the overlay and attention pictures: an empty array, still of the declared type.
    SniPixmaps noPixmaps() const { return {}; }
    SniToolTip toolTip() const;

public slots:
    // Slot names and argument types are the bus methods themselves, capitals included: int travels
    // as "i". Renaming a slot takes the method away from the host.
    void ContextMenu(int x, int y);
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    // Once the item is exported, emitting one of these sends it over the bus. This one carries no
    // value: the host reads the property again, so the item must hold the new title before it is
    // emitted.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    // Unlike the other signals, this one carries the new value itself.
    void NewStatus(const QString& status);

private:
    StatusNotifierItem& m_item;
};

} // namespace app

// Stands outside the namespace, because the macro specialises a template of Qt's. The list of
// pictures needs no line of its own: Qt derives it from the element type.
Q_DECLARE_METATYPE(app::SniPixmap)
Q_DECLARE_METATYPE(app::SniToolTip)
