<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ABOUT</name>
    <message>
        <source>About Purlgate</source>
        <translation>À propos de Purlgate</translation>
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
        <translation>Le système d&apos;exploitation de votre ordinateur</translation>
    </message>
    <message>
        <source>License: GPL-3.0-or-later</source>
        <translation>Licence : GPL-3.0-or-later</translation>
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
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Knotwire1 USB or Knotwire3 USB not found or in use</source>
        <translation>Knotwire1 USB ou Knotwire3 USB introuvable ou occupé</translation>
    </message>
    <message>
        <source>Retry looks for the cable again. Continue opens Purlgate to look at and print patterns; to try downloads with the virtual console instead, start purlgate --simulate.</source>
        <translation>Réessayer cherche de nouveau le câble. Continuer ouvre Purlgate pour regarder et imprimer des motifs ; pour essayer les envois avec la console virtuelle, lancez plutôt purlgate --simulate.</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Réessayer</translation>
    </message>
    <message>
        <source>Look for the cable again</source>
        <translation>Chercher de nouveau le câble</translation>
    </message>
    <message>
        <source>&amp;Continue without the machine</source>
        <translation>&amp;Continuer sans la machine</translation>
    </message>
    <message>
        <source>Open Purlgate without a cable; Download asks for one</source>
        <translation>Ouvrir Purlgate sans câble ; Envoyer en demandera un</translation>
    </message>
</context>
<context>
    <name>CONFIGURATION</name>
    <message>
        <source>Purlgate Configuration</source>
        <translation>Configuration de Purlgate</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Specify the virtual com port the knitting machine is connected to</source>
        <translation>Le port série auquel la machine à tricoter est reliée</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Pattern file</source>
        <translation>Fichier du motif</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>À propos de Purlgate...</translation>
    </message>
    <message>
        <source>Show Print Dialog</source>
        <translation>Afficher la boîte d&apos;impression</translation>
    </message>
    <message>
        <source>Opton to show the Print Dialoog in case you have multiple printers.</source>
        <translation>Afficher la boîte de dialogue d&apos;impression, si vous avez plusieurs imprimantes.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Les messages s&apos;affichent ici</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>New pattern</source>
        <translation>Nouveau motif</translation>
    </message>
    <message>
        <source>The console knits at most 383 stitches</source>
        <translation>La console tricote au plus 383 mailles</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Couleur du fond</translation>
    </message>
    <message>
        <source>&amp;Stitches:</source>
        <translation>&amp;Mailles :</translation>
    </message>
    <message>
        <source>&amp;Rows:</source>
        <translation>&amp;Rangs :</translation>
    </message>
    <message>
        <source>&amp;Background:</source>
        <translation>&amp;Fond :</translation>
    </message>
    <message>
        <source>Resize pattern</source>
        <translation>Redimensionner le motif</translation>
    </message>
    <message>
        <source>&amp;Anchor:</source>
        <translation>&amp;Ancrage :</translation>
    </message>
    <message>
        <source>Unsaved changes</source>
        <translation>Modifications non enregistrées</translation>
    </message>
    <message>
        <source>The pattern&apos;s colours: click for the current colour, right-click for the second; double-click to change a colour</source>
        <translation>Les couleurs du motif : clic pour la couleur actuelle, clic droit pour la seconde ; double-clic pour changer une couleur</translation>
    </message>
    <message>
        <source>Save the changes to %1 before another pattern is opened?</source>
        <translation>Enregistrer les modifications de %1 avant d&apos;ouvrir un autre motif ?</translation>
    </message>
    <message>
        <source>Change colour</source>
        <translation>Changer la couleur</translation>
    </message>
    <message>
        <source>Poi&amp;nter</source>
        <translation>&amp;Pointeur</translation>
    </message>
    <message>
        <source>P&amp;encil</source>
        <translation>Cra&amp;yon</translation>
    </message>
    <message>
        <source>Pic&amp;k colour</source>
        <translation>Préle&amp;ver une couleur</translation>
    </message>
    <message>
        <source>F&amp;ill</source>
        <translation>Re&amp;mplir</translation>
    </message>
    <message>
        <source>&amp;Line</source>
        <translation>&amp;Ligne</translation>
    </message>
    <message>
        <source>Rectan&amp;gle (Shift: filled)</source>
        <translation>Rectan&amp;gle (Maj : plein)</translation>
    </message>
    <message>
        <source>&amp;Select</source>
        <translation>Sél&amp;ection</translation>
    </message>
    <message>
        <source>Mirror dra&amp;wing</source>
        <translation>&amp;Dessiner en miroir</translation>
    </message>
    <message>
        <source>Repeat pre&amp;view (3 × 3)</source>
        <translation>Aperçu du moti&amp;f répété (3 × 3)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Couper</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>Cop&amp;ier</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>C&amp;oller</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>&amp;Tout sélectionner</translation>
    </message>
    <message>
        <source>&amp;Mirror left to right</source>
        <translation>Miroir gauc&amp;he-droite</translation>
    </message>
    <message>
        <source>&amp;Flip top to bottom</source>
        <translation>Retourner haut-&amp;bas</translation>
    </message>
    <message>
        <source>Rotate a &amp;quarter clockwise</source>
        <translation>Tourner d&apos;un &amp;quart dans le sens horaire</translation>
    </message>
    <message>
        <source>Rows and stitc&amp;hes</source>
        <translation>Ra&amp;ngs et mailles</translation>
    </message>
    <message>
        <source>Insert &amp;rows</source>
        <translation>&amp;Insérer des rangs</translation>
    </message>
    <message>
        <source>&amp;Delete rows</source>
        <translation>&amp;Supprimer des rangs</translation>
    </message>
    <message>
        <source>Insert &amp;stitches</source>
        <translation>Insérer des &amp;mailles</translation>
    </message>
    <message>
        <source>D&amp;elete stitches</source>
        <translation>Supprimer des m&amp;ailles</translation>
    </message>
    <message>
        <source>Resi&amp;ze...</source>
        <translation>&amp;Redimensionner...</translation>
    </message>
    <message>
        <source>C&amp;olours</source>
        <translation>Co&amp;uleurs</translation>
    </message>
    <message>
        <source>&amp;Add colour...</source>
        <translation>&amp;Ajouter une couleur...</translation>
    </message>
    <message>
        <source>&amp;Change colour...</source>
        <translation>&amp;Changer une couleur...</translation>
    </message>
    <message>
        <source>&amp;Merge current colour into</source>
        <translation>&amp;Fusionner la couleur actuelle avec</translation>
    </message>
    <message>
        <source>&amp;New pattern...</source>
        <translation>&amp;Nouveau motif...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Sa&amp;ve As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>Colour %1</source>
        <translation>Couleur %1</translation>
    </message>
    <message>
        <source>The copied picture has more than 256 colours: prepare it for knitting instead</source>
        <translation>L&apos;image copiée a plus de 256 couleurs : préparez-la plutôt pour le tricot</translation>
    </message>
    <message>
        <source>The pasted stitches were cut to the pattern&apos;s size</source>
        <translation>Les mailles collées ont été coupées à la taille du motif</translation>
    </message>
    <message>
        <source>Turned, the pattern would be wider than the 383 stitches the console knits</source>
        <translation>Tourné, le motif serait plus large que les 383 mailles que tricote la console</translation>
    </message>
    <message>
        <source>A pattern keeps at least one row and one stitch</source>
        <translation>Un motif garde au moins un rang et une maille</translation>
    </message>
    <message>
        <source>Add colour</source>
        <translation>Ajouter une couleur</translation>
    </message>
    <message>
        <source>A pattern has at most 256 colours</source>
        <translation>Un motif a au plus 256 couleurs</translation>
    </message>
    <message>
        <source>the new pattern</source>
        <translation>le nouveau motif</translation>
    </message>
    <message>
        <source>pattern</source>
        <translation>motif</translation>
    </message>
    <message>
        <source>Save pattern as</source>
        <translation>Enregistrer le motif sous</translation>
    </message>
    <message>
        <source>PNG pictures (*.png);;BMP pictures (*.bmp)</source>
        <translation>Images PNG (*.png);;Images BMP (*.bmp)</translation>
    </message>
    <message>
        <source>Save pattern</source>
        <translation>Enregistrer le motif</translation>
    </message>
    <message>
        <source>Patterns are saved as PNG or BMP files</source>
        <translation>Les motifs sont enregistrés en fichiers PNG ou BMP</translation>
    </message>
    <message>
        <source>Cannot save %1: %2. The file on disk is as it was.</source>
        <translation>Impossible d&apos;enregistrer %1 : %2. Le fichier sur le disque est resté tel qu&apos;il était.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 enregistré</translation>
    </message>
    <message>
        <source>Save the changes to %1 before a new pattern is made?</source>
        <translation>Enregistrer les modifications de %1 avant de créer un nouveau motif ?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before Purlgate closes?</source>
        <translation>Enregistrer les modifications de %1 avant que Purlgate se ferme ?</translation>
    </message>
    <message>
        <source>Save the changes to %1 before it goes to the console?</source>
        <translation>Enregistrer les modifications de %1 avant son envoi à la console ?</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> et %1 de plus</translation>
    </message>
    <message>
        <source>Row %1: %2 colours</source>
        <translation>Rang %1 : %2 couleurs</translation>
    </message>
    <message>
        <source>Rows %1: %2 colours</source>
        <translation>Rangs %1 : %2 couleurs</translation>
    </message>
    <message>
        <source>%1 — the console knits at most %2</source>
        <translation>%1 — la console tricote au plus %2</translation>
    </message>
    <message>
        <source>Pattern colours</source>
        <translation>Couleurs du motif</translation>
    </message>
