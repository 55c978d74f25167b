// SPDX-License-Identifier: GPL-3.0-or-later
#include "nls/NLS_Specifique.h"

#include "text/Quoting.h"
#include "text/cOptions.h"

#include <QStringView>

namespace korvane {

namespace {

// The AppName option and the application title both start from this one constant, so they show the
// same name.
const QString kAppName = QStringLiteral("Korvane");

// One built-in text. Both members point at string literals, so the table holds no QString objects
// and needs no construction at run time.
struct BuiltInText
{
    // The option name GetDefaultValues adds the text under, such as "InterfaceOpen".
    const char16_t* key;
    // The text before quoting, written as it would stand inside a table's quotes: a backslash-n
    // here is the two characters backslash and n, not a line break. An empty text is added like
    // any other.
    const char16_t* text;
};

// The texts as they would stand between the double quotes of a language table.
// clang-format off
const BuiltInText kTexts[] = {
        {u"InterfaceNul", u""},
        {u"InterfaceSeparator", u"-"},
        {u"InterfaceMenu", u"&Fichier"},
        {u"InterfaceDescription", u"Edition des fichiers .eng de Train Simulator"},
        {u"InterfaceLstParam", u"&Liste des paramètres :"},
        {u"InterfaceValParam", u"&Valeur du paramètre :"},
        {u"InterfaceChooseFile", u".&.."},
        {u"InterfaceManualEdition", u"Edition &manuelle..."},
        {u"InterfaceOpen", u"&Ouvrir"},
        {u"InterfaceSave", u"&Enregistrer"},
        {u"InterfaceSaveAs", u"Enregistrer &sous..."},
        {u"InterfaceLanguage", u"&Langue"},
        {u"InterfaceQuit", u"&Quitter"},
        {u"MessageOpenCanceled", u"Ouverture annulée"},
        {u"MessageMustSaveBeforeEditing", u"Vous devez d'abord sauvegarder les modifications !"},
        {u"MessageNotSaved", u"Sauvegarde non effectuée"},
        {u"MessageSaveCanceled", u"Sauvegarde annulée"},
        {u"MessageSaveDone", u"Sauvegarde effectuée"},
        {u"MessageSaveError", u"Erreur lors de la sauvegarde. Le fichier est peut-être en lecture seule."},
        {u"MessageFileNotFound", u"Fichier introuvable : {0}"},
        {u"MessageErrorParamValuesUnits", u"Erreur pour le paramètre {0}\\nIl contient les items Values et Units"},
        {u"MessageKeyNotFound", u"La clé \"{0}\" indiquée pour le paramètre \"{1}\" n'existe pas !"},
        {u"MessageErrorParamValueNotFound", u"La valeur actuelle \"{0}\" n'existe pas dans le fichier de configuration pour le paramètre \"{1}\""},
        {u"MessageErrorBadType", u"La nouvelle valeur \"{0}\" n'est pas correcte. Type attendu : \"{1}\""},
        {u"MessageErrorBadValue", u"La valeur du paramètre est incorrect. Voulez-vous tout de même l'accepter ?"},
        {u"MessageSaveChanges", u"Voulez-vous enregistrer les changements ?"},
        {u"MessageErrorInAssociation", u"Création non réussie de l'association avec les fichiers .eng !"},
        {u"DialogFiles", u"Fichiers *.{0}"},
        {u"DialogAllFiles", u"Tous les fichiers (*.*)"},
        {u"ConceptionDirWithoutSlash", u"Le répertoire \"{0}\" ne se termine pas par \"\\\""},
        {u"ConceptionFileNotFound", u"Impossible de trouver \"{0}\" dans le répertoire \"{1}\""},
        {u"ConceptionUnknownKeyword", u"Erreur de conception : NLS_Support.GetText(\"{0}\")"},
        {u"ConceptionBadParamCount", u"Le message {0} dispose de {1} paramètre(s) ; {2} était(ent) fourni(s) :\\n{3}"},
        {u"QuestNoAnswer", u"Vous devez répondre à cette question !"},
        {u"QuestQuestion", u"Question {0} sur {1}"},
        {u"QuestPrec", u"&Précédent"},
        {u"QuestNext", u"&Suivant"},
        {u"QuestFinish", u"&Terminer"},
        {u"QuestCancel", u"&Annuler"},
        {u"QuestUseful", u"utile"},
        {u"QuestEasyToUse", u"facile à utiliser"},
        {u"QuestQuery", u"Trouvez-vous qu'il est {0} ?\\n"},
        {u"QuestOptionVery", u"Très {0}\\n"},
        {u"QuestOptionQuite", u"Assez {0}\\n"},
        {u"QuestOptionNotVery", u"Pas très {0}\\n"},
        {u"QuestOptionNotAtAll", u"Pas du tout {0}\\n"},
        {u"QuestFrequencyQuery", u"Quand l'utilisez-vous ?{0}\\n"},
        {u"QuestFrequencyAlways", u"Toujours{0}\\n"},
        {u"QuestFrequencyTimeToTime", u"De temps en temps{0}\\n"},
        {u"QuestFrequencyRarely", u"Rarement{0}\\n"},
        {u"QuestFrequencyNever", u"Jamais{0}\\n"},
        {u"QuestFrequency", u""},
        {u"QuestModifQuery", u"Avez-vous modifié le fichier de configuration ?{0}\\n"},
        {u"QuestModifYes", u"Oui{0}\\n"},
        {u"QuestModifNo", u"Non{0}\\n"},
        {u"QuestModif", u""},
        {u"QuestCommentQuery", u"Commentaires :{0}\\n"},
        {u"QuestCommentDefault", u"{0}\\n\\n\\n\\n\\n\\n"},
        {u"QuestComment", u""},
        // Added by Korvane: an error that stopped a command, and an editor that would not start.
        {u"MessageErrorNumber", u"Erreur {0} :\\n{1}"},
        {u"MessageEditorNotStarted", u"Impossible de lancer l'éditeur {0} !"},
        // Notes of the value area, shown in the window instead of message boxes.
        {u"MessageNotInFile", u"Absent de ce fichier : tapez une valeur pour l'ajouter"},
        {u"MessageNoBlock", u"Ce fichier n'a pas de bloc {0} : le paramètre ne s'y applique pas"},
        {u"MessageNoKey", u"Ce paramètre n'est pas enregistré dans le fichier"},
        {u"MessageChoiceNotListed", u"« {0} » n'est pas un des choix proposés"},
        {u"MessageUnitNotListed", u"« {0} » n'est pas une des unités proposées"},
        {u"MessageNotANumber", u"« {0} » n'est pas un nombre suivi d'une des unités proposées"},
        {u"MessageNotStored", u"La valeur ne peut pas être placée à la clé « {0} » de ce fichier"},
        {u"MessageDefaultHint", u"Par défaut : {0}"},
        {u"MessageInherited", u"Valeur de {0} : la modifier l'écrit dans ce fichier"},
        {u"MessageGivenTwice", u"Ce fichier donne cette valeur deux fois : le simulateur prend la dernière, affichée ici"},
        {u"MessageIncludeMissing", u"Le fichier inclus {0} est introuvable"},
        {u"MessageIncludeLoop", u"Le fichier {0} s'inclut lui-même : il n'est pas relu"},
        {u"QuestSending", u"Envoi des réponses…"},
        {u"QuestSent", u"Merci ! Vos réponses ont été envoyées."},
        {u"QuestLinkFailed", u"Aucun programme de messagerie n'a pu être ouvert : le questionnaire vous sera proposé à nouveau au prochain démarrage."},
        {u"InterfaceFilter", u"Chercher un paramètre ({0})"},
        {u"InterfaceCheck", u"&Vérifier..."},
        {u"MessageFindingsCount", u"Remarques sur ce fichier : {0} (Fichier > Vérifier...)"},
        {u"MessageNoFindings", u"Aucune remarque sur ce fichier"},
        {u"InterfaceFindingLine", u"Ligne"},
        {u"InterfaceFindingColumn", u"Colonne"},
        {u"InterfaceFindingMessage", u"Remarque"},
        // File menu: a save that rewrites the whole file in the standard layout.
        {u"InterfaceSaveStandard", u"Enregistrer en présentation s&tandard"},
        // A save that failed, with the system's reason.
        {u"MessageSaveFailed", u"Le fichier {0} n'a pas pu être enregistré : {1}"},
};
// clang-format on

} // namespace

// Rebuilds the built-in defaults from scratch. oLanguage gets the built-in language name. oValues
// gets a new cOptions holding first the four values from the application name and the build
// macros, then every table entry in table order. Each value goes through Quoting::quoted, so it
// has the form of a quoted table value rather than plain text.
void NLS_Specifique::GetDefaultValues(QString& oLanguage, OptionsPtr& oValues)
{
    oLanguage = BuiltInLanguage();
    // oValues is pointed at a new object. Any options object it referred to before is not touched
    // by this call, so other holders of that pointer still see their object unchanged.
    oValues = std::make_shared<cOptions>();
    // The value is quoted as a table line would hold it, from the same constant the application
    // title is built from.
    oValues->Add(QStringLiteral("AppName"), Quoting::quoted(kAppName));
    // The author, the site and the address come from macros, so they are fixed when the program is
    // built.
    oValues->Add(QStringLiteral("Author"), Quoting::quoted(QStringLiteral(KORVANE_AUTHOR)));
    oValues->Add(QStringLiteral("SiteWeb"), Quoting::quoted(QStringLiteral(KORVANE_SITE_WEB)));
    oValues->Add(QStringLiteral("AdresseEmail"), Quoting::quoted(QStringLiteral(KORVANE_EMAIL)));
    // QStringView reads each UTF-16 literal up to its terminating zero, and toString copies it, so
    // every QString built here owns its characters.
    for (const BuiltInText& entry : kTexts)
        oValues->Add(QStringView(entry.key).toString(),
                     Quoting::quoted(QStringView(entry.text).toString()));
}

// Built once, on the first call, from the name and the two version macros. %1 takes the major
// number and %2 the minor, giving the name, a space, a v, the major number, a dot and the minor
// number. C++ runs the initialisation of this local static only once, even when threads call at
// the same time.
QString NLS_Specifique::ApplicationTitle()
{
    // Fixed for the life of the process: it depends on nothing a language table holds.
    static const QString title =
        kAppName + QStringLiteral(" v%1.%2").arg(KORVANE_VERSION_MAJOR).arg(KORVANE_VERSION_MINOR);
    // Returns the cached title by value, so callers cannot change the stored one.
    return title;
}

// Names the language the built-in texts are written in; GetDefaultValues hands it out as the
// language of those defaults.
QString NLS_Specifique::BuiltInLanguage()
{
    return QStringLiteral("Français");
}

} // namespace korvane
