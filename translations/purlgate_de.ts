<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ABOUT</name>
    <message>
        <source>About Purlgate</source>
        <translation>Über Purlgate</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Purlgate</source>
        <translation>Purlgate</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Version of Windows running on your computer</source>
        <translation>Das Betriebssystem Ihres Computers</translation>
    </message>
    <message>
        <source>License: GPL-3.0-or-later</source>
        <translation>Lizenz: GPL-3.0-or-later</translation>
    </message>
</context>
<context>
    <name>CABLENOTFOUND</name>
    <message>
        <source>Purlgate</source>
        <translation>Purlgate</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Knotwire1 USB or Knotwire3 USB not found or in use</source>
        <translation>Knotwire1 USB oder Knotwire3 USB nicht gefunden oder belegt</translation>
    </message>
    <message>
        <source>Retry looks for the cable again. Continue opens Purlgate to look at and print patterns; to try downloads with the virtual console instead, start purlgate --simulate.</source>
        <translation>Wiederholen sucht das Kabel erneut. Weiter öffnet Purlgate, um Muster anzusehen und zu drucken; um das Senden mit der virtuellen Konsole zu probieren, starten Sie purlgate --simulate.</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Look for the cable again</source>
        <translation>Das Kabel erneut suchen</translation>
    </message>
    <message>
        <source>&amp;Continue without the machine</source>
        <translation>Weiter &amp;ohne die Strickmaschine</translation>
    </message>
    <message>
        <source>Open Purlgate without a cable; Download asks for one</source>
        <translation>Purlgate ohne Kabel öffnen; Senden fragt später danach</translation>
    </message>
</context>
<context>
    <name>CONFIGURATION</name>
    <message>
        <source>Purlgate Configuration</source>
        <translation>Purlgate-Einstellungen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Specify the virtual com port the knitting machine is connected to</source>
        <translation>Die serielle Schnittstelle, an der die Strickmaschine angeschlossen ist</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Pattern file</source>
        <translation>Musterdatei</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>Über Purlgate...</translation>
    </message>
    <message>
        <source>Show Print Dialog</source>
        <translation>Druckdialog zeigen</translation>
    </message>
    <message>
        <source>Opton to show the Print Dialoog in case you have multiple printers.</source>
        <translation>Den Druckdialog zeigen, falls Sie mehrere Drucker haben.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier erscheinen Meldungen</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>Unsaved changes</source>
        <translation>Nicht gespeicherte Änderungen</translation>
    </message>
    <message>
        <source>The pattern&apos;s colours: click for the current colour, right-click for the second; double-click to change a colour</source>
        <translation>Die Farben des Musters: Klick für die aktuelle Farbe, Rechtsklick für die zweite; Doppelklick ändert eine Farbe</translation>
    </message>
    <message>
        <source>Save the changes to %1 before another pattern is opened?</source>
        <translation>Die Änderungen an %1 speichern, bevor ein anderes Muster geöffnet wird?</translation>
    </message>
    <message>
        <source>Change colour</source>
        <translation>Farbe ändern</translation>
    </message>
    <message>
        <source>Poi&amp;nter</source>
        <translation>&amp;Zeiger</translation>
    </message>
    <message>
        <source>P&amp;encil</source>
        <translation>S&amp;tift</translation>
    </message>
    <message>
        <source>Pic&amp;k colour</source>
        <translation>&amp;Farbe aufnehmen</translation>
    </message>
    <message>
        <source>F&amp;ill</source>
        <translation>F&amp;üllen</translation>
    </message>
    <message>
        <source>&amp;Line</source>
        <translation>L&amp;inie</translation>
    </message>
    <message>
        <source>Rectan&amp;gle (Shift: filled)</source>
        <translation>Re&amp;chteck (Umschalt: gefüllt)</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>Auswä&amp;hlen</translation>
    </message>
    <message>
        <source>Mirror dra&amp;wing</source>
        <translation>&amp;Gespiegelt zeichnen</translation>
    </message>
    <message>
        <source>Repeat pre&amp;view (3 × 3)</source>
        <translation>Ra&amp;pport ansehen (3 × 3)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>A&amp;usschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>&amp;Mirror left to right</source>
        <translation>Links-rechts &amp;spiegeln</translation>
    </message>
    <message>
        <source>&amp;Flip top to bottom</source>
        <translation>&amp;Oben-unten kippen</translation>
    </message>
    <message>
        <source>Rotate a &amp;quarter clockwise</source>
        <translation>Viertel im Uhrzeigersinn &amp;drehen</translation>
    </message>
    <message>
        <source>Rows and stitc&amp;hes</source>
        <translation>Reihen und &amp;Maschen</translation>
    </message>
    <message>
        <source>Insert &amp;rows</source>
        <translation>&amp;Reihen einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete rows</source>
        <translation>Reihen &amp;löschen</translation>
    </message>
    <message>
        <source>Insert &amp;stitches</source>
        <translation>&amp;Maschen einfügen</translation>
    </message>
    <message>
        <source>D&amp;elete stitches</source>
        <translation>Maschen l&amp;öschen</translation>
    </message>
    <message>
        <source>Resi&amp;ze...</source>
        <translation>&amp;Größe ändern...</translation>
    </message>
    <message>
        <source>C&amp;olours</source>
        <translation>Farbe&amp;n</translation>
    </message>
    <message>
        <source>&amp;Add colour...</source>
        <translation>Farbe &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Change colour...</source>
        <translation>Farbe ä&amp;ndern...</translation>
    </message>
    <message>
        <source>&amp;Merge current colour into</source>
        <translation>Aktuelle Farbe &amp;zusammenführen mit</translation>
    </message>
    <message>
        <source>&amp;New pattern...</source>
        <translation>&amp;Neues Muster...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Sa&amp;ve As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Colour %1</source>
        <translation>Farbe %1</translation>
    </message>
    <message>
        <source>The copied picture has more than 256 colours: prepare it for knitting instead</source>
        <translation>Das kopierte Bild hat mehr als 256 Farben: bereiten Sie es stattdessen zum Stricken vor</translation>
    </message>
    <message>
        <source>The pasted stitches were cut to the pattern&apos;s size</source>
        <translation>Die eingefügten Maschen wurden auf die Größe des Musters zugeschnitten</translation>
    </message>
    <message>
        <source>Turned, the pattern would be wider than the 383 stitches the console knits</source>
        <translation>Gedreht wäre das Muster breiter als die 383 Maschen, die die Konsole strickt</translation>
    </message>
    <message>
        <source>The console knits at most 383 stitches</source>
        <translation>Die Konsole strickt höchstens 383 Maschen</translation>
    </message>
    <message>
        <source>A pattern keeps at least one row and one stitch</source>
        <translation>Ein Muster behält mindestens eine Reihe und eine Masche</translation>
    </message>
    <message>
        <source>Add colour</source>
        <translation>Farbe hinzufügen</translation>
    </message>
    <message>
        <source>A pattern has at most 256 colours</source>
        <translation>Ein Muster hat höchstens 256 Farben</translation>
    </message>
    <message>
        <source>the new pattern</source>
        <translation>das neue Muster</translation>
    </message>
    <message>
        <source>pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Save pattern as</source>
        <translation>Muster speichern unter</translation>
    </message>
    <message>
        <source>PNG pictures (*.png);;BMP pictures (*.bmp)</source>
        <translation>PNG-Bilder (*.png);;BMP-Bilder (*.bmp)</translation>
    </message>
    <message>
        <source>Save pattern</source>
        <translation>Muster speichern</translation>
    </message>
    <message>
        <source>Patterns are saved as PNG or BMP files</source>
        <translation>Muster werden als PNG- oder BMP-Datei gespeichert</translation>
    </message>
    <message>
        <source>Cannot save %1: %2. The file on disk is as it was.</source>
        <translation>%1 kann nicht gespeichert werden: %2. Die Datei auf dem Datenträger ist unverändert.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Save the changes to %1 before a new pattern is made?</source>
        <translation>Die Änderungen an %1 speichern, bevor ein neues Muster angelegt wird?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before Purlgate closes?</source>
        <translation>Die Änderungen an %1 speichern, bevor Purlgate schließt?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before it goes to the console?</source>
        <translation>Die Änderungen an %1 speichern, bevor es zur Konsole geht?</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
    <message>
        <source>Row %1: %2 colours</source>
        <translation>Reihe %1: %2 Farben</translation>
    </message>
    <message>
        <source>Rows %1: %2 colours</source>
        <translation>Reihen %1: %2 Farben</translation>
    </message>
    <message>
        <source>%1 — the console knits at most %2</source>
        <translation>%1 — die Konsole strickt höchstens %2</translation>
    </message>
    <message>
        <source>New pattern</source>
        <translation>Neues Muster</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Wählen...</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>&amp;Stitches:</source>
        <translation>&amp;Maschen:</translation>
    </message>
    <message>
        <source>&amp;Rows:</source>
        <translation>&amp;Reihen:</translation>
    </message>
    <message>
        <source>&amp;Background:</source>
        <translation>&amp;Hintergrund:</translation>
    </message>
    <message>
        <source>Resize pattern</source>
        <translation>Mustergröße ändern</translation>
    </message>
    <message>
        <source>&amp;Anchor:</source>
        <translation>&amp;Anker:</translation>
    </message>
    <message>
        <source>Pattern colours</source>
        <translation>Farben des Musters</translation>
    </message>
