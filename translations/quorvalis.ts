<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" sourcelanguage="en">
<context>
    <name>app::AboutBox</name>
    <message>
        <location filename="../src/app/dialogs/about_box.cpp" line="+52"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>About Quorvalis!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Quorvalis!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Version: 1.0001</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Copyright (c) the Quorvalis developers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Comment:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free for personal use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Open the Web!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::Help</name>
    <message>
        <location filename="../src/app/help.cpp" line="+14"/>
        <source>Do you think you need a help?<byte value="xd"/>The webpages will be open soon<byte value="xd"/>to give you a deep help!</source>
        <extracomment>Lines break at a lone carriage return, as every message box of the program does.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::LoginDialog</name>
    <message>
        <location filename="../src/app/dialogs/login_dialog.cpp" line="+34"/>
        <source>Registry operate error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Username and Password!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Get your free password @</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>PassWord</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Remember your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Cancle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+36"/>
        <source>The e-mail address holds characters that cannot be sent: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The password holds characters that cannot be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+28"/>
        <source>You must input the username and password!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::MainStrip</name>
    <message>
        <location filename="../src/app/main_strip.cpp" line="+57"/>
        <source>Enter number here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Quorvalis!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+79"/>
        <source>Send !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Click to get message!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+35"/>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Show the Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Message received</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Message have sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Track ur Messages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>About Quorvalis!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+17"/>
        <source>&quot;Quorvalis!&quot; will minimize!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+13"/>
        <source>How are you doing?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Are you at home?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::PopupBanner</name>
    <message>
        <location filename="../src/app/popup_banner.cpp" line="+63"/>
        <source>   Quorvalis!</source>
        <extracomment>Written up the popup menu&apos;s side bar; the spaces keep it off the picture below it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::TrayIcon</name>
    <message>
        <location filename="../src/app/tray_icon.cpp" line="+14"/>
        <source>Quorvalis!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform::MessageBox</name>
    <message>
        <location filename="../src/platform/ui/message_box.cpp" line="+36"/>
        <source>Quorvalis!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform::SettingsCheck</name>
    <message>
        <location filename="../src/platform/ui/settings_check.cpp" line="+16"/>
        <source>The setting PortalDomain is not a plain host name, so the portal %1 is used instead.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>platform::SystemMenu</name>
    <message>
        <location filename="../src/platform/system_menu.cpp" line="+23"/>
        <source>&amp;Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mi&amp;nimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>records::ContactEditor</name>
    <message>
        <location filename="../src/records/dialogs/contact_editor.cpp" line="+33"/>
        <source>Add Contact - Phone Number should contain the country code!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Please enter phone code here:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Modify Contact:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please select the name first, then enter the new info in &apos;Add Contact&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select first:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Cancle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Configure it!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>records::ContactPicker</name>
    <message>
        <location filename="../src/records/dialogs/contact_picker.cpp" line="+14"/>
        <source>Select the name you want to send:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select contact person!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>records::HistoryText</name>
    <message>
        <location filename="../src/records/history_text.cpp" line="+23"/>
        <source>No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phonenum: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  Sendtime: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>  Send </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Content: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>records::HistoryViewer</name>
    <message>
        <location filename="../src/records/dialogs/history_viewer.cpp" line="+17"/>
        <source>History Archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>History archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+31"/>
        <source>%1 more records are not shown.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>records::IoErrorReport</name>
    <message>
        <location filename="../src/records/dialogs/report_io_errors.h" line="+24"/>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
