<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>ABOUT</name>
    <message>
        <source>About Purlgate</source>
        <translation>Informazioni su Purlgate</translation>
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
        <translation>Versione</translation>
    </message>
    <message>
        <source>Version of Windows running on your computer</source>
        <translation>Il sistema operativo del vostro computer</translation>
    </message>
    <message>
        <source>License: GPL-3.0-or-later</source>
        <translation>Licenza: GPL-3.0-or-later</translation>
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
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Knotwire1 USB or Knotwire3 USB not found or in use</source>
        <translation>Knotwire1 USB o Knotwire3 USB non trovato o in uso</translation>
    </message>
    <message>
        <source>Retry looks for the cable again. Continue opens Purlgate to look at and print patterns; to try downloads with the virtual console instead, start purlgate --simulate.</source>
        <translation>Riprova cerca di nuovo il cavo. Continua apre Purlgate per guardare e stampare i disegni; per provare gli invii con la console virtuale, avviate invece purlgate --simulate.</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Riprova</translation>
    </message>
    <message>
        <source>Look for the cable again</source>
        <translation>Cercare di nuovo il cavo</translation>
    </message>
    <message>
        <source>&amp;Continue without the machine</source>
        <translation>&amp;Continua senza la macchina</translation>
    </message>
    <message>
        <source>Open Purlgate without a cable; Download asks for one</source>
        <translation>Aprire Purlgate senza cavo; Invia ne chiederà uno</translation>
    </message>
</context>
<context>
    <name>CONFIGURATION</name>
    <message>
        <source>Purlgate Configuration</source>
        <translation>Configurazione di Purlgate</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>Specify the virtual com port the knitting machine is connected to</source>
        <translation>La porta seriale a cui è collegata la macchina per maglieria</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Pattern file</source>
        <translation>File del disegno</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>Informazioni su Purlgate...</translation>
    </message>
    <message>
        <source>Show Print Dialog</source>
        <translation>Mostra la finestra di stampa</translation>
    </message>
    <message>
        <source>Opton to show the Print Dialoog in case you have multiple printers.</source>
        <translation>Mostrare la finestra di stampa, se avete più stampanti.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Qui compaiono i messaggi</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>New pattern</source>
        <translation>Nuovo disegno</translation>
    </message>
    <message>
        <source>The console knits at most 383 stitches</source>
        <translation>La console lavora al massimo 383 maglie</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Scegli...</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Colore di sfondo</translation>
    </message>
    <message>
        <source>&amp;Stitches:</source>
        <translation>&amp;Maglie:</translation>
    </message>
    <message>
        <source>&amp;Rows:</source>
        <translation>&amp;Ferri:</translation>
    </message>
    <message>
        <source>&amp;Background:</source>
        <translation>&amp;Sfondo:</translation>
    </message>
    <message>
        <source>Resize pattern</source>
        <translation>Ridimensiona il disegno</translation>
    </message>
    <message>
        <source>&amp;Anchor:</source>
        <translation>&amp;Ancoraggio:</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Modifiche non salvate</translation>
    </message>
    <message>
        <source>The pattern&apos;s colours: click for the current colour, right-click for the second; double-click to change a colour</source>
        <translation>I colori del disegno: clic per il colore attuale, clic destro per il secondo; doppio clic per cambiare un colore</translation>
    </message>
    <message>
        <source>Save the changes to %1 before another pattern is opened?</source>
        <translation>Salvare le modifiche a %1 prima di aprire un altro disegno?</translation>
    </message>
    <message>
        <source>Change colour</source>
        <translation>Cambia colore</translation>
    </message>
    <message>
        <source>Poi&amp;nter</source>
        <translation>P&amp;untatore</translation>
    </message>
    <message>
        <source>P&amp;encil</source>
        <translation>&amp;Matita</translation>
    </message>
    <message>
        <source>Pic&amp;k colour</source>
        <translation>Conta&amp;gocce</translation>
    </message>
    <message>
        <source>F&amp;ill</source>
        <translation>Riem&amp;pi</translation>
    </message>
    <message>
        <source>&amp;Line</source>
        <translation>&amp;Linea</translation>
    </message>
    <message>
        <source>Rectan&amp;gle (Shift: filled)</source>
        <translation>Retta&amp;ngolo (Maiusc: pieno)</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>&amp;Seleziona</translation>
    </message>
    <message>
        <source>Mirror dra&amp;wing</source>
        <translation>Disegna a specc&amp;hio</translation>
    </message>
    <message>
        <source>Repeat pre&amp;view (3 × 3)</source>
        <translation>Anteprima del moti&amp;vo ripetuto (3 × 3)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Ripeti</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Taglia</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copia</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Incolla</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Elimina</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>Sele&amp;ziona tutto</translation>
    </message>
    <message>
        <source>&amp;Mirror left to right</source>
        <translation>Specchia sinistra-&amp;destra</translation>
    </message>
    <message>
        <source>&amp;Flip top to bottom</source>
        <translation>Capovolgi alto-&amp;basso</translation>
    </message>
    <message>
        <source>Rotate a &amp;quarter clockwise</source>
        <translation>Ruota di un &amp;quarto in senso orario</translation>
    </message>
    <message>
        <source>Rows and stitc&amp;hes</source>
        <translation>&amp;Ferri e maglie</translation>
    </message>
    <message>
        <source>Insert &amp;rows</source>
        <translation>&amp;Inserisci ferri</translation>
    </message>
    <message>
        <source>&amp;Delete rows</source>
        <translation>&amp;Elimina ferri</translation>
    </message>
    <message>
        <source>Insert &amp;stitches</source>
        <translation>Inserisci &amp;maglie</translation>
    </message>
    <message>
        <source>D&amp;elete stitches</source>
        <translation>Elimina ma&amp;glie</translation>
    </message>
    <message>
        <source>Resi&amp;ze...</source>
        <translation>&amp;Ridimensiona...</translation>
    </message>
    <message>
        <source>C&amp;olours</source>
        <translation>C&amp;olori</translation>
    </message>
    <message>
        <source>&amp;Add colour...</source>
        <translation>&amp;Aggiungi colore...</translation>
    </message>
    <message>
        <source>&amp;Change colour...</source>
        <translation>&amp;Cambia colore...</translation>
    </message>
    <message>
        <source>&amp;Merge current colour into</source>
        <translation>&amp;Unisci il colore attuale a</translation>
    </message>
    <message>
        <source>&amp;New pattern...</source>
        <translation>&amp;Nuovo disegno...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>Sa&amp;lva</translation>
    </message>
    <message>
        <source>Sa&amp;ve As...</source>
        <translation>Salva &amp;con nome...</translation>
    </message>
    <message>
        <source>Colour %1</source>
        <translation>Colore %1</translation>
    </message>
    <message>
        <source>The copied picture has more than 256 colours: prepare it for knitting instead</source>
        <translation>L&apos;immagine copiata ha più di 256 colori: preparatela invece per la maglia</translation>
    </message>
    <message>
        <source>The pasted stitches were cut to the pattern&apos;s size</source>
        <translation>Le maglie incollate sono state tagliate alla misura del disegno</translation>
    </message>
    <message>
        <source>Turned, the pattern would be wider than the 383 stitches the console knits</source>
        <translation>Ruotato, il disegno sarebbe più largo delle 383 maglie che la console lavora</translation>
    </message>
    <message>
        <source>A pattern keeps at least one row and one stitch</source>
        <translation>Un disegno conserva almeno un ferro e una maglia</translation>
    </message>
    <message>
        <source>Add colour</source>
        <translation>Aggiungi colore</translation>
    </message>
    <message>
        <source>A pattern has at most 256 colours</source>
        <translation>Un disegno ha al massimo 256 colori</translation>
    </message>
    <message>
        <source>the new pattern</source>
        <translation>il nuovo disegno</translation>
    </message>
    <message>
        <source>pattern</source>
        <translation>disegno</translation>
    </message>
    <message>
        <source>Save pattern as</source>
        <translation>Salva il disegno con nome</translation>
    </message>
    <message>
        <source>PNG pictures (*.png);;BMP pictures (*.bmp)</source>
        <translation>Immagini PNG (*.png);;Immagini BMP (*.bmp)</translation>
    </message>
    <message>
        <source>Save pattern</source>
        <translation>Salva il disegno</translation>
    </message>
    <message>
        <source>Patterns are saved as PNG or BMP files</source>
        <translation>I disegni si salvano come file PNG o BMP</translation>
    </message>
    <message>
        <source>Cannot save %1: %2. The file on disk is as it was.</source>
        <translation>Impossibile salvare %1: %2. Il file sul disco è rimasto com&apos;era.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 salvato</translation>
    </message>
    <message>
        <source>Save the changes to %1 before a new pattern is made?</source>
        <translation>Salvare le modifiche a %1 prima di creare un nuovo disegno?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before Purlgate closes?</source>
        <translation>Salvare le modifiche a %1 prima che Purlgate si chiuda?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before it goes to the console?</source>
        <translation>Salvare le modifiche a %1 prima di inviarlo alla console?</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> e altri %1</translation>
    </message>
    <message>
        <source>Row %1: %2 colours</source>
        <translation>Ferro %1: %2 colori</translation>
    </message>
    <message>
        <source>Rows %1: %2 colours</source>
        <translation>Ferri %1: %2 colori</translation>
    </message>
    <message>
        <source>%1 — the console knits at most %2</source>
        <translation>%1 — la console lavora al massimo %2</translation>
    </message>
    <message>
        <source>Pattern colours</source>
        <translation>Colori del disegno</translation>
    </message>