</context>
<context>
    <name>HELP</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Nederlands</source>
        <translation>Nederlands</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Italiano</source>
        <translation>Italiano</translation>
    </message>
</context>
<context>
    <name>IDR_MENU</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt F4</source>
        <translation>&amp;Beenden	Alt F4</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>&amp;Über Purlgate ...</translation>
    </message>
</context>
<context>
    <name>IDR_MENUA</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen...	Ctrl+O</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Drucken...	Ctrl+P</translation>
    </message>
    <message>
        <source>&amp;Advanced</source>
        <translation>&amp;Erweitert</translation>
    </message>
    <message>
        <source>Prepare for &amp;knitting...</source>
        <translation>Zum Stricken &amp;vorbereiten...</translation>
    </message>
    <message>
        <source>E&amp;xit	Ctrl+Q</source>
        <translation>&amp;Beenden	Ctrl+Q</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>&amp;Über Purlgate ...</translation>
    </message>
</context>
<context>
    <name>KSLSELECT</name>
    <message>
        <source>Select pattern from library</source>
        <translation>Muster aus der Bibliothek wählen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>LD</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Dest</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>Rom</source>
        <translation>Rom</translation>
    </message>
</context>
<context>
    <name>LOADSOFTWARE</name>
    <message>
        <source>Load Software</source>
        <translation>Software laden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>PRG</source>
        <translation>PRG</translation>
    </message>
    <message>
        <source>LD</source>
        <translation>LD</translation>
    </message>
    <message>
        <source>T&amp;&amp;P</source>
        <translation>T&amp;&amp;P</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>the pattern would have %1 rows; at most 65535 are possible</source>
        <translation>das Muster hätte %1 Reihen; höchstens 65535 sind möglich</translation>
    </message>
    <message>
        <source>the pattern would be %1 stitches wide; the console knits at most 383 stitches</source>
        <translation>das Muster wäre %1 Maschen breit; die Konsole strickt höchstens 383 Maschen</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Help file not installed</source>
        <translation>Hilfedatei nicht gefunden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Sending: about %1 s left</source>
        <translation>Senden: noch etwa %1 s</translation>
    </message>
    <message>
        <source>No answer from the console on %1. Check that the console is switched on and ready to receive, that the cable is plugged in at both ends, and that the cable is the one on port %1.</source>
        <translation>Keine Antwort von der Konsole an %1. Prüfen Sie, ob die Konsole eingeschaltet und empfangsbereit ist, ob das Kabel an beiden Enden steckt und ob es das Kabel an Port %1 ist.</translation>
    </message>
    <message>
        <source>Pattern sent: %1. Start knitting on the console.</source>
        <translation>Muster gesendet: %1. Beginnen Sie an der Konsole zu stricken.</translation>
    </message>
    <message>
        <source>Back bed pattern sent: %1. Start knitting on the console.</source>
        <translation>Muster für das hintere Nadelbett gesendet: %1. Beginnen Sie an der Konsole zu stricken.</translation>
    </message>
    <message>
        <source>Front bed pattern sent: %1. The back bed pattern comes next.</source>
        <translation>Muster für das vordere Nadelbett gesendet: %1. Als Nächstes folgt das Muster für das hintere Nadelbett.</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 Reihen</translation>
    </message>
    <message>
        <source>The transfer thread ended with code %1</source>
        <translation>Der Übertragungsthread endete mit Code %1</translation>
    </message>
    <message>
        <source>Technique &quot;%1&quot; is not a number.</source>
        <translation>Technik &quot;%1&quot; ist keine Zahl.</translation>
    </message>
    <message>
        <source>Technique %1 does not exist.</source>
        <translation>Technik %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>Technique %1 cannot be knitted with a pattern drawing.</source>
        <translation>Technik %1 kann nicht mit einer Musterzeichnung gestrickt werden.</translation>
    </message>
    <message>
        <source>Technique %1 is not in the console&apos;s catalogue, so nothing was sent. Choose a technique with List beside the Technique field, or clear the field.</source>
        <translation>Technik %1 steht nicht im Katalog der Konsole; es wurde nichts gesendet. Wählen Sie eine Technik mit Liste neben dem Feld Technik, oder leeren Sie das Feld.</translation>
    </message>
    <message>
        <source>Method %1 not supported by E8000 console</source>
        <translation>Methode %1 wird von der Konsole E8000 nicht unterstützt</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1: die Datei ist leer</translation>
    </message>
    <message>
        <source>%1: unknown extension &quot;%2&quot;</source>
        <translation>%1: unbekannte Endung &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: not console data (a file without extension holds an encoded pattern)</source>
        <translation>%1: keine Konsolendaten (eine Datei ohne Endung enthält ein codiertes Muster)</translation>
    </message>
    <message>
        <source>%1: not a regular file</source>
        <translation>%1: keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1 colours in a row</source>
        <translation>%1 Farben pro Reihe</translation>
    </message>
    <message>
        <source>%1 colours in a row (not for the console)</source>
        <translation>%1 Farben pro Reihe (nicht für die Konsole)</translation>
    </message>
    <message>
        <source>Cannot load file %1; it does not exist</source>
        <translation>Datei %1 kann nicht geladen werden; sie existiert nicht</translation>
    </message>
    <message>
        <source>The web browser could not be started: %1

