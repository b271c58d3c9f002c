<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>app</name>
    <message>
        <location filename="../src/app/outcome_notices.cpp" line="+21"/>
        <source>Send OK!</source>
        <translation>Gesendet!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>The message to %1 went.</source>
        <translation>Die Nachricht an %1 wurde gesendet.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Send failed!</source>
        <translation>Nicht gesendet!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The message to %1 did not go: %2</source>
        <translation>Die Nachricht an %1 wurde nicht gesendet: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Check the outbox!</source>
        <translation>„Gesendet“ prüfen!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No reply came for the message to %1. Look at &quot;Track ur Messages&quot; before sending it again.</source>
        <translation>Das Portal hat den Versand der Nachricht an %1 nicht bestätigt. Sehen Sie vor erneutem Senden unter „Nachrichten verfolgen“ nach.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>A message waits for you</source>
        <translation>Ihre Nachricht ist noch nicht gesendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The message to %1 did not go at its time. Send it now or remove it in &quot;Waiting messages&quot;.</source>
        <translation>Die Nachricht an %1 konnte nicht zur geplanten Zeit gesendet werden. Senden Sie sie jetzt, oder entfernen Sie sie im „Postausgang“.</translation>
    </message>
</context>
<context>
    <name>app::AboutBox</name>
    <message>
        <location filename="../src/app/dialogs/about_box.cpp" line="+53"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Closes the about box.</source>
        <translation>Schließt das Info-Fenster.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Picture: a dish aerial</source>
        <translation>Bild: eine Satellitenschüssel</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>About Quorvalis!</source>
        <translation>Über Quorvalis!</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Quorvalis!</source>
        <translation>Quorvalis!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Version: 1.0001</source>
        <translation>Version: 1.0001</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Copyright (c) the Quorvalis developers.</source>
        <translation>Copyright (c) die Quorvalis-Entwickler.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Comment:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free for personal use.</source>
        <translation>Frei für den privaten Gebrauch.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Open the Web!</source>
        <translation>Im Web öffnen!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Link: opens the program&apos;s home page in your web browser.</source>
        <translation>Link: öffnet die Startseite des Programms in Ihrem Webbrowser.</translation>
    </message>