</context>
<context>
    <name>HELP</name>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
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
        <translation>Chiudi</translation>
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
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt F4</source>
        <translation>&amp;Esci	Alt F4</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommario</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>&amp;Informazioni su Purlgate ...</translation>
    </message>
</context>
<context>
    <name>IDR_MENUA</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>&amp;Apri...	Ctrl+O</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Apri &amp;recenti</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Stampa...	Ctrl+P</translation>
    </message>
    <message>
        <source>&amp;Advanced</source>
        <translation>A&amp;vanzate</translation>
    </message>
    <message>
        <source>Prepare for &amp;knitting...</source>
        <translation>&amp;Prepara per la maglia...</translation>
    </message>
    <message>
        <source>E&amp;xit	Ctrl+Q</source>
        <translation>&amp;Esci	Ctrl+Q</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommario</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>&amp;Informazioni su Purlgate ...</translation>
    </message>
</context>
<context>
    <name>KSLSELECT</name>
    <message>
        <source>Select pattern from library</source>
        <translation>Scegliere un disegno dalla libreria</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>LD</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Dest</source>
        <translation>Destinazione</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modulo</translation>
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
        <translation>Carica il software</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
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
        <translation>il disegno avrebbe %1 ferri; al massimo ne sono possibili 65535</translation>
    </message>
    <message>
        <source>the pattern would be %1 stitches wide; the console knits at most 383 stitches</source>
        <translation>il disegno sarebbe largo %1 maglie; la console lavora al massimo 383 maglie</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Porta seriale</translation>
    </message>
    <message>
        <source>Help file not installed</source>
        <translation>File della guida non installato</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Sending: about %1 s left</source>
        <translation>Invio: ancora circa %1 s</translation>
    </message>
    <message>
        <source>No answer from the console on %1. Check that the console is switched on and ready to receive, that the cable is plugged in at both ends, and that the cable is the one on port %1.</source>
        <translation>Nessuna risposta dalla console su %1. Controllate che la console sia accesa e pronta a ricevere, che il cavo sia collegato a entrambe le estremità e che sia il cavo della porta %1.</translation>
    </message>
    <message>
        <source>Pattern sent: %1. Start knitting on the console.</source>
        <translation>Disegno inviato: %1. Cominciate a lavorare sulla console.</translation>
    </message>
    <message>
        <source>Back bed pattern sent: %1. Start knitting on the console.</source>
        <translation>Disegno della frontura posteriore inviato: %1. Cominciate a lavorare sulla console.</translation>
    </message>
    <message>
        <source>Front bed pattern sent: %1. The back bed pattern comes next.</source>
        <translation>Disegno della frontura anteriore inviato: %1. Segue il disegno della frontura posteriore.</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 ferri</translation>
    </message>
    <message>
        <source>Technique &quot;%1&quot; is not a number.</source>
        <translation>La tecnica &quot;%1&quot; non è un numero.</translation>
    </message>
    <message>
        <source>Technique %1 does not exist.</source>
        <translation>La tecnica %1 non esiste.</translation>
    </message>
    <message>
        <source>Technique %1 cannot be knitted with a pattern drawing.</source>
        <translation>La tecnica %1 non si lavora con un disegno.</translation>
    </message>
    <message>
        <source>Technique %1 is not in the console&apos;s catalogue, so nothing was sent. Choose a technique with List beside the Technique field, or clear the field.</source>
        <translation>La tecnica %1 non è nel catalogo della console, quindi non è stato inviato nulla. Scegliete una tecnica con Elenco accanto al campo Tecnica, o svuotate il campo.</translation>
    </message>
    <message>
        <source>Method %1 not supported by E8000 console</source>
        <translation>Il metodo %1 non è supportato dalla console E8000</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1: il file è vuoto</translation>
    </message>
    <message>
        <source>%1: unknown extension &quot;%2&quot;</source>
        <translation>%1: estensione &quot;%2&quot; sconosciuta</translation>
    </message>
    <message>
        <source>%1: not console data (a file without extension holds an encoded pattern)</source>
        <translation>%1: non sono dati per la console (un file senza estensione contiene un disegno codificato)</translation>
    </message>
    <message>
        <source>%1: not a regular file</source>
        <translation>%1: non è un file regolare</translation>
    </message>
    <message>
        <source>%1 colours in a row</source>
        <translation>%1 colori per ferro</translation>
    </message>
    <message>
        <source>%1 colours in a row (not for the console)</source>
        <translation>%1 colori per ferro (non per la console)</translation>
    </message>
    <message>
        <source>Cannot load file %1; it does not exist</source>
        <translation>Impossibile caricare il file %1; non esiste</translation>
    </message>
    <message>
        <source>The web browser could not be started: %1

