<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>ABOUT</name>
    <message>
        <source>About Purlgate</source>
        <translation>Over Purlgate</translation>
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
        <translation>Versie</translation>
    </message>
    <message>
        <source>Version of Windows running on your computer</source>
        <translation>Het besturingssysteem van uw computer</translation>
    </message>
    <message>
        <source>License: GPL-3.0-or-later</source>
        <translation>Licentie: GPL-3.0-or-later</translation>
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
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Knotwire1 USB or Knotwire3 USB not found or in use</source>
        <translation>Knotwire1 USB of Knotwire3 USB niet gevonden of in gebruik</translation>
    </message>
    <message>
        <source>Retry looks for the cable again. Continue opens Purlgate to look at and print patterns; to try downloads with the virtual console instead, start purlgate --simulate.</source>
        <translation>Opnieuw zoekt de kabel nog eens. Doorgaan opent Purlgate om patronen te bekijken en af te drukken; om het verzenden met de virtuele console te proberen, start u purlgate --simulate.</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Opnieuw</translation>
    </message>
    <message>
        <source>Look for the cable again</source>
        <translation>De kabel opnieuw zoeken</translation>
    </message>
    <message>
        <source>&amp;Continue without the machine</source>
        <translation>&amp;Doorgaan zonder de breimachine</translation>
    </message>
    <message>
        <source>Open Purlgate without a cable; Download asks for one</source>
        <translation>Purlgate openen zonder kabel; Verzenden vraagt er later om</translation>
    </message>
