// The Save command: every set stored again from the lists, the empty check, the validation
// of the delays, the write, and what the user is told.
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "store/ConfigurationFile.h"
#include "store/ListRows.h"
#include "store/SetModel.h"
#include "store/StoreTexts.h"
#include "window/Window1.h"

using namespace store;

namespace {

// The Save command's walk over the sets. The command selects every set of the sets list in
// turn; each selection makes the list's selection handler store the set shown so far from
// the items list and show the newly selected one, and the command stores and shows sets
// by name in between. Here the selection and the items list are copies: the items list is
// the items it would store, a set shown is its stored items read back as the list would
// show them. Every store, log line and removal happens as with the real lists, in the same
// order, so the model ends the same; the real lists are brought to the end state once
// (ShowSaveWalkEnd), so no row is drawn and no file looked at for every set.
//
// Storing and showing one set are those of the lists themselves (StoreSetItems,
// ListedItems). Two shortcuts keep the walk linear and light, without changing what it
// produces:
// - storing a set again with the very items it was last stored with (and nothing else
//   changed it since) would rebuild the same items: only its trigger parameters are rebuilt;
// - a set shown again while its record is unchanged shows the same rows, and a set just
//   stored with items whose paths are texts shows those very items.
class SaveWalk {
 public:
  using Rows = std::shared_ptr<const std::vector<SetItem>>;
  using Texts = std::shared_ptr<const std::vector<std::string>>;

  SaveWalk(class Window1& window, std::string& lastSelectedSet)
      : window_(window), sets_(*window.lb_Sets()), last_(lastSelectedSet) {
    const int64_t count = sets_.RowCount();
    names_.reserve(size_t(count));
    std::unordered_map<std::string, int64_t> firstOfKey;  // case-folded name -> first row
    for (int64_t r = 0; r < count; ++r) {
      names_.push_back(sets_.CellTextAt(r, 0));
      int64_t first = firstOfKey.try_emplace(fw::CaseFoldKey(names_.back()), r).first->second;
      firstRowOfName_.try_emplace(names_.back(), first);
    }
    selected_ = sets_.SelectedRowIndex();
    rows_ = std::make_shared<const std::vector<SetItem>>(ItemsOfList(*window.ListBox1()));
    lastAtStart_ = last_;
    delayTexts_ = std::make_shared<const std::vector<std::string>>();
  }

  // A failure that ends the walk half-way (a record of another kind than a set holds)
  // reaches the command's caller. The real lists were not touched: the items list still
  // shows the set it showed, and the selection handler must go on naming that set.
  ~SaveWalk() {
    if (std::uncaught_exceptions() > exceptionsAtStart_) last_ = lastAtStart_;
  }
  SaveWalk(const SaveWalk&) = delete;
  SaveWalk& operator=(const SaveWalk&) = delete;

  const std::vector<std::string>& Names() const { return names_; }
  int64_t Selected() const { return selected_; }
  // Whether the walk changed the selection (the handler then also set the trigger menu).
  bool SelectionMoved() const { return selectionMoved_; }
  // The delay texts of the set shown last by Show, row by row.
  const std::vector<std::string>& ShownDelayTexts() const { return *delayTexts_; }

  // A change of the sets list's selection and what its handler does.
  void Select(int64_t row) {
    if (row == selected_) return;
    selected_ = row;
    selectionMoved_ = true;
    if (!last_.empty()) Store(last_);
    if (row < 0) {
      Clear();
      last_.clear();
      return;
    }
    Show(names_[size_t(row)]);
    last_ = names_[size_t(row)];
  }

