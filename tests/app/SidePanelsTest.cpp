/*
 * Drives the form's side panels, options menu and about box with simulated keys and clicks, then
 * checks widget geometry, screen pixels and the arguments of the program a link starts. Tests of
 * the modal about box go through WithAboutBox, which queues its inspection before the key press
 * that blocks. Link tests put a TemporaryDesktop in place, whose recorder program writes down its
 * arguments; TakeArguments consumes that record, so each check sees one start. The later tests
 * call OpenWebPage and BuildContactInfo without a form, and the last one builds its own form to
 * count real frames.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/ProgramObjects.h"
#include "app/TMainForm.h"
#include "camera/cCamera.h"
#include "platform/qt/WebPage.h"
#include "tests/app/FormFixture.h"
#include "tests/app/TemporaryDesktop.h"
#include "tests/platform/ChildProcess.h"
#include "ui/AboutTexts.h"
#include "ui/ClickLabel.h"
#include "ui/SidePanels.h"
#include "ui/StoredText.h"
#include "ui/TAboutForm.h"

namespace {

class SidePanelsTest : public FormFixture {
 protected:
  // gtest runs the constructor before SetUp, so the flag is already in place when the fixture's
  // SetUp runs.
  SidePanelsTest() { KeepProductsPanel = true; }
  // gtest calls this even after a failed ASSERT, so the static hook that the glass test installs
  // cannot leak into a later test.
  void TearDown() override {
    FormFixture::TearDown();
    TAboutForm::BlurBehindForTests = nullptr;  // the real desktop's answer again
  }
};

// Pixel filter for CountPixels: each channel may differ from the palette's button colour by at
// most 7, so a face value of 240 accepts 233 to 247. Slight differences in how the screen renders
// the colour therefore do not matter.
bool IsFace(QColor C) {
  const QColor Face = QApplication::palette().color(QPalette::Button);
  return std::abs(C.red() - Face.red()) < 8 && std::abs(C.green() - Face.green()) < 8 &&
         std::abs(C.blue() - Face.blue()) < 8;
}

TEST_F(SidePanelsTest, ProductsPanelCoversTheMiddleUntilClosedAndF3BringsItBack) {
  const TSidePanels& P = Form->Panels;
  Tick(2);
  // Centred in an 800 x 600 window: (800 - 400) / 2 = 200 and (600 - 200) / 2 = 200.
  EXPECT_EQ(P.AdvPanel->geometry(), QRect(200, 200, 400, 200));
  EXPECT_FALSE(P.HelpPanel->isVisible());
  EXPECT_EQ(P.OptionPanel->geometry(), QRect(767, 5, 29, 28));
  EXPECT_EQ(P.ProdList->topLevelItemCount(), 15);
  // The area counted below has 389 x 169 = 65741 pixels, so the bound of 20000 asks for a little
  // under a third of it in the exact list colour and leaves room for rows, text and icons.
  const QImage Start = Screenshot("panels-at-start");
  // The list's pale background fills most of the panel; the scene shows around it.
  EXPECT_GT(CountPixels(
                Start, [](QColor C) { return C == QColor(245, 245, 250); }, QRect(205, 225, 389, 169)),
            20000);

  Form->resize(1000, 700);
  // Runs the event loop so that the resize reaches the form and its panels before their geometry
  // is read.
  QTest::qWait(50);
  // QRect::center() rounds down, but both sizes are even and round alike: 300..699 and 0..999 both
  // give 499 across, 250..449 and 0..699 both give 349 down.
  EXPECT_EQ(P.AdvPanel->geometry().center(), QRect(0, 0, 1000, 700).center());
  // The panel keeps its distance from the right edge: it starts 33 pixels before it and is 29
  // wide, which leaves a gap of 4.
  EXPECT_EQ(P.OptionPanel->geometry(), QRect(1000 - 33, 5, 29, 28));
  Tick(1);
  Screenshot("panels-after-resize");

  QTest::mouseClick(P.AdvCloseBt, Qt::LeftButton);
  EXPECT_FALSE(P.AdvPanel->isVisible());
  // Press 0 starts with the panel closed and Press 1 with it open. The same expectation for both
  // tells a plain "show" from a toggle such as F1's.
  for (int Press = 0; Press < 2; ++Press) {  // F3 shows it, and a second F3 keeps it shown
    QTest::keyClick(Form.get(), Qt::Key_F3);
    EXPECT_TRUE(P.AdvPanel->isVisible()) << Press;
  }
}

TEST_F(SidePanelsTest, F1TogglesTheHelpWhichKeepsItsBottomEdge) {
  const TSidePanels& P = Form->Panels;
  // The 34 lines as the user reads them, "frontal" and "heading" spelt right.
  const std::string kHelp =
      "Supported controls: Keyboard, Mouse and Joystick (optional).\r\n"
      "\r\n"
      "- KEYBOARD:\r\n"
      "Arrow keys < up / dw / lf / rg >: controls the horizontal movement.\r\n"
      "< C >: Switch between user and fixed camera.\r\n"
      "< L >: Turn ON/OFF camera light.\r\n"
      "< K >: Turn ON/OFF ambient light.\r\n"
      "< P >: Pause/Resume animations.\r\n"
      "< G >: Toggle gravity.\r\n"
      "< S >: Show firing sight.\r\n"
      "< R >: Reset position and direction of the user.\r\n"
      "< SPACE / ENTER >: Shoot.\r\n"
      "< F1 >: This help.\r\n"
      "< F4 >: Load camera route from file (route.txt).\r\n"
      "< F5 >: Play camera route.\r\n"
      "< F6 >: Pause/resume route animation.\r\n"
      "< F7 >: Show/hide route checkpoints.\r\n"
      "< F8 >: Add route checkpoint and save to file (route.txt).\r\n"
      "\r\n"
      "- MOUSE:\r\n"
      "Left click + mouse movement: changes the heading and tilt.\r\n"
      "Right click + mouse movement (vertical): changes the altitude.\r\n"
      "Mouse wheel: changes the altitude.\r\n"
      "\r\n"
      "- JOYSTICK (click Options to activate):\r\n"
      "Button 1: Shoot.\r\n"
      "Button 2: Switch between fixed and user's camera.\r\n"
      "Lever forward / backward: controls the frontal movement.\r\n"
      "Lever left / right: controls the lateral movement.\r\n"
      "Lever + Button 4: controls the heading and tilt.\r\n"
      "Lever forward / backward + Button 3: changes the altitude.\r\n"
      "Rotation (R): controls the heading.\r\n"
      "Throttle (Z): controls the forward speed.\r\n"
      "Point of vision (POV): controls the heading and tilt.";
  // Compared byte for byte, so the "\r\n" line ends and the missing one after the last line count
  // too.
  EXPECT_EQ(P.HelpLabel->text().toStdString(), kHelp);
  EXPECT_FALSE(Sim().HintDone);
  QTest::keyClick(Form.get(), Qt::Key_F1);
  EXPECT_TRUE(P.HelpPanel->isVisible());
  EXPECT_TRUE(Sim().HintDone);  // the overlay's hint is gone
  Tick(2);
  // Lets pending paint events run, so the picture shows the panel and not the scene that was there
  // before.
  QTest::qWait(100);
  const QImage Shown = Screenshot("help-panel");
  // In the 600-high window the 540-high panel starts at 60. Half of its 172800 pixels must have
  // the face colour; the text and the close button take up some of the rest.
  EXPECT_GT(CountPixels(Shown, IsFace, QRect(0, 60, 320, 540)), 320 * 540 / 2);

  QTest::keyClick(Form.get(), Qt::Key_F1);
  EXPECT_FALSE(P.HelpPanel->isVisible());
  // Opened once more so that the close button is tested on a visible panel, separately from the
  // closing by F1 above.
  QTest::keyClick(Form.get(), Qt::Key_F1);
  QTest::mouseClick(P.CloseHelpBt, Qt::LeftButton);
  EXPECT_FALSE(P.HelpPanel->isVisible());
  EXPECT_TRUE(Sim().HintDone);  // closing does not bring the hint back

  QTest::keyClick(Form.get(), Qt::Key_F1);
  Form->resize(800, 400);
  QTest::qWait(50);
  // The panel is higher than the window now, so its top goes to 400 - 540 = -140, outside the
  // window, while its bottom edge stays on the window's. It is neither shrunk nor moved to the
  // top.
  EXPECT_EQ(P.HelpPanel->geometry(), QRect(0, 400 - 540, 320, 540));
}

TEST_F(SidePanelsTest, OptionsMenuOpensAtTheButtonsCentreAndSetsTheJoystickFromItsMark) {
  const TSidePanels& P = Form->Panels;
  QTest::mouseClick(P.OptionBt, Qt::LeftButton);
  // The click returns while the menu is still open, so the menu must not be run in a blocking
  // loop; the test would hang at the click otherwise.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(P.OptionPopup));
  // At the centre, or as far right as the screen lets it show whole.
  const QPoint Centre = Form->mapToGlobal(QPoint(767 + 3 + 11, 5 + 3 + 11));
  // QRect::right() is the last pixel inside, hence the + 1 below. On a screen of 1280 pixels
  // starting at 0, a menu 200 wide can start at 1279 + 1 - 200 = 1080 at most.
  const int ScreenRight = Form->screen()->geometry().right();
  EXPECT_EQ(P.OptionPopup->pos(),
            QPoint(std::min(Centre.x(), ScreenRight + 1 - P.OptionPopup->width()), Centre.y()));
  QStringList Items;
  // Separators become "-", so that one comparison covers the texts, their order and their
  // grouping.
  for (const QAction* Item : P.OptionPopup->actions()) Items << (Item->isSeparator() ? "-" : Item->text());
  EXPECT_EQ(Items, QStringList({"Use Joystick", "-", "Help (F1)", "About...", "More products",
                                "Record flight to video...", "Play demo...", "-",
                                "Watch from the demo's eyes", "Own camera"}));
  // The views are a demo's: not offered without one.
  EXPECT_FALSE(P.DemoEyesBt->isEnabled());
  EXPECT_FALSE(P.OwnCameraBt->isEnabled());
  P.OptionPopup->setActiveAction(P.HelpBt);
  QTest::qWait(50);
  // The menu is a window of its own and may reach beyond the form, so the whole screen is saved.
  Form->screen()->grabWindow(0).save(TEST_OUTPUT_DIR "/options-menu.png");
  P.OptionPopup->hide();

  // "J" changes the joystick's use but not the mark; the item then sets the use from its own mark.
  QTest::keyClick(Form.get(), Qt::Key_J);
  EXPECT_TRUE(Sim().Camera.Joy.Enabled);
  EXPECT_FALSE(P.UseJoystickBt->isChecked());
  // The use is already on here and the mark is off. An item that just flipped the use would turn
  // it off; taking it from the new mark leaves it on.
  P.UseJoystickBt->trigger();
  EXPECT_TRUE(P.UseJoystickBt->isChecked());
  EXPECT_TRUE(Sim().Camera.Joy.Enabled);
  // Mark and use agree from here on, so this trigger clears both.
  P.UseJoystickBt->trigger();
  EXPECT_FALSE(Sim().Camera.Joy.Enabled);
}

// What the screen shows of a window's client area.
QImage ScreenPicture(QWidget& Window) {
  // For a top-level window geometry() leaves out the frame and is in desktop coordinates. Reading
  // from the screen, not from the widget, also captures what shows through a translucent window.
  const QRect Client = Window.geometry();
  return Window.screen()->grabWindow(0, Client.x(), Client.y(), Client.width(), Client.height()).toImage();
}

// Runs Inspect on the about box that F2 opens, then closes it.
void WithAboutBox(TMainForm& Form, const std::function<void(TAboutForm&)>& Inspect) {
  bool Inspected = false;
  // Must be queued before the key press, which does not return while the box is open. The timer
  // fires inside the box's own event loop.
  QTimer::singleShot(0, [&] {
    // A failed ASSERT leaves only this lambda. Inspected then stays false and the check after the
    // key press reports it.
    ASSERT_TRUE(AboutForm);
    if (QTest::qWaitForWindowExposed(AboutForm.data())) Inspect(*AboutForm);
    Inspected = true;
    // Reached even when an ASSERT inside Inspect fails, since that returns from Inspect alone.
    // Without this call the modal loop would go on and the key press would never return.
    AboutForm->close();
  });
  QTest::keyClick(&Form, Qt::Key_F2);  // returns when the modal box is closed
  EXPECT_TRUE(Inspected);
}

TEST_F(SidePanelsTest, AboutBoxHasItsPlainLookAndItsGradient) {
  WithAboutBox(*Form, [](TAboutForm& Box) {
    EXPECT_EQ(Box.windowTitle(), "About...");
    EXPECT_EQ(Box.size(), QSize(400, 170));
    EXPECT_TRUE(Box.isModal());
    EXPECT_FALSE(Box.GlassFrame());
    EXPECT_FALSE(Box.GoldPanel->isVisible());
    EXPECT_EQ(Box.palette().color(QPalette::Window), QColor(240, 240, 240));
    EXPECT_EQ(Box.ProdNameLabel->text(), "  Virelune 3D  ");
    EXPECT_EQ(Box.ZelLabel->text(), "  virelune.example/  ");
    EXPECT_EQ(Box.DonateBt->toolTip(), "Support Virelune today!");
    const QImage Gradient = Box.BakImage->pixmap().toImage();
    // An ASSERT, because the pixels read below must lie inside the picture.
    ASSERT_EQ(Gradient.size(), QSize(200, 100));
    // The shade does not fall evenly along the diagonal: the two side corners have red 173, next
    // to the last corner's 172, where an even fall from 241 would give about 206. Along the top
    // edge red drops by 20 up to the middle and by 48 after it.
    const std::pair<QPoint, QColor> kPixels[] = {{{0, 0}, QColor(241, 240, 239)},
                                                 {{199, 99}, QColor(172, 167, 162)},
                                                 {{199, 0}, QColor(173, 168, 163)},
                                                 {{0, 99}, QColor(173, 168, 163)},
                                                 {{100, 0}, QColor(221, 219, 216)}};
    for (const auto& [Point, Colour] : kPixels) EXPECT_EQ(Gradient.pixelColor(Point), Colour) << Point.x();
    ScreenPicture(Box).save(TEST_OUTPUT_DIR "/about-plain.png");
  });
  // Each showing makes a new box.
  const TAboutForm* First = AboutForm;
  WithAboutBox(*Form, [First](TAboutForm& Box) { EXPECT_NE(&Box, First); });
}

TEST_F(SidePanelsTest, AboutBoxKeepsTheGlassWhenTheDesktopAnswersEvenWithAFailure) {
  // Stands in for the desktop's blur call. The checks inside are EXPECTs because ASSERT needs a
  // function that returns void.
  TAboutForm::BlurBehindForTests = [](QWidget*, bool Enable, QRect Region, bool, uint32_t Flags) -> int32_t {
    EXPECT_TRUE(Enable);
    // A QRect made from two points includes both, so this one is 301 wide and 51 high, not 300 by
    // 50.
    EXPECT_EQ(Region, QRect(QPoint(50, 0), QPoint(350, 50)));
    EXPECT_EQ(Flags, 3u);
    // The top bit is set, so the value is negative as an int32_t. The box must take the glass look
    // from having got an answer, whatever that answer says.
    return int32_t(0x80004005);  // a failure code
  };
  WithAboutBox(*Form, [](TAboutForm& Box) {
    EXPECT_TRUE(Box.GlassFrame());
    EXPECT_TRUE(Box.GoldPanel->isVisible());
    EXPECT_EQ(Box.palette().color(QPalette::Window), QColor(73, 50, 35));
    ScreenPicture(Box).save(TEST_OUTPUT_DIR "/about-glass.png");
  });
}

TEST_F(SidePanelsTest, EveryLinkReachesTheBrowserWithItsAddress) {
  // Local to the test, so the old environment is back before the fixture's TearDown runs.
  TemporaryDesktop Desktop;
  const TSidePanels& P = Form->Panels;
  // Emitting the signal tests the label's connection without depending on where the label lies.
  emit P.HomeLabel->Clicked();
  EXPECT_EQ(Desktop.TakeArguments(), std::vector<std::string>{"https://virelune.example/"});

  struct Link {
    // A pointer to member, because the table is built before the box exists; Box.*L.Button picks
    // the button in the box at hand.
    QToolButton* TAboutForm::*Button;
    std::string Url;
  };
  const Link kLinks[] = {{&TAboutForm::HomeBt, "https://virelune.example/start"},
                         {&TAboutForm::DonateBt, "https://virelune.example/support"}};
  // The contact page's query names the product and carries this computer's volume and name, scrambled.
  struct statvfs Volume {};
  ASSERT_EQ(::statvfs(QCoreApplication::applicationDirPath().toLocal8Bit().constData(), &Volume), 0);
  char Serial[9];
  // Only the low 32 bits are used, padded to eight digits: 0x1AB gives "000001AB". With the
  // closing zero that fills the nine characters of Serial.
  std::snprintf(Serial, sizeof Serial, "%08X", unsigned(uint32_t(Volume.f_fsid)));
  // Zeroed and filled up to one byte less than its size, so the name is terminated even if
  // gethostname cuts it.
  char Host[64] = {};
  ::gethostname(Host, sizeof Host - 1);
  // The same limit as in the contact information: 14 characters are kept, 15 or more give the
  // placeholder.
  const std::string Name = std::strlen(Host) <= 14 ? Host : "<noname>";
  const std::string kContactPrefix = "https://virelune.example/contact?p=4xowC9nRuxy=&i=";
  WithAboutBox(*Form, [&](TAboutForm& Box) {
    emit Box.ZelLabel->Clicked();
    EXPECT_EQ(Desktop.TakeArguments(), std::vector<std::string>{"https://virelune.example/"});
    for (const Link& L : kLinks) {
      QTest::mouseClick(Box.*L.Button, Qt::LeftButton);
      EXPECT_EQ(Desktop.TakeArguments(), std::vector<std::string>{L.Url});
    }
    QTest::mouseClick(Box.ContactBt, Qt::LeftButton);
    const auto Contact = Desktop.TakeArguments();
    // Contact is dereferenced below, so an absent record or a wrong number of arguments has to
    // stop the inspection here.
    ASSERT_TRUE(Contact && Contact->size() == 1);
    const std::string& Address = Contact->front();
    ASSERT_EQ(Address.substr(0, kContactPrefix.size()), kContactPrefix);
    // What follows the prefix is unscrambled and compared whole, with the volume number as the
    // second field and the host name as the last.
    EXPECT_EQ(UnscrambleText(Address.substr(kContactPrefix.size())),
              "VRL|" + std::string(Serial) + "|0|045000|" + Name + "|");
  });

  // A double-click opens the selected row; with none selected it opens nothing (right of the column).
  QTreeWidgetItem* Row = P.ProdList->topLevelItem(2);
  const QPoint RowCentre = P.ProdList->visualItemRect(Row).center();
  // Sent to the viewport, which receives an item view's mouse events and in whose coordinates
  // visualItemRect() answers.
  QTest::mouseDClick(P.ProdList->viewport(), Qt::LeftButton, {}, RowCentre);
  EXPECT_EQ(Desktop.TakeArguments(), std::vector<std::string>{ProductRows()[2].Url});
  P.ProdList->clearSelection();
  // Qt's clearSelection() leaves the current item alone, so the null here is the program's own
  // doing.
  EXPECT_EQ(P.ProdList->currentItem(), nullptr);  // no focus rectangle left behind
  QTest::mouseDClick(P.ProdList->viewport(), Qt::LeftButton, {}, QPoint(360, RowCentre.y()));
  // This wait runs to its end whenever the test passes, so it is much shorter than the default of
  // ten seconds.
  EXPECT_EQ(Desktop.TakeArguments(std::chrono::milliseconds(500)), std::nullopt);
}

TEST(WebPage, HostileAddressesArriveAsOneUnchangedArgument) {
  // The fixed arguments must come through before the address, and "%f" must vanish without leaving
  // an empty argument, as the three expected arguments below show.
  TemporaryDesktop Desktop("recorder -osint -url \"%u\" %f");
  // A path that comes into being only if a shell runs one of the "touch" commands in the
  // addresses.
  const std::string Marker = Desktop.File("touched");
  // The cases cover spaces and quotes, the shell's ways to start a second command, a line break, a
  // leading dash, and field codes within the address, which must not be expanded a second time.
  const std::string kAddresses[] = {"https://virelune.example/a b\"c'd",
                                    "https://virelune.example/;touch " + Marker,
                                    "https://virelune.example/$(touch " + Marker + ")",
                                    "https://virelune.example/`touch " + Marker + "`",
                                    "https://virelune.example/a\ntouch " + Marker,
                                    "-https://virelune.example/%u %% \\"};
  for (const std::string& Address : kAddresses) {
    ASSERT_TRUE(OpenWebPage(Address)) << Address;
    // The recorder ends each argument with a zero byte, so a line break inside an address cannot
    // be mistaken for the start of another argument.
    EXPECT_EQ(Desktop.TakeArguments(), (std::vector<std::string>{"-osint", "-url", Address})) << Address;
  }
  EXPECT_FALSE(std::filesystem::exists(Marker));
}

TEST(WebPage, WithoutAHandlerNothingStarts) {
  TemporaryDesktop Desktop;
  const std::pair<const char*, const char*> kLists[] = {
      {"no list", ""},
      {"the handler removed", "[Removed Associations]\ntext/html=recorder.desktop\n"},
      {"a handler that is not installed", "[Default Applications]\ntext/html=gone.desktop\n"}};
  for (const auto& [Name, List] : kLists) {
    // Replaces the whole list. The recorder's entry still names text/html among its types, but
    // that alone must not make it the handler.
    Desktop.SetUserList(List);
    EXPECT_FALSE(OpenWebPage("https://virelune.example/")) << Name;
  }
  // One wait after the loop covers all three cases, since a late start from any of them would
  // leave a record.
  EXPECT_EQ(Desktop.TakeArguments(std::chrono::milliseconds(300)), std::nullopt);
}

// With no program for web pages, the desktop's program for the address's scheme opens it; never the
// program for plain text.
TEST(WebPage, WithoutAPageHandlerTheSchemesHandlerOpensIt) {
  TemporaryDesktop Desktop;
  // Its extra "--other" argument would show up in the record if this entry were started in place
  // of the recorder.
  Desktop.AddEntry("other.desktop", "recorder --other %u");
  Desktop.AddEntry("missing.desktop", "virelune-not-installed %u");  // no TryExec to tell
  struct SchemeCase {
    const char* Name;
    const char* List;
    const char* Url;
    std::optional<std::vector<std::string>> Arguments;  // "@" stands for the address
  };
  // The upper-case "HTTP" case shows that the scheme is matched without regard to case while the
  // address is passed on as written.
  const SchemeCase kCases[] = {
      {"https", "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n",
       "https://virelune.example/", std::vector<std::string>{"@"}},
      {"http", "[Default Applications]\nx-scheme-handler/http=recorder.desktop\n", "HTTP://virelune.example/",
       std::vector<std::string>{"@"}},
      {"another scheme's handler", "[Default Applications]\nx-scheme-handler/https=recorder.desktop\n",
       "http://virelune.example/", std::nullopt},
      {"web pages' handler first",
       "[Default Applications]\ntext/html=recorder.desktop\nx-scheme-handler/https=other.desktop\n",
       "https://virelune.example/", std::vector<std::string>{"@"}},
      {"never plain text's", "[Default Applications]\ntext/plain=recorder.desktop\n",
       "https://virelune.example/", std::nullopt},
      {"a page handler whose program is missing",
       "[Default Applications]\ntext/html=missing.desktop\nx-scheme-handler/https=recorder.desktop\n",
       "https://virelune.example/", std::vector<std::string>{"@"}},
  };
  for (const SchemeCase& Case : kCases) {
    Desktop.SetUserList(Case.List);
    EXPECT_EQ(OpenWebPage(Case.Url), Case.Arguments.has_value()) << Case.Name;
    // A copy, because the table is const and the "@" is replaced by the case's address.
    auto Expected = Case.Arguments;
    if (Expected)
      for (std::string& Argument : *Expected)
        if (Argument == "@") Argument = Case.Url;
    // An expected start may take up to ten seconds and ends the wait early; an absent one always
    // costs the full time, hence only 300 ms.
    EXPECT_EQ(Desktop.TakeArguments(std::chrono::milliseconds(Expected ? 10000 : 300)), Expected)
        << Case.Name;
  }
}

// The contact information with the host name set in a namespace of its own (needs the right to make one).
TEST(ContactInfo, HostNamesOfFourteenCharactersFitAndLongerOnesDoNot) {
  const std::pair<std::string, std::string> kNames[] = {{"fourteen-chars", "fourteen-chars"},
                                                        {"fifteen-chars-x", "<noname>"}};
  for (const auto& [HostName, Shown] : kNames) {
    // Run in a child, so that the new host name ends with it. HostName gets a capture of its own
    // because lambdas before C++20 cannot capture a structured binding by name.
    const TChildResult Child = RunInChild([&HostName = HostName] {
      // The order matters: if unshare fails, || ends in the exit at once and sethostname never
      // touches the machine's real name. Code 3 tells the parent to skip the test, not to fail it.
      if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(HostName.data(), HostName.size()) != 0) ::_exit(3);
      return BuildContactInfo("/");
    });
    if (Child.ExitCode == 3) GTEST_SKIP() << "no right to make a host-name namespace";
    ASSERT_EQ(Child.ExitCode, 0);
    const std::string& Info = Child.Output;
    EXPECT_EQ(Info.substr(0, 4), "VRL|");
    // Position 12 is past "VRL|" (4) and the eight digits of the volume number, which depend on
    // the machine and are not compared here.
    EXPECT_EQ(Info.substr(12), "|0|045000|" + Shown + "|") << Info;
  }
}

}  // namespace

namespace {

// With the real frame clock: the scene goes on while the menu or the modal about box is open.
TEST(SidePanelsWithClock, FramesKeepComingWhileTheMenuOrTheAboutBoxIsOpen) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  // Ten frames arrive while it is open: how soon depends on the machine, so only a generous bound is set.
  const auto TenFramesCome = [&Form] {
    // The counter runs on through the form's life, so only its growth from this moment counts.
    const uint64_t Before = Form.FrameStats().FrameEvents;
    // Keeps the event loop running while it waits and returns as soon as the tenth frame is in.
    return QTest::qWaitFor([&] { return Form.FrameStats().FrameEvents >= Before + 10; }, 10000);
  };
  Form.OptionBtClick();
  ASSERT_TRUE(Form.Panels.OptionPopup->isVisible());
  EXPECT_TRUE(TenFramesCome());
  // Still open, so the ten frames did come while the menu was showing.
  EXPECT_TRUE(Form.Panels.OptionPopup->isVisible());
  Form.Panels.OptionPopup->hide();

  // Starts false, so a box that was never inspected fails the check as well.
  bool FramesInBox = false;
  WithAboutBox(Form, [&](TAboutForm&) { FramesInBox = TenFramesCome(); });
  EXPECT_TRUE(FramesInBox);
}

}  // namespace