</context>
<context>
    <name>CONFIGURATION</name>
    <message>
        <source>Purlgate Configuration</source>
        <translation>Purlgate-instellingen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Poort</translation>
    </message>
    <message>
        <source>Specify the virtual com port the knitting machine is connected to</source>
        <translation>De seriële poort waarop de breimachine is aangesloten</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Pattern file</source>
        <translation>Patroonbestand</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>Over Purlgate...</translation>
    </message>
    <message>
        <source>Show Print Dialog</source>
        <translation>Afdrukvenster tonen</translation>
    </message>
    <message>
        <source>Opton to show the Print Dialoog in case you have multiple printers.</source>
        <translation>Het afdrukvenster tonen, voor wie meer dan één printer heeft.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier verschijnen meldingen</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>Unsaved changes</source>
        <translation>Niet-opgeslagen wijzigingen</translation>
    </message>
    <message>
        <source>The pattern&apos;s colours: click for the current colour, right-click for the second; double-click to change a colour</source>
        <translation>De kleuren van het patroon: klik voor de huidige kleur, rechtsklik voor de tweede; dubbelklik om een kleur te wijzigen</translation>
    </message>
    <message>
        <source>Save the changes to %1 before another pattern is opened?</source>
        <translation>De wijzigingen in %1 opslaan voordat een ander patroon wordt geopend?</translation>
    </message>
    <message>
        <source>Change colour</source>
        <translation>Kleur wijzigen</translation>
    </message>
    <message>
        <source>Poi&amp;nter</source>
        <translation>Aan&amp;wijzer</translation>
    </message>
    <message>
        <source>P&amp;encil</source>
        <translation>Po&amp;tlood</translation>
    </message>
    <message>
        <source>Pic&amp;k colour</source>
        <translation>Kleur k&amp;iezen</translation>
    </message>
    <message>
        <source>F&amp;ill</source>
        <translation>V&amp;ullen</translation>
    </message>
    <message>
        <source>&amp;Line</source>
        <translation>&amp;Lijn</translation>
    </message>
    <message>
        <source>Rectan&amp;gle (Shift: filled)</source>
        <translation>&amp;Rechthoek (Shift: gevuld)</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>Sele&amp;cteren</translation>
    </message>
    <message>
        <source>Mirror dra&amp;wing</source>
        <translation>&amp;Gespiegeld tekenen</translation>
    </message>
    <message>
        <source>Repeat pre&amp;view (3 × 3)</source>
        <translation>&amp;Herhaling bekijken (3 × 3)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>B&amp;ewerken</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Ongedaan maken</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>Opnieuw &amp;doen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>K&amp;nippen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopiëren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Plakken</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Verwijderen</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>&amp;Alles selecteren</translation>
    </message>
    <message>
        <source>&amp;Mirror left to right</source>
        <translation>Links-rechts &amp;spiegelen</translation>
    </message>
    <message>
        <source>&amp;Flip top to bottom</source>
        <translation>&amp;Boven-onder omkeren</translation>
    </message>
    <message>
        <source>Rotate a &amp;quarter clockwise</source>
        <translation>Kwartslag met de klok &amp;mee draaien</translation>
    </message>
    <message>
        <source>Rows and stitc&amp;hes</source>
        <translation>Ri&amp;jen en steken</translation>
    </message>
    <message>
        <source>Insert &amp;rows</source>
        <translation>&amp;Rijen invoegen</translation>
    </message>
    <message>
        <source>&amp;Delete rows</source>
        <translation>Rijen &amp;verwijderen</translation>
    </message>
    <message>
        <source>Insert &amp;stitches</source>
        <translation>&amp;Steken invoegen</translation>
    </message>
    <message>
        <source>D&amp;elete stitches</source>
        <translation>Steken v&amp;erwijderen</translation>
    </message>
    <message>
        <source>Resi&amp;ze...</source>
        <translation>&amp;Afmetingen...</translation>
    </message>
    <message>
        <source>C&amp;olours</source>
        <translation>Kl&amp;euren</translation>
    </message>
    <message>
        <source>&amp;Add colour...</source>
        <translation>Kleur &amp;toevoegen...</translation>
    </message>
    <message>
        <source>&amp;Change colour...</source>
        <translation>Kleur &amp;wijzigen...</translation>
    </message>
    <message>
        <source>&amp;Merge current colour into</source>
        <translation>Huidige kleur &amp;samenvoegen met</translation>
    </message>
    <message>
        <source>&amp;New pattern...</source>
        <translation>&amp;Nieuw patroon...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>Op&amp;slaan</translation>
    </message>
    <message>
        <source>Sa&amp;ve As...</source>
        <translation>Opslaan a&amp;ls...</translation>
    </message>
    <message>
        <source>Colour %1</source>
        <translation>Kleur %1</translation>
    </message>
    <message>
        <source>The copied picture has more than 256 colours: prepare it for knitting instead</source>
        <translation>De gekopieerde afbeelding heeft meer dan 256 kleuren: bereid haar liever voor om te breien</translation>
    </message>
    <message>
        <source>The pasted stitches were cut to the pattern&apos;s size</source>
        <translation>De geplakte steken zijn bijgesneden tot de maat van het patroon</translation>
    </message>
    <message>
        <source>Turned, the pattern would be wider than the 383 stitches the console knits</source>
        <translation>Gedraaid zou het patroon breder zijn dan de 383 steken die de console breit</translation>
    </message>
    <message>
        <source>The console knits at most 383 stitches</source>
        <translation>De console breit hoogstens 383 steken</translation>
    </message>
    <message>
        <source>A pattern keeps at least one row and one stitch</source>
        <translation>Een patroon houdt minstens één rij en één steek</translation>
    </message>
    <message>
        <source>Add colour</source>
        <translation>Kleur toevoegen</translation>
    </message>
    <message>
        <source>A pattern has at most 256 colours</source>
        <translation>Een patroon heeft hoogstens 256 kleuren</translation>
    </message>
    <message>
        <source>the new pattern</source>
        <translation>het nieuwe patroon</translation>
    </message>
    <message>
        <source>pattern</source>
        <translation>patroon</translation>
    </message>
    <message>
        <source>Save pattern as</source>
        <translation>Patroon opslaan als</translation>
    </message>
    <message>
        <source>PNG pictures (*.png);;BMP pictures (*.bmp)</source>
        <translation>PNG-afbeeldingen (*.png);;BMP-afbeeldingen (*.bmp)</translation>
    </message>
    <message>
        <source>Save pattern</source>
        <translation>Patroon opslaan</translation>
    </message>
    <message>
        <source>Patterns are saved as PNG or BMP files</source>
        <translation>Patronen worden opgeslagen als PNG- of BMP-bestand</translation>
    </message>
    <message>
        <source>Cannot save %1: %2. The file on disk is as it was.</source>
        <translation>Kan %1 niet opslaan: %2. Het bestand op schijf is zoals het was.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 opgeslagen</translation>
    </message>
    <message>
        <source>Save the changes to %1 before a new pattern is made?</source>
        <translation>De wijzigingen in %1 opslaan voordat een nieuw patroon wordt gemaakt?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before Purlgate closes?</source>
        <translation>De wijzigingen in %1 opslaan voordat Purlgate sluit?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before it goes to the console?</source>
        <translation>De wijzigingen in %1 opslaan voordat het naar de console gaat?</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> en nog %1</translation>
    </message>
    <message>
        <source>Row %1: %2 colours</source>
        <translation>Rij %1: %2 kleuren</translation>
    </message>
    <message>
        <source>Rows %1: %2 colours</source>
        <translation>Rijen %1: %2 kleuren</translation>
    </message>
    <message>
        <source>%1 — the console knits at most %2</source>
        <translation>%1 — de console breit hoogstens %2</translation>
    </message>
    <message>
        <source>New pattern</source>
        <translation>Nieuw patroon</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Kiezen...</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Achtergrondkleur</translation>
    </message>
    <message>
        <source>&amp;Stitches:</source>
        <translation>&amp;Steken:</translation>
    </message>
    <message>
        <source>&amp;Rows:</source>
        <translation>&amp;Rijen:</translation>
    </message>
    <message>
        <source>&amp;Background:</source>
        <translation>&amp;Achtergrond:</translation>
    </message>
    <message>
        <source>Resize pattern</source>
        <translation>Afmetingen van het patroon</translation>
    </message>
    <message>
        <source>&amp;Anchor:</source>
        <translation>&amp;Vastpunt:</translation>
    </message>
    <message>
        <source>Pattern colours</source>
        <translation>Kleuren van het patroon</translation>
    </message>
</context>
<context>
    <name>HELP</name>
    <message>
        <source>Help</source>
        <translation>Help</translation>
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
        <translation>Sluiten</translation>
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
        <translation>&amp;Bestand</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt F4</source>
        <translation>&amp;Afsluiten	Alt F4</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhoud</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>&amp;Over Purlgate ...</translation>
    </message>
</context>
<context>
    <name>IDR_MENUA</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Bestand</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>&amp;Openen...	Ctrl+O</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Recente patronen</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>Af&amp;drukken...	Ctrl+P</translation>
    </message>
    <message>
        <source>&amp;Advanced</source>
        <translation>&amp;Geavanceerd</translation>
    </message>
    <message>
        <source>Prepare for &amp;knitting...</source>
        <translation>&amp;Voorbereiden om te breien...</translation>
    </message>
    <message>
        <source>E&amp;xit	Ctrl+Q</source>
        <translation>&amp;Afsluiten	Ctrl+Q</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhoud</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>&amp;Over Purlgate ...</translation>
    </message>