  // Stores the items list into the set, as SaveCurrentSetItems does.
  void Store(const std::string& setName) {
    std::optional<std::string> name = SetToStore(sets_, setName, selected_);
    if (!name) return;
    auto last = stored_.find(*name);
    if (last != stored_.end() && SameItems(*last->second, *rows_)) {
      StoreSetItems(window_, *name, FirstRowOf(*name), nullptr);
      return;
    }
    shown_.erase(*name);
    stored_.erase(*name);
    if (!StoreSetItems(window_, *name, FirstRowOf(*name), rows_.get())) return;
    stored_.emplace(*name, rows_);
    // Items whose paths are texts read back as the very same rows.
    if (PathsAreTexts(*rows_)) shown_[*name] = {rows_, DelayTextsOf(*rows_)};
  }

  // Shows the set's stored items, as LoadSetItems does (without the pictures).
  void Show(const std::string& setName) {
    auto known = shown_.find(setName);
    if (known != shown_.end()) {
      rows_ = known->second.first;
      delayTexts_ = known->second.second;
      return;
    }
    auto rows = std::make_shared<std::vector<SetItem>>();
    auto delays = std::make_shared<std::vector<std::string>>();
    std::vector<ListedItem> listed = ListedItems(window_.Sets(), setName);
    rows->reserve(listed.size());
    delays->reserve(listed.size());
    for (ListedItem& row : listed) {
      rows->push_back(std::move(row.item));
      delays->push_back(row.delayText.value_or(""));
    }
    rows_ = std::move(rows);
    delayTexts_ = std::move(delays);
    shown_[setName] = {rows_, delayTexts_};
  }
  void Clear() {
    rows_ = std::make_shared<const std::vector<SetItem>>();
    delayTexts_ = std::make_shared<const std::vector<std::string>>();
  }

  // The save-all walk: every listed set stored from its own items, the records of unlisted
  // sets dropped, the selection back where it was.
  void StoreAllSets() {
    const int64_t remembered = selected_;
    for (size_t r = 0; r < names_.size(); ++r) {
      Select(int64_t(r));
      Store(names_[r]);
    }
    for (const std::string& name : window_.Sets().KeepOnly(names_)) {
      shown_.erase(name);
      stored_.erase(name);
      fw::SystemLog("🗑️ Suppression de : " + name);
    }
    Select(remembered);
    ShowSelected(remembered);
  }

  // Shows the set of the row, or nothing for -1.
  void ShowSelected(int64_t row) {
    if (row >= 0)
      Show(names_[size_t(row)]);
    else
      Clear();
  }

 private:
  static bool SameItems(const std::vector<SetItem>& a, const std::vector<SetItem>& b) {
    if (&a == &b) return true;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].delay != b[i].delay ||
          a[i].hideWindow != b[i].hideWindow || !a[i].path.StrictEquals(b[i].path))
        return false;
    return true;
  }

  static bool PathsAreTexts(const std::vector<SetItem>& rows) {
    for (const SetItem& item : rows)
      if (!item.path.IsText()) return false;
    return true;
  }
  // The delays as a shown set's delay cells hold them once stored.
  static Texts DelayTextsOf(const std::vector<SetItem>& rows) {
    auto texts = std::make_shared<std::vector<std::string>>();
    texts->reserve(rows.size());
    for (const SetItem& item : rows) texts->push_back(fw::Variant(item.delay).StringValue());
    return texts;
  }

  // The first row whose name equals this one ignoring letter case; -1 when none.
  int64_t FirstRowOf(const std::string& name) const {
    auto exact = firstRowOfName_.find(name);
    if (exact != firstRowOfName_.end()) return exact->second;
    for (size_t r = 0; r < names_.size(); ++r)
      if (fw::EqualsIgnoreCase(names_[r], name)) return int64_t(r);
    return -1;
  }

  class Window1& window_;
  fw::ui::ListBox& sets_;
  std::string& last_;  // the window's lastSelectedSet, kept as the handler keeps it
  std::string lastAtStart_;
  const int exceptionsAtStart_ = std::uncaught_exceptions();
  std::vector<std::string> names_;
  std::unordered_map<std::string, int64_t> firstRowOfName_;  // listed name -> its first row ignoring case
  int64_t selected_ = -1;
  bool selectionMoved_ = false;
  Rows rows_;         // the items list
  Texts delayTexts_;  // its delay cells' texts, for a set shown
  // The items each set was last stored with by this walk.
  std::unordered_map<std::string, Rows> stored_;
  // What showing a set gives while its record has not been stored again.
  std::unordered_map<std::string, std::pair<Rows, Texts>> shown_;
};

}  // namespace