</context>
<context>
    <name>HELP</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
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
        <translation>Fermer</translation>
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
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>E&amp;xit	Alt F4</source>
        <translation>&amp;Quitter	Alt F4</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>À &amp;propos de Purlgate ...</translation>
    </message>
</context>
<context>
    <name>IDR_MENUA</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>&amp;Ouvrir...	Ctrl+O</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Fichiers &amp;récents</translation>
    </message>
    <message>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Imprimer...	Ctrl+P</translation>
    </message>
    <message>
        <source>&amp;Advanced</source>
        <translation>&amp;Avancé</translation>
    </message>
    <message>
        <source>Prepare for &amp;knitting...</source>
        <translation>&amp;Préparer pour le tricot...</translation>
    </message>
    <message>
        <source>E&amp;xit	Ctrl+Q</source>
        <translation>&amp;Quitter	Ctrl+Q</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;About Purlgate ...</source>
        <translation>À &amp;propos de Purlgate ...</translation>
    </message>
</context>
<context>
    <name>KSLSELECT</name>
    <message>
        <source>Select pattern from library</source>
        <translation>Choisir un motif de la bibliothèque</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>LD</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Dest</source>
        <translation>Cible</translation>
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
        <translation>Charger le logiciel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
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
        <translation>le motif aurait %1 rangs ; 65535 au plus sont possibles</translation>
    </message>
    <message>
        <source>the pattern would be %1 stitches wide; the console knits at most 383 stitches</source>
        <translation>le motif ferait %1 mailles de large ; la console tricote au plus 383 mailles</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Port série</translation>
    </message>
    <message>
        <source>Help file not installed</source>
        <translation>Fichier d&apos;aide non installé</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Sending: about %1 s left</source>
        <translation>Envoi : encore environ %1 s</translation>
    </message>
    <message>
        <source>No answer from the console on %1. Check that the console is switched on and ready to receive, that the cable is plugged in at both ends, and that the cable is the one on port %1.</source>
        <translation>Pas de réponse de la console sur %1. Vérifiez que la console est allumée et prête à recevoir, que le câble est branché aux deux bouts et que c&apos;est bien le câble du port %1.</translation>
    </message>
    <message>
        <source>Pattern sent: %1. Start knitting on the console.</source>
        <translation>Motif envoyé : %1. Commencez à tricoter sur la console.</translation>
    </message>
    <message>
        <source>Back bed pattern sent: %1. Start knitting on the console.</source>
        <translation>Motif de la fonture arrière envoyé : %1. Commencez à tricoter sur la console.</translation>
    </message>
    <message>
        <source>Front bed pattern sent: %1. The back bed pattern comes next.</source>
        <translation>Motif de la fonture avant envoyé : %1. Le motif de la fonture arrière suit.</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 rangs</translation>
    </message>
    <message>
        <source>Technique &quot;%1&quot; is not a number.</source>
        <translation>La technique « %1 » n&apos;est pas un nombre.</translation>
    </message>
    <message>
        <source>Technique %1 does not exist.</source>
        <translation>La technique %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Technique %1 cannot be knitted with a pattern drawing.</source>
        <translation>La technique %1 ne se tricote pas avec un dessin de motif.</translation>
    </message>
    <message>
        <source>Technique %1 is not in the console&apos;s catalogue, so nothing was sent. Choose a technique with List beside the Technique field, or clear the field.</source>
        <translation>La technique %1 n&apos;est pas dans le catalogue de la console : rien n&apos;a été envoyé. Choisissez une technique avec Liste à côté du champ Technique, ou videz le champ.</translation>
    </message>
    <message>
        <source>Method %1 not supported by E8000 console</source>
        <translation>La méthode %1 n&apos;est pas prise en charge par la console E8000</translation>
    </message>
    <message>
        <source>%1: the file is empty</source>
        <translation>%1 : le fichier est vide</translation>
    </message>
    <message>
        <source>%1: unknown extension &quot;%2&quot;</source>
        <translation>%1 : extension « %2 » inconnue</translation>
    </message>
    <message>
        <source>%1: not console data (a file without extension holds an encoded pattern)</source>
        <translation>%1 : pas des données de console (un fichier sans extension contient un motif codé)</translation>
    </message>
    <message>
        <source>%1: not a regular file</source>
        <translation>%1 : pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>%1 colours in a row</source>
        <translation>%1 couleurs par rang</translation>
    </message>
    <message>
        <source>%1 colours in a row (not for the console)</source>
        <translation>%1 couleurs par rang (pas pour la console)</translation>
    </message>
    <message>
        <source>Cannot load file %1; it does not exist</source>
        <translation>Impossible de charger le fichier %1 ; il n&apos;existe pas</translation>
    </message>
    <message>
        <source>The web browser could not be started: %1

