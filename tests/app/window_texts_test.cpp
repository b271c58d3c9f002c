// SPDX-License-Identifier: GPL-3.0-or-later
// Every window's texts against the boxes they are drawn in, measured with the font each
// control shows and the substitute fonts the program installs: a label, a button's or a
// check box's caption, a group box's title and the history's separator line all fit; no
// dialog keeps an empty band along its bottom edge beyond its designed margin.

#include "menu_indicator.h"
#include "shell_support.h"
#include "strip_controls.h"
#include "strip_home_test.h"

#include "app/conversations/conversations_window.h"
#include "app/dialogs/about_box.h"
#include "app/dialogs/login_dialog.h"
#include "app/dialogs/send_later_dialog.h"
#include "app/dialogs/waiting_list.h"
#include "app/main_strip.h"
#include "app/tray_presence.h"
#include "platform/clock.h"
#include "platform/key_dir_fixture.h"
#include "platform/ui/font_substitutes.h"
#include "records/contact_book.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"
#include "records/dialogs/history_viewer.h"
#include "records/dialogs/lines_view.h"
#include "records/history_file.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString shownText(QString text)
{
    // A single '&' marks the mnemonic and takes no room; '&&' shows one.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x01), QLatin1Char('&'));
    return text;
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// One text that does not fit: where, what, and the widths in pixels.
struct Misfit {
    QString where;
    QString text;
    int needed;
    int available;
};

std::ostream& operator<<(std::ostream& out, const Misfit& misfit)
{
    return out << misfit.where.toStdString() << " \"" << misfit.text.toStdString() << "\" needs "
               << misfit.needed << " px, has " << misfit.available;
}

QString nameOf(const QWidget* widget)
{
    return widget->window()->objectName() + u'/' + widget->objectName();
}

void measureLabel(const QLabel* label, QList<Misfit>& misfits)
{
    if (label->text().isEmpty() || label->wordWrap())
        return;
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    const QString text = label->text();
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    if (widestLine(metrics, text) > room.width())
        misfits << Misfit{nameOf(label), text, widestLine(metrics, text), room.width()};
    if (metrics.height() * lines > room.height())
        misfits << Misfit{nameOf(label) + QStringLiteral(" (height)"), text,
                          metrics.height() * lines, room.height()};
}

void measureButton(const QAbstractButton* button, QList<Misfit>& misfits)
{
    if (button->text().isEmpty())
        return;
    const QString text = shownText(button->text());
    const QFontMetrics metrics(button->font());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QRect room;
    if (qobject_cast<const QCheckBox*>(button))
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    else if (qobject_cast<const QPushButton*>(button))
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    else // a tool button draws its caption inside its frame
        room = button->rect().adjusted(3, 3, -3, -3);
    if (metrics.horizontalAdvance(text) > room.width())
        misfits << Misfit{nameOf(button), text, metrics.horizontalAdvance(text), room.width()};
    if (metrics.height() > button->height())
        misfits << Misfit{nameOf(button) + QStringLiteral(" (height)"), text, metrics.height(),
                          button->height()};
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (const auto arrow = menuIndicatorLeft(*tool);
            arrow && captionRight(*tool, text) > *arrow)
            misfits << Misfit{nameOf(button) + QStringLiteral(" (under its menu arrow)"), text,
                              captionRight(*tool, text), *arrow};
    }
}

void measureGroupBox(const QGroupBox* box, QList<Misfit>& misfits)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The title must end inside the frame, before its right edge.
    if (title.right() >= box->width() - 2)
        misfits << Misfit{nameOf(box), box->title(), title.right() + 1, box->width() - 2};
}

// Where a label's text is drawn, in its parent's coordinates.
QRect labelTextRect(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const QRect text =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                            QSize(std::min(widestLine(metrics, label->text()), room.width()),
                                  std::min(metrics.height(), room.height())),
                            room);
    return text.translated(label->pos());
}

// A control must lie inside its parent (a group box: inside its frame), and a label's text
// must not run under a control beside it.
void measurePlace(const QWidget* widget, QList<Misfit>& misfits)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return;
    // The strip's mailbox text reaches below its compact view by design: the mailbox
    // commands make the window taller to show it.
    if (widget->objectName() == QLatin1String("mailboxText"))
        return;
    const QRect inside = qobject_cast<const QGroupBox*>(parent)
                             ? parent->rect().adjusted(1, 1, -1, -1)
                             : parent->rect();
    if (!inside.contains(widget->geometry()))
        misfits << Misfit{nameOf(widget) + QStringLiteral(" (outside its parent)"),
                          widget->objectName(), widget->geometry().right() + 1, inside.right() + 1};
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label || label->text().isEmpty())
        return;
    const QRect text = labelTextRect(label);
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A frame drawn behind the text (the about box's bevel) holds it rather than covers it.
        if (sibling != widget && sibling->isVisibleTo(parent) && !sibling->isWindow() &&
            sibling->geometry().intersects(text) && !sibling->geometry().contains(text))
            misfits << Misfit{nameOf(widget) + QStringLiteral(" (under ") + sibling->objectName() +
                                  u')',
                              label->text(), text.right() + 1, sibling->geometry().left()};
    }
}

// Every text of the window and its children, as it is shown now.
QList<Misfit> misfitsOf(QWidget& window)
{
    QList<Misfit> misfits;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (const QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&window) && widget != &window)
            continue;
        measurePlace(widget, misfits);
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            measureLabel(label, misfits);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            measureButton(button, misfits);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            measureGroupBox(box, misfits);
    }
    return misfits;
}