</context>
<context>
    <name>KSLSELECT</name>
    <message>
        <source>Select pattern from library</source>
        <translation>Patroon uit de bibliotheek kiezen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>LD</name>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Dest</source>
        <translation>Doel</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Module</translation>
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
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Bestand</translation>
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
        <translation>het patroon zou %1 toeren hebben; hoogstens 65535 zijn mogelijk</translation>
    </message>
    <message>
        <source>the pattern would be %1 stitches wide; the console knits at most 383 stitches</source>
        <translation>het patroon zou %1 steken breed zijn; de console breit hoogstens 383 steken</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Seriële poort</translation>
    </message>
    <message>
        <source>Help file not installed</source>
        <translation>Help bestand niet gevonden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Sending: about %1 s left</source>
        <translation>Verzenden: nog ongeveer %1 s</translation>
    </message>
    <message>
        <source>No answer from the console on %1. Check that the console is switched on and ready to receive, that the cable is plugged in at both ends, and that the cable is the one on port %1.</source>
        <translation>Geen antwoord van de console op %1. Controleer of de console aan staat en klaar is om te ontvangen, of de kabel aan beide kanten vastzit en of het de kabel op poort %1 is.</translation>
    </message>
    <message>
        <source>Pattern sent: %1. Start knitting on the console.</source>
        <translation>Patroon verzonden: %1. Begin met breien op de console.</translation>
    </message>
    <message>
        <source>Back bed pattern sent: %1. Start knitting on the console.</source>
        <translation>Patroon voor het achterbed verzonden: %1. Begin met breien op de console.</translation>
    </message>
    <message>
        <source>Front bed pattern sent: %1. The back bed pattern comes next.</source>
        <translation>Patroon voor het voorbed verzonden: %1. Nu volgt het patroon voor het achterbed.</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 toeren</translation>
    </message>
    <message>
        <source>The transfer thread ended with code %1</source>
        <translation>De overdrachtsthread eindigde met code %1</translation>
    </message>
    <message>
        <source>Technique &quot;%1&quot; is not a number.</source>
        <translation>Techniek &quot;%1&quot; is geen getal.</translation>
    </message>
    <message>
        <source>Technique %1 does not exist.</source>
        <translation>Techniek %1 bestaat niet.</translation>
    </message>
    <message>
        <source>Technique %1 cannot be knitted with a pattern drawing.</source>
        <translation>Techniek %1 kan niet met een patroontekening gebreid worden.</translation>
    </message>
    <message>
        <source>Technique %1 is not in the console&apos;s catalogue, so nothing was sent. Choose a technique with List beside the Technique field, or clear the field.</source>
        <translation>Techniek %1 staat niet in de catalogus van de console; er is niets verzonden. Kies een techniek met Lijst naast het veld Techniek, of maak het veld leeg.</translation>
    </message>
    <message>
        <source>Method %1 not supported by E8000 console</source>
        <translation>Methode %1 wordt niet ondersteund door de E8000-console</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1: het bestand is leeg</translation>
    </message>
    <message>
        <source>%1: unknown extension &quot;%2&quot;</source>
        <translation>%1: onbekende extensie &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1: not console data (a file without extension holds an encoded pattern)</source>
        <translation>%1: geen consolegegevens (een bestand zonder extensie bevat een gecodeerd patroon)</translation>
    </message>
    <message>
        <source>%1: not a regular file</source>
        <translation>%1: geen gewoon bestand</translation>
    </message>
    <message>
        <source>%1 colours in a row</source>
        <translation>%1 kleuren per toer</translation>
    </message>
    <message>
        <source>%1 colours in a row (not for the console)</source>
        <translation>%1 kleuren per toer (niet voor de console)</translation>
    </message>
    <message>
        <source>Cannot load file %1; it does not exist</source>
        <translation>Kan bestand %1 niet laden; het bestaat niet</translation>
    </message>
    <message>
        <source>The web browser could not be started: %1

Install one (xdg-open comes with xdg-utils), or name yours in the settings file, for example BrowserCommand=firefox</source>
        <translation>De webbrowser kon niet worden gestart: %1

Installeer er een (xdg-open zit in xdg-utils), of geef de uwe op in het instellingenbestand, bijvoorbeeld BrowserCommand=firefox</translation>
    </message>
    <message>
        <source>The palette could not be saved as %1: %2</source>
        <translation>Het palet kon niet worden opgeslagen als %1: %2</translation>
    </message>
    <message>
        <source>No printer is installed: the dialog was saved as a PDF file:
%1</source>
        <translation>Er is geen printer geïnstalleerd: het venster is als PDF-bestand opgeslagen:
%1</translation>
    </message>
    <message>
        <source>The dialog could not be printed: %1</source>
        <translation>Het venster kon niet worden afgedrukt: %1</translation>
    </message>
    <message>
        <source>No printer is installed: the chart was saved as a PDF file:
%1</source>
        <translation>Er is geen printer geïnstalleerd: de breigrafiek is als PDF-bestand opgeslagen:
%1</translation>
    </message>
    <message>
        <source>The chart could not be printed: %1</source>
        <translation>De breigrafiek kon niet worden afgedrukt: %1</translation>
    </message>
    <message>
        <source>%1 is read-only: the settings were not stored</source>
        <translation>%1 is alleen-lezen: de instellingen zijn niet bewaard</translation>
    </message>
    <message>
        <source>Discarded %1</source>
        <translation>Overgeslagen: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a serial port name; give a device name such as ttyUSB0.</source>
        <translation>&quot;%1&quot; is geen naam van een seriële poort; geef een apparaatnaam zoals ttyUSB0.</translation>
    </message>
    <message>
        <source>Serial port %1 not found: there is no %2. Check that the cable is plugged in.</source>
        <translation>Seriële poort %1 niet gevonden: %2 bestaat niet. Controleer of de kabel is aangesloten.</translation>
    </message>
    <message>
        <source>Serial port %1 (%2) has no device behind it. Unplug the cable and plug it in again.</source>
        <translation>Achter seriële poort %1 (%2) zit geen apparaat. Trek de kabel eruit en steek hem er weer in.</translation>
    </message>
    <message>
        <source>Serial port %1 is in use by another program. Close that program and try again.</source>
        <translation>Seriële poort %1 is in gebruik door een ander programma. Sluit dat programma en probeer het opnieuw.</translation>
    </message>
    <message>
        <source>%1 is not a serial port.</source>
        <translation>%1 is geen seriële poort.</translation>
    </message>
    <message>
        <source>Serial port %1 does not answer. Check the cable.</source>
        <translation>Seriële poort %1 antwoordt niet. Controleer de kabel.</translation>
    </message>
    <message>
        <source>Cannot open serial port %1: %2.</source>
        <translation>Kan seriële poort %1 niet openen: %2.</translation>
    </message>
    <message>
        <source>No permission to open serial port %1 (%2).</source>
        <translation>Geen toestemming om seriële poort %1 (%2) te openen.</translation>
    </message>
    <message>
        <source>Waiting for the console: press the large ENT key</source>
        <translation>Wachten op de console: druk op de grote ENT-toets</translation>
    </message>
    <message>
        <source>Press the large ENT key on the console</source>
        <translation>Druk op de grote ENT-toets van de console</translation>
    </message>
    <message>
        <source>Console software sent.</source>
        <translation>Consolesoftware verzonden.</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 toer</translation>
    </message>
    <message>
        <source>No CTS, check error on console</source>
        <translation>Geen CTS, bekijk de foutmelding op de console</translation>
    </message>
    <message>
        <source>Timeout #1 occurred, check error on console</source>
        <translation>Time-out #1, bekijk de foutmelding op de console</translation>
    </message>
    <message>
        <source>Timeout #2 occurred, check error on console</source>
        <translation>Time-out #2, bekijk de foutmelding op de console</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Geen bestand gekozen</translation>
    </message>
    <message>
        <source>Read error</source>
        <translation>Leesfout</translation>
    </message>
    <message>
        <source>No such extension</source>
        <translation>Onbekende extensie</translation>
    </message>
    <message>
        <source>File format error</source>
        <translation>Fout in de bestandsindeling</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Geannuleerd</translation>
    </message>
    <message>
        <source>Cancelled (2)</source>
        <translation>Geannuleerd (2)</translation>
    </message>
    <message>
        <source>Cancelled (3)</source>
        <translation>Geannuleerd (3)</translation>
    </message>
    <message>
        <source>Timeout #3 occurred, no Xon between blocks</source>
        <translation>Time-out #3, geen Xon tussen de blokken</translation>
    </message>
    <message>
        <source>Cancelled (4)</source>
        <translation>Geannuleerd (4)</translation>
    </message>
    <message>
        <source>Connection to the console lost: the cable was pulled or the port&apos;s device is gone</source>
        <translation>Verbinding met de console verbroken: de kabel is eruit getrokken of het apparaat van de poort is weg</translation>
    </message>
    <message>
        <source>The console stopped answering. Clear the message on the console, check the cable, set the console to receive again (ON THE PC, KNIT A PATTERN) and press Download again.</source>
        <translation>De console antwoordt niet meer. Wis de melding op de console, controleer de kabel, zet de console weer op ontvangen (ON THE PC, KNIT A PATTERN) en druk opnieuw op Verzenden.</translation>
    </message>
    <message>
        <source>Choose a pattern file and press Download again.</source>
        <translation>Kies een patroonbestand en druk opnieuw op Verzenden.</translation>
    </message>
    <message>
        <source>The file could not be read: check that it is still there and that you may read it.</source>
        <translation>Het bestand kon niet worden gelezen: controleer of het er nog is en of u het mag lezen.</translation>
    </message>
    <message>
        <source>Save the pattern as one of the file kinds in the pattern file list.</source>
        <translation>Sla het patroon op als een van de bestandssoorten in de lijst met patroonbestanden.</translation>
    </message>
    <message>
        <source>The file is damaged or not a pattern of its kind: save it again in the program that made it.</source>
        <translation>Het bestand is beschadigd of geen patroon van zijn soort: sla het opnieuw op in het programma dat het maakte.</translation>
    </message>
    <message>
        <source>Nothing was changed on the console.</source>
        <translation>Er is niets veranderd op de console.</translation>
    </message>
    <message>
        <source>Every row was sent: look on the console whether it took the pattern before you knit.</source>
        <translation>Alle toeren zijn verzonden: kijk op de console of het patroon is aangekomen voordat u breit.</translation>
    </message>
    <message>
        <source>Plug the cable in again, set the console to receive again and press Download again.</source>
        <translation>Steek de kabel er weer in, zet de console weer op ontvangen en druk opnieuw op Verzenden.</translation>
    </message>
    <message>
        <source>Clear the message on the console and try again.</source>
        <translation>Wis de melding op de console en probeer het opnieuw.</translation>
    </message>
    <message>
        <source>Pattern Download</source>
        <translation>Patroon verzenden</translation>
    </message>
    <message>
        <source>Technique warning</source>
        <translation>Waarschuwing techniek</translation>
    </message>
    <message>
        <source>Pattern has more than 383 stitches</source>
        <translation>Het patroon heeft meer dan 383 steken</translation>
    </message>
    <message>
        <source>The virtual console is not available (its cable was pulled).</source>
        <translation>De virtuele console is niet beschikbaar (de kabel is eruit getrokken).</translation>
    </message>
    <message>
        <source>The virtual console is not available.</source>
        <translation>De virtuele console is niet beschikbaar.</translation>
    </message>
    <message>
        <source>Text conversion</source>
        <translation>Tekst omzetten</translation>
    </message>
    <message>
        <source>STC version mismatch</source>
        <translation>Verkeerde STC-versie</translation>
    </message>
    <message>
        <source>This version of the STC format is not supported</source>
        <translation>Deze versie van de STC-indeling wordt niet ondersteund</translation>
    </message>
    <message>
        <source>stitch symbols, no colour count</source>
        <translation>steeksymbolen, geen aantal kleuren</translation>
    </message>
    <message>
        <source>1 colour in a row (not for the console)</source>
        <translation>1 kleur per toer (niet voor de console)</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>geen gewoon bestand</translation>
    </message>
    <message>
        <source>that is the pattern file</source>
        <translation>dat is het patroonbestand zelf</translation>
    </message>
    <message>
        <source>Add your user to the group that owns the port, then log out and in again.</source>
        <translation>Voeg uw gebruiker toe aan de groep die eigenaar is van de poort, en meld u daarna af en weer aan.</translation>
    </message>
    <message>
        <source>Load Software</source>
        <translation>Software laden</translation>
    </message>
    <message>
        <source>Aborting...</source>
        <translation>Afbreken...</translation>
    </message>
    <message>
        <source>No cable is connected. Plug in the Knotwire cable and press Retry. To try the download without a machine, start purlgate --simulate.</source>
        <translation>Er is geen kabel aangesloten. Steek de Knotwire-kabel in en druk op Opnieuw. Om het verzenden zonder breimachine te proberen, start u purlgate --simulate.</translation>
    </message>
    <message>
        <source>Not supported on this operating system</source>
        <translation>Niet ondersteund op dit besturingssysteem</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FOUT</translation>
    </message>
    <message>
        <source>/d option must be used alone</source>
        <translation>De optie /d moet alleen worden gebruikt</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>WAARSCHUWING</translation>
    </message>
    <message>
        <source>Debugging while Monitor is not running.  
