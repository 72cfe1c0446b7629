// The configuration file: its default location, the writer and the Manager's loader.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "lumarel/ConfigurationFile.h"
#include "store/ConfigurationFile.h"
#include "store/SetModel.h"
#include "window/Window1.h"

using namespace store;

namespace {

// Keeps a copy of the file beside it, as "<name>.bak", replacing an earlier copy. The copy is
// made under a temporary name and then renamed, so a "<name>.bak" that is a symbolic link is
// replaced itself and never written through. Throws fw::IOException when the copy cannot be
// made.
void KeepBackup(const fw::FolderItem& file, bool unloadable) {
  namespace fs = std::filesystem;
  fw::FolderItem backup = file.Parent().Child(file.Name() + ".bak");
  std::string temporary = file.Parent().Child("." + file.Name() + ".bak.XXXXXX").NativePath();
  int fd = mkstemp(temporary.data());
  if (fd < 0)
    throw fw::IOException("Cannot copy " + file.NativePath() + " to " + backup.NativePath() + ": " +
                          std::error_code(errno, std::generic_category()).message());
  close(fd);
  std::error_code ec;
  fs::copy_file(file.NativePath(), temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, backup.NativePath(), ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw fw::IOException("Cannot copy " + file.NativePath() + " to " + backup.NativePath() + ": " + ec.message());
  }
  fw::SystemLog((unloadable ? "Fichier de configuration illisible conservé sous : "
                            : "Configuration précédente conservée sous : ") +
                backup.NativePath());
}

}  // namespace

fw::FolderItem Window1::GetConfigurationFilePath() {
  return fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child(lumarel::kConfigurationFileName);
}

bool Window1::SaveConfigurationToJSON() {
  try {
    // The whole text is made before the target is chosen or touched; a configuration that
    // could not be read again is not written.
    std::string text = ConfigurationFileContents(mLoginSetsData);

    fw::FolderItem target;
    if (mCurrentConfigFile) {
      target = *mCurrentConfigFile;
      fw::SystemLog("Sauvegarde dans le fichier chargé : " + target.NativePath());
    } else {
      target = GetConfigurationFilePath();
      mCurrentConfigFile = target;
      fw::SystemLog("Sauvegarde dans le fichier par défaut : " + target.NativePath());
    }

    fw::FolderItem folder = target.Parent();
    if (target.NativePath().empty() || folder == target)
      throw fw::IOException("No parent folder for " + target.NativePath());
    if (!folder.Exists()) {
      try {
        folder.CreateFolder();
      } catch (const std::exception& e) {
        fw::SystemLog("Impossible de créer le dossier : " + fw::ExceptionMessage(e));
        return false;
      }
    }

    // After a failed load the lists no longer show what the target holds (it may even be
    // the file that could not be loaded): its content is kept before it is replaced.
    if (mBackupBeforeNextSave) {
      // The copy is a precaution: when it cannot be made (its name taken by a folder, a
      // full disk), the save goes on without it.
      try {
        if (target.Exists()) KeepBackup(target, mUnloadableConfigFile && *mUnloadableConfigFile == target);
      } catch (const std::exception& e) {
        fw::SystemLog("Copie de sauvegarde ignorée : " + fw::ExceptionMessage(e));
      }
      mBackupBeforeNextSave = false;
      mUnloadableConfigFile.reset();
    }

    // A temporary file in the same folder, flushed and closed, then put in place of the old
    // one: a failure at any point leaves the earlier file whole.
    fw::WriteAllTextAtomically(target, text);

    State().SavedChange = true;
    fw::SystemLog("Configuration sauvegardée avec succès dans : " + target.NativePath());
    return true;
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveConfigurationToJSON: " + fw::ExceptionMessage(e));
    return false;
  }
}

bool Window1::LoadConfigurationFromJSON(const std::optional<fw::FolderItem>& file) {
  const bool given = file.has_value();
  std::optional<fw::FolderItem> existing;  // the file, once it is known to exist
  try {
    fw::FolderItem source = given ? *file : GetConfigurationFilePath();
    if (!source.Exists()) {
      fw::SystemLog("Fichier de configuration introuvable");
      // A chosen file that has gone: the caller has emptied the configuration already.
      if (given) mBackupBeforeNextSave = true;
      return false;
    }
    existing = source;
    std::string text = fw::ReadAllText(source);
    // Every set is read before anything in the window changes; a failure changes nothing
    // until the failure path below empties the model and the lists.
    fw::Dictionary sets = ReadLoginSets(text);

    Sets().Clear();
    // With a set shown, this is a change of selection: the handler stores the shown set into
    // the emptied model (replaced below) and forgets it.
    lb_Sets()->RemoveAllRows();
    ListBox1()->RemoveAllRows();

    fw::ui::ListBox* list = lb_Sets();
    // The sets list is filled from the sets read, once, and drawn when it is full.
    list->SuspendRepaint();
    struct Resume {
      fw::ui::ListBox* list;
      ~Resume() { list->ResumeRepaint(); }
    } resume{list};
    for (int64_t s = 0; s < sets.KeyCount(); ++s) {
      std::string name = sets.Key(s);
      int64_t index = TriggerIndexOfRecord(sets.Value(name).DictionaryValue());
      list->AddRow(name);
      int64_t row = list->LastAddedRowIndex();
      list->SetCellTagAt(row, 1, index);
      list->SetRowTagAt(row, index);
    }
    Sets().ReplaceSets(sets);

    if (list->RowCount() > 0) {
      list->SetSelectedRowIndex(0);
      LoadSetItems(list->CellTextAt(0, 0));
    }

    State().SavedChange = true;
    Btn_SaveItems()->SetEnabled(false);
    fw::ui::MenuItem* saveItem = SaveSetItem();
    if (!saveItem) throw fw::NilObject();
    saveItem->SetEnabled(false);

    mCurrentConfigFile = source;
    mUnloadableConfigFile.reset();
    mBackupBeforeNextSave = false;
    if (given)
      fw::SystemLog("Configuration chargée avec succès depuis : " + source.NativePath());
    else
      fw::SystemLog("Configuration chargée avec succès");
    return true;
  } catch (const std::exception& e) {
    if (given)
      fw::SystemLog("Erreur lors du chargement de la configuration depuis " + file->NativePath() + " : " +
                    fw::ExceptionMessage(e));
    else
      fw::SystemLog("Erreur lors du chargement de la configuration : " + fw::ExceptionMessage(e));
    // Nothing of the file is taken over; the target of later saves stays.
    if (existing) mUnloadableConfigFile = existing;
    mBackupBeforeNextSave = true;
    try {
      lb_Sets()->RemoveAllRows();
      ListBox1()->RemoveAllRows();
    } catch (const std::exception& cleanup) {
      fw::SystemLog("Erreur lors du chargement de la configuration : " + fw::ExceptionMessage(cleanup));
    }
    Sets().ReplaceSets(fw::Dictionary());
    return false;
  }
}