</context>
<context>
    <name>app::ConnectionTexts</name>
    <message>
        <location filename="../src/app/connection_texts.cpp" line="+28"/>
        <source>Status: Connected!</source>
        <translation>Status: Verbunden!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Instruction: Push the button to send....</source>
        <translation>Hinweis: Zum Senden auf „Senden !“ klicken....</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Status: Send OK!</source>
        <translation>Status: Gesendet!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Instruction: You may send another message now!</source>
        <translation>Hinweis: Sie können jetzt eine weitere Nachricht senden!</translation>
    </message>
    <message>
        <location line="-90"/>
        <source>Status: Connecting......</source>
        <translation>Status: Verbinde......</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Enter the number and content and wait until connected!</source>
        <translation>Hinweis: Nummer und Text eingeben und auf die Verbindung warten!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Status: Disconnected</source>
        <translation>Status: Getrennt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Enter the email and password and connect!</source>
        <translation>Hinweis: E-Mail-Adresse und Passwort eingeben, dann verbinden!</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Status: Sending to %1.......</source>
        <translation>Status: Sende an %1.......</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Asked by another program of yours (quorvalis send).</source>
        <translation>Hinweis: Auftrag eines Ihrer anderen Programme (quorvalis send).</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Status: Waiting for the portal</source>
        <translation>Status: Wartet auf das Portal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Portal unreachable: the message waits and goes when the portal answers</source>
        <translation>Hinweis: Portal nicht erreichbar; die Nachricht wartet im Postausgang</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Status: Portal unreachable!</source>
        <translation>Status: Portal nicht erreichbar!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Check the network, then Connect again!</source>
        <translation>Hinweis: Netzwerk prüfen, dann erneut verbinden!</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+52"/>
        <source>Status: Portal timed out!</source>
        <translation>Status: Zeitüberschreitung!</translation>
    </message>
    <message>
        <location line="-51"/>
        <source>Instruction: The portal did not answer in time. Connect again!</source>
        <translation>Hinweis: Das Portal hat nicht rechtzeitig geantwortet. Erneut verbinden!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Status: Certificate refused!</source>
        <translation>Status: Zertifikat abgelehnt!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: The portal could not prove who it is. Nothing was sent.</source>
        <translation>Hinweis: Das Portal konnte sich nicht ausweisen. Nichts wurde gesendet.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Status: Portal changed!</source>
        <translation>Status: Portal geändert!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Its pages are not as portal.ini describes them.</source>
        <translation>Hinweis: Die Seiten des Portals weichen von portal.ini ab.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Status: Log-in sent elsewhere!</source>
        <translation>Status: Anmeldung umgeleitet!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: The portal sent the log-in to another address. Nothing went there.</source>
        <translation>Hinweis: Das Portal hat die Anmeldung umgeleitet; an die neue Adresse ging nichts.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Status: No https!</source>
        <translation>Status: Kein https!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: The portal did not answer https. Only Scheme = http in portal.ini sends the password unencrypted.</source>
        <translation>Hinweis: Kein https. Passwort unverschlüsselt nur mit Scheme = http in portal.ini.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Status: Not recorded!</source>
        <translation>Status: Nicht eingetragen!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: rec.dat could not be written. Connect to go on!</source>
        <translation>Hinweis: rec.dat konnte nicht geschrieben werden. Verbinden, um fortzufahren!</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Connect failed for the network problem</source>
        <translation>Verbindung wegen eines Netzwerkproblems fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> or error username and password</source>
        <translation> oder E-Mail-Adresse oder Passwort falsch</translation>
    </message>
    <message>
        <location line="-112"/>
        <location line="+47"/>
        <source>Status: Connect failed!</source>
        <translation>Status: Anmeldung abgelehnt!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Check the email and password, then Connect again!</source>
        <translation>Hinweis: E-Mail-Adresse und Passwort prüfen, dann erneut verbinden!</translation>
    </message>
    <message>
        <location line="-48"/>
        <source>Instruction: Try connect again please! : )</source>
        <translation>Hinweis: Bitte erneut verbinden! : )</translation>
    </message>
    <message>
        <location line="+117"/>
        <source>Error 1001</source>
        <translation>Fehler 1001</translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Status: Send failed!</source>
        <translation>Status: Nicht gesendet!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Instruction: </source>
        <translation>Hinweis: </translation>
    </message>
    <message>
        <location line="-48"/>
        <source>Status: Checking the outbox...</source>
        <translation>Status: Prüfe „Gesendet“...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: No reply came; looking for the message in the outbox....</source>
        <translation>Hinweis: Keine Rückmeldung; suche die Nachricht im Ordner „Gesendet“....</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Status: Check the outbox!</source>
        <translation>Status: „Gesendet“ prüfen!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Look at Track ur Messages before sending again!</source>
        <translation>Hinweis: Vor erneutem Senden unter „Nachrichten verfolgen“ nachsehen!</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>The portal did not answer in time.</source>
        <translation>Das Portal hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <location line="-21"/>
        <source>Instruction: The portal did not answer in time. Try again later!</source>
        <translation>Hinweis: Das Portal hat nicht rechtzeitig geantwortet. Später erneut versuchen!</translation>
    </message>
    <message>
        <location line="-118"/>
        <source>Status: Connecting.....</source>
        <translation>Status: Verbinde.....</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Status: Sending.......</source>
        <translation>Status: Sende.......</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Instruction: Have a rest until it is ok.......</source>
        <translation>Hinweis: Bitte warten, bis der Versand abgeschlossen ist.......</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Status: Waiting list</source>
        <translation>Status: Postausgang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Instruction: Sending a waiting message to %1…</source>
        <translation>Hinweis: Sende eine wartende Nachricht aus dem Postausgang an %1…</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>Status: Gettng!</source>
        <translation>Status: Rufe Posteingang ab!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Instruction: Wait until you can see the messages....</source>
        <translation>Hinweis: Warten, bis die Nachrichten erscheinen....</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Status: Tracking!</source>
        <translation>Status: Verfolge Nachrichten!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Instruction: Wait until you see the messages status....</source>
        <translation>Hinweis: Warten, bis der Status der Nachrichten erscheint....</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Connecting, Please wait...</source>
        <translation>Verbinde, bitte warten...</translation>
    </message>
</context>
<context>
    <name>app::ConversationsWindow</name>
    <message>
        <location filename="../src/app/conversations/conversations_window.cpp" line="+62"/>
        <location line="+9"/>
        <source>Conversations</source>
        <translation>Unterhaltungen</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>Search names, numbers and messages</source>
        <translation>Namen, Nummern und Nachrichten durchsuchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search conversations</source>
        <translation>Unterhaltungen durchsuchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>One row per person, the newest first</source>
        <translation>Eine Zeile je Person, die neueste zuerst</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Messages of the conversation</source>
        <translation>Nachrichten der Unterhaltung</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+1"/>
        <source>Reply</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Send</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send the reply</source>
        <translation>Antwort senden</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Not sent</source>
        <translation>Nicht gesendet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Unsure</source>
        <translation>Ungewiss</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Waiting</source>
        <translation>Wartet im Postausgang</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Received</source>
        <translation>Erhalten</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>Choose a conversation</source>
        <translation>Unterhaltung auswählen</translation>
    </message>
</context>
<context>
    <name>app::DesktopNotices</name>
    <message>
        <location filename="../src/app/os/desktop_notices_dbus.cpp" line="+46"/>
        <location line="+1"/>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Reply</source>
        <translation>Antworten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Quorvalis!</source>
        <translation>Quorvalis!</translation>
    </message>