Continue?</source>
        <translation>Foutopsporing terwijl Monitor niet draait.  
Doorgaan?</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Opstarten</translation>
    </message>
    <message>
        <source>Application failure</source>
        <translation>Het programma kon niet starten</translation>
    </message>
    <message>
        <source>All binary files</source>
        <translation>Alle binaire bestanden</translation>
    </message>
    <message>
        <source>%1: the settings were not stored: %2</source>
        <translation>%1: de instellingen zijn niet bewaard: %2</translation>
    </message>
    <message>
        <source>the file is read-only: it was left as it is</source>
        <translation>het bestand is alleen-lezen: het is gelaten zoals het was</translation>
    </message>
</context>
<context>
    <name>PRG</name>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Duits</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Engels</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spaans</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Frans</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Turks</translation>
    </message>
</context>
<context>
    <name>PROGRAMBINDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Stel de console in tot ...</translation>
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
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Overslaan</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier verschijnen de meldingen</translation>
    </message>
    <message>
        <source>Console software</source>
        <translation>Consolesoftware</translation>
    </message>
</context>
<context>
    <name>PROGRAMDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Stel de console in tot ...</translation>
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
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Overslaan</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier verschijnen de meldingen</translation>
    </message>
    <message>
        <source>Front bed pattern</source>
        <translation>Patroon voorbed</translation>
    </message>
    <message>
        <source>Techniques</source>
        <translation>Technieken</translation>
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
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Overslaan</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier verschijnen de meldingen</translation>
    </message>
    <message>
        <source>Back bed pattern</source>
        <translation>Patroon achterbed</translation>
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
        <translation>Patroon</translation>
    </message>
    <message>
        <source>Pattern to be downloaded to the Fernstitch box</source>
        <translation>Het patroon dat naar de console gaat</translation>
    </message>
    <message>
        <source>Browse for  pattern</source>
        <translation>Een patroon zoeken</translation>
    </message>
    <message>
        <source>Stitches</source>
        <translation>Steken</translation>
    </message>
    <message>
        <source>Number of stitches in the pattern</source>
        <translation>Aantal steken in het patroon</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Toeren</translation>
    </message>
    <message>
        <source>Number of rows in the pattern</source>
        <translation>Aantal toeren in het patroon</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Methode</translation>
    </message>
    <message>
        <source>Knitting method; please see on-line help for explanation</source>
        <translation>Breimethode; zie de help voor uitleg</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Techniek</translation>
    </message>
    <message>
        <source>Technique you will use when knitting</source>
        <translation>De techniek waarmee u breit</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>&amp;Lijst</translation>
    </message>
    <message>
        <source>Choose a technique from the console&apos;s catalogue</source>
        <translation>Een techniek uit de catalogus van de console kiezen</translation>
    </message>
    <message>
        <source>F&amp;ull</source>
        <translation>&amp;Alles</translation>
    </message>
    <message>
        <source>Show the full pattern in your browser</source>
        <translation>Het hele patroon in uw browser tonen</translation>
    </message>
    <message>
        <source>Hel&amp;p</source>
        <translation>Hel&amp;p</translation>
    </message>
    <message>
        <source>Start the on-line help function</source>
        <translation>De help openen</translation>
    </message>
    <message>
        <source>Back Pattern</source>
        <translation>Achterbed</translation>
    </message>
    <message>
        <source>Pattern to be loaded for the back bed</source>
        <translation>Het patroon voor het achterbed</translation>
    </message>
    <message>
        <source>Browse for back pattern</source>
        <translation>Een patroon voor het achterbed zoeken</translation>
    </message>
    <message>
        <source>Cle&amp;ar</source>
        <translation>W&amp;issen</translation>
    </message>
    <message>
        <source>No back pattern</source>
        <translation>Geen patroon voor het achterbed</translation>
    </message>
    <message>
        <source>&amp;Save Palette</source>
        <translation>Pale&amp;t bewaren</translation>
    </message>
    <message>
        <source>Full and Print also save the pattern&apos;s colours beside it as a palette file (name.pal)</source>
        <translation>Alles en Afdrukken bewaren ook de kleuren van het patroon ernaast als paletbestand (naam.pal)</translation>
    </message>
    <message>
        <source>Print char&amp;t...</source>
        <translation>Brei&amp;grafiek...</translation>
    </message>
    <message>
        <source>Print the pattern as a knitting chart: one numbered cell per stitch</source>
        <translation>Het patroon afdrukken als breigrafiek: één genummerd hokje per steek</translation>
    </message>
    <message>
        <source>P&amp;rint</source>
        <translation>Af&amp;drukken</translation>
    </message>
    <message>
        <source>Print this dialog</source>
        <translation>Dit venster afdrukken</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Verzenden</translation>
    </message>
    <message>
        <source>Transfer the pattern to the Passap E8000 console</source>
        <translation>Het patroon naar de Passap E8000-console sturen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Sluiten</translation>
    </message>
    <message>
        <source>Close Purlgate</source>
        <translation>Purlgate sluiten</translation>
    </message>
    <message>
        <source>Thank you for using Purlgate. Have a nice day and goodbye.</source>
        <translation>Bedankt voor het gebruik van Purlgate. Nog een fijne dag en tot ziens.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier verschijnen de meldingen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>Over Purlgate...</translation>
    </message>
    <message>
        <source>Conf</source>
        <translation>Conf</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Geavanceerd</translation>
    </message>
    <message>
        <source>Prepare</source>
        <translation>Voorbereiden</translation>
    </message>
    <message>
        <source>Make a knittable pattern from a photo or picture</source>
        <translation>Een breibaar patroon maken van een foto of afbeelding</translation>
    </message>