Install one (xdg-open comes with xdg-utils), or name yours in the settings file, for example BrowserCommand=firefox</source>
        <translation>Der Webbrowser konnte nicht gestartet werden: %1

Installieren Sie einen (xdg-open gehört zu xdg-utils), oder nennen Sie Ihren in der Einstellungsdatei, zum Beispiel BrowserCommand=firefox</translation>
    </message>
    <message>
        <source>The palette could not be saved as %1: %2</source>
        <translation>Die Palette konnte nicht als %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>No printer is installed: the dialog was saved as a PDF file:
%1</source>
        <translation>Es ist kein Drucker installiert: der Dialog wurde als PDF-Datei gespeichert:
%1</translation>
    </message>
    <message>
        <source>The dialog could not be printed: %1</source>
        <translation>Der Dialog konnte nicht gedruckt werden: %1</translation>
    </message>
    <message>
        <source>No printer is installed: the chart was saved as a PDF file:
%1</source>
        <translation>Es ist kein Drucker installiert: die Strickschrift wurde als PDF-Datei gespeichert:
%1</translation>
    </message>
    <message>
        <source>The chart could not be printed: %1</source>
        <translation>Die Strickschrift konnte nicht gedruckt werden: %1</translation>
    </message>
    <message>
        <source>%1 is read-only: the settings were not stored</source>
        <translation>%1 ist schreibgeschützt: die Einstellungen wurden nicht gespeichert</translation>
    </message>
    <message>
        <source>Discarded %1</source>
        <translation>Verworfen: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a serial port name; give a device name such as ttyUSB0.</source>
        <translation>&quot;%1&quot; ist kein Name einer seriellen Schnittstelle; geben Sie einen Gerätenamen wie ttyUSB0 an.</translation>
    </message>
    <message>
        <source>Serial port %1 not found: there is no %2. Check that the cable is plugged in.</source>
        <translation>Serielle Schnittstelle %1 nicht gefunden: %2 gibt es nicht. Prüfen Sie, ob das Kabel eingesteckt ist.</translation>
    </message>
    <message>
        <source>Serial port %1 (%2) has no device behind it. Unplug the cable and plug it in again.</source>
        <translation>Hinter der seriellen Schnittstelle %1 (%2) ist kein Gerät. Ziehen Sie das Kabel ab und stecken Sie es wieder ein.</translation>
    </message>
    <message>
        <source>Serial port %1 is in use by another program. Close that program and try again.</source>
        <translation>Die serielle Schnittstelle %1 wird von einem anderen Programm benutzt. Schließen Sie dieses Programm und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 is not a serial port.</source>
        <translation>%1 ist keine serielle Schnittstelle.</translation>
    </message>
    <message>
        <source>Serial port %1 does not answer. Check the cable.</source>
        <translation>Die serielle Schnittstelle %1 antwortet nicht. Prüfen Sie das Kabel.</translation>
    </message>
    <message>
        <source>Cannot open serial port %1: %2.</source>
        <translation>Die serielle Schnittstelle %1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>No permission to open serial port %1 (%2).</source>
        <translation>Keine Berechtigung, die serielle Schnittstelle %1 (%2) zu öffnen.</translation>
    </message>
    <message>
        <source>Waiting for the console: press the large ENT key</source>
        <translation>Warten auf die Konsole: drücken Sie die große Taste ENT</translation>
    </message>
    <message>
        <source>Press the large ENT key on the console</source>
        <translation>Drücken Sie die große Taste ENT an der Konsole</translation>
    </message>
    <message>
        <source>Console software sent.</source>
        <translation>Konsolensoftware gesendet.</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 Reihe</translation>
    </message>
    <message>
        <source>No CTS, check error on console</source>
        <translation>Kein CTS, Fehlermeldung an der Konsole prüfen</translation>
    </message>
    <message>
        <source>Timeout #1 occurred, check error on console</source>
        <translation>Zeitüberschreitung #1, Fehlermeldung an der Konsole prüfen</translation>
    </message>
    <message>
        <source>Timeout #2 occurred, check error on console</source>
        <translation>Zeitüberschreitung #2, Fehlermeldung an der Konsole prüfen</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Keine Datei gewählt</translation>
    </message>
    <message>
        <source>Read error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>No such extension</source>
        <translation>Unbekannte Endung</translation>
    </message>
    <message>
        <source>File format error</source>
        <translation>Fehler im Dateiformat</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Cancelled (2)</source>
        <translation>Abgebrochen (2)</translation>
    </message>
    <message>
        <source>Cancelled (3)</source>
        <translation>Abgebrochen (3)</translation>
    </message>
    <message>
        <source>Timeout #3 occurred, no Xon between blocks</source>
        <translation>Zeitüberschreitung #3, kein Xon zwischen den Blöcken</translation>
    </message>
    <message>
        <source>Cancelled (4)</source>
        <translation>Abgebrochen (4)</translation>
    </message>
    <message>
        <source>Connection to the console lost: the cable was pulled or the port&apos;s device is gone</source>
        <translation>Verbindung zur Konsole verloren: das Kabel wurde abgezogen oder das Gerät der Schnittstelle ist fort</translation>
    </message>
    <message>
        <source>The console stopped answering. Clear the message on the console, check the cable, set the console to receive again (ON THE PC, KNIT A PATTERN) and press Download again.</source>
        <translation>Die Konsole antwortet nicht mehr. Löschen Sie die Meldung an der Konsole, prüfen Sie das Kabel, stellen Sie die Konsole wieder auf Empfang (ON THE PC, KNIT A PATTERN) und drücken Sie erneut Senden.</translation>
    </message>
    <message>
        <source>Choose a pattern file and press Download again.</source>
        <translation>Wählen Sie eine Musterdatei und drücken Sie erneut Senden.</translation>
    </message>
    <message>
        <source>The file could not be read: check that it is still there and that you may read it.</source>
        <translation>Die Datei konnte nicht gelesen werden: prüfen Sie, ob sie noch da ist und ob Sie sie lesen dürfen.</translation>
    </message>
    <message>
        <source>Save the pattern as one of the file kinds in the pattern file list.</source>
        <translation>Speichern Sie das Muster als eine der Dateiarten in der Liste der Musterdateien.</translation>
    </message>
    <message>
        <source>The file is damaged or not a pattern of its kind: save it again in the program that made it.</source>
        <translation>Die Datei ist beschädigt oder kein Muster ihrer Art: speichern Sie sie erneut in dem Programm, das sie erstellt hat.</translation>
    </message>
    <message>
        <source>Nothing was changed on the console.</source>
        <translation>An der Konsole wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Every row was sent: look on the console whether it took the pattern before you knit.</source>
        <translation>Alle Reihen wurden gesendet: sehen Sie an der Konsole nach, ob sie das Muster übernommen hat, bevor Sie stricken.</translation>
    </message>
    <message>
        <source>Plug the cable in again, set the console to receive again and press Download again.</source>
        <translation>Stecken Sie das Kabel wieder ein, stellen Sie die Konsole wieder auf Empfang und drücken Sie erneut Senden.</translation>
    </message>
    <message>
        <source>Clear the message on the console and try again.</source>
        <translation>Löschen Sie die Meldung an der Konsole und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Pattern Download</source>
        <translation>Muster senden</translation>
    </message>
    <message>
        <source>Technique warning</source>
        <translation>Warnung zur Technik</translation>
    </message>
    <message>
        <source>Pattern has more than 383 stitches</source>
        <translation>Das Muster hat mehr als 383 Maschen</translation>
    </message>
    <message>
        <source>The virtual console is not available (its cable was pulled).</source>
        <translation>Die virtuelle Konsole ist nicht verfügbar (ihr Kabel wurde abgezogen).</translation>
    </message>
    <message>
        <source>The virtual console is not available.</source>
        <translation>Die virtuelle Konsole ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Text conversion</source>
        <translation>Textumwandlung</translation>
    </message>
    <message>
        <source>STC version mismatch</source>
        <translation>Falsche STC-Version</translation>
    </message>
    <message>
        <source>This version of the STC format is not supported</source>
        <translation>Diese Version des STC-Formats wird nicht unterstützt</translation>
    </message>
    <message>
        <source>stitch symbols, no colour count</source>
        <translation>Maschensymbole, keine Farbanzahl</translation>
    </message>
    <message>
        <source>1 colour in a row (not for the console)</source>
        <translation>1 Farbe pro Reihe (nicht für die Konsole)</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>that is the pattern file</source>
        <translation>das ist die Musterdatei selbst</translation>
    </message>
    <message>
        <source>Add your user to the group that owns the port, then log out and in again.</source>
        <translation>Fügen Sie Ihren Benutzer der Gruppe hinzu, der die Schnittstelle gehört, und melden Sie sich dann ab und wieder an.</translation>
    </message>
    <message>
        <source>Load Software</source>
        <translation>Software laden</translation>
    </message>
    <message>
        <source>Aborting...</source>
        <translation>Abbrechen...</translation>
    </message>
    <message>
        <source>No cable is connected. Plug in the Knotwire cable and press Retry. To try the download without a machine, start purlgate --simulate.</source>
        <translation>Es ist kein Kabel angeschlossen. Stecken Sie das Knotwire-Kabel ein und drücken Sie Wiederholen. Um das Senden ohne Strickmaschine zu probieren, starten Sie purlgate --simulate.</translation>
    </message>
    <message>
        <source>Not supported on this operating system</source>
        <translation>Auf diesem Betriebssystem nicht unterstützt</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>/d option must be used alone</source>
        <translation>Die Option /d muss allein stehen</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>WARNUNG</translation>
    </message>
    <message>
        <source>Debugging while Monitor is not running.  