</context>
<context>
    <name>app::Help</name>
    <message>
        <location filename="../src/app/help.cpp" line="+15"/>
        <source>Do you think you need a help?<byte value="xd"/>The webpages will be open soon<byte value="xd"/>to give you a deep help!</source>
        <extracomment>Lines break at a lone carriage return, as every message box of the program does.</extracomment>
        <translation>Brauchen Sie Hilfe?<byte value="xd"/>Gleich öffnen sich die Webseiten,<byte value="xd"/>die Ihnen ausführlich helfen!</translation>
    </message>
</context>
<context>
    <name>app::LinkFillQuestion</name>
    <message>
        <location filename="../src/app/link_fill_question.cpp" line="+21"/>
        <source>A link asks to put this into the strip:
Number: %1
Message: %2

Replace what you typed?</source>
        <translation>Ein Link möchte dies in die Leiste setzen:
Nummer: %1
Nachricht: %2

Ihre Eingabe ersetzen?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Quorvalis!</source>
        <translation>Quorvalis!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Keep mine</source>
        <translation>Meine Eingabe behalten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Use the link&apos;s</source>
        <translation>Den Link übernehmen</translation>
    </message>
</context>
<context>
    <name>app::LoginDialog</name>
    <message>
        <location filename="../src/app/dialogs/login_dialog.cpp" line="+234"/>
        <source>The password is kept in the desktop&apos;s keyring.</source>
        <translation>Das Passwort ist im Schlüsselbund der Arbeitsumgebung gespeichert.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The password is kept encrypted in %1; no keyring is running.</source>
        <translation>Das Passwort ist verschlüsselt in %1 gespeichert, da kein Schlüsselbund läuft.</translation>
    </message>
    <message>
        <location line="-196"/>
        <source>Registry operate error</source>
        <translation>Fehler beim Zugriff auf die Einstellungen</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Username and Password!</source>
        <translation>Zugangsdaten!</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Get your free password @</source>
        <translation>Kostenlos registrieren @</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>PassWord</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Remember your password</source>
        <translation>Passwort merken</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cancle</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Your password travels unencrypted: portal.ini says Scheme = http.</source>
        <translation>Ihr Passwort wird unverschlüsselt übertragen: portal.ini enthält Scheme = http.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The e-mail address of your portal account.</source>
        <translation>Die E-Mail-Adresse Ihres Portalkontos.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The password of your portal account.</source>
        <translation>Das Passwort Ihres Portalkontos.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Keeps the password, protected, for the next start.</source>
        <translation>Bewahrt das Passwort geschützt für den nächsten Start auf.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Link: opens the portal&apos;s sign-up page in your web browser.</source>
        <translation>Link: öffnet die Registrierungsseite des Portals in Ihrem Webbrowser.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Closes the dialog without logging in.</source>
        <translation>Schließt den Dialog, ohne Sie anzumelden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Logs in with this e-mail address and password.</source>
        <translation>Meldet Sie mit dieser E-Mail-Adresse und diesem Passwort an.</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>The e-mail address holds characters that cannot be sent: %1</source>
        <translation>Die E-Mail-Adresse enthält Zeichen, die nicht gesendet werden können: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The password holds characters that cannot be sent.</source>
        <translation>Das Passwort enthält Zeichen, die nicht gesendet werden können.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>You must input the username and password!</source>
        <translation>Bitte E-Mail-Adresse und Passwort eingeben!</translation>
    </message>
    <message>
        <location filename="../src/app/dialogs/login_dialog.cpp" line="+0"/>
        <source>The password is forgotten here, but the desktop&apos;s keyring did not answer and may still hold it: the next log-in that reaches the keyring removes it there.</source>
        <translation>Das Passwort ist hier vergessen, aber der Schlüsselbund der Arbeitsumgebung hat nicht geantwortet und hält es womöglich noch: die nächste Anmeldung, die den Schlüsselbund erreicht, entfernt es dort.</translation>
    </message>
</context>
<context>
    <name>app::Main</name>
    <message>
        <location filename="../src/app/main.cpp" line="+74"/>
        <source>The link %1 cannot be used: %2.</source>
        <translation>Der Link %1 kann nicht verwendet werden: %2.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The link names %1 numbers, and the strip sends to one number at a time: &quot;quorvalis send --to&quot; sends to several.</source>
        <translation>Der Link nennt %1 Nummern, die Leiste sendet aber jeweils an nur eine Nummer: „quorvalis send --to“ sendet an mehrere.</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Quorvalis cannot start its embedded browser: %1.</source>
        <translation>Quorvalis kann den eingebetteten Browser nicht starten: %1.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The folder %1 cannot be made: the records are read and written in %2.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden: Kontaktbuch und Sendeverlauf werden in %2 gelesen und geschrieben.</translation>
    </message>