Install one (xdg-open comes with xdg-utils), or name yours in the settings file, for example BrowserCommand=firefox</source>
        <translation>Le navigateur web n&apos;a pas pu être lancé : %1

Installez-en un (xdg-open fait partie de xdg-utils), ou indiquez le vôtre dans le fichier de réglages, par exemple BrowserCommand=firefox</translation>
    </message>
    <message>
        <source>The palette could not be saved as %1: %2</source>
        <translation>La palette n&apos;a pas pu être enregistrée sous %1 : %2</translation>
    </message>
    <message>
        <source>No printer is installed: the dialog was saved as a PDF file:
%1</source>
        <translation>Aucune imprimante n&apos;est installée : la fenêtre a été enregistrée comme fichier PDF :
%1</translation>
    </message>
    <message>
        <source>The dialog could not be printed: %1</source>
        <translation>La fenêtre n&apos;a pas pu être imprimée : %1</translation>
    </message>
    <message>
        <source>No printer is installed: the chart was saved as a PDF file:
%1</source>
        <translation>Aucune imprimante n&apos;est installée : la grille a été enregistrée comme fichier PDF :
%1</translation>
    </message>
    <message>
        <source>The chart could not be printed: %1</source>
        <translation>La grille n&apos;a pas pu être imprimée : %1</translation>
    </message>
    <message>
        <source>%1 is read-only: the settings were not stored</source>
        <translation>%1 est en lecture seule : les réglages n&apos;ont pas été enregistrés</translation>
    </message>
    <message>
        <source>Discarded %1</source>
        <translation>Écarté : %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a serial port name; give a device name such as ttyUSB0.</source>
        <translation>« %1 » n&apos;est pas un nom de port série ; donnez un nom de périphérique comme ttyUSB0.</translation>
    </message>
    <message>
        <source>Serial port %1 not found: there is no %2. Check that the cable is plugged in.</source>
        <translation>Port série %1 introuvable : %2 n&apos;existe pas. Vérifiez que le câble est branché.</translation>
    </message>
    <message>
        <source>Serial port %1 (%2) has no device behind it. Unplug the cable and plug it in again.</source>
        <translation>Le port série %1 (%2) n&apos;a aucun périphérique derrière lui. Débranchez le câble et rebranchez-le.</translation>
    </message>
    <message>
        <source>Serial port %1 is in use by another program. Close that program and try again.</source>
        <translation>Le port série %1 est utilisé par un autre programme. Fermez ce programme et réessayez.</translation>
    </message>
    <message>
        <source>%1 is not a serial port.</source>
        <translation>%1 n&apos;est pas un port série.</translation>
    </message>
    <message>
        <source>Serial port %1 does not answer. Check the cable.</source>
        <translation>Le port série %1 ne répond pas. Vérifiez le câble.</translation>
    </message>
    <message>
        <source>Cannot open serial port %1: %2.</source>
        <translation>Impossible d&apos;ouvrir le port série %1 : %2.</translation>
    </message>
    <message>
        <source>No permission to open serial port %1 (%2).</source>
        <translation>Pas la permission d&apos;ouvrir le port série %1 (%2).</translation>
    </message>
    <message>
        <source>Waiting for the console: press the large ENT key</source>
        <translation>En attente de la console : appuyez sur la grande touche ENT</translation>
    </message>
    <message>
        <source>Press the large ENT key on the console</source>
        <translation>Appuyez sur la grande touche ENT de la console</translation>
    </message>
    <message>
        <source>Console software sent.</source>
        <translation>Logiciel de la console envoyé.</translation>
    </message>
    <message>
        <source>1 row</source>
        <translation>1 rang</translation>
    </message>
    <message>
        <source>No CTS, check error on console</source>
        <translation>Pas de CTS, voyez l&apos;erreur sur la console</translation>
    </message>
    <message>
        <source>Timeout #1 occurred, check error on console</source>
        <translation>Délai n° 1 dépassé, voyez l&apos;erreur sur la console</translation>
    </message>
    <message>
        <source>Timeout #2 occurred, check error on console</source>
        <translation>Délai n° 2 dépassé, voyez l&apos;erreur sur la console</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Aucun fichier choisi</translation>
    </message>
    <message>
        <source>Read error</source>
        <translation>Erreur de lecture</translation>
    </message>
    <message>
        <source>No such extension</source>
        <translation>Extension inconnue</translation>
    </message>
    <message>
        <source>File format error</source>
        <translation>Erreur de format de fichier</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Cancelled (2)</source>
        <translation>Annulé (2)</translation>
    </message>
    <message>
        <source>Cancelled (3)</source>
        <translation>Annulé (3)</translation>
    </message>
    <message>
        <source>Timeout #3 occurred, no Xon between blocks</source>
        <translation>Délai n° 3 dépassé, pas de Xon entre les blocs</translation>
    </message>
    <message>
        <source>Cancelled (4)</source>
        <translation>Annulé (4)</translation>
    </message>
    <message>
        <source>Connection to the console lost: the cable was pulled or the port&apos;s device is gone</source>
        <translation>Liaison avec la console perdue : le câble a été débranché ou le périphérique du port a disparu</translation>
    </message>
    <message>
        <source>The console stopped answering. Clear the message on the console, check the cable, set the console to receive again (ON THE PC, KNIT A PATTERN) and press Download again.</source>
        <translation>La console ne répond plus. Effacez le message sur la console, vérifiez le câble, remettez la console en réception (ON THE PC, KNIT A PATTERN) et appuyez de nouveau sur Envoyer.</translation>
    </message>
    <message>
        <source>Choose a pattern file and press Download again.</source>
        <translation>Choisissez un fichier de motif et appuyez de nouveau sur Envoyer.</translation>
    </message>
    <message>
        <source>The file could not be read: check that it is still there and that you may read it.</source>
        <translation>Le fichier n&apos;a pas pu être lu : vérifiez qu&apos;il est toujours là et que vous avez le droit de le lire.</translation>
    </message>
    <message>
        <source>Save the pattern as one of the file kinds in the pattern file list.</source>
        <translation>Enregistrez le motif dans l&apos;un des types de fichier de la liste des motifs.</translation>
    </message>
    <message>
        <source>The file is damaged or not a pattern of its kind: save it again in the program that made it.</source>
        <translation>Le fichier est endommagé ou n&apos;est pas un motif de ce type : enregistrez-le de nouveau dans le programme qui l&apos;a créé.</translation>
    </message>
    <message>
        <source>Nothing was changed on the console.</source>
        <translation>Rien n&apos;a été changé sur la console.</translation>
    </message>
    <message>
        <source>Every row was sent: look on the console whether it took the pattern before you knit.</source>
        <translation>Tous les rangs ont été envoyés : regardez sur la console si elle a pris le motif avant de tricoter.</translation>
    </message>
    <message>
        <source>Plug the cable in again, set the console to receive again and press Download again.</source>
        <translation>Rebranchez le câble, remettez la console en réception et appuyez de nouveau sur Envoyer.</translation>
    </message>
    <message>
        <source>Clear the message on the console and try again.</source>
        <translation>Effacez le message sur la console et réessayez.</translation>
    </message>
    <message>
        <source>Pattern Download</source>
        <translation>Envoi du motif</translation>
    </message>
    <message>
        <source>Technique warning</source>
        <translation>Avertissement sur la technique</translation>
    </message>
    <message>
        <source>Pattern has more than 383 stitches</source>
        <translation>Le motif a plus de 383 mailles</translation>
    </message>
    <message>
        <source>The virtual console is not available (its cable was pulled).</source>
        <translation>La console virtuelle n&apos;est pas disponible (son câble a été débranché).</translation>
    </message>
    <message>
        <source>The virtual console is not available.</source>
        <translation>La console virtuelle n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>Text conversion</source>
        <translation>Conversion du texte</translation>
    </message>
    <message>
        <source>STC version mismatch</source>
        <translation>Version STC non concordante</translation>
    </message>
    <message>
        <source>This version of the STC format is not supported</source>
        <translation>Cette version du format STC n&apos;est pas prise en charge</translation>
    </message>
    <message>
        <source>stitch symbols, no colour count</source>
        <translation>symboles de mailles, sans nombre de couleurs</translation>
    </message>
    <message>
        <source>1 colour in a row (not for the console)</source>
        <translation>1 couleur par rang (pas pour la console)</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>that is the pattern file</source>
        <translation>c&apos;est le fichier du motif</translation>
    </message>
    <message>
        <source>Add your user to the group that owns the port, then log out and in again.</source>
        <translation>Ajoutez votre utilisateur au groupe propriétaire du port, puis déconnectez-vous et reconnectez-vous.</translation>
    </message>
    <message>
        <source>Load Software</source>
        <translation>Charger le logiciel</translation>
    </message>
    <message>
        <source>Aborting...</source>
        <translation>Interruption...</translation>
    </message>
    <message>
        <source>No cable is connected. Plug in the Knotwire cable and press Retry. To try the download without a machine, start purlgate --simulate.</source>
        <translation>Aucun câble n&apos;est branché. Branchez le câble Knotwire et appuyez sur Réessayer. Pour essayer l&apos;envoi sans machine, lancez purlgate --simulate.</translation>
    </message>
    <message>
        <source>Not supported on this operating system</source>
        <translation>Non pris en charge sur ce système d&apos;exploitation</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERREUR</translation>
    </message>
    <message>
        <source>/d option must be used alone</source>
        <translation>L&apos;option /d doit être utilisée seule</translation>
    </message>
    <message>
        <source>WARNING</source>
        <translation>AVERTISSEMENT</translation>
    </message>
    <message>
        <source>Debugging while Monitor is not running.  
