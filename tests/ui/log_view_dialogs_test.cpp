// The Archive Maintenance window's PIN dialog on its own: Enter and Esc, the frame, and the
// Pin it keeps between uses.

#include <QLineEdit>
#include <QPushButton>

#include "log_view_fixture.h"
#include "ui/pass_form.h"

namespace tarnvel::testing {
namespace {

struct PinKeys {
  const char* name;
  QString typed;
  int key;          // Qt::Key_Return, Qt::Key_Escape, or 0 for the frame's close
  int32_t expected;  // Pin afterwards, starting from 77
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const PinKeys& c, std::ostream* os) { *os << c.name; }

class PassFormTest : public LogViewTest, public ::testing::WithParamInterface<PinKeys> {};

TEST_P(PassFormTest, KeysAndFrameSetPinAsTheButtonsDo) {
  const PinKeys keys = GetParam();
  TPassform* form = window->pass_form();
  WhenShown<TPassform>([](TPassform* shown) {
    shown->field()->setText("77");
    QTest::keyClick(shown->field(), Qt::Key_Return);
  });
  ASSERT_EQ(form->AskPin("Password Protected"), 77);
  WhenShown<TPassform>([keys](TPassform* shown) {
    EXPECT_TRUE(shown->field()->text().isEmpty());  // emptied each time it is shown
    shown->field()->setText(keys.typed);
    if (keys.key == 0) {
      shown->close();
    } else {
      QTest::keyClick(shown->field(), static_cast<Qt::Key>(keys.key));
    }
  });
  EXPECT_EQ(form->AskPin("Password Protected"), keys.expected);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(user.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PassFormTest,
    ::testing::Values(PinKeys{"enter_applies", "-42", Qt::Key_Return, -42},
                      PinKeys{"escape_cancels_to_zero", "99", Qt::Key_Escape, 0},
                      PinKeys{"frame_keeps_the_pin", "99", 0, 77}),
    [](const auto& info) { return std::string(info.param.name); });

// A PIN scrambles names only; the dialog says so, so no one takes it for encryption.
TEST_F(LogViewTest, PinDialogSaysThePinDoesNotEncryptTheFiles) {
  const auto* notice = window->pass_form()->findChild<QLabel*>("PinNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(FromQt(notice->text()),
            "The PIN only hides the file names; the files themselves are not encrypted and can "
            "be read without it.");
}

TEST_F(LogViewTest, PinDialogCaptionsAndMaskedField) {
  TPassform* form = window->pass_form();
  EXPECT_EQ(FromQt(form->windowTitle()), "PASSWORD");
  EXPECT_EQ(form->field()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(FromQt(form->apply_button()->text()), "Apply");
  EXPECT_EQ(FromQt(form->cancel_button()->text()), "Cancel");
  EXPECT_NE(form->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(FromQt(form->findChild<QLabel*>()->text()), "Please enter your PIN number");
}

}  // namespace
}  // namespace tarnvel::testing