</context>
<context>
    <name>app::MainStrip</name>
    <message>
        <location filename="../src/app/main_strip.cpp" line="+347"/>
        <source>Watch the inbox</source>
        <translation>Posteingang beobachten</translation>
    </message>
    <message>
        <location filename="../src/app/strip_accessibility.cpp" line="+99"/>
        <source>Looks at the portal&apos;s inbox every few minutes and tells of new messages.</source>
        <translation>Sieht alle paar Minuten im Posteingang des Portals nach und meldet neue Nachrichten.</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/app/main_strip.cpp" line="+234"/>
        <source>%n new messages</source>
        <translation>
            <numerusform>%n neue Nachricht</numerusform>
            <numerusform>%n neue Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/app/refusal_words.cpp" line="+27"/>
        <source>The number or the message holds characters that cannot be sent: %1</source>
        <translation>Die Nummer oder die Nachricht enthält Zeichen, die nicht gesendet werden können: %1</translation>
    </message>
    <message>
        <location filename="../src/app/main_strip.cpp" line="-490"/>
        <source>Enter number here</source>
        <translation>Nummer eingeben</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Quorvalis!</source>
        <translation>Quorvalis!</translation>
    </message>
    <message>
        <location line="+110"/>
        <source>Send !</source>
        <translation>Senden !</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Click to get message!</source>
        <translation>Klicken für Nachrichten!</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Show the Window</source>
        <translation>Fenster anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Config</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select Contact</source>
        <translation>Kontakt wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Message received</source>
        <translation>Posteingang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Message have sent</source>
        <translation>Sendeverlauf</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Track ur Messages</source>
        <translation>Nachrichten verfolgen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Send later…</source>
        <translation>Später senden…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Waiting messages</source>
        <translation>Postausgang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Conversations</source>
        <translation>Unterhaltungen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>About Quorvalis!</source>
        <translation>Über Quorvalis!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>&quot;Quorvalis!&quot; will minimize!</source>
        <translation>„Quorvalis!“ wird minimiert!</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>How are you doing?</source>
        <translation>Wie geht es dir?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Are you at home?</source>
        <translation>Bist du zu Hause?</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>Instruction: In the waiting list; the copy of Quorvalis that sends it runs on another display.</source>
        <translation>Hinweis: Im Postausgang; das Quorvalis, das ihn sendet, läuft auf einem anderen Bildschirm.</translation>
    </message>
    <message>
        <location filename="../src/app/refusal_words.cpp" line="+5"/>
        <source>No contact has the number %1, so {name} cannot be filled in.</source>
        <translation>Zur Nummer %1 gibt es keinen Kontakt, daher kann {name} nicht ausgefüllt werden.</translation>
    </message>
    <message>
        <location filename="../src/app/main_strip.cpp" line="+143"/>
        <source>Will go at %1</source>
        <translation>Wird am %1 gesendet</translation>
    </message>
    <message>
        <location filename="../src/app/strip_accessibility.cpp" line="-65"/>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The number to send to, with the country code. A contact chosen with Select Contact comes here.</source>
        <translation>Die Nummer, an die gesendet wird, mit Ländervorwahl. Hier erscheint auch die Nummer eines unter „Kontakt wählen“ ausgesuchten Kontakts.</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+2"/>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <location line="-1"/>
        <location line="+2"/>
        <source>The text to send; its list holds ready phrases.</source>
        <translation>Der Text der Nachricht; die Liste bietet fertige Sätze an.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Message cost</source>
        <translation>Umfang der Nachricht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Characters and SMS parts of the message; its tooltip says why it warns.</source>
        <translation>Zeigt, wie viele Zeichen und SMS-Teile die Nachricht hat; der Tooltip nennt den Grund einer Warnung.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sends the message to the number. Ready once the portal is connected.</source>
        <translation>Sendet die Nachricht an die Nummer. Bereit, sobald das Portal verbunden ist.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Opens the menu with every command. Blinks while the portal is working.</source>
        <translation>Öffnet das Menü mit allen Befehlen. Blinkt, während das Portal arbeitet.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Connection status</source>
        <translation>Verbindungsstatus</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>What to do next</source>
        <translation>Was als Nächstes zu tun ist</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mailbox</source>
        <translation>Postfach</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The portal&apos;s inbox or outbox as text.</source>
        <translation>Der Posteingang oder der Ordner „Gesendet“ des Portals als Text.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Closes the mailbox text.</source>
        <translation>Schließt den Postfachtext.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Shows the strip.</source>
        <translation>Zeigt die Leiste.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Logs in to the portal again.</source>
        <translation>Meldet Sie erneut beim Portal an.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Adds a contact, or changes one.</source>
        <translation>Fügt einen Kontakt hinzu oder ändert einen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Puts a contact&apos;s number into the number box.</source>
        <translation>Übernimmt die Nummer eines Kontakts in das Nummernfeld.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the portal&apos;s inbox.</source>
        <translation>Zeigt den Posteingang des Portals.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shows the messages sent from here (the send history).</source>
        <translation>Zeigt die von hier gesendeten Nachrichten (den Sendeverlauf).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Shows the portal&apos;s outbox: what became of each message.</source>
        <translation>Zeigt den Ordner „Gesendet“ des Portals und damit, was aus jeder Nachricht geworden ist.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Puts the number and the message in the waiting list, to go at a time you choose.</source>
        <translation>Legt die Nachricht in den Postausgang; sie wird zu der von Ihnen gewählten Zeit gesendet.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Lists the messages waiting to go, to send now, change or remove.</source>
        <translation>Zeigt die wartenden Nachrichten; dort lassen sie sich sofort senden, ändern oder entfernen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Shows, person by person, what was sent and what came, to reply.</source>
        <translation>Zeigt je Person, was gesendet und was erhalten wurde, um darauf zu antworten.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Opens the program&apos;s home page.</source>
        <translation>Öffnet die Startseite des Programms.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the program&apos;s version.</source>
        <translation>Zeigt die Version des Programms.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ends the program.</source>
        <translation>Beendet das Programm.</translation>
    </message>
    <message>
        <location filename="../src/app/refusal_words.cpp" line="-13"/>
        <source>There is no number to send to.</source>
        <translation>Es ist keine Nummer eingegeben, an die gesendet werden kann.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The number holds a control character, so it cannot be sent.</source>
        <translation>Die Nummer enthält ein Steuerzeichen und kann daher nicht gesendet werden.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>There is no message to send.</source>
        <translation>Es ist keine Nachricht eingegeben, die gesendet werden kann.</translation>
    </message>