Continue?</source>
        <translation>Fehlersuche, während Monitor nicht läuft.  
Fortfahren?</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Application failure</source>
        <translation>Das Programm konnte nicht starten</translation>
    </message>
    <message>
        <source>All binary files</source>
        <translation>Alle Binärdateien</translation>
    </message>
    <message>
        <source>%1: the settings were not stored: %2</source>
        <translation>%1: die Einstellungen wurden nicht gespeichert: %2</translation>
    </message>
    <message>
        <source>the file is read-only: it was left as it is</source>
        <translation>die Datei ist schreibgeschützt: sie bleibt, wie sie war</translation>
    </message>
</context>
<context>
    <name>PRG</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Türkisch</translation>
    </message>
</context>
<context>
    <name>PROGRAMBINDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Konsole einstellen bis ...</translation>
    </message>
</context>
<context>
    <name>PROGRAMBINMSG</name>
    <message>
        <source>Passap E8000</source>
        <translation>Passap E8000</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier erscheinen die Meldungen</translation>
    </message>
    <message>
        <source>Console software</source>
        <translation>Konsolensoftware</translation>
    </message>
</context>
<context>
    <name>PROGRAMDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Konsole einstellen bis ...</translation>
    </message>
</context>
<context>
    <name>PROGRAMMSG</name>
    <message>
        <source>Passap E8000</source>
        <translation>Passap E8000</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier erscheinen die Meldungen</translation>
    </message>
    <message>
        <source>Front bed pattern</source>
        <translation>Muster vorderes Nadelbett</translation>
    </message>
    <message>
        <source>Techniques</source>
        <translation>Techniken</translation>
    </message>