void Window1::ShowSaveWalkEnd(int64_t selected, bool selectionMoved) {
  // The sets list's selection never left this row; the items list and the trigger menu
  // take the state the walk's last selection left.
  fw::ui::ListBox* rows = ListBox1();
  rows->SuspendRepaint();
  if (selected >= 0)
    LoadSetItems(lb_Sets()->CellTextAt(selected, 0));
  else
    rows->RemoveAllRows();
  rows->ResumeRepaint();
  if (selectionMoved) {
    PopupMenuTrigger()->SetEnabled(selected >= 0);
    if (selected >= 0) PopupMenuTrigger()->SetSelectedRowIndex(0);
  }
}

void Window1::SaveAllSetsToMemory() {
  SaveWalk walk(*this, lastSelectedSet);
  walk.StoreAllSets();
  ShowSaveWalkEnd(walk.Selected(), walk.SelectionMoved());
}

namespace {

void ShowStopDialog(fw::ui::Window& parent, const std::string& message, const std::string& explanation) {
  fw::ui::MessageDialog d;
  d.icon = fw::ui::DialogIcon::Stop;
  d.message = message;
  d.explanation = explanation;
  d.actionButton = {"OK", true};
  d.alternateActionButton.visible = false;
  d.cancelButton.visible = false;
  d.ShowModalWithin(parent);
}

}  // namespace

void Window1::SaveConfiguration() {
  // An in-place edit still open (a delay being typed, a rename) is part of what is saved.
  CommitOpenEdits();
  SaveWalk walk(*this, lastSelectedSet);
  walk.StoreAllSets();

  const std::vector<std::string>& names = walk.Names();
  std::string errors;
  bool hasErrors = false;
  if (!names.empty()) {
    // Every set is shown again as the walk stored it and its delays are checked.
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      int64_t remembered = walk.Selected();
      walk.Select(int64_t(i));
      walk.Show(name);
      const std::vector<std::string>& delays = walk.ShownDelayTexts();
      for (size_t j = 0; j < delays.size(); ++j) {
        if (DelayFromText(Trimmed(delays[j])) >= 0) continue;
        errors += texts::kNegativeDelay.Pick(State().LangFR, {name, fw::Str(int64_t(j + 1))});
        errors += fw::EndOfLine();
        hasErrors = true;
      }
      walk.Select(remembered);
      walk.ShowSelected(remembered);
    }
  }
  ShowSaveWalkEnd(walk.Selected(), walk.SelectionMoved());

  if (names.empty()) {
    fw::ui::MessageBox(texts::kNoSetsToSave.Pick(State().LangFR));
    return;
  }

  if (hasErrors) {
    bool fr = State().LangFR;
    ShowStopDialog(*this, texts::kValidationErrors.Pick(fr),
                   texts::kCorrectTheseErrors.Pick(fr) + fw::EndOfLine() + fw::EndOfLine() + errors);
    return;
  }

  try {
    if (SaveConfigurationToJSON()) {
      State().SavedChange = true;
      UpdateSaveButtonState();
      fw::ui::MessageBox(texts::kSaved.Pick(State().LangFR));
    } else {
      bool fr = State().LangFR;
      ShowStopDialog(*this, texts::kSaveError.Pick(fr), texts::kSaveFailed.Pick(fr));
    }
  } catch (const std::exception& e) {
    bool fr = State().LangFR;
    ShowStopDialog(*this, texts::kSaveError.Pick(fr),
                   texts::kErrorWhileSaving.Pick(fr) + fw::EndOfLine() + fw::EndOfLine() + fw::ExceptionMessage(e));
  }
}