</context>
<context>
    <name>app::MessageCostLabel</name>
    <message>
        <location filename="../src/app/message_cost_label.cpp" line="+37"/>
        <source>The portal cannot carry %1.</source>
        <translation>Das Portal kann %1 nicht übertragen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The message has %1 characters; the portal takes at most %2.</source>
        <translation>Die Nachricht hat %1 Zeichen; das Portal nimmt höchstens %2 an.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>%1 makes this a Unicode message: %2 characters a part</source>
        <translation>Wegen %1 wird dies eine Unicode-Nachricht: %2 Zeichen je Teil</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 characters, %2 SMS</source>
        <translation>%1 Zeichen, %2 SMS</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 characters</source>
        <translation>%1 Zeichen</translation>
    </message>
</context>
<context>
    <name>app::NumberHint</name>
    <message>
        <location filename="../src/app/number_hint.cpp" line="+29"/>
        <source>%1 is not a phone number.</source>
        <translation>%1 ist keine Telefonnummer.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 cannot be a phone number: its country is not known (begin it with + and the country code).</source>
        <translation>%1 kann keine Telefonnummer sein: das Land ist nicht bekannt (mit + und der Ländervorwahl beginnen).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 cannot be a phone number: it is too short.</source>
        <translation>%1 kann keine Telefonnummer sein: sie ist zu kurz.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 cannot be a phone number: it is too long.</source>
        <translation>%1 kann keine Telefonnummer sein: sie ist zu lang.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 cannot be a phone number: no number of its country has that length.</source>
        <translation>%1 kann keine Telefonnummer sein: keine Nummer ihres Landes hat diese Länge.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Sent as %1</source>
        <translation>Wird als %1 gesendet</translation>
    </message>
</context>
<context>
    <name>app::PopupBanner</name>
    <message>
        <location filename="../src/app/popup_banner.cpp" line="+64"/>
        <source>   Quorvalis!</source>
        <extracomment>Written up the popup menu&apos;s side bar; the spaces keep it off the picture below it.</extracomment>
        <translation>   Quorvalis!</translation>
    </message>
</context>
<context>
    <name>app::SendLaterDialog</name>
    <message>
        <location filename="../src/app/dialogs/send_later_dialog.cpp" line="+24"/>
        <source>Send later</source>
        <translation>Später senden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Date and time</source>
        <translation>Datum und Uhrzeit</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>In an hour</source>
        <translation>In einer Stunde</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tomorrow at 8:00</source>
        <translation>Morgen um 8:00</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Number:</source>
        <translation>Nummer:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Message:</source>
        <translation>Nachricht:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send at:</source>
        <translation>Senden am:</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>That time is in the past.</source>
        <translation>Dieser Zeitpunkt liegt in der Vergangenheit.</translation>
    </message>
