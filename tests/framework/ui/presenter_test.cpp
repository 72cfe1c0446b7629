/*
 * Checks the scripted presenter that stands in for the real dialogs in tests. A test queues the
 * dialogs it expects with their answers, runs code that shows dialogs through the current
 * presenter, then reads the record of what was shown and calls Verify for what was left over.
 * GTestPresenter takes over as the current presenter by itself, while a plain TestPresenter needs
 * a ScopedPresenter and a failure handler, which lets these tests provoke failures and inspect
 * them. The installed presenter is shared by the whole process, so each change to it has to be
 * undone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "fw/ui/Dialogs.h"
#include "fw/ui/TestPresenter.h"
#include "fw/ui/TestPresenterGTest.h"

using namespace fw::ui;

namespace {

TEST(TestPresenter, AnswersFromTheScriptAndRecordsEveryText) {
  GTestPresenter dialogs;
  // The two expectations are used up in this order, and each text is only a fragment of what the
  // dialog must contain.
  dialogs.ExpectDialog(DialogButton::Action, "Voulez-vous").ExpectMessageBox("sauvegardée");
  MessageDialog d;
  d.icon = DialogIcon::Question;
  d.title = "Éléments d'ouverture";
  d.message = "Voulez-vous enregistrer ?";
  d.explanation = "Les modifications seront perdues.";
  d.actionButton.caption = "Oui";
  d.alternateActionButton.caption = "Non";
  d.alternateActionButton.visible = true;
  d.cancelButton.caption = "Annuler";
  d.cancelButton.visible = true;
  EXPECT_EQ(d.ShowModal(), DialogButton::Action);
  MessageBox("Configuration sauvegardée avec succès.");
  EXPECT_TRUE(dialogs.Verify());
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  const auto& first = dialogs.Shown()[0];
  EXPECT_EQ(first.kind, TestPresenter::Kind::MessageDialog);
  EXPECT_EQ(first.captions, (std::vector<std::string>{"Oui", "Non", "Annuler"}));
  EXPECT_EQ(first.dialog.icon, DialogIcon::Question);
  EXPECT_EQ(first.answer, "Action");
  EXPECT_EQ(dialogs.Shown()[1].message, "Configuration sauvegardée avec succès.");
  // SawText also looks for fragments, and covers the explanation and the title as well as the
  // message.
  EXPECT_TRUE(dialogs.SawText("Les modifications"));
  EXPECT_TRUE(dialogs.SawText("Éléments d'ouverture"));
  EXPECT_FALSE(dialogs.SawText("absent"));
}

TEST(TestPresenter, HiddenButtonsAreNotAmongTheCaptions) {
  GTestPresenter dialogs;
  dialogs.ExpectDialog(DialogButton::Cancel);
  MessageDialog d;
  // The alternate button is never made visible, so it gets no caption in the record; the action
  // button shows without being told to.
  d.message = "m";
  d.actionButton.caption = "Supprimer";
  d.cancelButton.caption = "Annuler";
  d.cancelButton.visible = true;
  EXPECT_EQ(d.ShowModal(), DialogButton::Cancel);
  EXPECT_EQ(dialogs.Shown()[0].captions, (std::vector<std::string>{"Supprimer", "Annuler"}));
}

TEST(TestPresenter, AnUnexpectedDialogIsAFailureAnsweredWithCancel) {
  TestPresenter dialogs;
  std::vector<std::string> failures;
  dialogs.OnFailure([&](const std::string& m) { failures.push_back(m); });
  ScopedPresenter scoped(dialogs);
  MessageDialog d;
  d.message = "Quitter ?";
  // The failure does not stop the caller: it gets Cancel, although this dialog never makes its
  // cancel button visible.
  EXPECT_EQ(d.ShowModal(), DialogButton::Cancel);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("unexpected message dialog"), std::string::npos);
  EXPECT_NE(failures[0].find("Quitter ?"), std::string::npos);
  // A failure is both passed to the handler and kept by the presenter.
  EXPECT_EQ(dialogs.Failures().size(), 1u);
  // The wrong kind or the wrong text fails as well.
  dialogs.ExpectMessageBox("other text");
  MessageBox("this text");
  EXPECT_EQ(failures.size(), 2u);
  dialogs.Clear();
}

TEST(TestPresenter, ScriptedDialogsNeverShownFailVerify) {
  TestPresenter dialogs;
  std::vector<std::string> failures;
  dialogs.OnFailure([&](const std::string& m) { failures.push_back(m); });
  // Nothing is shown here, so no ScopedPresenter is needed: Verify fails on the leftover script
  // alone, and its message quotes the expected text.
  dialogs.ExpectMessageBox("never");
  EXPECT_FALSE(dialogs.Verify());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("never"), std::string::npos);
  dialogs.Clear();
}

TEST(TestPresenter, FailuresRecordedBeforeTheHandlerIsSetAreReportedToIt) {
  TestPresenter dialogs;
  ScopedPresenter scoped(dialogs);
  std::vector<std::string> failures;
  // Without a handler a failure would abort; set one first, as tests must.
  dialogs.OnFailure([&](const std::string& m) { failures.push_back(m); });
  MessageBox("surprise");
  EXPECT_EQ(failures.size(), 1u);
  dialogs.Clear();
}

TEST(TestPresenterDeathTest, WithoutAHandlerAFailureAbortsSoItCannotBeMissed) {
  // The threadsafe style starts the test program afresh for the child process instead of carrying
  // on from a bare fork, which is unreliable once threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        TestPresenter dialogs;
        ScopedPresenter scoped(dialogs);
        MessageBox("nobody expected this");
      },
      "unexpected message box");
}

TEST(TestPresenter, UnscriptedMessageBoxesCanBeAllowed) {
  GTestPresenter dialogs;
  // Allowed boxes are still recorded, and they do not make Verify fail.
  dialogs.AllowUnscriptedMessageBoxes(true);
  MessageBox("one");
  MessageBox("two");
  EXPECT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_TRUE(dialogs.Verify());
}

TEST(TestPresenter, OpenFileDialogAnswersAFileOrNothing) {
  GTestPresenter dialogs;
  // The first call of ShowModal gets the file, the second gets nullopt, which is how a cancelled
  // dialog answers.
  dialogs.ExpectOpenFile(fw::FolderItem("/Applications/Tool.app"), "Sélectionnez").ExpectOpenFile(std::nullopt);
  OpenFileDialog f;
  f.promptText = "Sélectionnez une application ou un script...";
  f.actionButtonCaption = "Ajouter";
  f.cancelButtonCaption = "Annuler";
  f.initialFolder = fw::FolderItem("/Applications");
  f.filter.push_back(FileType("Applications et Scripts", "app;sh;scpt"));
  auto chosen = f.ShowModal();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->NativePath(), "/Applications/Tool.app");
  EXPECT_FALSE(f.ShowModal().has_value());
  const auto& rec = dialogs.Shown()[0];
  EXPECT_EQ(rec.fileDialog.filter[0].extensions, (std::vector<std::string>{"app", "sh", "scpt"}));
  EXPECT_EQ(rec.captions, (std::vector<std::string>{"Ajouter", "Annuler"}));
}

TEST(TestPresenter, ScopedPresenterRestoresThePrevious) {
  Presenter* before = &CurrentPresenter();
  {
    TestPresenter dialogs;
    ScopedPresenter scoped(dialogs);
    EXPECT_EQ(&CurrentPresenter(), &dialogs);
  }
  EXPECT_EQ(&CurrentPresenter(), before);
  // With none installed, the Qt presenter is in use.
  Presenter* installed = InstallPresenter(nullptr);
  EXPECT_EQ(&CurrentPresenter(), &QtPresenter());
  InstallPresenter(installed);
}

}  // namespace