Continue?</source>
        <translation>Débogage alors que Monitor ne tourne pas.  
Continuer ?</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Démarrage</translation>
    </message>
    <message>
        <source>Application failure</source>
        <translation>Le programme n&apos;a pas pu démarrer</translation>
    </message>
    <message>
        <source>All binary files</source>
        <translation>Tous les fichiers binaires</translation>
    </message>
    <message>
        <source>%1: the settings were not stored: %2</source>
        <translation>%1 : les réglages n&apos;ont pas été enregistrés : %2</translation>
    </message>
    <message>
        <source>the file is read-only: it was left as it is</source>
        <translation>le fichier est en lecture seule : il a été laissé tel quel</translation>
    </message>
    <message>
        <source>The transfer thread ended with code %1</source>
        <translation>Le fil d&apos;exécution du transfert s&apos;est terminé avec le code %1</translation>
    </message>
</context>
<context>
    <name>PRG</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Allemand</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Espagnol</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Turc</translation>
    </message>
</context>
<context>
    <name>PROGRAMBINDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Programmez la console jusqu&apos;à ...</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Les messages s&apos;affichent ici</translation>
    </message>
    <message>
        <source>Console software</source>
        <translation>Logiciel de la console</translation>
    </message>
</context>
<context>
    <name>PROGRAMDISPLAY</name>
    <message>
        <source>Program the console until ...</source>
        <translation>Programmez la console jusqu&apos;à ...</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Les messages s&apos;affichent ici</translation>
    </message>
    <message>
        <source>Front bed pattern</source>
        <translation>Motif de la fonture avant</translation>
    </message>
    <message>
        <source>Techniques</source>
        <translation>Techniques</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Les messages s&apos;affichent ici</translation>
    </message>
    <message>
        <source>Back bed pattern</source>
        <translation>Motif de la fonture arrière</translation>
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
        <translation>Motif</translation>
    </message>
    <message>
        <source>Pattern to be downloaded to the Fernstitch box</source>
        <translation>Le motif à envoyer à la console</translation>
    </message>
    <message>
        <source>Browse for  pattern</source>
        <translation>Chercher un motif</translation>
    </message>
    <message>
        <source>Stitches</source>
        <translation>Mailles</translation>
    </message>
    <message>
        <source>Number of stitches in the pattern</source>
        <translation>Nombre de mailles du motif</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Rangs</translation>
    </message>
    <message>
        <source>Number of rows in the pattern</source>
        <translation>Nombre de rangs du motif</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Méthode</translation>
    </message>
    <message>
        <source>Knitting method; please see on-line help for explanation</source>
        <translation>Méthode de tricot ; voir l&apos;aide pour l&apos;explication</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Technique</translation>
    </message>
    <message>
        <source>Technique you will use when knitting</source>
        <translation>La technique que vous utiliserez pour tricoter</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>Choose a technique from the console&apos;s catalogue</source>
        <translation>Choisir une technique dans le catalogue de la console</translation>
    </message>
    <message>
        <source>F&amp;ull</source>
        <translation>&amp;Tout</translation>
    </message>
    <message>
        <source>Show the full pattern in your browser</source>
        <translation>Afficher le motif entier dans votre navigateur</translation>
    </message>
    <message>
        <source>Hel&amp;p</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>Start the on-line help function</source>
        <translation>Ouvrir l&apos;aide</translation>
    </message>
    <message>
        <source>Back Pattern</source>
        <translation>Motif arrière</translation>
    </message>
    <message>
        <source>Pattern to be loaded for the back bed</source>
        <translation>Le motif à charger pour la fonture arrière</translation>
    </message>
    <message>
        <source>Browse for back pattern</source>
        <translation>Chercher un motif pour la fonture arrière</translation>
    </message>
    <message>
        <source>Cle&amp;ar</source>
        <translation>Effa&amp;cer</translation>
    </message>
    <message>
        <source>No back pattern</source>
        <translation>Pas de motif arrière</translation>
    </message>
    <message>
        <source>&amp;Save Palette</source>
        <translation>Avec la &amp;palette</translation>
    </message>
    <message>
        <source>Full and Print also save the pattern&apos;s colours beside it as a palette file (name.pal)</source>
        <translation>Tout et Imprimer enregistrent aussi les couleurs du motif à côté de lui dans un fichier de palette (nom.pal)</translation>
    </message>
    <message>
        <source>Print char&amp;t...</source>
        <translation>Dia&amp;gramme...</translation>
    </message>
    <message>
        <source>Print the pattern as a knitting chart: one numbered cell per stitch</source>
        <translation>Imprimer le motif comme diagramme de tricot : une case numérotée par maille</translation>
    </message>
    <message>
        <source>P&amp;rint</source>
        <translation>Imp&amp;rimer</translation>
    </message>
    <message>
        <source>Print this dialog</source>
        <translation>Imprimer cette fenêtre</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>En&amp;voyer</translation>
    </message>
    <message>
        <source>Transfer the pattern to the Passap E8000 console</source>
        <translation>Transférer le motif à la console Passap E8000</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Fer&amp;mer</translation>
    </message>
    <message>
        <source>Close Purlgate</source>
        <translation>Fermer Purlgate</translation>
    </message>
    <message>
        <source>Thank you for using Purlgate. Have a nice day and goodbye.</source>
        <translation>Merci d&apos;avoir utilisé Purlgate. Bonne journée et au revoir.</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Les messages s&apos;affichent ici</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>About Purlgate...</source>
        <translation>À propos de Purlgate...</translation>
    </message>
    <message>
        <source>Conf</source>
        <translation>Conf</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Prepare</source>
        <translation>Préparer</translation>
    </message>
    <message>
        <source>Make a knittable pattern from a photo or picture</source>
        <translation>Faire un motif tricotable d&apos;une photo ou d&apos;une image</translation>
    </message>