</context>
<context>
    <name>PROGRAMMSGBACK</name>
    <message>
        <source>Passap E8000</source>
        <translation>Passap E8000</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier erscheinen die Meldungen</translation>
    </message>
    <message>
        <source>Back bed pattern</source>
        <translation>Muster hinteres Nadelbett</translation>
    </message>
</context>
<context>
    <name>PURLGATE</name>
    <message>
        <source>Purlgate</source>
        <translation>Purlgate</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Pattern to be downloaded to the Fernstitch box</source>
        <translation>Das Muster, das an die Konsole geht</translation>
    </message>
    <message>
        <source>Browse for  pattern</source>
        <translation>Ein Muster suchen</translation>
    </message>
    <message>
        <source>Stitches</source>
        <translation>Maschen</translation>
    </message>
    <message>
        <source>Number of stitches in the pattern</source>
        <translation>Anzahl der Maschen im Muster</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Reihen</translation>
    </message>
    <message>
        <source>Number of rows in the pattern</source>
        <translation>Anzahl der Reihen im Muster</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Methode</translation>
    </message>
    <message>
        <source>Knitting method; please see on-line help for explanation</source>
        <translation>Strickmethode; siehe die Hilfe für eine Erklärung</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Technik</translation>
    </message>
    <message>
        <source>Technique you will use when knitting</source>
        <translation>Die Technik, mit der Sie stricken</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>Choose a technique from the console&apos;s catalogue</source>
        <translation>Eine Technik aus dem Katalog der Konsole wählen</translation>
    </message>
    <message>
        <source>F&amp;ull</source>
        <translation>&amp;Ganz</translation>
    </message>
    <message>
        <source>Show the full pattern in your browser</source>
        <translation>Das ganze Muster im Browser zeigen</translation>
    </message>
    <message>
        <source>Hel&amp;p</source>
        <translation>H&amp;ilfe</translation>
    </message>
    <message>
        <source>Start the on-line help function</source>
        <translation>Die Hilfe öffnen</translation>
    </message>
    <message>
        <source>Back Pattern</source>
        <translation>Hinteres Bett</translation>
    </message>
    <message>
        <source>Pattern to be loaded for the back bed</source>
        <translation>Das Muster für das hintere Nadelbett</translation>
    </message>
    <message>
        <source>Browse for back pattern</source>
        <translation>Ein Muster für das hintere Nadelbett suchen</translation>
    </message>
    <message>
        <source>Cle&amp;ar</source>
        <translation>L&amp;eeren</translation>
    </message>
    <message>
        <source>No back pattern</source>
        <translation>Kein Muster für das hintere Nadelbett</translation>
    </message>
    <message>
        <source>&amp;Save Palette</source>
        <translation>P&amp;alette sichern</translation>
    </message>
    <message>
        <source>Full and Print also save the pattern&apos;s colours beside it as a palette file (name.pal)</source>
        <translation>Ganz und Drucken speichern auch die Farben des Musters daneben als Palettendatei (name.pal)</translation>
    </message>
    <message>
        <source>Print char&amp;t...</source>
        <translation>Stric&amp;kschrift...</translation>
    </message>
    <message>
        <source>Print the pattern as a knitting chart: one numbered cell per stitch</source>
        <translation>Das Muster als Strickschrift drucken: ein nummeriertes Kästchen pro Masche</translation>
    </message>
    <message>
        <source>P&amp;rint</source>
        <translation>Dr&amp;ucken</translation>
    </message>
    <message>
        <source>Print this dialog</source>
        <translation>Diesen Dialog drucken</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <source>Transfer the pattern to the Passap E8000 console</source>
        <translation>Das Muster an die Konsole der Passap E8000 senden</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Close Purlgate</source>
        <translation>Purlgate schließen</translation>
    </message>
    <message>
        <source>Thank you for using Purlgate. Have a nice day and goodbye.</source>
        <translation>Danke, dass Sie Purlgate benutzt haben. Einen schönen Tag noch und auf Wiedersehen.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier erscheinen die Meldungen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>Über Purlgate...</translation>
    </message>
    <message>
        <source>Conf</source>
        <translation>Konf</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Prepare</source>
        <translation>Vorbereiten</translation>
    </message>
    <message>
        <source>Make a knittable pattern from a photo or picture</source>
        <translation>Aus einem Foto oder Bild ein strickbares Muster machen</translation>
    </message>