</context>
<context>
    <name>PictureField</name>
    <message>
        <source>Row %1, stitch %2</source>
        <translation>Toer %1, steek %2</translation>
    </message>
    <message>
        <source>Zoom &amp;in	Ctrl++</source>
        <translation>&amp;Inzoomen	Ctrl++</translation>
    </message>
    <message>
        <source>Zoom &amp;out	Ctrl+-</source>
        <translation>&amp;Uitzoomen	Ctrl+-</translation>
    </message>
    <message>
        <source>&amp;Fit	Ctrl+0</source>
        <translation>&amp;Passend	Ctrl+0</translation>
    </message>
    <message>
        <source>One &amp;pixel a stitch	Ctrl+1</source>
        <translation>Eén &amp;pixel per steek	Ctrl+1</translation>
    </message>
    <message>
        <source>&amp;Knitted look	Ctrl+K</source>
        <translation>Als &amp;breiwerk	Ctrl+K</translation>
    </message>
    <message>
        <source>Picture of the pattern</source>
        <translation>Afbeelding van het patroon</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, method %3</source>
        <translation>%1 steken × %2 toeren, methode %3</translation>
    </message>
    <message>
        <source>No pattern</source>
        <translation>Geen patroon</translation>
    </message>
</context>
<context>
    <name>PrepareDialog</name>
    <message>
        <source>Every row of the pattern has one colour; the console knits 2 to 4 colours in a row. Knit plain stripes by changing the yarn, or choose another crop or more colours.</source>
        <translation>Elke toer van het patroon heeft één kleur; de console breit 2 tot 4 kleuren per toer. Brei effen strepen door van garen te wisselen, of kies een andere uitsnede of meer kleuren.</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, %3, at most %4 in a row, longest float %5, %6 × %7 cm</source>
        <translation>%1 steken × %2 toeren, %3, hoogstens %4 per toer, langste flottering %5, %6 × %7 cm</translation>
    </message>
    <message>
        <source>1 colour</source>
        <translation>1 kleur</translation>
    </message>
    <message>
        <source>%1 colours</source>
        <translation>%1 kleuren</translation>
    </message>
    <message>
        <source>1 stitch</source>
        <translation>1 steek</translation>
    </message>
    <message>
        <source>%1 stitches</source>
        <translation>%1 steken</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row and is %2 stitches wide</source>
        <translation>Deze afbeelding heeft %1 kleuren per toer en is %2 steken breed</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row</source>
        <translation>Deze afbeelding heeft %1 kleuren per toer</translation>
    </message>
    <message>
        <source>This picture is %1 stitches wide</source>
        <translation>Deze afbeelding is %1 steken breed</translation>
    </message>
    <message>
        <source>; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?</source>
        <translation>; de console breit hoogstens 4 kleuren per toer en 383 steken. Voorbereiden om te breien?</translation>
    </message>
    <message>
        <source>Prepare for knitting</source>
        <translation>Voorbereiden om te breien</translation>
    </message>
    <message>
        <source>This picture cannot be read: %1</source>
        <translation>Deze afbeelding kan niet worden gelezen: %1</translation>
    </message>
    <message>
        <source>whole</source>
        <translation>geheel</translation>
    </message>
    <message>
        <source>Crop from</source>
        <translation>Uitsnede vanaf</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Crop size</source>
        <translation>Grootte uitsnede</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>none</source>
        <translation>geen</translation>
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
        <translation>Draaien</translation>
    </message>
    <message>
        <source>Mirror (left–right)</source>
        <translation>Spiegelen (links–rechts)</translation>
    </message>
    <message>
        <source>Flip (top–bottom)</source>
        <translation>Omkeren (boven–onder)</translation>
    </message>
    <message>
        <source> stitches</source>
        <translation> steken</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breedte</translation>
    </message>
    <message>
        <source>Stitches × rows in 10 cm</source>
        <translation>Steken × toeren in 10 cm</translation>
    </message>
    <message>
        <source>Up to 4 colours; with more, each row keeps at most 4</source>
        <translation>Tot 4 kleuren; bij meer houdt elke toer er hoogstens 4</translation>
    </message>
    <message>
        <source>Colours</source>
        <translation>Kleuren</translation>
    </message>
    <message>
        <source>ordered</source>
        <translation>geordend</translation>
    </message>
    <message>
        <source>diffusion</source>
        <translation>diffusie</translation>
    </message>
    <message>
        <source>Dithering mixes colours stitch by stitch; without it there are fewer single stitches</source>
        <translation>Dithering mengt kleuren steek voor steek; zonder zijn er minder losse steken</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Invert the two colours</source>
        <translation>De twee kleuren omwisselen</translation>
    </message>
    <message>
        <source>Repeat across × down</source>
        <translation>Herhalen naast × onder elkaar</translation>
    </message>
    <message>
        <source>Remove single stray stitches</source>
        <translation>Losse verdwaalde steken weghalen</translation>
    </message>
    <message>
        <source>Grid between the stitches</source>
        <translation>Raster tussen de steken</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation>De afbeelding wordt gelezen...</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Afbeelding</translation>
    </message>
    <message>
        <source>Knitted</source>
        <translation>Gebreid</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Bewaren</translation>
    </message>
    <message>
        <source>Saves the pattern beside the picture as a PNG file and makes it the pattern to download</source>
        <translation>Bewaart het patroon naast de afbeelding als PNG-bestand en maakt het tot het patroon om te verzenden</translation>
    </message>
    <message>
        <source>Change colour...</source>
        <translation>Kleur wijzigen...</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Kleur</translation>
    </message>
    <message>
        <source>Merge into</source>
        <translation>Samenvoegen met</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> bestaat al. Vervangen?</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Kan %1 niet schrijven: %2</translation>
    </message>
    <message>
        <source>JPEG photos (*.JPG)</source>
        <translation>JPEG-foto&apos;s (*.JPG)</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels</source>
        <translation>Een foto van %1 × %2 pixels</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and 1 colour</source>
        <translation>Een foto van %1 × %2 pixels en 1 kleur</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and %3 colours</source>
        <translation>Een foto van %1 × %2 pixels en %3 kleuren</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches</source>
        <translation>Een breigrafiek van %1 × %2 steken</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and 1 colour</source>
        <translation>Een breigrafiek van %1 × %2 steken en 1 kleur</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and %3 colours</source>
        <translation>Een breigrafiek van %1 × %2 steken en %3 kleuren</translation>
    </message>
    <message>
        <source>Cells are stitches</source>
        <translation>Vakjes zijn steken</translation>
    </message>
    <message>
        <source>Each cell of the picture is one stitch and its rows stay as drawn; off, the picture is a photo whose rows follow the gauge</source>
        <translation>Elk vakje van de afbeelding is één steek en de toeren blijven zoals getekend; uit, is de afbeelding een foto waarvan de toeren de stekenproef volgen</translation>
    </message>
    <message>
        <source>Prepare for knitting…</source>
        <translation>Voorbereiden om te breien…</translation>
    </message>
    <message>
        <source>%1 is not a pattern yet. Prepare it for knitting?</source>
        <translation>%1 is nog geen patroon. Voorbereiden om te breien?</translation>
    </message>
    <message>
        <source>Colour %1, %2, %3</source>
        <translation>Kleur %1, %2, %3</translation>
    </message>
    <message>
        <source>Change this colour or merge it into another</source>
        <translation>Deze kleur wijzigen of met een andere samenvoegen</translation>
    </message>
    <message>
        <source>%1: across</source>
        <translation>%1: horizontaal</translation>
    </message>
    <message>
        <source>%1: down</source>
        <translation>%1: verticaal</translation>
    </message>
    <message>
        <source>Cannot read the picture %1: %2</source>
        <translation>De afbeelding %1 kan niet worden gelezen: %2</translation>
    </message>