</context>
<context>
    <name>PictureField</name>
    <message>
        <source>Row %1, stitch %2</source>
        <translation>Rang %1, maille %2</translation>
    </message>
    <message>
        <source>Zoom &amp;in	Ctrl++</source>
        <translation>Zoom &amp;avant	Ctrl++</translation>
    </message>
    <message>
        <source>Zoom &amp;out	Ctrl+-</source>
        <translation>Zoom a&amp;rrière	Ctrl+-</translation>
    </message>
    <message>
        <source>&amp;Fit	Ctrl+0</source>
        <translation>A&amp;juster	Ctrl+0</translation>
    </message>
    <message>
        <source>One &amp;pixel a stitch	Ctrl+1</source>
        <translation>Un &amp;pixel par maille	Ctrl+1</translation>
    </message>
    <message>
        <source>&amp;Knitted look	Ctrl+K</source>
        <translation>Aspect &amp;tricoté	Ctrl+K</translation>
    </message>
    <message>
        <source>Picture of the pattern</source>
        <translation>Image du motif</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, method %3</source>
        <translation>%1 mailles × %2 rangs, méthode %3</translation>
    </message>
    <message>
        <source>No pattern</source>
        <translation>Pas de motif</translation>
    </message>
</context>
<context>
    <name>PrepareDialog</name>
    <message>
        <source>Every row of the pattern has one colour; the console knits 2 to 4 colours in a row. Knit plain stripes by changing the yarn, or choose another crop or more colours.</source>
        <translation>Chaque rang du motif n&apos;a qu&apos;une couleur ; la console tricote 2 à 4 couleurs par rang. Tricotez des rayures unies en changeant de fil, ou choisissez un autre cadrage ou plus de couleurs.</translation>
    </message>
    <message>
        <source>%1 stitches × %2 rows, %3, at most %4 in a row, longest float %5, %6 × %7 cm</source>
        <translation>%1 mailles × %2 rangs, %3, au plus %4 par rang, flotté le plus long %5, %6 × %7 cm</translation>
    </message>
    <message>
        <source>1 colour</source>
        <translation>1 couleur</translation>
    </message>
    <message>
        <source>%1 colours</source>
        <translation>%1 couleurs</translation>
    </message>
    <message>
        <source>1 stitch</source>
        <translation>1 maille</translation>
    </message>
    <message>
        <source>%1 stitches</source>
        <translation>%1 mailles</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row and is %2 stitches wide</source>
        <translation>Cette image a %1 couleurs dans un rang et fait %2 mailles de large</translation>
    </message>
    <message>
        <source>This picture has %1 colours in a row</source>
        <translation>Cette image a %1 couleurs dans un rang</translation>
    </message>
    <message>
        <source>This picture is %1 stitches wide</source>
        <translation>Cette image fait %1 mailles de large</translation>
    </message>
    <message>
        <source>; the console knits at most 4 colours in a row and 383 stitches. Prepare it for knitting?</source>
        <translation> ; la console tricote au plus 4 couleurs par rang et 383 mailles. La préparer pour le tricot ?</translation>
    </message>
    <message>
        <source>Prepare for knitting</source>
        <translation>Préparer pour le tricot</translation>
    </message>
    <message>
        <source>This picture cannot be read: %1</source>
        <translation>Cette image ne peut pas être lue : %1</translation>
    </message>
    <message>
        <source>whole</source>
        <translation>entière</translation>
    </message>
    <message>
        <source>Crop from</source>
        <translation>Cadrer depuis</translation>
    </message>
    <message>
        <source>,</source>
        <translation>,</translation>
    </message>
    <message>
        <source>Crop size</source>
        <translation>Taille du cadrage</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <source>90° right</source>
        <translation>90° à droite</translation>
    </message>
    <message>
        <source>180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>90° left</source>
        <translation>90° à gauche</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Pivoter</translation>
    </message>
    <message>
        <source>Mirror (left–right)</source>
        <translation>Miroir (gauche–droite)</translation>
    </message>
    <message>
        <source>Flip (top–bottom)</source>
        <translation>Retourner (haut–bas)</translation>
    </message>
    <message>
        <source> stitches</source>
        <translation> mailles</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Stitches × rows in 10 cm</source>
        <translation>Mailles × rangs sur 10 cm</translation>
    </message>
    <message>
        <source>Up to 4 colours; with more, each row keeps at most 4</source>
        <translation>Jusqu&apos;à 4 couleurs ; au-delà, chaque rang en garde au plus 4</translation>
    </message>
    <message>
        <source>Colours</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>ordered</source>
        <translation>ordonné</translation>
    </message>
    <message>
        <source>diffusion</source>
        <translation>diffusion</translation>
    </message>
    <message>
        <source>Dithering mixes colours stitch by stitch; without it there are fewer single stitches</source>
        <translation>Le tramage mélange les couleurs maille par maille ; sans lui il y a moins de mailles isolées</translation>
    </message>
    <message>
        <source>Dithering</source>
        <translation>Tramage</translation>
    </message>
    <message>
        <source>Invert the two colours</source>
        <translation>Inverser les deux couleurs</translation>
    </message>
    <message>
        <source>Repeat across × down</source>
        <translation>Répéter en largeur × hauteur</translation>
    </message>
    <message>
        <source>Remove single stray stitches</source>
        <translation>Retirer les mailles isolées</translation>
    </message>
    <message>
        <source>Grid between the stitches</source>
        <translation>Grille entre les mailles</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation>Lecture de l&apos;image...</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Knitted</source>
        <translation>Tricoté</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Saves the pattern beside the picture as a PNG file and makes it the pattern to download</source>
        <translation>Enregistre le motif à côté de l&apos;image comme fichier PNG et en fait le motif à envoyer</translation>
    </message>
    <message>
        <source>Change colour...</source>
        <translation>Changer la couleur...</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Merge into</source>
        <translation>Fusionner avec</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Impossible d&apos;écrire %1 : %2</translation>
    </message>
    <message>
        <source>JPEG photos (*.JPG)</source>
        <translation>Photos JPEG (*.JPG)</translation>
    </message>
    <message>
        <source>Colour %1, %2, %3</source>
        <translation>Couleur %1, %2, %3</translation>
    </message>
    <message>
        <source>Change this colour or merge it into another</source>
        <translation>Changer cette couleur ou la fusionner avec une autre</translation>
    </message>
    <message>
        <source>%1: across</source>
        <translation>%1 : horizontal</translation>
    </message>
    <message>
        <source>%1: down</source>
        <translation>%1 : vertical</translation>
    </message>
    <message>
        <source>Cannot read the picture %1: %2</source>
        <translation>Impossible de lire l&apos;image %1 : %2</translation>
    </message>
    <message>
        <source>Prepare for knitting…</source>
        <translation>Préparer pour le tricot…</translation>
    </message>
    <message>
        <source>%1 is not a pattern yet. Prepare it for knitting?</source>
        <translation>%1 n&apos;est pas encore un motif. Le préparer pour le tricot ?</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels</source>
        <translation>Une photo de %1 × %2 pixels</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and 1 colour</source>
        <translation>Une photo de %1 × %2 pixels et 1 couleur</translation>
    </message>
    <message>
        <source>A photo of %1 × %2 pixels and %3 colours</source>
        <translation>Une photo de %1 × %2 pixels et %3 couleurs</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches</source>
        <translation>Une grille de %1 × %2 mailles</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and 1 colour</source>
        <translation>Une grille de %1 × %2 mailles et 1 couleur</translation>
    </message>
    <message>
        <source>A chart of %1 × %2 stitches and %3 colours</source>
        <translation>Une grille de %1 × %2 mailles et %3 couleurs</translation>
    </message>
    <message>
        <source>Cells are stitches</source>
        <translation>Les cases sont des mailles</translation>
    </message>
    <message>
        <source>Each cell of the picture is one stitch and its rows stay as drawn; off, the picture is a photo whose rows follow the gauge</source>
        <translation>Chaque case de l&apos;image est une maille et ses rangs restent tels que dessinés ; sinon, l&apos;image est une photo dont les rangs suivent l&apos;échantillon</translation>
    </message>