</context>
<context>
    <name>PictureField</name>
    <message>
        <source>Row %1, stitch %2</source>
        <translation>Reihe %1, Masche %2</translation>
    </message>
    <message>
        <source>Zoom &amp;in	Ctrl++</source>
        <translation>Ver&amp;größern	Ctrl++</translation>
    </message>
    <message>
        <source>Zoom &amp;out	Ctrl+-</source>
        <translation>Ver&amp;kleinern	Ctrl+-</translation>
    </message>
    <message>
        <source>&amp;Fit	Ctrl+0</source>
        <translation>&amp;Einpassen	Ctrl+0</translation>
    </message>
    <message>
        <source>One &amp;pixel a stitch	Ctrl+1</source>
        <translation>Ein &amp;Pixel pro Masche	Ctrl+1</translation>
    </message>
    <message>
        <source>&amp;Knitted look	Ctrl+K</source>
        <translation>Als &amp;Gestrick	Ctrl+K</translation>
    </message>
    <message>
        <source>Picture of the pattern</source>
        <translation>Bild des Musters</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, method %3</source>
        <translation>%1 Maschen × %2 Reihen, Methode %3</translation>
    </message>
    <message>
        <source>No pattern</source>
        <translation>Kein Muster</translation>
    </message>
</context>
<context>
    <name>PrepareDialog</name>
    <message>
        <source>Every row of the pattern has one colour; the console knits 2 to 4 colours in a row. Knit plain stripes by changing the yarn, or choose another crop or more colours.</source>
        <translation>Jede Reihe des Musters hat nur eine Farbe; die Konsole strickt 2 bis 4 Farben in einer Reihe. Stricken Sie einfache Streifen durch Garnwechsel, oder wählen Sie einen anderen Ausschnitt oder mehr Farben.</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, %3, at most %4 in a row, longest float %5, %6 × %7 cm</source>
        <translation>%1 Maschen × %2 Reihen, %3, höchstens %4 pro Reihe, längster Spannfaden %5, %6 × %7 cm</translation>
    </message>
    <message>
        <source>1 colour</source>
        <translation>1 Farbe</translation>
    </message>
    <message>
        <source>%1 colours</source>
        <translation>%1 Farben</translation>
    </message>
    <message>
        <source>1 stitch</source>
        <translation>1 Masche</translation>
    </message>
    <message>
        <source>%1 stitches</source>
        <translation>%1 Maschen</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row and is %2 stitches wide</source>
        <translation>Dieses Bild hat %1 Farben pro Reihe und ist %2 Maschen breit</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row</source>
        <translation>Dieses Bild hat %1 Farben pro Reihe</translation>
    </message>
    <message>
        <source>This picture is %1 stitches wide</source>
        <translation>Dieses Bild ist %1 Maschen breit</translation>
    </message>
    <message>
        <source>; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?</source>
        <translation>; die Konsole strickt höchstens 4 Farben pro Reihe und 383 Maschen. Zum Stricken vorbereiten?</translation>
    </message>
    <message>
        <source>Prepare for knitting</source>
        <translation>Zum Stricken vorbereiten</translation>
    </message>
    <message>
        <source>This picture cannot be read: %1</source>
        <translation>Dieses Bild kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>whole</source>
        <translation>ganz</translation>
    </message>
    <message>
        <source>Crop from</source>
        <translation>Ausschnitt ab</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Crop size</source>
        <translation>Ausschnittgröße</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>90° right</source>
        <translation>90° rechts</translation>
    </message>
    <message>
        <source>180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>90° left</source>
        <translation>90° links</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Mirror (left–right)</source>
        <translation>Spiegeln (links–rechts)</translation>
    </message>
    <message>
        <source>Flip (top–bottom)</source>
        <translation>Kippen (oben–unten)</translation>
    </message>
    <message>
        <source> stitches</source>
        <translation> Maschen</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Stitches × rows in 10 cm</source>
        <translation>Maschen × Reihen in 10 cm</translation>
    </message>
    <message>
        <source>Up to 4 colours; with more, each row keeps at most 4</source>
        <translation>Bis zu 4 Farben; bei mehr behält jede Reihe höchstens 4</translation>
    </message>
    <message>
        <source>Colours</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>ordered</source>
        <translation>geordnet</translation>
    </message>
    <message>
        <source>diffusion</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>Dithering mixes colours stitch by stitch; without it there are fewer single stitches</source>
        <translation>Dithering mischt Farben Masche für Masche; ohne gibt es weniger einzelne Maschen</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Invert the two colours</source>
        <translation>Die zwei Farben tauschen</translation>
    </message>
    <message>
        <source>Repeat across × down</source>
        <translation>Wiederholen neben × untereinander</translation>
    </message>
    <message>
        <source>Remove single stray stitches</source>
        <translation>Einzelne verirrte Maschen entfernen</translation>
    </message>
    <message>
        <source>Grid between the stitches</source>
        <translation>Raster zwischen den Maschen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation>Das Bild wird gelesen...</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Knitted</source>
        <translation>Gestrickt</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Saves the pattern beside the picture as a PNG file and makes it the pattern to download</source>
        <translation>Speichert das Muster neben dem Bild als PNG-Datei und macht es zum Muster, das gesendet wird</translation>
    </message>
    <message>
        <source>Change colour...</source>
        <translation>Farbe ändern...</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Merge into</source>
        <translation>Zusammenlegen mit</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> existiert bereits. Ersetzen?</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>JPEG photos (*.JPG)</source>
        <translation>JPEG-Fotos (*.JPG)</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels</source>
        <translation>Ein Foto von %1 × %2 Pixeln</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and 1 colour</source>
        <translation>Ein Foto von %1 × %2 Pixeln und 1 Farbe</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and %3 colours</source>
        <translation>Ein Foto von %1 × %2 Pixeln und %3 Farben</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches</source>
        <translation>Eine Strickschrift von %1 × %2 Maschen</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and 1 colour</source>
        <translation>Eine Strickschrift von %1 × %2 Maschen und 1 Farbe</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and %3 colours</source>
        <translation>Eine Strickschrift von %1 × %2 Maschen und %3 Farben</translation>
    </message>
    <message>
        <source>Cells are stitches</source>
        <translation>Kästchen sind Maschen</translation>
    </message>
    <message>
        <source>Each cell of the picture is one stitch and its rows stay as drawn; off, the picture is a photo whose rows follow the gauge</source>
        <translation>Jedes Kästchen des Bildes ist eine Masche und die Reihen bleiben wie gezeichnet; aus, ist das Bild ein Foto, dessen Reihen der Maschenprobe folgen</translation>
    </message>
    <message>
        <source>Prepare for knitting…</source>
        <translation>Zum Stricken vorbereiten…</translation>
    </message>
    <message>
        <source>%1 is not a pattern yet. Prepare it for knitting?</source>
        <translation>%1 ist noch kein Muster. Zum Stricken vorbereiten?</translation>
    </message>
    <message>
        <source>Colour %1, %2, %3</source>
        <translation>Farbe %1, %2, %3</translation>
    </message>
    <message>
        <source>Change this colour or merge it into another</source>
        <translation>Diese Farbe ändern oder mit einer anderen zusammenlegen</translation>
    </message>
    <message>
        <source>%1: across</source>
        <translation>%1: waagerecht</translation>
    </message>
    <message>
        <source>%1: down</source>
        <translation>%1: senkrecht</translation>
    </message>
    <message>
        <source>Cannot read the picture %1: %2</source>
        <translation>Das Bild %1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>Print</name>
    <message>
        <source>Purlgate - Print chart</source>
        <translation>Purlgate - Strickschrift drucken</translation>
    </message>
    <message>
        <source>Symbols in the cells</source>
        <translation>Symbole in den Kästchen</translation>
    </message>
    <message>
        <source>Marks every cell with its colour&apos;s symbol, so that the chart can be followed in black and white</source>
        <translation>Versieht jedes Kästchen mit dem Symbol seiner Farbe, damit die Strickschrift auch in Schwarzweiß lesbar ist</translation>
    </message>
    <message>
        <source>The chart takes %1 pages. Print it all the same?</source>
        <translation>Die Strickschrift umfasst %1 Seiten. Trotzdem drucken?</translation>
    </message>