</context>
<context>
    <name>Print</name>
    <message>
        <source>Purlgate - Print chart</source>
        <translation>Purlgate - Breigrafiek afdrukken</translation>
    </message>
    <message>
        <source>Symbols in the cells</source>
        <translation>Symbolen in de vakjes</translation>
    </message>
    <message>
        <source>Marks every cell with its colour&apos;s symbol, so that the chart can be followed in black and white</source>
        <translation>Zet in elk vakje het symbool van zijn kleur, zodat de breigrafiek ook in zwart-wit te volgen is</translation>
    </message>
    <message>
        <source>The chart takes %1 pages. Print it all the same?</source>
        <translation>De breigrafiek beslaat %1 pagina&apos;s. Toch afdrukken?</translation>
    </message>
</context>
<context>
    <name>TECHNIQUECHOICE</name>
    <message>
        <source>Choose a technique</source>
        <translation>Een techniek kiezen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Techniques of the console that knit from a pattern drawing</source>
        <translation>Technieken van de console die een patroontekening breien</translation>
    </message>
</context>
<context>
    <name>TECHNIQUES</name>
    <message>
        <source>Techniques specified in the sectors</source>
        <translation>Technieken in de sectoren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
</context>
<context>
    <name>TECHNIQUETABLE</name>
    <message>
        <source>Sector</source>
        <translation>Sector</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Omschrijving</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Techniek</translation>
    </message>
    <message>
        <source>Tabular cast on 1:1 rib</source>
        <translation>Opzet 1:1 boord</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 2 color</source>
        <translation>Vogeloog 2 kleuren</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 3 color</source>
        <translation>Vogeloog 3 kleuren</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 4 color</source>
        <translation>Vogeloog 4 kleuren</translation>
    </message>
    <message>
        <source>Fisherman&apos;s rib</source>
        <translation>Engelse boord</translation>
    </message>
    <message>
        <source>Double bed tuck-stitch</source>
        <translation>Fang, dubbel bed</translation>
    </message>
    <message>
        <source>Single bed tuck-stitch</source>
        <translation>Fang, enkel bed</translation>
    </message>
    <message>
        <source>Slip-stitch</source>
        <translation>Slipsteek</translation>
    </message>
    <message>
        <source>Lacey pattern</source>
        <translation>Ajourpatroon</translation>
    </message>
    <message>
        <source>Transition rows</source>
        <translation>Overgangstoeren</translation>
    </message>