Install one (xdg-open comes with xdg-utils), or name yours in the settings file, for example BrowserCommand=firefox</source>
        <translation>Non è stato possibile avviare il browser web: %1

Installatene uno (xdg-open fa parte di xdg-utils), o indicate il vostro nel file delle impostazioni, per esempio BrowserCommand=firefox</translation>
    </message>
    <message>
        <source>The palette could not be saved as %1: %2</source>
        <translation>Non è stato possibile salvare la tavolozza come %1: %2</translation>
    </message>
    <message>
        <source>No printer is installed: the dialog was saved as a PDF file:
%1</source>
        <translation>Nessuna stampante installata: la finestra è stata salvata come file PDF:
%1</translation>
    </message>
    <message>
        <source>The dialog could not be printed: %1</source>
        <translation>Non è stato possibile stampare la finestra: %1</translation>
    </message>
    <message>
        <source>No printer is installed: the chart was saved as a PDF file:
%1</source>
        <translation>Nessuna stampante installata: lo schema è stato salvato come file PDF:
%1</translation>
    </message>
    <message>
        <source>The chart could not be printed: %1</source>
        <translation>Non è stato possibile stampare lo schema: %1</translation>
    </message>
    <message>
        <source>%1 is read-only: the settings were not stored</source>
        <translation>%1 è di sola lettura: le impostazioni non sono state salvate</translation>
    </message>
    <message>
        <source>Discarded %1</source>
        <translation>Scartato: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a serial port name; give a device name such as ttyUSB0.</source>
        <translation>&quot;%1&quot; non è il nome di una porta seriale; indicate un nome di dispositivo come ttyUSB0.</translation>
    </message>
    <message>
        <source>Serial port %1 not found: there is no %2. Check that the cable is plugged in.</source>
        <translation>Porta seriale %1 non trovata: %2 non esiste. Controllate che il cavo sia collegato.</translation>
    </message>
    <message>
        <source>Serial port %1 (%2) has no device behind it. Unplug the cable and plug it in again.</source>
        <translation>Dietro la porta seriale %1 (%2) non c&apos;è alcun dispositivo. Staccate il cavo e ricollegatelo.</translation>
    </message>
    <message>
        <source>Serial port %1 is in use by another program. Close that program and try again.</source>
        <translation>La porta seriale %1 è usata da un altro programma. Chiudete quel programma e riprovate.</translation>
    </message>
    <message>
        <source>%1 is not a serial port.</source>
        <translation>%1 non è una porta seriale.</translation>
    </message>
    <message>
        <source>Serial port %1 does not answer. Check the cable.</source>
        <translation>La porta seriale %1 non risponde. Controllate il cavo.</translation>
    </message>
    <message>
        <source>Cannot open serial port %1: %2.</source>
        <translation>Impossibile aprire la porta seriale %1: %2.</translation>
    </message>
    <message>
        <source>No permission to open serial port %1 (%2).</source>
        <translation>Nessun permesso di aprire la porta seriale %1 (%2).</translation>
    </message>
    <message>
        <source>Waiting for the console: press the large ENT key</source>
        <translation>In attesa della console: premete il tasto grande ENT</translation>
    </message>
    <message>
        <source>Press the large ENT key on the console</source>
        <translation>Premete il tasto grande ENT della console</translation>
    </message>
    <message>
        <source>Console software sent.</source>
        <translation>Software della console inviato.</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 ferro</translation>
    </message>
    <message>
        <source>No CTS, check error on console</source>
        <translation>Nessun CTS, controllate l&apos;errore sulla console</translation>
    </message>
    <message>
        <source>Timeout #1 occurred, check error on console</source>
        <translation>Tempo scaduto n. 1, controllate l&apos;errore sulla console</translation>
    </message>
    <message>
        <source>Timeout #2 occurred, check error on console</source>
        <translation>Tempo scaduto n. 2, controllate l&apos;errore sulla console</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Nessun file scelto</translation>
    </message>
    <message>
        <source>Read error</source>
        <translation>Errore di lettura</translation>
    </message>
    <message>
        <source>No such extension</source>
        <translation>Estensione sconosciuta</translation>
    </message>
    <message>
        <source>File format error</source>
        <translation>Errore nel formato del file</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annullato</translation>
    </message>
    <message>
        <source>Cancelled (2)</source>
        <translation>Annullato (2)</translation>
    </message>
    <message>
        <source>Cancelled (3)</source>
        <translation>Annullato (3)</translation>
    </message>
    <message>
        <source>Timeout #3 occurred, no Xon between blocks</source>
        <translation>Tempo scaduto n. 3, nessun Xon tra i blocchi</translation>
    </message>
    <message>
        <source>Cancelled (4)</source>
        <translation>Annullato (4)</translation>
    </message>
    <message>
        <source>Connection to the console lost: the cable was pulled or the port&apos;s device is gone</source>
        <translation>Collegamento con la console perso: il cavo è stato staccato o il dispositivo della porta non c&apos;è più</translation>
    </message>
    <message>
        <source>The console stopped answering. Clear the message on the console, check the cable, set the console to receive again (ON THE PC, KNIT A PATTERN) and press Download again.</source>
        <translation>La console non risponde più. Cancellate il messaggio sulla console, controllate il cavo, rimettete la console in ricezione (ON THE PC, KNIT A PATTERN) e premete di nuovo Invia.</translation>
    </message>
    <message>
        <source>Choose a pattern file and press Download again.</source>
        <translation>Scegliete un file di disegno e premete di nuovo Invia.</translation>
    </message>
    <message>
        <source>The file could not be read: check that it is still there and that you may read it.</source>
        <translation>Non è stato possibile leggere il file: controllate che ci sia ancora e che abbiate il permesso di leggerlo.</translation>
    </message>
    <message>
        <source>Save the pattern as one of the file kinds in the pattern file list.</source>
        <translation>Salvate il disegno in uno dei tipi di file dell&apos;elenco dei disegni.</translation>
    </message>
    <message>
        <source>The file is damaged or not a pattern of its kind: save it again in the program that made it.</source>
        <translation>Il file è danneggiato o non è un disegno di quel tipo: salvatelo di nuovo nel programma che lo ha creato.</translation>
    </message>
    <message>
        <source>Nothing was changed on the console.</source>
        <translation>Sulla console non è cambiato nulla.</translation>
    </message>
    <message>
        <source>Every row was sent: look on the console whether it took the pattern before you knit.</source>
        <translation>Tutti i ferri sono stati inviati: guardate sulla console se ha preso il disegno prima di lavorare.</translation>
    </message>
    <message>
        <source>Plug the cable in again, set the console to receive again and press Download again.</source>
        <translation>Ricollegate il cavo, rimettete la console in ricezione e premete di nuovo Invia.</translation>
    </message>
    <message>
        <source>Clear the message on the console and try again.</source>
        <translation>Cancellate il messaggio sulla console e riprovate.</translation>
    </message>
    <message>
        <source>Pattern Download</source>
        <translation>Invio del disegno</translation>
    </message>
    <message>
        <source>Technique warning</source>
        <translation>Avviso sulla tecnica</translation>
    </message>
    <message>
        <source>Pattern has more than 383 stitches</source>
        <translation>Il disegno ha più di 383 maglie</translation>
    </message>
    <message>
        <source>The virtual console is not available (its cable was pulled).</source>
        <translation>La console virtuale non è disponibile (il suo cavo è stato staccato).</translation>
    </message>
    <message>
        <source>The virtual console is not available.</source>
        <translation>La console virtuale non è disponibile.</translation>
    </message>
    <message>
        <source>Text conversion</source>
        <translation>Conversione del testo</translation>
    </message>
    <message>
        <source>STC version mismatch</source>
        <translation>Versione STC non corrispondente</translation>
    </message>
    <message>
        <source>This version of the STC format is not supported</source>
        <translation>Questa versione del formato STC non è supportata</translation>
    </message>
    <message>
        <source>stitch symbols, no colour count</source>
        <translation>simboli di maglia, senza numero di colori</translation>
    </message>
    <message>
        <source>1 colour in a row (not for the console)</source>
        <translation>1 colore per ferro (non per la console)</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>non è un file regolare</translation>
    </message>
    <message>
        <source>that is the pattern file</source>
        <translation>è il file del disegno</translation>
    </message>
    <message>
        <source>Add your user to the group that owns the port, then log out and in again.</source>
        <translation>Aggiungete il vostro utente al gruppo proprietario della porta, poi uscite e rientrate nella sessione.</translation>
    </message>
    <message>
        <source>Load Software</source>
        <translation>Carica il software</translation>
    </message>
    <message>
        <source>Aborting...</source>
        <translation>Interruzione...</translation>
    </message>
    <message>
        <source>No cable is connected. Plug in the Knotwire cable and press Retry. To try the download without a machine, start purlgate --simulate.</source>
        <translation>Nessun cavo collegato. Collegate il cavo Knotwire e premete Riprova. Per provare l&apos;invio senza macchina, avviate purlgate --simulate.</translation>
    </message>
    <message>
        <source>Not supported on this operating system</source>
        <translation>Non supportato su questo sistema operativo</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERRORE</translation>
    </message>
    <message>
        <source>/d option must be used alone</source>
        <translation>L&apos;opzione /d va usata da sola</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>AVVISO</translation>
    </message>
    <message>
        <source>Debugging while Monitor is not running.  