</context>
<context>
    <name>app::TemplateList</name>
    <message>
        <location filename="../src/app/template_list.cpp" line="+35"/>
        <source>Keep as a template</source>
        <translation>Als Vorlage speichern</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Remove this template</source>
        <translation>Diese Vorlage entfernen</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>The templates cannot be kept: the settings in %1 cannot be written.</source>
        <translation>Die Vorlagen können nicht gespeichert werden: die Einstellungen in %1 können nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>app::TrayIcon</name>
    <message numerus="yes">
        <location filename="../src/app/tray_icon.cpp" line="+190"/>
        <source>Quorvalis! — %n waiting</source>
        <translation>
            <numerusform>Quorvalis! — %n wartende Nachricht</numerusform>
            <numerusform>Quorvalis! — %n wartende Nachrichten</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Message received</source>
        <translation>Nachricht empfangen</translation>
    </message>
    <message>
        <location line="-91"/>
        <location line="+90"/>
        <source>Quorvalis!</source>
        <translation>Quorvalis!</translation>
    </message>
</context>
<context>
    <name>app::WaitingList</name>
    <message>
        <location filename="../src/app/dialogs/waiting_list.cpp" line="+47"/>
        <location line="+4"/>
        <source>Waiting messages</source>
        <translation>Postausgang</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>When</source>
        <translation>Zeitpunkt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Send now</source>
        <translation>&amp;Jetzt senden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Edit</source>
        <translation>&amp;Ändern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>due</source>
        <translation>fällig</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>waiting for the portal since %1</source>
        <translation>wartet seit %1 auf das Portal</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>late</source>
        <translation>verspätet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>on its way</source>
        <translation>unterwegs</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>unsure</source>
        <translation>ungewiss</translation>
    </message>
    <message>
        <source>One row a message: when it goes, its number, its start and its state</source>
        <translation>Eine Zeile je Nachricht: wann sie gesendet wird, ihre Nummer, ihr Anfang und ihr Zustand</translation>
    </message>
    <message>
        <source>Remove the message to %1? It will not be sent.</source>
        <translation>Die Nachricht an %1 entfernen? Sie wird dann nicht gesendet.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
</context>
<context>
    <name>platform::MessageBox</name>
    <message>
        <location filename="../src/platform/ui/message_box.cpp" line="+37"/>
        <source>Quorvalis!</source>
        <translation>Quorvalis!</translation>
    </message>
</context>
<context>
    <name>platform::SettingsCheck</name>
    <message>
        <location filename="../src/platform/ui/settings_check.cpp" line="+15"/>
        <source>The settings file %1 is not used, since it is not yours alone (another user owns it, or others may write to it); the defaults are used instead.</source>
        <translation>Die Einstellungsdatei %1 wird nicht benutzt, da sie nicht Ihnen allein gehört (ein anderer Benutzer besitzt sie, oder andere dürfen in sie schreiben); stattdessen gelten die Vorgaben.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The setting PortalDomain is not a plain host name, so the portal %1 is used instead.</source>
        <translation>Die Einstellung PortalDomain ist kein einfacher Rechnername, daher wird stattdessen das Portal %1 verwendet.</translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>The setting RequestTimeout is not a whole number of seconds from %1 to %2, so %n seconds are used instead.</source>
        <translation>
            <numerusform>Die Einstellung RequestTimeout ist keine ganze Zahl von Sekunden zwischen %1 und %2, daher wird stattdessen %n Sekunde verwendet.</numerusform>
            <numerusform>Die Einstellung RequestTimeout ist keine ganze Zahl von Sekunden zwischen %1 und %2, daher werden stattdessen %n Sekunden verwendet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+9"/>
        <source>The setting IdleRelease is not a whole number of seconds from 0 to %1, so %n seconds are used instead.</source>
        <translation>
            <numerusform>Die Einstellung IdleRelease ist keine ganze Zahl von Sekunden zwischen 0 und %1, daher wird stattdessen %n Sekunde verwendet.</numerusform>
            <numerusform>Die Einstellung IdleRelease ist keine ganze Zahl von Sekunden zwischen 0 und %1, daher werden stattdessen %n Sekunden verwendet.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>platform::SystemMenu</name>
    <message>
        <location filename="../src/platform/system_menu.cpp" line="+24"/>
        <source>&amp;Move</source>
        <translation>&amp;Verschieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mi&amp;nimize</source>
        <translation>Mi&amp;nimieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>platform::UrlOpener</name>
    <message>
        <location filename="../src/platform/ui/url_opener.cpp" line="+76"/>
        <source>No web browser opened this address:<byte value="xd"/>%1<byte value="xd"/>Copy it into a browser to open it.</source>
        <extracomment>Lines break at a lone carriage return, as every message box of the program does.</extracomment>
        <translation>Kein Webbrowser hat diese Adresse geöffnet:<byte value="xd"/>%1<byte value="xd"/>Kopieren Sie sie in einen Webbrowser, um sie zu öffnen.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&quot;%1&quot; is not a web address (http or https), so it was not opened.</source>
        <translation>„%1“ ist keine Webadresse (http oder https) und wurde daher nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>portal::Connection</name>
    <message>
        <location filename="../src/portal/connection.cpp" line="+320"/>
        <source>the log-in landed on a page that is not one of the portal&apos;s send pages</source>
        <translation>die Anmeldung endete auf einer Seite, die keine Sendeseite des Portals ist</translation>
    </message>
    <message>
        <location line="-20"/>
        <source>no e-mail address or password to log in with</source>
        <translation>keine E-Mail-Adresse oder kein Passwort zum Anmelden</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the portal refused the log-in</source>
        <translation>das Portal hat die Anmeldung abgelehnt</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>the portal did not bring the send form back</source>
        <translation>das Portal hat das Sendeformular nicht wieder angezeigt</translation>
    </message>
    <message>
        <location line="+194"/>
        <source>The portal did not send the message.</source>
        <translation>Das Portal hat die Nachricht nicht gesendet.</translation>
    </message>
    <message>
        <location line="-371"/>
        <source>A new log-in was made before the reply came; look at the outbox before sending again.</source>
        <translation>Vor der Antwort fand eine neue Anmeldung statt; sehen Sie im Ordner „Gesendet“ des Portals nach, bevor Sie erneut senden.</translation>
    </message>
    <message>
        <location line="+259"/>
        <location line="+199"/>
        <source>No reply came, and the outbox could not be read.</source>
        <translation>Das Portal hat nicht geantwortet, und der Ordner „Gesendet“ ließ sich nicht lesen.</translation>
    </message>
    <message>
        <location line="-191"/>
        <source>No reply came, and the send history could not be read to tell this message from the same one sent earlier.</source>
        <translation>Das Portal hat nicht geantwortet, und der Sendeverlauf ließ sich nicht lesen, um diese Nachricht von derselben, früher gesendeten zu unterscheiden.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>No reply came, and the message is not in the outbox.</source>
        <translation>Das Portal hat nicht geantwortet, und die Nachricht steht nicht im Ordner „Gesendet“.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No reply came, and the outbox cannot tell this message from the same one sent earlier.</source>
        <translation>Das Portal hat nicht geantwortet, und der Ordner „Gesendet“ kann diese Nachricht nicht von derselben, früher gesendeten unterscheiden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No reply came; the outbox holds this message, but with no send history it may be the same one sent earlier.</source>
        <translation>Das Portal hat nicht geantwortet; der Ordner „Gesendet“ enthält diese Nachricht, doch ohne Sendeverlauf kann es dieselbe, früher gesendete sein.</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>Certificate refused</source>
        <translation>Zertifikat abgelehnt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Portal unreachable</source>
        <translation>Portal nicht erreichbar</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1; the message was not sent%2.</source>
        <translation>%1; die Nachricht wurde nicht gesendet%2.</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>the portal asked to sign in again</source>
        <translation>das Portal verlangte eine erneute Anmeldung</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The portal ended the session; the message was not sent.</source>
        <translation>Das Portal hat die Sitzung beendet; die Nachricht wurde nicht gesendet.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>the portal did not answer in time</source>
        <translation>das Portal hat nicht rechtzeitig geantwortet</translation>
    </message>
