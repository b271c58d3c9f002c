// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/main_strip.h"
#include "app/running_copy.h"
#include "app/translations.h"
#include "cli/cli.h"
#include "cli/console.h"
#include "cli/entry.h"
#include "cli/exit_codes.h"
#include "instance/sms_link.h"
#include "platform/credential_store.h"
#include "platform/diagnostics.h"
#include "platform/password_store.h"
#include "platform/process_limits.h"
#include "platform/records_folder.h"
#include "platform/settings.h"
#include "platform/ui/font_substitutes.h"
#include "platform/ui/message_box.h"
#include "platform/ui/settings_check.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "portal/webengine/webengine_environment.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <optional>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Nothing is logged by default: a run leaves no trace of what was sent or to whom. The
// program's own categories speak only when turned on (QT_LOGGING_RULES, --verbose) and
// never name a secret; QV_VERBOSE=1 also lets Qt's own diagnostics through.
void programMessagesOnly(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && qstrncmp(context.category, "quorvalis.", 10) == 0)
        g_qtHandler(type, context, text);
}

// --verbose anywhere on the command line turns the program's diagnostics on, and is taken
// out before the command or Qt sees it.
void takeVerboseOption(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--verbose") != 0)
            continue;
        platform::enableVerboseDiagnostics();
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return;
    }
}

// The sms: link a start was given (by a browser or xdg-open, after the desktop entry's
// option or alone); empty when there is none.
QString linkArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size() && i <= 2; ++i) {
        if (cli::isSmsLinkArgument(arguments.at(i).toUtf8().constData()))
            return arguments.at(i);
        if (arguments.at(i) != QLatin1String(cli::kRecordsInDocumentsOption))
            break;
    }
    return {};
}

// What the link puts into the strip; nothing, with *problem set, when it cannot be used.
// *severalNumbers tells a link the strip cannot take at all from one it merely cannot read.
std::optional<app::RunningCopy::Filling> fillingOf(const QString& link, QString* problem,
                                                   bool* severalNumbers)
{
    if (link.isEmpty())
        return std::nullopt;
    const instance::SmsLink read = instance::readSmsLink(link);
    if (!read.problem.isEmpty()) {
        *problem = QCoreApplication::translate("app::Main", "The link %1 cannot be used: %2.")
                       .arg(link.left(80), read.problem);
        return std::nullopt;
    }
    // The strip sends to the one number in its box.
    if (read.numbers.size() > 1) {
        *severalNumbers = true;
        *problem = QCoreApplication::translate(
                       "app::Main", "The link names %1 numbers, and the strip sends to one number "
                                    "at a time: \"quorvalis send --to\" sends to several.")
                       .arg(read.numbers.size());
        return std::nullopt;
    }
    return app::RunningCopy::Filling{read.numbers.value(0), read.body};
}

// The remembered account, for a start by the session bus: a program called the window, and
// nobody may be at the screen to press OK. Nothing when no password is remembered (the
// login dialog asks then, as at any start).
std::optional<portal::Credentials> rememberedAccount()
{
    platform::CredentialStore store;
    if (!store.open())
        return std::nullopt;
    const QString user = store.user();
    const portal::Credentials credentials{user, platform::RememberedPassword(store).read(user)};
    if (!credentials.complete())
        return std::nullopt;
    return credentials;
}

} // namespace

int main(int argc, char** argv)
{
    platform::disableCoreDumps();
    if (qEnvironmentVariableIsEmpty("QV_VERBOSE"))
        g_qtHandler = qInstallMessageHandler(programMessagesOnly);
    takeVerboseOption(argc, argv);
    if (argc > 1 && cli::isCommandLine(argv[1]))
        return cli::run(argc, argv);
    portal::prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    // Qt has taken its own options out: anything left but the desktop entry's option is a
    // mistake, said as the command line says one, never a window started with it unseen.
    if (const std::optional<int> code = cli::rejectLeftOverArguments(argc, argv))
        return *code;
    QApplication::setQuitOnLastWindowClosed(false);
    QString linkProblem;
    bool severalNumbers = false;
    const std::optional<app::RunningCopy::Filling> filling =
        fillingOf(linkArgument(QCoreApplication::arguments()), &linkProblem, &severalNumbers);
    // Several numbers are said where the link was given, never as a box that holds the
    // terminal until it is clicked.
    if (severalNumbers)
        cli::complain(linkProblem);
    // One copy per user and display: a later start shows the running copy's strip (with a
    // link's number and message in it) and ends.
    app::RunningCopy runningCopy;
    if (!runningCopy.claim(filling)) {
        // The running window is shown; a link it cannot take is said in a box as well, for
        // a link clicked on the desktop.
        if (!linkProblem.isEmpty())
            platform::showMessage(linkProblem);
        return severalNumbers ? cli::kExitUsage : 0;
    }
    // No window runs: a link that cannot fill the strip starts none.
    if (severalNumbers)
        return cli::kExitUsage;
    platform::installFontSubstitutes();
    app::installTranslations(app);
    // Chromium would end at its first page: said in the window and on the terminal, and the
    // program ends as the command line's send does when nothing could be decided.
    if (const QString refusal = portal::sandboxRefusal(); !refusal.isEmpty()) {
        std::fprintf(stderr, "quorvalis: %s\n", qUtf8Printable(refusal));
        platform::showMessage(
            QCoreApplication::translate("app::Main", "Quorvalis cannot start its embedded browser: "
                                                     "%1.")
                .arg(refusal));
        return cli::kExitUndecided;
    }
    platform::reportUnusableSettings();

    // Started from the desktop menu: the records live in a folder of their own, not in
    // whatever folder the menu starts programs in.
    if (cli::asksForRecordsFolder(argc > 1 ? argv[1] : nullptr) &&
        !platform::enterDesktopRecordsFolder())
        platform::showMessage(QCoreApplication::translate(
                                  "app::Main", "The folder %1 cannot be made: the records are read "
                                               "and written in %2.")
                                  .arg(QDir::toNativeSeparators(platform::desktopRecordsFolder()),
                                       QDir::toNativeSeparators(QDir::currentPath())));

    // A portal.ini with mistakes is reported once, before anything else; the built-in
    // values stand for what was wrong and the program goes on.
    if (const QString problems = portal::portalContractProblems(); !problems.isEmpty())
        platform::showMessage(problems);

    // The browser, the session and its road, the strip, and the running copy's service.
    app::Application application(runningCopy);
    const std::optional<portal::Credentials> remembered =
        cli::startedByBus(argc > 1 ? argv[1] : nullptr) ? rememberedAccount() : std::nullopt;
    app::MainStrip& strip = remembered ? application.start(*remembered) : application.start();
    strip.show();
    // A link fills the strip once the log-in has been asked for; it never sends by itself.
    if (filling)
        strip.fillFromLink(filling->number, filling->message);
    else if (!linkProblem.isEmpty())
        platform::showMessage(linkProblem);
    return QApplication::exec();
}