Continue?</source>
        <translation>Debug mentre Monitor non è in esecuzione.  
Continuare?</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Avvio</translation>
    </message>
    <message>
        <source>Application failure</source>
        <translation>Il programma non è riuscito ad avviarsi</translation>
    </message>
    <message>
        <source>All binary files</source>
        <translation>Tutti i file binari</translation>
    </message>
    <message>
        <source>%1: the settings were not stored: %2</source>
        <translation>%1: le impostazioni non sono state salvate: %2</translation>
    </message>
    <message>
        <source>the file is read-only: it was left as it is</source>
        <translation>il file è di sola lettura: è stato lasciato com&apos;era</translation>
    </message>
    <message>
        <source>The transfer thread ended with code %1</source>
        <translation>Il thread di trasferimento è terminato con il codice %1</translation>
    </message>
</context>
<context>
    <name>PRG</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Tedesco</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spagnolo</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Francese</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Turco</translation>
    </message>
</context>
<context>
    <name>PROGRAMBINDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Programmate la console fino a ...</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Salta</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Qui compaiono i messaggi</translation>
    </message>
    <message>
        <source>Console software</source>
        <translation>Software della console</translation>
    </message>
</context>
<context>
    <name>PROGRAMDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Programmate la console fino a ...</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Salta</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Qui compaiono i messaggi</translation>
    </message>
    <message>
        <source>Front bed pattern</source>
        <translation>Disegno della frontura anteriore</translation>
    </message>
    <message>
        <source>Techniques</source>
        <translation>Tecniche</translation>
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
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Salta</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Qui compaiono i messaggi</translation>
    </message>
    <message>
        <source>Back bed pattern</source>
        <translation>Disegno della frontura posteriore</translation>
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
        <translation>Disegno</translation>
    </message>
    <message>
        <source>Pattern to be downloaded to the Fernstitch box</source>
        <translation>Il disegno da inviare alla console</translation>
    </message>
    <message>
        <source>Browse for  pattern</source>
        <translation>Cercare un disegno</translation>
    </message>
    <message>
        <source>Stitches</source>
        <translation>Maglie</translation>
    </message>
    <message>
        <source>Number of stitches in the pattern</source>
        <translation>Numero di maglie del disegno</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Ferri</translation>
    </message>
    <message>
        <source>Number of rows in the pattern</source>
        <translation>Numero di ferri del disegno</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Metodo</translation>
    </message>
    <message>
        <source>Knitting method; please see on-line help for explanation</source>
        <translation>Metodo di lavorazione; vedete la guida per la spiegazione</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Tecnica</translation>
    </message>
    <message>
        <source>Technique you will use when knitting</source>
        <translation>La tecnica che userete per lavorare</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>E&amp;lenco</translation>
    </message>
    <message>
        <source>Choose a technique from the console&apos;s catalogue</source>
        <translation>Scegliere una tecnica dal catalogo della console</translation>
    </message>
    <message>
        <source>F&amp;ull</source>
        <translation>Inte&amp;ro</translation>
    </message>
    <message>
        <source>Show the full pattern in your browser</source>
        <translation>Mostrare il disegno intero nel browser</translation>
    </message>
    <message>
        <source>Hel&amp;p</source>
        <translation>Ai&amp;uto</translation>
    </message>
    <message>
        <source>Start the on-line help function</source>
        <translation>Aprire la guida</translation>
    </message>
    <message>
        <source>Back Pattern</source>
        <translation>Posteriore</translation>
    </message>
    <message>
        <source>Pattern to be loaded for the back bed</source>
        <translation>Il disegno da caricare per la frontura posteriore</translation>
    </message>
    <message>
        <source>Browse for back pattern</source>
        <translation>Cercare un disegno per la frontura posteriore</translation>
    </message>
    <message>
        <source>Cle&amp;ar</source>
        <translation>&amp;Vuota</translation>
    </message>
    <message>
        <source>No back pattern</source>
        <translation>Nessun disegno posteriore</translation>
    </message>
    <message>
        <source>&amp;Save Palette</source>
        <translation>Salva &amp;palette</translation>
    </message>
    <message>
        <source>Full and Print also save the pattern&apos;s colours beside it as a palette file (name.pal)</source>
        <translation>Intero e Stampa salvano anche i colori del disegno accanto a esso in un file di tavolozza (nome.pal)</translation>
    </message>
    <message>
        <source>Print char&amp;t...</source>
        <translation>&amp;Schema...</translation>
    </message>
    <message>
        <source>Print the pattern as a knitting chart: one numbered cell per stitch</source>
        <translation>Stampare il disegno come schema di maglia: una casella numerata per maglia</translation>
    </message>
    <message>
        <source>P&amp;rint</source>
        <translation>S&amp;tampa</translation>
    </message>
    <message>
        <source>Print this dialog</source>
        <translation>Stampare questa finestra</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Invia</translation>
    </message>
    <message>
        <source>Transfer the pattern to the Passap E8000 console</source>
        <translation>Trasferire il disegno alla console Passap E8000</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
    <message>
        <source>Close Purlgate</source>
        <translation>Chiudere Purlgate</translation>
    </message>
    <message>
        <source>Thank you for using Purlgate. Have a nice day and goodbye.</source>
        <translation>Grazie di aver usato Purlgate. Buona giornata e arrivederci.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Qui compaiono i messaggi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>Informazioni su Purlgate...</translation>
    </message>
    <message>
        <source>Conf</source>
        <translation>Conf</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzate</translation>
    </message>
    <message>
        <source>Prepare</source>
        <translation>Prepara</translation>
    </message>
    <message>
        <source>Make a knittable pattern from a photo or picture</source>
        <translation>Ricavare un disegno lavorabile da una foto o un&apos;immagine</translation>
    </message>