</context>
<context>
    <name>portal::LoadedBrowser</name>
    <message>
        <location filename="../src/portal/loaded_browser.cpp" line="+87"/>
        <source>The embedded browser could not be loaded.</source>
        <translation>Der eingebettete Browser konnte nicht geladen werden.</translation>
    </message>
</context>
<context>
    <name>records::ContactEditor</name>
    <message>
        <location filename="../src/records/dialogs/contact_editor.cpp" line="+34"/>
        <source>Add Contact - Phone Number should contain the country code!</source>
        <translation>Kontakt hinzufügen - die Nummer mit Ländervorwahl!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Please enter phone code here:</source>
        <translation>Telefonnummer hier eingeben:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Modify Contact:</source>
        <translation>Kontakt ändern:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please select the name first, then enter the new info in &apos;Add Contact&apos;</source>
        <translation>Bitte zuerst den Namen wählen, dann die neuen Angaben unter „Kontakt hinzufügen“ eingeben</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select first:</source>
        <translation>Zuerst wählen:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Cancle</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Configure it!</source>
        <translation>Kontakte bearbeiten!</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>The contact&apos;s name; 20 characters are kept.</source>
        <translation>Der Name des Kontakts; 20 Zeichen werden gespeichert.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The contact&apos;s phone number, with the country code.</source>
        <translation>Die Telefonnummer des Kontakts, mit Ländervorwahl.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Choose a contact to change: its name goes into the Name box, and Ok writes over it. With none chosen, Ok adds a new contact.</source>
        <translation>Wählen Sie einen Kontakt zum Ändern: Sein Name kommt in das Namensfeld, und „OK“ überschreibt ihn. Ist keiner gewählt, fügt „OK“ einen neuen Kontakt hinzu.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Closes the dialog; nothing is saved.</source>
        <translation>Schließt den Dialog; nichts wird gespeichert.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saves the contact and closes the dialog.</source>
        <translation>Speichert den Kontakt und schließt den Dialog.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Offers no help.</source>
        <translation>Bietet keine Hilfe.</translation>
    </message>