</context>
<context>
    <name>Print</name>
    <message>
        <source>Purlgate - Print chart</source>
        <translation>Purlgate - Imprimer le diagramme</translation>
    </message>
    <message>
        <source>Symbols in the cells</source>
        <translation>Symboles dans les cases</translation>
    </message>
    <message>
        <source>Marks every cell with its colour&apos;s symbol, so that the chart can be followed in black and white</source>
        <translation>Marque chaque case du symbole de sa couleur, pour que la grille se suive aussi en noir et blanc</translation>
    </message>
    <message>
        <source>The chart takes %1 pages. Print it all the same?</source>
        <translation>La grille occupe %1 pages. L&apos;imprimer quand même ?</translation>
    </message>
</context>
<context>
    <name>TECHNIQUECHOICE</name>
    <message>
        <source>Choose a technique</source>
        <translation>Choisir une technique</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Techniques of the console that knit from a pattern drawing</source>
        <translation>Les techniques de la console qui tricotent un dessin de motif</translation>
    </message>
</context>
<context>
    <name>TECHNIQUES</name>
    <message>
        <source>Techniques specified in the sectors</source>
        <translation>Techniques enregistrées dans les secteurs</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>TECHNIQUETABLE</name>
    <message>
        <source>Sector</source>
        <translation>Secteur</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Technique</source>
        <translation>Technique</translation>
    </message>
    <message>
        <source>Tabular cast on 1:1 rib</source>
        <translation>Montage tubulaire côtes 1:1</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 2 color</source>
        <translation>Jacquard œil-de-perdrix 2 couleurs</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 3 color</source>
        <translation>Jacquard œil-de-perdrix 3 couleurs</translation>
    </message>
    <message>
        <source>Birdseye Fairisle 4 color</source>
        <translation>Jacquard œil-de-perdrix 4 couleurs</translation>
    </message>
    <message>
        <source>Fisherman&apos;s rib</source>
        <translation>Côte anglaise</translation>
    </message>
    <message>
        <source>Double bed tuck-stitch</source>
        <translation>Maille chargée double fonture</translation>
    </message>
    <message>
        <source>Single bed tuck-stitch</source>
        <translation>Maille chargée simple fonture</translation>
    </message>
    <message>
        <source>Slip-stitch</source>
        <translation>Maille glissée</translation>
    </message>
    <message>
        <source>Lacey pattern</source>
        <translation>Motif ajouré</translation>
    </message>
    <message>
        <source>Transition rows</source>
        <translation>Rangs de transition</translation>
    </message>