</context>
<context>
    <name>PictureField</name>
    <message>
        <source>Row %1, stitch %2</source>
        <translation>Ferro %1, maglia %2</translation>
    </message>
    <message>
        <source>Zoom &amp;in	Ctrl++</source>
        <translation>&amp;Ingrandisci	Ctrl++</translation>
    </message>
    <message>
        <source>Zoom &amp;out	Ctrl+-</source>
        <translation>&amp;Riduci	Ctrl+-</translation>
    </message>
    <message>
        <source>&amp;Fit	Ctrl+0</source>
        <translation>&amp;Adatta	Ctrl+0</translation>
    </message>
    <message>
        <source>One &amp;pixel a stitch	Ctrl+1</source>
        <translation>Un &amp;pixel per maglia	Ctrl+1</translation>
    </message>
    <message>
        <source>&amp;Knitted look	Ctrl+K</source>
        <translation>Aspetto a &amp;maglia	Ctrl+K</translation>
    </message>
    <message>
        <source>Picture of the pattern</source>
        <translation>Immagine del disegno</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, method %3</source>
        <translation>%1 maglie × %2 ferri, metodo %3</translation>
    </message>
    <message>
        <source>No pattern</source>
        <translation>Nessun disegno</translation>
    </message>
</context>
<context>
    <name>PrepareDialog</name>
    <message>
        <source>Every row of the pattern has one colour; the console knits 2 to 4 colours in a row. Knit plain stripes by changing the yarn, or choose another crop or more colours.</source>
        <translation>Ogni ferro del disegno ha un solo colore; la console lavora da 2 a 4 colori per ferro. Lavorate righe a tinta unita cambiando filato, o scegliete un altro ritaglio o più colori.</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, %3, at most %4 in a row, longest float %5, %6 × %7 cm</source>
        <translation>%1 maglie × %2 ferri, %3, al massimo %4 per ferro, gettata più lunga %5, %6 × %7 cm</translation>
    </message>
    <message>
        <source>1 colour</source>
        <translation>1 colore</translation>
    </message>
    <message>
        <source>%1 colours</source>
        <translation>%1 colori</translation>
    </message>
    <message>
        <source>1 stitch</source>
        <translation>1 maglia</translation>
    </message>
    <message>
        <source>%1 stitches</source>
        <translation>%1 maglie</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row and is %2 stitches wide</source>
        <translation>Questa immagine ha %1 colori in un ferro ed è larga %2 maglie</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row</source>
        <translation>Questa immagine ha %1 colori in un ferro</translation>
    </message>
    <message>
        <source>This picture is %1 stitches wide</source>
        <translation>Questa immagine è larga %1 maglie</translation>
    </message>
    <message>
        <source>; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?</source>
        <translation>; la console lavora al massimo 4 colori per ferro e 383 maglie. Prepararla per la maglia?</translation>
    </message>
    <message>
        <source>Prepare for knitting</source>
        <translation>Prepara per la maglia</translation>
    </message>
    <message>
        <source>This picture cannot be read: %1</source>
        <translation>Questa immagine non si può leggere: %1</translation>
    </message>
    <message>
        <source>whole</source>
        <translation>intera</translation>
    </message>
    <message>
        <source>Crop from</source>
        <translation>Ritaglio da</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Crop size</source>
        <translation>Dimensioni del ritaglio</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nessuno</translation>
    </message>
    <message>
        <source>90° right</source>
        <translation>90° a destra</translation>
    </message>
    <message>
        <source>180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>90° left</source>
        <translation>90° a sinistra</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>Mirror (left–right)</source>
        <translation>Specchia (sinistra–destra)</translation>
    </message>
    <message>
        <source>Flip (top–bottom)</source>
        <translation>Capovolgi (alto–basso)</translation>
    </message>
    <message>
        <source> stitches</source>
        <translation> maglie</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Stitches × rows in 10 cm</source>
        <translation>Maglie × ferri in 10 cm</translation>
    </message>
    <message>
        <source>Up to 4 colours; with more, each row keeps at most 4</source>
        <translation>Fino a 4 colori; con di più, ogni ferro ne mantiene al massimo 4</translation>
    </message>
    <message>
        <source>Colours</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>ordered</source>
        <translation>ordinato</translation>
    </message>
    <message>
        <source>diffusion</source>
        <translation>diffusione</translation>
    </message>
    <message>
        <source>Dithering mixes colours stitch by stitch; without it there are fewer single stitches</source>
        <translation>Il retino mescola i colori maglia per maglia; senza, ci sono meno maglie isolate</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Retino</translation>
    </message>
    <message>
        <source>Invert the two colours</source>
        <translation>Inverti i due colori</translation>
    </message>
    <message>
        <source>Repeat across × down</source>
        <translation>Ripeti in larghezza × altezza</translation>
    </message>
    <message>
        <source>Remove single stray stitches</source>
        <translation>Togli le maglie isolate</translation>
    </message>
    <message>
        <source>Grid between the stitches</source>
        <translation>Griglia tra le maglie</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation>Lettura dell&apos;immagine...</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Immagine</translation>
    </message>
    <message>
        <source>Knitted</source>
        <translation>Lavorato</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Saves the pattern beside the picture as a PNG file and makes it the pattern to download</source>
        <translation>Salva il disegno accanto all&apos;immagine come file PNG e ne fa il disegno da inviare</translation>
    </message>
    <message>
        <source>Change colour...</source>
        <translation>Cambia colore...</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Merge into</source>
        <translation>Unisci a</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> esiste già. Sostituirlo?</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossibile scrivere %1: %2</translation>
    </message>
    <message>
        <source>JPEG photos (*.JPG)</source>
        <translation>Foto JPEG (*.JPG)</translation>
    </message>
    <message>
        <source>Colour %1, %2, %3</source>
        <translation>Colore %1, %2, %3</translation>
    </message>
    <message>
        <source>Change this colour or merge it into another</source>
        <translation>Cambiare questo colore o unirlo a un altro</translation>
    </message>
    <message>
        <source>%1: across</source>
        <translation>%1: orizzontale</translation>
    </message>
    <message>
        <source>%1: down</source>
        <translation>%1: verticale</translation>
    </message>
    <message>
        <source>Cannot read the picture %1: %2</source>
        <translation>Impossibile leggere l&apos;immagine %1: %2</translation>
    </message>
    <message>
        <source>Prepare for knitting…</source>
        <translation>Prepara per la maglia…</translation>
    </message>
    <message>
        <source>%1 is not a pattern yet. Prepare it for knitting?</source>
        <translation>%1 non è ancora un disegno. Prepararlo per la maglia?</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels</source>
        <translation>Una foto di %1 × %2 pixel</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and 1 colour</source>
        <translation>Una foto di %1 × %2 pixel e 1 colore</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and %3 colours</source>
        <translation>Una foto di %1 × %2 pixel e %3 colori</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches</source>
        <translation>Uno schema di %1 × %2 maglie</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and 1 colour</source>
        <translation>Uno schema di %1 × %2 maglie e 1 colore</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and %3 colours</source>
        <translation>Uno schema di %1 × %2 maglie e %3 colori</translation>
    </message>
    <message>
        <source>Cells are stitches</source>
        <translation>Le caselle sono maglie</translation>
    </message>
    <message>
        <source>Each cell of the picture is one stitch and its rows stay as drawn; off, the picture is a photo whose rows follow the gauge</source>
        <translation>Ogni casella dell&apos;immagine è una maglia e i suoi ferri restano come disegnati; se disattivato, l&apos;immagine è una foto i cui ferri seguono il campione</translation>
    </message>
