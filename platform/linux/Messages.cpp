/*
 * Turns a message or an error number into text in the run's language. ErrorReason looks up both
 * wordings, falls back on a template holding the number where one is absent, and hands the pair to
 * Say, which chooses the language and fills in the values.
 */
#include "Messages.h"

#include <cerrno>
#include <cstring>

#include "fw/Text.h"
#include "platform/Locale.h"
#include "platform/Service.h"

namespace platform::linux_impl {

std::string Say(const Message& message, const std::string& first, const std::string& second) {
  bool french = Get<Locale>().SpeaksFrench();
  std::string text = french ? message.french : message.english;
  return fw::ReplaceAll(fw::ReplaceAll(text, "{0}", first), "{1}", second);
}

namespace {

// A null result tells ErrorReason that the table has no French wording for the number.
const char* FrenchReason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT: return "aucun fichier ou dossier de ce nom";
    case EACCES: return "permission refusée";
    case EPERM: return "opération non permise";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case EISDIR: return "c'est un dossier";
    case ELOOP: return "trop de niveaux de liens symboliques";
    case ENAMETOOLONG: return "nom de fichier trop long";
    case E2BIG: return "liste d'arguments trop longue";
    case ENOMEM: return "mémoire insuffisante";
    case ETXTBSY: return "fichier exécutable en cours d'écriture";
    case ENOEXEC: return "format d'exécutable invalide";
    case EMFILE: return "trop de fichiers ouverts";
    case ENFILE: return "trop de fichiers ouverts dans le système";
    case EAGAIN: return "ressource temporairement indisponible";
    case EIO: return "erreur d'entrée/sortie";
    case ELIBBAD: return "bibliothèque partagée corrompue";
    case EINVAL: return "argument invalide";
    default: return nullptr;
  }
}

}  // namespace

std::string ErrorReason(int errorNumber) {
  const char* french = FrenchReason(errorNumber);
  const char* english = strerrordesc_np(errorNumber);
  const std::string number = fw::Str(int64_t(errorNumber));
  // Error 9 (EBADF) is not in the French table, so a French run gets "erreur système 9", while an
  // English run gets the C library's description. The number goes unused when the chosen text has
  // no {0}.
  return Say({french ? french : "erreur système {0}", english ? english : "system error {0}"}, number);
}

}  // namespace platform::linux_impl