</context>
<context>
    <name>TP</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Dset</source>
        <translation>Cible</translation>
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
        <translation>%1 (motif des deux fontures)</translation>
    </message>
</context>
<context>
    <name>XFRPROGRESS</name>
    <message>
        <source>Transfer Progress</source>
        <translation>Progression du transfert</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Confirms you want to knit this pattern</source>
        <translation>Confirme que vous voulez tricoter ce motif</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Abort the download</source>
        <translation>Interrompre l&apos;envoi</translation>
    </message>
    <message>
        <source>#Rows</source>
        <translation>Nb rangs</translation>
    </message>
    <message>
        <source>Number of rows after applying variations</source>
        <translation>Nombre de rangs après les variations</translation>
    </message>
    <message>
        <source>#Stitches</source>
        <translation>Nb mailles</translation>
    </message>
    <message>
        <source>Number of stitches after applying variations</source>
        <translation>Nombre de mailles après les variations</translation>
    </message>
    <message>
        <source>Current Row</source>
        <translation>Rang en cours</translation>
    </message>
    <message>
        <source>Row being transferred</source>
        <translation>Le rang en cours de transfert</translation>
    </message>
    <message>
        <source>Messages will be shown here</source>
        <translation>Les messages s&apos;affichent ici</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Motif</translation>
    </message>
    <message>
        <source>Pattern being loaded into the Fernstitch box</source>
        <translation>Le motif en cours de chargement dans la console</translation>
    </message>