</context>
<context>
    <name>Print</name>
    <message>
        <source>Purlgate - Print chart</source>
        <translation>Purlgate - Stampa lo schema</translation>
    </message>
    <message>
        <source>Symbols in the cells</source>
        <translation>Simboli nelle caselle</translation>
    </message>
    <message>
        <source>Marks every cell with its colour&apos;s symbol, so that the chart can be followed in black and white</source>
        <translation>Segna ogni casella con il simbolo del suo colore, così che lo schema si possa seguire anche in bianco e nero</translation>
    </message>
    <message>
        <source>The chart takes %1 pages. Print it all the same?</source>
        <translation>Lo schema occupa %1 pagine. Stamparlo comunque?</translation>
    </message>
</context>
<context>
    <name>TECHNIQUECHOICE</name>
    <message>
        <source>Choose a technique</source>
        <translation>Scegliere una tecnica</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Techniques of the console that knit from a pattern drawing</source>
        <translation>Le tecniche della console che lavorano da un disegno</translation>
    </message>
</context>
<context>
    <name>TECHNIQUES</name>
    <message>
        <source>Techniques specified in the sectors</source>
        <translation>Tecniche memorizzate nei settori</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>TECHNIQUETABLE</name>
    <message>
        <source>Sector</source>
        <translation>Settore</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Tecnica</translation>
    </message>
    <message>
        <source>Tabular cast on 1:1 rib</source>
        <translation>Avvio tubolare costa 1:1</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 2 color</source>
        <translation>Jacquard occhio di pernice 2 colori</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 3 color</source>
        <translation>Jacquard occhio di pernice 3 colori</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 4 color</source>
        <translation>Jacquard occhio di pernice 4 colori</translation>
    </message>
    <message>
        <source>Fisherman&apos;s rib</source>
        <translation>Costa inglese</translation>
    </message>
    <message>
        <source>Double bed tuck-stitch</source>
        <translation>Maglia caricata a doppia frontura</translation>
    </message>
    <message>
        <source>Single bed tuck-stitch</source>
        <translation>Maglia caricata a frontura singola</translation>
    </message>
    <message>
        <source>Slip-stitch</source>
        <translation>Maglia scivolata</translation>
    </message>
    <message>
        <source>Lacey pattern</source>
        <translation>Disegno traforato</translation>
    </message>
    <message>
        <source>Transition rows</source>
        <translation>Ferri di transizione</translation>
    </message>