</context>
<context>
    <name>TECHNIQUECHOICE</name>
    <message>
        <source>Choose a technique</source>
        <translation>Eine Technik wählen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Techniques of the console that knit from a pattern drawing</source>
        <translation>Techniken der Konsole, die nach einer Musterzeichnung stricken</translation>
    </message>
</context>
<context>
    <name>TECHNIQUES</name>
    <message>
        <source>Techniques specified in the sectors</source>
        <translation>Techniken in den Sektoren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TECHNIQUETABLE</name>
    <message>
        <source>Sector</source>
        <translation>Sektor</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Technik</translation>
    </message>
    <message>
        <source>Tabular cast on 1:1 rib</source>
        <translation>Anschlag 1:1 Rippe</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 2 color</source>
        <translation>Vogelauge 2 Farben</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 3 color</source>
        <translation>Vogelauge 3 Farben</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 4 color</source>
        <translation>Vogelauge 4 Farben</translation>
    </message>
    <message>
        <source>Fisherman&apos;s rib</source>
        <translation>Vollpatent</translation>
    </message>
    <message>
        <source>Double bed tuck-stitch</source>
        <translation>Fang, zweibettig</translation>
    </message>
    <message>
        <source>Single bed tuck-stitch</source>
        <translation>Fang, einbettig</translation>
    </message>
    <message>
        <source>Slip-stitch</source>
        <translation>Hebemaschen</translation>
    </message>
    <message>
        <source>Lacey pattern</source>
        <translation>Lochmuster</translation>
    </message>
    <message>
        <source>Transition rows</source>
        <translation>Übergangsreihen</translation>
    </message>
</context>
<context>
    <name>TP</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Dset</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modul</translation>
    </message>
    <message>
        <source>Rom</source>
        <translation>Rom</translation>
    </message>