// The lowest edge of the window's direct children that are shown.
int lowestChildBottom(const QWidget& window)
{
    int bottom = 0;
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(&window) && !child->isWindow())
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    return bottom;
}

class WindowTextsTest : public StripHomeTest {
protected:
    static void SetUpTestSuite() { platform::installFontSubstitutes(); }

    // Shows the window and checks every text in it; a misfit names the window, the control,
    // the text and both widths.
    void expectAllFit(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const Misfit& misfit : misfitsOf(window))
            ADD_FAILURE() << misfit;
    }

    Recorder recorder;
    RecordingBrowser browser;
};

TEST_F(WindowTextsTest, LoginDialogAndAboutBox)
{
    app::LoginDialog login(nullptr);
    expectAllFit(login);
    app::AboutBox about(nullptr);
    expectAllFit(about);
}

TEST_F(WindowTextsTest, ContactDialogsAndHistoryViewerWithNoEmptyBandBelow)
{
    records::ContactBook book;
    records::ContactEditor editor(book);
    expectAllFit(editor);
    records::ContactPicker picker(book);
    expectAllFit(picker);
    records::HistoryFile history;
    records::HistoryViewer viewer(history);
    expectAllFit(viewer);

    // The separator line takes one line of the history's text, never two.
    auto* text = viewer.findChild<records::LinesView*>(QStringLiteral("historyText"));
    ASSERT_NE(text, nullptr);
    const QString separator(46, QLatin1Char('_'));
    EXPECT_LE(QFontMetrics(text->font()).horizontalAdvance(separator), text->textWidth());

    // The bottom margin the layout was drawn with, no empty band beyond it.
    struct Band {
        QWidget* dialog;
        int margin;
    };
    for (const Band& band : {Band{&editor, 9}, Band{&picker, 17}, Band{&viewer, 12}}) {
        SCOPED_TRACE(band.dialog->objectName().toStdString());
        EXPECT_EQ(band.dialog->height() - lowestChildBottom(*band.dialog), band.margin);
    }
}

TEST_F(WindowTextsTest, TheStripWithEveryStatusText)
{
    whenModalOpens<app::LoginDialog>(
        [](app::LoginDialog& login) { QTest::mouseClick(login.cancelButton(), Qt::LeftButton); });
    TestStrip strip(browser);
    const QStringList statuses = {
        QStringLiteral("Status: Connecting......"),
        QStringLiteral("Status: Connecting....."),
        QStringLiteral("Status: Connected!"),
        QStringLiteral("Status: Disconnected"),
        QStringLiteral("Status: Connect failed!"),
        QStringLiteral("Status: Sending......."),
        QStringLiteral("Status: Send OK!"),
        QStringLiteral("Status: Gettng!"),
        QStringLiteral("Status: Tracking!"),
        QStringLiteral("Status: Portal unreachable!"),
        QStringLiteral("Status: Portal timed out!"),
        QStringLiteral("Status: Certificate refused!"),
        QStringLiteral("Status: Portal changed!"),
        QStringLiteral("Status: Send failed!"),
        QStringLiteral("Status: Checking the outbox..."),
        QStringLiteral("Status: Check the outbox!"),
    };
    const QStringList instructions = {
        QStringLiteral("Instruction: Enter the number and content and wait until connected!"),
        QStringLiteral("Instruction: Enter the email and password and connect!"),
        QStringLiteral("Instruction: Check the email and password, then Connect again!"),
        QStringLiteral("Instruction: Push the button to send...."),
        QStringLiteral("Instruction: You may send another message now!"),
        QStringLiteral("Instruction: Have a rest until it is ok......."),
        QStringLiteral("Instruction: Wait until you see the messages status...."),
        QStringLiteral("Instruction: Wait until you can see the messages...."),
        QStringLiteral("Instruction: Try connect again please! : )"),
        QStringLiteral("Instruction: Check the network, then Connect again!"),
        QStringLiteral("Instruction: The portal did not answer in time. Connect again!"),
        QStringLiteral("Instruction: The portal could not prove who it is. Nothing was sent."),
        QStringLiteral("Instruction: Its pages are not as portal.ini describes them."),
        QStringLiteral("Instruction: No reply came; looking for the message in the outbox...."),
        QStringLiteral("Instruction: Look at Track ur Messages before sending again!"),
        QStringLiteral("Instruction: The portal did not answer in time. Try again later!"),
    };
    for (qsizetype i = 0; i < std::max(statuses.size(), instructions.size()); ++i) {
        strip.setStatus({statuses.at(std::min(i, statuses.size() - 1)),
                         instructions.at(std::min(i, instructions.size() - 1))});
        expectAllFit(strip);
    }
}

// The windows the popup menu opens beside the strip: the waiting list, the conversations,
// and the Send later dialog with and without its hint that the time has passed.
TEST_F(WindowTextsTest, TheWaitingListConversationsAndSendLater)
{
    whenModalOpens<app::LoginDialog>(
        [](app::LoginDialog& login) { QTest::mouseClick(login.cancelButton(), Qt::LeftButton); });
    TestStrip strip(browser);
    control<QAction>(strip, "waitingListAction")->trigger();
    expectAllFit(*control<app::WaitingList>(strip, "waitingList"));
    control<QAction>(strip, "conversationsAction")->trigger();
    expectAllFit(*control<app::ConversationsWindow>(strip, "conversationsWindow"));
    // An hour ahead, and an hour past (with its hint below the time).
    platform::SystemClock clock;
    for (const int seconds : {3600, -3600}) {
        app::SendLaterDialog later(QStringLiteral("5551234"), QStringLiteral("Hi"),
                                   clock.now().addSecs(seconds), clock);
        expectAllFit(later);
    }
}

} // namespace