</context>
<context>
    <name>strings</name>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>No pattern file selected</source>
        <translation>Aucun fichier de motif choisi</translation>
    </message>
    <message>
        <source>Pattern Load</source>
        <translation>Chargement du motif</translation>
    </message>
    <message>
        <source>Cannot load file %s; no (known) extension</source>
        <translation>Impossible de charger le fichier %s ; pas d&apos;extension (connue)</translation>
    </message>
    <message>
        <source>Cannot load file %s; no conversion</source>
        <translation>Impossible de charger le fichier %s ; aucune conversion</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Impression...</translation>
    </message>
    <message>
        <source>All pattern files</source>
        <translation>Tous les fichiers de motifs</translation>
    </message>
    <message>
        <source>DesignaKnit PAT files (*.PAT)</source>
        <translation>Fichiers PAT DesignaKnit (*.PAT)</translation>
    </message>
    <message>
        <source>Brother PaTtern files (*.BPT)</source>
        <translation>Fichiers de motifs Brother (*.BPT)</translation>
    </message>
    <message>
        <source>Windows Bitmap files (*.BMP)</source>
        <translation>Fichiers Windows Bitmap (*.BMP)</translation>
    </message>
    <message>
        <source>Select pattern file</source>
        <translation>Choisir un fichier de motif</translation>
    </message>
    <message>
        <source>Stitch Painter pattern files (*.STC)</source>
        <translation>Fichiers de motifs Stitch Painter (*.STC)</translation>
    </message>
    <message>
        <source>Stitch Painter brush files (*.SBR)</source>
        <translation>Fichiers de pinceaux Stitch Painter (*.SBR)</translation>
    </message>
    <message>
        <source>Silverreed PC10 pattern files (*.DAT)</source>
        <translation>Fichiers de motifs Silverreed PC10 (*.DAT)</translation>
    </message>
    <message>
        <source>Passap Creation pattern files (*.CUT)</source>
        <translation>Fichiers de motifs Passap Creation (*.CUT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE pattern files (*.PCX)</source>
        <translation>Fichiers de motifs System 90 INTO SHAPE (*.PCX)</translation>
    </message>
    <message>
        <source>CompuStrick pattern files (*.CST)</source>
        <translation>Fichiers de motifs CompuStrick (*.CST)</translation>
    </message>
    <message>
        <source>DesignaKnit STP files (*.STP)</source>
        <translation>Fichiers STP DesignaKnit (*.STP)</translation>
    </message>
    <message>
        <source>Text documents (*.TXT)</source>
        <translation>Documents texte (*.TXT)</translation>
    </message>
    <message>
        <source>KnitPad files (*.NIT)</source>
        <translation>Fichiers KnitPad (*.NIT)</translation>
    </message>
    <message>
        <source>Portable Bit Map files (*.PBM)</source>
        <translation>Fichiers Portable Bit Map (*.PBM)</translation>
    </message>
    <message>
        <source>Portable Gray Map files (*.PGM)</source>
        <translation>Fichiers Portable Gray Map (*.PGM)</translation>
    </message>
    <message>
        <source>Portable Pixel Map files (*.PPM)</source>
        <translation>Fichiers Portable Pixel Map (*.PPM)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSW)</source>
        <translation>Fichiers Yarnvale (*.KSW)</translation>
    </message>
    <message>
        <source>Yarnvale files (*.KSL)</source>
        <translation>Fichiers Yarnvale (*.KSL)</translation>
    </message>
    <message>
        <source>DesignaKnit QPA files (*.QPA)</source>
        <translation>Fichiers QPA DesignaKnit (*.QPA)</translation>
    </message>
    <message>
        <source>Superba/Singer/White files (*.MT)</source>
        <translation>Fichiers Superba/Singer/White (*.MT)</translation>
    </message>
    <message>
        <source>System 90 INTO SHAPE motive files (*.MTF)</source>
        <translation>Fichiers de motifs System 90 INTO SHAPE (*.MTF)</translation>
    </message>
    <message>
        <source>E6000 Knit Technique (*.kt)</source>
        <translation>Technique de tricot E6000 (*.kt)</translation>
    </message>
    <message>
        <source>Creation 6 Cast On files (*.A00)</source>
        <translation>Fichiers de montage Creation 6 (*.A00)</translation>
    </message>
    <message>
        <source>Creation 6 Technique files (*.P00)</source>
        <translation>Fichiers de technique Creation 6 (*.P00)</translation>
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
        <translation>Images</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
</context>
</TS>