</context>
<context>
    <name>TechniqueChoice</name>
    <message>
        <source>%1 (front and back bed pattern)</source>
        <translation>%1 (Muster für beide Betten)</translation>
    </message>
</context>
<context>
    <name>XFRPROGRESS</name>
    <message>
        <source>Transfer Progress</source>
        <translation>Fortschritt beim Senden</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Confirms you want to knit this pattern</source>
        <translation>Bestätigt, dass Sie dieses Muster stricken wollen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Abort the download</source>
        <translation>Das Senden abbrechen</translation>
    </message>
    <message>
        <source>#Rows</source>
        <translation>#Reihen</translation>
    </message>
    <message>
        <source>Number of rows after applying variations</source>
        <translation>Anzahl der Reihen nach den Variationen</translation>
    </message>
    <message>
        <source>#Stitches</source>
        <translation>#Maschen</translation>
    </message>
    <message>
        <source>Number of stitches after applying variations</source>
        <translation>Anzahl der Maschen nach den Variationen</translation>
    </message>
    <message>
        <source>Current Row</source>
        <translation>Aktuelle Reihe</translation>
    </message>
    <message>
        <source>Row being transferred</source>
        <translation>Die Reihe, die gerade gesendet wird</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier erscheinen die Meldungen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Muster</translation>
    </message>
    <message>
        <source>Pattern being loaded into the Fernstitch box</source>
        <translation>Das Muster, das in die Konsole geladen wird</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>No pattern file selected</source>
        <translation>Keine Musterdatei gewählt</translation>
    </message>
    <message>
        <source>Pattern Load</source>
        <translation>Muster laden</translation>
    </message>
    <message>
        <source>Cannot load file %s; no (known) extension</source>
        <translation>Datei %s kann nicht geladen werden; keine (bekannte) Endung</translation>
    </message>
    <message>
        <source>Cannot load file %s; no conversion</source>
        <translation>Datei %s kann nicht geladen werden; keine Umwandlung</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>All pattern files</source>
        <translation>Alle Musterdateien</translation>
    </message>
    <message>
        <source>DesignaKnit PAT files (*.PAT)</source>
        <translation>DesignaKnit-PAT-Dateien (*.PAT)</translation>
    </message>
    <message>
        <source>Brother PaTtern files (*.BPT)</source>
        <translation>Brother-Musterdateien (*.BPT)</translation>
    </message>
    <message>
        <source>Windows Bitmap files (*.BMP)</source>
        <translation>Windows-Bitmap-Dateien (*.BMP)</translation>
    </message>
    <message>
        <source>Select pattern file</source>
        <translation>Musterdatei wählen</translation>
    </message>
    <message>
        <source>Stitch Painter pattern files (*.STC)</source>
        <translation>Stitch-Painter-Musterdateien (*.STC)</translation>
    </message>
    <message>
        <source>Stitch Painter brush files (*.SBR)</source>
        <translation>Stitch-Painter-Pinseldateien (*.SBR)</translation>
    </message>
    <message>
        <source>Silverreed PC10 pattern files (*.DAT)</source>
        <translation>Silverreed-PC10-Musterdateien (*.DAT)</translation>
    </message>
    <message>
        <source>Passap Creation pattern files (*.CUT)</source>
        <translation>Passap-Creation-Musterdateien (*.CUT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE pattern files (*.PCX)</source>
        <translation>System-90-INTO-SHAPE-Musterdateien (*.PCX)</translation>
    </message>
    <message>
        <source>CompuStrick pattern files (*.CST)</source>
        <translation>CompuStrick-Musterdateien (*.CST)</translation>
    </message>
    <message>
        <source>DesignaKnit STP files (*.STP)</source>
        <translation>DesignaKnit-STP-Dateien (*.STP)</translation>
    </message>
    <message>
        <source>Text documents (*.TXT)</source>
        <translation>Textdokumente (*.TXT)</translation>
    </message>
    <message>
        <source>KnitPad files (*.NIT)</source>
        <translation>KnitPad-Dateien (*.NIT)</translation>
    </message>
    <message>
        <source>Portable Bit Map files (*.PBM)</source>
        <translation>Portable-Bit-Map-Dateien (*.PBM)</translation>
    </message>
    <message>
        <source>Portable Gray Map files (*.PGM)</source>
        <translation>Portable-Gray-Map-Dateien (*.PGM)</translation>
    </message>
    <message>
        <source>Portable Pixel Map files (*.PPM)</source>
        <translation>Portable-Pixel-Map-Dateien (*.PPM)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSW)</source>
        <translation>Yarnvale-Dateien (*.KSW)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSL)</source>
        <translation>Yarnvale-Dateien (*.KSL)</translation>
    </message>
    <message>
        <source>DesignaKnit QPA files (*.QPA)</source>
        <translation>DesignaKnit-QPA-Dateien (*.QPA)</translation>
    </message>
    <message>
        <source>Superba/Singer/White files (*.MT)</source>
        <translation>Superba/Singer/White-Dateien (*.MT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE motive files (*.MTF)</source>
        <translation>System-90-INTO-SHAPE-Motivdateien (*.MTF)</translation>
    </message>
    <message>
        <source>E6000 Knit Technique (*.kt)</source>
        <translation>E6000-Stricktechnik (*.kt)</translation>
    </message>
    <message>
        <source>Creation 6 Cast On files (*.A00)</source>
        <translation>Creation-6-Anschlagdateien (*.A00)</translation>
    </message>
    <message>
        <source>Creation 6 Technique files (*.P00)</source>
        <translation>Creation-6-Technikdateien (*.P00)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.PNG)</source>
        <translation>Portable Network Graphics (*.PNG)</translation>
    </message>
    <message>
        <source>Graphics Interchange Format (*.GIF)</source>
        <translation>Graphics Interchange Format (*.GIF)</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle Dateien</translation>
    </message>
</context>
</TS>