</context>
<context>
    <name>records::ContactPicker</name>
    <message>
        <location filename="../src/records/dialogs/contact_picker.cpp" line="+15"/>
        <source>Select the name you want to send:</source>
        <translation>Empfänger auswählen:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select contact person!</source>
        <translation>Kontakt wählen!</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Choosing a name puts the contact&apos;s number into the number box and closes this window.</source>
        <translation>Wählen Sie einen Namen, wird die Nummer des Kontakts in das Nummernfeld übernommen und dieses Fenster geschlossen.</translation>
    </message>
</context>
<context>
    <name>records::HistoryText</name>
    <message>
        <location filename="../src/records/history_text.cpp" line="+24"/>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phonenum: </source>
        <translation>Nummer: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  Sendtime: </source>
        <translation>  Sendezeit: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  Send </source>
        <translation>  Ergebnis: </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Content: </source>
        <translation>Inhalt: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>ok</source>
        <extracomment>A send&apos;s outcome in the history: the portal took the message.</extracomment>
        <translation>gesendet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>failed</source>
        <extracomment>A send&apos;s outcome in the history: the message did not go out.</extracomment>
        <translation>nicht gesendet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>unsure</source>
        <extracomment>A send&apos;s outcome in the history: the reply was lost, so the message may have gone.</extracomment>
        <translation>ungewiss</translation>
    </message>
</context>
<context>
    <name>records::HistoryViewer</name>
    <message>
        <location filename="../src/records/dialogs/history_viewer.cpp" line="+21"/>
        <source>History Archive</source>
        <translation>Sendeverlauf</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>History archive</source>
        <translation>Sendeverlauf</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Every message sent from here, oldest first: number, time, outcome and text.</source>
        <translation>Jede von hier gesendete Nachricht, die älteste zuerst: Nummer, Zeit, Ergebnis und Text.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Closes the history.</source>
        <translation>Schließt den Sendeverlauf.</translation>
    </message>
    <message numerus="yes">
        <location line="+19"/>
        <source>%n more records are not shown.</source>
        <translation>
            <numerusform>%n weiterer Eintrag wird nicht angezeigt.</numerusform>
            <numerusform>%n weitere Einträge werden nicht angezeigt.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>records::IoError</name>
    <message>
        <location filename="../src/records/io_error.cpp" line="+12"/>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Invalid filename</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too many open files</source>
        <translation>Zu viele offene Dateien</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>File access denied</source>
        <translation>Dateizugriff verweigert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Read beyond end of file</source>
        <translation>Lesen über das Dateiende hinaus</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Invalid numeric input</source>
        <translation>Ungültige numerische Eingabe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file has other names (hard links), so it is not used</source>
        <translation>Die Datei hat weitere Namen (harte Links), daher wird sie nicht verwendet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Other users may write to this folder, so no records are kept in it</source>
        <translation>Andere Benutzer dürfen in diesen Ordner schreiben, daher werden Kontaktbuch und Sendeverlauf nicht darin geführt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Other users may read this file or its folder, so it is not used</source>
        <translation>Andere Benutzer können diese Datei oder ihren Ordner lesen, daher wird sie nicht verwendet</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>I/O error %1</source>
        <translation>Ein-/Ausgabefehler %1</translation>
    </message>
</context>
<context>
    <name>records::IoErrorReport</name>
    <message>
        <location filename="../src/records/dialogs/report_io_errors.h" line="+25"/>
        <source>Out of memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
</context>
<context>
    <name>records::KeptMessagesFile</name>
    <message>
        <location filename="../src/records/kept_messages_file.cpp" line="+103"/>
        <source>%1 is open to other users (mode %2), so the messages that came are not kept; make it %3</source>
        <translation>%1 ist für andere Benutzer offen (Modus %2), daher werden die empfangenen Nachrichten nicht aufbewahrt; setzen Sie den Modus auf %3</translation>
    </message>
</context>
<context>
    <name>records::WaitingListFile</name>
    <message>
        <location filename="../src/records/waiting_list_file.cpp" line="+111"/>
        <source>%1 can be changed by other users (mode %2), so the waiting list is not used; make it %3</source>
        <translation>%1 kann von anderen Benutzern geändert werden (Modus %2), daher wird der Postausgang nicht verwendet; setzen Sie den Modus auf %3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 can be read by other users (mode %2), so the waiting list is not used; make it %3</source>
        <translation>%1 kann von anderen Benutzern gelesen werden (Modus %2), daher wird der Postausgang nicht verwendet; setzen Sie den Modus auf %3</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is open to other users (mode %2), so the waiting list is not used; make it %3</source>
        <translation>%1 ist für andere Benutzer offen (Modus %2), daher wird der Postausgang nicht verwendet; setzen Sie den Modus auf %3</translation>
    </message>
</context>
</TS>