</context>
<context>
    <name>TP</name>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Dset</source>
        <translation>Doel</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Module</translation>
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
        <translation>%1 (patroon voor beide bedden)</translation>
    </message>
</context>
<context>
    <name>XFRPROGRESS</name>
    <message>
        <source>Transfer Progress</source>
        <translation>Voortgang verzenden</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Confirms you want to knit this pattern</source>
        <translation>Bevestigt dat u dit patroon wilt breien</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Abort the download</source>
        <translation>Het verzenden afbreken</translation>
    </message>
    <message>
        <source>#Rows</source>
        <translation>#Toeren</translation>
    </message>
    <message>
        <source>Number of rows after applying variations</source>
        <translation>Aantal toeren na de variaties</translation>
    </message>
    <message>
        <source>#Stitches</source>
        <translation>#Steken</translation>
    </message>
    <message>
        <source>Number of stitches after applying variations</source>
        <translation>Aantal steken na de variaties</translation>
    </message>
    <message>
        <source>Current Row</source>
        <translation>Huidige toer</translation>
    </message>
    <message>
        <source>Row being transferred</source>
        <translation>De toer die nu verzonden wordt</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Hier verschijnen de meldingen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Voortgang</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>Bezig</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Patroon</translation>
    </message>
    <message>
        <source>Pattern being loaded into the Fernstitch box</source>
        <translation>Het patroon dat in de console geladen wordt</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Browse</source>
        <translation>Bladeren</translation>
    </message>
    <message>
        <source>No pattern file selected</source>
        <translation>Geen patroonbestand gekozen</translation>
    </message>
    <message>
        <source>Pattern Load</source>
        <translation>Patroon laden</translation>
    </message>
    <message>
        <source>Cannot load file %s; no (known) extension</source>
        <translation>Kan bestand %s niet laden; geen (bekende) extensie</translation>
    </message>
    <message>
        <source>Cannot load file %s; no conversion</source>
        <translation>Kan bestand %s niet laden; geen omzetting</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Afdrukken...</translation>
    </message>
    <message>
        <source>All pattern files</source>
        <translation>Alle patroonbestanden</translation>
    </message>
    <message>
        <source>DesignaKnit PAT files (*.PAT)</source>
        <translation>DesignaKnit PAT-bestanden (*.PAT)</translation>
    </message>
    <message>
        <source>Brother PaTtern files (*.BPT)</source>
        <translation>Brother-patroonbestanden (*.BPT)</translation>
    </message>
    <message>
        <source>Windows Bitmap files (*.BMP)</source>
        <translation>Windows Bitmap-bestanden (*.BMP)</translation>
    </message>
    <message>
        <source>Select pattern file</source>
        <translation>Patroonbestand kiezen</translation>
    </message>
    <message>
        <source>Stitch Painter pattern files (*.STC)</source>
        <translation>Stitch Painter-patroonbestanden (*.STC)</translation>
    </message>
    <message>
        <source>Stitch Painter brush files (*.SBR)</source>
        <translation>Stitch Painter-penseelbestanden (*.SBR)</translation>
    </message>
    <message>
        <source>Silverreed PC10 pattern files (*.DAT)</source>
        <translation>Silverreed PC10-patroonbestanden (*.DAT)</translation>
    </message>
    <message>
        <source>Passap Creation pattern files (*.CUT)</source>
        <translation>Passap Creation-patroonbestanden (*.CUT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE pattern files (*.PCX)</source>
        <translation>System 90 INTO SHAPE-patroonbestanden (*.PCX)</translation>
    </message>
    <message>
        <source>CompuStrick pattern files (*.CST)</source>
        <translation>CompuStrick-patroonbestanden (*.CST)</translation>
    </message>
    <message>
        <source>DesignaKnit STP files (*.STP)</source>
        <translation>DesignaKnit STP-bestanden (*.STP)</translation>
    </message>
    <message>
        <source>Text documents (*.TXT)</source>
        <translation>Tekstdocumenten (*.TXT)</translation>
    </message>
    <message>
        <source>KnitPad files (*.NIT)</source>
        <translation>KnitPad-bestanden (*.NIT)</translation>
    </message>
    <message>
        <source>Portable Bit Map files (*.PBM)</source>
        <translation>Portable Bit Map-bestanden (*.PBM)</translation>
    </message>
    <message>
        <source>Portable Gray Map files (*.PGM)</source>
        <translation>Portable Gray Map-bestanden (*.PGM)</translation>
    </message>
    <message>
        <source>Portable Pixel Map files (*.PPM)</source>
        <translation>Portable Pixel Map-bestanden (*.PPM)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSW)</source>
        <translation>Yarnvale-bestanden (*.KSW)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSL)</source>
        <translation>Yarnvale-bestanden (*.KSL)</translation>
    </message>
    <message>
        <source>DesignaKnit QPA files (*.QPA)</source>
        <translation>DesignaKnit QPA-bestanden (*.QPA)</translation>
    </message>
    <message>
        <source>Superba/Singer/White files (*.MT)</source>
        <translation>Superba/Singer/White-bestanden (*.MT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE motive files (*.MTF)</source>
        <translation>System 90 INTO SHAPE-motiefbestanden (*.MTF)</translation>
    </message>
    <message>
        <source>E6000 Knit Technique (*.kt)</source>
        <translation>E6000-breitechniek (*.kt)</translation>
    </message>
    <message>
        <source>Creation 6 Cast On files (*.A00)</source>
        <translation>Creation 6-opzetbestanden (*.A00)</translation>
    </message>
    <message>
        <source>Creation 6 Technique files (*.P00)</source>
        <translation>Creation 6-techniekbestanden (*.P00)</translation>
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
        <translation>Afbeeldingen</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Alle bestanden</translation>
    </message>
</context>
</TS>