</context>
<context>
    <name>TP</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Dset</source>
        <translation>Destinazione</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modulo</translation>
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
        <translation>%1 (disegno per entrambe le fronture)</translation>
    </message>
</context>
<context>
    <name>XFRPROGRESS</name>
    <message>
        <source>Transfer Progress</source>
        <translation>Avanzamento del trasferimento</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Confirms you want to knit this pattern</source>
        <translation>Conferma che volete lavorare questo disegno</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Abort the download</source>
        <translation>Interrompere l&apos;invio</translation>
    </message>
    <message>
        <source>#Rows</source>
        <translation>N. ferri</translation>
    </message>
    <message>
        <source>Number of rows after applying variations</source>
        <translation>Numero di ferri dopo le variazioni</translation>
    </message>
    <message>
        <source>#Stitches</source>
        <translation>N. maglie</translation>
    </message>
    <message>
        <source>Number of stitches after applying variations</source>
        <translation>Numero di maglie dopo le variazioni</translation>
    </message>
    <message>
        <source>Current Row</source>
        <translation>Ferro attuale</translation>
    </message>
    <message>
        <source>Row being transferred</source>
        <translation>Il ferro in trasferimento</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Qui compaiono i messaggi</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Avanzamento</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>In corso</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Disegno</translation>
    </message>
    <message>
        <source>Pattern being loaded into the Fernstitch box</source>
        <translation>Il disegno che viene caricato nella console</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>No pattern file selected</source>
        <translation>Nessun file di disegno scelto</translation>
    </message>
    <message>
        <source>Pattern Load</source>
        <translation>Caricamento del disegno</translation>
    </message>
    <message>
        <source>Cannot load file %s; no (known) extension</source>
        <translation>Impossibile caricare il file %s; nessuna estensione (nota)</translation>
    </message>
    <message>
        <source>Cannot load file %s; no conversion</source>
        <translation>Impossibile caricare il file %s; nessuna conversione</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Stampa in corso...</translation>
    </message>
    <message>
        <source>All pattern files</source>
        <translation>Tutti i file di disegno</translation>
    </message>
    <message>
        <source>DesignaKnit PAT files (*.PAT)</source>
        <translation>File PAT di DesignaKnit (*.PAT)</translation>
    </message>
    <message>
        <source>Brother PaTtern files (*.BPT)</source>
        <translation>File di disegno Brother (*.BPT)</translation>
    </message>
    <message>
        <source>Windows Bitmap files (*.BMP)</source>
        <translation>File Windows Bitmap (*.BMP)</translation>
    </message>
    <message>
        <source>Select pattern file</source>
        <translation>Scegliere un file di disegno</translation>
    </message>
    <message>
        <source>Stitch Painter pattern files (*.STC)</source>
        <translation>File di disegno Stitch Painter (*.STC)</translation>
    </message>
    <message>
        <source>Stitch Painter brush files (*.SBR)</source>
        <translation>File di pennelli Stitch Painter (*.SBR)</translation>
    </message>
    <message>
        <source>Silverreed PC10 pattern files (*.DAT)</source>
        <translation>File di disegno Silverreed PC10 (*.DAT)</translation>
    </message>
    <message>
        <source>Passap Creation pattern files (*.CUT)</source>
        <translation>File di disegno Passap Creation (*.CUT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE pattern files (*.PCX)</source>
        <translation>File di disegno System 90 INTO SHAPE (*.PCX)</translation>
    </message>
    <message>
        <source>CompuStrick pattern files (*.CST)</source>
        <translation>File di disegno CompuStrick (*.CST)</translation>
    </message>
    <message>
        <source>DesignaKnit STP files (*.STP)</source>
        <translation>File STP di DesignaKnit (*.STP)</translation>
    </message>
    <message>
        <source>Text documents (*.TXT)</source>
        <translation>Documenti di testo (*.TXT)</translation>
    </message>
    <message>
        <source>KnitPad files (*.NIT)</source>
        <translation>File KnitPad (*.NIT)</translation>
    </message>
    <message>
        <source>Portable Bit Map files (*.PBM)</source>
        <translation>File Portable Bit Map (*.PBM)</translation>
    </message>
    <message>
        <source>Portable Gray Map files (*.PGM)</source>
        <translation>File Portable Gray Map (*.PGM)</translation>
    </message>
    <message>
        <source>Portable Pixel Map files (*.PPM)</source>
        <translation>File Portable Pixel Map (*.PPM)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSW)</source>
        <translation>File Yarnvale (*.KSW)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSL)</source>
        <translation>File Yarnvale (*.KSL)</translation>
    </message>
    <message>
        <source>DesignaKnit QPA files (*.QPA)</source>
        <translation>File QPA di DesignaKnit (*.QPA)</translation>
    </message>
    <message>
        <source>Superba/Singer/White files (*.MT)</source>
        <translation>File Superba/Singer/White (*.MT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE motive files (*.MTF)</source>
        <translation>File di motivi System 90 INTO SHAPE (*.MTF)</translation>
    </message>
    <message>
        <source>E6000 Knit Technique (*.kt)</source>
        <translation>Tecnica di maglia E6000 (*.kt)</translation>
    </message>
    <message>
        <source>Creation 6 Cast On files (*.A00)</source>
        <translation>File di avvio Creation 6 (*.A00)</translation>
    </message>
    <message>
        <source>Creation 6 Technique files (*.P00)</source>
        <translation>File di tecnica Creation 6 (*.P00)</translation>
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
        <translation>Immagini</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tutti i file</translation>
    </message>
</context>
</TS>
